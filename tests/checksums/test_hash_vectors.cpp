// Published test vectors, padding boundaries and split feeding for every class.
#include "checksums/OBLHash64Funcs.h"
#include "checksums/OBLHashSHANI.h"
#include "checksum_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

using namespace ombrix;
using cktest::Hex;

namespace {

using Factory = std::function<std::unique_ptr<THashBase>()>;

struct Algo {
  const char *name;
  Factory make;
};

const std::vector<Algo> &AllAlgorithms() {
  static const std::vector<Algo> algos = {
      {"THashAdler32", [] { return std::make_unique<THashAdler32>(); }},
      {"THashCRC32_BZIP2_REVERSED", [] { return std::make_unique<THashCRC32_BZIP2_REVERSED>(); }},
      {"THashCRC32_PKZIP", [] { return std::make_unique<THashCRC32_PKZIP>(); }},
      {"THashCRC32_PKZIP_REVERSED", [] { return std::make_unique<THashCRC32_PKZIP_REVERSED>(); }},
      {"THashMD4", [] { return std::make_unique<THashMD4>(); }},
      {"THashMD5", [] { return std::make_unique<THashMD5>(); }},
      {"THashSHA0", [] { return std::make_unique<THashSHA0>(); }},
      {"THashSHA1", [] { return std::make_unique<THashSHA1>(); }},
      {"THashSHA2_224", [] { return std::make_unique<THashSHA2_224>(); }},
      {"THashSHA2_256", [] { return std::make_unique<THashSHA2_256>(); }},
      {"THashSHA2_384", [] { return std::make_unique<THashSHA2_384>(); }},
      {"THashSHA2_512", [] { return std::make_unique<THashSHA2_512>(); }},
  };
  return algos;
}

std::unique_ptr<THashBase> Make(const std::string &name) {
  for (const Algo &a : AllAlgorithms())
    if (name == a.name) return a.make();
  return nullptr;
}

const std::string kAlphabet = "abcdefghijklmnopqrstuvwxyz";
const std::string kAlnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
const std::string kDigits80 =
    "12345678901234567890123456789012345678901234567890123456789012345678901234567890";
const std::string k448 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
const std::string k896 =
    "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
    "nopqrstu";

} // namespace

TEST(HashVectors, PublishedDigests) {
  struct Row {
    const char *algo;
    std::string msg;
    const char *hex;
  };
  const Row rows[] = {
      // RFC 1320 test suite
      {"THashMD4", "", "31D6CFE0D16AE931B73C59D7E0C089C0"},
      {"THashMD4", "a", "BDE52CB31DE33E46245E05FBDBD6FB24"},
      {"THashMD4", "abc", "A448017AAF21D8525FC10AE87AA6729D"},
      {"THashMD4", "message digest", "D9130A8164549FE818874806E1C7014B"},
      {"THashMD4", kAlphabet, "D79E1C308AA5BBCDEEA8ED63DF412DA9"},
      {"THashMD4", kAlnum, "043F8582F241DB351CE627E153E7F0E4"},
      {"THashMD4", kDigits80, "E33B4DDC9C38F2199C3E7B164FCC0536"},
      // RFC 1321 test suite
      {"THashMD5", "", "D41D8CD98F00B204E9800998ECF8427E"},
      {"THashMD5", "a", "0CC175B9C0F1B6A831C399E269772661"},
      {"THashMD5", "abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"THashMD5", "message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"THashMD5", kAlphabet, "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"THashMD5", kAlnum, "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"THashMD5", kDigits80, "57EDF4A22BE3C955AC49DA2E2107B67A"},
      // FIPS 180 (1993) examples for SHA-0
      {"THashSHA0", "abc", "0164B8A914CD2A5E74C4F7FF082C4D97F1EDF880"},
      {"THashSHA0", k448, "D2516EE1ACFA5BAF33DFC1C471E438449EF134C8"},
      // FIPS 180-4 examples
      {"THashSHA1", "abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
      {"THashSHA1", k448, "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
      {"THashSHA1", "", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
      {"THashSHA2_224", "abc", "23097D223405D8228642A477BDA255B32AADBCE4BDA0B3F7E36C9DA7"},
      {"THashSHA2_224", k448, "75388B16512776CC5DBA5DA1FD890150B0C6455CB4F58B1952522525"},
      {"THashSHA2_256", "abc", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
      {"THashSHA2_256", k448, "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
      {"THashSHA2_256", "", "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
      {"THashSHA2_384", "abc",
       "CB00753F45A35E8BB5A03D699AC65007272C32AB0EDED1631A8B605A43FF5BED8086072BA1E7CC2358BAECA134C825A7"},
      {"THashSHA2_384", k896,
       "09330C33F71147E83D192FC782CD1B4753111B173B3B05D22FA08086E3B0F712FCC7C71A557E2DB966C3E9FA91746039"},
      {"THashSHA2_512", "abc",
       "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A2192992A274FC1A836BA3C23A3FEEBBD"
       "454D4423643CE80E2A9AC94FA54CA49F"},
      {"THashSHA2_512", k896,
       "8E959B75DAE313DA8CF4F72814FC143F8F7779C6EB9F7FA17299AEADB6889018501D289E4900F7E4331B99DEC4B5433A"
       "C7D329EEB6DD26545E96E55B874BE909"},
      // RFC 1950 / CRC catalogue values
      {"THashAdler32", "", "00000001"},
      {"THashAdler32", "abc", "024D0127"},
      {"THashAdler32", "Wikipedia", "11E60398"},
      {"THashCRC32_PKZIP", "", "00000000"},
      {"THashCRC32_PKZIP", "123456789", "CBF43926"},
      {"THashCRC32_PKZIP", "abc", "352441C2"},
      {"THashCRC32_PKZIP_REVERSED", "abc", "C2412435"},
      {"THashCRC32_BZIP2_REVERSED", "", "00000000"},
      {"THashCRC32_BZIP2_REVERSED", "123456789", "181989FC"},
      {"THashCRC32_BZIP2_REVERSED", "abc", "73BB8C64"},
  };
  for (const Row &r : rows) {
    auto h = Make(r.algo);
    ASSERT_TRUE(h) << r.algo;
    EXPECT_EQ(Hex(*h, r.msg), r.hex) << r.algo << " of \"" << r.msg << "\"";
    EXPECT_EQ(h->GetName(), r.algo);
  }
}

TEST(HashVectors, MillionA) {
  const std::string m(1000000, 'a');
  struct Row {
    const char *algo, *hex;
  };
  const Row rows[] = {
      {"THashSHA0", "3232AFFA48628A26653B5AAA44541FD90D690603"},
      {"THashSHA1", "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
      {"THashSHA2_256", "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0"},
      {"THashMD5", "7707D6AE4E027C70EEA2A935C2296F21"},
  };
  for (const Row &r : rows) {
    auto h = Make(r.algo);
    EXPECT_EQ(Hex(*h, m), r.hex) << r.algo;
  }
}

TEST(HashVectors, AdlerRunsMatchRFC1950) {
  // The plain definition of RFC 1950, modulus per byte.
  auto reference = [](const THashLibByteArray &d) {
    uint32_t a = 1, b = 0;
    for (uint8_t c : d) {
      a = (a + c) % 65521;
      b = (b + a) % 65521;
    }
    return (b << 16) | a;
  };
  for (size_t n : {3799u, 3800u, 3801u, 10000u, 100000u}) {
    THashLibByteArray d(n, 0xFF);
    THashAdler32 h;
    EXPECT_EQ(h.ComputeBytes(d)->GetUInt32(), reference(d)) << n;
  }
}

TEST(HashVectors, SplitFeedingEqualsOneShot) {
  std::mt19937 rng(12345);
  THashLibByteArray data(700);
  for (auto &b : data) b = uint8_t(rng());
  // Lengths around every padding boundary of 64- and 128-byte blocks.
  const size_t lengths[] = {0, 1, 15, 16, 17, 31, 32, 55, 56, 57, 63, 64, 65, 111, 112, 113, 119, 120,
                            127, 128, 129, 191, 192, 255, 256, 257, 700};
  for (const Algo &algo : AllAlgorithms()) {
    auto once = algo.make();
    auto pieces = algo.make();
    pieces->Initialize();  // feeding by hand starts with Initialize
    for (size_t len : lengths) {
      THashLibByteArray msg(data.begin(), data.begin() + len);
      const std::string expected = once->ComputeBytes(msg)->ToString();
      // Byte by byte, then random pieces; the object is reused without Initialize.
      for (int round = 0; round < 3; ++round) {
        size_t pos = 0;
        while (pos < len) {
          size_t n = round == 0 ? 1 : 1 + rng() % 150;
          n = std::min(n, len - pos);
          pieces->TransformBytes(msg.data(), pos, n);
          pos += n;
        }
        EXPECT_EQ(pieces->TransformFinal()->ToString(), expected) << algo.name << " len " << len;
      }
      // A second final without bytes is the empty-input digest.
      pieces->TransformFinal();
      EXPECT_EQ(pieces->TransformFinal()->ToString(), once->ComputeBytes({})->ToString()) << algo.name;
    }
  }
}

TEST(HashVectors, ProcessorSpecificPathsMatchPortableCode) {
  if (!HashUsesCpuExtensions()) GTEST_SKIP() << "this processor has neither SHA extensions nor BMI2";
  std::mt19937 rng(99);
  for (size_t len : {0u, 55u, 56u, 64u, 100u, 111u, 112u, 128u, 1000u, 4097u}) {
    THashLibByteArray msg(len);
    for (auto &b : msg) b = uint8_t(rng());
    for (const char *name : {"THashSHA1", "THashSHA2_224", "THashSHA2_256", "THashSHA2_384", "THashSHA2_512"}) {
      const std::string fast = Make(name)->ComputeBytes(msg)->ToString();
      SetHashCpuExtensionsAllowed(false);
      const std::string portable = Make(name)->ComputeBytes(msg)->ToString();
      SetHashCpuExtensionsAllowed(true);
      EXPECT_EQ(fast, portable) << name << " len " << len;
    }
  }
}

// Each SHA-384/SHA-512 path the processor has (not only the one chosen),
// over runs of 1 to 9 blocks, gives the portable path's state.
TEST(HashVectors, EverySha512BlockPathMatchesThePortableOne) {
  const std::vector<TSha512BlockPath> paths = Sha512BlockPaths();
  ASSERT_FALSE(paths.empty());
  std::mt19937_64 rng(7);
  std::vector<uint8_t> data(9 * 128);
  for (auto &b : data) b = uint8_t(rng());
  for (size_t blocks = 1; blocks <= 9; ++blocks) {
    uint64_t expected[8];
    for (auto &w : expected) w = rng();
    uint64_t start[8];
    std::copy(std::begin(expected), std::end(expected), std::begin(start));
    paths[0].Blocks(expected, data.data(), blocks);
    for (const TSha512BlockPath &path : paths) {
      uint64_t state[8];
      std::copy(std::begin(start), std::end(start), std::begin(state));
      path.Blocks(state, data.data(), blocks);
      EXPECT_TRUE(std::equal(std::begin(state), std::end(state), std::begin(expected)))
          << path.Name << ", " << blocks << " blocks";
    }
  }
}

TEST(HashVectors, FamilyMembersDiffer) {
  THashSHA2_224 s224;
  THashSHA2_256 s256;
  THashSHA2_384 s384;
  THashSHA2_512 s512;
  const std::string a = Hex(s224, "abc"), b = Hex(s256, "abc"), c = Hex(s384, "abc"), d = Hex(s512, "abc");
  EXPECT_NE(b.substr(0, a.size()), a);
  EXPECT_NE(d.substr(0, c.size()), c);
  THashSHA0 s0;
  THashSHA1 s1;
  EXPECT_NE(Hex(s0, "abc"), Hex(s1, "abc"));
}

TEST(HashVectors, BlockBufferCounts) {
  THashSHA1 h;
  h.Initialize();
  THashLibByteArray d(64, 7);
  h.TransformBytes(d.data(), 0, 1);
  h.TransformBytes(d.data(), 0, 63);
  EXPECT_EQ(h.GetBufferPosition(), 0);
  h.TransformBytes(d.data(), 0, 64);
  EXPECT_EQ(h.GetProcessedBytes(), 128u);
  EXPECT_EQ(h.GetBufferPosition(), 0);
  h.TransformBytes(d.data(), 0, 63);
  EXPECT_EQ(h.GetBufferPosition(), 63);
}
