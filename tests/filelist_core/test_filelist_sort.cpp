// Sorting: the key order, the stable and unstable modes, coreutils sort as
// the oracle for names and sizes, the header click, and the edge cases of
// single columns, custom and dynamic columns through the host.
#include "filelist/core/FileListSort.h"
#include "filelist_cells_host.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>

using namespace ombrix;
using namespace testutil;

namespace {

// NaN and infinity are used to probe the ends and ties of the real key order.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TFileListSortKeys RealKeys(const std::vector<double> &values) {
  TFileListSortKeys keys;
  keys.Kind = flskReal;
  keys.Real = values;
  return keys;
}

// The order the stable mode must give, built the long way: the quicksort,
// then every run of equal keys put back by previous position.
std::vector<int32_t> QuickSortThenRuns(const TFileListSortKeys &keys, bool ascending) {
  std::vector<int32_t> order(keys.Count());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
  QuickSortOrder(order, keys, ascending);
  size_t start = 0;
  // k runs up to the size itself so the last run is closed. For an empty list the loop never runs.
  for (size_t k = 1; k <= order.size(); ++k) {
    if (k == order.size() || keys.Compare(size_t(order[k - 1]), size_t(order[k])) != 0) {
      std::sort(order.begin() + long(start), order.begin() + long(k));
      start = k;
    }
  }
  return order;
}

// The middle-pivot quicksort written out as recursion, step by step.
void ReferenceQuickSort(std::vector<int32_t> &a, const TFileListSortKeys &keys, int32_t l, int32_t r, bool asc) {
  int32_t i;
  do {
    i = l;
    int32_t j = r;
    const int32_t p = a[size_t((l + r) / 2)];
    auto c = [&](int32_t x) { return keys.Compare(size_t(x), size_t(p)) * (asc ? 1 : -1); };
    do {
      while (c(a[size_t(i)]) < 0) ++i;
      while (c(a[size_t(j)]) > 0) --j;
      if (i <= j) {
        // A self-swap is skipped; i and j still move past the meeting point.
        if (i != j) std::swap(a[size_t(i)], a[size_t(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (l < j) ReferenceQuickSort(a, keys, l, j, asc);
    l = i;
  } while (i < r);
}

// Random keys of every kind with many ties.
TFileListSortKeys RandomKeys(std::mt19937 &rng, TFileListSortKeyKind kind, size_t n) {
  TFileListSortKeys keys;
  keys.Kind = kind;
  const double reals[] = {kNaN, -kInf, -1.5, -0.0, 0.0, 2.0, kInf, 1e-310};
  const char *texts[] = {"", "a", "ab", "ab\x01", "abcdefgh", "abcdefghi", "abcdefgh\xff", "\xc3\xa4", "B"};
  for (size_t i = 0; i < n; ++i) {
    if (kind == flskInteger) keys.Int.push_back(int64_t(rng() % 5) - 2 + (rng() % 7 == 0 ? INT64_MIN / 2 : 0));
    if (kind == flskReal) keys.Real.push_back(reals[rng() % 8]);
    if (kind == flskText) keys.AddText(texts[rng() % 9]);
  }
  return keys;
}

// Lowers only ASCII capitals, matching what tr A-Z a-z does in the coreutils oracle.
std::string Lower(std::string s) {
  for (char &c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

} // namespace

TEST(FileListSortKeys, RealKeysFormAStrictWeakOrder) {
  // Both NaN signs, the infinities, the extremes and the smallest subnormal are included. Every
  // pair and triple is checked for irreflexivity, asymmetry, sign antisymmetry and transitivity of
  // both less and equivalence.
  const std::vector<double> set = {kNaN, -kNaN, -kInf, -1e308, -1, -0.0, 0.0, 4.9e-324, 1, 1e308, kInf};
  auto less = [](double a, double b) { return CompareRealKeys(a, b) < 0; };
  auto equiv = [&](double a, double b) { return !less(a, b) && !less(b, a); };
  for (double a : set) {
    EXPECT_FALSE(less(a, a));
    for (double b : set) {
      EXPECT_FALSE(less(a, b) && less(b, a));
      EXPECT_EQ(CompareRealKeys(a, b), -CompareRealKeys(b, a));
      for (double c : set) {
        if (less(a, b) && less(b, c)) {
          EXPECT_TRUE(less(a, c)) << a << " " << b << " " << c;
        }
        if (equiv(a, b) && equiv(b, c)) {
          EXPECT_TRUE(equiv(a, c)) << a << " " << b << " " << c;
        }
      }
    }
  }
  EXPECT_TRUE(less(kNaN, -kInf));
  EXPECT_TRUE(equiv(kNaN, -kNaN));
  EXPECT_TRUE(equiv(-0.0, 0.0));
  // Through the sort: NaN first ascending and last descending, ±0 one key.
  const TFileListSortKeys keys = RealKeys({1, 0.0, kNaN, -0.0, -kInf, kNaN, kInf});
  // Ascending gives NaNs 2,5, then -inf 4, then the zeros 1,3, then 1 at 0, then inf 6. Descending
  // reverses the key order, but the NaN pair and the zero pair stay in index order.
  EXPECT_EQ(SortOrder(keys, true, true), (std::vector<int32_t>{2, 5, 4, 1, 3, 0, 6}));
  EXPECT_EQ(SortOrder(keys, false, true), (std::vector<int32_t>{6, 0, 1, 3, 4, 2, 5}));
}

TEST(FileListSortKeys, StableModeIsQuickSortPlusThePreviousPositionPass) {
  std::mt19937 rng(25);
  for (const TFileListSortKeyKind kind : {flskInteger, flskReal, flskText}) {
    for (int round = 0; round < 60; ++round) {
      // Counts run from 0 to 89, so the empty list is covered.
      const TFileListSortKeys keys = RandomKeys(rng, kind, rng() % 90);
      for (const bool asc : {true, false})
        ASSERT_EQ(SortOrder(keys, asc, true), QuickSortThenRuns(keys, asc)) << kind << " " << asc;
    }
  }
}

TEST(FileListSortKeys, LongListsWithLongSharedPrefixesKeepTheStableOrder) {
  // Long enough for the byte buckets: keys sharing up to forty bytes, keys
  // that end inside and just past the first sixteen, zero bytes, 0xFF bytes,
  // many exact duplicates; both directions.
  std::mt19937 rng(16);
  const std::string stems[] = {"", "a", "abcdefghijklmno", "abcdefghijklmnop", "abcdefghijklmnopq",
                               "abcdefghijklmnopqrstuvwxyz0123456789ABCD", std::string("abcdefghijklmnop\0", 17)};
  const std::string tails[] = {"", "a", "b", std::string(1, '\0'), "\xff", "ab", "ba", "\xff\xff"};
  for (int round = 0; round < 6; ++round) {
    TFileListSortKeys keys;
    keys.Kind = flskText;
    // Lists of 500 to 3499 keys.
    const size_t n = 500 + rng() % 3000;
    for (size_t i = 0; i < n; ++i) keys.AddText(stems[rng() % 7] + tails[rng() % 8] + tails[rng() % 8]);
    for (const bool asc : {true, false}) ASSERT_EQ(SortOrder(keys, asc, true), QuickSortThenRuns(keys, asc)) << asc;
    // Keys that agree over hundreds of bytes, as paths deep in one folder do.
    TFileListSortKeys deep;
    deep.Kind = flskText;
    const std::string folder(300, 'f');
    // Shared runs of 250 to 299 bytes of 'f' followed by a short tail.
    for (size_t i = 0; i < n; ++i) deep.AddText(folder.substr(0, 250 + rng() % 50) + tails[rng() % 8]);
    for (const bool asc : {true, false}) ASSERT_EQ(SortOrder(deep, asc, true), QuickSortThenRuns(deep, asc)) << asc;
    const TFileListSortKeys ints = RandomKeys(rng, flskInteger, n);
    const TFileListSortKeys reals = RandomKeys(rng, flskReal, n);
    for (const bool asc : {true, false}) {
      ASSERT_EQ(SortOrder(ints, asc, true), QuickSortThenRuns(ints, asc)) << asc;
      ASSERT_EQ(SortOrder(reals, asc, true), QuickSortThenRuns(reals, asc)) << asc;
    }
  }
}

// The unstable mode must match the reference exactly, including where ties land.
TEST(FileListSortKeys, UnstableModeIsTheMiddlePivotQuickSort) {
  std::mt19937 rng(140);
  for (const TFileListSortKeyKind kind : {flskInteger, flskReal, flskText}) {
    for (int round = 0; round < 60; ++round) {
      const TFileListSortKeys keys = RandomKeys(rng, kind, 1 + rng() % 60);
      for (const bool asc : {true, false}) {
        std::vector<int32_t> expected(keys.Count());
        for (size_t i = 0; i < expected.size(); ++i) expected[i] = int32_t(i);
        ReferenceQuickSort(expected, keys, 0, int32_t(expected.size()) - 1, asc);
        ASSERT_EQ(SortOrder(keys, asc, false), expected) << kind << " " << asc;
      }
    }
  }
  // A long run of one key needs no deep recursion.
  TFileListSortKeys same;
  same.Kind = flskInteger;
  same.Int.assign(200000, 7);
  // Only the size is checked: the sort must finish and return one index per entry.
  EXPECT_EQ(SortOrder(same, true, false).size(), 200000u);
}

TEST(FileListSortKeys, TextKeysCompareAsUnsignedBytesPrefixFirst) {
  TFileListSortKeys keys;
  keys.Kind = flskText;
  // AddText stores keys as given, so "Z" (0x5A) sorts before "a" (0x61). The result shows ""
  // first, "abcdefgh" before its extensions by 0x01 and 0xFF, and "\xff" last.
  for (const char *t : {"abcdefgh\xff", "abcdefgh", "", "abcdefgh\x01", "\xff", "Z", "a"}) keys.AddText(t);
  EXPECT_EQ(SortOrder(keys, true, true), (std::vector<int32_t>{2, 5, 6, 1, 3, 0, 4}));
  std::string lowered;
  // Non-ASCII capitals are lowered too, unlike Lower above.
  AppendLowerCaseKey(lowered, "ÄBC.Txt");
  EXPECT_EQ(lowered, "äbc.txt");
  // Bytes that are no UTF-8 stay as they are.
  lowered.clear();
  AppendLowerCaseKey(lowered, "A\xff\xc3Z");
  EXPECT_EQ(lowered, "a\xff\xc3z");
}

// Every ASCII byte at every position of keys longer and shorter than a
// machine word, lowered eight bytes at a time or one by one: only A-Z change;
// a non-ASCII byte after the first word still lowers the whole key.
TEST(FileListSortKeys, LowerCaseKeysChangeExactlyTheCapitalsAtAnyPosition) {
  // Lengths on both sides of and at multiples of eight.
  for (size_t length : {1u, 7u, 8u, 9u, 16u, 23u}) {
    for (int byte = 1; byte < 0x80; ++byte) {
      for (size_t at = 0; at < length; ++at) {
        std::string text(length, 'q');
        text[at] = static_cast<char>(byte);
        std::string want = text;
        if (byte >= 'A' && byte <= 'Z') want[at] = static_cast<char>(byte + 32);
        // Starts non-empty to check that the key is appended, not overwritten.
        std::string lowered = "x";
        AppendLowerCaseKey(lowered, text);
        ASSERT_EQ(lowered, "x" + want) << "byte " << byte << " at " << at << " of " << length;
      }
    }
  }
  std::string lowered;
  AppendLowerCaseKey(lowered, "ABCDEFGHIJ\xC3\x84KL");
  EXPECT_EQ(lowered, "abcdefghij\xC3\xA4kl");
}

TEST(FileListSort, NamesAndSizesAgreeWithCoreutilsSort) {
  // Without the tools the test is skipped, but it fails when CI is "true".
  if (!HaveTool("sort") || !HaveTool("tr") || !HaveTool("cut")) {
    if (std::getenv("CI") && std::string(std::getenv("CI")) == "true") FAIL() << "coreutils missing";
    GTEST_SKIP() << "sort, tr or cut missing";
  }
  // 20,000 names: mixed case, digits, punctuation, case-only duplicates.
  const std::string alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 !#$%&'()+,-.;=@[]^_`{}~";
  std::mt19937 rng(20000);
  std::set<std::string> seen;
  TStrArray names;
  while (names.size() < 20000) {
    std::string name;
    // Every eighth name is a case-only twin of an earlier one, with random letters flipped by
    // 0x20.
    if (names.size() % 8 == 7) {
      // A case-only twin of an earlier name.
      name = names[rng() % names.size()];
      for (char &c : name)
        if (std::isalpha(static_cast<unsigned char>(c)) && rng() % 2) c = char(c ^ 0x20);
    } else {
      const size_t len = 1 + rng() % 14;
      for (size_t i = 0; i < len; ++i) name.push_back(alphabet[rng() % alphabet.size()]);
    }
    // A twin with no flips, or a repeated random name, is dropped and drawn again.
    if (name == "." || name == ".." || !seen.insert(name).second) continue;
    names.push_back(name);
  }
  ListHost host(TestFolder("oracle"));
  host.AddNamed(names);
  TFileListCore &core = *host.core;
  ASSERT_EQ(core.ItemCount(), 20000);
  std::map<std::string, int32_t> original;
  for (int32_t i = 0; i < 20000; ++i) original[names[size_t(i)]] = i;
  auto currentOriginals = [&] {
    std::vector<int32_t> out;
    for (const auto &e : core.Items()) out.push_back(original.at(std::string(e.FileName())));
    return out;
  };
  // Lines "key TAB original index" in the list's current order, sorted by the
  // key field only (-s keeps ties in input order).
  auto oracle = [&](const std::function<std::string(int32_t)> &key, const std::string &options) {
    std::string lines;
    for (int32_t i : currentOriginals()) lines += key(i) + "\t" + std::to_string(i) + "\n";
    const std::string file = ScratchPath("oracle_" + std::to_string(::getpid()) + ".txt");
    WriteBytes(file, lines);
    const std::string out = RunCommand("tr A-Z a-z < '" + file + "' | LC_ALL=C sort -s " + options +
                                       " -t \"$(printf '\\t')\" -k1,1 | cut -f2");
    std::vector<int32_t> result;
    for (size_t pos = 0; pos < out.size();) {
      const size_t end = out.find('\n', pos);
      result.push_back(std::stoi(out.substr(pos, end - pos)));
      pos = end + 1;
    }
    return result;
  };
  const auto byName = [&](int32_t i) { return names[size_t(i)]; };
  auto expected = oracle(byName, "");
  ASSERT_TRUE(core.Sort(flvColName, 0, true));
  EXPECT_EQ(currentOriginals(), expected);
  // The list is now in ascending order, so -r with -s gives each tie run in ascending order, as
  // the descending sort must.
  expected = oracle(byName, "-r");
  ASSERT_TRUE(core.Sort(flvColName, 0, false));
  EXPECT_EQ(currentOriginals(), expected);
  // Sizes with ties, up to terabytes.
  std::vector<int64_t> sizes(20000);
  for (int32_t i = 0; i < core.ItemCount(); ++i) {
    // About a third of the sizes fall in 0..49 to force ties. The rest are a 32-bit draw times up
    // to 499.
    const int64_t size = rng() % 3 == 0 ? int64_t(rng() % 50) : int64_t(rng()) * int64_t(rng() % 500);
    core.ItemRef(i).Size = size;
    // Stored by original index so the oracle can look sizes up by the second field.
    sizes[size_t(original.at(std::string(core.Item(i).FileName())))] = size;
  }
  expected = oracle([&](int32_t i) { return std::to_string(sizes[size_t(i)]); }, "-n");
  ASSERT_TRUE(core.Sort(flvColSize, 0, true));
  EXPECT_EQ(currentOriginals(), expected);
  EXPECT_TRUE(core.IsConsistent());
  // And the names as cells: lower-casing aside, they ascend after a name sort.
  ASSERT_TRUE(core.Sort(flvColName, 0, true));
  core.SetVisibleColumnTypeList(flvColName);
  const TStrArray shown = host.Column(0);
  for (size_t k = 1; k < shown.size(); ++k) ASSERT_LE(Lower(shown[k - 1]), Lower(shown[k]));
}

TEST(FileListSort, EqualNamesKeepTheirPreviousOrderInBothDirections) {
  ListHost host(TestFolder("ties"));
  // Ascending keeps b before B and c before C, as added. Descending puts the c run first, still in
  // that order.
  host.AddNamed({"b.txt", "a.txt", "B.txt", "c.txt", "C.txt"});
  TFileListCore &core = *host.core;
  ASSERT_TRUE(core.SortAscending(flvColName, 0));
  EXPECT_EQ(host.Names(), (TStrArray{"a.txt", "b.txt", "B.txt", "c.txt", "C.txt"}));
  ASSERT_TRUE(core.SortDescending(flvColName, 0));
  // The run of two at the end of the ascending list comes first, in order.
  EXPECT_EQ(host.Names(), (TStrArray{"c.txt", "C.txt", "b.txt", "B.txt", "a.txt"}));
  // Every entry has the extension "txt", and the numbering sort also leaves the order unchanged.
  ASSERT_TRUE(core.SortDescending(flvColExt, 0)); // every key equal
  EXPECT_EQ(host.Names(), (TStrArray{"c.txt", "C.txt", "b.txt", "B.txt", "a.txt"}));
  ASSERT_TRUE(core.SortAscending(flvColNumbering, 0));
  EXPECT_EQ(host.Names(), (TStrArray{"c.txt", "C.txt", "b.txt", "B.txt", "a.txt"}));
  // All four sorts count, including those that moved nothing.
  EXPECT_EQ(host.sortingDone, 4);
  EXPECT_EQ(host.notifier.reordered, 4);
  EXPECT_TRUE(core.IsConsistent());
}

TEST(FileListSort, AudioTextsAreNotLowerCasedAndMissingRecordsComeFirst) {
  ListHost host(TestFolder("audio"));
  TFileListCore &core = *host.core;
  core.SetReadOutAudioInfo(true);
  host.AddNamed({"alpha.mp3", "Beta.mp3", "notes.txt", "gamma.mp3"});
  auto &audio = core.AudioInfos();
  audio[size_t(core.Item(0).AudioInfoIndex)].Artist = "alpha";
  audio[size_t(core.Item(1).AudioInfoIndex)].Artist = "Beta";
  audio[size_t(core.Item(3).AudioInfoIndex)].Artist = "Beta";
  // notes.txt has no record and comes first. Audio texts keep their case, so "Beta" (0x42) sorts
  // before "alpha". The two "Beta" entries keep their added order.
  ASSERT_TRUE(core.SortAscending(flvColAudioArtist, 0));
  EXPECT_EQ(host.Names(), (TStrArray{"notes.txt", "Beta.mp3", "gamma.mp3", "alpha.mp3"}));
  ASSERT_TRUE(core.SortAscending(flvColName, 0));
  EXPECT_EQ(host.Names(), (TStrArray{"alpha.mp3", "Beta.mp3", "gamma.mp3", "notes.txt"}));
  // Channels: no record is -1, before the unread "unknown" (3).
  audio[size_t(core.Item(0).AudioInfoIndex)].Channels = 1;
  ASSERT_TRUE(core.SortAscending(flvColAudioChannels, 0));
  EXPECT_EQ(host.Names(), (TStrArray{"notes.txt", "alpha.mp3", "Beta.mp3", "gamma.mp3"}));
  // Durations with NaN and both zeros: NaN first, the zeros keep their order.
  audio[size_t(core.Item(1).AudioInfoIndex)].Duration = 0.0;
  audio[size_t(core.Item(2).AudioInfoIndex)].Duration = kNaN;
  audio[size_t(core.Item(3).AudioInfoIndex)].Duration = -0.0;
  // The results fit only if the entry without a record ties with the zeros. Ascending puts Beta
  // first, then notes, alpha and gamma as one run in their previous order. Descending keeps that
  // run and puts NaN last.
  ASSERT_TRUE(core.SortAscending(flvColAudioDuration, 0));
  EXPECT_EQ(host.Names(), (TStrArray{"Beta.mp3", "notes.txt", "alpha.mp3", "gamma.mp3"}));
  ASSERT_TRUE(core.SortDescending(flvColAudioDuration, 0));
  EXPECT_EQ(host.Names(), (TStrArray{"notes.txt", "alpha.mp3", "gamma.mp3", "Beta.mp3"}));
  EXPECT_TRUE(core.IsConsistent());
}

TEST(FileListSort, CombinedColumnsPreferTheImage) {
  ListHost host(TestFolder("combined"));
  TFileListCore &core = *host.core;
  host.AddNamed({"both.bin", "video.bin", "none.bin"});
  core.ItemRef(0).ImageInfoIndex = core.CreateImageSlot(core.Item(0).FullPath());
  core.ItemRef(0).VideoInfoIndex = core.CreateVideoSlot(core.Item(0).FullPath());
  core.ItemRef(1).VideoInfoIndex = core.CreateVideoSlot(core.Item(1).FullPath());
  core.ImageInfos()[0].Width = 300;
  core.VideoInfos()[0].Width = 100;
  core.VideoInfos()[1].Width = 200;
  // both.bin has image width 300 and video width 100, and 300 wins. video.bin has 200, and
  // none.bin has no value and comes first.
  ASSERT_TRUE(core.SortAscending(flvColCombinedWidth, 0));
  EXPECT_EQ(host.Names(), (TStrArray{"none.bin", "video.bin", "both.bin"}));
  core.SetVisibleColumnTypeList(flvColName, flvColCombinedWidth);
  EXPECT_EQ(host.Column(1), (TStrArray{" ", "200", "300"}));
}

TEST(FileListSort, HeaderClicksAlternateAndShortListsOnlyFlipTheDirection) {
  ListHost host(TestFolder("click"));
  TFileListCore &core = *host.core;
  core.SetVisibleColumnTypeList(flvColName, flvColSize);
  // Empty and one-entry lists: nothing sorted, no event, the flag flips.
  core.ColumnHeaderClicked(0);
  // Empty list: the flag flips to false and no sort runs.
  EXPECT_FALSE(core.SortDescendingOnNextClick);
  host.AddNamed({"b"});
  core.ColumnHeaderClicked(0);
  EXPECT_TRUE(core.SortDescendingOnNextClick);
  EXPECT_EQ(host.sortingDone, 0);
  EXPECT_EQ(host.notifier.reordered, 0);
  host.AddNamed({"a", "c"});
  core.ItemRef(0).Size = 5; // b
  core.ItemRef(2).Size = 1; // c
  // Sizes are b 5, c 1, and a left unset. A click on another column sorts ascending whatever the
  // flag says.
  core.ColumnHeaderClicked(0); // first real click: descending
  EXPECT_EQ(host.Names(), (TStrArray{"c", "b", "a"}));
  core.ColumnHeaderClicked(1); // another column: ascending
  EXPECT_EQ(host.Names(), (TStrArray{"a", "c", "b"}));
  EXPECT_EQ(host.sortingDone, 2);
  // A column beyond the visible ones does nothing, not even flip.
  core.ColumnHeaderClicked(2);
  // The flag stays true, which also shows its value after the click on column 1.
  EXPECT_TRUE(core.SortDescendingOnNextClick);
  // Header sorting off: nothing.
  core.AllowSortingColumnHeaders = false;
  core.ColumnHeaderClicked(0);
  EXPECT_EQ(host.Names(), (TStrArray{"a", "c", "b"}));
  EXPECT_EQ(host.sortingDone, 2);
  // Types without a key do nothing at all.
  EXPECT_FALSE(core.Sort(flvColNone, 0, true));
  EXPECT_FALSE(core.Sort(flvColMax, 0, true));
  EXPECT_FALSE(core.Sort(static_cast<TFileListViewColumnType>(99), 0, true));
  EXPECT_EQ(host.sortingDone, 2);
}

TEST(FileListSort, CustomAndDynamicColumnsAsCellsAndKeys) {
  ListHost host(TestFolder("custom"));
  TFileListCore &core = *host.core;
  host.UseCustomColumns(2, 1);
  // Each value holds strings then integers, indexed by column number.
  host.customValues["one"] = {{"Pear", "x"}, {30}};
  host.customValues["two"] = {{"apple"}, {}}; // fewer values than columns
  host.customValues["three"] = {{"banana", "y"}, {-4}};
  host.AddNamed({"one", "two", "three"});
  host.AddColumn(flvColCustomStr, 0);
  host.AddColumn(flvColCustomStr, 1);
  host.AddColumn(flvColCustomInt, 0, flvFormatLeadingZeros3);
  host.AddColumn(flvColCustomDynamicContent, 5);
  core.SetVisibleColumns({{flvColName, 0}, {flvColCustomStr, 0}, {flvColCustomStr, 1}, {flvColCustomInt, 0},
                          {flvColCustomDynamicContent, 5}});
  EXPECT_EQ(host.Column(1), (TStrArray{"Pear", "apple", "banana"}));
  EXPECT_EQ(host.Column(2), (TStrArray{"x", "", "y"}));
  // The second entry has no integer, so its cell is empty.
  EXPECT_EQ(host.Column(3), (TStrArray{"030", "", "0-4"}));
  // No handler: "?" as cell, "?" for every key (the order stays).
  EXPECT_EQ(host.Column(4), (TStrArray{"?", "?", "?"}));
  ASSERT_TRUE(core.SortAscending(flvColCustomDynamicContent, 5));
  EXPECT_EQ(host.Names(), (TStrArray{"one", "two", "three"}));
  // Text keys lower-cased; missing values sort as empty and 0.
  ASSERT_TRUE(core.SortAscending(flvColCustomStr, 0));
  // Lowered keys give apple, banana, pear. On column 1, the missing string "" sorts before x and
  // y.
  EXPECT_EQ(host.Names(), (TStrArray{"two", "three", "one"}));
  ASSERT_TRUE(core.SortAscending(flvColCustomStr, 1));
  EXPECT_EQ(host.Names(), (TStrArray{"two", "one", "three"}));
  ASSERT_TRUE(core.SortAscending(flvColCustomInt, 0));
  // -4, then two's missing value as 0, then 30.
  EXPECT_EQ(host.Names(), (TStrArray{"three", "two", "one"}));
  ASSERT_TRUE(core.SortAscending(flvColCustomInt, 7)); // beyond every entry: all 0
  EXPECT_EQ(host.Names(), (TStrArray{"three", "two", "one"}));
  // With a handler: asked once per entry in list order before anything moves,
  // and the IDs it sets travel with their entries.
  host.UseDynamicContent();
  host.dynamicContent = [](const std::string &name, int32_t fetchId) {
    EXPECT_EQ(fetchId, 5);
    return name == "one" ? std::string("Zulu") : name == "two" ? std::string("alpha") : std::string("mike");
  };
  const TStrArray before = host.Paths();
  ASSERT_TRUE(core.SortAscending(flvColCustomDynamicContent, 5));
  // Before this sort the order is three, two, one, so the calls go at indices 0, 1 and 2 in that
  // order.
  ASSERT_EQ(host.dynamicCalls.size(), 3u);
  EXPECT_EQ(host.dynamicCalls[0], (std::pair<int32_t, std::string>{0, "three"}));
  EXPECT_EQ(host.dynamicCalls[2], (std::pair<int32_t, std::string>{2, "one"}));
  for (const TStrArray &order : host.orderAtCalls) EXPECT_EQ(order, before);
  // The keys are alpha, mike and Zulu. Zulu sorts last, so dynamic keys are lowered too.
  EXPECT_EQ(host.Names(), (TStrArray{"two", "three", "one"}));
  EXPECT_EQ(core.Item(0).ID, -1); // "two" was asked at index 1
  EXPECT_EQ(core.Item(2).ID, -2);
  host.dynamicCalls.clear();
  // Showing the column asks the handler again for each entry; the sort's results are not reused as
  // cells.
  EXPECT_EQ(host.Column(4), (TStrArray{"alpha", "mike", "Zulu"}));
  EXPECT_EQ(host.dynamicCalls.size(), 3u);
  EXPECT_TRUE(core.IsConsistent());
}

// The handler removes entry 0 while keys are being fetched. The sort then gives up, with no
// sorting-done event, and leaves a consistent list of two.
TEST(FileListSort, HandlerThatRemovesEntriesStopsTheSort) {
  ListHost host(TestFolder("reenter"));
  TFileListCore &core = *host.core;
  host.AddNamed({"b", "a", "c"});
  core.OnFetchDynamicColumnContent = [](TFileListCore &c, int32_t index, int32_t, const std::string &, int32_t &,
                                        std::string &content) {
    if (index == 1) c.RemoveSelected({0}, false);
    content = "k";
  };
  EXPECT_FALSE(core.SortAscending(flvColCustomDynamicContent, 0));
  EXPECT_EQ(host.sortingDone, 0);
  EXPECT_EQ(core.ItemCount(), 2);
  EXPECT_TRUE(core.IsConsistent());
}

TEST(FileListSort, NamesThatAreNotUtf8SortAndShowTheirBytes) {
  ListHost host(TestFolder("bytes"));
  const TStrArray names = {"\xff\xfe", "B\xe9", "b\xc3\xa9", "A\x80z"};
  host.AddNamed(names);
  TFileListCore &core = *host.core;
  ASSERT_EQ(core.ItemCount(), 4);
  ASSERT_TRUE(core.SortAscending(flvColName, 0));
  // The keys are lowered first, then compared as unsigned bytes: "a\x80z", then "b\xc3\xa9" before
  // "b\xe9", then "\xff\xfe".
  EXPECT_EQ(host.Names(), (TStrArray{"A\x80z", "b\xc3\xa9", "B\xe9", "\xff\xfe"}));
  core.SetVisibleColumnTypeList(flvColName);
  EXPECT_EQ(host.Column(0), host.Names());
  ASSERT_TRUE(core.SortAscending(flvColPath, 0));
  EXPECT_TRUE(core.IsConsistent());
}

TEST(FileListSort, UnstableModeStillSortsAndKeepsTheListWhole) {
  ListHost host(TestFolder("unstable"));
  TFileListCore &core = *host.core;
  core.SortStable = false;
  host.AddNamed({"d", "B", "a", "c", "b", "A"});
  // Tie order is not fixed in this mode, so only case-folded sortedness is checked.
  ASSERT_TRUE(core.SortAscending(flvColName, 0));
  TStrArray names = host.Names();
  for (std::string &n : names) n = Lower(n);
  EXPECT_EQ(names, (TStrArray{"a", "a", "b", "b", "c", "d"}));
  EXPECT_TRUE(core.IsConsistent());
}

TEST(FileListSort, MovingToAnOrderTakesOnlyPermutations) {
  ListHost host(TestFolder("move"));
  TFileListCore &core = *host.core;
  host.AddNamed({"a", "b", "c", "d", "e"});
  ASSERT_EQ(core.ItemCount(), 5);
  const std::vector<std::vector<int32_t>> refused = {
      {4, 3, 2, 1}, {4, 3, 2, 1, 0, 5}, {0, 1, 2, 3, 3}, {0, 1, 2, 3, 5}, {0, 1, -1, 3, 4}};
  for (const auto &order : refused) {
    EXPECT_FALSE(core.MoveEntriesToOrder(order));
    EXPECT_EQ(host.Names(), (TStrArray{"a", "b", "c", "d", "e"}));
  }
  // Two cycles (0 3 1) and (2 4).
  ASSERT_TRUE(core.MoveEntriesToOrder({3, 0, 4, 1, 2}));
  EXPECT_EQ(host.Names(), (TStrArray{"d", "a", "e", "b", "c"}));
  EXPECT_TRUE(core.IsConsistent());
}
