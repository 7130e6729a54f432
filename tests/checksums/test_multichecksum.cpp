// Several checksums in one read pass against one call of GetFileChecksum each.
#include "checksums/OBLChecksums.h"
#include "checksums/OBLMultiChecksum.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <random>

using namespace ombrix;
using namespace testutil;

namespace {

const std::vector<int32_t> kAllIds = {1000, 1001, 2001, 2002, 2003, 3001, 5001, 5002, 5003, 6000, 6001, 6002,
                                      6003, 6004, 7001, 7002, 7003, 7004, 7005, 7006, 7007, 7008, 7009};

std::string RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char &c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

} // namespace

TEST(MultiChecksum, EqualsSingleChecksumsAtBlockBoundaries) {
  const std::string dir = TestFolder("multi");
  const size_t sizes[] = {0, 1, 64, 65535, 65536, 65537, 131'075};
  uint32_t seed = 7;
  for (size_t size : sizes) {
    SCOPED_TRACE(size);
    const std::string path = dir + "f" + std::to_string(size);
    WriteBytes(path, RandomBytes(size, seed++));
    // Other bases once; they only rewrite the same number.
    for (int32_t base : size == 65537 ? std::vector<int32_t>{16, 10, 36} : std::vector<int32_t>{16}) {
      const std::vector<std::string> texts = GetFileChecksums(path, kAllIds, base);
      ASSERT_EQ(texts.size(), kAllIds.size());
      for (size_t i = 0; i < kAllIds.size(); ++i) {
        EXPECT_EQ(texts[i], GetFileChecksum(path, kAllIds[i], base)) << kAllIds[i] << " base " << base;
        EXPECT_FALSE(texts[i].empty()) << kAllIds[i];
      }
    }
  }
}

TEST(MultiChecksum, OrderAndRepeatsOfIdsAreKept) {
  const std::string path = TestFolder("order") + "f";
  WriteBytes(path, RandomBytes(100'000, 3));
  const std::vector<int32_t> ids = {7003, 5003, 7003, 2002, 4242};
  const auto texts = GetFileChecksums(path, ids);
  ASSERT_EQ(texts.size(), ids.size());
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(texts[i], GetFileChecksum(path, ids[i])) << ids[i];
  EXPECT_EQ(texts[4], ""); // no such algorithm
}

TEST(MultiChecksum, NoFileOrAStopGivesEmptyTexts) {
  const std::string dir = TestFolder("none");
  WriteBytes(dir + "big", RandomBytes(300'000, 5));
  const std::vector<int32_t> ids = {5003, 7001};
  const std::vector<std::string> empty(2);
  EXPECT_EQ(GetFileChecksums(dir + "missing", ids), empty);
  EXPECT_EQ(GetFileChecksums(dir, ids), empty); // a folder
  EXPECT_EQ(GetFileChecksums("", ids), empty);
  std::atomic<bool> stop{true};
  EXPECT_EQ(GetFileChecksums(dir + "big", ids, 16, &stop), empty);
  stop = false;
  EXPECT_EQ(GetFileChecksums(dir + "big", ids, 16, &stop)[0], GetFileChecksum(dir + "big", 5003));
  EXPECT_TRUE(GetFileChecksums(dir + "big", {}).empty());
}

TEST(MultiChecksum, LargeFilesHashedSideBySideEqualSingleChecksums) {
  const std::string dir = TestFolder("large");
  const size_t step = 16 * 65536;
  // Below the side-by-side size, exactly at it, and a part step at the end.
  const size_t sizes[] = {4 * 1024 * 1024 - 1, 4 * 1024 * 1024, 4 * 1024 * 1024 + step + 7};
  const std::vector<int32_t> ids = {5003, 2001, 7001, 7005};
  uint32_t seed = 11;
  for (size_t size : sizes) {
    SCOPED_TRACE(size);
    const std::string path = dir + "f" + std::to_string(size);
    WriteBytes(path, RandomBytes(size, seed++));
    const auto texts = GetFileChecksums(path, ids);
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(texts[i], GetFileChecksum(path, ids[i])) << ids[i];
    // One real algorithm among unknown ids, and a stop before the first block.
    const auto mixed = GetFileChecksums(path, {4242, 7003, 4343});
    EXPECT_EQ(mixed[1], GetFileChecksum(path, 7003));
    std::atomic<bool> stop{true};
    EXPECT_EQ(GetFileChecksums(path, ids, 16, &stop), std::vector<std::string>(ids.size()));
  }
}
