// Feeding streams in 64 KiB reads: chunk boundaries, lengths, early ends and
// failing reads.
#include "checksums/OBLChecksums.h"
#include "checksums/OBLHash64Funcs.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

using namespace ombrix;
namespace fs = std::filesystem;

namespace {

// Records every read it answers; can fail or end early on purpose.
class TTestStream : public TReadStream {
public:
  explicit TTestStream(THashLibByteArray data) : data_(std::move(data)) {}
  int64_t GetPosition() const override { return pos_; }
  int64_t GetSize() const override { return claimedSize_ >= 0 ? claimedSize_ : int64_t(data_.size()); }
  int64_t Read(void *buffer, int64_t count) override {
    if (failAt_ >= 0 && pos_ >= failAt_) return -1;
    const int64_t n = std::min<int64_t>(count, int64_t(data_.size()) - pos_);
    if (n > 0) memcpy(buffer, data_.data() + pos_, size_t(n));
    pos_ += n;
    reads.push_back(n);
    return n;
  }
  std::vector<int64_t> reads;
  int64_t claimedSize_ = -1;
  int64_t failAt_ = -1;
  int64_t pos_ = 0;

private:
  THashLibByteArray data_;
};

THashLibByteArray Random(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  THashLibByteArray d(n);
  for (auto &b : d) b = uint8_t(rng());
  return d;
}

// Counts what it is fed; keeps the last byte.
class TCountingHash : public THashBase {
public:
  TCountingHash() : THashBase(8, 1) {}
  std::string GetName() const override { return "TCountingHash"; }
  using THashBase::TransformBytes;
  void TransformBytes(const uint8_t *data, size_t index, size_t count) override {
    total += count;
    if (count) last = data[index + count - 1];
  }
  void Initialize() override { total = 0; }
  IHashDigestRef TransformFinal() override { return THashResult::CreateFromUInt64(total); }
  uint64_t total = 0;
  uint8_t last = 0;
};

} // namespace

TEST(HashStream, ChunkBoundaries) {
  struct Row {
    size_t size;
    std::vector<int64_t> reads;
  };
  const Row rows[] = {
      {0, {0}}, // the size is not trusted to say there is nothing
      {100, {100}},
      {65535, {65535}},
      {65536, {65536, 0}},
      {65537, {65536, 1}},
      {131072, {65536, 65536, 0}},
  };
  for (const Row &r : rows) {
    const THashLibByteArray data = Random(r.size, unsigned(r.size));
    TTestStream s(data);
    THashMD5 h;
    const std::string viaStream = h.ComputeStream(&s)->ToString();
    EXPECT_EQ(s.reads, r.reads) << r.size;
    EXPECT_EQ(viaStream, h.ComputeBytes(data)->ToString()) << r.size;
  }
}

TEST(HashStream, LengthAndPosition) {
  const THashLibByteArray data = Random(100, 1);
  TTestStream s(data);
  THashSHA2_256 h;
  const std::string ten = h.ComputeStream(&s, 10)->ToString();
  EXPECT_EQ(ten, h.ComputeBytes(THashLibByteArray(data.begin(), data.begin() + 10))->ToString());
  EXPECT_EQ(s.GetPosition(), 100);  // whole chunks are read

  // From the middle to the end only.
  TTestStream mid(data);
  mid.pos_ = 40;
  EXPECT_EQ(h.ComputeStream(&mid)->ToString(),
            h.ComputeBytes(THashLibByteArray(data.begin() + 40, data.end()))->ToString());
  // At its end, or no stream at all: the empty message.
  const std::string empty = h.ComputeBytes({})->ToString();
  EXPECT_EQ(h.ComputeStream(&mid)->ToString(), empty);
  EXPECT_EQ(h.ComputeStream(nullptr)->ToString(), empty);
}

TEST(HashStream, EarlyEndAndFailingReadsGiveNoDigest) {
  // A stream that claims more than it has must not be read forever.
  TTestStream shortStream(Random(1000, 2));
  shortStream.claimedSize_ = 5000;
  THashCRC32_PKZIP crc;
  EXPECT_EQ(crc.ComputeStream(&shortStream, 5000), nullptr);
  // Read to its end, it still falls short of the size it claimed at the start.
  shortStream.pos_ = 0;
  EXPECT_EQ(crc.ComputeStream(&shortStream), nullptr);

  // A read that fails part-way is no checksum, not the digest of the bytes before.
  TTestStream failing(Random(200000, 3));
  failing.failAt_ = 65536;
  EXPECT_EQ(crc.ComputeStream(&failing), nullptr);
  EXPECT_EQ(GetStreamChecksum(&failing, ChecksumAlgorithmId::CRC32_PKZIP), "");
  // The object starts over cleanly afterwards.
  EXPECT_EQ(crc.ComputeBytes({'a', 'b', 'c'})->ToString(), "352441C2");
}

TEST(HashStream, FilesBeyondFourGiBCountIn64Bits) {
  // A sparse file: the hole reads as zeros without using disk space.
  const std::string path = testutil::ScratchRoot() + "/sparse_4g.bin";
  const uint64_t size = (uint64_t(1) << 32) + 5;
  {
    std::ofstream f(path, std::ios::binary);
    f.seekp(std::streamoff(size - 1));
    f.put('!');
    if (!f) GTEST_SKIP() << "cannot make a sparse file of 4 GiB here";
  }
  TFileReadStream file;
  ASSERT_TRUE(file.Open(path));
  EXPECT_EQ(uint64_t(file.GetSize()), size);
  TCountingHash h;
  IHashDigestRef d = h.ComputeStream(&file);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->GetUInt64(), size);
  EXPECT_EQ(h.last, '!');
  EXPECT_EQ(uint64_t(file.GetPosition()), size);
  file.Close();
  fs::remove(path);
}
