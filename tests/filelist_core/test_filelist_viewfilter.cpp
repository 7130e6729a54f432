// The view filter through the host that fills its rules: the rows it keeps,
// the switch, and sorting while it is on.
#include "filelist_cells_host.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ombrix;
using namespace testutil;

namespace {

TFileListViewFilterRec Rule(TFileListViewColumnType type, const std::string &text, int32_t mode, bool lower,
                            int32_t kind = 0) {
  TFileListViewFilterRec r;
  r.ColumnType = type;
  r.Text = text;
  r.MatchMode = mode;
  r.LowerCase = lower;
  r.RuleKind = kind;
  return r;
}

// Entries in DATA/, Data/ and other/, two of them with audio records.
struct Filtered : ListHost {
  Filtered() : ListHost(TestFolder("view")) {
    for (const char *sub : {"DATA", "Data", "other"}) std::filesystem::create_directories(dir + sub);
    core->SetReadOutAudioInfo(true);
    AddNamed({"DATA/a.txt", "other/b.mp3", "Data/c.mp3", "other/d.txt"});
    core->AudioInfos()[size_t(core->Item(1).AudioInfoIndex)].Artist = "The Band";
    core->AudioInfos()[size_t(core->Item(2).AudioInfoIndex)].Artist = "the band";
    core->SetVisibleColumnTypeList(flvColName);
  }
  TStrArray Shown() { return Column(0); }
};

} // namespace

TEST(FileListViewFilter, RulesDecideTheRows) {
  struct {
    const char *what;
    std::vector<TFileListViewFilterRec> rules;
    TStrArray shown;
  } const cases[] = {
      {"no rules", {}, {}},
      {"path starts with, any case", {Rule(flvColPath, "data/", 2, true)}, {"a.txt", "c.mp3"}},
      {"path starts with, exact case", {Rule(flvColPath, "Data/", 2, false)}, {"c.mp3"}},
      {"rule kind 1 never matches", {Rule(flvColPath, "", 1, false, 1)}, {}},
      {"contains, the empty text is in every path", {Rule(flvColPath, "", 1, false)}, {"a.txt", "b.mp3", "c.mp3", "d.txt"}},
      {"artist equal, exact case", {Rule(flvColAudioArtist, "The Band", 0, false)}, {"b.mp3"}},
      {"artist equal, any case; no audio record no match", {Rule(flvColAudioArtist, "THE BAND", 0, true)}, {"b.mp3", "c.mp3"}},
      {"regex whole value, lower-cased", {Rule(flvColAudioArtist, "THE B.*", 3, true)}, {"b.mp3", "c.mp3"}},
      {"regex must match the whole value", {Rule(flvColAudioArtist, "band", 3, true)}, {}},
      {"a column that cannot match", {Rule(flvColName, "a.txt", 0, false)}, {}},
      {"a mode beyond 3", {Rule(flvColPath, "", 4, false)}, {}},
      {"one matching rule of two", {Rule(flvColName, "a.txt", 0, false), Rule(flvColPath, ".txt", 1, false)}, {"a.txt", "d.txt"}},
  };
  for (const auto &c : cases) {
    Filtered host;
    host.core->ViewFilterRules() = c.rules;
    // Starts-with rules name a folder below the test's own.
    for (auto &rule : host.core->ViewFilterRules())
      if (rule.ColumnType == flvColPath && rule.MatchMode == 2) rule.Text = host.dir + rule.Text;
    host.core->SetFilterOn(true);
    EXPECT_EQ(host.core->RowCount(), static_cast<int32_t>(c.shown.size())) << c.what;
    EXPECT_EQ(host.Shown(), c.shown) << c.what;
    EXPECT_TRUE(host.core->IsConsistent()) << c.what;
  }
}

TEST(FileListViewFilter, SwitchingOffShowsEveryEntryAgain) {
  Filtered host;
  TFileListCore &core = *host.core;
  core.ViewFilterRules() = {Rule(flvColPath, "/other/", 1, false)};
  core.SetFilterOn(true);
  EXPECT_EQ(host.Shown(), (TStrArray{"b.mp3", "d.txt"}));
  EXPECT_EQ(core.RowToEntryIndex(0), 1);
  EXPECT_EQ(core.RowToEntryIndex(2), -1);
  // Setting the same value again does nothing (no new row count).
  const size_t counts = host.notifier.counts.size();
  core.SetFilterOn(true);
  EXPECT_EQ(host.notifier.counts.size(), counts);
  core.SetFilterOn(false);
  EXPECT_EQ(host.notifier.counts.back(), 4);
  EXPECT_EQ(host.Shown(), (TStrArray{"a.txt", "b.mp3", "c.mp3", "d.txt"}));
  EXPECT_EQ(core.RowToEntryIndex(3), 3);
  // Suspended: rebuilding does nothing.
  core.ViewFilterSuspended = true;
  core.ApplyViewFilter();
  EXPECT_EQ(core.FilteredRows(), (TIntArray{1, 3}));
  EXPECT_TRUE(core.IsConsistent());
}

TEST(FileListViewFilter, SortRebuildsTheFilteredRows) {
  Filtered host;
  TFileListCore &core = *host.core;
  core.ViewFilterRules() = {Rule(flvColPath, ".mp3", 1, false), Rule(flvColName, "", 1, false)};
  core.SetFilterOn(true);
  EXPECT_EQ(host.Shown(), (TStrArray{"b.mp3", "c.mp3"}));
  ASSERT_TRUE(core.SortDescending(flvColName, 0));
  EXPECT_EQ(core.FilteredRows(), (TIntArray{1, 2})); // d, c, b, a: the two .mp3 entries moved
  EXPECT_EQ(host.Shown(), (TStrArray{"c.mp3", "b.mp3"}));
  EXPECT_EQ(host.sortingDone, 1);
  EXPECT_TRUE(core.IsConsistent());
}

// The rows a sort leaves are the rules' answer for the sorted list, not the
// old rows carried along: what was added or removed since the filter went on
// shows or goes. Only a suspended filter keeps showing the entries it showed.
TEST(FileListViewFilter, SortBuildsTheRowsAgainFromTheRules) {
  struct {
    const char *what;
    std::function<void(Filtered &)> change; // after the filter went on
    bool suspended;
    TIntArray rows;
    TStrArray shown;
  } const cases[] = {
      {"an entry added", [](Filtered &h) { h.AddNamed({"other/0.txt"}); }, false, {0, 2, 4},
       {"0.txt", "b.mp3", "d.txt"}},
      {"an entry removed", [](Filtered &h) { ASSERT_TRUE(h.core->RemoveSelected({1}, false)); }, false, {2},
       {"d.txt"}},
      {"an entry added, suspended", [](Filtered &h) { h.AddNamed({"other/0.txt"}); }, true, {2, 4},
       {"b.mp3", "d.txt"}},
  };
  for (const auto &c : cases) {
    Filtered host;
    TFileListCore &core = *host.core;
    core.ViewFilterRules() = {Rule(flvColPath, "/other/", 1, false)};
    core.SetFilterOn(true);
    ASSERT_EQ(core.FilteredRows(), (TIntArray{1, 3})) << c.what;
    core.ViewFilterSuspended = c.suspended;
    c.change(host);
    ASSERT_TRUE(core.SortAscending(flvColName, 0)) << c.what;
    EXPECT_EQ(core.FilteredRows(), c.rows) << c.what;
    EXPECT_EQ(host.Shown(), c.shown) << c.what;
    EXPECT_EQ(host.notifier.counts.back(), static_cast<int32_t>(c.rows.size())) << c.what;
    EXPECT_EQ(host.sortingDone, 1) << c.what;
    std::string why;
    EXPECT_TRUE(core.IsConsistent(&why)) << c.what << ": " << why;
  }
}

TEST(FileListViewFilter, RemovalKeepsTheFilteredRowsUntilTheyAreRebuilt) {
  Filtered host;
  TFileListCore &core = *host.core;
  core.ViewFilterRules() = {Rule(flvColPath, "", 1, false)};
  core.SetFilterOn(true);
  ASSERT_TRUE(core.RemoveSelected({0, 1}, false));
  // The row count keeps the last filtered length; rows past the entries show nothing.
  EXPECT_EQ(core.RowCount(), 4);
  std::string cell;
  EXPECT_TRUE(core.GetCellText(1, 0, cell));
  EXPECT_FALSE(core.GetCellText(3, 0, cell));
  EXPECT_EQ(cell, "");
  core.ApplyViewFilter();
  EXPECT_EQ(core.RowCount(), 2);
  EXPECT_TRUE(core.IsConsistent());
}
