#include "checksums/OBLChecksums.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

using namespace ombrix;
namespace fs = std::filesystem;
namespace id = ombrix::ChecksumAlgorithmId;

namespace {

std::string TempPath(const std::string &name) {
  return testutil::ScratchRoot() + "/" + name;
}

std::string WriteFile(const std::string &name, const std::string &bytes) {
  const std::string path = TempPath(name);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path;
}

std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (auto &c : s) c = static_cast<char>(rng());
  return s;
}

// Every id of the table.
const int32_t kAllIds[] = {id::Adler32,   id::Whirlpool, id::CRC32_BZIP2_Reversed, id::CRC32_PKZIP,
                           id::CRC32_PKZIP_Reversed, id::Gost, id::MD2, id::MD4, id::MD5, id::RIPEMD,
                           id::RIPEMD128, id::RIPEMD160, id::RIPEMD256, id::RIPEMD320, id::SHA1,
                           id::SHA2_224,  id::SHA2_256, id::SHA2_384, id::SHA2_512, id::SHA3_224,
                           id::SHA3_256,  id::SHA3_384, id::SHA3_512};

} // namespace

TEST(ChecksumDispatcher, StringOfAbcForEveryId) {
  struct Row {
    int32_t algorithm;
    size_t digestBytes;
    const char *hex;
  };
  // Oracles: zlib and rhash (CRCs, Adler-32), coreutils, rhash and openssl
  // (SHA, SHA-3, RIPEMD-160, GOST-94, Whirlpool), RFC 1319/1320/1321, the
  // RIPEMD authors' list, and the 1992 RIPEMD's own value.
  const Row rows[] = {
      {1000, 4, "024D0127"},
      {1001, 64, "4E2448A4C6F486BB16B6562C73B4020BF3043E3A731BCE721AE1B303D97E6D4C"
                 "7181EEBDB6C57E277D0E34957114CBD6C797FC9D95D8B582D225292076D4EEF5"},
      {2001, 4, "73BB8C64"},
      {2002, 4, "352441C2"},
      {2003, 4, "C2412435"},
      {3001, 32, "F3134348C44FB1B2A277729E2285EBB5CB5E0F29C975BC753B70497C06A4D51D"},
      {5001, 16, "DA853B0D3F88D99B30283A69E6DED6BB"},
      {5002, 16, "A448017AAF21D8525FC10AE87AA6729D"},
      {5003, 16, "900150983CD24FB0D6963F7D28E17F72"},
      {6000, 16, "3F14BAD4C2F9B0EA805E5485D3D6882D"},
      {6001, 16, "C14A12199C66E4BA84636B0F69144C77"},
      {6002, 20, "8EB208F7E05D987A9B044A8E98C6B087F15A0BFC"},
      {6003, 32, "AFBD6E228B9D8CBBCEF5CA2D03E6DBA10AC0BC7DCBE4680E1E42D2E975459B65"},
      {6004, 40, "DE4C01B3054F8930A79D09AE738E92301E5A17085BEFFDC1B8D116713E74F82FA942D64CDBC4682D"},
      {7001, 20, "A9993E364706816ABA3E25717850C26C9CD0D89D"},
      {7002, 28, "23097D223405D8228642A477BDA255B32AADBCE4BDA0B3F7E36C9DA7"},
      {7003, 32, "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
      {7004, 48, "CB00753F45A35E8BB5A03D699AC65007272C32AB0EDED1631A8B605A43FF5BED8086072BA1E7CC2358BAECA134C825A7"},
      {7005, 64, "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A2192992A274FC1A836BA3C23A3FEEBBD"
                 "454D4423643CE80E2A9AC94FA54CA49F"},
      {7006, 28, "E642824C3F8CF24AD09234EE7D3C766FC9A3A5168D0C94AD73B46FDF"},
      {7007, 32, "3A985DA74FE225B2045C172D6BD390BD855F086E3E9D525B46BFE24511431532"},
      {7008, 48, "EC01498288516FC926459F58E2C6AD8DF9B473CB0FC08C2596DA7CF0E49BE4B298D88CEA927AC7F539F1EDF228376D25"},
      {7009, 64, "B751850B1A57168A5693CD924B6B096E08F621827444F70D884F5D0240D2712E"
                 "10E116E9192AF3C91A7EC57647E3934057340B4CF408D5A56592F8274EEC53F0"},
  };
  ASSERT_EQ(std::size(rows), std::size(kAllIds));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row &r = rows[i];
    EXPECT_EQ(r.algorithm, kAllIds[i]);
    const std::string hex = GetStringChecksum("abc", r.algorithm);
    EXPECT_EQ(hex, r.hex) << r.algorithm;
    EXPECT_EQ(hex.size(), 2 * r.digestBytes) << r.algorithm;
    EXPECT_EQ(size_t(CreateChecksumHash(r.algorithm)->GetHashSize()), r.digestBytes) << r.algorithm;
  }
}

TEST(ChecksumDispatcher, StringsAreHashedAsTheirUTF8Bytes) {
  // "é" is C3 A9; a lone C3 is not UTF-8 and is hashed as the byte it is.
  EXPECT_EQ(GetStringChecksum("\xC3\xA9", id::CRC32_PKZIP), GetFileChecksum(WriteFile("e_acute.txt", "\xC3\xA9"), id::CRC32_PKZIP));
  EXPECT_EQ(GetStringChecksum("\xC3", id::MD5), GetFileChecksum(WriteFile("lone_c3.bin", "\xC3"), id::MD5));
  EXPECT_NE(GetStringChecksum("\xC3", id::MD5), GetStringChecksum("\xEF\xBF\xBD", id::MD5));
}

TEST(ChecksumDispatcher, Rebasing) {
  struct Row {
    const char *text;
    int32_t algorithm, base;
    const char *expected;
  };
  const Row rows[] = {
      {"abc", 1000, 10, "38600999"},
      {"abc", 2002, 10, "891568578"},
      {"abc", 2002, 2, "110101001001000100000111000010"},
      {"abc", 2002, 36, "EQTEPU"},
      {"abc", 2002, 62, "yKviM"},
      {"", 2002, 16, "00000000"},
      {"", 2002, 10, "0"},
      {"", 1000, 16, "00000001"},
      // Ids that select no algorithm give no checksum in any base ("0" would
      // look like one).
      {"abc", 4000, 16, ""},
      {"abc", 999, 16, ""},
      {"abc", -1, 16, ""},
      {"abc", 4000, 10, ""},
      {"abc", 4000, 2, ""},
      // Ids between and beside the groups.
      {"abc", 1002, 16, ""},
      {"abc", 6005, 16, ""},
      {"abc", 7000, 16, ""},
      {"abc", 7010, 16, ""},
      {"abc", 3000, 10, ""},
      // The long digests re-base exactly: MD2 of "abc" in base 36.
      {"abc", 5001, 36, "CXQ9STW9HBTV7Q7U2ZEB79I2J"},
      // Bases without digits are refused rather than divided by.
      {"abc", 2002, 0, ""},
      {"abc", 2002, 1, ""},
      {"abc", 2002, 63, ""},
  };
  for (const Row &r : rows)
    EXPECT_EQ(GetStringChecksum(r.text, r.algorithm, r.base), r.expected)
        << r.algorithm << " base " << r.base << " of \"" << r.text << "\"";
}

TEST(ChecksumDispatcher, HexLengthIsTwiceTheDigestSize) {
  const std::string text = RandomBytes(300, 1);
  for (int32_t a : kAllIds) {
    const size_t expectedLength = size_t(CreateChecksumHash(a)->GetHashSize()) * 2;
    EXPECT_EQ(GetStringChecksum(text, a).size(), expectedLength) << a;
    EXPECT_EQ(GetStringChecksum("", a).size(), expectedLength) << a;
  }
}

TEST(ChecksumDispatcher, FilesAtBlockAndChunkBoundaries) {
  for (size_t size : {0u, 1u, 65536u, 65537u, 200000u}) {
    const std::string content = RandomBytes(size, unsigned(size) + 7);
    const std::string path = WriteFile("boundary_" + std::to_string(size) + ".bin", content);
    for (int32_t a : kAllIds)
      EXPECT_EQ(GetFileChecksum(path, a), GetStringChecksum(content, a)) << a << " size " << size;
  }
}

TEST(ChecksumDispatcher, NoChecksumForWhatIsNotAReadableFile) {
  const std::string folder = TempPath("a_folder");
  fs::create_directories(folder);
  const std::string fifo = TempPath("a_fifo");
  fs::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A FIFO without a writer would block a plain open; it must come back at once.
  for (const std::string &path : {std::string(), TempPath("missing.bin"), folder, fifo, std::string("/dev/null"),
                                 TempPath(std::string(5000, 'n'))}) {
    EXPECT_EQ(GetFileChecksum(path, id::MD5), "") << path;
    EXPECT_EQ(GetFileChecksum(path, id::MD5, 10), "") << path;
  }
  fs::remove(fifo);
}

TEST(ChecksumDispatcher, UnopenableFileGivesEmptyTextInsteadOfRaising) {
  // A link to itself is there but cannot be opened (ELOOP), even for root.
  const std::string loop = TempPath("self_link");
  fs::remove(loop);
  fs::create_symlink("self_link", loop);
  EXPECT_EQ(GetFileChecksum(loop, id::MD5), "");
  EXPECT_EQ(GetFileChecksum(loop, id::MD5, 36), "");
  fs::remove(loop);
}

TEST(ChecksumDispatcher, FileWithoutReadPermissionGivesEmptyText) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root: file permissions do not stop reading";
  const std::string path = WriteFile("locked.bin", "secret");
  fs::permissions(path, fs::perms::none);
  EXPECT_EQ(GetFileChecksum(path, id::SHA2_256), "");
  fs::permissions(path, fs::perms::owner_all);
}

TEST(ChecksumDispatcher, FileOpenForWritingElsewhereIsRead) {
  const std::string path = WriteFile("busy.bin", "abc");
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(GetFileChecksum(path, id::CRC32_PKZIP), "352441C2");
  ::close(fd);
}

// Fewer bytes than the size seen at open: the file shrank while it was read,
// and the bytes so far are not its checksum.
TEST(ChecksumDispatcher, FileThatShrinksWhileReadHasNoChecksum) {
  const std::string content = RandomBytes(300000, 5);
  const std::string path = WriteFile("shrinking.bin", content);
  for (int32_t a : {id::MD5, id::CRC32_PKZIP, id::SHA2_256}) {
    TFileReadStream file;
    ASSERT_TRUE(file.Open(path));
    ASSERT_EQ(::truncate(path.c_str(), 100000), 0);
    EXPECT_EQ(GetStreamChecksum(&file, a), "") << a;
    WriteFile("shrinking.bin", content);
  }
  // A file that grows is read to its end.
  TFileReadStream file;
  ASSERT_TRUE(file.Open(path));
  std::ofstream(path, std::ios::binary | std::ios::app) << "tail";
  EXPECT_EQ(GetStreamChecksum(&file, id::MD5), GetStringChecksum(content + "tail", id::MD5));
}

// Files under /proc report the size 0 and have content.
TEST(ChecksumDispatcher, ZeroSizedFileWithContentIsReadToItsEnd) {
  const char *path = "/proc/version";
  struct stat st {};
  if (::stat(path, &st) != 0) GTEST_SKIP() << "no /proc/version";
  ASSERT_EQ(st.st_size, 0);
  std::ifstream in(path, std::ios::binary);
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(content.empty());
  EXPECT_EQ(GetFileChecksum(path, id::SHA1), GetStringChecksum(content, id::SHA1));
  EXPECT_NE(GetFileChecksum(path, id::SHA1), GetStringChecksum("", id::SHA1));
}

TEST(ChecksumDispatcher, StreamFromItsPosition) {
  const std::string content = "xxabc";
  TBytesStream s(content);
  s.SetPosition(2);
  EXPECT_EQ(GetStreamChecksum(&s, id::MD5), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(GetStreamChecksum(&s, id::CRC32_PKZIP), "00000000");  // now at its end
  EXPECT_EQ(GetStreamChecksum(nullptr, id::Adler32), "00000001");
}
