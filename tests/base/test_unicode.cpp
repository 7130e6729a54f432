#include "base/OBLUnicode.h"
#include "base/OBLUnicodeShown.h"

#include <gtest/gtest.h>
#include <unicode/bytestream.h>
#include <unicode/casemap.h>

using namespace ombrix;

TEST(Unicode, CaseMappingIsFullAndLocaleNeutral) {
  struct Row { const char *in, *upper, *lower; };
  const Row rows[] = {
      {"abc", "ABC", "abc"},
      {"straße", "STRASSE", "straße"},   // full mapping changes the length
      {"äöü ÄÖÜ", "ÄÖÜ ÄÖÜ", "äöü äöü"},
      {"istanbul İ", "ISTANBUL İ", "istanbul i̇"}, // root locale, no Turkish rules
      {"", "", ""},
  };
  for (const auto &r : rows) {
    EXPECT_EQ(UTF8UpperCase(r.in), r.upper) << r.in;
    EXPECT_EQ(UTF8LowerCase(r.in), r.lower) << r.in;
  }
}

namespace {

// ICU's full lower case with the root locale, called directly.
std::string IcuLowerCase(std::string_view text) {
  std::string out;
  icu::StringByteSink<std::string> sink(&out);
  UErrorCode status = U_ZERO_ERROR;
  icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink, nullptr,
                            status);
  return U_SUCCESS(status) ? out : std::string("failed");
}

} // namespace

// Lower case a code point at a time where that is the full mapping, and the
// full mapping where neighbours or a longer result matter: both give ICU's
// text for every code point and for the cases that differ.
TEST(Unicode, LowerCaseAgreesWithTheFullMapping) {
  struct Row { const char *in, *lower; };
  const Row rows[] = {
      {"STRASSE straße ẞ", "strasse straße ß"},
      {"İstanbul ISTANBUL ıi", "i̇stanbul istanbul ıi"}, // no Turkish rules
      {"ΟΔΟΣ ΟΔΟΣ.", "οδος οδος."},                       // final sigma by its neighbours
      {"ΣΑ Σ", "σα σ"},
      {"ÀÉÎÕÜ Ÿ Ǆ ǅ", "àéîõü ÿ ǆ ǆ"},
      {"ДОМ ՀԱՅ Ⴀ 𐐀 Ａ", "дом հայ ⴀ 𐐨 ａ"},
      {"ﬀ Ω K Å", "ﬀ ω k å"},
  };
  for (const auto &r : rows) {
    std::string appended = "x";
    AppendUTF8LowerCase(appended, r.in);
    EXPECT_EQ(appended, std::string("x") + r.lower) << r.in;
    EXPECT_EQ(UTF8LowerCase(r.in), IcuLowerCase(r.in)) << r.in;
  }
  const std::string bad = std::string("AB\xFF") + "Ä\xC3";
  EXPECT_EQ(UTF8LowerCase(bad), std::string("ab\xFF") + "ä\xC3");
  // Every code point, between capitals whose case it might take from them.
  for (uint32_t first = 0x80; first <= 0x10FFFF; first += 0x100) {
    std::string text;
    for (uint32_t cp = first; cp < first + 0x100 && cp <= 0x10FFFF; ++cp) {
      // Surrogates are no text; U+0130 and U+03A3 stand in the table above.
      if ((cp >= 0xD800 && cp <= 0xDFFF) || cp == 0x130 || cp == 0x3A3) continue;
      text += "A";
      UTF8Append(text, cp);
    }
    ASSERT_EQ(UTF8LowerCase(text), IcuLowerCase(text)) << "code points from " << first;
  }
}

TEST(Unicode, InvalidBytesSurviveCaseMapping) {
  const std::string bad = std::string("ab\xFF") + "cd\xC3";
  EXPECT_EQ(UTF8UpperCase(bad), std::string("AB\xFF") + "CD\xC3");
}

TEST(Unicode, DecodeAndLength) {
  size_t len = 0;
  EXPECT_EQ(UTF8DecodeAt("€", 0, len), 0x20AC);
  EXPECT_EQ(len, 3u);
  EXPECT_EQ(UTF8DecodeAt("\xE2\x82", 0, len), -1);
  EXPECT_EQ(len, 1u);
  EXPECT_EQ(UTF8Length("aä€😀"), 4u);
  EXPECT_EQ(UTF8Length("\xFF\xFE"), 2u);
  EXPECT_TRUE(IsValidUTF8("aä€😀"));
  EXPECT_FALSE(IsValidUTF8("\xC0\x80")); // overlong
  std::string out;
  UTF8Append(out, 0x1F600);
  EXPECT_EQ(out, "😀");
}

TEST(Unicode, TextShownInLineKeepsItsRowAndItsOrder) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Row {
    std::string in, shown;
    size_t shownLength;
  };
  const Row rows[] = {
      {"plain name.txt", "plain name.txt", 14},
      {"äöü €.txt", "äöü €.txt", 9},
      {"line\nbreak.txt", "line break.txt", 14},
      {"tab\tname\r.txt", "tab name .txt", 13},
      {std::string("nul\0del\x7F", 8), "nul del ", 8},
      {"bad\xFF\xFEname.txt", "bad" + fffd + fffd + "name.txt", 13},
      {"cut\xE2\x82", "cut" + fffd + fffd, 5},
      {"\xE2\x80\xAETXT.exe", fffd + "TXT.exe", 8},          // right-to-left override
      {"a\xE2\x81\xA6" "b\xE2\x81\xA9", "a" + fffd + "b" + fffd, 4}, // isolates of the name's own
      {"line\xE2\x80\xA8sep.txt", "line sep.txt", 12},     // line separator
      {"para\xE2\x80\xA9sep.txt", "para sep.txt", 12},     // paragraph separator
      {"next\xC2\x85line.txt", "next line.txt", 13},       // NEL, a C1 control
      {"csi\xC2\x9B" "2J\xC2\x80\xC2\x9F.txt", "csi 2J  .txt", 12}, // the C1 range, both ends
      {"\xC2\xA0nbsp\xE2\x80\xA7.txt", "\xC2\xA0nbsp\xE2\x80\xA7.txt", 10}, // neighbours of both ranges
      // Right-to-left text keeps its own characters: the painting isolates it.
      {"שלום.txt", "שלום.txt", 8},
      {"ملف 12.txt", "ملف 12.txt", 10},
      {"", "", 0},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.in);
    const std::string shown = UTF8ShownInLine(r.in);
    EXPECT_EQ(shown, r.shown);
    EXPECT_EQ(UTF8ShownInLineAsIs(r.in), shown == r.in);
    EXPECT_TRUE(IsValidUTF8(shown));
    EXPECT_EQ(UTF8ShownLength(shown), r.shownLength);
    // Its own result: a text shown twice reads as shown once.
    EXPECT_EQ(UTF8ShownInLine(shown), shown);
    EXPECT_TRUE(UTF8ShownInLineAsIs(shown));
    const std::string painted = UTF8IsolatedForPainting(shown);
    EXPECT_EQ(painted, "\xE2\x81\xA8" + shown + "\xE2\x81\xA9");
    EXPECT_EQ(UTF8ShownLength(painted), r.shownLength);
    const std::string leftToRight = UTF8IsolatedLeftToRight(shown);
    EXPECT_EQ(leftToRight, "\xE2\x81\xA6" + shown + "\xE2\x81\xA9");
    EXPECT_EQ(UTF8ShownLength(leftToRight), r.shownLength);
  }
}

// A path in a notice or question reads as the list shows it: one line, no
// reversal, in its own direction whatever the message's language.
TEST(Unicode, PathsInMessagesAreShownInLineAndIsolated) {
  const std::string fsi = "\xE2\x81\xA8", pdi = "\xE2\x81\xA9", fffd = "\xEF\xBF\xBD", ellipsis = "\xE2\x80\xA6";
  const struct {
    std::string in, shown;
  } rows[] = {
      {"/data/f1.txt", "/data/f1.txt"},
      {"/d/abc\xE2\x80\xAEtxt.exe", "/d/abc" + fffd + "txt.exe"},                 // RLO
      {"/d/\xE2\x80\xAAx\xE2\x80\xACy", "/d/" + fffd + "x" + fffd + "y"},          // LRE ... PDF
      {"/d/line\nbreak", "/d/line break"},                                          // LF
      {"/d/cr\rname", "/d/cr name"},                                                // CR
      {"/d/ls\xE2\x80\xA8sep", "/d/ls sep"},                                       // U+2028
      {"/d/c1\xC2\x85\xC2\x9Bx", "/d/c1  x"},                                    // C1
      {"/d/bad\xFF.txt", "/d/bad" + fffd + ".txt"},                                 // invalid UTF-8
      {"/d/\xE2\x81\xA9pop", "/d/" + fffd + "pop"},                                 // its own PDI
      {"/مجلد/ملف.txt", "/مجلد/ملف.txt"},
      // A message lays out no more than a list cell: the shown part, then "…".
      {"/" + std::string(kShownPartCodePoints - 1, 'b'), "/" + std::string(kShownPartCodePoints - 1, 'b')},
      {"/" + std::string(size_t{1} << 20, 'a'), "/" + std::string(kShownPartCodePoints - 1, 'a') + ellipsis},
      {"/d/\n" + std::string(3 * kShownPartCodePoints, '\xFF'),
       "/d/ " + [&] {
         std::string replaced;
         for (size_t i = 0; i + 4 < kShownPartCodePoints; ++i) replaced += fffd;
         return replaced;
       }() + ellipsis},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.in.substr(0, 40));
    const std::string message = UTF8ShownInMessage(r.in), expected = fsi + r.shown + pdi;
    // Only the start of a long text, which the failure would print whole.
    EXPECT_TRUE(message == expected) << message.substr(0, 300) << " (" << message.size() << " bytes)\nexpected "
                                     << expected.substr(0, 300) << " (" << expected.size() << " bytes)";
    EXPECT_TRUE(IsValidUTF8(message));
    EXPECT_LE(UTF8ShownLength(message), kShownPartCodePoints + 1);
    // The marks are the only ones: the name's own were replaced.
    TStrArray lines{message};
    UTF8IsolatesClosedPerLine(lines);
    EXPECT_EQ(lines, TStrArray{message});
  }
}

TEST(Unicode, IsolatesStayWholeOnEveryLine) {
  const std::string fsi = "\xE2\x81\xA8", rli = "\xE2\x81\xA7", pdi = "\xE2\x81\xA9";
  const struct {
    const char *what;
    TStrArray lines, expected;
  } rows[] = {
      {"no marks", {"a", "", "b c"}, {"a", "", "b c"}},
      {"whole on one line", {"x " + fsi + "/a/b" + pdi + " y", "z"}, {"x " + fsi + "/a/b" + pdi + " y", "z"}},
      {"a path on two lines",
       {"first:", fsi + "/very/long/", "path.txt" + pdi, "after"},
       {"first:", fsi + "/very/long/" + pdi, fsi + "path.txt" + pdi, "after"}},
      {"on three lines", {fsi + "/a/", "b/", "c" + pdi}, {fsi + "/a/" + pdi, fsi + "b/" + pdi, fsi + "c" + pdi}},
      {"nested, each kept",
       {fsi + "a" + rli + "b", "c" + pdi + "d" + pdi},
       {fsi + "a" + rli + "b" + pdi + pdi, fsi + rli + "c" + pdi + "d" + pdi}},
      {"a stray pop closes nothing", {"x" + pdi, "y"}, {"x" + pdi, "y"}},
      {"open at the end stays open no further than its lines", {fsi + "a", "b"}, {fsi + "a" + pdi, fsi + "b" + pdi}},
  };
  for (const auto &r : rows) {
    TStrArray lines = r.lines;
    UTF8IsolatesClosedPerLine(lines);
    EXPECT_EQ(lines, r.expected) << r.what;
  }
}

TEST(Unicode, InvalidBytesBecomeOneReplacementEach) {
  EXPECT_EQ(UTF8OrReplaced("bad\xFF\xFEname"), "bad\xEF\xBF\xBD\xEF\xBF\xBDname");
  EXPECT_EQ(UTF8OrReplaced("fine ä"), "fine ä");
  EXPECT_EQ(UTF8OrReplaced("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"); // a surrogate
}

TEST(Unicode, AShownPartIsABoundedPrefixThatSplitsNoCharacterOrCluster) {
  constexpr size_t k = kShownPartCodePoints;
  const std::string a(1, 'a');
  const auto times = [](const std::string &s, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
  };
  const std::string acute = "\xCC\x81";                      // U+0301, combines with the letter before
  const std::string regionalD = "\xF0\x9F\x87\xA9", regionalE = "\xF0\x9F\x87\xAA"; // a flag's pair
  const std::string woman = "\xF0\x9F\x91\xA9", zwj = "\xE2\x80\x8D", girl = "\xF0\x9F\x91\xA7";
  const std::string smile = "\xF0\x9F\x98\x80";              // two UTF-16 units
  struct Row {
    const char *what;
    std::string text;
    size_t partBytes;
  };
  const Row rows[] = {
      {"empty", "", 0},
      {"short", "Title", 5},
      {"exactly the bound", times(a, k), k},
      {"one past the bound", times(a, k + 1), k},
      {"16 MiB", std::string(size_t{16} << 20, 'x'), k},
      {"two-byte letters", times("é", 3 * k), 2 * k},
      {"a character of two UTF-16 units at the bound stays whole", times(a, k - 1) + smile + times(a, 9), k - 1 + 4},
      {"a letter keeps its mark", times(a, k - 1) + "e" + acute + times(a, 9), k - 1},
      {"a flag keeps its pair", times(a, k - 1) + regionalD + regionalE + times(a, 9), k - 1},
      {"a joined emoji stays whole", times(a, k - 2) + woman + zwj + girl + times(a, 9), k - 2},
      {"one cluster longer than the bound", "e" + times(acute, 2 * k), 1 + 2 * (k - 1)},
      {"invalid bytes count one each", std::string(3 * k, '\xFF'), k},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    const std::string_view part = UTF8ShownPart(r.text);
    EXPECT_EQ(part.size(), r.partBytes);
    EXPECT_EQ(part.data(), r.text.data()); // a prefix, never a copy
    EXPECT_LE(UTF8Length(part), k);
    if (IsValidUTF8(r.text)) {
      EXPECT_TRUE(IsValidUTF8(part));
    }
    EXPECT_EQ(UTF8ShownPart(part), part);
  }
}
