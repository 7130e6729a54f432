/*
 * Exercises TFileReader on files written to the scratch folder: big- and little-endian reads that
 * fail without moving the position, bounds on Seek and Skip, long string reads over a 70000-byte
 * file, and refusal of anything that is not a regular file.
 */
#include "readers/OBLFileReader.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace ombrix;
namespace fs = std::filesystem;

namespace {
std::string WriteTemp(const std::string &name, const std::string &bytes) {
  std::string path = testutil::ScratchRoot() + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}
} // namespace

TEST(FileReader, ChecksEveryRead) {
  TFileReader r;
  ASSERT_TRUE(r.Open(WriteTemp("reader.bin", std::string("\x01\x02\x03\x04\x05\x06\x07", 7))));
  EXPECT_EQ(r.Size(), 7);
  uint32_t v = 0;
  ASSERT_TRUE(r.ReadU32BE(v));
  EXPECT_EQ(v, 0x01020304u);
  uint16_t w = 0;
  ASSERT_TRUE(r.ReadU16LE(w));
  EXPECT_EQ(w, 0x0605);
  // One byte left: a 4-byte read fails and does not move the position.
  EXPECT_FALSE(r.ReadU32LE(v));
  EXPECT_EQ(r.Position(), 6);
  uint8_t b = 0;
  EXPECT_TRUE(r.ReadU8(b));
  EXPECT_EQ(b, 7);
  EXPECT_FALSE(r.ReadU8(b));
  EXPECT_FALSE(r.Seek(8));
  EXPECT_FALSE(r.Seek(-1));
  // From position 2, Skip(6) would pass the 7-byte end and fails, while Skip(5) lands exactly on
  // 7, so the end itself is a valid position; Seek(8) fails because it goes past that end.
  EXPECT_TRUE(r.Seek(2));
  EXPECT_FALSE(r.Skip(6));
  EXPECT_TRUE(r.Skip(5));
}

TEST(FileReader, ReadsAcrossBufferBoundaries) {
  std::string data(70000, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  TFileReader r(WriteTemp("big.bin", data));
  ASSERT_TRUE(r.IsOpen());
  ASSERT_TRUE(r.Seek(16380));
  std::string got;
  ASSERT_TRUE(r.ReadString(got, 40000));
  EXPECT_EQ(got, data.substr(16380, 40000));
  // Seeking back to 5 after reading bytes 16380 to 56379 must still give the bytes stored at that
  // earlier offset.
  ASSERT_TRUE(r.Seek(5));
  ASSERT_TRUE(r.ReadString(got, 3));
  EXPECT_EQ(got, data.substr(5, 3));
}

TEST(FileReader, RefusesWhatIsNotARegularFile) {
  TFileReader r;
  EXPECT_FALSE(r.Open(""));
  EXPECT_FALSE(r.Open("/nonexistent/ombrix"));
  EXPECT_FALSE(r.Open(testutil::ScratchRoot()));
  std::string fifo = testutil::ScratchRoot() + "/fifo";
  fs::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(r.Open(fifo)); // must not block waiting for a writer
  fs::remove(fifo);
}
