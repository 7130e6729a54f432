/*
 * Tests the UTF-16 engine TRegExprW. A table of patterns and subjects, run under modifiers, checks
 * match position and length; further tests cover error codes and localized messages,
 * WordCharacters read at each Exec, case-insensitive file name matching, and Substitute with
 * ExecNext. Positions are 1-based and counted in UTF-16 units, so "^..$" matches one emoji with
 * length 2 and "^.$" does not match it.
 */
#include "base/OBLRegExprW.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ombrix;

namespace {

// Keeps every code passed to Error before handing it on to the base class, so a test also sees
// errors that do not stop Compile.
class RecordingW : public TRegExprW {
public:
  std::vector<int> codes;
  void Error(int code) override {
    codes.push_back(code);
    TRegExprW::Error(code);
  }
};

} // namespace

TEST(RegExprW, MatchTable) {
  struct Row {
    std::u16string pattern, subject;
    int pos, len; // 0: no match
    // The three flags go to SetModifier 1, 2 and 5. With modR off, [а-я] no longer takes ё, so
    // "ёлка" matches from 2 with length 3 instead of from 1 with length 4.
    bool modI = false, modR = true, modM = false;
  };
  const Row rows[] = {
      {u"\\w+", u"_", 1, 1},
      {u"\\w+", u"straße", 1, 6},
      {u"\\W", u"ab-", 3, 1},
      {u"[\\w]+", u"xÄö_", 1, 4},
      {u"abc", u"ABC", 1, 3, true},
      {u"ä", u"Ä", 0, 0, true},
      {u"[a-c]+", u"ABC", 1, 3, true},
      {u"[^a]", u"Ab", 2, 1, true},
      {u"[а-я]+", u"ёлка", 1, 4},
      {u"[а-я]+", u"ёлка", 2, 3, false, false},
      {u"[А-Я]+", u"ЁЛКА", 1, 4},
      {u"[а-Я]+", u"ЁлкА", 1, 4},
      {u"\\x{20AC}", u"a€", 2, 1},
      {u"\\x{0041}", u"A", 1, 1},
      {u"^b", u"a\u2028b", 3, 1, false, true, true},
      {u"^b", u"a\u0085b", 3, 1, false, true, true},
      {u"a$", u"a\u2029", 1, 1, false, true, true},
      {u"^.$", u"\U0001F600", 0, 0},
      {u"^..$", u"\U0001F600", 1, 2},
      {u"\\s+", u"x \t\r\n\fy", 2, 5},
      {u"\\S+", u"  äb ", 3, 2},
      {u"[\\s]+", u"x \ty", 2, 2},
      {u"[^\\d]+", u"12ab3", 3, 2},
      {u"(ä+)\\1", u"xääää", 2, 4},
      {u"[ä-ü]", u"ö", 1, 1},
      {u"\\bwörd\\b", u"ein wörd!", 5, 4},
      {u"[\\x{0100}-\\x{0102}]+", u"\u0100\u0101\u0102\u0103", 1, 3},
      // Hex digits a to f in both cases.
      {u"\\x{20ac}\\x{20AC}\\x{fB01}", u"a€€\uFB01", 2, 3},
      {u"\\xe4\\xC4", u"äÄ", 1, 2},
      // Repeated back-references that run up to the end of the text, or past it.
      {u"(äb)\\1*", u"äbäbäb", 1, 6},
      {u"(äbc)\\1", u"äbcäb", 0, 0},
  };
  for (const auto &r : rows) {
    TRegExprW re;
    re.SetModifier(1, r.modI);
    re.SetModifier(2, r.modR);
    re.SetModifier(5, r.modM);
    re.SetExpression(r.pattern);
    const bool found = re.Exec(r.subject);
    // The row index comes from the pointer difference to the array start, so a failure names its
    // row.
    SCOPED_TRACE(testing::Message() << "row " << (&r - rows));
    EXPECT_TRUE(re.OK) << re.ErrorText;
    ASSERT_EQ(found, r.pos != 0);
    if (!found) continue;
    EXPECT_EQ(re.GetMatchPos(0), r.pos);
    EXPECT_EQ(re.GetMatchLen(0), r.len);
  }
}

// ErrorPosition counts UTF-16 units of the pattern, where ä or € is one unit and would be two or
// three bytes in UTF-8. ErrorText is a UTF-8 std::string, while ErrorMsg returns UTF-16.
TEST(RegExprW, ErrorsCountUnitsAndMessagesAreUTF8) {
  RecordingW re;
  re.SetExpression(u"ä\\x{10000}");
  EXPECT_TRUE(re.Compile()); // goes on with the value read so far
  EXPECT_EQ(re.codes, (std::vector<int>{112, 112}));
  EXPECT_EQ(re.ErrorPosition, 8);
  EXPECT_EQ(re.ErrorText, "Hex Code After \\x Too Big");

  RecordingW de;
  // Language 1 gives the German texts that the expectations below spell out.
  de.Language = 1;
  de.SetExpression(u"€[z-a]");
  EXPECT_FALSE(de.Compile());
  EXPECT_EQ(de.codes, std::vector<int>{109});
  EXPECT_EQ(de.ErrorPosition, 4);
  EXPECT_EQ(de.ErrorText, "Invalide Menge []");
  EXPECT_EQ(de.ErrorMsg(112), u"HEX Code nach \\x zu groß");
  // Called directly, Error sets the text for its code and puts ErrorPosition back to 0.
  de.Error(110);
  EXPECT_EQ(de.ErrorText, "Abschließendes \\");
  EXPECT_EQ(de.ErrorPosition, 0);
}

TEST(RegExprW, WordCharactersAreReadAtMatchTime) {
  TRegExprW re;
  re.SetExpression(u"\\w+");
  ASSERT_TRUE(re.Compile());
  ASSERT_TRUE(re.Exec(u"-ab-"));
  EXPECT_EQ(re.GetMatchLen(0), 2);
  // Changed after Compile, the set still takes effect on the next Exec: with only "-" as a word
  // character, \w+ matches the first "-" at position 1 with length 1.
  re.WordCharacters = u"-";
  ASSERT_TRUE(re.Exec(u"-ab-"));
  EXPECT_EQ(re.GetMatchPos(0), 1);
  EXPECT_EQ(re.GetMatchLen(0), 1);
}

TEST(RegExprW, FileNameFilterSequence) {
  TRegExprW re;
  re.SetModifier(1, true); // not match-case
  // Modifier 1 on lets ".*\.TXT" match "txt", and the match spans the whole name, 9 units with ü
  // and ß counting one each.
  re.SetExpression(u".*\\.TXT");
  EXPECT_TRUE(re.Compile());
  EXPECT_TRUE(re.OK);
  const std::u16string name = u"Grüße.txt";
  ASSERT_TRUE(re.Exec(name));
  EXPECT_EQ(re.GetMatchLen(0), int32_t(name.size()));
}

TEST(RegExprW, SubstituteAndExecNext) {
  TRegExprW re;
  re.SetExpression(u"(ö+)");
  ASSERT_TRUE(re.Exec(u"aöb öö"));
  EXPECT_EQ(re.Substitute(u"[$1]"), u"[ö]");
  // The second match "öö" starts at unit 5 (a=1, ö=2, b=3, blank=4). ${1} inserts group 1 like $1,
  // and \$ gives a literal "$".
  ASSERT_TRUE(re.ExecNext());
  EXPECT_EQ(re.GetMatchPos(0), 5);
  EXPECT_EQ(re.Substitute(u"<${1}>\\$"), u"<öö>$");
}
