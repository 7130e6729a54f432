#include "base/OBLInflate.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace ombrix;

namespace {

std::string Deflate(const std::string &raw) {
  uLongf size = compressBound(uLong(raw.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(raw.data()),
            uLong(raw.size()), 6);
  out.resize(size);
  return out;
}

std::string Text(size_t size) {
  std::string s;
  for (size_t k = 0; s.size() < size; ++k) s += std::to_string(k * 7919 % 10007) + ' ';
  s.resize(size);
  return s;
}

} // namespace

// The cap holds to the byte, a stream that is cut or damaged is not whole,
// and the bytes inflated are told either way.
TEST(Inflate, WholeStreamsWithinTheirCap) {
  const std::string raw = Text(100'000), packed = Deflate(raw);
  const struct {
    const char *name;
    std::string input;
    size_t cap;
    bool whole;
  } cases[] = {
      {"within", packed, 1u << 20, true},
      {"exactly the cap", packed, raw.size(), true},
      {"a byte over", packed, raw.size() - 1, false},
      {"cut", packed.substr(0, packed.size() / 2), 1u << 20, false},
      {"damaged", "not a zlib stream at all", 1u << 20, false},
      {"empty", "", 1u << 20, false},
  };
  for (const auto &c : cases) {
    std::string out = "left over";
    size_t inflated = 0;
    EXPECT_EQ(InflateWhole(c.input.data(), c.input.size(), c.cap, out, &inflated), c.whole) << c.name;
    EXPECT_EQ(out, c.whole ? raw : "") << c.name;
    if (std::string(c.name) == "a byte over") {
      EXPECT_EQ(inflated, raw.size()) << c.name;
    }
    EXPECT_LE(inflated, std::min(raw.size(), c.cap + 1)) << c.name;

    std::vector<uint8_t> bytes;
    EXPECT_EQ(InflateWhole(c.input.data(), c.input.size(), c.cap, bytes), c.whole) << c.name;
    EXPECT_EQ(bytes.size(), c.whole ? raw.size() : 0u) << c.name;
  }
}

// Room kept from one stream to the next: a smaller stream after a larger one
// reads its own bytes, and a cap below the room the larger one left still
// holds.
TEST(Inflate, RoomKeptFromOneStreamToTheNext) {
  const std::string large = Text(1u << 20), small = Text(1000);
  TInflateRoom room;
  size_t length = 0, inflated = 0;
  ASSERT_TRUE(InflateIntoRoom(Deflate(large).data(), Deflate(large).size(), 2u << 20, room, length));
  EXPECT_EQ(std::string(room.data(), length), large);
  const size_t grown = room.size();

  const std::string packed = Deflate(small);
  ASSERT_TRUE(InflateIntoRoom(packed.data(), packed.size(), 2u << 20, room, length));
  EXPECT_EQ(std::string(room.data(), length), small);
  EXPECT_EQ(room.size(), grown);

  EXPECT_FALSE(InflateIntoRoom(packed.data(), packed.size(), small.size() - 1, room, length, &inflated));
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(inflated, small.size());

  // A stream is refused a byte past its own cap, not at the end of the room
  // that the larger one left.
  const std::string medium = Text(grown / 2), packedMedium = Deflate(medium);
  EXPECT_FALSE(InflateIntoRoom(packedMedium.data(), packedMedium.size(), 1000, room, length, &inflated));
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(inflated, 1001u);
  EXPECT_EQ(room.size(), grown);
}

// A string or vector that a stream inflates into grows to its cap and a byte
// more at most, whatever its size, so that one near its cap is not moved to
// twice that for its last bytes; a whole stream keeps no more than twice its
// own size.
TEST(Inflate, WholeStreamsGrowNoFurtherThanTheirCap) {
  constexpr size_t kMiB = size_t{1} << 20;
  // Text that packs a thousand to one, as a long title does, or that packs
  // little.
  const struct {
    const char *name;
    size_t size, cap;
    bool packsWell;
  } cases[] = {
      {"the cap itself", kMiB - 100, kMiB - 100, true},
      {"just below the cap", kMiB - 100, kMiB, true},
      {"a third of the cap", kMiB / 3, kMiB, true},
      {"a third of the cap, packing little", kMiB / 3, kMiB, false},
      {"a byte over", kMiB + 1, kMiB, true},
      {"far over", 3 * kMiB, kMiB, true},
  };
  for (const auto &c : cases) {
    std::string raw = c.packsWell ? std::string() : Text(c.size);
    while (raw.size() < c.size) raw += "Title 0 ";
    raw.resize(c.size);
    const std::string packed = Deflate(raw);
    std::string out;
    std::vector<uint8_t> bytes;
    EXPECT_EQ(InflateWhole(packed.data(), packed.size(), c.cap, out), c.size <= c.cap) << c.name;
    EXPECT_EQ(InflateWhole(packed.data(), packed.size(), c.cap, bytes), c.size <= c.cap) << c.name;
    EXPECT_EQ(out.size(), c.size <= c.cap ? c.size : 0u) << c.name;
    EXPECT_LE(out.capacity(), c.cap + 1) << c.name;
    EXPECT_LE(bytes.capacity(), c.cap + 1) << c.name;
    if (c.size <= c.cap) {
      EXPECT_LE(out.capacity(), 2 * c.size) << c.name;
      EXPECT_LE(bytes.capacity(), 2 * c.size) << c.name;
    }
  }
}

// A stream near its cap, as one near the tag's 16 MiB in an MP3 title,
// touches the pages of its output about twice, as room that doubles does
// (each step moves what is there): growth whose last step to the cap took
// room twice as large again and cleared it touched them two and a half times.
TEST(Inflate, AStreamNearItsCapTouchesItsOutputAboutTwice) {
  std::string raw;
  while (raw.size() < 16'777'117) raw += "Title 0 ";
  raw.resize(16'777'117);
  const std::string packed = Deflate(raw);
  auto minorFaults = [] {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
  };
  std::vector<uint8_t> out;
  const long before = minorFaults();
  ASSERT_TRUE(InflateWhole(packed.data(), packed.size(), raw.size(), out));
  const long faults = minorFaults() - before;
  EXPECT_EQ(out.size(), raw.size());
  const long pages = long(raw.size() / 4096);
#ifdef __SANITIZE_ADDRESS__
  // The sanitizer's shadow memory and its own room add half the pages again.
  EXPECT_LT(faults, pages * 11 / 4);
#else
  EXPECT_LT(faults, pages * 9 / 4);
#endif
}
