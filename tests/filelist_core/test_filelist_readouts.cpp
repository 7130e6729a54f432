// Visible columns, the rebuild of the view's columns, auto-size, the read-out
// switches and the default date format.
#include "filelist_test_util.h"

#include <gtest/gtest.h>

using namespace ombrix;
using namespace testutil;

namespace {

using Fixture = CoreHost;

// Collects the header captions in column order, so a whole header can be compared in one
// EXPECT_EQ.
TStrArray Captions(const TFileListViewHeader &header) {
  TStrArray out;
  for (const auto &c : header) out.push_back(c.Caption);
  return out;
}

// Collects the header widths in column order, in the same way as Captions.
TIntArray Widths(const TFileListViewHeader &header) {
  TIntArray out;
  for (const auto &c : header) out.push_back(c.Width);
  return out;
}

} // namespace

// Two visible types shrink the header to Name and Size. Size is right-justified and the widths are
// 150 and 100.
TEST(FileListVisibleColumns, FewerColumnsDeleteTheLastAndRecaption) {
  Fixture f;
  f.core->SetVisibleColumnTypes({flvColName, flvColSize});
  EXPECT_EQ(Captions(f.notifier.header), (TStrArray{"Name", "Size"}));
  EXPECT_EQ(f.notifier.header[1].Alignment, taRightJustify);
  EXPECT_EQ(Widths(f.notifier.header), (TIntArray{150, 100}));
  EXPECT_TRUE(f.core->IsColumnVisible(flvColSize));
  EXPECT_FALSE(f.core->IsColumnVisible(flvColPath));
  TFileListViewColumnType type;
  int32_t sub;
  EXPECT_TRUE(f.core->GetColumnTypeAt(1, type, sub));
  EXPECT_EQ(type, flvColSize);
  // An index past the last column fails and still writes flvColNone into type.
  EXPECT_FALSE(f.core->GetColumnTypeAt(2, type, sub));
  EXPECT_EQ(type, flvColNone);
  EXPECT_TRUE(f.core->IsConsistent());
}

TEST(FileListVisibleColumns, ColumnOrderWithNothingVisibleLeavesNoColumns) {
  Fixture f;
  // Each pair holds an info index and its visible flag. With every flag false there are no view
  // columns and the header is empty. The order still keeps 0, 1 and 5, and info 5 gets OrderIndex
  // 2, its place in the given list.
  f.core->SetColumnOrder({{0, false}, {1, false}, {5, false}}, true, false);
  EXPECT_TRUE(f.core->ViewColumns().empty());
  EXPECT_TRUE(f.notifier.header.empty());
  EXPECT_EQ(f.core->ColumnOrder(), (TIntArray{0, 1, 5}));
  EXPECT_EQ(f.core->ColumnInfos()[5].OrderIndex, 2);
  // Both outputs start with non-default values, so the checks prove that a failed lookup resets
  // type to flvColNone and sub to 0.
  TFileListViewColumnType type = flvColName;
  int32_t sub = 3;
  EXPECT_FALSE(f.core->GetColumnTypeAt(0, type, sub));
  EXPECT_EQ(type, flvColNone);
  EXPECT_EQ(sub, 0);
  // View columns follow the given order and not the info index: 5 then 1 gives Path, then Size.
  // Info 0 ends hidden.
  f.core->SetColumnOrder({{5, true}, {0, false}, {1, true}}, true, false);
  EXPECT_EQ(Captions(f.core->ViewColumns()), (TStrArray{"Path", "Size"}));
  EXPECT_TRUE(f.core->ColumnInfos()[5].Visible);
  EXPECT_FALSE(f.core->ColumnInfos()[0].Visible);
}

TEST(FileListVisibleColumns, UnknownPairsGetEmptyColumns) {
  Fixture f;
  // A pair with no known column gets an empty caption, width 0 and left alignment. The registry
  // then holds 72 entries, one more than the 71 that the ClearAll test keeps.
  f.core->SetVisibleColumns({{flvColName, 0}, {flvColCustomStr, 4}});
  EXPECT_EQ(f.core->ViewColumns()[1], (TFileListViewHeaderColumn{"", 0, taLeftJustify}));
  EXPECT_EQ(f.core->ColumnInfos().size(), 72u);
}

TEST(FileListVisibleColumns, ClearAllEmptiesTheListsButKeepsTheRegistry) {
  Fixture f;
  f.core->SetColumnOrder({{0, true}}, false, false);
  EXPECT_TRUE(f.core->ClearAll());
  EXPECT_TRUE(f.core->VisibleColumns().empty());
  EXPECT_TRUE(f.core->ColumnOrder().empty());
  EXPECT_TRUE(f.core->ViewColumns().empty());
  EXPECT_EQ(f.core->ColumnInfos().size(), 71u);
  // The last count reported to the notifier must be zero once the lists are cleared.
  EXPECT_EQ(f.notifier.counts.back(), 0);
  EXPECT_TRUE(f.core->IsConsistent());
}

TEST(FileListAutoSize, ScalesToTheClientWidthAndKeepsStoredWidths) {
  struct Case {
    TIntArray widths;
    int32_t client;
    TIntArray expected;
  };
  // Each row fits scaling by (client − 25) / sum of widths, with the result truncated. For 525,
  // 500/250 = 2 turns 150,100 into 300,200. For 45, each 10 becomes 10·20/30 = 6.67, cut to 6. If
  // no room is left, or the widths sum to zero, the widths are kept.
  const Case cases[] = {
      {{150, 100}, 525, {300, 200}},
      {{150, 100}, 275, {150, 100}},
      {{100, 50, 50}, 125, {50, 25, 25}},
      {{10, 10, 10}, 45, {6, 6, 6}},    // 30/20 = 1.5: cut, not rounded
      {{150, 100}, 25, {150, 100}},     // no room: kept
      {{150, 100}, 0, {150, 100}},
      {{150, 100}, -40, {150, 100}},
      {{0, 0}, 525, {0, 0}},            // nothing to scale: kept
      {{}, 525, {}},
  };
  for (const Case &c : cases) EXPECT_EQ(AutoSizeColumnWidths(c.widths, c.client), c.expected);

  Fixture f;
  f.core->SetVisibleColumnTypes({flvColName, flvColSize});
  // The client width is set before auto-size is turned on, so switching auto-size on applies the
  // scaling at once.
  f.core->SetClientWidth(525);
  f.core->SetColumnAutoSize(true);
  EXPECT_EQ(Widths(f.core->ViewColumns()), (TIntArray{300, 200}));
  // Scaling changes only the view columns; ColumnInfos keeps the stored width of 150.
  EXPECT_EQ(f.core->ColumnInfos()[0].Width, 150);
  // A client width of 10 leaves no room, so the view falls back to the stored widths.
  f.core->SetClientWidth(10);
  EXPECT_EQ(Widths(f.core->ViewColumns()), (TIntArray{150, 100}));
  f.core->SetColumnAutoSize(false);
  // With auto-size off, a new client width no longer rescales.
  f.core->SetClientWidth(900);
  EXPECT_EQ(Widths(f.core->ViewColumns()), (TIntArray{150, 100}));
}

TEST(FileListReadOuts, SettersStartOnChangeVolumeAndFolderOnEveryTrue) {
  Fixture f;
  f.core->SetReadOutAudioInfo(true);
  f.core->SetReadOutAudioInfo(true);
  // A second true write with no change starts nothing. The second element of the start record
  // marks a start over all entries.
  EXPECT_EQ(f.scheduler.Count(flrcAudio), 1);
  EXPECT_TRUE(f.scheduler.starts.back().second); // over all entries
  f.core->SetReadOutAudioInfo(false);
  f.core->SetReadOutAudioInfo(true);
  EXPECT_EQ(f.scheduler.Count(flrcAudio), 2);
  f.core->SetReadOutVolumeInfo(true);
  f.core->SetReadOutVolumeInfo(true);
  // The volume reader starts on every true write, even with no change, and a false write starts
  // nothing.
  EXPECT_EQ(f.scheduler.Count(flrcVolume), 2);
  f.core->SetReadOutVolumeInfo(false);
  EXPECT_EQ(f.scheduler.Count(flrcVolume), 2);
  // Member-function pointers run each remaining setter twice with true. Each must start its reader
  // once only.
  for (auto setter : {&TFileListCore::SetReadOutVideoInfo, &TFileListCore::SetReadOutImageInfo,
                      &TFileListCore::SetReadOutDocumentInfo, &TFileListCore::SetReadOutTextInfo,
                      &TFileListCore::SetReadOutAttributes}) {
    (f.core.get()->*setter)(true);
    (f.core.get()->*setter)(true);
  }
  for (auto c : {flrcVideo, flrcImage, flrcDocument, flrcText, flrcAttributes}) EXPECT_EQ(f.scheduler.Count(c), 1);
}

TEST(FileListReadOuts, NeededReadOutsFollowColumnsAndLoadedValues) {
  Fixture f;
  f.core->SetReadOutFolderInfo(false);
  // Folder info is turned off before Loaded, so no switch counts as on at load.
  f.core->Loaded(); // nothing on at load
  f.core->SetVisibleColumnTypes({flvColName, flvColCombinedDuration});
  f.core->SetReadOutTextInfo(true);
  // The earlier starts are dropped, so only those from StartNeededReadOuts are counted.
  f.scheduler.starts.clear();
  f.core->StartNeededReadOuts();
  const TFileListReadOutSwitches &s = f.core->ReadOutSwitches();
  EXPECT_TRUE(s.Audio);
  EXPECT_TRUE(s.Video);
  // The combined duration column needs audio and video. Text was switched on after Loaded, and no
  // column needs it, so it ends off.
  EXPECT_FALSE(s.Text || s.Image || s.Document || s.Attributes || s.Volume || s.CheckSums || s.FolderInfo);
  ASSERT_EQ(f.scheduler.starts.size(), 2u);
  EXPECT_EQ(f.scheduler.starts[0].first, flrcAudio); // written before video
  EXPECT_EQ(f.scheduler.starts[1].first, flrcVideo);

  // A switch that was on when the layout was loaded stays on.
  f.core->SetReadOutAudioInfo(false);
  // Volume is on when Loaded runs again, which records it as on at load.
  f.core->SetReadOutVideoInfo(false);
  f.core->SetReadOutVolumeInfo(true);
  f.core->Loaded();
  f.core->SetVisibleColumnTypes({flvColName});
  f.scheduler.starts.clear();
  f.core->StartNeededReadOuts();
  // Volume stays on without a column that needs it, because it was on at load. Audio, off at load
  // and unneeded, stays off.
  EXPECT_TRUE(f.core->ReadOutVolumeInfo());
  EXPECT_FALSE(f.core->ReadOutAudioInfo());
  // Volume acts on every True write.
  ASSERT_EQ(f.scheduler.starts.size(), 1u);
  // The only start is volume's: StartNeededReadOuts writes true to it again, and volume starts on
  // every true write.
  EXPECT_EQ(f.scheduler.starts[0].first, flrcVolume);
}

TEST(FileListReadOuts, NeedsPerColumnGroup) {
  struct Case {
    TFileListViewColumnType type;
    bool TFileListReadOutSwitches::*field;
  };
  const Case cases[] = {
      {flvColFolderDeepness, &TFileListReadOutSwitches::FolderInfo},
      {flvColFileCountDirect, &TFileListReadOutSwitches::FolderInfo},
      {flvColVolumeName, &TFileListReadOutSwitches::Volume},
      {flvColTextWordCount, &TFileListReadOutSwitches::Text},
      {flvColImageImgCount, &TFileListReadOutSwitches::Image},
      {flvColAudioChannels, &TFileListReadOutSwitches::Audio},
      {flvColVideoFPS, &TFileListReadOutSwitches::Video},
      {flvColDocumentPageCount, &TFileListReadOutSwitches::Document},
      {flvColAttributeLink, &TFileListReadOutSwitches::Attributes},
      {flvColCheckSumSHA2_384, &TFileListReadOutSwitches::CheckSums},
  };
  // Each case gets a fresh fixture, so no switch left on by an earlier case can leak in.
  for (const Case &c : cases) {
    Fixture f;
    f.core->SetVisibleColumnTypes({c.type});
    TFileListReadOutSwitches expected;
    // Expected starts from the default value and gets only this case's field set to true.
    expected.*c.field = true;
    EXPECT_EQ(f.core->NeededReadOuts(), expected) << c.type;
  }
  Fixture f;
  // These three columns need no reader, so the needed set equals the default.
  f.core->SetVisibleColumnTypes({flvColAttributeHidden, flvColDateCreated, flvColPathLength});
  EXPECT_EQ(f.core->NeededReadOuts(), TFileListReadOutSwitches{});
}

// Every rebuild used to restart the checksum reader, which re-reads the
// work list each time; only a newly visible checksum column asks for a start.
TEST(FileListReadOuts, ChecksumStartsOnlyWhenAChecksumColumnIsGained) {
  Fixture f;
  f.core->SetVisibleColumnTypes({flvColName, flvColCheckSumMD5});
  // Turning the switch on while MD5 is visible gives the first start.
  f.core->SetReadOutCheckSums(true);
  EXPECT_EQ(f.scheduler.Count(flrcCheckSums), 1);
  // Neither rebuilds with any flags nor a change of width start the checksum reader again.
  f.core->RebuildColumns(true, false, false);
  f.core->RebuildColumns(false, true, false);
  f.core->SetClientWidth(800);
  f.core->RebuildColumns(true, true, true);
  EXPECT_EQ(f.scheduler.Count(flrcCheckSums), 1);
  // Adding SHA1, a checksum column not shown before, gives the second start.
  f.core->SetVisibleColumnTypes({flvColName, flvColCheckSumMD5, flvColCheckSumSHA1});
  EXPECT_EQ(f.scheduler.Count(flrcCheckSums), 2);
  // Losing a column and getting it back needs nothing new.
  f.core->SetVisibleColumnTypes({flvColName, flvColCheckSumSHA1});
  f.core->SetVisibleColumnTypes({flvColName, flvColCheckSumMD5, flvColCheckSumSHA1});
  EXPECT_EQ(f.scheduler.Count(flrcCheckSums), 2);
  // While the switch is off, nothing starts.
  f.core->SetReadOutCheckSums(false);
  // With the switch off, even a new checksum column starts nothing.
  f.core->SetVisibleColumnTypes({flvColCheckSumSHA2_512});
  EXPECT_EQ(f.scheduler.Count(flrcCheckSums), 2);
  EXPECT_TRUE(f.core->IsConsistent());
}

TEST(FileListReadOuts, SuppressedRebuildDoesNothing) {
  Fixture f;
  const int before = f.notifier.headerChanges;
  // While rebuilds are suppressed, a change of visible types neither notifies the header nor
  // alters the fixture's four view columns.
  f.core->ColumnRebuildSuppressed = true;
  f.core->SetVisibleColumnTypes({flvColName});
  EXPECT_EQ(f.notifier.headerChanges, before);
  EXPECT_EQ(f.core->ViewColumns().size(), 4u);
  f.core->ColumnRebuildSuppressed = false;
  // After the flag is cleared, an explicit rebuild applies the one pending column.
  f.core->RebuildColumns(true, true, true);
  EXPECT_EQ(f.core->ViewColumns().size(), 1u);
}

TEST(FileListReadOuts, DestructionStopsReadersFirst) {
  FakeScheduler scheduler;
  {
    TFileListServices services;
    services.Readers = &scheduler;
    // The core is built with only a reader service, and its destructor runs at the closing brace.
    TFileListCore core(services);
  }
  // Destruction must stop the readers exactly once.
  EXPECT_EQ(scheduler.stopped, 1);
}

TEST(FileListDateFormat, DefaultFromSystemFormats) {
  struct Case {
    const char *shortDate;
    const char *longTime;
    const char *expected;
  };
  const Case cases[] = {
      {"dd.MM.yyyy", "hh:nn:ss", "dd.mm.yyyy hh:nn:ss"},
      {"M/d/yy", "h:nn:ss ampm", "mm/dd/yyyy h:nn:ss ampm"},
      {"d.M.yyyy", "hh:nn:ss", "dd.mm.yyyy hh:nn:ss"},
      {"yyyy/MM/dd", "H:nn:ss", "yyyy/mm/dd h:nn:ss"},
      {"d/m/y", "hh:nn", "dd/mm/yyyy hh:nn"},
      // Minutes written "mm" already hold the only "mm": the month stays one letter.
      {"d/M/yyyy", "hh:mm:ss", "dd/m/yyyy hh:mm:ss"},
      {"dd.MM.yyyy", "", "dd.mm.yyyy "},
      {"ДД.ММ.ГГГГ", "hh:nn", "дд.мм.гггг hh:nn"},
  };
  // Day and month widen to two letters, a short year becomes yyyy, and letters go to lower case,
  // Cyrillic included. A space joins the time part, so an empty time leaves a trailing space.
  for (const Case &c : cases) EXPECT_EQ(DefaultDateFormat(c.shortDate, c.longTime), c.expected) << c.shortDate;

  TFormatSettings pinned;
  pinned.shortDateFormat = "d/M/yy";
  pinned.longTimeFormat = "hh:nn:ss";
  const TFormatSettings saved = FormatSettings();
  // The pinned settings apply only while the core is built, and the saved settings return right
  // after. The check then shows that DateFormat is taken at construction.
  SetFormatSettings(pinned);
  TFileListCore core;
  SetFormatSettings(saved);
  EXPECT_EQ(core.DateFormat, "dd/mm/yyyy hh:nn:ss");
}
