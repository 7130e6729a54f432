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
  std::string memoAnswer = kNotGiven;
  std::vector<std::string> shown;
  std::vector<std::string> memoCalls; // caption|prompt|ok|cancel|start text
  void ShowOKDialog(const std::string &, const std::string &text, const std::string &) override {
    shown.push_back(text);
  }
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
    if (kind == ikMemo) memoCalls.push_back(caption + "|" + text + "|" + ok + "|" + cancel + "|" + start);
    return memoAnswer;
  }
};

void LoadEnglish() {
  static bool registered = false;
  if (!registered) RegisterProgramTexts();
  registered = true;
  LoadLanguage(0);
}

// A settings object whose changes are recorded, and a host window with one
// page per tab. Pages go before the settings object does.
struct Host {
  TSettingsObj so;
  std::vector<TChange> changes;
  std::vector<int32_t> clicks;
  std::unique_ptr<QTabWidget> tabs;

  Host() {
    LoadEnglish();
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
    auto *page = new QWidget;
    page->setObjectName("tab" + QString::number(tab));
    page->setProperty("tag", tab);
    tabs->addTab(page, QString::fromStdString(TextTable[so.CustomTabs()[size_t(tab)].CaptionID]));
    so.BuildCustomTab(tab, page);
    return page;
  }
  template <class T = QWidget> T *Find(const QString &name) const { return tabs->findChild<T *>(name); }
  template <class T = QWidget> T *Find(const char *prefix, int32_t index) const {
    return Find<T>(prefix + QString::number(index));
  }
};

// The export page for HTML, declared as the program declares it.
struct HtmlTab {
  int32_t tab, heading, group, raw, minimal, formatted, fontHead, fontName, fontSize, color, lineSpacing;
  int32_t backHead, backColor, previewHead, previewFont, previewSize;
  explicit HtmlTab(TSettingsObj &so) {
    tab = so.AddCustomTab(1043, "export_html");
    heading = so.AddCustomLabel(tab, 972, true, false, 0, 0, -1);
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

std::string Scratch(const std::string &name) {
  const std::string dir = std::string(OMBRIX_TEST_TMP) + "/customtabs/" + name + "/";
  QDir(QString::fromStdString(dir)).removeRecursively();
  QDir().mkpath(QString::fromStdString(dir));
  return dir;
}

int Bottom(const QWidget *w) { return w->y() + w->height(); }

} // namespace

// --- Declarations and getters ------------------------------------------------------

TEST(CustomTabs, ExplicitIdsSlotsAndTheInUseMessage) {
  TSettingsObj so;
  const int32_t tab = so.AddCustomTab(1, "t");
  EXPECT_EQ(so.AddCustomEdit(tab, 2, false, "a", "", 0, false, 0, 0), 0); // explicit = current count
  EXPECT_EQ(so.AddCustomEdit(tab, 2, false, "b", "", -1, false, 0, 0), 1);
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
  EXPECT_EQ(so.GetCustomValueInt(5, -9), -9);
  EXPECT_EQ(so.GetCustomValueInt(-1, -9), -9);
  EXPECT_DOUBLE_EQ(so.GetCustomValueFloat(5, 0.5), 0.5);
  EXPECT_EQ(so.GetCustomValueColor(5, 42u), 42u);
  EXPECT_TRUE(so.GetCustomValueBool(5, true));

  LoadEnglish();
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
  host.so.CustomControls()[size_t(html.fontSize)].ValueStr = "14pt";
  QWidget *page = host.BuildPage(html.tab);
  EXPECT_TRUE(host.changes.empty()); // building reports nothing

  auto *heading = host.Find<QLabel>("la", html.heading);
  ASSERT_NE(heading, nullptr);
  EXPECT_TRUE(heading->font().bold());
  EXPECT_EQ(heading->property("tag").toInt(), html.heading);
  EXPECT_EQ(host.Find("rb", html.group), nullptr); // the group builds nothing
  EXPECT_FALSE(host.Find<QRadioButton>("rb", html.raw)->isChecked());
  EXPECT_TRUE(host.Find<QRadioButton>("rb", html.formatted)->isChecked());
  EXPECT_EQ(host.Find<QLineEdit>("ed", html.fontSize)->text(), "14pt");
  EXPECT_EQ(host.Find<TFontNameEditSpr>("fe", html.fontName)->FontName(), "Arial");
  EXPECT_EQ(host.Find<TColorEdit>("ce", html.backColor)->ColorAsTColor(), 0xFFFFFFu);
  EXPECT_EQ(host.Find<QLabel>("la", html.fontSize)->text().toStdString(), TextTable[574]);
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
  const int32_t bottom = host.so.ArrangeCustomTab(html.tab, page);

  QWidget *heading = host.Find("la", html.heading);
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
  EXPECT_EQ(host.changes[0], (TChange{html.group, "0", 0}));
  EXPECT_EQ(host.so.GetCustomValueString(html.group, ""), "0");
  EXPECT_EQ(host.so.GetCustomValueInt(html.group, 9), 0);

  // A cleared edit reports the empty text and its default number.
  host.changes.clear();
  host.Find<QLineEdit>("ed", html.previewSize)->clear();
  ASSERT_EQ(host.changes.size(), 1u);
  EXPECT_EQ(host.changes[0], (TChange{html.previewSize, "", 10}));
  host.Find<QLineEdit>("ed", html.previewSize)->setText(" 12 ");
  EXPECT_EQ(host.changes.back(), (TChange{html.previewSize, " 12 ", 12}));

  // An invalid colour reports nothing; a valid one its text and colour.
  host.changes.clear();
  auto *color = host.Find<TColorEdit>("ce", html.color);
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
    std::ofstream(dir + "p.cfg", std::ios::binary)
        << "[export_html]\nformattinglevel=1\nfontsize=9px\ncolor_font=00FF00\nfontname=Courier\n";
  }
  ASSERT_TRUE(host.so.LoadSettings(dir + "p.cfg", false));
  EXPECT_TRUE(host.Find<QRadioButton>("rb", html.minimal)->isChecked());
  EXPECT_EQ(host.Find<QLineEdit>("ed", html.fontSize)->text(), "9px");
  EXPECT_EQ(host.Find<TColorEdit>("ce", html.color)->ColorAsTColor(), 0x00FF00u);
  EXPECT_EQ(host.Find<TFontNameEditSpr>("fe", html.fontName)->FontName(), "Courier");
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
  EXPECT_LT(bottom, 480);
  testutil::SaveScreenshot(*host.tabs, "settings_custom_tab_html");
}

// --- The save-settings tab -------------------------------------------------------

TEST(CustomTabs, SaveTabBoxesAppendedAndStoredUnderSettings) {
  const std::string dir = Scratch("savetab");
  Host host;
  const int32_t tab = host.so.AddCustomTab(546, "export_text");
  host.so.AddCustomCheckBox(tab, 957, false, "lines", true, -1, false, 0);
  const int32_t box = host.so.AddCustomCheckBox(kSaveSettingsTab, 300, false, "extra", false, -1, false, 0);
  host.so.AddCustomEdit(kSaveSettingsTab, 574, false, "notbuilt", "", -1, false, 0, 0);

  // The window's own save tab holds its controls; the custom box goes below them.
  QWidget page;
  page.resize(600, 400);
  auto *windowSize = new QCheckBox("Save Window Size", &page);
  windowSize->setObjectName("cb_save_windowsize");
  windowSize->setGeometry(12, 200, 250, 20);
  auto *below = new QPushButton("Delete", &page);
  below->setGeometry(12, 260, 75, 25);
  host.so.BuildCustomTab(kSaveSettingsTab, &page);
  auto *cb = page.findChild<QCheckBox *>("cb" + QString::number(box));
  ASSERT_NE(cb, nullptr);
  EXPECT_EQ(page.findChild<QWidget *>("ed" + QString::number(box + 1)), nullptr); // only check boxes
  EXPECT_EQ(cb->y(), 285 + 7);
  EXPECT_FALSE(cb->isChecked());
  EXPECT_EQ(host.so.CustomControls()[size_t(box)].Control, cb);
  const int32_t bottom = host.so.ArrangeCustomTab(kSaveSettingsTab, &page);
  EXPECT_EQ(cb->pos(), QPoint(12, 220 + 7));
  EXPECT_EQ(cb->text().toStdString(), TextTable[300]);
  EXPECT_EQ(bottom, cb->y() + cb->height());

  cb->click();
  EXPECT_EQ(host.changes, (std::vector<TChange>{{box, "1", 1}}));
  ASSERT_TRUE(host.so.SaveSettings(2, dir + "s.cfg", false));
  const std::string text = ReadAll(dir + "s.cfg");
  EXPECT_NE(text.find("[settings]\r\nextra=1"), std::string::npos) << text;
  EXPECT_EQ(text.find("[export_text]"), std::string::npos) << text;
  cb->click();
  EXPECT_EQ(host.changes.back(), (TChange{box, "0", 0}));
}
