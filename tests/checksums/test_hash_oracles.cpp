// SHA-3, RIPEMD-160, GOST R 34.11-94 and Whirlpool against rhash and
// openssl over random data of random lengths, our side fed in random pieces.
// Each comparison skips with a message when its tool is missing.
#include "checksums/OBLChecksums.h"
#include "checksum_test_util.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>

using namespace ombrix;
using cktest::TFile;
using cktest::Upper;
using testutil::HaveTool;
namespace id = ombrix::ChecksumAlgorithmId;

namespace {

// Random lengths plus every block boundary of these algorithms (SHA-3 rates
// 72/104/136/144, 32-byte GOST blocks, 64-byte RIPEMD/Whirlpool blocks).
const std::vector<TFile> &Files() {
  static const std::vector<TFile> files =
      cktest::WriteFiles("oracle2_", "g", 4242,
                         {0, 1, 31, 32, 33, 55, 56, 63, 64, 65, 71, 72, 73, 103, 104, 105, 135, 136, 137, 143, 144, 145,
                          288, 65536, 70001},
                         20, 6000);
  return files;
}

std::string FileList() { return cktest::FileList(Files()); }

// Our digest of the bytes, fed in random pieces through one reused object.
std::string Pieces(int32_t algorithm, const THashLibByteArray &data, std::mt19937 &rng) {
  static std::map<int32_t, std::unique_ptr<THashBase>> objects;
  auto &h = objects[algorithm];
  if (!h) {
    h = CreateChecksumHash(algorithm);
    h->Initialize();
  }
  return cktest::FeedInPieces(*h, data, rng, 300);
}

} // namespace

TEST(HashOracles, Rhash) {
  if (!HaveTool("rhash")) OMBRIX_ORACLE_MISSING("rhash is not installed (Debian package rhash)");
  struct Column {
    const char *field;
    int32_t algorithm;
  };
  // --gost94 is the test parameter set; the CryptoPro variant is another field.
  const Column columns[] = {{"sha3-224", id::SHA3_224}, {"sha3-256", id::SHA3_256}, {"sha3-384", id::SHA3_384},
                            {"sha3-512", id::SHA3_512}, {"ripemd160", id::RIPEMD160}, {"gost94", id::Gost},
                            {"whirlpool", id::Whirlpool}};
  std::string format;
  for (const Column &c : columns) format += std::string("%{") + c.field + "} ";
  const std::string out = testutil::RunCommand("rhash --printf='" + format + "%p\\n'" + FileList());
  std::map<std::string, std::vector<std::string>> byPath;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<std::string> v(std::size(columns));
    for (auto &d : v) fields >> d;
    std::string path;
    fields >> path;
    byPath[path] = v;
  }
  ASSERT_EQ(byPath.size(), Files().size());
  std::mt19937 rng(5);
  for (const TFile &f : Files()) {
    const auto &expected = byPath.at(f.path);
    for (size_t i = 0; i < std::size(columns); ++i) {
      EXPECT_EQ(Pieces(columns[i].algorithm, f.data, rng), Upper(expected[i]))
          << columns[i].field << " " << f.path << " (" << f.data.size() << " bytes)";
      EXPECT_EQ(GetFileChecksum(f.path, columns[i].algorithm), Upper(expected[i])) << columns[i].field;
    }
  }
}

TEST(HashOracles, Openssl) {
  if (!HaveTool("openssl")) OMBRIX_ORACLE_MISSING("openssl is not installed (Debian package openssl)");
  struct Row {
    const char *digest;
    int32_t algorithm;
  };
  const Row rows[] = {{"sha3-224", id::SHA3_224}, {"sha3-256", id::SHA3_256}, {"sha3-384", id::SHA3_384},
                      {"sha3-512", id::SHA3_512}, {"ripemd160", id::RIPEMD160}};
  std::mt19937 rng(6);
  for (const Row &r : rows) {
    // "-r" prints "<digest> *<path>"; a digest the build lacks prints nothing.
    const auto byPath = cktest::ParseDigestLines(
        testutil::RunCommand(std::string("openssl dgst -r -") + r.digest + FileList() + " 2>/dev/null"));
    if (byPath.empty()) {
      std::cout << "skipping openssl " << r.digest << ": not offered by this openssl\n";
      continue;
    }
    ASSERT_EQ(byPath.size(), Files().size()) << r.digest;
    for (const TFile &f : Files())
      EXPECT_EQ(Pieces(r.algorithm, f.data, rng), byPath.at(f.path)) << r.digest << " " << f.path;
  }
}
