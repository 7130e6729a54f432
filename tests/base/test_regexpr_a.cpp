#include "base/OBLRegExprA.h"

#include <gtest/gtest.h>

#include <random>

#include <string>
#include <utility>
#include <vector>

using namespace ombrix;

namespace {

// Records every reported code beside the normal bookkeeping.
class RecordingA : public TRegExprA {
public:
  std::vector<int> codes;
  void Error(int code) override {
    codes.push_back(code);
    TRegExprA::Error(code);
  }
};

struct Span {
  int pos, len;
};

struct MatchRow {
  const char *pattern;
  std::string subject;
  int pos; // 0: no match
  int len;
  std::vector<Span> groups; // groups 1.. as (pos, len); (-1, -1) for none
  const char *mods = "";    // modifier switches before the pattern, e.g. "m" or "-s"
};

void ApplyMods(TRegExprA &re, const std::string &mods) {
  bool on = true;
  for (char c : mods) {
    if (c == '-') {
      on = false;
      continue;
    }
    const std::string letters = "irsgmx";
    re.SetModifier(int(letters.find(c)) + 1, on);
  }
}

} // namespace

TEST(RegExprA, MatchTable) {
  const std::string crlf = "\r\n";
  const MatchRow rows[] = {
      {"abc", "xxabcx", 3, 3, {}},
      {"^x", "ax", 0, 0, {}},
      {"a*bc", "aaaa", 0, 0, {}},
      {"a*bc", "aaabc", 1, 5, {}},
      {"(a|ab){1,2}c", "abac", 1, 4, {{3, 1}}},
      {"(a)*", "aaa", 1, 3, {{3, 1}}},
      {"(ab)\\1*ab", "ababab", 1, 6, {{1, 2}}},
      {"()\\1*x", "x", 1, 1, {{1, 0}}},
      {"[abc]+", "xxcabz", 3, 3, {}},
      {"[abcd]+", "xxdcabz", 3, 4, {}},
      {"b[^ab]", "ab", 0, 0, {}},
      {"(?i)abc", "ABC", 1, 3, {}},
      {"a(?i)b", "aB", 1, 2, {}},
      {"a(?i)b", "AB", 0, 0, {}},
      {"(a(?i)b)c", "abC", 0, 0, {}},
      {"(a(?i)b)c", "aBc", 1, 3, {{1, 2}}},
      {"(?i)a(?-i)b", "Ab", 1, 2, {}},
      {"(?i)a(?-i)b", "AB", 0, 0, {}},
      {"a{,3}", "xa{,3}", 2, 5, {}},
      {"a{x}", "a{x}", 1, 4, {}},
      {"^{x}", "{x}", 1, 3, {}},
      {"x\\b{1,x}", "x{1,x}", 1, 6, {}},
      {"[]a]+", "x]a]", 2, 3, {}},
      {"[^]]+", "]]ab]", 3, 2, {}},
      {"[a-]+", "x-a-", 2, 3, {}},
      {"[a-\\d]+", "xa-19z", 2, 4, {}},
      {"[a-c]+", "dcbae", 2, 3, {}},
      {"[\\x41-\\x43]+", "xABCD", 2, 3, {}},
      {"\\w+", "_", 0, 0, {}},
      {"\\w+", "_ab9_", 2, 3, {}},
      {"\\W", "ab_", 3, 1, {}},
      {"\\s+", "a \t\r\nb", 2, 4, {}},
      {"\\S+", "  ab ", 3, 2, {}},
      {"\\d+", "ab123c", 3, 3, {}},
      {"\\D+", "12ab3", 3, 2, {}},
      {"$", "a" + crlf, 4, 0, {}},
      {"^b", "a" + crlf + "b", 4, 1, {}, "m"},
      {"^", "a\r\nb", 1, 0, {}, "m"},
      {"\\r^", "a\r\nb", 0, 0, {}, "m"},
      {"\\n^", "a\r\nb", 3, 1, {}, "m"},
      {"a$", "xa\r\nb", 2, 1, {}, "m"},
      {"\\r$", "a\r\nb", 0, 0, {}, "m"},
      {"\\Aa", "\na", 0, 0, {}, "m"},
      {"a\\Z", "a\n", 0, 0, {}, "m"},
      {"a.c", "a\nc", 1, 3, {}},
      {"a.c", "a\nc", 0, 0, {}, "-s"},
      {"a.+", "ab\r\nc", 1, 2, {}, "-s"},
      {"a|ab", "ab", 1, 1, {}},
      {"^$", "", 1, 0, {}},
      {"a+?", "aaa", 1, 1, {}},
      {"a+", "aaa", 1, 3, {}},
      {"a+", "aaa", 1, 1, {}, "-g"},
      {"a{2,3}", "aaaa", 1, 3, {}},
      {"a{2,3}?", "aaaa", 1, 2, {}},
      {"(ab){2}", "abababx", 1, 4, {{3, 2}}},
      {"(ab){2,}?x", "abababx", 1, 7, {{5, 2}}},
      {"(a|b)*c", "abbac", 1, 5, {{4, 1}}},
      {"(a|b)*?c", "abbac", 1, 5, {{4, 1}}},
      {"(a|b)+c", "xabc", 2, 3, {{3, 1}}},
      {"(a|b)?c", "bc", 1, 2, {{1, 1}}},
      {"(a|b)??c", "bc", 1, 2, {{1, 1}}},
      {"(a)|b", "b", 1, 1, {{-1, -1}}},
      {"\\bfoo\\b", "a foo b", 3, 3, {}},
      {"\\bfoo\\b", "afoo b", 0, 0, {}},
      {"o\\B", "foo", 2, 1, {}},
      {"\\x41\\t", "A\t", 1, 2, {}},
      {"\\x{41}", "zA", 2, 1, {}},
      // Hex digits a to f in both cases.
      {"\\xaf\\xBC\\xDe\\xfA", "z\xAF\xBC\xDE\xFA", 2, 4, {}},
      {"\\x{eF}\\x{Cd}", "\xEF\xCD", 1, 2, {}},
      {"[\\xa0-\\xaF]+", "\x9F\xA0\xAF\xB0", 2, 2, {}},
      // Repeated back-references that run up to the end of the text, or would
      // run past it.
      {"(ab)\\1*", "ababab", 1, 6, {{1, 2}}},
      {"(a)\\1+$", "baaa", 2, 3, {{2, 1}}},
      {"(abc)\\1", "abcab", 0, 0, {}},
      {"(ab)\\1{2}", "ababa", 0, 0, {}},
      {"\\0", "a0", 2, 1, {}},
      {"\\.", "a.b", 2, 1, {}},
      {"abc*", "abcc", 1, 4, {}},
      {"abc*", "ab", 1, 2, {}},
      {"(?i)(a)\\1", "aA", 1, 2, {{1, 1}}},
      {"(a)\\1", "aA", 0, 0, {}},
      {"(?i)[a-c]+", "ABCd", 1, 3, {}},
      {"(?i)[^a]", "Ab", 2, 1, {}},
      {"(?#note)ab", "ab", 1, 2, {}},
      {"a b # comment\n c", "abc", 1, 3, {}, "x"},
      {"(?x) a b c", "abc", 1, 3, {}},
      {"x*", "ab", 1, 0, {}},
      // Cyrillic ranges in Windows-1251 take in the letter yo under "r"
      {"[\xE0-\xFF]+", "\xB8\xE0\xFF", 1, 3, {}},
      {"[\xE0-\xFF]+", "\xB8\xE0\xFF", 2, 2, {}, "-r"},
      {"[\xC0-\xDF]+", "\xA8\xC0", 1, 2, {}},
      {"[\xE0-\xDF]+", "\xA8\xB8\xC0\xE0", 1, 4, {}},
  };
  for (const auto &r : rows) {
    TRegExprA re;
    ApplyMods(re, r.mods);
    re.SetExpression(r.pattern);
    const bool found = re.Exec(r.subject);
    SCOPED_TRACE(std::string("pattern ") + r.pattern + " on \"" + r.subject + "\"");
    EXPECT_TRUE(re.OK) << re.ErrorText;
    ASSERT_EQ(found, r.pos != 0);
    if (!found) continue;
    EXPECT_EQ(re.GetMatchPos(0), r.pos);
    EXPECT_EQ(re.GetMatchLen(0), r.len);
    for (size_t g = 0; g < r.groups.size(); ++g) {
      EXPECT_EQ(re.GetMatchPos(int(g) + 1), r.groups[g].pos) << "group " << g + 1;
      EXPECT_EQ(re.GetMatchLen(int(g) + 1), r.groups[g].len) << "group " << g + 1;
    }
  }
}

TEST(RegExprA, ErrorTable) {
  struct Row {
    std::string pattern;
    std::vector<int> codes; // in the order reported
    int position;           // of the last one
    bool compiles;
    const char *message;    // of the last one
  };
  const std::string fifteen = std::string(15, '(') + "a" + std::string(15, ')');
  const Row rows[] = {
      {"(?:a)", {127}, 4, false, "Urecognized Modifier"},
      {"(?z)", {127}, 3, false, "Urecognized Modifier"},
      {"(?i", {127}, 3, false, "Urecognized Modifier"},
      {"a**", {107, 115}, 3, false, "Meta Character ?+*{ without reference"},
      {"a*??", {107, 115}, 4, false, "Meta Character ?+*{ without reference"},
      {"a{2}{3}", {107, 107}, 4, true, "Nested *?+"},
      {"a*{2}", {107, 107}, 2, true, "Nested *?+"},
      {"(a*){2}", {106, 106}, 4, true, "*+ Operand Could Be Empty"},
      {"^*", {106, 115}, 2, false, "Meta Character ?+*{ without reference"},
      {"(", {103}, 1, false, "Unmatched Bracket ()"},
      {"a)", {104}, 1, false, "Unmatched Bracket ()"},
      {fifteen, {102}, 15, false, "Too Many Brackets ()"},
      {"[z-a]", {109}, 3, false, "Invalid [] Range"},
      {"[a\\", {110}, 3, false, "Trailing \\"},
      {"\\x", {111}, 2, false, "No Hex Code After \\x"},
      {"\\x{41", {111}, 5, false, "No Hex Code After \\x"},
      {"\\x4", {111}, 3, false, "No Hex Code After \\x"},
      {"\\x{100}", {112, 112}, 5, true, "Hex Code After \\x Too Big"},
      {"\\xG1", {108, 108}, 2, true, "Bad Hex Digit"},
      {"[abc", {113}, 4, false, "Unmatched []"},
      {"*a", {115}, 1, false, "Meta Character ?+*{ without reference"},
      {"a|+", {115}, 3, false, "Meta Character ?+*{ without reference"},
      {"a\\", {116}, 2, false, "Trailing \\"},
      {"a{123456789}", {122, 122}, 11, true, "Braces Argument Too Big"},
      {"a{0,123456789}", {122, 122}, 13, true, "Braces Argument Too Big"},
      {"a{1,123456789}", {122, 124, 122, 124}, 13, true, "Brace Min Param Greater then Max"},
      {"a{5,3}b", {124, 124}, 5, true, "Brace Min Param Greater then Max"},
      {"(?#abc", {125}, 6, false, "Unclosed (?#Comment)"},
      {"a *", {106, 115}, 3, false, "Meta Character ?+*{ without reference"},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE("pattern " + r.pattern);
    RecordingA re;
    ApplyMods(re, r.pattern == "a *" ? "x" : "");
    re.SetExpression(r.pattern);
    EXPECT_EQ(re.Compile(), r.compiles);
    EXPECT_EQ(re.codes, r.codes);
    EXPECT_FALSE(re.OK);
    EXPECT_EQ(re.ErrorPosition, r.position);
    EXPECT_EQ(re.ErrorText, r.message);
  }
}

TEST(RegExprA, CompilationGoesOnAfterSomeErrors) {
  struct Row {
    const char *pattern, *subject;
    int pos, len;
  };
  const Row rows[] = {
      {"(a*){2}", "xa{2}", 2, 4},   // the brace text is read literally
      {"a*{2}", "aa{2}", 1, 5},     // "a*" then a literal "{2}"
      {"a{5,3}b", "a}b", 1, 3},     // the "}" begins a literal run
      {"a{123456789}b", "xb", 2, 1},// the count is 0
      {"\\x{100}", "\x10}", 1, 2},  // value so far, then a literal "}"
      {"\\xG1", "\x01", 1, 1},      // a bad digit counts as 0
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.pattern);
    TRegExprA re;
    re.SetExpression(r.pattern);
    ASSERT_TRUE(re.Exec(r.subject));
    EXPECT_FALSE(re.OK);
    EXPECT_EQ(re.GetMatchPos(0), r.pos);
    EXPECT_EQ(re.GetMatchLen(0), r.len);
  }
}

TEST(RegExprA, ErrorsOutsideThePattern) {
  RecordingA re;
  EXPECT_FALSE(re.Compile());
  EXPECT_EQ(re.codes.back(), 1003);
  EXPECT_EQ(re.ErrorText, "Unknown Error");
  EXPECT_EQ(re.ErrorPosition, 0);

  EXPECT_FALSE(re.Exec("abc")); // no pattern: the compiler gets nothing
  EXPECT_EQ(re.codes.back(), 100);
  EXPECT_EQ(re.ErrorText, "Null Argument");

  re.SetExpression("b");
  EXPECT_FALSE(re.ExecNext());
  EXPECT_EQ(re.codes.back(), 1007);
  RecordingA noInput;
  noInput.SetExpression("b");
  EXPECT_EQ(noInput.Substitute("$0"), "");
  EXPECT_EQ(noInput.codes, std::vector<int>{1005});

  EXPECT_FALSE(re.GetModifier(7));
  EXPECT_EQ(re.codes.back(), 1013);
  re.SetModifier(0, true);
  EXPECT_EQ(re.codes.back(), 1013);

  re.SetLinePairedSeparator("x");
  EXPECT_EQ(re.codes.back(), 128);
  EXPECT_EQ(re.ErrorText, "LinePairedSeparator must countain two different chars or no chars at all");
  re.SetLinePairedSeparator("xx");
  EXPECT_EQ(re.codes.back(), 128);
  EXPECT_EQ(re.ErrorPosition, 0);

  // eleven nested counted loops entered at once
  std::string nested = std::string(11, '(') + "a";
  for (int i = 0; i < 11; ++i) nested += ")+?";
  RecordingA loops;
  loops.SetExpression(nested);
  EXPECT_TRUE(loops.Compile());
  EXPECT_FALSE(loops.Exec("a"));
  EXPECT_EQ(loops.codes.back(), 1014);
}

TEST(RegExprA, FailedCompileIsReportedOnEverySearch) {
  RecordingA re;
  re.SetExpression("a(");
  EXPECT_FALSE(re.Exec("a("));
  EXPECT_FALSE(re.Exec("a("));
  EXPECT_EQ(re.codes, (std::vector<int>{103, 103}));
}

TEST(RegExprA, MessagesInBothLanguages) {
  TRegExprA re;
  EXPECT_EQ(re.ErrorMsg(0), "No Errors");
  EXPECT_EQ(re.ErrorMsg(-5), "Unknown Error");
  EXPECT_EQ(re.ErrorMsg(1004), "Unknown Error");
  EXPECT_EQ(re.ErrorMsg(119), "RarseAtom Internal Disaster");
  EXPECT_EQ(re.ErrorMsg(114), "Internal Urp");
  EXPECT_EQ(re.ErrorMsg(105), "Junk On End");
  EXPECT_EQ(re.ErrorMsg(101), "Regular Expression Too Big");
  re.Language = 1;
  EXPECT_EQ(re.ErrorMsg(110), "Abschlie\xDF" "endes \\"); // Windows-1252
  EXPECT_EQ(re.ErrorMsg(124), "Min-Quantor gr\xF6\xDF" "er als Max-Quantor");
  EXPECT_EQ(re.ErrorMsg(999), "Unbekannter Fehler");
}

TEST(RegExprA, SubstitutionTemplates) {
  TRegExprA re;
  re.SetExpression("(b)");
  ASSERT_TRUE(re.Exec("abc"));
  const std::pair<const char *, const char *> rows[] = {
      {"[$1]", "[b]"},     {"$15", ""},        {"$9", ""},          {"$", "$"},
      {"x$", "x$"},        {"${1}2", "b2"},    {"$12", ""},         {"${}", "b"},
      {"$&$0", "bb"},      {"${&}", "b"},      {"\\$1", "$1"},      {"\\\\", "\\"},
      {"\\n", "n"},        {"a\\", "a\\"},     {"$x", "$x"},        {"${1", "${1"},
      {"${1x}", "${1x}"},  {"", ""},          {"<$01>", "<b>"},
  };
  for (const auto &[templ, expected] : rows) EXPECT_EQ(re.Substitute(templ), expected) << templ;
}

TEST(RegExprA, ExecNextStepsOverEmptyMatches) {
  TRegExprA re;
  re.SetExpression("x*");
  ASSERT_TRUE(re.Exec("ab"));
  int count = 1;
  while (re.ExecNext()) ++count;
  EXPECT_EQ(count, 3);

  re.SetExpression("\\d+");
  ASSERT_TRUE(re.Exec("a12b345"));
  EXPECT_EQ(re.GetMatchPos(0), 2);
  ASSERT_TRUE(re.ExecNext());
  EXPECT_EQ(re.GetMatchPos(0), 5);
  EXPECT_EQ(re.GetMatchLen(0), 3);
  EXPECT_FALSE(re.ExecNext());
  EXPECT_EQ(re.GetMatchPos(0), -1);
}

TEST(RegExprA, AnchoredSearchTriesOnlyTheStart) {
  TRegExprA re;
  re.SetExpression("^x");
  ASSERT_TRUE(re.Exec("xx"));
  EXPECT_FALSE(re.ExecNext()); // position 2 is not the input start
}

TEST(RegExprA, MatchPositionsAndModifiers) {
  TRegExprA re;
  EXPECT_EQ(re.GetMatchPos(0), -1); // no input yet
  EXPECT_FALSE(re.GetModifier(1));
  EXPECT_TRUE(re.GetModifier(2));
  EXPECT_TRUE(re.GetModifier(3));
  EXPECT_TRUE(re.GetModifier(4));
  EXPECT_FALSE(re.GetModifier(5));
  EXPECT_FALSE(re.GetModifier(6));
  re.SetExpression("abc");
  ASSERT_TRUE(re.Exec("xabc"));
  EXPECT_EQ(re.GetMatchPos(15), -1);
  EXPECT_EQ(re.GetMatchLen(-1), -1);
  EXPECT_EQ(re.GetMatchPos(1), -1);
  // changing a modifier recompiles before the next search
  re.SetModifier(1, true);
  EXPECT_TRUE(re.Exec("xABC"));
  EXPECT_TRUE(re.OK);
}

TEST(RegExprA, InputEndsAtItsFirstZero) {
  TRegExprA re;
  re.SetExpression("b");
  EXPECT_FALSE(re.Exec(std::string("a\0b", 3)));
}

// Whether the search finds the end of the text early (plain literals) or at
// once (everything else), it sees exactly the text before the first zero.
TEST(RegExprA, EveryPatternSeesTheTextUpToItsFirstZero) {
  std::mt19937 random(11);
  const char *patterns[] = {"ab", "b", "aab", "b$", "a.", "(ab)+", "ba", "[ab]b"};
  for (int round = 0; round < 200; ++round) {
    std::string text(1 + random() % 120, 'a');
    for (char &c : text) c = "aab."[random() % 4];
    for (int z = 0; z < 2; ++z) text[random() % text.size()] = '\0';
    const std::string cut = text.substr(0, text.find('\0'));
    for (const char *pattern : patterns) {
      TRegExprA onText, onCut;
      onText.SetExpression(pattern);
      onCut.SetExpression(pattern);
      std::vector<std::pair<int32_t, int32_t>> seen, expected;
      for (bool f = onText.Exec(text); f; f = onText.ExecNext()) seen.push_back({onText.GetMatchPos(0), onText.GetMatchLen(0)});
      for (bool f = onCut.Exec(cut); f; f = onCut.ExecNext()) expected.push_back({onCut.GetMatchPos(0), onCut.GetMatchLen(0)});
      ASSERT_EQ(seen, expected) << pattern << " round " << round;
      EXPECT_EQ(onText.Substitute("[$0]"), onCut.Substitute("[$0]")) << pattern;
    }
  }
}

// Copied or handed over, the text is cut at its first zero (also one far into a
// long text) and stays with the engine after the caller's string is gone.
TEST(RegExprA, InputIsKeptAndCutAtItsFirstZero) {
  constexpr size_t kNoZero = std::string::npos;
  const std::pair<size_t, size_t> rows[] = {// size, first zero
                                            {5, kNoZero},         {40000, kNoZero}, {10, 0},
                                            {40000, 16383},       {40000, 16384},   {40000, 16385},
                                            {40000, 39999}};
  for (const auto &[size, zeroAt] : rows) {
    auto makeText = [&, size = size, zeroAt = zeroAt] {
      std::string t(size, '.');
      for (size_t p = 1; p + 2 <= size; p += 997) t.replace(p, 2, "ab");
      if (zeroAt != kNoZero) t[zeroAt] = '\0';
      return t;
    };
    std::vector<int32_t> expected;
    for (size_t p = 1; p + 2 <= size; p += 997)
      if (zeroAt == kNoZero || p + 2 <= zeroAt) expected.push_back(int32_t(p + 1));
    for (bool handOver : {false, true}) {
      TRegExprA re;
      re.SetExpression("ab");
      bool found = false;
      {
        std::string text = makeText();
        found = handOver ? re.Exec(std::move(text)) : re.Exec(text);
        if (handOver) {
          EXPECT_TRUE(text.empty());
        }
      }
      std::vector<int32_t> got;
      for (; found; found = re.ExecNext()) got.push_back(re.GetMatchPos(0));
      EXPECT_EQ(got, expected) << size << " " << zeroAt << " " << handOver;
    }
  }
}

TEST(RegExprA, LinePairedSeparator) {
  TRegExprA re;
  re.SetModifier(5, true);
  re.LineSeparators = "";
  re.SetLinePairedSeparator("ab");
  re.SetExpression("^x");
  EXPECT_TRUE(re.Exec("1abx"));
  EXPECT_EQ(re.GetMatchPos(0), 4);
  EXPECT_FALSE(re.Exec("1ax"));
  re.SetLinePairedSeparator("");
  re.SetExpression("^x");
  EXPECT_FALSE(re.Exec("1abx")); // "^" is the input start again
}

TEST(RegExprA, HostileInputEndsWithoutCrash) {
  // a group under "*" over a long text: one choice point per character
  std::string big(10 * 1024 * 1024, 'a');
  for (size_t i = 1; i < big.size(); i += 2) big[i] = 'b';
  RecordingA re;
  re.SetExpression("(a|b)*");
  const bool found = re.Exec(big);
  if (!found) {
    EXPECT_EQ(re.codes.back(), kRegExprErrBacktrackLimit);
  }

  // exponential backtracking over a long text ends as well
  RecordingA slow;
  slow.SetExpression("(a|aa)*b");
  std::string bigSubject(10 * 1024 * 1024, 'a');
  bigSubject += "cb";
  EXPECT_FALSE(slow.Exec(bigSubject));
  EXPECT_GE(slow.codes.back(), kRegExprErrStepBudget);
  // the object stays usable
  slow.SetExpression("(a|aa)*b");
  EXPECT_TRUE(slow.Exec("aab"));
}

TEST(RegExprA, EmptyPassesEndUnboundedRepetitions) {
  // A group flagged as consuming that matches empty: without a guard the
  // repetition would try the same position for ever.
  struct Row {
    const char *pattern, *subject;
    int pos, len;
    Span group1;
  };
  const Row rows[] = {
      {"(b{0,2})+", "baA", 1, 1, {2, 0}},
      {"(b{0,2})*c", "bbbc", 1, 4, {4, 0}},
      {"(b{0,2})*?c", "bbc", 1, 3, {1, 2}},
      {"(b{0,2}){2,}?c", "c", 1, 1, {1, 0}},
      {"(()\\2)*x", "x", 1, 1, {1, 0}},
  };
  for (const auto &r : rows) {
    RecordingA re;
    re.SetExpression(r.pattern);
    ASSERT_TRUE(re.Exec(r.subject)) << r.pattern;
    EXPECT_TRUE(re.codes.empty()) << r.pattern;
    EXPECT_EQ(re.GetMatchPos(0), r.pos) << r.pattern;
    EXPECT_EQ(re.GetMatchLen(0), r.len) << r.pattern;
    EXPECT_EQ(re.GetMatchPos(1), r.group1.pos) << r.pattern;
    EXPECT_EQ(re.GetMatchLen(1), r.group1.len) << r.pattern;
  }
}

TEST(RegExprA, StepBudgetCoversAWholeReplaceLoop) {
  // every match comes after a long exploration; together they would run for hours
  std::string subject;
  for (int i = 0; i < 3000; ++i) subject += std::string(22, 'a') + "bc";
  RecordingA re;
  re.SetExpression("(a|aa)*c");
  int matches = 0;
  for (bool found = re.Exec(subject); found; found = re.ExecNext()) ++matches;
  EXPECT_LT(matches, 3000);
  ASSERT_FALSE(re.codes.empty());
  EXPECT_EQ(re.codes.back(), kRegExprErrStepBudget);
}
