#include "base/OBLInflate.h"

#include <gtest/gtest.h>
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
}
