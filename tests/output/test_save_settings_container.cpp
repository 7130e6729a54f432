// The output-file settings panel in a host window: values, preset lists,
// the format rule, file-name splitting, INI keys, placement, the language
// layer with its placeholder translation, and the folder button.
#include <QDialog> // before OBLDirSelectDialog.h, which holds a QPointer<QDialog>

#include "controls/MultiLineButtons.h"
#include "controls/OBLDirSelectDialog.h"
#include "controls/OBLTextMeasurerQt.h"
#include "controls/RawPanel.h"
#include "output/OBLFileNameCreator.h"
#include "output/SaveSettingsContainerSpr.h"
#include "qt_test_util.h"
#include "test_util.h"
#include "texts/SprConsts.h"
#include "texts/SprResGlobal.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <vector>

using namespace ombrix;

namespace {

// Language indexes passed to LoadLanguage, SetLanguage and TranslatePlaceholders.
constexpr int32_t EN = 0, DE = 1, ES = 4, FR = 6, AR = 13;

// The item texts of a combo box, in list order.
std::vector<std::string> Items(QComboBox *combo) {
  std::vector<std::string> items;
  for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i).toStdString());
  return items;
}

// The first pixel row below w, so a gap is the next widget's y minus this value.
int Bottom(QWidget *w) { return w->y() + w->height(); }

class SaveSettingsPanel : public ::testing::Test {
protected:
  // Language EN is loaded before the panel exists, so its captions come from that table. The panel
  // is a Qt child of host, which deletes it. OnChange only counts reports.
  void SetUp() override {
    LoadLanguage(EN);
    panel = new TSaveSettingsContainerSpr(&host);
    panel->OnChange = [this](TSaveSettingsContainer *) { ++changes; };
    host.resize(420, 300);
    panel->setGeometry(0, 0, 420, 300);
    host.show();
  }
  // TextTable is shared, so a test that switched language restores EN for the next test.
  void TearDown() override { LoadLanguage(EN); }

  QWidget host;
  TSaveSettingsContainerSpr *panel = nullptr;
  int changes = 0;
};

} // namespace

TEST_F(SaveSettingsPanel, StartsWithTheDocumentedValuesAndKeepEntries) {
  TSaveSettingsContainer fresh;
  EXPECT_EQ(fresh.width(), 150);
  EXPECT_EQ(fresh.height(), 250);
  // A fresh container holds "<keep>" as folder and format and "%name%-1" as name.
  EXPECT_EQ(fresh.ValFolder(), "<keep>");
  EXPECT_EQ(fresh.ValName(), "%name%-1");
  EXPECT_EQ(fresh.ValFormat(), "<keep>");
  // All options start off.
  EXPECT_FALSE(fresh.OptOverwriteFile() || fresh.OptDeleteOriginalFile() || fresh.OptOpenFileAfterCreating() ||
               fresh.OptSaveOnlyInCaseOfChange() || fresh.OptKeepSubDirs);
  // All visibility flags start on.
  EXPECT_TRUE(fresh.AllowCustomFormat() && fresh.ShowOverwriteFile() && fresh.ShowOpenFileAfterCreating() &&
              fresh.ShowDeleteOriginalFile() && fresh.ShowSaveOnlyInCaseOfChange() &&
              fresh.ShowOldFileNamePlaceholders && fresh.CreateFolderIfNotExists);
  EXPECT_EQ(fresh.VerticalControlDistanceLarge, 8);
  EXPECT_EQ(fresh.VerticalControlDistanceSmall, 3);
  EXPECT_EQ(fresh.FileInfoFileNumber, 1);
  EXPECT_EQ(fresh.FileInfoFileCount, 1);
  EXPECT_EQ(fresh.StorageProfile(), spCustom);
  EXPECT_EQ(fresh.CaptionFolder(), "Folder:");
  EXPECT_EQ(fresh.CaptionName(), "Name:");
  EXPECT_EQ(fresh.CaptionFormat(), "Format:");
  EXPECT_EQ(fresh.LabelFolder()->text(), "Folder:");
  EXPECT_EQ(fresh.RadioOverwrite()->Caption(), "Overwrite File");
  EXPECT_FALSE(fresh.RadioOverwrite()->isChecked());
  EXPECT_TRUE(fresh.RadioSaveAsNew()->isChecked());
  EXPECT_EQ(fresh.CheckSaveOnlyInCaseOfChange()->Caption(), "Save only in case of a Change");
  EXPECT_EQ(fresh.CheckDeleteOriginalFile()->Caption(), "Delete original File");
  EXPECT_EQ(fresh.CheckOpenFileAfterCreating()->Caption(), "Open File after creating");
  EXPECT_EQ(fresh.FolderButton()->text(), "...");
  // Each of the three lists starts with only "<keep>", selected and editable, showing up to 16
  // rows.
  for (QComboBox *combo : {fresh.ComboFolder(), fresh.ComboName(), fresh.ComboFormat()}) {
    EXPECT_EQ(Items(combo), std::vector<std::string>{"<keep>"});
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(combo->maxVisibleItems(), 16);
    EXPECT_TRUE(combo->isEditable());
  }
  TSaveSettingsContainerSpr spr;
  // The Spr variant starts with capFormat as its caption kind and language 0.
  EXPECT_EQ(spr.CaptionFormatSpr, capFormat);
  EXPECT_EQ(spr.Language(), 0);
}

TEST_F(SaveSettingsPanel, ChildrenStackInOrderWithTheLargeAndSmallGaps) {
  QWidget *order[] = {panel->RadioOverwrite(), panel->RadioSaveAsNew(), panel->RowFolder(),
                      panel->RowName(), panel->RowFormat(), panel->CheckSaveOnlyInCaseOfChange(),
                      panel->CheckDeleteOriginalFile(), panel->CheckOpenFileAfterCreating()};
  for (QWidget *w : order) {
    EXPECT_EQ(w->x(), 0);
    EXPECT_EQ(w->width(), 420);
  }
  // Between two children the larger of the two gaps applies.
  const int expectedGap[] = {1, 8, 8, 8, 8, 1, 1};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(order[i + 1]->y() - Bottom(order[i]), expectedGap[i]) << i;
  // The first child starts at the top edge.
  EXPECT_EQ(panel->RadioOverwrite()->y(), 0);

  // Without radio buttons and check boxes: the folder row keeps its large
  // gap above, the format row gets the small one below.
  panel->SetShowOverwriteFile(false);
  panel->SetShowSaveOnlyInCaseOfChange(false);
  panel->SetShowDeleteOriginalFile(false);
  panel->SetShowOpenFileAfterCreating(false);
  EXPECT_TRUE(panel->RadioOverwrite()->isHidden());
  EXPECT_TRUE(panel->CheckOpenFileAfterCreating()->isHidden());
  // With the radios hidden the folder row still starts at 8, keeping the large gap above it with
  // nothing there.
  EXPECT_EQ(panel->RowFolder()->y(), 8);
  EXPECT_EQ(panel->RowName()->y() - Bottom(panel->RowFolder()), 8);
  // The size hint ends 3 pixels, the small distance, below the format row when no check box
  // follows.
  EXPECT_EQ(panel->sizeHint().height(), Bottom(panel->RowFormat()) + 3);
}

TEST_F(SaveSettingsPanel, RowsIndentUnderTheRadioButtonsWithEqualLabels) {
  const TQtTextMeasurer measurer(panel->font());
  panel->SetCaptionName("A much longer name caption:");
  panel->ArrangeHorizontal();
  // The indent is the width of "wo" in the panel's font.
  const int indent = measurer.TextWidth("wo");
  const int labelWidth = measurer.TextWidth("A much longer name caption:");
  ASSERT_GT(indent, 0);
  EXPECT_EQ(panel->RowIndent(), indent);
  // All three labels take the width of the longest caption, so the combos line up in one column.
  for (QLabel *label : {panel->LabelFolder(), panel->LabelName(), panel->LabelFormat()}) {
    EXPECT_EQ(label->x(), indent);
    EXPECT_EQ(label->width(), labelWidth);
  }
  // Each combo starts at indent + label width + kSaveSettingsLabelGap.
  for (QComboBox *combo : {panel->ComboFolder(), panel->ComboName(), panel->ComboFormat()})
    EXPECT_EQ(combo->x(), indent + labelWidth + kSaveSettingsLabelGap);
  // The folder button ends at the right edge and its combo stops 1 pixel before it; the other
  // combos reach the edge.
  EXPECT_EQ(panel->FolderButton()->x() + panel->FolderButton()->width(), 420);
  EXPECT_EQ(panel->ComboFolder()->x() + panel->ComboFolder()->width() + 1, panel->FolderButton()->x());
  EXPECT_EQ(panel->ComboName()->x() + panel->ComboName()->width(), 420);

  panel->SetShowOverwriteFile(false);
  // With the radios hidden there is nothing to indent under, so labels start at 0.
  EXPECT_EQ(panel->RowIndent(), 0);
  EXPECT_EQ(panel->LabelFolder()->x(), 0);

  // Right to left: the same distances from the other edge, the button leftmost.
  panel->SetShowOverwriteFile(true);
  // Changing the host's direction moves the children without an explicit arrange call; each x is
  // mirrored against the 420-pixel width.
  host.setLayoutDirection(Qt::RightToLeft);
  EXPECT_EQ(panel->LabelFolder()->x() + labelWidth, 420 - indent);
  EXPECT_EQ(panel->ComboName()->x(), 0);
  EXPECT_EQ(panel->FolderButton()->x(), 0);
  EXPECT_EQ(panel->ComboFolder()->x(), panel->FolderButton()->width() + 1);
  EXPECT_EQ(panel->ComboFolder()->x() + panel->ComboFolder()->width() + kSaveSettingsLabelGap,
            panel->LabelFolder()->x());
  host.setLayoutDirection(Qt::LeftToRight);
  // Switching back restores the left-to-right positions.
  EXPECT_EQ(panel->LabelFolder()->x(), indent);
}

TEST_F(SaveSettingsPanel, StorageProfilesFillThePresetLists) {
  // Folder presets of the from-file profiles.
  const std::vector<std::string> keepFolders = {"<keep>", "%folder%\\new", "%folder%\\%yyyy%-%mm%-%tt%"};
  // Name presets of the from-file profiles; the second, "%name%-1", is the selected one.
  const std::vector<std::string> keepNames = {
      "<keep>",           "%name%-1",         "%name%",         "%num%",         "%abs0num%",
      "%abs0num%-%abs%",  "%folder1%-%num%",  "%yyyy%-%mm%-%tt%", "%hh%-%ii%-%ss%", "%date% %time%",
      "%name%_%date%_%time%"};
  // Name presets of the new-file profiles, where nothing is selected.
  const std::vector<std::string> newNames = {"%yyyy%-%mm%-%tt%", "%hh%-%ii%-%ss%", "%date% %time%"};
  struct Case {
    TSaveSettingsContainerStorageProfile profile;
    bool custom;
    std::vector<std::string> formatStart;
    int formatCount;
    int dropDown;
  };
  // Each row gives the profile, whether custom formats may be typed, the first format items, the
  // number of format items and the drop-down row count. The image "All" profiles list 30 or 29
  // formats and show 25 rows; the others show 16.
  const Case cases[] = {
      {spImgDefFromFile, false, {"<keep>", "JPG", "PNG", "BMP"}, 4, 16},
      {spImgDefNew, false, {"JPG", "PNG", "BMP"}, 3, 16},
      {spImgAllFromFile, false, {"<keep>", "JPG - JPEG-Image", "PNG - Portable Network Graphics"}, 30, 25},
      {spImgAllNew, false, {"JPG - JPEG-Image", "PNG - Portable Network Graphics", "BMP - Bitmap"}, 29, 25},
      {spTextDefFromFile, true, {"<keep>", "TXT", "DAT"}, 3, 16},
      {spTextDefNew, true, {"TXT", "DAT"}, 2, 16},
      {spTextAndImgDefFromFile, true, {"<keep>", "TXT", "DAT", "JPG", "PNG", "BMP"}, 6, 16},
      {spTextAndImgDefNew, true, {"TXT", "DAT", "JPG", "PNG", "BMP"}, 5, 16},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(int(c.profile));
    // A plain container without a host is enough for the lists.
    TSaveSettingsContainer p;
    p.SetStorageProfile(c.profile);
    // The table's profiles alternate so that odd values are the from-file ones, which put "<keep>"
    // in front.
    const bool fromFile = c.profile % 2 == 1;
    EXPECT_EQ(p.AllowCustomFormat(), c.custom);
    EXPECT_EQ(p.ComboFormat()->isEditable(), c.custom);
    // New-file profiles have an empty folder list.
    EXPECT_EQ(Items(p.ComboFolder()), fromFile ? keepFolders : std::vector<std::string>{});
    EXPECT_EQ(Items(p.ComboName()), fromFile ? keepNames : newNames);
    EXPECT_EQ(p.ComboName()->currentIndex(), fromFile ? 1 : -1);
    if (fromFile) {
      EXPECT_EQ(p.ComboFolder()->currentIndex(), 0);
    }
    const std::vector<std::string> formats = Items(p.ComboFormat());
    ASSERT_EQ(int(formats.size()), c.formatCount);
    // Only the leading items are compared; the long lists are checked by count and by last item.
    EXPECT_EQ(std::vector<std::string>(formats.begin(), formats.begin() + c.formatStart.size()), c.formatStart);
    EXPECT_EQ(p.ComboFormat()->currentIndex(), 0);
    EXPECT_EQ(p.ComboFormat()->maxVisibleItems(), c.dropDown);
    if (c.formatCount >= 29) {
      EXPECT_EQ(formats.back(), "TGA - TrueVision Targa Image");
    }
    // The held templates do not follow the lists.
    EXPECT_EQ(p.ValFolder(), "<keep>");
    EXPECT_EQ(p.ValName(), "%name%-1");
    EXPECT_EQ(p.ValFormat(), "<keep>");
  }
}

TEST_F(SaveSettingsPanel, UserChangesSetTheValuesAndReportThem) {
  // Setting a profile fills the lists without reporting a change.
  panel->SetStorageProfile(spImgAllNew);
  EXPECT_EQ(changes, 0);
  panel->ComboFormat()->setCurrentIndex(1); // "PNG - Portable Network Graphics"
  // ValFormat keeps the text before " - ", so the listed item gives "PNG".
  EXPECT_EQ(panel->ValFormat(), "PNG");
  // An index set from code reaches OnChange here, once.
  EXPECT_EQ(changes, 1);

  panel->SetAllowCustomFormat(true);
  struct Case {
    const char *typed, *format;
  };
  // Typed text is trimmed and cut at the first " - ": "A - B - C" gives "A", and " gif " gives
  // "gif".
  for (const Case &c : {Case{"  TXT - Text file ", "TXT"}, Case{" gif ", "gif"}, Case{"A - B - C", "A"}}) {
    panel->ComboFormat()->setEditText(c.typed);
    EXPECT_EQ(panel->ValFormat(), c.format) << c.typed;
  }
  panel->ComboName()->setEditText("%num% copy");
  EXPECT_EQ(panel->ValName(), "%num% copy");
  panel->ComboFolder()->setEditText("%folder%\\new");
  EXPECT_EQ(panel->ValFolder(), "%folder%\\new");

  const int before = changes;
  QTest::mouseClick(panel->RadioOverwrite(), Qt::LeftButton);
  EXPECT_TRUE(panel->OptOverwriteFile());
  QTest::mouseClick(panel->CheckDeleteOriginalFile(), Qt::LeftButton);
  EXPECT_TRUE(panel->OptDeleteOriginalFile());
  QTest::mouseClick(panel->CheckOpenFileAfterCreating(), Qt::LeftButton);
  EXPECT_TRUE(panel->OptOpenFileAfterCreating());
  QTest::mouseClick(panel->CheckSaveOnlyInCaseOfChange(), Qt::LeftButton);
  EXPECT_TRUE(panel->OptSaveOnlyInCaseOfChange());
  // Each of the four clicks reports exactly one change.
  EXPECT_EQ(changes, before + 4);

  // Setters move the controls without reporting a user change.
  panel->SetOptOverwriteFile(false);
  EXPECT_TRUE(panel->RadioSaveAsNew()->isChecked());
  panel->SetOptDeleteOriginalFile(false);
  EXPECT_FALSE(panel->CheckDeleteOriginalFile()->isChecked());
  panel->SetValName("%date%");
  EXPECT_EQ(panel->ComboName()->currentText(), "%date%");
  // The count has not moved: the setters changed the controls silently.
  EXPECT_EQ(changes, before + 4);
}

TEST_F(SaveSettingsPanel, SetFromFileNameSplitsAtTheLastSlashAndDot) {
  struct Case {
    const char *path;
    bool result;
    const char *folder, *name, *format;
  };
  // "list.tar.gz" splits at the last dot. Without a slash the folder stays "<keep>", and a path
  // without a dot sets the format to "". "/a.b/list", whose only dot lies in the folder part,
  // becomes a whole name with folder "<keep>". A backslash is no separator. Empty input returns
  // false and changes nothing.
  const Case cases[] = {
      {"/out/list.txt", true, "/out", "list", "txt"},
      {"list", true, "<keep>", "list", ""},
      {"list.tar.gz", true, "<keep>", "list.tar", "gz"},
      {"/a.b/list", true, "<keep>", "/a.b/list", ""},
      {"/out/%folder%\\new.txt", true, "/out", "%folder%\\new", "txt"},
      {"", false, "<keep>", "%name%-1", "<keep>"},
  };
  for (const Case &c : cases) {
    TSaveSettingsContainer p;
    EXPECT_EQ(p.SetFromFileName(c.path), c.result) << c.path;
    EXPECT_EQ(p.ValFolder(), c.folder) << c.path;
    EXPECT_EQ(p.ValName(), c.name) << c.path;
    EXPECT_EQ(p.ValFormat(), c.format) << c.path;
  }
}

TEST_F(SaveSettingsPanel, ResetOptionsRestoresOnlyShownOptions) {
  panel->SetOptOverwriteFile(true);
  panel->SetOptDeleteOriginalFile(true);
  panel->SetOptOpenFileAfterCreating(true);
  panel->SetOptSaveOnlyInCaseOfChange(false);
  // The default is set after the option was turned off, so only ResetOptions can turn it back on.
  panel->DefaultOptSaveOnlyInCaseOfChange = true;
  panel->SetShowDeleteOriginalFile(false);
  // ResetOptions writes each shown option's default and leaves hidden ones as they are.
  panel->ResetOptions();
  EXPECT_FALSE(panel->OptOverwriteFile());
  EXPECT_TRUE(panel->OptDeleteOriginalFile()); // hidden: kept
  EXPECT_FALSE(panel->OptOpenFileAfterCreating());
  EXPECT_TRUE(panel->OptSaveOnlyInCaseOfChange());
  EXPECT_TRUE(panel->CheckSaveOnlyInCaseOfChange()->isChecked());
}

TEST_F(SaveSettingsPanel, IniKeysFollowDefaultsAndVisibility) {
  {
    TDocINI ini;
    // With true, options equal to their defaults are left out, so a fresh panel yields just
    // folder, name and format.
    panel->SaveToINI(ini, "out", true);
    ASSERT_GE(ini.IndexOfSection("out"), 0);
    const auto &pairs = ini.Sections[ini.IndexOfSection("out")].Pairs;
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(ini.ReadString("out", "folder", "?"), "<keep>");
    EXPECT_EQ(ini.ReadString("out", "name", "?"), "%name%-1");
    EXPECT_EQ(ini.ReadString("out", "format", "?"), "<keep>");
  }
  {
    panel->SetOptOpenFileAfterCreating(true);
    panel->SetShowDeleteOriginalFile(false);
    TDocINI ini;
    // With false every shown option is written as "0" or "1"; the hidden delete option is left
    // out.
    panel->SaveToINI(ini, "out", false);
    EXPECT_EQ(ini.ReadString("out", "overwrite_file", "?"), "0");
    EXPECT_EQ(ini.ReadString("out", "open_file_after_creating", "?"), "1");
    EXPECT_EQ(ini.ReadString("out", "save_only_in_case_of_change", "?"), "0");
    EXPECT_EQ(ini.IndexOfKey("out", "delete_original_file"), -1);
    TDocINI changed;
    panel->SaveToINI(changed, "out", true);
    // Folder, name, format, plus the one option that now differs from its default.
    EXPECT_EQ(changed.Sections[0].Pairs.size(), 4u);
  }
  // Loading: "1" and "0" are read; with defaults anything else is the default,
  // without defaults a present key is True only for "1".
  struct Case {
    const char *value; // nullptr: key missing
    bool useDefaults, start, expected;
  };
  // "yes" with defaults gives the default, true. A missing key without defaults keeps the starting
  // value, so false stays false and true stays true. "yes" without defaults gives false.
  const Case cases[] = {
      {"1", true, false, true},   {"0", true, true, false},   {"yes", true, false, true},
      {nullptr, true, false, true}, {"yes", false, true, false}, {nullptr, false, false, false},
      {nullptr, false, true, true}, {"1", false, false, true},
  };
  for (const Case &c : cases) {
    TSaveSettingsContainer p;
    p.DefaultOptOverwriteFile = true;
    p.SetOptOverwriteFile(c.start);
    p.SetShowDeleteOriginalFile(false);
    TDocINI ini;
    ini.WriteString("s", "folder", "%folder%\\new");
    if (c.value) ini.WriteString("s", "overwrite_file", c.value);
    // The hidden option's key is present, yet it is not read.
    ini.WriteString("s", "delete_original_file", "1");
    p.LoadFromINI(ini, "s", c.useDefaults);
    EXPECT_EQ(p.OptOverwriteFile(), c.expected) << (c.value ? c.value : "(none)") << c.useDefaults;
    EXPECT_FALSE(p.OptDeleteOriginalFile()); // hidden: not read
    EXPECT_EQ(p.ValFolder(), "%folder%\\new");
    // The name key is missing, so the name keeps its template.
    EXPECT_EQ(p.ValName(), "%name%-1");
  }
}

TEST(TranslatePlaceholders, ReplacesInTheDocumentedOrder) {
  struct Case {
    const char *text;
    int32_t language;
    const char *expected;
  };
  // "%FOLDER%" shows that matching is case-sensitive. Words of other languages are recognised as
  // input, as "<preservar>" to FR shows. Language 3, which has no constant here, gives "<keep>".
  // "%jj%%t%" shows adjacent short placeholders translated one by one.
  const Case cases[] = {
      {"", DE, ""},
      {"plain", DE, "plain"},
      {"<keep>", DE, "<beibehalten>"},
      {"<preservar>", FR, "<conserver>"},
      {"<conserver>", 3, "<keep>"},
      {"%folder%\\%yyyy%-%mm%-%tt%", DE, "%ordner%\\%jjjj%-%mm%-%tt%"},
      {"%folder%\\%yyyy%-%mm%-%tt%", EN, "%folder%\\%yyyy%-%mm%-%dd%"},
      {"%folder1%-%num%", DE, "%ordner1%-%num%"},
      {"%folder1%-%num%", ES, "%carpeta1%-%num%"},
      {"%folder%\\new", FR, "%dossier%\\nouveau"},
      {"%carpeta%\\nuevo", DE, "%ordner%\\neu"},
      {"%ordner%\\neu", EN, "%folder%\\new"},
      {"%jj%%t%", EN, "%yy%%d%"},
      {"%yy%-%d%", DE, "%jj%-%t%"},
      {"%dd%", ES, "%dd%"},
      {"%FOLDER%", DE, "%FOLDER%"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TranslatePlaceholders(c.text, c.language), c.expected) << c.text << " " << c.language;
}

TEST(TranslatePlaceholders, EveryPresetSurvivesTheRoundTrip) {
  TSaveSettingsContainer all;
  std::vector<std::string> presets;
  // The three profiles together give the folder, name and format presets of image and mixed lists;
  // an item may be collected more than once.
  for (auto profile : {spImgDefFromFile, spImgAllNew, spTextAndImgDefFromFile}) {
    all.SetStorageProfile(profile);
    for (QComboBox *combo : {all.ComboFolder(), all.ComboName(), all.ComboFormat()})
      for (const std::string &item : Items(combo)) presets.push_back(item);
  }
  ASSERT_GT(presets.size(), 40u);
  for (const std::string &preset : presets) {
    // Each preset is first brought to EN, then taken through DE, ES, FR and back; any word that
    // one language cannot map back shows up as a difference.
    const std::string english = TranslatePlaceholders(preset, EN);
    std::string text = english;
    for (int32_t language : {DE, ES, FR, EN}) text = TranslatePlaceholders(text, language);
    EXPECT_EQ(text, english) << preset;
  }
}

TEST_F(SaveSettingsPanel, SetLanguageReadsTheTextTableAndTranslatesTheLists) {
  panel->SetStorageProfile(spImgDefFromFile);
  panel->ComboName()->setCurrentIndex(6); // "%folder1%-%num%"
  // LoadLanguage fills TextTable, which SetLanguage reads for the captions, so it has to come
  // first.
  LoadLanguage(DE);
  panel->SetLanguage(DE);
  EXPECT_EQ(panel->Language(), DE);
  // Captions are TextTable entries, some with ":" appended.
  EXPECT_EQ(panel->RadioOverwrite()->Caption(), TextTable[490]);
  EXPECT_EQ(panel->RadioSaveAsNew()->Caption(), TextTable[488] + ":");
  EXPECT_EQ(panel->CaptionFolder(), TextTable[239] + ":");
  EXPECT_EQ(panel->LabelName()->text().toStdString(), TextTable[229] + ":");
  EXPECT_EQ(panel->CaptionFormat(), TextTable[284] + ":");
  EXPECT_EQ(panel->CheckOpenFileAfterCreating()->Caption(), TextTable[178]);
  EXPECT_EQ(panel->CheckDeleteOriginalFile()->Caption(), TextTable[491]);
  EXPECT_EQ(panel->CheckSaveOnlyInCaseOfChange()->Caption(), TextTable[181]);
  EXPECT_EQ(Items(panel->ComboFolder()),
            (std::vector<std::string>{"<beibehalten>", "%ordner%\\neu", "%ordner%\\%jjjj%-%mm%-%tt%"}));
  EXPECT_EQ(panel->ComboFolder()->currentIndex(), 0);
  // Lists are translated in place: index 6 stays selected and shows the translated text.
  EXPECT_EQ(panel->ComboName()->currentIndex(), 6);
  EXPECT_EQ(panel->ComboName()->currentText(), "%ordner1%-%num%");
  EXPECT_EQ(panel->ComboFormat()->itemText(0), "<beibehalten>");
  // The held folder value is translated along with the list.
  EXPECT_EQ(panel->ValFolder(), "<beibehalten>");

  LoadLanguage(ES);
  panel->SetLanguage(ES);
  EXPECT_EQ(panel->ComboName()->currentText(), "%carpeta1%-%num%");
  EXPECT_EQ(panel->ComboFolder()->itemText(1), "%carpeta%\\nuevo");
  LoadLanguage(EN);
  panel->SetLanguage(EN);
  EXPECT_EQ(panel->ComboFolder()->itemText(2), "%folder%\\%yyyy%-%mm%-%dd%");
  // Back in EN the held value is "<keep>" again.
  EXPECT_EQ(panel->ValFolder(), "<keep>");
}

TEST_F(SaveSettingsPanel, FormatCaptionTakesTheShortWordForLongExtensions) {
  struct Case {
    int32_t language;
    TCaptionFormatSpr kind;
    int extensionId; // the text the caption must use
  };
  // "File Extension" has 14 characters; the Spanish one has 20.
  const Case cases[] = {{EN, capFileExtension, 287}, {EN, capFormatAndFileExt, 287},
                        {ES, capFileExtension, 288}, {ES, capFormatAndFileExt, 288}};
  for (const Case &c : cases) {
    LoadLanguage(c.language);
    panel->CaptionFormatSpr = c.kind;
    panel->SetLanguage(c.language);
    // capFileExtension uses the extension text alone, while capFormatAndFileExt puts entry 284 and
    // "/" before it; ES takes entry 288 instead of 287.
    const std::string expected =
        c.kind == capFileExtension ? TextTable[c.extensionId] + ":" : TextTable[284] + "/" + TextTable[c.extensionId] + ":";
    EXPECT_EQ(panel->CaptionFormat(), expected) << c.language;
  }
  LoadLanguage(EN);
  // Entry 287 is checked only after EN is reloaded.
  EXPECT_EQ(TextTable[287], "File Extension");
}

TEST_F(SaveSettingsPanel, FolderButtonOpensTheDialogAndTakesTheChoice) {
  const std::string existing = testutil::TestFolder("savepanel");
  std::string initial = "unset";
  bool answer = true;
  // The hook stands in for showing the dialog: it records the start folder, writes a choice and
  // returns whether the choice was accepted.
  panel->RunFolderDialog = [&](TDirSelectDialogSpr &dialog) {
    initial = dialog.InitialDir();
    dialog.SelectedDir() = "/chosen/folder";
    return answer;
  };
  panel->SetValFolder(existing);
  QTest::mouseClick(panel->FolderButton(), Qt::LeftButton);
  // An existing folder value becomes the dialog's start folder.
  EXPECT_EQ(initial, existing);
  EXPECT_EQ(panel->ValFolder(), "/chosen/folder");
  EXPECT_EQ(panel->ComboFolder()->currentText(), "/chosen/folder");

  // A template is no folder: the dialog starts empty; Cancel keeps the value.
  panel->SetValFolder("%folder%\\new");
  answer = false;
  // ChooseFolder also runs the hook, without a click.
  panel->ChooseFolder();
  EXPECT_EQ(initial, "");
  EXPECT_EQ(panel->ValFolder(), "%folder%\\new");
}

TEST(FileNameCreator, SplitsAndTidiesItsParts) {
  TFileNameCreatorObj creator;
  // A new creator counts file 1 of 1 and starts with ExtensionAlwaysLowerCase on and KeepSubDirs
  // off.
  EXPECT_EQ(creator.FileNumber, 1);
  EXPECT_EQ(creator.FileCount, 1);
  EXPECT_TRUE(creator.ExtensionAlwaysLowerCase);
  EXPECT_FALSE(creator.KeepSubDirs);
  struct Case {
    const char *path, *folder, *name, *ext;
  };
  // Unlike SetFromFileName, a path without a slash gives an empty folder, and "/a.b/c" splits into
  // "/a.b" and "c".
  for (const Case &c : {Case{"/out/list.txt", "/out", "list", "txt"}, Case{"list", "", "list", ""},
                        Case{"/a.b/c", "/a.b", "c", ""}, Case{"/x/y.tar.gz", "/x", "y.tar", "gz"}}) {
    creator.SetFileNameOld(c.path);
    EXPECT_EQ(creator.FileNameOld(), c.path);
    EXPECT_EQ(creator.FolderOld(), c.folder) << c.path;
    EXPECT_EQ(creator.NameOld(), c.name) << c.path;
    EXPECT_EQ(creator.ExtensionOld(), c.ext) << c.path;
  }
  // Setters drop leading and trailing whitespace and control bytes such as 0x01.
  creator.SetFolderNew(" \t/out/new \r\n");
  creator.SetNameNew("  name ");
  creator.SetExtensionNew("\x01txt ");
  EXPECT_EQ(creator.FolderNew(), "/out/new");
  EXPECT_EQ(creator.NameNew(), "name");
  EXPECT_EQ(creator.ExtensionNew(), "txt");
  // A base folder gains one trailing slash and never a second.
  creator.SetKeepSubDirsBaseDir("/base");
  EXPECT_EQ(creator.KeepSubDirsBaseDir(), "/base/");
  creator.SetKeepSubDirsBaseDir("/base/");
  EXPECT_EQ(creator.KeepSubDirsBaseDir(), "/base/");
}

TEST_F(SaveSettingsPanel, ScreenshotsEnglishGermanAndRightToLeft) {
  struct Shot {
    int32_t language;
    const char *name;
  };
  for (const Shot &shot : {Shot{EN, "save_settings_panel_en"}, Shot{DE, "save_settings_panel_de"},
                           Shot{AR, "save_settings_panel_ar"}}) {
    QWidget window;
    // The window's direction comes from IsRightToLeftLanguage for the shot's language.
    window.setLayoutDirection(IsRightToLeftLanguage(shot.language) ? Qt::RightToLeft : Qt::LeftToRight);
    auto *p = new TSaveSettingsContainerSpr(&window);
    p->SetStorageProfile(spImgDefFromFile);
    // The profile is set first, so SetLanguage has lists to translate.
    LoadLanguage(shot.language);
    p->SetLanguage(shot.language);
    // The height of 10 is replaced at once by the size hint, so the shot shows the panel at its
    // natural height; the window adds 20 for the 10-pixel offset on each side.
    p->setGeometry(10, 10, 400, 10);
    p->resize(400, p->sizeHint().height());
    window.resize(420, p->height() + 20);
    const std::string path = testutil::SaveScreenshot(window, shot.name);
    // An empty path means the screenshot was not saved.
    EXPECT_FALSE(path.empty());
  }
}
