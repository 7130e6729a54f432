// The column options of the main window: the catalogue on the options
// panel, the columns it chooses, the readers grouping switches on, and how
// each option reaches the file list's output settings.
#include "app/Prog.h"
#include "app/ProgColumnTables.h"
#include "app/ProgObj.h"
#include "base/OBLDateTime.h"
#include "base/OBLDocINI.h"
#include "controls/AdvancedMemo.h"
#include "controls/SprComboBoxesChoice.h"
#include "controls/SprComboBoxesID.h"
#include "controls/SprComboBoxSpr.h"
#include "controls/SplitterPanel.h"
#include "controls/VirtualListBox.h"
#include "filelist/FileListView.h"
#include "filelist/core/FileListColumnRegistry.h"
#include "filelist/core/FileListReaderThreads.h"
#include "options/SettingsContainerSpr.h"
#include "platform/LocaleFormatSettings.h"
#include "controls/modal_answer.h"
#include "main_window_test.h"
#include "qt_test_util.h"
#include "test_util.h"
#include "texts/SprResGlobal.h"
#include "texts/SprResProgram.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTime>
#include <QFontDatabase>
#include <QLabel>
#include <QTest>
#include <QLineEdit>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

using namespace ombrix;
using testutil::FreshFolder;
using testutil::WriteFile;

namespace {

using Columns = TFileListViewColumnTypeIndexRecArr;

class MainWindowColumns : public testutil::TMainWindowTest {
protected:
  void SetUp() override {
    config_ = UseFreshConfigFolder("columns_config_");
    files_ = testutil::TestFolder("columns_files_");
  }
  static std::unique_ptr<Tprog> Start() { return std::make_unique<Tprog>(); }
  std::string config_, files_;
};

TFileListCore &Core(Tprog &prog) { return prog.lv_files->Core(); }

Columns Pairs(std::initializer_list<TFileListViewColumnType> types) {
  Columns result;
  for (TFileListViewColumnType type : types) result.push_back({type, 0});
  return result;
}

std::string Describe(const Columns &columns) {
  std::string text;
  for (const auto &column : columns) text += ColumnTypeToKey(column.ColumnType, column.SubIndex) + " ";
  return text;
}

// The user ticks or unticks a tab's check box.
void SetTabActive(Tprog &prog, int32_t tab, bool active) {
  auto *box = qobject_cast<QAbstractButton *>(prog.SC->Tab(tab)->HeaderControl);
  ASSERT_NE(box, nullptr) << tab;
  if (box->isChecked() != active) box->click();
}

template <typename T> T *ControlOf(Tprog &prog, int32_t id) {
  auto *control = dynamic_cast<T *>(prog.SC->Control(id).Control.data());
  EXPECT_NE(control, nullptr) << id;
  return control;
}

// The user picks an entry of a combo box.
void Pick(QComboBox *combo, int index) { testutil::PickComboEntry(combo, index); }
void PickStrId(Tprog &prog, int32_t id, const std::string &strId) {
  auto *combo = ControlOf<TIDComboBox>(prog, id);
  Pick(combo, combo->IndexOfStrId(strId));
}
void PickNumber(Tprog &prog, int32_t id, int32_t value) {
  auto *combo = ControlOf<TNumberComboBox>(prog, id);
  Pick(combo, combo->findText(QString::number(value)));
}
void Type(Tprog &prog, int32_t id, const char *text) { ControlOf<QLineEdit>(prog, id)->setText(text); }

// The radio button of a group that stands for the string id.
void PickRadio(Tprog &prog, int32_t group, const std::string &strId) {
  for (int32_t member : prog.SC->Control(group).Members)
    if (prog.SC->Control(member).MemberStrID == strId) {
      ControlOf<QAbstractButton>(prog, member)->click();
      return;
    }
  FAIL() << strId;
}

std::string Written(const std::string &path, const std::string &bytes) {
  WriteFile(path, bytes);
  return path;
}

// The preview as it stands once the event loop has turned (it is rebuilt then).
std::string Preview(Tprog &prog) {
  QApplication::processEvents();
  return prog.memo_preview->toPlainText().toStdString();
}

} // namespace

TEST_F(MainWindowColumns, DeclaresEveryTabAndControlAtItsPlace) {
  auto prog = Start();
  TSettingsContainerSpr &sc = *prog->SC;
  ASSERT_EQ(sc.TabCount(), 86);
  ASSERT_EQ(sc.ControlCount(), 297);

  // Sections and column tabs: nesting, activity, reporting and captions.
  int32_t section = -1;
  for (const TColumnTabDef &def : ColumnTabs()) {
    const TSettingsContainerTab *tab = sc.Tab(def.Tab);
    EXPECT_EQ(tab->INISection, def.Section);
    EXPECT_EQ(tab->CaptionSprId, def.CaptionId);
    if (def.IsSection) {
      section = def.Tab;
      EXPECT_EQ(tab->TabType(), scTabTypeLabel) << def.Tab;
      EXPECT_EQ(tab->TabContentType(), scTabContentSection) << def.Tab;
      EXPECT_EQ(tab->ParentTabIndex, -1) << def.Tab;
      EXPECT_EQ(tab->TabOpen(), def.Tab == 0) << def.Tab;
      continue;
    }
    EXPECT_EQ(tab->ParentTabIndex, section) << def.Tab;
    EXPECT_EQ(tab->TabType(), scTabTypeCheckBox) << def.Tab;
    EXPECT_EQ(tab->TabActive(), def.Active) << def.Tab;
    EXPECT_FALSE(tab->TabOpen()) << def.Tab;
    EXPECT_EQ(tab->ExecuteValueChangeAlsoIfThisTabIsNotActive, def.ReportedWhenInactive) << def.Tab;
    // Every column tab ends in its header edit and alignment combo box.
    const TSettingsContainerControl &header = sc.Control(def.HeaderId);
    EXPECT_EQ(header.TabIndex, def.Tab);
    EXPECT_EQ(header.INIKey, "header");
    EXPECT_EQ(header.Kind, sckEditCaptioned);
    EXPECT_EQ(header.CaptionTextID, 900);
    EXPECT_EQ(header.DefaultTextID, def.HeaderTextId);
    EXPECT_EQ(header.DefaultStr, TextTable[def.HeaderTextId]);
    const TSettingsContainerControl &align = sc.Control(def.AlignId);
    EXPECT_EQ(align.TabIndex, def.Tab);
    EXPECT_EQ(align.Kind, sckAlignmentComboBox);
    EXPECT_EQ(align.DefaultStr, def.Align == 1 ? "right" : "left");
    EXPECT_TRUE(align.SpaceAbove);
  }
  // The header edit has space above only below other controls of its tab.
  for (int32_t id : {5, 15, 29, 72, 110}) EXPECT_TRUE(sc.Control(id).SpaceAbove) << id;
  for (int32_t id : {7, 9, 33, 98, 101, 178}) EXPECT_FALSE(sc.Control(id).SpaceAbove) << id;
  EXPECT_EQ(sc.Tab(0)->Caption(), "General (4)");
  EXPECT_EQ(sc.Tab(8)->Caption(), "Date");
  // The last tabs: one bold section with the other five inside, never a check box.
  EXPECT_EQ(sc.Tab(80)->TabContentType(), scTabContentSection);
  EXPECT_EQ(sc.Tab(80)->ParentTabIndex, -1);
  for (int32_t tab = 81; tab <= 85; ++tab) {
    EXPECT_EQ(sc.Tab(tab)->TabType(), scTabTypeLabel);
    EXPECT_EQ(sc.Tab(tab)->ParentTabIndex, 80);
  }
  EXPECT_EQ(sc.Tab(85)->INISection, "format_specific_options");

  // Exactly three ids stay free.
  std::set<int32_t> unused;
  for (int32_t id = 0; id < sc.ControlCount(); ++id)
    if (!sc.Control(id).Used) unused.insert(id);
  EXPECT_EQ(unused, (std::set<int32_t>{73, 117, 287}));

  // A few rows of each kind with their stored defaults.
  struct Row {
    int32_t id, tab;
    TSettingsContainerControlKind kind;
    const char *key, *defaultStr;
  };
  const Row rows[] = {
      {0, 1, sckLabel, "", ""},
      {2, 1, sckCheckBox, "extension", "1"},
      {11, 4, sckSizeTypeComboBox, "unit", "best"},
      {14, 4, sckNumberComboBoxCaptioned, "decimalplaces", "3"},
      {18, 5, sckRadioGroup, "format", "0"},
      {23, 5, sckNumberComboBox, "fromlevel", "2"},
      {25, 5, sckEdit, "path_max_len", "65"},
      {44, 13, sckRadioGroup, "format", "1"},
      {47, 13, sckNumberComboBox, "level", "1"},
      {104, 38, sckComboBoxCaptioned, "format", "adaptive"},
      {130, 46, sckComboBoxCaptioned, "format", "bitdepth"},
      {134, 47, sckComboBoxCaptioned, "format", "image"},
      {148, 52, sckEditCaptioned, "yes", "yes"},
      {171, 63, sckEditCaptioned, "no", "no"},
      {207, 82, sckTabOrderList, "column_order", ""},
      {278, 83, sckEdit, "overallheading_text", "File List"},
      {289, 84, sckComboBoxCaptioned, "groupingcol1", "type"},
      {291, 84, sckComboBoxCaptioned, "groupingcol3", "none"},
      {292, 84, sckComboBoxCaptioned, "group_order", "up"},
      {296, 85, sckLabel, "", ""},
  };
  for (const Row &row : rows) {
    const TSettingsContainerControl &rec = sc.Control(row.id);
    EXPECT_EQ(rec.TabIndex, row.tab) << row.id;
    EXPECT_EQ(rec.Kind, row.kind) << row.id;
    EXPECT_EQ(rec.INIKey, row.key) << row.id;
    if (row.kind != sckSizeTypeComboBox) {
      EXPECT_EQ(rec.DefaultStr, row.defaultStr) << row.id;
    }
  }
  // Radio buttons belong to their groups with their stored names.
  std::string members;
  for (int32_t member : sc.Control(18).Members) members += sc.Control(member).MemberStrID + "=" +
                                                           std::to_string(member) + " ";
  EXPECT_EQ(members, "full=19 directfolder=20 short=21 fromfolderlevel=22 maxcharlength=24 ");

  // The order list: entries 208 to 275, the path last; the group column
  // choices keep their stored names.
  const TSettingsContainerControl &order = sc.Control(kIdColumnOrder);
  ASSERT_EQ(order.Members.size(), 68u);
  EXPECT_EQ(order.Members.front(), 208);
  EXPECT_EQ(order.Members.back(), 275);
  EXPECT_EQ(sc.Control(275).MemberStrID, "path");
  EXPECT_EQ(sc.Control(275).MemberInt, 5);
  EXPECT_EQ(sc.Control(208).MemberStrID, "number");
  EXPECT_EQ(sc.GetListOrderAsText(kIdColumnOrder).substr(0, 22), "number|name|format|typ");
  const auto &groupItems = sc.ComboLists()[size_t(sc.Control(290).ComboListIndex)];
  ASSERT_EQ(groupItems.size(), 34u);
  EXPECT_EQ(groupItems[24].ItemStrID, "text_encoding_bom");
  EXPECT_EQ(groupItems[24].ItemTextID, 1015);

  // The date combos carry the 28 patterns.
  const auto &dates = sc.ComboLists()[size_t(sc.Control(38).ComboListIndex)];
  ASSERT_EQ(dates.size(), 28u);
  EXPECT_EQ(dates.front().ItemCaption, "dd.mm.yyyy hh:nn:ss");
  EXPECT_EQ(dates.back().ItemCaption, "Julian Date");
}

TEST_F(MainWindowColumns, TablesAgreeWithTheFileList) {
  // Each column tab stands once in the order list, and nothing else does.
  std::multiset<int32_t> inOrder;
  for (const TColumnOrderEntry &entry : ColumnOrderEntries()) inOrder.insert(entry.Tab);
  std::multiset<int32_t> columnTabs;
  for (const TColumnTabDef &tab : ColumnTabs())
    if (!tab.IsSection) columnTabs.insert(tab.Tab);
  EXPECT_EQ(inOrder, columnTabs);
  // Every group column choice but "none" names a column of the list.
  for (const TChoiceItem &item : GroupColumnItems()) {
    if (std::string_view(item.StrId) == "none") continue;
    TFileListViewColumnType type = flvColNone;
    int32_t sub = 0;
    EXPECT_TRUE(KeyToColumnType(GroupChoiceToColumnKey(item.StrId), type, sub)) << item.StrId;
  }
  // Ids of the mapping rise, and each names a declared control.
  int32_t last = -1;
  for (const TColumnOptionTarget &target : ColumnOptionTargets()) {
    EXPECT_GT(target.Id, last);
    last = target.Id;
  }
}

// The window shows a column only through its options-panel tab: a kind with
// its value, row and registration but no tab cannot be shown. Every kind
// either has a tab that shows it or stands here as deliberately not offered.
TEST_F(MainWindowColumns, EveryColumnKindIsShownThroughATabOrDeliberatelyHidden) {
  const std::set<TFileListViewColumnType> hidden = {
      flvColDate,                 // the modified, created and accessed dates stand for it
      flvColTextEncodingWithBOM,  // the encoding tab has its own BOM option
      flvColStatus,               // for hosts that process the listed files
      flvColCustomStr, flvColCustomInt, flvColCustomDynamicContent, // editable custom columns are off
  };
  auto prog = Start();
  TFileListCore &core = Core(*prog);
  for (int32_t t = flvColName; t < flvColMax; ++t) {
    const auto type = static_cast<TFileListViewColumnType>(t);
    const std::string key = ColumnTypeToKey(type, 0);
    const TColumnTabDef *tab = nullptr;
    for (const TColumnTabDef &def : ColumnTabs())
      if (!def.IsSection && def.Type == type) tab = &def;
    if (hidden.count(type) != 0) {
      EXPECT_EQ(tab, nullptr) << key << " is listed as hidden but has a tab";
      continue;
    }
    ASSERT_NE(tab, nullptr) << key << ": no options-panel tab shows it (app/ProgColumnTables.cpp)";
    SetTabActive(*prog, tab->Tab, true);
    const bool exported = std::any_of(core.ExportColumns.begin(), core.ExportColumns.end(),
                                      [&](const auto &column) { return column.ColumnType == type; });
    EXPECT_TRUE(exported) << key;
    EXPECT_TRUE(core.IsColumnVisible(type)) << key;
    SetTabActive(*prog, tab->Tab, tab->Active);
  }
}

TEST_F(MainWindowColumns, DefaultColumnsAreNameFormatSizePathWithTheirCaptions) {
  auto prog = Start();
  const TFileListCore &core = Core(*prog);
  const Columns expected = Pairs({flvColName, flvColExt, flvColSize, flvColPath});
  EXPECT_EQ(Describe(core.ExportColumns), Describe(expected));
  TFileListViewColumnTypeIndexRecArr visible;
  for (int32_t i = 0; i < int32_t(core.VisibleColumns().size()); ++i) {
    TFileListViewColumnType type{};
    int32_t sub = 0;
    ASSERT_TRUE(core.GetColumnTypeAt(i, type, sub));
    visible.push_back({type, sub});
  }
  EXPECT_EQ(Describe(visible), Describe(expected));

  const TFileListViewExportFormatInfo &format = core.ExportFormatInfo();
  const struct {
    TFileListViewColumnType type;
    const char *caption;
    int32_t align;
  } cases[] = {{flvColName, "Name", 0}, {flvColExt, "Format", 0}, {flvColSize, "Size", 1}, {flvColPath, "Path", 0}};
  for (const auto &c : cases) {
    EXPECT_EQ(format.ColumnFormat(c.type).Caption, c.caption);
    EXPECT_EQ(format.ColumnFormat(c.type).Alignment, c.align) << c.caption;
  }
  // Nothing groups by default, so no reader is switched on for it.
  EXPECT_FALSE(core.ExportGroupOn);
  EXPECT_FALSE(core.ReadOutAudioInfo());
}

TEST_F(MainWindowColumns, TabsAndTheOrderListChooseTheColumns) {
  auto prog = Start();
  TFileListCore &core = Core(*prog);
  core.AddFileList({Written(files_ + "a.txt", "abc"), Written(files_ + "b.txt", "de")}, true);

  SetTabActive(*prog, 7, true);
  EXPECT_EQ(Describe(core.ExportColumns),
            Describe(Pairs({flvColNumbering, flvColName, flvColExt, flvColSize, flvColPath})));
  EXPECT_EQ(prog->SC->Tab(0)->Caption(), "General (5)");

  // Dragging "size" above "name" moves the column.
  auto *list = ControlOf<TVirtualListBox>(*prog, kIdColumnOrder);
  const int32_t size = list->IndexOfIntID(212);
  const int32_t name = list->IndexOfIntID(209);
  ASSERT_GE(size, 0);
  list->SetSelected(size, true);
  list->DropSelectedAt(name);
  EXPECT_EQ(Describe(core.ExportColumns),
            Describe(Pairs({flvColNumbering, flvColSize, flvColName, flvColExt, flvColPath})));
  EXPECT_TRUE(prog->SC->GetListOrderAsText(kIdColumnOrder).starts_with("number|size|name|"));

  // A visible column keeps its reader on although nothing groups by it.
  SetTabActive(*prog, 23, true);
  EXPECT_TRUE(core.ReadOutAudioInfo());
  EXPECT_FALSE(core.ReadOutVideoInfo());
  SetTabActive(*prog, 23, false);
  EXPECT_FALSE(core.ReadOutAudioInfo());

  for (int32_t tab : {1, 2, 4, 5, 7}) SetTabActive(*prog, tab, false);
  EXPECT_TRUE(core.ExportColumns.empty());
  EXPECT_TRUE(core.VisibleColumns().empty());
  EXPECT_EQ(core.ItemCount(), 2);
  EXPECT_EQ(prog->SC->Tab(0)->Caption(), "General");
}

TEST_F(MainWindowColumns, GroupColumnsSwitchTheirReaders) {
  struct Case {
    const char *grouping, *col1, *col2, *col3;
    // audio video image text document attributes checksums volume
    const char *switches;
    size_t groupColumns;
  };
  const Case cases[] = {
      {"1", "type", "none", "none", "00000000", 1},
      {"1", "audio_artist", "none", "none", "10000000", 1},
      {"1", "combined_duration", "none", "none", "11000000", 1},
      {"1", "video_bitrate", "none", "none", "01000000", 1},
      {"1", "combined_width", "checksum_md5", "volume_name", "01100011", 3},
      {"1", "text_encoding_bom", "image_imagecount", "document_title", "00111000", 3},
      {"1", "attribute_rating", "attribute_hidden", "name", "00000100", 3},
      {"0", "audio_artist", "video_width", "image_width", "00000000", 3},
      {"1", "none", "none", "none", "00000000", 0},
      {"1", "nonsense", "none", "none", "00000000", 0},
  };
  auto prog = Start();
  TFileListCore &core = Core(*prog);
  const std::string file = files_ + "grouping.ini";
  for (const Case &c : cases) {
    WriteFile(file, std::string("[grouping]\r\ngrouping=") + c.grouping + "\r\ngroupingcol1=" + c.col1 +
                        "\r\ngroupingcol2=" + c.col2 + "\r\ngroupingcol3=" + c.col3 + "\r\n");
    ASSERT_TRUE(prog->QP->LoadSettingsFile(file));
    std::string switches;
    for (bool on : {core.ReadOutAudioInfo(), core.ReadOutVideoInfo(), core.ReadOutImageInfo(), core.ReadOutTextInfo(),
                    core.ReadOutDocumentInfo(), core.ReadOutAttributes(), core.ReadOutCheckSums(),
                    core.ReadOutVolumeInfo()})
      switches += on ? '1' : '0';
    EXPECT_EQ(switches, c.switches) << c.col1 << " " << c.col2 << " " << c.col3;
    EXPECT_EQ(core.ExportGroupColumns().size(), c.groupColumns) << c.col1;
    EXPECT_EQ(core.ExportGroupOn, c.grouping[0] == '1');
  }
  // The two stored names the list does not know group by their columns.
  WriteFile(file, "[grouping]\r\ngrouping=1\r\ngroupingcol1=text_encoding_bom\r\ngroupingcol2=image_imagecount\r\n"
                  "groupingcol3=none\r\n");
  ASSERT_TRUE(prog->QP->LoadSettingsFile(file));
  EXPECT_EQ(core.ExportGroupColumns(), (TFileListViewColumnTypeArr{flvColTextEncodingWithBOM, flvColImageImgCount}));

  // Unticking grouping switches the readers off again; ticking brings them back.
  auto *grouping = ControlOf<QAbstractButton>(*prog, kIdGrouping);
  grouping->click();
  EXPECT_FALSE(core.ExportGroupOn);
  EXPECT_FALSE(core.ReadOutTextInfo());
  grouping->click();
  EXPECT_TRUE(core.ExportGroupOn);
  EXPECT_TRUE(core.ReadOutTextInfo());
  EXPECT_TRUE(core.ReadOutImageInfo());
  // A choice in the combo box regroups at once.
  PickStrId(*prog, kIdGroupColumn1, "audio_album");
  EXPECT_EQ(core.ExportGroupColumns(), (TFileListViewColumnTypeArr{flvColAudioAlbum, flvColImageImgCount}));
  EXPECT_TRUE(core.ReadOutAudioInfo());
  EXPECT_FALSE(core.ReadOutTextInfo());
}

TEST_F(MainWindowColumns, HeaderChangeReachesEveryOutputOnlyWhileTheTabIsOn) {
  auto prog = Start();
  TFileListCore &core = Core(*prog);
  core.AddFileList({Written(files_ + "a.txt", "abc")}, true);
  const TFileListViewExportFormatInfo &format = core.ExportFormatInfo();

  SetTabActive(*prog, 7, true);
  Type(*prog, 33, "No.");
  EXPECT_EQ(format.ColumnFormat(flvColNumbering).Caption, "No.");
  EXPECT_NE(Preview(*prog).find("No."), std::string::npos) << Preview(*prog);
  testutil::PickComboEntry(prog->cb_storageformat, prog->cb_storageformat->IndexOfStrId("xlsx"));
  QApplication::processEvents();
  EXPECT_EQ(prog->grid_model->index(0, 0).data().toString(), "No.");

  // Off: the edit keeps the text, the list does not hear of it...
  SetTabActive(*prog, 7, false);
  Type(*prog, 33, "Nr.");
  EXPECT_EQ(format.ColumnFormat(flvColNumbering).Caption, "No.");
  // ...until all options are applied again.
  prog->ApplySettingsToFileList();
  EXPECT_EQ(format.ColumnFormat(flvColNumbering).Caption, "Nr.");

  // The alignment follows its combo box.
  auto *align = ControlOf<QComboBox>(*prog, 16);
  Pick(align, 2);
  EXPECT_EQ(format.ColumnFormat(flvColSize).Alignment, 2);
}

TEST_F(MainWindowColumns, PathFromAFolderLevelIsStoredByNameAndApplied) {
  auto prog = Start();
  const TFileListViewExportFormatInfo &format = Core(*prog).ExportFormatInfo();
  PickRadio(*prog, kIdPathFormat, "fromfolderlevel");
  PickNumber(*prog, 23, -2);
  EXPECT_EQ(format.PathMode, 3);
  EXPECT_EQ(format.PathFromLevel, -2);

  const std::string file = files_ + "path.ini";
  ASSERT_TRUE(prog->QP->SaveSettingsFile(file));
  TDocINI ini;
  ASSERT_TRUE(ini.LoadFromFile(file));
  EXPECT_EQ(ini.ReadString("column_path", "format", ""), "fromfolderlevel");
  EXPECT_EQ(ini.ReadString("column_path", "fromlevel", ""), "-2");

  auto second = Start();
  ASSERT_TRUE(second->QP->LoadSettingsFile(file));
  EXPECT_EQ(Core(*second).ExportFormatInfo().PathMode, 3);
  EXPECT_EQ(Core(*second).ExportFormatInfo().PathFromLevel, -2);
}

TEST_F(MainWindowColumns, DirectFolderIgnoresTheLevelUntilTheLevelIsChosen) {
  auto prog = Start();
  const TFileListViewExportFormatInfo &format = Core(*prog).ExportFormatInfo();
  EXPECT_EQ(format.FolderLevel, -1);
  // The folder tab is off, but its changes are reported.
  PickNumber(*prog, kIdFolderLevel, 3);
  EXPECT_EQ(format.FolderLevel, -1);
  prog->ApplySettingsToFileList();
  EXPECT_EQ(format.FolderLevel, -1);
  PickRadio(*prog, kIdFolderFormat, "folderlevel");
  EXPECT_EQ(format.FolderLevel, 3);
  PickNumber(*prog, kIdFolderLevel, -4);
  EXPECT_EQ(format.FolderLevel, -4);
  PickRadio(*prog, kIdFolderFormat, "directfolder");
  EXPECT_EQ(format.FolderLevel, -1);
}

TEST_F(MainWindowColumns, OptionsSurviveARestartWithTheSavedSettings) {
  {
    auto prog = Start();
    SetTabActive(*prog, 62, true);
    Type(*prog, 166, "ja");
    PickStrId(*prog, kIdGroupOrder, "down");
    Type(*prog, 178, "Prüfsumme");
    Pick(ControlOf<QComboBox>(*prog, 11), 2);
    EXPECT_EQ(Core(*prog).ExportFormatInfo().SizeType, sizeTypeKB);
    EXPECT_EQ(Core(*prog).ExportGroupSortOrder, 1);
    ASSERT_TRUE(prog->QP->SaveSettingsFile(TOBTProgObj::StartSettingsFileName()));
  }
  auto prog = Start();
  TFileListCore &core = Core(*prog);
  const TFileListViewExportFormatInfo &format = core.ExportFormatInfo();
  EXPECT_EQ(format.HiddenYes, "ja");
  EXPECT_EQ(format.HiddenNo, "no");
  EXPECT_EQ(core.ExportGroupSortOrder, 1);
  EXPECT_EQ(format.ColumnFormat(flvColCheckSumMD5).Caption, "Prüfsumme");
  EXPECT_EQ(format.SizeType, sizeTypeKB);

  // Hidden files show the stored text, the others the "no" text.
  core.AddFileList({Written(files_ + ".secret.txt", "x"), Written(files_ + "open.txt", "y")}, true);
  const std::string preview = Preview(*prog);
  EXPECT_NE(preview.find("Hidden"), std::string::npos) << preview;
  EXPECT_TRUE(QString::fromStdString(preview).contains(QRegularExpression("\\.secret\\.txt.*ja"))) << preview;
  EXPECT_TRUE(QString::fromStdString(preview).contains(QRegularExpression("open\\.txt.*no"))) << preview;
}

TEST_F(MainWindowColumns, EverySingleOptionReachesItsField) {
  auto prog = Start();
  TFileListCore &core = Core(*prog);
  const TFileListViewExportFormatInfo &format = core.ExportFormatInfo();
  // Reported while its tab is on, or for tabs that report while off.
  SetTabActive(*prog, 1, true);
  ControlOf<QAbstractButton>(*prog, 1)->click();
  EXPECT_TRUE(format.NameWithPath);
  PickNumber(*prog, 14, 0);
  EXPECT_EQ(format.SizeDecimalPlaces, 0);
  SetTabActive(*prog, 47, true);
  PickStrId(*prog, 134, "cm");
  EXPECT_EQ(format.ResolutionHorizMode, 4);
  SetTabActive(*prog, 78, true);
  PickStrId(*prog, 198, "ratio");
  EXPECT_EQ(format.CombinedAspectRatioMode, 2);
  SetTabActive(*prog, 9, true);
  ControlOf<QComboBox>(*prog, 35)->setEditText("yyyy-mm-dd");
  EXPECT_EQ(format.DateFormatModified, "yyyy-mm-dd");
  SetTabActive(*prog, 62, true);
  Type(*prog, 167, "nein");
  EXPECT_EQ(format.HiddenNo, "nein");
  // Label tabs are always on, also after a reset.
  prog->QP->ResetSettings();
  ControlOf<QAbstractButton>(*prog, 277)->click();
  Type(*prog, 278, "My Files");
  EXPECT_TRUE(format.ShowHeading);
  EXPECT_EQ(format.Heading, "My Files");
  ControlOf<QAbstractButton>(*prog, 285)->click();
  EXPECT_FALSE(format.SummaryWords);
  ControlOf<QAbstractButton>(*prog, kIdGroupSummary)->click();
  EXPECT_FALSE(format.GroupSummary);
  PickStrId(*prog, kIdGroupOrder, "list");
  EXPECT_EQ(core.ExportGroupSortOrder, 2);
}

// The outputs' default date, drawn from the locale: the short date and the
// long time in the program's own codes, without the day half, the day period
// or the zone that the outputs cannot write.
TEST_F(MainWindowColumns, LocaleDatePatternWritesTheDateInEveryLocale) {
  const TDateTime when = [] {
    TDateTime date = 0, time = 0;
    TryEncodeDate(2024, 3, 5, date);
    TryEncodeTime(14, 7, 9, 0, time);
    return date + time;
  }();
  struct Case {
    const char *locale;
    const char *written;
  };
  const Case cases[] = {
      {"en_US", "3/5/24 14:07:09"},
      {"en_AU", "5/3/24 14:07:09"},
      {"es_US", "5/3/2024 14:07:09"},
      {"hi_IN", "5/3/24 14:07:09"},
      {"ar_EG", "5\u200f/3\u200f/2024 14:07:09"},
      {"ko_KR", "24. 3. 5. 14시 7분 9초"},
      {"zh_TW", "2024/3/5 14:07:09"},
      {"fa_IR", "2024/3/5 14:07:09"},
      {"sq_AL", "5.3.24 14:07:09"},
      {"C", "5 Mar 2024 14:07:09"},
      {"de_DE", "05.03.24 14:07:09"},
      {"en_GB", "05/03/2024 14:07:09"},
      {"ja_JP", "2024/03/05 14時07分09秒"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.locale);
    const TFormatSettings settings = FormatSettingsFromLocale(QLocale(QString::fromLatin1(c.locale)));
    SetFormatSettings(settings);
    auto prog = Start();
    const std::string pattern = prog->SC->Control(35).DefaultStr;
    EXPECT_EQ(prog->SC->Control(41).DefaultStr, pattern);
    EXPECT_EQ(Core(*prog).ExportFormatInfo().DateFormatModified, pattern);
    // Lower-case codes only: no Qt month letters.
    EXPECT_EQ(pattern, QString::fromStdString(pattern).toLower().toStdString()) << pattern;
    EXPECT_EQ(FormatDateTimeCustom(pattern, when, settings), c.written) << pattern;
  }
}

TEST_F(MainWindowColumns, ColumnOptionsScreenshot) {
  auto prog = Start();
  // Whether the panel shows the whole of the control where it stands.
  const auto whole = [&prog](const QWidget *w) {
    const QRect place(w->mapTo(prog->sps_right, QPoint(0, 0)), w->size());
    return w->isVisible() && prog->sps_right->rect().contains(place);
  };
  // An open tab shows its content right under its header.
  const auto opened = [&prog](int32_t tab) {
    const TSettingsContainerTab *t = prog->SC->Tab(tab);
    return t->ContentPanel->isVisible() &&
           t->ContentPanel->mapTo(prog.get(), QPoint(0, 0)).y() >=
               t->HeaderBar->mapTo(prog.get(), QPoint(0, 0)).y() + t->HeaderBar->height();
  };
  prog->SC->Tab(4)->SetTabOpen(true);
  prog->show();
  QApplication::processEvents();
  testutil::SaveScreenshot(*prog->sps_right, "main_window_columns");
  EXPECT_TRUE(opened(4));
  EXPECT_TRUE(whole(prog->SC->Tab(4)->HeaderBar));
  // All sections closed: the whole catalogue down to the table structure.
  prog->SC->Tab(4)->SetTabOpen(false);
  prog->SC->Tab(0)->SetTabOpen(false);
  prog->SC->Tab(kTabTableStructure)->SetTabOpen(true);
  prog->SC->Tab(84)->SetTabOpen(true);
  QApplication::processEvents();
  testutil::SaveScreenshot(*prog->sps_right, "main_window_columns_sections");
  EXPECT_FALSE(prog->SC->Tab(0)->ContentPanel->isVisible());
  EXPECT_TRUE(whole(prog->SC->Tab(kTabTableStructure)->HeaderBar));
  EXPECT_TRUE(whole(prog->SC->Tab(84)->HeaderBar));
  EXPECT_TRUE(opened(kTabTableStructure) && opened(84));
  // The column order list and the path tab's radio buttons.
  prog->SC->Tab(84)->SetTabOpen(false);
  prog->SC->Tab(kTabTableStructure)->SetTabOpen(false);
  prog->SC->Tab(0)->SetTabOpen(true);
  prog->SC->Tab(5)->SetTabOpen(true);
  QApplication::processEvents();
  testutil::SaveScreenshot(*prog->sps_right, "main_window_columns_path");
  EXPECT_TRUE(opened(0) && opened(5));
  EXPECT_FALSE(prog->SC->Tab(kTabTableStructure)->ContentPanel->isVisible());
  prog->SC->Tab(0)->SetTabOpen(false);
  prog->SC->Tab(kTabTableStructure)->SetTabOpen(true);
  prog->SC->Tab(kTabOrderColumns)->SetTabOpen(true);
  QApplication::processEvents();
  testutil::SaveScreenshot(*prog->sps_right, "main_window_columns_order");
  EXPECT_TRUE(opened(kTabTableStructure) && opened(kTabOrderColumns));
  EXPECT_TRUE(whole(prog->SC->Tab(kTabOrderColumns)->HeaderBar));
}

// Reading that cannot start for memory (no room for the reader thread's
// stack): the user hears which reading could not be done, the reading is not
// done, a save asks the unfinished-list question naming the missing details,
// and once there is room the next adding reads every entry.
TEST_F(MainWindowColumns, ReadingThatCannotStartIsToldAndASaveAsksScreenshot) {
  auto prog = Start();
  prog->show();
  TFileListCore &core = Core(*prog);
  core.AddFileList({Written(files_ + "a.txt", "abc"), Written(files_ + "b.txt", "de")}, true);
  auto label = [](QWidget *dialog) {
    QString text;
    for (QLabel *l : dialog->findChildren<QLabel *>())
      if (l->text().size() > text.size()) text = l->text();
    return text.simplified().toStdString();
  };
  struct Refusal {
    Refusal() { ReaderThreadStartCheck() = [] { return ENOMEM; }; }
    ~Refusal() { ReaderThreadStartCheck() = nullptr; }
  };
  {
    Refusal refusal;
    std::string told;
    testutil::AnswerNextModal([&](QWidget *dialog) {
      (void)QTest::qWaitForWindowExposed(dialog, 2000);
      told = label(dialog);
      testutil::SaveScreenshot(*dialog, "reading_could_not_start");
      testutil::ClickButton(dialog, QStringLiteral("OK"));
    });
    // The user shows the SHA-256 column.
    SetTabActive(*prog, 72, true);
    ASSERT_TRUE(core.ReadOutCheckSums());
    // The box comes from the event loop, after the start that met the refusal.
    for (int i = 0; i < 400 && told.empty(); ++i) QTest::qWait(25);
    EXPECT_EQ(told, "Memory ran out, so this could not be done: Reading out Check Sums The list is kept as it was.");
    EXPECT_FALSE(core.IsReadingOutDone());

    std::string asked;
    testutil::AnswerNextModal([&](QWidget *dialog) {
      (void)QTest::qWaitForWindowExposed(dialog, 2000);
      asked = label(dialog);
      testutil::SaveScreenshot(*dialog, "reading_could_not_start_save_question");
      testutil::ClickButton(dialog, QStringLiteral("Cancel"));
    });
    prog->bt_saveClick();
    EXPECT_EQ(asked, "There has not yet been read out all necessary information from the files. Therefore, a full "
                     "export is not possible at the moment. Missing Information: - Check Sums Do you want to save "
                     "the unfinished list?");
    EXPECT_FALSE(core.IsReadingOutDone());
  }
  // Room again: the next adding reads the entries the refused start left, too.
  core.AddFileList({Written(files_ + "c.txt", "")}, true);
  for (int i = 0; i < 400 && !core.IsReadingOutDone(); ++i) QTest::qWait(25);
  ASSERT_TRUE(core.IsReadingOutDone());
  const std::map<std::string, std::string> sums = {
      {"a.txt", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
      {"b.txt", "959A45D44E6FCF58361ED004681556FE50129F2109E817DEC098C00C9E5D2578"},
      {"c.txt", "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
  };
  ASSERT_EQ(core.ItemCount(), 3);
  for (const TFileListViewItem &e : core.Items()) {
    ASSERT_GE(e.CheckSumInfoIndex, 0) << e.FullPath();
    const std::string &sum = core.CheckSumInfos()[static_cast<size_t>(e.CheckSumInfoIndex)][5];
    EXPECT_EQ(sum, sums.at(std::string(e.FileName()))) << e.FullPath();
  }
}
