#include "base/OBLBasic.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace ombrix;

namespace {

const TNumberFormat kPoint{".", ","};
const TNumberFormat kComma{",", "."};

} // namespace

TEST(BasicNumbers, IntegerText) {
  struct Row {
    const char *text;
    bool ok;
    int32_t value;
  };
  const Row rows[] = {
      {"", false, 0},          {" ", false, 0},        {"-", false, 0},       {"+", false, 0},
      {"12a", false, 0},       {"1.5", false, 0},      {"-7", true, -7},      {"+7", true, 7},
      {" 12", true, 12},       {"\t12", true, 12},     {"12 ", false, 0},     {"0", true, 0},
      {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN}, {"2147483648", false, 0},
      {"99999999999999999999", false, 0}, {"$FF", false, 0}, {"0x10", false, 0}, {"- 1", false, 0},
  };
  for (const auto &r : rows) {
    int32_t v = 99;
    EXPECT_EQ(TryStrToInt(r.text, v), r.ok) << r.text;
    EXPECT_EQ(IsIntegerText(r.text), r.ok) << r.text;
    if (r.ok) {
      EXPECT_EQ(v, r.value) << r.text;
    }
  }
  for (int c = 0; c < 256; ++c)
    EXPECT_EQ(IsIntegerText(std::string(1, static_cast<char>(c))), c >= '0' && c <= '9') << c;
  EXPECT_EQ(StrToIntDef("x", -3), -3);
}

TEST(BasicNumbers, PrefixedIntegerTextReadsTheOtherBases) {
  struct Row {
    const char *text;
    bool ok;
    int32_t value;
  };
  const Row rows[] = {
      {"$1F", true, 31},          {"$1f", true, 31},         {"0x1F", true, 31},        {"0X1f", true, 31},
      {"x1F", true, 31},          {"X10", true, 16},         {"&17", true, 15},         {"%101", true, 5},
      {"-$10", true, -16},        {"+$10", true, 16},        {" \t$A", true, 10},       {"$7FFFFFFF", true, INT32_MAX},
      {"$80000000", true, INT32_MIN}, {"$FFFFFFFF", true, -1}, {"-$80000000", true, INT32_MIN},
      {"0010", true, 10},         {"-12", true, -12},        {"0", true, 0},            {"$0", true, 0},
      // Not integers: no digits, a digit beyond the base, more than 32 bits,
      // a sign after the prefix, anything after the digits.
      {"$", false, 0},            {"0x", false, 0},          {"&", false, 0},           {"%", false, 0},
      {"$G", false, 0},           {"&8", false, 0},          {"%2", false, 0},          {"$100000000", false, 0},
      {"-$80000001", false, 0},   {"-$FFFFFFFF", false, 0},  {"$-1", false, 0},         {"$1F ", false, 0},
      {"2147483648", false, 0},   {"$$1", false, 0},         {"0b101", false, 0},       {"- $1", false, 0},
      {"$000000000000000001", true, 1},
  };
  for (const auto &r : rows) {
    int32_t v = 99;
    EXPECT_EQ(TryStrToIntPrefixed(r.text, v), r.ok) << r.text;
    EXPECT_EQ(v, r.ok ? r.value : 0) << r.text;
  }
}

TEST(BasicNumbers, FloatTextFollowsTheGivenFormat) {
  struct Row {
    const char *text;
    bool pointOk, commaOk;
  };
  const Row rows[] = {
      {"3.5", true, false}, {"3,5", false, true}, {"-3.5e2", true, false}, {"1e5", true, true},
      {"1e", false, false}, {"", false, false},   {".", false, false},     {"1.2.3", false, false},
      {"1,234.5", false, false}, {" 1", false, false}, {"inf", false, false}, {"nan", false, false},
      {"1e999", false, false},
  };
  for (const auto &r : rows) {
    EXPECT_EQ(IsFloatText(r.text, kPoint), r.pointOk) << r.text;
    EXPECT_EQ(IsFloatText(r.text, kComma), r.commaOk) << r.text;
  }
}

TEST(BasicNumbers, StrToFloatAnySep) {
  for (const auto *fmt : {&kPoint, &kComma}) {
    EXPECT_DOUBLE_EQ(StrToFloatAnySep("3,5", -1, *fmt), 3.5);
    EXPECT_DOUBLE_EQ(StrToFloatAnySep("3.5", -1, *fmt), 3.5);
    EXPECT_DOUBLE_EQ(StrToFloatAnySep("  -0.25 ", -1, *fmt), -0.25);
    EXPECT_DOUBLE_EQ(StrToFloatAnySep("abc", -1, *fmt), -1);
    double v = 7;
    EXPECT_FALSE(TryStrToFloatAnySep("", v, *fmt));
    EXPECT_EQ(v, 0);
  }
  // Only the first separator changes: two points after the first comma.
  EXPECT_DOUBLE_EQ(StrToFloatAnySep("1,234.5", -1, kPoint), -1);
  EXPECT_DOUBLE_EQ(StrToFloatAnySep("1.234,5", -1, kComma), -1);
  // The process-wide value is what the short forms read.
  const TNumberFormat saved = GetNumberFormat();
  SetNumberFormat(kComma);
  EXPECT_TRUE(IsFloatText("2,5"));
  EXPECT_EQ(FormatFileSize(1048576), "1,000 MB");
  SetNumberFormat(kPoint);
  EXPECT_TRUE(IsFloatText("2.5"));
  EXPECT_EQ(FormatFileSize(1048576), "1.000 MB");
  SetNumberFormat(saved);
}

TEST(BasicNumbers, NumberFormatFromLocale) {
  const char *old = std::getenv("LC_ALL");
  const std::string saved = old ? old : "";
  setenv("LC_ALL", "C", 1);
  const TNumberFormat c = NumberFormatFromLocale();
  EXPECT_EQ(c.decimalSeparator, ".");
  EXPECT_EQ(c.thousandsSeparator, "");
  if (old)
    setenv("LC_ALL", saved.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

TEST(BasicNumbers, Booleans) {
  EXPECT_EQ(BoolToInt(true), 1);
  EXPECT_EQ(BoolToInt(false), 0);
  EXPECT_EQ(BoolToStr01(true), "1");
  EXPECT_EQ(BoolToStr01(false), "0");
}

TEST(BasicNumbers, FormatFileSize) {
  struct Row {
    int64_t size;
    const char *point, *comma;
  };
  const Row rows[] = {
      {0, "0 Byte", "0 Byte"},
      {999, "999 Byte", "999 Byte"},
      {1000, "0.977 KB", "0,977 KB"},
      {1023, "0.999 KB", "0,999 KB"},
      {1048576, "1.000 MB", "1,000 MB"},
      {-999, "-0.976 KB", "-0,976 KB"}, // the minus sign counts as a digit
      {1099511627776, "1.000 TB", "1,000 TB"},
      {INT64_C(1125899906842624000), "1,024,000.000 TB", "1.024.000,000 TB"},
  };
  for (const auto &r : rows) {
    EXPECT_EQ(FormatFileSize(r.size, kPoint), r.point) << r.size;
    EXPECT_EQ(FormatFileSize(r.size, kComma), r.comma) << r.size;
  }
}

TEST(BasicNumbers, FormatFileSizeAs) {
  struct Row {
    int64_t size;
    TSizeType unit;
    int32_t decimals;
    bool withUnit, thousands;
    const char *point, *comma;
  };
  const Row rows[] = {
      {1536, sizeTypeBestUnit, 0, true, false, "1 KB", "1 KB"},
      {1536, sizeTypeBestUnit, 0, false, false, "1", "1"},
      {1536, sizeTypeBestUnit, 2, true, false, "1.50 KB", "1,50 KB"},
      {1234567, sizeTypeByte, 0, true, true, "1,234,567 Byte", "1.234.567 Byte"},
      {1234567, sizeTypeByte, 3, false, false, "1234567", "1234567"}, // never decimals for Byte
      {1023, sizeTypeBestUnit, 0, true, false, "1023 Byte", "1023 Byte"},
      {1048575, sizeTypeBestUnit, 1, true, false, "1024.0 KB", "1024,0 KB"},
      {1048575, sizeTypeBestUnit, 1, true, true, "1,024.0 KB", "1.024,0 KB"},
      {5368709120, sizeTypeMB, 0, true, true, "5,120 MB", "5.120 MB"},
      {5368709120, sizeTypeGB, 0, false, false, "5", "5"},
      {1099511627776, sizeTypeBestUnit, 0, true, false, "1 TB", "1 TB"},
      {3 * 1024 + 1000, sizeTypeKB, 0, true, false, "3 KB", "3 KB"}, // truncated, not rounded
      {-2048, sizeTypeKB, 0, true, false, "-2 KB", "-2 KB"},
  };
  for (const auto &r : rows) {
    EXPECT_EQ(FormatFileSizeAs(r.size, r.unit, r.decimals, r.withUnit, r.thousands, kPoint), r.point) << r.size;
    EXPECT_EQ(FormatFileSizeAs(r.size, r.unit, r.decimals, r.withUnit, r.thousands, kComma), r.comma) << r.size;
  }
}

TEST(BasicNumbers, Ratios) {
  EXPECT_EQ(GreatestCommonDivisor(1920, 1080), 120);
  EXPECT_EQ(GreatestCommonDivisor(1080, 1920), 120);
  EXPECT_EQ(GreatestCommonDivisor(7, 0), 7);
  EXPECT_EQ(GreatestCommonDivisor(-12, 18), 6);
  EXPECT_EQ(GreatestCommonDivisor(0, 0), 0);

  struct Row {
    int32_t a, b, mode;
    bool largerFirst;
    const char *point, *comma;
  };
  const Row rows[] = {
      {0, 5, 0, false, "", ""},          {5, 0, 2, true, "", ""},
      {5, 5, 0, false, "1:1", "1:1"},    {5, 5, 2, true, "1:1", "1:1"},    {5, 5, 1, false, "1.00", "1,00"},
      {1920, 1080, 0, false, "16:9", "16:9"}, {1366, 768, 0, false, "1.78", "1,78"},
      {1366, 768, 2, false, "683:384", "683:384"},
      {1080, 1920, 2, true, "16:9", "16:9"},  {1080, 1920, 2, false, "9:16", "9:16"},
      {1080, 1920, 1, true, "1.78", "1,78"},  {1080, 1920, 1, false, "0.56", "0,56"},
      {768, 1366, 0, true, "1.78", "1,78"},   {768, 1366, 0, false, "0.56", "0,56"},
  };
  for (const auto &r : rows) {
    EXPECT_EQ(FormatRatio(r.a, r.b, r.mode, r.largerFirst, ":", kPoint), r.point) << r.a << "x" << r.b;
    EXPECT_EQ(FormatRatio(r.a, r.b, r.mode, r.largerFirst, ":", kComma), r.comma) << r.a << "x" << r.b;
  }
}

TEST(BasicNumbers, SpreadsheetNames) {
  struct Row {
    int64_t n;
    const char *letters;
  };
  const Row rows[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"},
                      {16384, "XFD"}, {0, ""}, {-5, ""}};
  for (const auto &r : rows) {
    EXPECT_EQ(ColumnIndexToLetters(r.n, true), r.letters) << r.n;
    if (r.n >= 1 && r.n <= 702) {
      EXPECT_EQ(SpreadsheetColumnName(static_cast<int32_t>(r.n)), r.letters) << r.n;
    }
  }
  EXPECT_EQ(ColumnIndexToLetters(28, false), "ab");
  EXPECT_EQ(SpreadsheetColumnName(703), "");
  EXPECT_EQ(SpreadsheetColumnName(0), "");
  EXPECT_EQ(SpreadsheetCellName(2, 7), "B7");
  EXPECT_EQ(SpreadsheetCellName(27, 100), "AA100");
}
