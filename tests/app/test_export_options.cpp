// The export options of the settings window: what the main window declares,
// the defaults that depend on the machine, and how a value reaches the file
// list's output settings, after a change and after a restart alike.
#include "app/OBLSettingsObject.h"
#include "app/OBLSettingsWindow.h"
#include "app/Prog.h"
#include "app/ProgExportOptionsData.h"
#include "app/ProgObj.h"
#include "base/OBLCodePages.h"
#include "base/OBLBasicNumbers.h"
#include "base/OBLBasicStrings.h"
#include "base/OBLColors.h"
#include "base/OBLDateTime.h"
#include "controls/AdvancedMemo.h"
#include "filelist/FileListView.h"
#include "output/OBLFileListExportSource.h"
#include "output/OBLFileListExportText.h"
#include "output/OBLFileListImage.h"
#include "platform/LocaleFormatSettings.h"
#include "main_window_test.h"
#include "qt_test_util.h"
#include "test_util.h"
#include "texts/SprResGlobal.h"
#include "texts/SprResProgram.h"

#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>

using namespace ombrix;
using testutil::FreshFolder;
using testutil::WriteFile;

namespace {

// Each test gets a fresh config folder, a fresh files folder and C-locale number formats. With C
// locale, "." is the decimal separator and the machine defaults are ",", "0.1" and "2.0". A test
// that wants German formats must call UseGermanNumbers before Start, because the program reads the
// formats when it is built.
class ExportOptions : public testutil::TMainWindowTest {
protected:
  void SetUp() override {
    // The start settings file lives in this folder, so settings saved by one test do not reach the
    // next. Inside ImageMarginsEachGoToTheirOwnSideAlsoAfterRestart, both program objects share
    // it.
    config_ = UseFreshConfigFolder("exportopts_config_");
    files_ = testutil::TestFolder("exportopts_files_");
    SetFormatSettings(FormatSettingsFromLocale(QLocale::c()));
  }
  // An ASSERT here returns only from this helper. The German defaults depend on the format being
  // set before Start, as GermanNumbersGiveSemicolonAndCommaDefaultsAlsoAfterReset does it.
  static void UseGermanNumbers() {
    SetFormatSettings(FormatSettingsFromLocale(QLocale(QLocale::German, QLocale::Germany)));
    ASSERT_EQ(GetNumberFormat().decimalSeparator, ",");
  }
  // Each call builds a new, unshown program object. A second call in the same test starts from
  // whatever start settings the first one saved.
  std::unique_ptr<Tprog> Start() { return std::make_unique<Tprog>(); }
  // Creates count text files from "entry" in this test's files folder; QPOpenFiles then lists
  // them.
  TStrArray MakeFiles(int count) { return MakeTextFiles(files_, "entry", count, 100); }
  std::string config_, files_;
};

// Shortcuts used by every test. Rec uses at(), so an id outside the records throws rather than
// reading past the end. Info is the file list's output settings that the options feed; tests both
// read it and overwrite it.
TSettingsObj &SO(Tprog &prog) { return *prog.QP->SO; }
TSOCustomControlRec &Rec(Tprog &prog, int32_t id) { return SO(prog).CustomControls().at(size_t(id)); }
TFileListViewExportFormatInfo &Info(Tprog &prog) { return prog.lv_files->Core().ExportFormatInfo(); }

// What the settings window does when a control changes: the record takes the
// value, then the change is reported (through the program object).
void Change(Tprog &prog, int32_t id, const std::string &text) {
  // Change mirrors the settings window: it first writes the record, then reports the change.
  // Nothing is shown on screen.
  TSOCustomControlRec &rec = Rec(prog, id);
  // By default the control reports its own id and the typed text. Only a radio button reports
  // something else.
  int32_t number = 0;
  std::string reported = text;
  int32_t reportedId = id;
  switch (rec.Kind) {
  // Color text becomes a number, with 0 when it cannot be read. ChangeCases expect "#FF0000" to
  // end as 0x0000FF in the output settings, so the byte order differs from the text.
  case ctColorEditTextRight: number = int32_t(HexTextToColorDef(text, 0)); break;
  // A radio button writes its choice into its group's record and reports the change for the group,
  // and the typed text is ignored. Example: id 15 ("1") sets record 13 to ValueStr "1" and
  // ValueInt 1, then reports (13, "1", 1). ChangeCases then expect HTMLStyle 1.
  case ctRadioGroupButton: {
    TSOCustomControlRec &group = Rec(prog, rec.GroupIndex);
    group.ValueStr = rec.StringID;
    group.ValueInt = rec.ID;
    reported = rec.StringID;
    number = rec.ID;
    reportedId = rec.GroupIndex;
    break;
  }
  default:
    // The text is trimmed and read as an integer. Text that is not a number gives the record's
    // DefaultInt: "junk" for the image top margin gives 15, whatever an earlier change left.
    number = StrToIntDef(Trim(text), rec.DefaultInt);
    break;
  }
  // A button's own record keeps its declared value; only its group's record holds the choice.
  if (rec.Kind != ctRadioGroupButton) {
    rec.ValueStr = text;
    rec.ValueInt = number;
  }
  // The record is written before the report, so ApplyExportSettingsToFileList, which
  // RunChangeTable calls afterwards, finds the same value stored.
  SO(prog).OnCustomControlChange(reportedId, reported, number);
  // The preview is rebuilt when the event loop turns.
  QApplication::processEvents();
}

// --- Declaration ---------------------------------------------------------------------------------

struct ExpectedTab {
  // Text-table ids of the tab's caption and its menu caption, and the tab's Name.
  int32_t caption, menuCaption;
  const char *name;
};
// The six export tabs in order. A control's tab field in kControls is an index into this array.
const ExpectedTab kTabs[] = {
    {546, 964, "export_text"}, {1043, 967, "export_html"},  {1044, 968, "export_csv"},
    {562, 969, "export_spreadsheet"}, {566, 966, "export_image"}, {221, 965, "export_print"},
};

// Transcribed: kind, key, default ("$mono", "$size", "$csv", "$spacing",
// "$margin" for the machine's own), caption, beside. The check boxes' default
// is "1"/"0"; code-page boxes "cp65001"; the radio group its value.
struct ExpectedControl {
  // Tab index, control kind, INI key, default text, caption id, and whether the control sits
  // beside the one before. ExpectDeclaration turns beside into an Indent of 325.
  int32_t tab, kind;
  const char *key, *def;
  int32_t caption;
  bool beside;
};
// The array index is the control id. For example, id 13 is the radio group, and ids 14 to 16 are
// its buttons.
const ExpectedControl kControls[67] = {
    {0, ctLabelHeader, "", "", 970, false},
    {0, ctEditTextRight, "paddingcharacter", " ", 954, false},
    {0, ctEditTextRight, "horizontalseparator", "-", 955, false},
    {0, ctEditTextRight, "verticalseparator", "  ", 956, false},
    {0, ctLabelHeader, "", "", 920, false},
    {0, ctCheckBox, "inserthorizontallines", "1", 957, false},
    {0, ctLabelHeader, "", "", 15, false},
    {0, ctFontNameEditTextRight, "preview_fontname", "$mono", 571, false},
    {0, ctEditTextRight, "preview_fontsize", "$size", 574, false},
    {0, ctLabelHeader, "", "", 220, false},
    {0, ctCodePageComboBoxTextRight, "encoding", "cp65001", 285, false},
    {0, ctCheckBox, "bom", "0", 300, false},
    {1, ctLabelHeader, "", "", 972, false},
    {1, ctRadioGroup, "formattinglevel", "2", -1, false},
    {1, ctRadioGroupButton, "", "0", 958, false},
    {1, ctRadioGroupButton, "", "1", 959, false},
    {1, ctRadioGroupButton, "", "2", 960, false},
    {1, ctLabelHeader, "", "", 571, false},
    {1, ctFontNameEditTextRight, "fontname", "Arial", 571, false},
    {1, ctEditTextRight, "fontsize", "12px", 574, true},
    {1, ctColorEditTextRight, "color_font", "#000000", 587, false},
    {1, ctEditTextRight, "linespacing", "1.5", 602, true},
    {1, ctLabelHeader, "", "", 633, false},
    {1, ctColorEditTextRight, "color_background", "#FFFFFF", 587, false},
    {1, ctLabelHeader, "", "", 15, false},
    {1, ctFontNameEditTextRight, "preview_fontname", "$mono", 571, false},
    {1, ctEditTextRight, "preview_fontsize", "$size", 574, true},
    {2, ctLabelHeader, "", "", 973, false},
    {2, ctEditTextRight, "fieldseparator", "$csv", 653, false},
    {2, ctEditTextRight, "quotecharacter", "\"", 655, false},
    {2, ctLabel, "", "", 654, false},
    {2, ctLabelHeader, "", "", 920, false},
    {2, ctCheckBox, "quoteonlyifnecessary", "1", 656, false},
    {2, ctLabelHeader, "", "", 15, false},
    {2, ctFontNameEditTextRight, "preview_fontname", "$mono", 571, false},
    {2, ctEditTextRight, "preview_fontsize", "$size", 574, false},
    {2, ctLabelHeader, "", "", 220, false},
    {2, ctCodePageComboBoxTextRight, "encoding", "cp65001", 285, false},
    {2, ctCheckBox, "bom", "0", 300, false},
    {3, ctLabelHeader, "", "", 974, false},
    {3, ctCheckBox, "fixed_header", "1", 963, false},
    {4, ctLabelHeader, "", "", 571, false},
    {4, ctFontNameEditTextRight, "fontname", "Arial", 571, false},
    {4, ctEditTextRight, "fontsize", "11", 574, true},
    {4, ctColorEditTextRight, "color_font", "#000000", 587, false},
    {4, ctEditTextRight, "linespacing", "0", 602, true},
    {4, ctLabelHeader, "", "", 633, false},
    {4, ctColorEditTextRight, "color_background", "#FFFFFF", 587, false},
    {4, ctLabelHeader, "", "", 630, false},
    {4, ctEditTextRight, "margin_top", "15", 591, false},
    {4, ctEditTextRight, "margin_left", "15", 594, true},
    {4, ctEditTextRight, "margin_bottom", "15", 593, false},
    {4, ctEditTextRight, "margin_right", "15", 595, true},
    {4, ctLabelHeader, "", "", 24, false},
    {4, ctCheckBox, "textstyle", "0", 961, false},
    {5, ctLabelHeader, "", "", 571, false},
    {5, ctFontNameEditTextRight, "fontname", "Arial", 571, false},
    {5, ctEditTextRight, "fontsize", "11", 574, true},
    {5, ctColorEditTextRight, "color_font", "#000000", 587, false},
    {5, ctEditTextRight, "linespacing", "$spacing", 602, true},
    {5, ctLabelHeader, "", "", 608, false},
    {5, ctEditTextRight, "margin_top", "$margin", 591, false},
    {5, ctEditTextRight, "margin_left", "$margin", 594, true},
    {5, ctEditTextRight, "margin_bottom", "$margin", 593, false},
    {5, ctEditTextRight, "margin_right", "$margin", 595, true},
    {5, ctLabelHeader, "", "", 24, false},
    {5, ctCheckBox, "textstyle", "0", 962, false},
};

// The texts that replace the placeholders. Under C locale they are the preview font, its size,
// ",", "0.1" and "2.0"; under German numbers, ";", "0,1" and "2,0".
struct MachineDefaults {
  std::string mono, size, csv, spacing, margin;
};

// Checks the six tabs and all 67 records against kTabs and kControls. The count ASSERTs stop the
// test before indexing past either table.
void ExpectDeclaration(Tprog &prog, const MachineDefaults &machine) {
  const auto &tabs = SO(prog).CustomTabs();
  ASSERT_EQ(tabs.size(), 6u);
  for (size_t t = 0; t < 6; ++t) {
    EXPECT_EQ(tabs[t].CaptionID, kTabs[t].caption) << t;
    EXPECT_EQ(tabs[t].MenuCaptionID, kTabs[t].menuCaption) << t;
    EXPECT_EQ(tabs[t].Name, kTabs[t].name) << t;
    EXPECT_FALSE(tabs[t].SeparatorAfter) << t;
  }
  const auto &records = SO(prog).CustomControls();
  ASSERT_EQ(records.size(), 67u);
  for (int32_t id = 0; id < 67; ++id) {
    SCOPED_TRACE("control " + std::to_string(id));
    const ExpectedControl &want = kControls[id];
    const TSOCustomControlRec &rec = records[size_t(id)];
    // Placeholders become this machine's values. "cp65001" becomes whatever text CodePageToStrId
    // gives for 65001, so the table holds no code-page text itself.
    std::string def = want.def;
    if (def == "$mono") def = machine.mono;
    if (def == "$size") def = machine.size;
    if (def == "$csv") def = machine.csv;
    if (def == "$spacing") def = machine.spacing;
    if (def == "$margin") def = machine.margin;
    if (def == "cp65001") def = CodePageToStrId(65001);
    EXPECT_TRUE(rec.Used);
    EXPECT_EQ(rec.TabIndex, want.tab);
    EXPECT_EQ(rec.Kind, want.kind);
    EXPECT_EQ(rec.INIKey, want.key);
    EXPECT_EQ(rec.CaptionID, want.caption);
    EXPECT_EQ(rec.AddBeside, want.beside);
    // Controls beside another start 325 to the right; the screenshot test measures the same 325
    // between widgets.
    EXPECT_EQ(rec.Indent, want.beside ? 325 : 0);
    // Only edit fields and the code-page box get a width of 185; labels, check boxes and radio
    // items get 0.
    const bool sized = want.kind == ctEditTextRight || want.kind == ctColorEditTextRight ||
                       want.kind == ctFontNameEditTextRight || want.kind == ctCodePageComboBoxTextRight;
    EXPECT_EQ(rec.Width, sized ? 185 : 0);
    const bool label = want.kind == ctLabelHeader || want.kind == ctLabel;
    // Labels, headers and single radio buttons are not stored; the group record (ctRadioGroup) is.
    EXPECT_EQ(rec.Stored, !label && want.kind != ctRadioGroupButton);
    switch (want.kind) {
    // Each button points at group 13, and its StringID and ID both come from its "0", "1" or "2".
    // Only the "2" button has DefaultInt 1, matching the group's default "2".
    case ctRadioGroupButton:
      EXPECT_EQ(rec.GroupIndex, 13);
      EXPECT_EQ(rec.StringID, def);
      EXPECT_EQ(rec.ID, std::stoi(def));
      EXPECT_EQ(rec.DefaultInt, def == "2" ? 1 : 0);
      break;
    // Code-page boxes keep 65001 as their number and its text id as their default text; their
    // current value is not checked.
    case ctCodePageComboBoxTextRight:
      EXPECT_EQ(rec.DefaultInt, 65001);
      EXPECT_EQ(rec.DefaultStr, def);
      break;
    // Every other record has its index as ID and starts with its value equal to its default. The
    // German test checks this again after ResetSettings.
    default:
      EXPECT_EQ(rec.ID, id);
      EXPECT_EQ(rec.DefaultStr, def);
      EXPECT_EQ(rec.ValueStr, def);
      break;
    }
  }
  // The group lists exactly the three buttons that follow it.
  EXPECT_EQ(records[13].Members, (TIntArray{14, 15, 16}));
}

TEST_F(ExportOptions, DeclarationMatchesTheTableUnderCLocale) {
  auto prog = Start();
  // The preview font is a placeholder value, so it must be known and not the kNotGiven marker.
  ASSERT_FALSE(prog->PreviewFontName.empty());
  ASSERT_NE(prog->PreviewFontName, kNotGiven);
  ExpectDeclaration(*prog, {prog->PreviewFontName, std::to_string(prog->PreviewFontSize), ",", "0.1", "2.0"});
}

// The German defaults hold at start and again after a reset. The "|" separator and the "3,5"
// margin do not survive ResetSettings, and the C-locale "," and "2.0" never appear.
TEST_F(ExportOptions, GermanNumbersGiveSemicolonAndCommaDefaultsAlsoAfterReset) {
  UseGermanNumbers();
  auto prog = Start();
  const MachineDefaults german{prog->PreviewFontName, std::to_string(prog->PreviewFontSize), ";", "0,1", "2,0"};
  ExpectDeclaration(*prog, german);
  EXPECT_EQ(Info(*prog).CSVSeparator, ";");
  EXPECT_FLOAT_EQ(Info(*prog).PrintMarginLeft, 2.0f);
  EXPECT_FLOAT_EQ(Info(*prog).PrintLineSpacing, 0.1f);

  Change(*prog, eo::CSVSeparator, "|");
  Change(*prog, eo::PrintMarginTop, "3,5");
  // ResetSettings is called on the settings object alone; the output settings follow through the
  // program object, as the checks below show.
  SO(*prog).ResetSettings(); // the window hears of it through the program object
  ExpectDeclaration(*prog, german);
  EXPECT_EQ(Info(*prog).CSVSeparator, ";");
  EXPECT_FLOAT_EQ(Info(*prog).PrintMarginTop, 2.0f);
}

// Start applies the declared defaults without any Change: "11" and "15" become numbers, "0.1" and
// "2.0" become floats, "#FFFFFF" gives 0xFFFFFF, the group's "2" gives HTMLStyle 2, and the "1"
// check boxes give true.
TEST_F(ExportOptions, StartAppliesTheEffectiveDefaults) {
  auto prog = Start();
  const TFileListViewExportFormatInfo &x = Info(*prog);
  EXPECT_EQ(x.CSVSeparator, ",");
  EXPECT_EQ(x.ImageFontSize, 11);
  EXPECT_EQ(x.ImageMarginTop, 15);
  EXPECT_EQ(x.ImageMarginBottom, 15);
  EXPECT_EQ(x.PrintFontSize, 11);
  EXPECT_FLOAT_EQ(x.PrintLineSpacing, 0.1f);
  EXPECT_FLOAT_EQ(x.PrintMarginRight, 2.0f);
  EXPECT_EQ(x.HTMLFontSize, "12px");
  EXPECT_EQ(x.HTMLBackgroundColor, 0xFFFFFFu);
  EXPECT_EQ(x.HTMLStyle, 2);
  EXPECT_TRUE(x.TXTSeparatorLines);
  EXPECT_TRUE(x.FreezeColumnHeaders);
}

// --- Changes -------------------------------------------------------------------------------------

// Every output setting these options feed, as one text, to see what moved.
std::string Snapshot(const TFileListViewExportFormatInfo &x) {
  // Joins every field these options feed with '|', so one comparison catches any field that moved,
  // not only the one a row targets.
  std::ostringstream s;
  s << x.TXTPaddingChar << '|' << x.TXTHorizontalSeparator << '|' << x.TXTVerticalSeparator << '|'
    << x.TXTSeparatorLines << '|' << x.CSVSeparator << '|' << x.CSVQuote << '|' << x.CSVQuoteOnlyIfNecessary << '|'
    << x.FreezeColumnHeaders << '|' << x.HTMLStyle << '|' << x.HTMLFontName << '|' << x.HTMLFontSize << '|'
    << x.HTMLFontColor << '|' << x.HTMLLineHeight << '|' << x.HTMLBackgroundColor << '|' << x.ImageAsText << '|'
    << x.ImageFontName << '|' << x.ImageFontSize << '|' << x.ImageFontColor << '|' << x.ImageLineSpacing << '|'
    << x.ImageBackgroundColor << '|' << x.ImageMarginTop << '|' << x.ImageMarginRight << '|' << x.ImageMarginLeft
    << '|' << x.ImageMarginBottom << '|' << x.PrintAsText << '|' << x.PrintFontName << '|' << x.PrintFontSize << '|'
    << x.PrintFontColor << '|' << x.PrintLineSpacing << '|' << x.PrintMarginTop << '|' << x.PrintMarginRight << '|'
    << x.PrintMarginLeft << '|' << x.PrintMarginBottom << '|' << x.EncodingWithBOM << '|' << x.BOMYes << '|'
    << x.BOMNo;
  return s.str();
}

// One row: the control id, the text typed into it, and the check on the output setting it must
// reach.
struct ChangeCase {
  int32_t id;
  const char *text;
  std::function<void(const TFileListViewExportFormatInfo &)> check;
};

// Built once and run in order, so each row leaves its value for later rows. Notable rows: "11.6"
// and "12,5" both give an image font size of 12; "wide" and "abc" fall back to 0.1 and 2.0;
// "#123456" gives 0x563412.
const std::vector<ChangeCase> &ChangeCases() {
  using X = const TFileListViewExportFormatInfo &;
  static const std::vector<ChangeCase> cases = {
      {1, ".", [](X x) { EXPECT_EQ(x.TXTPaddingChar, "."); }},
      {2, "=", [](X x) { EXPECT_EQ(x.TXTHorizontalSeparator, "="); }},
      {3, " | ", [](X x) { EXPECT_EQ(x.TXTVerticalSeparator, " | "); }},
      {5, "0", [](X x) { EXPECT_FALSE(x.TXTSeparatorLines); }},
      {14, "1", [](X x) { EXPECT_EQ(x.HTMLStyle, 0); }},
      {15, "1", [](X x) { EXPECT_EQ(x.HTMLStyle, 1); }},
      {18, "Verdana", [](X x) { EXPECT_EQ(x.HTMLFontName, "Verdana"); }},
      {19, "14pt", [](X x) { EXPECT_EQ(x.HTMLFontSize, "14pt"); }},
      {20, "#FF0000", [](X x) { EXPECT_EQ(x.HTMLFontColor, 0x0000FFu); }},
      {21, "2em", [](X x) { EXPECT_EQ(x.HTMLLineHeight, "2em"); }},
      {23, "#00FF80", [](X x) { EXPECT_EQ(x.HTMLBackgroundColor, 0x80FF00u); }},
      {28, "|", [](X x) { EXPECT_EQ(x.CSVSeparator, "|"); }},
      {29, "'", [](X x) { EXPECT_EQ(x.CSVQuote, "'"); }},
      {32, "0", [](X x) { EXPECT_FALSE(x.CSVQuoteOnlyIfNecessary); }},
      {40, "0", [](X x) { EXPECT_FALSE(x.FreezeColumnHeaders); }},
      {42, "Courier", [](X x) { EXPECT_EQ(x.ImageFontName, "Courier"); }},
      {43, "11.6", [](X x) { EXPECT_EQ(x.ImageFontSize, 12); }},
      {43, "12,5", [](X x) { EXPECT_EQ(x.ImageFontSize, 12); }},
      {44, "#123456", [](X x) { EXPECT_EQ(x.ImageFontColor, 0x563412u); }},
      {45, "3", [](X x) { EXPECT_EQ(x.ImageLineSpacing, 3); }},
      {47, "#EEEEEE", [](X x) { EXPECT_EQ(x.ImageBackgroundColor, 0xEEEEEEu); }},
      {49, "7", [](X x) { EXPECT_EQ(x.ImageMarginTop, 7); }},
      {50, "5", [](X x) { EXPECT_EQ(x.ImageMarginLeft, 5); }},
      {51, "40", [](X x) { EXPECT_EQ(x.ImageMarginBottom, 40); }},
      {52, "9", [](X x) { EXPECT_EQ(x.ImageMarginRight, 9); }},
      {54, "1", [](X x) { EXPECT_TRUE(x.ImageAsText); }},
      {56, "Times", [](X x) { EXPECT_EQ(x.PrintFontName, "Times"); }},
      {57, "13", [](X x) { EXPECT_EQ(x.PrintFontSize, 13); }},
      {58, "#0000FF", [](X x) { EXPECT_EQ(x.PrintFontColor, 0xFF0000u); }},
      {59, "0.3", [](X x) { EXPECT_FLOAT_EQ(x.PrintLineSpacing, 0.3f); }},
      {59, "wide", [](X x) { EXPECT_FLOAT_EQ(x.PrintLineSpacing, 0.1f); }},
      {61, "abc", [](X x) { EXPECT_FLOAT_EQ(x.PrintMarginTop, 2.0f); }},
      {61, "1.5", [](X x) { EXPECT_FLOAT_EQ(x.PrintMarginTop, 1.5f); }},
      {62, "2,5", [](X x) { EXPECT_FLOAT_EQ(x.PrintMarginLeft, 2.5f); }},
      {63, "0.5", [](X x) { EXPECT_FLOAT_EQ(x.PrintMarginBottom, 0.5f); }},
      {64, "3", [](X x) { EXPECT_FLOAT_EQ(x.PrintMarginRight, 3.0f); }},
      {66, "1", [](X x) { EXPECT_TRUE(x.PrintAsText); }},
  };
  return cases;
}

// Each change reaches its own setting at once, a preview follows, and the
// apply-all routine reads the stored value to the same result.
void RunChangeTable(Tprog &prog) {
  // Each row must rebuild the preview exactly once; Change runs the event loop so the rebuild is
  // counted.
  for (const ChangeCase &c : ChangeCases()) {
    SCOPED_TRACE("control " + std::to_string(c.id) + " = \"" + c.text + "\"");
    const int32_t builds = prog.PreviewBuildCount;
    Change(prog, c.id, c.text);
    c.check(Info(prog));
    EXPECT_EQ(prog.PreviewBuildCount, builds + 1);
    const std::string afterChange = Snapshot(Info(prog));
    // The column options own the BOM texts; only the export options start afresh.
    TFileListViewExportFormatInfo fresh;
    fresh.EncodingWithBOM = Info(prog).EncodingWithBOM;
    fresh.BOMYes = Info(prog).BOMYes;
    fresh.BOMNo = Info(prog).BOMNo;
    // After wiping the output settings, the apply-all routine must rebuild every field from the
    // stored records to the same snapshot, proving the per-change path and the apply-all path
    // agree.
    Info(prog) = fresh;
    prog.ApplyExportSettingsToFileList();
    c.check(Info(prog));
    EXPECT_EQ(Snapshot(Info(prog)), afterChange);
  }
}

TEST_F(ExportOptions, EachChangeReachesItsSettingAndAgreesWithApplyAll) {
  auto prog = Start();
  RunChangeTable(*prog);
}

// The same texts must give the same values under German numbers. "12,5" and "2,5" are then read
// with the locale's own separator.
TEST_F(ExportOptions, NumbersUnderGermanLocaleMeanTheSameBothWays) {
  UseGermanNumbers();
  auto prog = Start();
  RunChangeTable(*prog);
  // A point is read as the decimal separator too, and halves go to even.
  Change(*prog, eo::PrintMarginBottom, "2.5");
  EXPECT_FLOAT_EQ(Info(*prog).PrintMarginBottom, 2.5f);
  Change(*prog, eo::ImageFontSize, "12.5");
  EXPECT_EQ(Info(*prog).ImageFontSize, 12);
  // The table had set this margin to 7, yet 15 results: an unreadable text takes the declared
  // default, not the previous value.
  Change(*prog, eo::ImageMarginTop, "junk");
  EXPECT_EQ(Info(*prog).ImageMarginTop, 15); // a text that is no number keeps the record's number
}

TEST_F(ExportOptions, EncodingHeadingsNotesAndUnknownIdsChangeNothing) {
  auto prog = Start();
  const std::string before = Snapshot(Info(*prog));
  struct Case {
    int32_t id;
    const char *text;
  };
  // Ids 10 and 37 are encoding boxes, 11 and 38 are BOM check boxes, and 0, 30 and 12 are a
  // header, a note and the next tab's header. None of them may touch the output settings, yet each
  // still rebuilds the preview.
  for (const Case &c : {Case{10, "cp1252"}, Case{11, "1"}, Case{37, "utf-16le"}, Case{38, "1"}, Case{0, ""},
                        Case{30, ""}, Case{12, ""}}) {
    SCOPED_TRACE(c.id);
    const int32_t builds = prog->PreviewBuildCount;
    Change(*prog, c.id, c.text);
    EXPECT_EQ(Snapshot(Info(*prog)), before);
    EXPECT_EQ(prog->PreviewBuildCount, builds + 1);
  }
  const int32_t builds = prog->PreviewBuildCount;
  // Id 99 has no record, so the report goes straight to the program object instead of through
  // Change.
  prog->QPSettingsCustomInputChange(99, "x", 1);
  QApplication::processEvents();
  EXPECT_EQ(Snapshot(Info(*prog)), before);
  EXPECT_EQ(prog->PreviewBuildCount, builds + 1);
  // The stored choices are there for the save commands.
  EXPECT_EQ(prog->QP->GetCustomValueString(eo::CSVEncoding, ""), "utf-16le");
  EXPECT_TRUE(prog->QP->GetCustomValueBool(eo::TXTBOM, false));
}

// The preview memo takes only the options of the format shown. ApplyStorageFormat switches between
// TXT (0), CSV (1) and HTML (2).
TEST_F(ExportOptions, PreviewFontFollowsOnlyTheFormatShown) {
  auto prog = Start();
  ASSERT_EQ(prog->CurrentStorageFormat, 0);
  const QString family = prog->memo_preview->font().family();

  // CSV shown: the TXT font options leave the memo alone.
  prog->ApplyStorageFormat(1);
  const QFont csvFont = prog->memo_preview->font();
  Change(*prog, eo::TXTPreviewFont, "Serif Sample");
  Change(*prog, eo::TXTPreviewFontSize, "23");
  EXPECT_EQ(prog->memo_preview->font().family(), csvFont.family());
  EXPECT_EQ(prog->memo_preview->font().pointSize(), csvFont.pointSize());
  Change(*prog, eo::CSVPreviewFontSize, "17");
  EXPECT_EQ(prog->memo_preview->font().pointSize(), 17);
  Change(*prog, eo::HTMLPreviewFontSize, "9");
  EXPECT_EQ(prog->memo_preview->font().pointSize(), 17);

  // TXT shown: its options apply, a size "11.6" as 12.
  prog->ApplyStorageFormat(0);
  // "11.6" is rounded to 12 points.
  Change(*prog, eo::TXTPreviewFontSize, "11.6");
  EXPECT_EQ(prog->memo_preview->font().pointSize(), 12);
  // This puts back the starting family, so the family check shows the TXT option applies again.
  Change(*prog, eo::TXTPreviewFont, family.toStdString());
  EXPECT_EQ(prog->memo_preview->font().family(), family);
  prog->ApplyStorageFormat(2);
  Change(*prog, eo::HTMLPreviewFontSize, "10");
  EXPECT_EQ(prog->memo_preview->font().pointSize(), 10);
}

// The HTML writer receives the font size text as typed, with no unit conversion, and the "12px"
// default is gone.
TEST_F(ExportOptions, HTMLFontSizeReachesTheWriterUnchanged) {
  auto prog = Start();
  prog->QPOpenFiles(MakeFiles(2), {});
  Change(*prog, eo::HTMLFontSize, "14pt");
  Change(*prog, eo::HTMLLineHeight, "1.8");
  std::string html;
  GetListAsHTML(TFileListCoreExportSource(prog->lv_files->Core()), html);
  EXPECT_NE(html.find("font-size:14pt"), std::string::npos) << html.substr(0, 600);
  EXPECT_EQ(html.find("12px"), std::string::npos);
}

// The rendered list with the current image settings.
QImage ListImage(Tprog &prog) {
  // Renders the listed entries with the current image settings. On failure it records the error
  // and returns a null image, so callers can ASSERT on isNull.
  TFileListCoreExportSource source(prog.lv_files->Core());
  std::string error;
  auto engine = CreateListImage(source, limImage, {}, &error);
  EXPECT_NE(engine, nullptr) << error;
  return engine ? engine->GetBitmap() : QImage();
}

TEST_F(ExportOptions, ImageMarginsEachGoToTheirOwnSideAlsoAfterRestart) {
  // The same files are listed in both program objects, so the two pictures can be compared pixel
  // by pixel.
  const TStrArray files = MakeFiles(3);
  QImage bare, margined;
  {
    auto prog = Start();
    prog->QPOpenFiles(files, {});
    // All four margins are set to 0 first, giving the picture of the list alone.
    for (int32_t id : {eo::ImageMarginTop, eo::ImageMarginLeft, eo::ImageMarginBottom, eo::ImageMarginRight})
      Change(*prog, id, "0");
    bare = ListImage(*prog);
    ASSERT_FALSE(bare.isNull());
    Change(*prog, eo::ImageMarginTop, "15");
    Change(*prog, eo::ImageMarginRight, "15");
    Change(*prog, eo::ImageMarginBottom, "40");
    Change(*prog, eo::ImageMarginLeft, "5");
    margined = ListImage(*prog);
    // The start settings file, as saving at exit writes it.
    ASSERT_TRUE(SO(*prog).SaveSettings(1, SO(*prog).StartFileName(), false));
  }
  // Width grows by left plus right (5 + 15 = 20), and height by top plus bottom (15 + 40 = 55). A
  // mix-up of sides would change these sums.
  ASSERT_EQ(margined.width(), bare.width() + 5 + 15);
  ASSERT_EQ(margined.height(), bare.height() + 15 + 40);
  // The bare picture sits 5 from the left and 15 from the top; the rest is background.
  EXPECT_EQ(margined.copy(5, 15, bare.width(), bare.height()), bare);
  // The corner lies inside the top and left margins, so it gives the background color. The ASSERTs
  // in the loops stop at the first wrong pixel.
  const QRgb background = margined.pixel(0, 0);
  for (int y = margined.height() - 40; y < margined.height(); ++y)
    for (int x = 0; x < margined.width(); ++x) ASSERT_EQ(margined.pixel(x, y), background) << x << "," << y;
  for (int y = 0; y < margined.height(); ++y)
    for (int x = 0; x < 5; ++x) ASSERT_EQ(margined.pixel(x, y), background) << x << "," << y;

  // A new window loads the start settings while it starts.
  auto restarted = Start();
  restarted->QPOpenFiles(files, {});
  EXPECT_EQ(Info(*restarted).ImageMarginBottom, 40);
  EXPECT_EQ(Info(*restarted).ImageMarginLeft, 5);
  EXPECT_EQ(ListImage(*restarted), margined);
}


// --- The pages in the settings window ------------------------------------------------------------

TEST_F(ExportOptions, SettingsWindowHtmlAndPrintPagesScreenshot) {
  // A fixed screen size keeps the window layout and the screenshots the same on every machine.
  TOBTProgObj::SetDefaultScreenSizeSource([] { return QSize(1920, 1080); });
  auto prog = Start();
  TSettingsObj &so = SO(*prog);
  // Widgets are named by prefix plus control id, such as "ed19" for the edit and "la19" for its
  // caption. The lambda returns null while no settings window exists.
  const auto find = [&](const char *prefix, int32_t id) -> QWidget * {
    return so.SettingsWindow() ? so.SettingsWindow()->findChild<QWidget *>(prefix + QString::number(id)) : nullptr;
  };
  // Each captioned control is 185 wide with its caption right of it, on the same row.
  const auto expectCaptionRight = [&](const char *prefix, int32_t id) {
    SCOPED_TRACE(prefix + std::to_string(id));
    QWidget *control = find(prefix, id);
    auto *label = qobject_cast<QLabel *>(find("la", id));
    ASSERT_NE(control, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(control->width(), 185);
    EXPECT_GE(label->x(), control->x() + control->width());
    EXPECT_LT(std::abs(label->geometry().center().y() - control->geometry().center().y()), 3);
    EXPECT_EQ(label->text().toStdString(), TextTable[Rec(*prog, id).CaptionID]);
  };

  // Page index 1 opens the HTML tab, named "tab1".
  so.ShowSettingsWindow(1);
  ASSERT_NE(so.SettingsWindow(), nullptr);
  EXPECT_EQ(so.SettingsWindow()->PageControl()->currentWidget()->objectName(), "tab1");
  for (const auto &[prefix, id] : std::vector<std::pair<const char *, int32_t>>{
           {"fe", 18}, {"ed", 19}, {"ce", 20}, {"ed", 21}, {"ce", 23}, {"fe", 25}, {"ed", 26}})
    expectCaptionRight(prefix, id);
  // The second column starts 325 to the right of the first.
  EXPECT_EQ(find("ed", 19)->x() - find("fe", 18)->x(), 325);
  EXPECT_EQ(find("ed", 21)->x() - find("ce", 20)->x(), 325);
  EXPECT_EQ(find("ed", 19)->y(), find("fe", 18)->y());
  // "rb16" is the "2" button, checked because the group's default is "2"; the buttons run
  // downwards 14, 15, 16.
  auto *formatted = qobject_cast<QRadioButton *>(find("rb", 16));
  ASSERT_NE(formatted, nullptr);
  EXPECT_TRUE(formatted->isChecked());
  EXPECT_LT(find("rb", 14)->y(), find("rb", 15)->y());
  testutil::SaveScreenshot(*so.SettingsWindow(), "export_options_html_page");

  // Typing into the window reaches the file list's output settings.
  auto *fontSize = qobject_cast<QLineEdit *>(find("ed", 19));
  ASSERT_NE(fontSize, nullptr);
  fontSize->selectAll();
  QTest::keyClicks(fontSize, "14pt");
  EXPECT_EQ(Info(*prog).HTMLFontSize, "14pt");

  // Index 5 is the print page, whose fields show their records' values. The margin shows "2.0",
  // the C-locale default.
  so.ShowSettingsWindow(5);
  EXPECT_EQ(so.SettingsWindow()->PageControl()->currentWidget()->objectName(), "tab5");
  expectCaptionRight("fe", 56);
  expectCaptionRight("ce", 58);
  for (int32_t id : {57, 59, 61, 62, 63, 64}) {
    expectCaptionRight("ed", id);
    auto *edit = qobject_cast<QLineEdit *>(find("ed", id));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text().toStdString(), Rec(*prog, id).ValueStr);
  }
  EXPECT_EQ(find("ed", 62)->x() - find("ed", 61)->x(), 325);
  EXPECT_EQ(find("ed", 64)->x() - find("ed", 63)->x(), 325);
  EXPECT_GT(find("ed", 63)->y(), find("ed", 61)->y());
  EXPECT_EQ(qobject_cast<QLineEdit *>(find("ed", 61))->text(), "2.0");
  EXPECT_NE(find("cb", 66), nullptr);
  testutil::SaveScreenshot(*so.SettingsWindow(), "export_options_print_page");

  // Closing and then running deferred deletes disposes of the window before the program object
  // goes at the end of the test.
  so.SettingsWindow()->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
