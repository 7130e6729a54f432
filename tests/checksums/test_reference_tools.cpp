// Our digests of generated files against real tools: coreutils' md5sum and
// sha*sum, rhash (CRC-32, CRC-32C, MD4) and Python's zlib (Adler-32, CRC-32).
// Each comparison skips with a message when its tool is missing.
#include "checksums/OBLChecksums.h"
#include "checksums/OBLHashCRC.h"
#include "checksum_test_util.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace ombrix;
using cktest::Upper;
using testutil::HaveTool;
namespace id = ombrix::ChecksumAlgorithmId;

namespace {

// Files of random lengths (0 to a few thousand bytes) plus the chunk boundaries.
const std::vector<cktest::TFile> &Files() {
  static const std::vector<cktest::TFile> files = cktest::WriteFiles(
      "oracle_", "f", 2024, {0, 1, 55, 56, 63, 64, 65, 111, 112, 128, 65535, 65536, 65537}, 24, 5000);
  return files;
}

std::string FileList() { return cktest::FileList(Files()); }

} // namespace

TEST(ReferenceTools, CoreutilsSums) {
  struct Row {
    const char *tool;
    int32_t algorithm;
  };
  const Row rows[] = {{"md5sum", id::MD5},         {"sha1sum", id::SHA1},     {"sha224sum", id::SHA2_224},
                      {"sha256sum", id::SHA2_256}, {"sha384sum", id::SHA2_384}, {"sha512sum", id::SHA2_512}};
  for (const Row &r : rows) {
    if (!HaveTool(r.tool)) {
      std::cout << "skipping " << r.tool << ": not installed (coreutils)\n";
      continue;
    }
    const auto expected = cktest::ParseDigestLines(testutil::RunCommand(std::string(r.tool) + FileList()));
    ASSERT_EQ(expected.size(), Files().size()) << r.tool;
    for (const auto &f : Files())
      EXPECT_EQ(GetFileChecksum(f.path, r.algorithm), expected.at(f.path)) << r.tool << " " << f.path;
  }
}

TEST(ReferenceTools, Rhash) {
  if (!HaveTool("rhash")) OMBRIX_ORACLE_MISSING("rhash is not installed (Debian package rhash)");
  const std::string out = testutil::RunCommand("rhash --printf='%{crc32} %{crc32c} %{md4} %p\\n'" + FileList());
  std::istringstream in(out);
  std::string crc32, crc32c, md4, path;
  size_t rows = 0;
  while (in >> crc32 >> crc32c >> md4 >> path) {
    ++rows;
    EXPECT_EQ(GetFileChecksum(path, id::CRC32_PKZIP), Upper(crc32)) << path;
    EXPECT_EQ(GetFileChecksum(path, id::MD4), Upper(md4)) << path;
    // The reversed form is the same CRC with its bytes the other way round.
    const std::string rev = GetFileChecksum(path, id::CRC32_PKZIP_Reversed);
    const std::string c = Upper(crc32);
    EXPECT_EQ(rev, c.substr(6, 2) + c.substr(4, 2) + c.substr(2, 2) + c.substr(0, 2)) << path;
    // CRC-32C through the parametrised class.
    std::ifstream f(path, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    THashCRC crc(32, 0x1EDC6F41, 0xFFFFFFFF, true, true, 0xFFFFFFFF, 0xE3069283, false);
    EXPECT_EQ(crc.ComputeBytes(THashLibByteArray(data.begin(), data.end()))->ToString(), Upper(crc32c)) << path;
  }
  EXPECT_EQ(rows, Files().size());
}

TEST(ReferenceTools, PythonZlib) {
  if (!HaveTool(testutil::kPython)) OMBRIX_ORACLE_MISSING("python3 is not installed");
  const std::string script =
      "import sys, zlib\n"
      "for p in sys.argv[1:]:\n"
      "    d = open(p, 'rb').read()\n"
      "    print('%08X %08X %s' % (zlib.adler32(d), zlib.crc32(d), p))\n";
  const std::string scriptPath = testutil::ScratchRoot() + "/oracle_zlib.py";
  std::ofstream(scriptPath) << script;
  const std::string out = testutil::RunCommand(testutil::kPython + " '" + scriptPath + "'" + FileList());
  std::istringstream in(out);
  std::string adler, crc, path;
  size_t rows = 0;
  while (in >> adler >> crc >> path) {
    ++rows;
    EXPECT_EQ(GetFileChecksum(path, id::Adler32), adler) << path;
    EXPECT_EQ(GetFileChecksum(path, id::CRC32_PKZIP), crc) << path;
  }
  if (rows == 0) OMBRIX_ORACLE_MISSING("python3 could not run the zlib script");
  EXPECT_EQ(rows, Files().size());
}
