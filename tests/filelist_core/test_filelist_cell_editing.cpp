// The texts an in-place editor starts with, and the values it may write back
// into custom columns.
#include "filelist_cells_host.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ombrix;
using namespace testutil;

namespace {

// Short date dd/mm/yyyy, long time hh:nn:ss, "." as date separator.
struct PinnedLocale {
  // Read before the constructor body installs the pinned values, so the destructor can restore
  // whatever settings were in force when the scope began.
  TFormatSettings saved = FormatSettings();
  PinnedLocale() {
    TFormatSettings fs;
    // The "/" in shortDateFormat stands for this separator, which is why every expected date in
    // this file reads like 24.12.2023.
    fs.dateSeparator = '.';
    fs.timeSeparator = ':';
    fs.shortDateFormat = "dd/mm/yyyy";
    fs.longTimeFormat = "hh:nn:ss";
    SetFormatSettings(fs);
  }
  // Restoring on scope exit keeps the pinned locale from reaching tests that run afterwards.
  ~PinnedLocale() { SetFormatSettings(saved); }
};

// Three entries: a.mp3 (file, audio and volume records, custom values),
// b.txt (file without records), sub (a folder), all with custom values.
struct EditHost : ListHost {
  EditHost() : ListHost(TestFolder("celledit_")) {
    // Each entry's values list its strings first and its integers second; 2147483647 is the top of
    // the 32-bit range and comes back unchanged as editing text.
    customValues["a.mp3"] = {{"alpha", "x"}, {7, -3}};
    customValues["b.txt"] = {{"beta", "y"}, {2147483647, 0}};
    // Two string and two integer columns, set before AddNamed: the plain host in
    // OnlyCustomColumnsTakeValues shows that an entry added with no custom columns takes no
    // values.
    UseCustomColumns(2, 2);
    AddNamed({"a.mp3", "b.txt", "sub"});
    TFileListCore &c = *core;
    // As a folder, entry 2 gets " " as its editing size text instead of a number.
    c.ItemRef(2).IsFolder = true;
    // The fraction is 47109 seconds (13 h 5 min 9 s) over 86400, so the editing text carries a
    // time.
    c.ItemRef(0).FileDate = 45284.0 + (13 * 3600 + 5 * 60 + 9) / 86400.0; // 24.12.2023 13:05:09
    // A whole day number has no time part, and the editing text then shows the date alone.
    c.ItemRef(1).FileDate = 45284.0;                                      // midnight
    const int32_t audio = c.CreateAudioSlot(c.Item(0).FullPath());
    c.ItemRef(0).AudioInfoIndex = audio;
    TFileListViewAudioInfo &a = c.AudioInfos()[static_cast<size_t>(audio)];
    a.Artist = "Ann";
    a.Track = "3/12";
    // The comment exists but is empty; entry 1 has no audio slot at all, and the cases expect an
    // empty editing text for both.
    a.Comment = "";
    const int32_t volume = c.CreateVolumeSlot(c.Item(0).FullPath());
    c.ItemRef(0).VolumeInfoIndex = volume;
    // The record holds what Intern returns from the core's string pool, not the text itself.
    c.VolumeInfos()[static_cast<size_t>(volume)].VolumeName = c.StringPool().Intern("DATA");
    // Shown shortened: the editor still gets the stored text.
    c.ExportFormatInfo().TrackNumberOnly = true;
    // The editing text does not follow this display format: the expected dates use the pinned
    // locale's short date and long time.
    c.DateFormat = "yyyy-mm-dd";
  }
};

} // namespace

TEST(FileListCellEditing, EditingTextOfEveryKindOfColumn) {
  PinnedLocale locale;
  EditHost host;
  TFileListCore &c = *host.core;
  struct Case {
    int32_t index;
    TFileListViewColumnType type;
    int32_t subIndex;
    std::string text;
  };
  // Column types without an editing text give "?", rows outside 0..2 give "", and a missing audio
  // or volume record also gives "".
  const Case cases[] = {
      {0, flvColName, 0, "a.mp3"},
      {0, flvColExt, 0, "MP3"},
      {2, flvColSize, 0, " "},
      {0, flvColDate, 0, "24.12.2023 13:05:09"},
      {1, flvColDate, 0, "24.12.2023"},
      {0, flvColVolumeName, 0, "DATA"},
      {1, flvColVolumeName, 0, ""},
      {0, flvColAudioArtist, 0, "Ann"},
      {0, flvColAudioTrack, 0, "3/12"},
      {0, flvColAudioComment, 0, ""},
      {1, flvColAudioTitle, 0, ""},
      {0, flvColCustomStr, 0, "alpha"},
      {1, flvColCustomStr, 1, "y"},
      {0, flvColCustomInt, 1, "-3"},
      {1, flvColCustomInt, 0, "2147483647"},
      {0, flvColAudioDuration, 0, "?"},
      {0, flvColImageWidth, 0, "?"},
      {0, flvColCustomDynamicContent, 0, "?"},
      {0, flvColNone, 0, "?"},
      {0, flvColMax, 0, "?"},
      {-1, flvColName, 0, ""},
      {3, flvColName, 0, ""},
  };
  // The index, type number and sub-index are streamed so a failing case names itself.
  for (const Case &k : cases)
    EXPECT_EQ(c.GetCellEditingText(k.index, k.type, k.subIndex), k.text)
        << k.index << " type " << static_cast<int>(k.type) << "/" << k.subIndex;
  // A file's size and the other caption-form columns are the cell texts.
  std::string shown;
  // Entry 1, b.txt, is a plain file, so each of these types has a caption text to compare against.
  for (TFileListViewColumnType type : {flvColSize, flvColType, flvColPath, flvColFolder, flvColNumbering,
                                       flvColPathLength, flvColFolderLevel, flvColStatus}) {
    // AddColumn gives the column-info index that GetEntryCellText takes, while GetCellEditingText
    // takes the type itself.
    const int32_t info = host.AddColumn(type, 0);
    ASSERT_TRUE(c.GetEntryCellText(1, info, flcfCaption, shown));
    EXPECT_EQ(c.GetCellEditingText(1, type, 0), shown) << static_cast<int>(type);
    // A non-empty text keeps the equality above from passing only because both sides are empty.
    EXPECT_FALSE(shown.empty()) << static_cast<int>(type);
  }
}

TEST(FileListCellEditing, OnlyCustomColumnsTakeValues) {
  EditHost host;
  TFileListCore &c = *host.core;
  struct Case {
    TFileListViewColumnType type;
    int32_t subIndex;
    std::string value;
    bool stored;
    std::string after; // the editing text afterwards
  };
  // Strings are stored as given, spaces included; integers are trimmed of white space, may carry a
  // "+", must be plain decimal and fit 32 bits, and a refused value leaves a.mp3's old 7 in place.
  const Case cases[] = {
      {flvColCustomStr, 0, " spaced ", true, " spaced "},
      {flvColCustomStr, 1, "", true, ""},
      {flvColCustomStr, 2, "beyond", false, ""},
      {flvColCustomInt, 0, " 42 ", true, "42"},
      {flvColCustomInt, 0, "\t-17\n", true, "-17"},
      {flvColCustomInt, 0, "+5", true, "5"},
      {flvColCustomInt, 0, "2147483647", true, "2147483647"},
      {flvColCustomInt, 0, "-2147483648", true, "-2147483648"},
      {flvColCustomInt, 0, "2147483648", false, "7"},
      {flvColCustomInt, 0, "-2147483649", false, "7"},
      {flvColCustomInt, 0, "4x2", false, "7"},
      {flvColCustomInt, 0, "0x10", false, "7"},
      {flvColCustomInt, 0, "", false, "7"},
      {flvColCustomInt, 0, "   ", false, "7"},
      {flvColCustomInt, 2, "1", false, ""},
      {flvColCustomInt, -1, "1", false, ""},
      {flvColName, 0, "renamed", false, "a.mp3"},
      {flvColAudioArtist, 0, "Bob", false, "Ann"},
  };
  for (const Case &k : cases) {
    // A fresh host per case, so each case starts from a.mp3's first values and no earlier write
    // shows through.
    EditHost fresh;
    TFileListCore &f = *fresh.core;
    EXPECT_EQ(f.SetCustomCellValue(0, k.type, k.subIndex, k.value), k.stored) << k.value;
    // Only non-negative sub-indices are read back.
    if (k.subIndex >= 0) {
      EXPECT_EQ(f.GetCellEditingText(0, k.type, k.subIndex), k.after) << k.value;
    }
  }
  // Outside the entries, and an entry added before any custom column existed.
  EXPECT_FALSE(c.SetCustomCellValue(3, flvColCustomStr, 0, "v"));
  EXPECT_FALSE(c.SetCustomCellValue(-1, flvColCustomStr, 0, "v"));
  // This host never calls UseCustomColumns, so its entry has no custom values to write into.
  ListHost plain(TestFolder("celledit_plain_"));
  plain.AddNamed({"c.txt"});
  EXPECT_FALSE(plain.core->SetCustomCellValue(0, flvColCustomStr, 0, "v"));
  EXPECT_FALSE(plain.core->SetCustomCellValue(0, flvColCustomInt, 0, "1"));
}

// Every change of what an output reads counts; reading cells does not.
TEST(FileListCore, EveryChangeOfEntriesOrderCellsOrRecordsCounts) {
  struct Case {
    const char *name;
    std::function<void(EditHost &)> act;
    bool counts;
  };
  // Refused edits and plain reads must leave the count alone; every other action must raise it.
  const Case cases[] = {
      {"custom text edited", [](EditHost &h) { h.core->SetCustomCellValue(0, flvColCustomStr, 0, "new"); }, true},
      {"custom number edited", [](EditHost &h) { h.core->SetCustomCellValue(1, flvColCustomInt, 1, "5"); }, true},
      {"edit refused", [](EditHost &h) { h.core->SetCustomCellValue(0, flvColName, 0, "renamed"); }, false},
      {"sorted", [](EditHost &h) { h.core->Sort(flvColName, 0, false); }, true},
      {"rearranged", [](EditHost &h) { h.core->ApplyEntryOrder({2, 0, 1}); }, true},
      {"added", [](EditHost &h) { h.AddNamed({"d.txt"}); }, true},
      {"one removed", [](EditHost &h) { h.core->RemoveSelected({1}, false); }, true},
      {"all removed", [](EditHost &h) { h.core->RemoveAll(); }, true},
      {"cut by the limit", [](EditHost &h) { h.core->SetFileLimit(1); }, true},
      {"a record created", [](EditHost &h) { h.core->CreateImageSlot(h.core->Item(1).FullPath()); }, true},
      {"cells read",
       [](EditHost &h) {
         std::string text;
         // Columns 0 to 2 of entry 0, the same kind of reads an output makes.
         for (int32_t column = 0; column < 3; ++column) h.core->GetCellText(0, column, text);
         (void)h.core->GetCellEditingText(0, flvColCustomStr, 0);
         (void)h.core->IsConsistent();
       },
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EditHost host;
    // The count is only compared, so any rise counts, whatever its size.
    const uint64_t before = host.core->ChangeCount();
    c.act(host);
    EXPECT_EQ(host.core->ChangeCount() > before, c.counts);
  }
}
