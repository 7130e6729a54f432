// The list's texts in the loaded language.
#include "filelist/core/FileListCore.h"
#include "filelist/core/FileListLanguage.h"
#include "texts/SprResGlobal.h"

#include <gtest/gtest.h>

using namespace ombrix;

namespace {

// Clears the global TextTable on destruction, so a test that loads a language leaves an empty
// table behind even when an ASSERT ends it early.
struct TextTableGuard {
  ~TextTableGuard() { TextTable.Clear(); }
};

} // namespace

TEST(FileListLanguage, NothingChangesWhileTheTextTableIsEmpty) {
  // Cleared here too, so the outcome does not hang on which test ran before.
  TextTable.Clear();
  TFileListCore core;
  const std::string before = core.Texts().Ok;
  // With an empty table there is nothing to apply: it returns false and the English texts, such as
  // status 0 "New", stay.
  EXPECT_FALSE(ApplyFileListLanguage(core));
  EXPECT_EQ(core.Texts().Ok, before);
  EXPECT_EQ(core.GetStatusText(0), "New");
}

TEST(FileListLanguage, GermanTextsAndBackToEnglishGiveAFreshList) {
  TextTableGuard guard;
  TFileListCore core;
  core.SetVisibleColumnTypeList(flvColName, flvColSize, flvColStatus);
  // Columns are set before the language is applied, so the shown columns' captions come from the
  // table.
  LoadLanguage(1);
  ASSERT_TRUE(ApplyFileListLanguage(core));
  const int32_t size = core.FindColumnInfo(flvColSize, 0, false);
  ASSERT_GE(size, 0);
  EXPECT_EQ(core.ColumnInfos()[static_cast<size_t>(size)].Caption, TextTable[232]);
  EXPECT_EQ(TextTable[232], "Größe");
  EXPECT_EQ(core.ExportFormatInfo().ColumnFormats[flvColSize].Caption, TextTable[232]);
  EXPECT_EQ(core.GetStatusText(0), TextTable[226]);
  EXPECT_EQ(core.GetFileCategoryCaption(0, false), TextTable[239]);
  EXPECT_EQ(GetColumnGroupCaptionSpr(flvColSize), TextTable[281]);
  // This group's caption is two table entries joined by a space.
  EXPECT_EQ(GetColumnGroupCaptionSpr(flvColImageWidth), TextTable[566] + " " + TextTable[314]);
  EXPECT_EQ(core.FileExtensionFilter().StrAllFiles, TextTable[568]);

  // Going through language 6 and back to 0 must leave no trace: core is later compared text by
  // text with a list that only ever saw language 0.
  LoadLanguage(6);
  ASSERT_TRUE(ApplyFileListLanguage(core));
  LoadLanguage(0);
  ASSERT_TRUE(ApplyFileListLanguage(core));

  // The fresh list is built from an empty table, as core was.
  TextTable.Clear();
  TFileListCore fresh;
  fresh.SetVisibleColumnTypeList(flvColName, flvColSize, flvColStatus);
  LoadLanguage(0);
  ApplyFileListLanguage(fresh);
  // The range includes -1 and 11, which are outside the statuses and read "?" (lines below).
  for (int32_t s = -1; s <= 11; ++s) EXPECT_EQ(core.GetStatusText(s), fresh.GetStatusText(s)) << s;
  for (size_t i = 0; i < core.ColumnInfos().size(); ++i)
    EXPECT_EQ(core.ColumnInfos()[i].Caption, fresh.ColumnInfos()[i].Caption) << i;
  EXPECT_EQ(core.Texts().RemoveByStatus, fresh.Texts().RemoveByStatus);
  EXPECT_EQ(core.Texts().CategoryPlural, fresh.Texts().CategoryPlural);
  EXPECT_EQ(core.GetStatusText(-1), "?");
  EXPECT_EQ(core.GetStatusText(11), "?");
  EXPECT_EQ(core.GetStatusText(5), "Error - File not found");
  // The category without a text of its own stays English.
  EXPECT_EQ(core.GetFileCategoryCaption(11, true), "Playlists");
}

TEST(FileListLanguage, GroupCaptionsFollowTheTableAtEveryCall) {
  TextTableGuard guard;
  LoadLanguage(0);
  // Includes flvColCombinedWidth and flvColMax, which fall to "Unknown".
  const struct { TFileListViewColumnType type; std::string caption; } cases[] = {
      {flvColName, "File Name"}, {flvColFolderDeepness, "Folder"}, {flvColDateCreated, "File Date"},
      {flvColSize, "File Property"}, {flvColVolumeName, "Data Medium"}, {flvColTextBOM, "Text File Property"},
      {flvColAudioChannels, "Audio File Property"}, {flvColCheckSumMD5, "Check Sum"},
      {flvColStatus, "Status"}, {flvColNumbering, "General"}, {flvColCustomInt, "Dynamic"},
      {flvColCombinedWidth, "Unknown"}, {flvColMax, "Unknown"}};
  for (const auto &c : cases) EXPECT_EQ(GetColumnGroupCaptionSpr(c.type), c.caption) << c.caption;
  LoadLanguage(1);
  // Not reapplied after the switch: group captions read the table at each call.
  EXPECT_EQ(GetColumnGroupCaptionSpr(flvColStatus), TextTable[233]);
}
