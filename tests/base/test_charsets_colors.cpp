#include "base/OBLCharSets.h"
#include "base/OBLColors.h"
#include "base/OBLUnicode.h"
#include "base/OBLUnicodeShown.h"

#include <gtest/gtest.h>

using namespace ombrix;
using namespace std::string_literals;

TEST(CharSets, SetOperations) {
  EXPECT_EQ(MergeCharsUTF8("ab", "bcc"), "abc");
  EXPECT_EQ(MergeCharsUTF8("", "ääb"), "äb");
  EXPECT_EQ(RemoveCharsUTF8("abcä", "äb"), "ac");
  EXPECT_FALSE(AllCharsInSetUTF8("abc", "abd"));
  EXPECT_TRUE(AllCharsInSetUTF8("abc", ""));
  EXPECT_TRUE(AllCharsInSetUTF8("aä€", "€aä"));
  // A multi-byte character is not found through one of its bytes.
  EXPECT_FALSE(AllCharsInSetUTF8("\xC3", "ä"));
}

TEST(CharSets, WalkStopsAtZeroAndReadsStrayBytesAsCodePoints) {
  EXPECT_EQ(RemoveCharsUTF8("ab\0cd"s, "x"), "ab");
  EXPECT_EQ(MergeCharsUTF8("a", "b\0c"s), "ab");
  EXPECT_EQ(RemoveDiacritics("x\xE9y"), "xey"); // stray E9 is "é", which folds to e
  EXPECT_EQ(RemoveCharsUTF8("x\xE9y", "x"), "éy");
  EXPECT_EQ(RemoveDiacritics("ok\xC0\x80tail"), "ok"); // overlong NUL ends the text
}

TEST(CharSets, RemoveDiacriticsFollowsTheTable) {
  struct Row { const char *in, *out; };
  const Row rows[] = {
      {"Ærøskøbing", "Aroskobing"},
      {"Straße", "Straße"},
      {"Çà", "Ca"},
      {"ÐðŒœǺǻİı", "EeOoAaIı"},
      {"Þorsteinn", "Þorsteinn"},
      {"Ελληνικά", "Ελληνικά"},
      {"Šťastný Žluťoučký", "Stastny Zlutoucky"},
      {"ŸÿŶŷ", "YyYy"},
  };
  for (const auto &r : rows) EXPECT_EQ(RemoveDiacritics(r.in), r.out) << r.in;
}

TEST(Colors, HexTexts) {
  struct Row { const char *text; bool valid; };
  const Row rows[] = {{"#1a2B3c", true}, {"1A#2B3C", true}, {"##FFFFFF#", true}, {"#12345", false},
                      {"12345G", false}, {"", false}, {"1234567", false}, {"red", false}};
  for (const auto &r : rows) EXPECT_EQ(IsHexColorText(r.text), r.valid) << r.text;
  const TColor orange = 255 | (128 << 8);
  EXPECT_EQ(HexTextToColor("#FF8000"), orange);
  EXPECT_EQ(ColorToHexText(orange), "FF8000");
  EXPECT_EQ(HexTextToColorDef("red", 0x123456), 0x123456u);
  EXPECT_EQ(HexTextToColor("nonsense"), 0u); // never throws
  for (TColor c : {0x000000u, 0xFFFFFFu, 0x0A0B0Cu, 0xABCDEFu}) EXPECT_EQ(HexTextToColor(ColorToHexText(c)), c);
}

TEST(Colors, ContrastAndShift) {
  auto rgb = [](unsigned r, unsigned g, unsigned b) { return TColor(r | (g << 8) | (b << 16)); };
  EXPECT_EQ(ContrastTextColor(rgb(255, 255, 255)), 0u);
  EXPECT_EQ(ContrastTextColor(rgb(0, 0, 0)), 0xFFFFFFu);
  EXPECT_EQ(ContrastTextColor(rgb(0, 255, 0)), 0u);        // 159.4
  EXPECT_EQ(ContrastTextColor(rgb(255, 0, 0)), 0xFFFFFFu); // 63.75
  EXPECT_EQ(ContrastTextColor(rgb(0, 0, 0) | 0), 0xFFFFFFu);
  EXPECT_EQ(ContrastTextColor(rgb(128, 128, 128)), 0xFFFFFFu); // exactly 128 stays white
  EXPECT_EQ(ShiftedContrastColor(rgb(0, 50, 51)), rgb(50, 100, 1));
}

namespace {
// Every character is 10 pixels wide.
class FixedMeasurer : public TTextMeasurer {
public:
  int32_t TextWidth(std::string_view text) const override { return static_cast<int32_t>(UTF8Length(text)) * 10; }
};
} // namespace

TEST(Colors, ShortenAndWrapToWidth) {
  FixedMeasurer m;
  struct Row { const char *text; int32_t width; const char *end; const char *expected; };
  const Row endRows[] = {
      {"abcdef", 100, "…", "abcdef"},      // narrower: unchanged
      {"abcdef", 60, "…", "abcde…"},       // exactly as wide: still shortened
      {"abc def", 50, "...", "ab..."},
      {"abc def", 60, "...", "abc..."},     // "abc ..." trimmed before the ending
      {"äöüß", 30, "…", "äö…"},            // code points, not bytes
      {"abcdef", 5, "…", "a…"},            // nothing fits: i = 1 stays
      {"x", 5, "…", "x"},                  // one code point stays
  };
  for (const auto &r : endRows) EXPECT_EQ(ShortenTextToWidth(r.text, r.width, m, r.end), r.expected) << r.text << " " << r.width;

  EXPECT_EQ(ShortenTextMiddleToWidth("abcdefghij", 50, m, "…"), "ab…ij");
  EXPECT_EQ(ShortenTextMiddleToWidth("abcdefghij", 100, m, "…"), "abcd…ghij");
  EXPECT_EQ(ShortenTextMiddleToWidth("abcdefghij", 200, m, "…"), "abcdefghij");
  EXPECT_EQ(ShortenTextMiddleToWidth("abc", 10, m, "…"), "abc"); // h - 1 = 0: no candidate

  EXPECT_EQ(WrapTextToPixelWidth("a bb ccc", 40, m), (TStrArray{"a bb", "ccc"}));
  EXPECT_EQ(WrapTextToPixelWidth("", 40, m), TStrArray{});
  EXPECT_EQ(WrapTextToPixelWidth("enormousword x", 30, m), (TStrArray{"enormousword", "x"}));
  EXPECT_EQ(WrapTextToPixelWidth("a  b", 100, m), (TStrArray{"a  b"})); // empty word adds a blank
  EXPECT_EQ(WrapTextToPixelWidth("  a", 100, m), (TStrArray{"a"}));
}

TEST(Colors, FitLinesToBoxBreaksPathsAndDropsMiddleLines) {
  FixedMeasurer m;
  struct Row {
    TStrArray lines;
    int32_t width, maxLines;
    TStrArray expected;
  };
  const Row rows[] = {
      {{"/aa/bb/cc"}, 50, 9, {"/aa/", "bb/cc"}},           // after the last "/" that fits
      {{"ab cd ef"}, 50, 9, {"ab cd", "ef"}},              // at a blank, which goes
      {{"ab/cd ef"}, 70, 9, {"ab/cd", "ef"}},              // the later break wins
      {{"abcdefghij"}, 30, 9, {"abc", "def", "ghi", "j"}}, // no break: by characters
      {{"/abcdef"}, 30, 9, {"/ab", "cde", "f"}},           // a leading "/" alone is no break
      {{"äöüß"}, 20, 9, {"äö", "üß"}},                     // code points, never bytes
      {{"abc"}, 5, 9, {"a", "b", "c"}},                    // one character wider than the box
      {{"ab", "", "cd"}, 100, 9, {"ab", "", "cd"}},        // lines that fit stay as they are
      {{"abcdefghij"}, 10, 5, {"a", "b", "…", "i", "j"}},  // the middle gives way
      {{"abcdefghij"}, 10, 4, {"a", "b", "…", "j"}},
      {{"ab", "cd", "ef"}, 100, 1, {"…"}},
      {{"abc"}, 0, 0, {"…"}},                              // below 1 counts as 1
  };
  for (const Row &r : rows)
    EXPECT_EQ(FitLinesToBox(r.lines, r.width, r.maxLines, m), r.expected) << r.lines.front() << " " << r.width;

  // A path of 600 levels: every line within the box, nothing lost but the middle.
  std::string path;
  for (int i = 0; i < 600; ++i) path += "/level" + std::to_string(i);
  const TStrArray fitted = FitLinesToBox({"Not searched:", path}, 800, 40, m);
  ASSERT_EQ(fitted.size(), 40u);
  for (const auto &line : fitted) EXPECT_LE(m.TextWidth(line), 800) << line;
  EXPECT_EQ(fitted[0], "Not searched:");
  EXPECT_EQ(fitted[20], "…");
  ASSERT_FALSE(fitted.back().empty());
  EXPECT_EQ(path.substr(path.size() - fitted.back().size()), fitted.back());
  std::string joined;
  for (const auto &line : FitLinesToBox({path}, 800, 1000, m)) joined += line;
  EXPECT_EQ(joined, path);
}

// A path isolated for painting and broken over lines keeps an isolate of its
// own on each line, so no line runs on in the path's direction.
TEST(Colors, FitLinesToBoxKeepsIsolatedPathsWholeOnEachLine) {
  // The marks take no room, as on the screen.
  class ShownMeasurer : public TTextMeasurer {
  public:
    int32_t TextWidth(std::string_view text) const override { return static_cast<int32_t>(UTF8ShownLength(text)) * 10; }
  } m;
  const std::string fsi = "\xE2\x81\xA8", pdi = "\xE2\x81\xA9";
  std::string path;
  for (int i = 0; i < 40; ++i) path += "/level" + std::to_string(i);
  const TStrArray fitted = FitLinesToBox({"Not searched:", UTF8ShownInMessage(path), "End."}, 300, 1000, m);
  ASSERT_GT(fitted.size(), 4u);
  EXPECT_EQ(fitted.front(), "Not searched:");
  EXPECT_EQ(fitted.back(), "End.");
  std::string joined;
  for (size_t i = 1; i + 1 < fitted.size(); ++i) {
    const std::string &line = fitted[i];
    EXPECT_LE(m.TextWidth(line), 300) << line;
    ASSERT_TRUE(line.starts_with(fsi) && line.ends_with(pdi)) << line;
    joined += line.substr(fsi.size(), line.size() - fsi.size() - pdi.size());
  }
  EXPECT_EQ(joined, path);
}
