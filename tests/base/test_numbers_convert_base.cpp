#include "base/OBLNumbers.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace ombrix;

TEST(ConvertBase, Examples) {
  struct Row {
    const char *text;
    int from, to;
    const char *expected;
  };
  const Row rows[] = {
      {"255", 10, 16, "FF"},
      {"ff", 16, 10, "255"},
      {"zz", 62, 10, "3843"},
      {"ZZ", 36, 10, "1295"},
      {"zz", 36, 10, "1295"},
      {"", 10, 2, "0"},
      {"   ", 10, 2, "0"},
      {"0012", 10, 16, "C"},
      {"0012", 10, 10, "0012"},
      {"-5", 10, 16, "5"},
      {"9", 8, 8, "11"},
      {"0", 16, 16, "0"},
      {"000", 16, 16, "000"},
      {"1G", 16, 10, "32"},  // a digit not below the base is used as it is
      {"\t 7B \n", 16, 10, "123"},
      // Digests rendered by the checksum dispatcher.
      {"024D0127", 16, 10, "38600999"},
      {"352441C2", 16, 10, "891568578"},
      {"352441C2", 16, 2, "110101001001000100000111000010"},
      {"352441C2", 16, 36, "EQTEPU"},
      {"352441C2", 16, 62, "yKviM"},
      {"FFFFFFFFFFFFFFFF", 16, 10, "18446744073709551615"},
      {"18446744073709551616", 10, 16, "10000000000000000"},
      {"10", 62, 10, "62"},
      {"abc", 62, 62, "abc"},
  };
  for (const Row &r : rows)
    EXPECT_EQ(ConvertBase(r.text, uint8_t(r.from), uint8_t(r.to)), r.expected)
        << r.text << " " << r.from << "->" << r.to;
}

TEST(ConvertBase, RefusesBasesWithoutDigits) {
  // Base 0 would divide by zero, 1 never carries, above 62 has no digit.
  for (int bad : {0, 1, 63, 64, 255}) {
    EXPECT_EQ(ConvertBase("123", 10, uint8_t(bad)), "") << bad;
    EXPECT_EQ(ConvertBase("123", uint8_t(bad), 10), "") << bad;
  }
}

TEST(ConvertBase, LongDigestsRoundTripInEveryBase) {
  std::mt19937 rng(7);
  const char *hex = "0123456789ABCDEF";
  for (int len : {1, 8, 40, 128}) {
    std::string digest;
    for (int i = 0; i < len; ++i) digest += hex[rng() % 16];
    std::string expected = digest.substr(std::min(digest.find_first_not_of('0'), digest.size()));
    if (expected.empty()) expected = "0";
    for (int base = 2; base <= 62; ++base) {
      const std::string there = ConvertBase(digest, 16, uint8_t(base));
      ASSERT_FALSE(there.empty());
      EXPECT_EQ(ConvertBase(there, uint8_t(base), 16), expected) << digest << " via " << base;
    }
  }
}

TEST(ConvertBase, BigNumberDigits) {
  EXPECT_EQ(DigitCharToValue('a'), 36);
  EXPECT_EQ(DigitCharToValue('Z'), 35);
  EXPECT_EQ(DigitCharToValue('-'), 0);
  EXPECT_EQ(DigitValueToChar(61), "z");
  EXPECT_EQ(DigitValueToChar(62), "");
  EXPECT_EQ(DigitValueToChar(-1), "");
  TBigNumber n(10);
  n.AddToLowestDigit(123);
  EXPECT_EQ(n.GetDigits(), (std::vector<int32_t>{3, 2, 1}));
  n.MultiplyDigits(1000000);
  EXPECT_EQ(n.ToString(), "123000000");
  n.AddDigits({7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9});
  EXPECT_EQ(n.ToString(), "90123000007");
}

namespace {

using testutil::HaveTool;

// Feeds input to a shell command (our own fixed command text) and returns its output lines.
std::vector<std::string> RunWithInput(const std::string &command, const std::string &input) {
  const std::string file =
      testutil::ScratchRoot() + "/convert_base_" + std::to_string(::getpid()) + ".txt";
  std::ofstream(file) << input;
  std::vector<std::string> lines;
  if (FILE *p = ::popen((command + " < '" + file + "' 2>/dev/null").c_str(), "r")) {
    std::string out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    if (::pclose(p) == 0) {
      std::istringstream in(out);
      for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
  }
  std::filesystem::remove(file);
  return lines;
}

// Equal bases give the text back as it is, leading zeros and all; the tools drop them.
std::string NoLeadingZeros(std::string text) {
  const size_t first = text.find_first_not_of('0');
  text.erase(0, first == std::string::npos ? text.size() - (text.empty() ? 0 : 1) : first);
  return text;
}

struct TBaseRow {
  std::string text;
  int base;
};

// Fixed rows and random digit strings in bases Python's int() reads.
std::vector<TBaseRow> ReferenceRows() {
  std::vector<TBaseRow> rows = {{"0", 10},       {"1", 2},          {"ff", 16},  {"FF", 16},
                                {"zz", 36},      {"ZZ", 36},        {"777", 8},  {"0012", 10},
                                {"FFFFFFFFFFFFFFFF", 16}, {"18446744073709551616", 10},
                                {"101010101010101010101010101010101010101010101010101010101010101010", 2}};
  const char *digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::mt19937 rng(1135);
  for (int base : {2, 3, 7, 8, 10, 16, 20, 36})
    for (int i = 0; i < 12; ++i) {
      std::string text;
      const int length = 1 + int(rng() % 60);
      for (int k = 0; k < length; ++k) text += digits[rng() % base];
      rows.push_back({text, base});
    }
  return rows;
}

} // namespace

TEST(ConvertBase, AgreesWithPythonInt) {
  if (!HaveTool(testutil::kPython)) OMBRIX_ORACLE_MISSING("python3 not installed; ConvertBase not compared with int()");
  const std::vector<TBaseRow> rows = ReferenceRows();
  std::string input;
  for (const TBaseRow &r : rows) input += r.text + " " + std::to_string(r.base) + "\n";
  const std::vector<std::string> expected = RunWithInput(
      testutil::kPython + " -c 'import sys\nfor l in sys.stdin:\n s, b = l.split()\n print(int(s, int(b)))'", input);
  ASSERT_EQ(expected.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(NoLeadingZeros(ConvertBase(rows[i].text, uint8_t(rows[i].base), 10)), expected[i])
        << rows[i].text << " in base " << rows[i].base;
}

TEST(ConvertBase, AgreesWithBc) {
  if (!HaveTool("bc")) OMBRIX_ORACLE_MISSING("bc not installed; ConvertBase not compared with bc");
  // bc reads bases 2 to 16 and writes single-character digits up to 16.
  std::vector<TBaseRow> rows;
  for (const TBaseRow &r : ReferenceRows())
    if (r.base <= 16) rows.push_back(r);
  std::string input;
  std::vector<std::pair<const TBaseRow *, int>> cases;
  for (const TBaseRow &r : rows)
    for (int to : {2, 5, 10, 12, 16}) {
      // obase first: after ibase changes, later numbers are read in the new base.
      input += "obase=" + std::to_string(to) + "\nibase=" + std::to_string(r.base) + "\n";
      std::string upper = r.text;
      for (char &c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
      input += upper + "\nibase=A\n";
      cases.emplace_back(&r, to);
    }
  const std::vector<std::string> expected = RunWithInput("BC_LINE_LENGTH=0 bc -q", input);
  ASSERT_EQ(expected.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(NoLeadingZeros(
                  ConvertBase(cases[i].first->text, uint8_t(cases[i].first->base), uint8_t(cases[i].second))),
              expected[i])
        << cases[i].first->text << " from " << cases[i].first->base << " to " << cases[i].second;
}
