// Custom tab pages of the settings window, built in a host QTabWidget: the
// export page for HTML as the program declares it, and a page of the kinds the
// program never declares.
#include "app/OBLSettingsObject.h"
#include "controls/EditWithButton.h"
#include "controls/OBLDialogs.h"
#include "controls/SprComboBoxesChoice.h"
#include "controls/SprComboBoxesEncoding.h"
#include "filelist/FileListView.h"
#include "texts/SprConsts.h"
#include "texts/SprResGlobal.h"
#include "texts/SprResProgram.h"

#include "qt_test_util.h"
#include "test_util.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <tuple>

using namespace ombrix;

namespace {

// One call of OnCustomControlChange: the control id, the reported text and the number. operator==
// and operator<< let gtest compare and print whole lists of them.
struct TChange {
  int32_t id;
  std::string text;
  int32_t number;
  bool operator==(const TChange &o) const { return id == o.id && text == o.text && number == o.number; }
};

std::ostream &operator<<(std::ostream &out, const TChange &c) {
  return out << "(" << c.id << ", \"" << c.text << "\", " << c.number << ")";
}

// Answers the memo dialog and records notices.
class ScriptedDialogs : public TDialogProvider {
public:
  // kNotGiven is the memo answer for a dialog left without OK; the memo test expects it to change
  // nothing.
  std::string memoAnswer = kNotGiven;
  std::vector<std::string> shown;
  std::vector<std::string> memoCalls; // caption|prompt|ok|cancel|start text
  void ShowOKDialog(const std::string &, const std::string &text, const std::string &) override {
    shown.push_back(text);
  }
  // Every question is answered No, so no test here can go down a Yes branch by accident.
  int32_t QuestionDialogEx(const std::string &, const std::string &, const std::string &, const std::string &,
                           const std::string &, const std::string &, bool) override {
    return mrNo;
  }
  int32_t QuestionDialogStd(const std::string &, const std::string &, const std::string &, const std::string &,
                            const std::string &) override {
    return mrNo;
  }
  std::string InputDialog(const std::string &caption, const std::string &text, const std::string &ok,
                          const std::string &cancel, const std::string &start, const TStrArray &, int32_t kind, bool,
                          const TStrArray &) override {
    // Only memo-kind input is recorded, joined with "|", so one string compare checks all five
    // texts.
    if (kind == ikMemo) memoCalls.push_back(caption + "|" + text + "|" + ok + "|" + cancel + "|" + start);
    return memoAnswer;
  }
};

void LoadEnglish() {
  // Texts are registered once per process through the static flag. The language is loaded on every
  // call, so a test always starts in English even after another test switched it.
  static bool registered = false;
  if (!registered) RegisterProgramTexts();
  registered = true;
  LoadLanguage(0);
}

// A settings object whose changes are recorded, and a host window with one
// page per tab. Pages go before the settings object does.
struct Host {
  // Declared first, so it is destroyed after the tab widget and its controls.
  TSettingsObj so;
  std::vector<TChange> changes;
  std::vector<int32_t> clicks;
  std::unique_ptr<QTabWidget> tabs;

  Host() {
    LoadEnglish();
    // Both callbacks only record, so tests can compare exactly what the settings object reported
    // and in which order.
    so.OnCustomControlChange = [this](int32_t id, const std::string &text, int32_t number) {
      changes.push_back({id, text, number});
    };
    so.OnButtonClick = [this](int32_t id) { clicks.push_back(id); };
  }
  ~Host() { tabs.reset(); }

  QWidget *BuildPage(int32_t tab) {
    if (!tabs) {
      tabs = std::make_unique<QTabWidget>();
      tabs->resize(720, 480);
    }
    // The page carries its tab index in the "tag" property and takes the tab's caption from the
    // text table through CaptionID. BuildCustomTab then creates the page's controls as its
    // children.
    auto *page = new QWidget;
    page->setObjectName("tab" + QString::number(tab));
    page->setProperty("tag", tab);
    tabs->addTab(page, QString::fromStdString(TextTable[so.CustomTabs()[size_t(tab)].CaptionID]));
    so.BuildCustomTab(tab, page);
    return page;
  }
  // Controls are named by a kind prefix plus the record id, e.g. "ed" and 12 give "ed12". Both
  // forms search the whole tab widget, so nullptr means no control of that kind was built for the
  // id.
  template <class T = QWidget> T *Find(const QString &name) const { return tabs->findChild<T *>(name); }
  template <class T = QWidget> T *Find(const char *prefix, int32_t index) const {
    return Find<T>(prefix + QString::number(index));
  }
};

// The export page for HTML, declared as the program declares it.
struct HtmlTab {
  int32_t tab, heading, group, raw, minimal, formatted, fontHead, fontName, fontSize, color, lineSpacing;
  int32_t backHead, backColor, previewHead, previewFont, previewSize;
  // Declarations in page order. After the key and the default come the id (-1 takes the next
  // slot), whether the control sits beside the previous one, its indent and its width; the layout
  // test confirms 325 and 185 for the font-size edit.
  explicit HtmlTab(TSettingsObj &so) {
    tab = so.AddCustomTab(1043, "export_html");
    heading = so.AddCustomLabel(tab, 972, true, false, 0, 0, -1);
    // The group's default 2 selects the third member, `formatted`, which the build test expects to
    // be checked.
    group = so.AddCustomRadioGroup(tab, "formattinglevel", 2, -1);
    raw = so.AddCustomGroupRadioButton(tab, group, 0, "0", 958, false, 0, 0, -1);
    minimal = so.AddCustomGroupRadioButton(tab, group, 1, "1", 959, false, 0, 0, -1);
    formatted = so.AddCustomGroupRadioButton(tab, group, 2, "2", 960, false, 0, 0, -1);
    fontHead = so.AddCustomLabel(tab, 571, true, false, 0, 0, -1);
    fontName = so.AddCustomFontNameEdit(tab, 571, true, "fontname", "Arial", -1, false, 0, 185);
    fontSize = so.AddCustomEdit(tab, 574, true, "fontsize", "12px", -1, true, 325, 185);
    color = so.AddCustomColorEdit(tab, 587, true, "color_font", "#000000", -1, false, 0, 185);
    lineSpacing = so.AddCustomEdit(tab, 602, true, "linespacing", "1.5", -1, true, 325, 185);
    backHead = so.AddCustomLabel(tab, 633, true, false, 0, 0, -1);
    backColor = so.AddCustomColorEdit(tab, 587, true, "color_background", "#FFFFFF", -1, false, 0, 185);
    previewHead = so.AddCustomLabel(tab, 15, true, false, 0, 0, -1);
    previewFont = so.AddCustomFontNameEdit(tab, 571, true, "preview_fontname", "DejaVu Sans Mono", -1, false, 0, 185);
    previewSize = so.AddCustomEdit(tab, 574, true, "preview_fontsize", "10", -1, true, 325, 185);
  }
};

std::string ReadAll(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test gets its own folder under the scratch root, emptied first so files left by an earlier
// run are never read back.
std::string Scratch(const std::string &name) {
  const std::string dir = testutil::ScratchRoot() + "/customtabs/" + name + "/";
  QDir(QString::fromStdString(dir)).removeRecursively();
  QDir().mkpath(QString::fromStdString(dir));
  return dir;
}

// One past the last pixel row: the y at which spacing below a widget starts.
int Bottom(const QWidget *w) { return w->y() + w->height(); }

} // namespace

// --- Declarations and getters ------------------------------------------------------

TEST(CustomTabs, ExplicitIdsSlotsAndTheInUseMessage) {
  TSettingsObj so;
  const int32_t tab = so.AddCustomTab(1, "t");
  // An explicit id equal to the current count simply takes the next slot.
  EXPECT_EQ(so.AddCustomEdit(tab, 2, false, "a", "", 0, false, 0, 0), 0); // explicit = current count
  EXPECT_EQ(so.AddCustomEdit(tab, 2, false, "b", "", -1, false, 0, 0), 1);
  // Id 4 with two records pads slots 2 and 3 as unused records, so the list grows to five.
  EXPECT_EQ(so.AddCustomEdit(tab, 2, false, "c", "", 4, false, 0, 0), 4); // beyond the end
  EXPECT_EQ(so.CustomControls().size(), 5u);
  EXPECT_FALSE(so.CustomControls()[2].Used);
  EXPECT_FALSE(so.CustomControls()[3].Used);
  EXPECT_EQ(so.GetCustomValueString(3, "def"), "def"); // an unused slot reads as undeclared
  EXPECT_EQ(so.AddCustomEdit(tab, 2, false, "d", "", -1, false, 0, 0), 5); // -1 continues at the end
  EXPECT_EQ(so.AddCustomEdit(tab, 2, false, "e", "x", 3, false, 0, 0), 3); // fills a skipped slot
  EXPECT_TRUE(so.CustomControls()[3].Used);
  EXPECT_EQ(so.GetCustomValueString(3, "def"), "x");

  // Redeclaring a used id names the id, the count before the call and the key.
  TSettingsObj five;
  const int32_t t = five.AddCustomTab(1, "t");
  for (int i = 0; i < 5; ++i) five.AddCustomCheckBox(t, 2, false, "k" + std::to_string(i), false, -1, false, 0);
  // Redeclaring used id 3 throws std::runtime_error and leaves the five records as they were.
  try {
    five.AddCustomCheckBox(t, 2, false, "again", true, 3, false, 0);
    FAIL() << "no exception";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "SO-CONTROL-ID 3 ALREADY IN USE - LEN=5 - INIKEY=again");
  }
  EXPECT_EQ(five.CustomControls().size(), 5u);
  EXPECT_EQ(five.CustomControls()[3].INIKey, "k3"); // nothing declared
}

TEST(CustomTabs, GettersConvertAndFallBack) {
  TSettingsObj so;
  const int32_t tab = so.AddCustomTab(1, "t");
  const int32_t edit = so.AddCustomEdit(tab, 2, false, "k", "7", -1, false, 0, 0);
  auto &rec = so.CustomControls()[size_t(edit)];
  struct Case {
    std::string text;
    int32_t asInt;
    double asFloat;
    uint32_t asColor;
  };
  // Surrounding spaces are ignored, and a comma works as the decimal point (2,5 is 2.5). The
  // integer is the rounded value with ties going to the even neighbour: 3.5 gives 4, -2.5 gives
  // -2, 2.5 gives 2. Text that is no number gives the record's declared default 7 for integers,
  // but the caller's -1.0 for floats. A colour needs exactly six hex digits, with or without '#';
  // the first pair goes to the low byte, so "FF8000" gives 0x0080FF. Five or seven digits give the
  // caller's 99.
  const Case cases[] = {
      {" 12 ", 12, 12.0, 99},          {"2,5", 2, 2.5, 99},           {"3.5", 4, 3.5, 99},
      {"-2.5", -2, -2.5, 99},          {"abc", 7, -1.0, 99},          {"", 7, -1.0, 99},
      {"#FF8000", 7, -1.0, 0x0080FF}, {"FF8000", 7, -1.0, 0x0080FF}, {" ff8000 ", 7, -1.0, 0x0080FF},
      {"FF800", 7, -1.0, 99},          {"#FF80001", 7, -1.0, 99},
  };
  for (const auto &c : cases) {
    rec.ValueStr = c.text;
    EXPECT_EQ(so.GetCustomValueInt(edit, -9), c.asInt) << c.text;
    EXPECT_DOUBLE_EQ(so.GetCustomValueFloat(edit, -1.0), c.asFloat) << c.text;
    EXPECT_EQ(so.GetCustomValueColor(edit, 99), c.asColor) << c.text;
  }
  // Ids outside the list, 5 with a single record or -1, give the caller's default from every
  // getter.
  EXPECT_EQ(so.GetCustomValueInt(5, -9), -9);
  EXPECT_EQ(so.GetCustomValueInt(-1, -9), -9);
  EXPECT_DOUBLE_EQ(so.GetCustomValueFloat(5, 0.5), 0.5);
  EXPECT_EQ(so.GetCustomValueColor(5, 42u), 42u);
  EXPECT_TRUE(so.GetCustomValueBool(5, true));

  LoadEnglish();
  // The menu caption is looked up in the text table through the stored id, so English must be
  // loaded first. An unknown tab reads as "", and setting one is ignored.
  so.SetCustomTabMenuCaptionID(tab, 964);
  so.SetCustomTabMenuCaptionID(7, 965); // ignored
  EXPECT_EQ(so.GetCustomTabMenuCaption(tab), TextTable[964]);
  EXPECT_EQ(so.GetCustomTabMenuCaption(7), "");
  EXPECT_FALSE(so.GetCustomTabSeparator(tab));
}

// --- The HTML export page --------------------------------------------------------

TEST(CustomTabs, HtmlPageBuiltWithValuesBeforeHandlers) {
  Host host;
  HtmlTab html(host.so);
  // A value written into the record before building is what the control shows. Filling controls
  // during the build fires no change callback.
  host.so.CustomControls()[size_t(html.fontSize)].ValueStr = "14pt";
  QWidget *page = host.BuildPage(html.tab);
  EXPECT_TRUE(host.changes.empty()); // building reports nothing

  auto *heading = host.Find<QLabel>("la", html.heading);
  ASSERT_NE(heading, nullptr);
  EXPECT_TRUE(heading->font().bold());
  // Every control carries its record id in "tag"; the change handlers find their record through
  // it, as the tag test further down shows.
  EXPECT_EQ(heading->property("tag").toInt(), html.heading);
  EXPECT_EQ(host.Find("rb", html.group), nullptr); // the group builds nothing
  EXPECT_FALSE(host.Find<QRadioButton>("rb", html.raw)->isChecked());
  EXPECT_TRUE(host.Find<QRadioButton>("rb", html.formatted)->isChecked());
  EXPECT_EQ(host.Find<QLineEdit>("ed", html.fontSize)->text(), "14pt");
  EXPECT_EQ(host.Find<TFontNameEditSpr>("fe", html.fontName)->FontName(), "Arial");
  EXPECT_EQ(host.Find<TColorEdit>("ce", html.backColor)->ColorAsTColor(), 0xFFFFFFu);
  EXPECT_EQ(host.Find<QLabel>("la", html.fontSize)->text().toStdString(), TextTable[574]);
  // The record keeps pointers to its control and to its caption label, and both are children of
  // the page built for the tab.
  const auto &rec = host.so.CustomControls()[size_t(html.fontSize)];
  EXPECT_EQ(rec.Control, host.Find("ed", html.fontSize));
  EXPECT_EQ(rec.LabelControl, host.Find("la", html.fontSize));
  EXPECT_EQ(rec.Control->parentWidget(), page);
}

TEST(CustomTabs, HtmlPageLayout) {
  Host host;
  HtmlTab html(host.so);
  QWidget *page = host.BuildPage(html.tab);
  host.tabs->show();
  // ArrangeCustomTab returns the y just below the last control. Showing the tabs first gives the
  // page its real size.
  const int32_t bottom = host.so.ArrangeCustomTab(html.tab, page);

  QWidget *heading = host.Find("la", html.heading);
  // Constants used throughout the layout checks: left margin 12, first row at 16, 7 between rows
  // and between a control and its caption, and 12 more above every header after the first.
  EXPECT_EQ(heading->pos(), QPoint(12, 16));
  // Beside with indent 325: the control at the margin + 325, 185 wide, its
  // caption right of it; the row is centred on its tallest member.
  QWidget *size = host.Find("ed", html.fontSize);
  QWidget *sizeLabel = host.Find("la", html.fontSize);
  QWidget *name = host.Find("fe", html.fontName);
  QWidget *nameLabel = host.Find("la", html.fontName);
  EXPECT_EQ(size->x(), 12 + 325);
  EXPECT_EQ(size->width(), 185);
  EXPECT_EQ(name->x(), 12);
  EXPECT_EQ(name->width(), 185);
  // The caption follows the control's 185 pixels plus the 7-pixel gap: 12 + 185 + 7 = 204.
  EXPECT_EQ(nameLabel->x(), 12 + 185 + 7);
  EXPECT_EQ(sizeLabel->x(), 12 + 325 + 185 + 7);
  EXPECT_EQ(size->y() + size->height() / 2, name->y() + name->height() / 2);
  EXPECT_EQ(sizeLabel->y() + sizeLabel->height() / 2, size->y() + size->height() / 2);
  // Headers after the first get the paragraph space above them.
  QWidget *formatted = host.Find("rb", html.formatted);
  QWidget *fontHead = host.Find("la", html.fontHead);
  EXPECT_EQ(fontHead->y(), Bottom(formatted) + 7 + 12);
  // Rows follow each other with the spacing between controls.
  QWidget *raw = host.Find("rb", html.raw);
  QWidget *minimal = host.Find("rb", html.minimal);
  EXPECT_EQ(raw->y(), Bottom(heading) + 7);
  EXPECT_EQ(minimal->y(), Bottom(raw) + 7);
  QWidget *color = host.Find("ce", html.color);
  EXPECT_GE(color->y(), std::max(Bottom(name), Bottom(size)) + 7);
  // The returned bottom is that of previewSize, the last control declared on the page.
  EXPECT_EQ(bottom, Bottom(host.Find("ed", html.previewSize)));
  // Laying out again (a language switch) places everything the same.
  const QPoint before = size->pos();
  EXPECT_EQ(host.so.ArrangeCustomTab(html.tab, page), bottom);
  EXPECT_EQ(size->pos(), before);
}

TEST(CustomTabs, HtmlPageChangesReachTheRecords) {
  Host host;
  HtmlTab html(host.so);
  host.BuildPage(html.tab);

  // Choosing the first member stores its string id on the group and reports the group.
  host.Find<QRadioButton>("rb", html.raw)->click();
  ASSERT_EQ(host.changes.size(), 1u);
  // The group reports with its own id, the member's string "0" and the number 0. Later reads go
  // through the group's record, not the button's.
  EXPECT_EQ(host.changes[0], (TChange{html.group, "0", 0}));
  EXPECT_EQ(host.so.GetCustomValueString(html.group, ""), "0");
  EXPECT_EQ(host.so.GetCustomValueInt(html.group, 9), 0);

  // A cleared edit reports the empty text and its default number.
  host.changes.clear();
  host.Find<QLineEdit>("ed", html.previewSize)->clear();
  ASSERT_EQ(host.changes.size(), 1u);
  // The empty text has no number, so the declared default "10" is reported.
  EXPECT_EQ(host.changes[0], (TChange{html.previewSize, "", 10}));
  host.Find<QLineEdit>("ed", html.previewSize)->setText(" 12 ");
  EXPECT_EQ(host.changes.back(), (TChange{html.previewSize, " 12 ", 12}));

  // An invalid colour reports nothing; a valid one its text and colour.
  host.changes.clear();
  auto *color = host.Find<TColorEdit>("ce", html.color);
  // "12345" has five digits and is no colour, so nothing is reported and the record keeps
  // "#000000". The valid colour is reported without its '#' and as 0x0080FF, red in the low byte.
  color->Edit()->setText("12345");
  EXPECT_TRUE(host.changes.empty());
  EXPECT_EQ(host.so.GetCustomValueString(html.color, ""), "#000000");
  color->Edit()->setText("#FF8000");
  ASSERT_EQ(host.changes.size(), 1u);
  EXPECT_EQ(host.changes[0], (TChange{html.color, "FF8000", 0x0080FF}));
  EXPECT_EQ(host.so.GetCustomValueColor(html.color, 0), 0x0080FFu);

  host.changes.clear();
  host.Find<TFontNameEditSpr>("fe", html.fontName)->Edit()->setText("Courier");
  EXPECT_EQ(host.changes, (std::vector<TChange>{{html.fontName, "Courier", 0}}));

  // A control whose tag names no record is ignored.
  host.changes.clear();
  auto *edit = host.Find<QLineEdit>("ed", html.fontSize);
  // The handler takes the record id from the tag; -1 and 999 match no record, so neither change is
  // reported.
  edit->setProperty("tag", -1);
  edit->setText("x");
  edit->setProperty("tag", 999);
  edit->setText("y");
  EXPECT_TRUE(host.changes.empty());
}

TEST(CustomTabs, ValuesIntoAnOpenWindowAfterLoadAndReset) {
  const std::string dir = Scratch("putvalues");
  Host host;
  HtmlTab html(host.so);
  host.BuildPage(html.tab);
  {
    // The file sets four values of the page's section. LoadSettings then puts them into the built
    // controls as well as into the records; "00FF00" keeps its green in the middle byte.
    std::ofstream(dir + "p.cfg", std::ios::binary)
        << "[export_html]\nformattinglevel=1\nfontsize=9px\ncolor_font=00FF00\nfontname=Courier\n";
  }
  ASSERT_TRUE(host.so.LoadSettings(dir + "p.cfg", false));
  EXPECT_TRUE(host.Find<QRadioButton>("rb", html.minimal)->isChecked());
  EXPECT_EQ(host.Find<QLineEdit>("ed", html.fontSize)->text(), "9px");
  EXPECT_EQ(host.Find<TColorEdit>("ce", html.color)->ColorAsTColor(), 0x00FF00u);
  EXPECT_EQ(host.Find<TFontNameEditSpr>("fe", html.fontName)->FontName(), "Courier");
  // ResetSettings brings back the declared defaults in records and controls: group 2 selects
  // formatted, "12px" returns, and "#000000" reads as 0.
  host.so.ResetSettings();
  EXPECT_TRUE(host.Find<QRadioButton>("rb", html.formatted)->isChecked());
  EXPECT_EQ(host.Find<QLineEdit>("ed", html.fontSize)->text(), "12px");
  EXPECT_EQ(host.Find<TColorEdit>("ce", html.color)->ColorAsTColor(), 0u);
  EXPECT_TRUE(host.changes.empty()); // putting values reports nothing
  EXPECT_EQ(host.so.GetCustomValueString(html.fontSize, ""), "12px");
}

TEST(CustomTabs, ScreenshotHtmlExportPage) {
  Host host;
  HtmlTab html(host.so);
  QWidget *page = host.BuildPage(html.tab);
  host.tabs->show();
  const int32_t bottom = host.so.ArrangeCustomTab(html.tab, page);
  // The page has to fit inside the 480-pixel-high tab widget.
  EXPECT_LT(bottom, 480);
  testutil::SaveScreenshot(*host.tabs, "settings_custom_tab_html");
}

// --- The save-settings tab -------------------------------------------------------

TEST(CustomTabs, SaveTabBoxesAppendedAndStoredUnderSettings) {
  const std::string dir = Scratch("savetab");
  Host host;
  const int32_t tab = host.so.AddCustomTab(546, "export_text");
  host.so.AddCustomCheckBox(tab, 957, false, "lines", true, -1, false, 0);
  // Declarations for kSaveSettingsTab land on the window's own save page. Only check boxes are
  // built there, so the edit declared next gets no control.
  const int32_t box = host.so.AddCustomCheckBox(kSaveSettingsTab, 300, false, "extra", false, -1, false, 0);
  host.so.AddCustomEdit(kSaveSettingsTab, 574, false, "notbuilt", "", -1, false, 0, 0);

  // The window's own save tab holds its controls; the custom box goes below them.
  QWidget page;
  page.resize(600, 400);
  // The page holds what the window's save tab holds: the window-size box at y 200 to 220, and a
  // button ending at 285.
  auto *windowSize = new QCheckBox("Save Window Size", &page);
  windowSize->setObjectName("cb_save_windowsize");
  windowSize->setGeometry(12, 200, 250, 20);
  auto *below = new QPushButton("Delete", &page);
  below->setGeometry(12, 260, 75, 25);
  host.so.BuildCustomTab(kSaveSettingsTab, &page);
  auto *cb = page.findChild<QCheckBox *>("cb" + QString::number(box));
  ASSERT_NE(cb, nullptr);
  EXPECT_EQ(page.findChild<QWidget *>("ed" + QString::number(box + 1)), nullptr); // only check boxes
  // Building puts the new box 7 below the lowest child already on the page: 260 + 25 = 285, so y
  // 292.
  EXPECT_EQ(cb->y(), 285 + 7);
  EXPECT_FALSE(cb->isChecked());
  EXPECT_EQ(host.so.CustomControls()[size_t(box)].Control, cb);
  const int32_t bottom = host.so.ArrangeCustomTab(kSaveSettingsTab, &page);
  // Arranging moves it under the cb_save_windowsize box instead: 200 + 20 = 220, plus 7, at margin
  // 12.
  EXPECT_EQ(cb->pos(), QPoint(12, 220 + 7));
  EXPECT_EQ(cb->text().toStdString(), TextTable[300]);
  EXPECT_EQ(bottom, cb->y() + cb->height());

  cb->click();
  EXPECT_EQ(host.changes, (std::vector<TChange>{{box, "1", 1}}));
  ASSERT_TRUE(host.so.SaveSettings(2, dir + "s.cfg", false));
  const std::string text = ReadAll(dir + "s.cfg");
  // Values of save-tab boxes are written under [settings]. No [export_text] section appears in
  // this file.
  EXPECT_NE(text.find("[settings]\r\nextra=1"), std::string::npos) << text;
  EXPECT_EQ(text.find("[export_text]"), std::string::npos) << text;
  cb->click();
  EXPECT_EQ(host.changes.back(), (TChange{box, "0", 0}));
}

// --- Kinds the program never declares, on a host page ----------------------------

namespace {

struct KindsTab {
  TSettingsObj &so;
  int32_t tab, head, edit, combo, comboTop, comboRight, styleRight, styleTop, alignTop, alignRight, vertTop,
      vertRight, codePage, memo, button, reset, columns, chars, charsAlso, radioA, radioB;

  // Declares through the general AddCustomControl and then overwrites Kind, so kinds without their
  // own Add function can be built. An empty key makes the record unstored. Width -1 stretches the
  // control to the page width, as the stretch test shows.
  int32_t Add(int32_t kind, int32_t caption, const std::string &key, int32_t number, const std::string &text,
              bool beside = false, int32_t indent = 0, int32_t width = 0) {
    const int32_t i = so.AddCustomControl(tab, caption, !key.empty(), key, number, text, -1, beside, indent, width);
    so.CustomControls()[size_t(i)].Kind = kind;
    return i;
  }

  KindsTab(TSettingsObj &s, QObject *list) : so(s) {
    tab = so.AddCustomTab(24, "kinds");
    head = Add(ctLabelHeader, 24, "", 0, "");
    edit = Add(ctEdit, 0, "edit", 5, "5", false, 0, -1);
    combo = Add(ctComboBox, 0, "combo", 0, "b");
    so.CustomControls()[size_t(combo)].Items = {"a", "b", "c"};
    comboTop = Add(ctComboBoxTextTop, 285, "combotop", 0, "x", false, 20, -1);
    comboRight = Add(ctComboBoxTextRight, 285, "comboright", 0, "");
    styleRight = Add(ctFontStyleComboBoxTextRight, 577, "style", 1, "bold");
    styleTop = Add(ctFontStyleComboBoxTextTop, 577, "styletop", 0, "regular");
    alignTop = Add(ctAlignmentComboBoxTextTop, 598, "align", 1, "right");
    alignRight = Add(ctAlignmentComboBoxTextRight, 598, "alignright", 0, "left");
    vertTop = Add(ctAlignmentVerticalComboBoxTextTop, 597, "vert", 2, "bottom");
    vertRight = Add(ctAlignmentVerticalComboBoxTextRight, 597, "vertright", 0, "top", true, 325, 0);
    codePage = so.AddCustomCodePageComboBox(tab, 285, true, "encoding", 65001, -1, false, 0, 185);
    memo = Add(ctButtonEditText, 28, "memo", 0, "line");
    so.CustomControls()[size_t(memo)].DescriptionID = 21;
    button = Add(ctButton, 27, "", 0, "", true);
    reset = Add(ctButtonResetControls, 116, "", 0, "", true);
    // The reset list is comma-separated ids. " x" and "999" name no control, and the reset button
    // skips them.
    so.CustomControls()[size_t(reset)].ValueStr =
        std::to_string(edit) + ", x," + std::to_string(combo) + ",999," + std::to_string(alignTop);
    columns = Add(ctButtonColumns, 559, "", 0, "", true);
    // The columns button opens the columns dialog of the file list given here; any other object
    // makes it do nothing.
    so.CustomControls()[size_t(columns)].LinkedObject = list;
    chars = Add(ctCheckBoxCharSet, 579, "", 0, "ab");
    // Both character-set boxes edit the same linked edit. Their own ValueStr is the set of
    // characters each one stands for.
    so.CustomControls()[size_t(chars)].LinkedIndex = edit;
    charsAlso = Add(ctCheckBoxCharSet, 580, "", 0, "5", true);
    so.CustomControls()[size_t(charsAlso)].LinkedIndex = edit;
    radioA = so.AddCustomCheckBox(tab, 594, true, "left", true, -1, false, 0);
    // The build test finds these two check-box declarations as radio buttons, radioB placed beside
    // radioA.
    radioB = so.AddCustomCheckBox(tab, 595, true, "right", false, -1, true, 0);
  }
};

} // namespace

TEST(CustomTabs, NeverDeclaredKindsBuiltWithTheirValues) {
  Host host;
  TFileListView list;
  KindsTab kinds(host.so, &list);
  QWidget *page = host.BuildPage(kinds.tab);
  host.so.ArrangeCustomTab(kinds.tab, page);
  EXPECT_TRUE(host.changes.empty());

  auto *combo = host.Find<QComboBox>("co", kinds.combo);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->currentText(), "b");
  EXPECT_NE(host.Find<QLabel>("la", kinds.comboTop), nullptr);
  EXPECT_EQ(host.Find<TFontStyleComboBox>("fs", kinds.styleRight)->FontStyleTypeAsInt(), 1);
  // The style and alignment boxes take their item texts from the loaded text table.
  EXPECT_EQ(host.Find<TFontStyleComboBox>("fs", kinds.styleRight)->itemText(1).toStdString(), TextTable[579]);
  EXPECT_EQ(host.Find<TAlignmentComboBox>("ac", kinds.alignTop)->Alignment(), taRightJustify);
  EXPECT_EQ(host.Find<TAlignmentComboBox>("ac", kinds.alignTop)->itemText(2).toStdString(), TextTable[600]);
  EXPECT_EQ(host.Find<TAlignmentVerticalComboBox>("av", kinds.vertTop)->Alignment(), tavBottom);
  EXPECT_EQ(host.Find<TAlignmentVerticalComboBox>("av", kinds.vertTop)->itemText(1).toStdString(), TextTable[593]);
  EXPECT_EQ(host.Find<TCodePageComboBox>("cp", kinds.codePage)->CodePage(), 65001);
  for (int32_t b : {kinds.memo, kinds.button, kinds.reset, kinds.columns})
    EXPECT_NE(host.Find<QPushButton>("bt", b), nullptr) << b;
  EXPECT_FALSE(host.Find<QCheckBox>("cb", kinds.chars)->isChecked()); // "5" lacks a and b
  EXPECT_TRUE(host.Find<QCheckBox>("cb", kinds.charsAlso)->isChecked());
  EXPECT_TRUE(host.Find<QRadioButton>("rb", kinds.radioA)->isChecked());
  // Buttons of kinds 10, 26 and 27 are as wide as their captions ask, at least 75.
  EXPECT_GE(host.Find("bt", kinds.reset)->width(), 75);
}

TEST(CustomTabs, NeverDeclaredKindsReportTheirValues) {
  Host host;
  TFileListView list;
  KindsTab kinds(host.so, &list);
  host.BuildPage(kinds.tab);

  struct Case {
    std::function<void()> act;
    TChange expected;
  };
  // setCurrentIndex alone does not emit QComboBox::activated, so the signal is emitted by hand, as
  // a choice by the user would do.
  const auto pick = [&](const char *prefix, int32_t index, int entry) {
    return [&host, prefix, index, entry] {
      auto *box = host.Find<QComboBox>(prefix, index);
      box->setCurrentIndex(entry);
      emit box->activated(entry);
    };
  };
  auto *codePages = host.Find<TCodePageComboBox>("cp", kinds.codePage);
  // The row of code page 1252 is searched in the box's entry list rather than assumed.
  const int win1252 = int(std::find(codePages->EntryIds().begin(), codePages->EntryIds().end(), 1252) -
                          codePages->EntryIds().begin());
  // The number is the value, not the row: vertical row 1 reports 2 with "bottom". The edit's "x"
  // reports its default 5, while the typed combo text "7" reports 7.
  const std::vector<Case> cases = {
      {[&] { host.Find<QLineEdit>("ed", kinds.edit)->setText("42 "); }, {kinds.edit, "42 ", 42}},
      {[&] { host.Find<QLineEdit>("ed", kinds.edit)->setText("x"); }, {kinds.edit, "x", 5}},
      {[&] { host.Find<QComboBox>("co", kinds.combo)->setEditText("7"); }, {kinds.combo, "7", 7}},
      {pick("co", kinds.combo, 0), {kinds.combo, "a", 0}},
      {pick("fs", kinds.styleTop, 3), {kinds.styleTop, "bold-italic", 3}},
      {pick("ac", kinds.alignRight, 2), {kinds.alignRight, "center", 2}},
      {pick("av", kinds.vertRight, 1), {kinds.vertRight, "bottom", 2}},
      {pick("cp", kinds.codePage, win1252), {kinds.codePage, "", 1252}}, // text: the box's short name

  };
  for (size_t i = 0; i < cases.size(); ++i) {
    host.changes.clear();
    cases[i].act();
    ASSERT_EQ(host.changes.size(), 1u) << i;
    EXPECT_EQ(host.changes[0].id, cases[i].expected.id) << i;
    EXPECT_EQ(host.changes[0].number, cases[i].expected.number) << i;
    if (cases[i].expected.id != kinds.codePage) {
      EXPECT_EQ(host.changes[0].text, cases[i].expected.text) << i;
    }
    // The record is updated before the callback, so its ValueStr and ValueInt match what was
    // reported.
    const auto &rec = host.so.CustomControls()[size_t(host.changes[0].id)];
    EXPECT_EQ(rec.ValueStr, host.changes[0].text) << i;
    EXPECT_EQ(rec.ValueInt, host.changes[0].number) << i;
  }
  // After the loop, host.changes holds the last case, the code page, whose text is the box's
  // CodePageAsString.
  EXPECT_EQ(host.changes[0].text, codePages->CodePageAsString());
}

TEST(CustomTabs, ButtonsEditResetAndOpen) {
  Host host;
  TFileListView list;
  int columnDialogs = 0;
  // ColumnsDialogRunner takes the place of the real columns dialog and only counts its calls.
  list.ColumnsDialogRunner = [&](TFileListView &) { ++columnDialogs; };
  KindsTab kinds(host.so, &list);
  host.BuildPage(kinds.tab);
  ScriptedDialogs dialogs;
  TScopedDialogProvider scope(dialogs);

  // Kind 10: the memo dialog edits the value; a cancel changes nothing.
  host.Find<QPushButton>("bt", kinds.memo)->click();
  EXPECT_TRUE(host.changes.empty());
  ASSERT_EQ(dialogs.memoCalls.size(), 1u);
  // The dialog's caption comes from the record's caption id and its prompt from DescriptionID 21.
  // The OK and cancel texts are fixed entries 182 and 190, and the current value is the start
  // text.
  EXPECT_EQ(dialogs.memoCalls[0],
            TextTable[28] + "|" + TextTable[21] + "|" + TextTable[182] + "|" + TextTable[190] + "|line");
  dialogs.memoAnswer = "first\r\n12";
  host.Find<QPushButton>("bt", kinds.memo)->click();
  // The memo reports number 0 although its text ends in 12.
  EXPECT_EQ(host.changes, (std::vector<TChange>{{kinds.memo, "first\r\n12", 0}}));
  EXPECT_EQ(host.so.GetCustomValueString(kinds.memo, ""), "first\r\n12");

  // Kind 11 reports the click only.
  host.changes.clear();
  host.Find<QPushButton>("bt", kinds.button)->click();
  EXPECT_EQ(host.clicks, (std::vector<int32_t>{kinds.button}));
  EXPECT_TRUE(host.changes.empty());

  // Kind 26 resets the listed controls, records and window alike, silently;
  // parts that name no control are skipped.
  host.Find<QLineEdit>("ed", kinds.edit)->setText("77");
  host.Find<QComboBox>("co", kinds.combo)->setEditText("c");
  auto *align = host.Find<TAlignmentComboBox>("ac", kinds.alignTop);
  // activated is emitted by hand as before, so the record holds the changed alignment when the
  // reset runs.
  align->setCurrentIndex(0);
  emit align->activated(0);
  host.changes.clear();
  host.Find<QPushButton>("bt", kinds.reset)->click();
  // The reset writes the declared defaults into records and controls without change callbacks:
  // edit "5", combo "b", alignment "right".
  EXPECT_TRUE(host.changes.empty());
  EXPECT_EQ(host.Find<QLineEdit>("ed", kinds.edit)->text(), "5");
  EXPECT_EQ(host.so.GetCustomValueInt(kinds.edit, 0), 5);
  EXPECT_EQ(host.Find<QComboBox>("co", kinds.combo)->currentText(), "b");
  EXPECT_EQ(host.so.GetCustomValueString(kinds.combo, ""), "b");
  EXPECT_EQ(align->Alignment(), taRightJustify);
  EXPECT_EQ(host.so.GetCustomValueString(kinds.alignTop, ""), "right");

  // Kind 27 opens the columns dialog of its file list, and nothing without one.
  host.Find<QPushButton>("bt", kinds.columns)->click();
  EXPECT_EQ(columnDialogs, 1);
  // The settings object is no file list, so the button opens nothing.
  host.so.CustomControls()[size_t(kinds.columns)].LinkedObject = &host.so;
  host.Find<QPushButton>("bt", kinds.columns)->click();
  EXPECT_EQ(columnDialogs, 1);
}

TEST(CustomTabs, CharacterSetBoxesEditTheirLinkedText) {
  Host host;
  KindsTab kinds(host.so, nullptr);
  host.BuildPage(kinds.tab);
  auto *chars = host.Find<QCheckBox>("cb", kinds.chars);
  auto *charsAlso = host.Find<QCheckBox>("cb", kinds.charsAlso);
  auto *edit = host.Find<QLineEdit>("ed", kinds.edit);

  chars->click(); // adds a and b
  // Characters the text lacks are appended, and the change is reported for the linked edit under
  // its own id.
  EXPECT_EQ(edit->text(), "5ab");
  EXPECT_EQ(host.changes, (std::vector<TChange>{{kinds.edit, "5ab", 5}}));
  EXPECT_TRUE(charsAlso->isChecked());
  charsAlso->click(); // removes 5
  EXPECT_EQ(edit->text(), "ab");
  EXPECT_EQ(host.changes.back(), (TChange{kinds.edit, "ab", 5}));
  EXPECT_TRUE(chars->isChecked());
  EXPECT_EQ(host.so.GetCustomValueString(kinds.chars, ""), "ab"); // its own text stays
  // Typing into the linked edit keeps the boxes true to its text.
  edit->setText("b5");
  // "b5" lacks 'a', so the "ab" box clears, while the "5" box stays checked.
  EXPECT_FALSE(chars->isChecked());
  EXPECT_TRUE(charsAlso->isChecked());
  // A box whose link names no control does nothing.
  host.changes.clear();
  // LinkedIndex 999 names no record, so the click changes neither the edit nor the reports.
  host.so.CustomControls()[size_t(kinds.chars)].LinkedIndex = 999;
  chars->click();
  EXPECT_TRUE(host.changes.empty());
  EXPECT_EQ(edit->text(), "b5");
}

TEST(CustomTabs, StandAloneRadioButtonsKeepOneChoice) {
  const std::string dir = Scratch("radios");
  Host host;
  KindsTab kinds(host.so, nullptr);
  host.BuildPage(kinds.tab);
  host.Find<QRadioButton>("rb", kinds.radioB)->click();
  EXPECT_EQ(host.changes, (std::vector<TChange>{{kinds.radioB, "1", 1}})); // the unchecked one reports nothing
  // The sibling's record goes to false although it reported nothing.
  EXPECT_FALSE(host.so.GetCustomValueBool(kinds.radioA, true));
  host.Find<QRadioButton>("rb", kinds.radioA)->click();
  // With SaveNoDefaultValues off, both keys are written, even where they match their defaults.
  host.so.SaveNoDefaultValues = false;
  ASSERT_TRUE(host.so.SaveSettings(2, dir + "r.cfg", false));
  EXPECT_NE(ReadAll(dir + "r.cfg").find("left=1\r\nright=0"), std::string::npos) << ReadAll(dir + "r.cfg");
  host.so.ResetSettings();
  // radioA's record is set to 0 by hand, so only the load can check it again.
  host.so.CustomControls()[size_t(kinds.radioA)].ValueInt = 0;
  ASSERT_TRUE(host.so.LoadSettings(dir + "r.cfg", false));
  EXPECT_TRUE(host.Find<QRadioButton>("rb", kinds.radioA)->isChecked());
  EXPECT_FALSE(host.Find<QRadioButton>("rb", kinds.radioB)->isChecked());
}

TEST(CustomTabs, StretchedControlsFollowThePageWidth) {
  Host host;
  KindsTab kinds(host.so, nullptr);
  QWidget *page = host.BuildPage(kinds.tab);
  host.tabs->show();
  host.so.ArrangeCustomTab(kinds.tab, page);
  QWidget *edit = host.Find("ed", kinds.edit);
  QWidget *top = host.Find("co", kinds.comboTop);
  QWidget *topLabel = host.Find("la", kinds.comboTop);
  const auto check = [&] {
    EXPECT_EQ(edit->x(), 12);
    // Stretched controls (width -1) fill the page minus both margins, 12 + 12 = 24. With indent 20
    // the box starts at 32 and is 20 narrower.
    EXPECT_EQ(edit->width(), page->width() - 24);
    EXPECT_EQ(top->x(), 12 + 20);
    EXPECT_EQ(top->width(), page->width() - 24 - 20);
  };
  check();
  EXPECT_EQ(topLabel->x(), 32); // the caption above moves with the indent
  EXPECT_EQ(top->y(), topLabel->y() + topLabel->height() + 7);
  const int before = edit->width();
  host.tabs->resize(900, 480);
  QApplication::processEvents();
  // Widening the tabs from 720 to 900 widens the stretched edit by the same 180 pixels once the
  // events are processed.
  EXPECT_EQ(edit->width(), before + 180);
  check();
  // A caption-right kind keeps its width; the vertical box beside its
  // caption-above neighbour goes to the margin + indent.
  EXPECT_EQ(host.Find("co", kinds.comboRight)->width(), 100);
  EXPECT_EQ(host.Find("av", kinds.vertRight)->x(), 12 + 325);
}

TEST(CustomTabs, CaptionAboveBesideIsReportedAndLeftUnplaced) {
  Host host;
  const int32_t tab = host.so.AddCustomTab(24, "t");
  host.so.AddCustomEdit(tab, 574, false, "a", "1", -1, false, 0, 0);
  const int32_t beside = host.so.AddCustomEdit(tab, 574, false, "b", "2", -1, true, 0, 0);
  QWidget *page = host.BuildPage(tab);
  const QPoint before = host.Find("ed", beside)->pos();
  ScriptedDialogs dialogs;
  TScopedDialogProvider scope(dialogs);
  // An edit with its caption above cannot be placed beside another control. ArrangeCustomTab shows
  // a notice through ShowOKDialog and leaves the control where building put it.
  host.so.ArrangeCustomTab(tab, page);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_NE(dialogs.shown[0].find("ctEditTextTop AddBeside Not Implemented"), std::string::npos) << dialogs.shown[0];
  EXPECT_EQ(host.Find("ed", beside)->pos(), before);
  host.so.ArrangeCustomTab(tab, page); // each layout reports it again
  EXPECT_EQ(dialogs.shown.size(), 2u);
}

TEST(CustomTabs, ClosedWindowLeavesNoControlsInTheRecords) {
  Host host;
  HtmlTab html(host.so);
  QWidget *page = host.BuildPage(html.tab);
  // ReleaseCustomControls clears every Control pointer. Putting values afterwards has nothing to
  // write into.
  host.so.ReleaseCustomControls();
  for (const auto &rec : host.so.CustomControls()) EXPECT_EQ(rec.Control, nullptr);
  host.so.PutCustomValuesIntoControls(); // nothing to put into
  host.tabs.reset();
  (void)page;
  QWidget second;
  host.so.BuildCustomTab(html.tab, &second);
  ASSERT_NE(host.so.CustomControls()[size_t(html.fontSize)].Control, nullptr);
  // Deleting a control directly clears its record's pointer, while its label stays recorded. Reset
  // and layout then run with that control gone.
  delete host.so.CustomControls()[size_t(html.fontSize)].Control;
  EXPECT_EQ(host.so.CustomControls()[size_t(html.fontSize)].Control, nullptr);
  EXPECT_EQ(host.so.CustomControls()[size_t(html.fontSize)].LabelControl, second.findChild<QWidget *>(
                                                                             "la" + QString::number(html.fontSize)));
  host.so.ResetSettings();
  host.so.ArrangeCustomTab(html.tab, &second);
}

// --- The file list as registration type 1 -----------------------------------------

TEST(CustomTabs, FileListRegisteredThroughItsAdapter) {
  const std::string dir = Scratch("filelist");
  TSettingsObj so;
  auto list = std::make_unique<TFileListViewSpr>();
  // The list is stored under [filelist] through its adapter. ResetSettings sets
  // SearchSubDirectories back to true, and loading brings back the saved false.
  so.RegisterFileListView(list.get(), "filelist");
  EXPECT_EQ(so.RegisteredControls()[0].Control, list.get());
  list->Core().SearchSubDirectories = false;
  ASSERT_TRUE(so.SaveSettings(2, dir + "a.cfg", false));
  EXPECT_NE(ReadAll(dir + "a.cfg").find("[filelist]\r\nsubdirectories=0"), std::string::npos) << ReadAll(dir + "a.cfg");
  so.ResetSettings();
  EXPECT_TRUE(list->Core().SearchSubDirectories);
  ASSERT_TRUE(so.LoadSettings(dir + "a.cfg", false));
  EXPECT_FALSE(list->Core().SearchSubDirectories);
  so.ApplyLanguageToRegisteredControls(0);
  // A list that is gone is skipped.
  list.reset();
  ASSERT_TRUE(so.SaveSettings(2, dir + "b.cfg", false));
  EXPECT_EQ(ReadAll(dir + "b.cfg").find("[filelist]"), std::string::npos);
  so.ResetSettings();
  EXPECT_TRUE(so.LoadSettings(dir + "a.cfg", false));
}

TEST(CustomTabs, ScreenshotNeverDeclaredKindsPage) {
  Host host;
  TFileListView list;
  KindsTab kinds(host.so, &list);
  QWidget *page = host.BuildPage(kinds.tab);
  // The window is taller here, since the kinds page must end above the page's lower edge.
  host.tabs->resize(720, 560);
  host.tabs->show();
  const int32_t bottom = host.so.ArrangeCustomTab(kinds.tab, page);
  EXPECT_LT(bottom, page->height());
  testutil::SaveScreenshot(*host.tabs, "settings_custom_tab_kinds");
}

TEST(CustomTabs, ScreenshotSaveTabCheckBoxes) {
  Host host;
  // The "bom" box is declared with default true and the "textstyle" box with false; these are the
  // states checked below.
  const int32_t bomBox = host.so.AddCustomCheckBox(kSaveSettingsTab, 300, false, "bom", true, -1, false, 0);
  const int32_t styleBox = host.so.AddCustomCheckBox(kSaveSettingsTab, 961, false, "textstyle", false, -1, false, 0);
  QWidget page;
  page.resize(420, 150);
  auto *windowSize = new QCheckBox(QString::fromStdString(TextTable[764]), &page);
  windowSize->setObjectName("cb_save_windowsize");
  windowSize->adjustSize();
  windowSize->move(12, 16);
  windowSize->setChecked(true);
  host.so.BuildCustomTab(kSaveSettingsTab, &page);
  const int32_t bottom = host.so.ArrangeCustomTab(kSaveSettingsTab, &page);
  testutil::SaveScreenshot(page, "settings_custom_save_tab_boxes");
  // Both boxes under the window-size box, in their order, 7 apart, with their
  // stored defaults, and all of it inside the page.
  auto *bom = page.findChild<QCheckBox *>("cb" + QString::number(bomBox));
  auto *textStyle = page.findChild<QCheckBox *>("cb" + QString::number(styleBox));
  ASSERT_NE(bom, nullptr);
  ASSERT_NE(textStyle, nullptr);
  // geometry().bottom() is the last pixel row, hence the +1 before the 7-pixel gap.
  EXPECT_EQ(bom->pos(), QPoint(12, windowSize->geometry().bottom() + 1 + 7));
  EXPECT_EQ(textStyle->pos(), QPoint(12, bom->geometry().bottom() + 1 + 7));
  EXPECT_TRUE(bom->isChecked());
  EXPECT_FALSE(textStyle->isChecked());
  EXPECT_EQ(bottom, textStyle->geometry().bottom() + 1);
  EXPECT_LE(bottom, page.height());
}
