// The parametrised CRC against the check values of the CRC catalogue ("123456789")
// and against a plain bit-at-a-time model of the same parameters.
#include "checksums/OBLHashCRC.h"
#include "checksum_test_util.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

using namespace ombrix;

namespace {

struct CrcModel {
  const char *name;
  int width;
  uint64_t poly, init;
  bool refIn, refOut;
  uint64_t xorOut, check;
};

// Values from the catalogue of parametrised CRC algorithms (Greg Cook's RevEng).
const CrcModel kModels[] = {
    {"CRC-3/GSM", 3, 0x3, 0x0, false, false, 0x7, 0x4},
    {"CRC-3/ROHC", 3, 0x3, 0x7, true, true, 0x0, 0x6},
    {"CRC-4/G-704", 4, 0x3, 0x0, true, true, 0x0, 0x7},
    {"CRC-5/USB", 5, 0x05, 0x1F, true, true, 0x1F, 0x19},
    {"CRC-5/EPC-C1G2", 5, 0x09, 0x09, false, false, 0x00, 0x00},
    {"CRC-6/G-704", 6, 0x03, 0x00, true, true, 0x00, 0x06},
    {"CRC-7/MMC", 7, 0x09, 0x00, false, false, 0x00, 0x75},
    {"CRC-8/SMBUS", 8, 0x07, 0x00, false, false, 0x00, 0xF4},
    {"CRC-8/MAXIM-DOW", 8, 0x31, 0x00, true, true, 0x00, 0xA1},
    {"CRC-10/ATM", 10, 0x233, 0x000, false, false, 0x000, 0x199},
    {"CRC-11/FLEXRAY", 11, 0x385, 0x01A, false, false, 0x000, 0x5A3},
    {"CRC-12/UMTS", 12, 0x80F, 0x000, false, true, 0x000, 0xDAF},
    {"CRC-15/CAN", 15, 0x4599, 0x0000, false, false, 0x0000, 0x059E},
    {"CRC-16/ARC", 16, 0x8005, 0x0000, true, true, 0x0000, 0xBB3D},
    {"CRC-16/IBM-3740", 16, 0x1021, 0xFFFF, false, false, 0x0000, 0x29B1},
    {"CRC-16/KERMIT", 16, 0x1021, 0x0000, true, true, 0x0000, 0x2189},
    {"CRC-17/CAN-FD", 17, 0x1685B, 0x00000, false, false, 0x00000, 0x04F03},
    {"CRC-21/CAN-FD", 21, 0x102899, 0x000000, false, false, 0x000000, 0x0ED841},
    {"CRC-24/OPENPGP", 24, 0x864CFB, 0xB704CE, false, false, 0x000000, 0x21CF02},
    {"CRC-24/BLE", 24, 0x00065B, 0x555555, true, true, 0x000000, 0xC25A56},
    {"CRC-30/CDMA", 30, 0x2030B9C7, 0x3FFFFFFF, false, false, 0x3FFFFFFF, 0x04C34ABF},
    {"CRC-31/PHILIPS", 31, 0x04C11DB7, 0x7FFFFFFF, false, false, 0x7FFFFFFF, 0x0CE9E46C},
    {"CRC-32/ISO-HDLC", 32, 0x04C11DB7, 0xFFFFFFFF, true, true, 0xFFFFFFFF, 0xCBF43926},
    {"CRC-32/BZIP2", 32, 0x04C11DB7, 0xFFFFFFFF, false, false, 0xFFFFFFFF, 0xFC891918},
    {"CRC-32/ISCSI", 32, 0x1EDC6F41, 0xFFFFFFFF, true, true, 0xFFFFFFFF, 0xE3069283},
    {"CRC-32/MPEG-2", 32, 0x04C11DB7, 0xFFFFFFFF, false, false, 0x00000000, 0x0376E6E7},
    {"CRC-40/GSM", 40, 0x0004820009, 0x0000000000, false, false, 0xFFFFFFFFFF, 0xD4164FC646},
    {"CRC-64/ECMA-182", 64, 0x42F0E1EBA9EA3693, 0, false, false, 0, 0x6C40DF5F0B497347},
    {"CRC-64/XZ", 64, 0x42F0E1EBA9EA3693, ~0ull, true, true, ~0ull, 0x995DC9BBDF1939FA},
    {"CRC-64/GO-ISO", 64, 0x1B, ~0ull, true, true, ~0ull, 0xB90956C775A41001},
};

uint64_t ReflectBits(uint64_t v, int bits) {
  uint64_t r = 0;
  for (int i = 0; i < bits; ++i) r |= ((v >> i) & 1) << (bits - 1 - i);
  return r;
}

// One bit at a time, the message polynomial shifted through the register.
uint64_t BitModel(const CrcModel &m, const uint8_t *d, size_t n) {
  const uint64_t top = uint64_t(1) << (m.width - 1);
  const uint64_t mask = top | (top - 1);
  uint64_t reg = m.init;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t byte = m.refIn ? uint8_t(ReflectBits(d[i], 8)) : d[i];
    for (int b = 7; b >= 0; --b) {
      const bool fb = ((reg & top) != 0) != (((byte >> b) & 1) != 0);
      reg = (reg << 1) & mask;
      if (fb) reg ^= m.poly;
    }
  }
  if (m.refOut) reg = ReflectBits(reg, m.width);
  return (reg ^ m.xorOut) & mask;
}

int DigestBytes(int width) { return width < 8 ? 1 : width <= 16 ? 2 : width <= 32 ? 4 : 8; }

std::string HexOf(uint64_t v, int bytes) {
  static const char *hex = "0123456789ABCDEF";
  std::string s;
  for (int i = bytes * 2 - 1; i >= 0; --i) s += hex[(v >> (4 * i)) & 15];
  return s;
}

THashCRC Make(const CrcModel &m, bool swap = false) {
  return THashCRC(m.width, m.poly, m.init, m.refIn, m.refOut, m.xorOut, m.check, swap);
}

} // namespace

TEST(CrcCatalogue, CheckValues) {
  const std::string check = "123456789";
  for (const CrcModel &m : kModels) {
    const auto *d = reinterpret_cast<const uint8_t *>(check.data());
    ASSERT_EQ(BitModel(m, d, check.size()), m.check) << m.name << ": the table or the model is wrong";
    THashCRC crc = Make(m);
    EXPECT_EQ(crc.GetHashSize(), DigestBytes(m.width)) << m.name;
    EXPECT_EQ(crc.ComputeBytes(THashLibByteArray(check.begin(), check.end()))->ToString(),
              HexOf(m.check, DigestBytes(m.width)))
        << m.name;
  }
}

TEST(CrcCatalogue, RandomInputsMatchBitModelAndSplitFeeding) {
  std::mt19937 rng(4242);
  for (const CrcModel &m : kModels) {
    THashCRC crc = Make(m);
    crc.Initialize();
    for (int round = 0; round < 8; ++round) {
      THashLibByteArray d(rng() % 600);
      for (auto &b : d) b = uint8_t(rng());
      const std::string expected = HexOf(BitModel(m, d.data(), d.size()), DigestBytes(m.width));
      EXPECT_EQ(cktest::FeedInPieces(crc, d, rng, 100), expected) << m.name << " size " << d.size();
    }
  }
}

TEST(CrcCatalogue, SwappedResultBytes) {
  const CrcModel &arc = kModels[13];
  ASSERT_STREQ(arc.name, "CRC-16/ARC");
  EXPECT_EQ(Make(arc, true).ComputeBytes({'1', '2', '3', '4', '5', '6', '7', '8', '9'})->ToString(), "3DBB");
  const CrcModel &usb = kModels[3];
  EXPECT_EQ(Make(usb, true).ComputeBytes({'1', '2', '3', '4', '5', '6', '7', '8', '9'})->ToString(), "19");
}

// One object turned into every catalogue model by its setters gives each
// model's check value: a table kept from the previous model would not.
TEST(CrcCatalogue, SettersTurnOneObjectIntoEveryModel) {
  const THashLibByteArray check{'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  THashCRC crc(32, 0x04C11DB7, 0, false, false, 0, 0, false);
  crc.ComputeBytes(check); // builds the first table
  for (const CrcModel &m : kModels) {
    ASSERT_TRUE(crc.SetWidth(m.width));
    crc.SetPolynomial(m.poly);
    crc.SetInit(m.init);
    crc.SetReflectIn(m.refIn);
    crc.SetReflectOut(m.refOut);
    crc.SetXorOut(m.xorOut);
    crc.SetCheck(m.check);
    EXPECT_EQ(crc.GetWidth(), m.width);
    EXPECT_EQ(crc.GetPolynomial(), m.poly);
    EXPECT_EQ(crc.GetInit(), m.init);
    EXPECT_EQ(crc.GetReflectIn(), m.refIn);
    EXPECT_EQ(crc.GetReflectOut(), m.refOut);
    EXPECT_EQ(crc.GetXorOut(), m.xorOut);
    EXPECT_EQ(crc.GetHashSize(), DigestBytes(m.width)) << m.name;
    EXPECT_EQ(crc.ComputeBytes(check)->ToString(), HexOf(m.check, DigestBytes(m.width))) << m.name;
  }
  for (int w : {-1, 2, 65}) EXPECT_FALSE(crc.SetWidth(w)) << w;
  EXPECT_EQ(crc.GetWidth(), kModels[std::size(kModels) - 1].width);
}

TEST(CrcCatalogue, WidthOutsideThreeToSixtyFourIsRefused) {
  for (int w : {-1, 0, 1, 2, 65, 100})
    EXPECT_THROW(THashCRC(w, 1, 0, false, false, 0, 0, false), std::invalid_argument) << w;
  THashCRC wide(64, 0x42F0E1EBA9EA3693, 0, false, false, 0, 0, false);
  wide.Initialize();
  EXPECT_EQ(wide.GetMask(), ~0ull);
}

TEST(CrcCatalogue, FastCrc32MatchesTableFreeCrc32) {
  // Lengths that use the 16-byte loop, the tail, and both.
  const CrcModel &zip = kModels[22];
  ASSERT_STREQ(zip.name, "CRC-32/ISO-HDLC");
  std::mt19937 rng(5);
  for (size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 1000u}) {
    THashLibByteArray d(n);
    for (auto &b : d) b = uint8_t(rng());
    THashCRC32_PKZIP fast;
    EXPECT_EQ(fast.ComputeBytes(d)->GetUInt32(), uint32_t(BitModel(zip, d.data(), n))) << n;
  }
  // The CRC-32C table set serves the same slicing code.
  const auto &t = CRC32CTables();
  uint32_t c = ~0u;
  for (char ch : std::string("123456789")) c = (c >> 8) ^ t[(c ^ uint8_t(ch)) & 0xFF];
  EXPECT_EQ(~c, 0xE3069283u);
}
