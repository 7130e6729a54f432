// The list's section of a settings document.
#include "base/OBLConfig.h"
#include "filelist/core/FileListCore.h"
#include "filelist/core/FileListSettings.h"
#include "filelist_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace ombrix;
using namespace testutil;

namespace {

// Looks up the first column info of the given type and reads its width. The index from
// FindColumnInfo is used without a check, so callers pass only types the core has a column info
// for.
int32_t WidthOf(TFileListCore &core, TFileListViewColumnType type) {
  return core.ColumnInfos()[static_cast<size_t>(core.FindColumnInfo(type, 0, false))].Width;
}

// Uses TryReadString so that a key stored with an empty value still counts as present. ReadString
// with a "" default could not tell that case from a missing key.
bool Has(const TConfigSaver &ini, const char *key) {
  std::string v;
  return ini.TryReadString("filelist", key, v);
}

} // namespace

// With true as the last argument only changed values are written, and a fresh core writes none of
// the listed keys. With false the defaults appear, except onlytextfiles, which waits for
// ShowFilterOptOnlyTextFiles, and columns, which waits for AllowColumnCustomization.
TEST(FileListSettings, OnlyChangedModeWritesNoDefaults) {
  TFileListCore core;
  // An empty initial dir is what loading an empty section with resetting gives (see
  // MissingKeysAndFolders), so quiet mode has no initial dir to write.
  core.InitialDir.clear();
  TConfigSaver quiet, full;
  core.SaveSettings(quiet, false, "filelist", true);
  for (const char *key : {"filter_name", "filter_name_matchcase", "filter_name_regex", "filter_extension",
                          "subdirectories", "hiddenfiles", "filtersinglefiles", "initialdir_search", "onlytextfiles",
                          "columns", "columnwidths"})
    EXPECT_FALSE(Has(quiet, key)) << key;
  core.SaveSettings(full, false, "filelist", false);
  EXPECT_TRUE(Has(full, "filter_name"));
  // Match case is on by default and is stored as "1".
  EXPECT_EQ(full.ReadString("filelist", "filter_name_matchcase", ""), "1");
  EXPECT_FALSE(Has(full, "onlytextfiles"));
  EXPECT_FALSE(Has(full, "columns"));
  core.ShowFilterOptOnlyTextFiles = true;
  TConfigSaver text;
  core.SaveSettings(text, false, "filelist", false);
  EXPECT_TRUE(Has(text, "onlytextfiles"));
  // The third SetFilter argument turns match case off. Quiet mode then writes it as "0" because it
  // now differs from the default.
  core.FileNameFilter().SetFilter("", false, false);
  TConfigSaver caseOff;
  core.SaveSettings(caseOff, false, "filelist", true);
  EXPECT_EQ(caseOff.ReadString("filelist", "filter_name_matchcase", ""), "0");
}

TEST(FileListSettings, WidthsAreCheckedAndClamped) {
  // A negative expected width means unchanged from the width before loading. First case: size 150
  // is taken, the unknown key is skipped, the non-numeric date is ignored and path -40 is clamped
  // to 0. Second case: 99999999 is clamped to 10000. Third case: an empty value, an empty key and
  // a pair without '=' are all ignored.
  const struct { const char *stored; int32_t size, path, date; } cases[] = {
      {"size=150|nosuchkey=20|date=x|path=-40", 150, 0, -1},
      {"size=99999999|path=7", 10000, 7, -1},
      {"size=|=5|size", -1, -1, -1},
  };
  for (const auto &c : cases) {
    TFileListCore core;
    core.SetVisibleColumnTypeList(flvColName, flvColSize, flvColPath, flvColDate);
    // Baselines are taken after the columns are set up, so the "unchanged" cases compare against
    // them.
    const int32_t size0 = WidthOf(core, flvColSize), path0 = WidthOf(core, flvColPath),
                  date0 = WidthOf(core, flvColDate);
    TConfigSaver ini;
    ini.WriteString("filelist", "columnwidths", c.stored);
    core.LoadSettings(ini, "filelist", true);
    EXPECT_EQ(WidthOf(core, flvColSize), c.size < 0 ? size0 : c.size) << c.stored;
    EXPECT_EQ(WidthOf(core, flvColPath), c.path < 0 ? path0 : c.path) << c.stored;
    // No case gives date a valid value, so it must always keep its width.
    EXPECT_EQ(WidthOf(core, flvColDate), date0) << c.stored;
  }
}

// Each saved key is set away from its default, then loaded into a fresh core with the same visible
// columns.
TEST(FileListSettings, SaveThenLoadRestoresEveryKey) {
  const std::string dir = TestFolder("settings_");
  TFileListCore a;
  a.SetVisibleColumnTypeList(flvColName, flvColSize);
  // The arguments give a regex without match case, as the checks on b show.
  a.FileNameFilter().SetFilter("re.*port", true, false);
  a.FileExtensionFilter().SetCurrentExtensions("txt,pdf");
  a.SearchSubDirectories = false;
  a.AddHiddenFiles = true;
  a.ApplyFilterForSingleFiles = true;
  // The folder must exist, since MissingKeysAndFolders shows that a missing folder is not taken on
  // load.
  a.InitialDir = dir;
  a.ShowFilterOptOnlyTextFiles = true;
  a.AddOnlyTextFiles = true;
  // Widths go to the visible columns in order, so name gets 300 and size gets 77; they are saved
  // as "name=300|size=77".
  a.StoreColumnWidths({300, 77});
  TConfigSaver ini;
  a.SaveSettings(ini, true, "filelist", true);

  TFileListCore b;
  b.SetVisibleColumnTypeList(flvColName, flvColSize);
  // Mirrors a, so that the onlytextfiles key is in play on both sides.
  b.ShowFilterOptOnlyTextFiles = true;
  b.LoadSettings(ini, "filelist", true);
  EXPECT_EQ(b.FileNameFilter().FilterStr, "re.*port");
  EXPECT_TRUE(b.FileNameFilter().FilterStrIsRegex);
  EXPECT_FALSE(b.FileNameFilter().FilterStrMatchCase);
  EXPECT_EQ(b.FileExtensionFilter().GetCurrentExtensionsText(","), a.FileExtensionFilter().GetCurrentExtensionsText(","));
  EXPECT_FALSE(b.SearchSubDirectories);
  EXPECT_TRUE(b.AddHiddenFiles);
  EXPECT_TRUE(b.ApplyFilterForSingleFiles);
  EXPECT_EQ(b.InitialDir, dir);
  EXPECT_TRUE(b.AddOnlyTextFiles);
  EXPECT_EQ(WidthOf(b, flvColName), 300);
  EXPECT_EQ(WidthOf(b, flvColSize), 77);

  // Python's configparser reads the saved section.
  const std::string file = dir + "settings.ini";
  ASSERT_TRUE(ini.SaveToFile(file));
  if (std::system("/usr/bin/python3 -c 'import configparser' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  const std::string out = dir + "py.txt";
  // optionxform=str keeps the keys' case, and utf-8-sig accepts a leading byte order mark. The
  // paths are wrapped in single quotes on the shell line.
  const std::string cmd = "/usr/bin/python3 -c \"import configparser,sys; c=configparser.RawConfigParser(); "
                          "c.optionxform=str; c.read(sys.argv[1], encoding='utf-8-sig'); "
                          "s=c['filelist']; print(s['filter_name']); print(s['subdirectories']); "
                          "print(s['columnwidths'])\" '" + file + "' > '" + out + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(out);
  std::string l1, l2, l3;
  std::getline(in, l1);
  std::getline(in, l2);
  std::getline(in, l3);
  EXPECT_EQ(l1, "re.*port");
  EXPECT_EQ(l2, "0");
  EXPECT_EQ(l3, "name=300|size=77");
}

// With resetting on, an absent subdirectories key restores true, and an initial dir that names no
// folder leaves InitialDir as it was. With resetting off, absent keys change nothing. Resetting on
// an empty section clears InitialDir.
TEST(FileListSettings, MissingKeysAndFolders) {
  TFileListCore core;
  core.SearchSubDirectories = false;
  core.InitialDir = "/tmp";
  TConfigSaver ini;
  ini.WriteString("filelist", "initialdir_search", "/no/such/folder/here");
  core.LoadSettings(ini, "filelist", true);
  EXPECT_TRUE(core.SearchSubDirectories);
  EXPECT_EQ(core.InitialDir, "/tmp");
  TConfigSaver empty;
  core.SearchSubDirectories = false;
  core.LoadSettings(empty, "filelist", false);
  EXPECT_FALSE(core.SearchSubDirectories);
  EXPECT_EQ(core.InitialDir, "/tmp");
  core.LoadSettings(empty, "filelist", true);
  EXPECT_EQ(core.InitialDir, "");
}

TEST(FileListSettings, ColumnsOnlyWhileCustomizable) {
  TFileListCore core;
  const int32_t name = core.FindColumnInfo(flvColName, 0, false);
  const int32_t size = core.FindColumnInfo(flvColSize, 0, false);
  const int32_t date = core.FindColumnInfo(flvColDate, 0, false);
  // Re-stores the name, size and date infos unchanged except for the true passed before Visible.
  for (int32_t i : {name, size, date}) {
    const TFileListViewColumnInfo &info = core.ColumnInfos()[static_cast<size_t>(i)];
    core.SetColumnInfo(i, info.Caption, info.Width, info.ColumnID, info.Alignment, info.EditType, info.FormatType,
                       info.DropDownValues, true, info.Visible);
  }
  TConfigSaver ini;
  // When applied, the string gives date visible, then size hidden. The second date and the bogus
  // key are dropped, and name=x counts as hidden. The saved form at the end shows this.
  ini.WriteString("filelist", "columns", "date=1|size=0|date=0|bogus=1|name=x");
  core.LoadSettings(ini, "filelist", true);
  // Customization is off, so the order is not replaced by the three stored columns.
  EXPECT_NE(core.ColumnOrder().size(), 3u); // ignored while off
  TConfigSaver out;
  core.SaveSettings(out, false, "filelist", false);
  // With customization off, no columns key is written, even with every default written.
  EXPECT_FALSE(Has(out, "columns"));

  core.AllowColumnCustomization = true;
  core.LoadSettings(ini, "filelist", true);
  ASSERT_EQ(core.ColumnOrder().size(), 3u);
  EXPECT_EQ(core.ColumnOrder()[0], date);
  EXPECT_EQ(core.ColumnOrder()[1], size);
  EXPECT_EQ(core.ColumnOrder()[2], name);
  EXPECT_EQ(core.VisibleColumns(), (TIntArray{date}));
  TConfigSaver again;
  core.SaveSettings(again, false, "filelist", true);
  EXPECT_EQ(again.ReadString("filelist", "columns", ""), "date=1|size=0|name=0");
}

TEST(FileListSettings, SmallHelpers) {
  // 0 to 2 map to themselves; every other input, negative ones included, maps to 0.
  const struct { int32_t in, out; } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {5, 0}, {-1, 0}};
  for (const auto &c : cases) EXPECT_EQ(IntToGroupingSortOrder(c.in), c.out) << c.in;
  TFileListViewColumnTypeArr arr;
  // Appends and returns the index of the new element.
  EXPECT_EQ(AddToColumnTypeArr(arr, flvColSize), 0);
  EXPECT_EQ(AddToColumnTypeArr(arr, flvColName), 1);
  EXPECT_EQ(arr, (TFileListViewColumnTypeArr{flvColSize, flvColName}));
}
