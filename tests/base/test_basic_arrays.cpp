#include "base/OBLBasic.h"
#include "base/OBLUnicode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

using namespace ombrix;

TEST(BasicArrays, SizeTypeNames) {
  const char *names[] = {"BestUnit", "Byte", "KB", "MB", "GB", "TB"};
  for (int32_t i = 0; i <= 5; ++i) {
    EXPECT_EQ(SizeTypeToStr(static_cast<TSizeType>(i)), names[i]);
    EXPECT_EQ(StrToSizeType(names[i], sizeTypeTB), static_cast<TSizeType>(i));
    EXPECT_EQ(IntToSizeType(i, sizeTypeTB), static_cast<TSizeType>(i));
  }
  EXPECT_EQ(StrToSizeType("kb", sizeTypeMB), sizeTypeMB);
  EXPECT_EQ(StrToSizeType("", sizeTypeGB), sizeTypeGB);
  EXPECT_EQ(IntToSizeType(6, sizeTypeMB), sizeTypeMB);
  EXPECT_EQ(IntToSizeType(-1, sizeTypeKB), sizeTypeKB);
}

TEST(BasicArrays, BuildingAndChanging) {
  EXPECT_TRUE(CreateStrArray().empty());
  const std::string nul(1, '\0');
  EXPECT_EQ(CreateStrArray({"a", nul, "b"}), (TStrArray{"a", "b"}));
  EXPECT_EQ(CreateStrArray({"", "x"}), (TStrArray{"", "x"}));

  TStrArray s{"x"};
  EXPECT_EQ(AddToStrArray(s, "y"), 1);
  TIntArray n;
  EXPECT_EQ(AddToIntArray(n, 5), 0);
  EXPECT_EQ(AddToIntArray(n, 6), 1);
  SetIntArraySingle(n, 9);
  EXPECT_EQ(n, TIntArray{9});
  FillIntArray(n, 3, 7);
  EXPECT_EQ(n, (TIntArray{7, 7, 7}));
  FillIntArray(n, 0, 7);
  EXPECT_TRUE(n.empty());
  FillIntArray(n, -4, 7);
  EXPECT_TRUE(n.empty());
  TBooleanArray b;
  FillBooleanArray(b, 2, true);
  EXPECT_EQ(b, (TBooleanArray{1, 1}));

  TStrArray2D table;
  EXPECT_TRUE(AddRowToStrArray2D(table, {"a", "b"}));
  EXPECT_TRUE(AddRowToStrArray2D(table, {}));
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0], (TStrArray{"a", "b"}));
  EXPECT_TRUE(table[1].empty());

  TIntArray w{INT32_MAX, -1, 0};
  EXPECT_TRUE(OffsetIntArray(w, 1));
  EXPECT_EQ(w, (TIntArray{INT32_MIN, 0, 1}));
  EXPECT_EQ(SumIntArray({}), 0);
  EXPECT_EQ(SumIntArray({INT32_MAX, 1}), INT32_MIN);
  EXPECT_EQ(SumIntArray({3, -5, 10}), 8);

  TStrArray t{" \t a b\r\n", "\x01x\x20", "", "   "};
  TrimStrArray(t);
  EXPECT_EQ(t, (TStrArray{"a b", "x", "", ""}));
}

TEST(BasicArrays, FindInStrArray) {
  struct Row {
    TStrArray array;
    const char *text;
    bool whole, ignoreCase, alsoContained;
    int32_t expected;
  };
  const Row rows[] = {
      {{"a", "", "b"}, "", false, false, false, -1},
      {{"a", "", "b"}, "", false, false, true, -1},
      {{"a", "", "b"}, "", true, false, false, 1},
      {{"x", "abc"}, "abcd", false, false, true, 1},
      {{"x", "abc"}, "abcd", false, false, false, -1},
      {{"x", "abc"}, "abcd", true, false, true, -1}, // alsoContained needs whole = false
      {{"xyz", "ÄBC"}, "äbc", true, true, false, 1},
      {{"xyz", "ÄBC"}, "äbc", true, false, false, -1},
      {{"Straße"}, "STRASSE", true, true, false, 0},
      {{"one", "bone", "one"}, "one", true, false, false, 0},
      {{"bone", "one"}, "on", false, false, false, 0},
      {{"bone", "one"}, "ON", false, true, false, 0},
      {{}, "a", false, false, true, -1},
  };
  for (const auto &r : rows)
    EXPECT_EQ(FindInStrArray(r.array, r.text, r.whole, r.ignoreCase, r.alsoContained), r.expected)
        << r.text << " whole=" << r.whole << " ic=" << r.ignoreCase << " also=" << r.alsoContained;
}

TEST(BasicArrays, FindMatchingMask) {
  struct Row {
    const char *text, *mask;
    bool matches;
  };
  const Row rows[] = {
      {"", "", true},          {"", "*", true},         {"", "**", true},       {"", "?", false},
      {"a", "", false},        {"abc", "*", true},      {"abc", "a*c", true},   {"abc", "a**c", true},
      {"abc", "a?c", true},    {"ac", "a?c", false},    {"abc", "*c", true},    {"abc", "*b", false},
      {"aaab", "*a*b", true},  {"a*b", "a*b", true},    {"ä", "?", false},      {"ä", "??", true},
      {"x.txt", "*.txt", true}, {"x.txt.bak", "*.txt", false}, {"mississippi", "*sip*i", true},
  };
  for (const auto &r : rows) {
    EXPECT_EQ(MatchesMask(r.text, r.mask), r.matches) << r.text << " / " << r.mask;
    // Elements as masks, and the text as the mask.
    EXPECT_EQ(FindMatchingMask({r.mask}, r.text, false, true) == 0, r.matches) << r.mask;
    EXPECT_EQ(FindMatchingMask({r.text}, r.mask, false, false) == 0, r.matches) << r.mask;
  }
  EXPECT_EQ(FindMatchingMask({"*.JPG", "*.jpg"}, "photo.jpg", false, true), 1);
  EXPECT_EQ(FindMatchingMask({"*.JPG", "*.jpg"}, "photo.jpg", true, true), 0);
  EXPECT_EQ(FindMatchingMask({"STRASSE.TXT"}, "straße.*", true, false), 0);
  EXPECT_EQ(FindMatchingMask({}, "*", false, false), -1);
  EXPECT_EQ(FindMatchingMask({"a.doc", "b.txt", "c.txt"}, "*.txt", false, false), 1);
}

// The table was made with Python's fnmatch.fnmatchcase on bytes
// (tests/fixtures/basic/make_mask_table.py).
TEST(BasicArrays, MasksAgreeWithFnmatchOnGeneratedNames) {
  std::ifstream in(std::string(OMBRIX_FIXTURES_DIR) + "/basic/mask_table.tsv", std::ios::binary);
  ASSERT_TRUE(in) << "mask_table.tsv missing";
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    TStrArray cols;
    Explode(cols, "\t", line);
    ASSERT_EQ(cols.size(), 3u) << line;
    const bool expected = cols[2] == "1";
    EXPECT_EQ(MatchesMask(cols[1], cols[0]), expected) << "mask '" << cols[0] << "' name '" << cols[1] << "'";
    EXPECT_EQ(FindMatchingMask({cols[0]}, cols[1], false, true) == 0, expected) << cols[0];
    EXPECT_EQ(FindMatchingMask({cols[1]}, cols[0], false, false) == 0, expected) << cols[0];
    ++rows;
  }
  EXPECT_GT(rows, 2000);
}

TEST(BasicArrays, TextSortsFollowThePartitionSteps) {
  // Expected orders traced by hand through the pivot steps; equal keys keep
  // no stable order, which callers see in lists that differ only in case.
  struct Row {
    TStrArray in, asc, desc;
  };
  const Row rows[] = {
      {{"b", "A", "a", "B"}, {"a", "A", "B", "b"}, {"B", "b", "a", "A"}},
      {{"x", "X", "x", "X", "y", "Y"}, {"x", "X", "x", "X", "Y", "y"}, {}},
      {{"file10", "File2", "FILE1", "file1", "äb", "Ab"},
       {"Ab", "file1", "FILE1", "file10", "File2", "äb"}, {}},
      {{"b", "ä", "A", "Z"}, {"A", "b", "Z", "ä"}, {"ä", "Z", "b", "A"}},
      {{}, {}, {}},
      {{"only"}, {"only"}, {"only"}},
  };
  for (const auto &r : rows) {
    TStrArray a = r.in;
    SortStrArrayCaseInsensitive(a);
    EXPECT_EQ(a, r.asc);
    if (!r.desc.empty() || r.in.empty()) {
      a = r.in;
      SortStrArrayCaseInsensitiveDesc(a);
      EXPECT_EQ(a, r.desc);
    }
  }
}

// Arrays full of ties, with the orders a transcription of the pivot steps in
// Python gives (tests/fixtures/basic/make_sort_table.py).
TEST(BasicArrays, TextSortTiesMatchGeneratedTable) {
  std::ifstream in(std::string(OMBRIX_FIXTURES_DIR) + "/basic/sort_ties.tsv", std::ios::binary);
  ASSERT_TRUE(in) << "sort_ties.tsv missing";
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    TStrArray cols, input, asc, desc;
    Explode(cols, "\t", line);
    ASSERT_EQ(cols.size(), 3u) << line;
    Explode(input, "|", cols[0]);
    Explode(asc, "|", cols[1]);
    Explode(desc, "|", cols[2]);
    TStrArray a = input;
    SortStrArrayCaseInsensitive(a);
    EXPECT_EQ(a, asc) << cols[0];
    a = input;
    SortStrArrayCaseInsensitiveDesc(a);
    EXPECT_EQ(a, desc) << cols[0];
    ++rows;
  }
  EXPECT_EQ(rows, 300);
}

// The keyed sort over indices gives the texts in the order of the text sorts,
// ties included: the generated table's rows and random arrays full of keys
// that differ only in letter case.
TEST(BasicArrays, KeyedIndexSortEqualsTextSort) {
  auto check = [](const TStrArray &input) {
    TStrArray upper;
    for (const std::string &s : input) upper.push_back(UTF8UpperCase(s));
    for (bool desc : {false, true}) {
      TStrArray expected = input;
      desc ? SortStrArrayCaseInsensitiveDesc(expected) : SortStrArrayCaseInsensitive(expected);
      TIntArray items(input.size());
      for (size_t i = 0; i < items.size(); ++i) items[i] = static_cast<int32_t>(i);
      SortIndicesByUpperKeys(items, upper, desc);
      TStrArray got;
      for (int32_t i : items) got.push_back(input[static_cast<size_t>(i)]);
      EXPECT_EQ(got, expected) << (desc ? "desc " : "asc ") << input.size();
    }
  };
  std::ifstream in(std::string(OMBRIX_FIXTURES_DIR) + "/basic/sort_ties.tsv", std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    TStrArray cols, input;
    Explode(cols, "\t", line);
    Explode(input, "|", cols[0]);
    check(input);
  }
  std::mt19937 rng(7);
  const char *stems[] = {"abc", "ABC", "Abc", "aBc", "x", "X", "äb", "ÄB", "straße", "STRASSE"};
  for (int size : {0, 1, 2, 17, 2000}) {
    TStrArray input(static_cast<size_t>(size));
    for (auto &s : input) s = stems[rng() % 10] + std::string(rng() % 3 == 0 ? "1" : "");
    check(input);
  }
  TIntArray bad = {0, 5};
  SortIndicesByUpperKeys(bad, {"B", "A"}, false);
  EXPECT_EQ(bad, (TIntArray{0, 5}));
}

TEST(BasicArrays, IntSortOnGeneratedInput) {
  std::mt19937 rng(42);
  for (int size : {0, 1, 2, 3, 10, 100, 5000}) {
    for (int range : {3, 1000000}) {
      TIntArray a(static_cast<size_t>(size));
      for (auto &v : a) v = static_cast<int32_t>(rng() % static_cast<unsigned>(range)) - range / 2;
      TIntArray expected = a;
      std::sort(expected.begin(), expected.end());
      SortIntArray(a);
      EXPECT_EQ(a, expected) << size;
    }
  }
  // Already sorted, reversed and organ-pipe inputs are the hostile cases for
  // partition sorts; they must finish and be right.
  TIntArray a(200000);
  for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<int32_t>(a.size() - i);
  SortIntArray(a);
  EXPECT_TRUE(std::is_sorted(a.begin(), a.end()));
  for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<int32_t>(std::min(i, a.size() - i));
  SortIntArray(a);
  EXPECT_TRUE(std::is_sorted(a.begin(), a.end()));
}

TEST(BasicArrays, UniqueIntArray) {
  EXPECT_EQ(UniqueIntArray({3, 1, 3, 2}), (TIntArray{3, 1, 2}));
  EXPECT_TRUE(UniqueIntArray({}).empty());
  // 74 values keep first-occurrence order, 75 come out ascending.
  TIntArray in74;
  for (int i = 0; i < 74; ++i) in74.push_back((73 - i) / 2);
  const TIntArray out74 = UniqueIntArray(in74);
  ASSERT_EQ(out74.size(), 37u);
  EXPECT_EQ(out74.front(), 36);
  EXPECT_EQ(out74.back(), 0);
  TIntArray in75 = in74;
  in75.push_back(5);
  const TIntArray out75 = UniqueIntArray(in75);
  ASSERT_EQ(out75.size(), 37u);
  EXPECT_TRUE(std::is_sorted(out75.begin(), out75.end()));
  EXPECT_EQ(in75.size(), 75u); // argument unchanged
  EXPECT_EQ(in75.front(), 36);
}
