// Values, change events, INI storage, the language switch and the two
// windows of the options panel.
#include "recording_dialogs.h"
#include "base/OBLDocINI.h"
#include "controls/AdvancedMemo.h"
#include "controls/EditWithButton.h"
#include "controls/modal_answer.h"
#include "controls/MultiLineButtons.h"
#include "controls/OBLDialogs.h"
#include "controls/SprComboBoxesID.h"
#include "demo_host.h"
#include "options/SettingsContainerDialogs.h"
#include "controls/VirtualListBox.h"
#include "qt_test_util.h"
#include "test_util.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using namespace ombrix;

namespace {

// One reported value change: the control id, its text and its integer; the double argument of the
// callback is not kept.
struct TEvent {
  int32_t id;
  std::string text;
  int32_t number;
};

// The tab "column_path" is declared inactive and closed; the member full holds the radio button
// with value 0 and INI name "name", folder the one with value 1 and INI name "full"; the list
// entries have values 1, 2 and 5; the tab "exempt" is declared with the last flag true, which the
// tests below show makes it report changes even while inactive.
struct TPanel {
  TPanel() {
    tab = sc.AddTab("Path", "column_path", -1, false, false, scTabTypeCheckBox, scTabContentDefault, 2, false,
                    false, false);
    group = sc.AddRadioGroup(tab, "format", 0, -1);
    full = sc.AddRadioButton(tab, group, 0, "name", -1, "Name");
    folder = sc.AddRadioButton(tab, group, 1, "full", -1, "Full");
    edit = sc.AddEdit(tab, "path_max_len", "0", -1, false, -1);
    align = sc.AddAlignmentComboBox(tab, "align", 0, -1, -1, false);
    list = sc.AddItemList(tab, "order", true, -1, false);
    a = sc.AddListEntryEx(tab, list, 1, "a", -1, "A");
    b = sc.AddListEntryEx(tab, list, 2, "b", -1, "B");
    c = sc.AddListEntryEx(tab, list, 5, "c", -1, "C");
    exempt = sc.AddTab("Exempt", "exempt", -1, false, false, scTabTypeCheckBox, scTabContentDefault, 2, false,
                       false, true);
    check = sc.AddCheckBox(exempt, "flag", false, -1, -1, false);
    // Records every change the panel reports, in order.
    sc.OnCustomTabValueChange = [this](TSettingsContainer *, int32_t id, const std::string &text, int32_t n,
                                       double) { events.push_back({id, text, n}); };
  }
  TSettingsContainer sc;
  int32_t tab, group, full, folder, edit, align, list, a, b, c, exempt, check;
  std::vector<TEvent> events;
};

} // namespace

// Loads once without and once with resetting what the file lacks.
TEST(SettingsValues, LoadWithAndWithoutResetMissing) {
  TPanel p;
  p.sc.BuildControls();
  p.sc.SetTabActiveByIndex(p.tab, true);
  p.sc.Tab(p.tab)->SetTabOpen(true);
  // Setting the record directly goes around the widgets, so Changed stays false.
  p.sc.ControlRecord(p.edit).ValueStr = "7";
  p.sc.ControlRecord(p.edit).ValueInt = 7;
  TDocINI doc;
  doc.WriteString("column_path", "align", "Right");
  p.sc.LoadFromINI(doc, false); // missing keys leave their records alone
  EXPECT_EQ(p.sc.GetValueStr(p.edit, ""), "7");
  EXPECT_FALSE(p.sc.Control(p.edit).Changed);
  EXPECT_TRUE(p.sc.Tab(p.tab)->TabActive());
  // Alignment names are matched case-sensitively: "Right" gives 0 while the string keeps what was
  // read.
  EXPECT_EQ(p.sc.GetValueInt(p.align, -1), 0); // "Right" is no name
  EXPECT_EQ(p.sc.GetValueStr(p.align, ""), "Right");

  // The section exists but has no keys, so with reset every record falls back to its default: the
  // edit returns to "0" and counts as changed, the tab turns inactive and closed.
  TDocINI empty;
  empty.AddSection("column_path", true);
  p.sc.LoadFromINI(empty, true);
  EXPECT_EQ(p.sc.GetValueStr(p.edit, "x"), "0");
  EXPECT_TRUE(p.sc.Control(p.edit).Changed);
  EXPECT_FALSE(p.sc.Tab(p.tab)->TabActive());
  EXPECT_FALSE(p.sc.Tab(p.tab)->TabOpen());
  // The reset reports nothing.
  EXPECT_TRUE(p.events.empty());
}

// For each text the string reads back as stored, and the integer follows the control kind.
TEST(SettingsValues, TextsAsLoaded) {
  struct Case {
    const char *key;
    const char *text;
    // Pointer to member that selects which of the panel's ids the case reads.
    int32_t TPanel::*id;
    int32_t valueInt;
  };
  // Edits parse a leading number ("12 " gives 12, "x1" gives 0); alignments take lower-case names
  // or a number; radio groups take an INI name, with unknown names giving 0, or a number with
  // spaces around it.
  const Case cases[] = {
      {"path_max_len", "12 ", &TPanel::edit, 12},  {"path_max_len", "x1", &TPanel::edit, 0},
      {"align", "right", &TPanel::align, 1},       {"align", "center", &TPanel::align, 2},
      {"align", "Right", &TPanel::align, 0},       {"align", "7", &TPanel::align, 7},
      {"format", "full", &TPanel::group, 1},       {"format", "nothing", &TPanel::group, 0},
      {"format", " 1 ", &TPanel::group, 1},
  };
  // Each case uses a fresh panel so no value from an earlier case remains.
  for (const auto &c : cases) {
    TPanel p;
    TDocINI doc;
    doc.WriteString("column_path", c.key, c.text);
    p.sc.LoadFromINI(doc, false);
    EXPECT_EQ(p.sc.GetValueStr(p.*c.id, ""), c.text) << c.text;
    EXPECT_EQ(p.sc.GetValueInt(p.*c.id, -9), c.valueInt) << c.text;
  }
  TPanel p;
  // The alignment getter returns the raw 7, while both enum getters return their fallback instead.
  p.sc.ControlRecord(p.align).ValueInt = 7;
  EXPECT_EQ(p.sc.GetValueAlignment(p.align, 0), 7);
  EXPECT_EQ(p.sc.GetValueEnumA(p.align, 1), 1);
  EXPECT_EQ(p.sc.GetValueEnumC(p.align, 3), 3);
  // Ids that name no record, -1, 999 and -5, return the given fallback.
  EXPECT_EQ(p.sc.GetValueStr(-1, "d"), "d");
  EXPECT_EQ(p.sc.GetValueInt(999, 4), 4);
  EXPECT_TRUE(p.sc.GetValueBool(-5, true));
}

// Names read from the text come first in their order; unknown names, repeats and empty parts are
// dropped, and entries not named follow in declared order.
TEST(SettingsValues, ItemListOrderTexts) {
  struct Case {
    const char *text;
    std::vector<const char *> order;
  };
  const Case cases[] = {
      {"b|a", {"b", "a", "c"}},      {"x|y", {"a", "b", "c"}},   {"a|a|b|c", {"a", "b", "c"}},
      {"c|b|a", {"c", "b", "a"}},    {"", {"a", "b", "c"}},      {"c||b", {"c", "b", "a"}},
  };
  for (const auto &c : cases) {
    TPanel p;
    TDocINI doc;
    doc.WriteString("column_path", "order", c.text);
    p.sc.LoadFromINI(doc, false);
    std::string expected;
    for (const char *s : c.order) expected += std::string(expected.empty() ? "" : "|") + s;
    EXPECT_EQ(p.sc.GetListOrderAsText(p.list), expected) << c.text;
  }
  TPanel p;
  // ReadOrderAsIntIDs without the active filter gives each entry's declared value: c, a, then the
  // unnamed b, so 5, 1, 2.
  p.sc.ControlRecord(p.list).IntValues = p.sc.ListOrderFromText(p.list, "c|a");
  TIntArray order;
  p.sc.ReadOrderAsIntIDs(order, p.list, false);
  EXPECT_EQ(order, (TIntArray{5, 1, 2}));
  // Only active: values that are tab indexes of active tabs, never 0.
  p.sc.SetTabActiveByIndex(p.exempt, true); // tab 1
  // Entry a's value becomes 0 while b keeps 2 and c keeps 5.
  p.sc.ControlRecord(p.a).MemberInt = 0;
  p.sc.SetTabActiveByIndex(p.tab, true);
  p.sc.ReadOrderAsIntIDs(order, p.list, true);
  EXPECT_EQ(order, TIntArray{}); // 5 names no tab, 0 never counts, 2 names no tab
  // Entry b's value becomes 1, the index of the exempt tab activated above, so it alone passes.
  p.sc.ControlRecord(p.b).MemberInt = 1;
  p.sc.ReadOrderAsIntIDs(order, p.list, true);
  EXPECT_EQ(order, TIntArray{1});
}

// A list declared with false as its third argument has no tabs behind its entries; asking for only
// the active ones clears the array, here {9}, and shows one message.
TEST(SettingsValues, GeneralItemListOnlyActiveIsNotImplemented) {
  TSettingsContainer sc;
  const int32_t tab = sc.AddTab("T", "t", -1, true, false, scTabTypeCheckBox, scTabContentDefault, 2, false, false,
                                false);
  const int32_t list = sc.AddItemList(tab, "l", false, -1, false);
  sc.AddListEntryEx(tab, list, 0, "x", -1, "X");
  testutil::TRecordingDialogs dialogs;
  // Routes the panel's messages to the recording dialogs for the rest of the test.
  TScopedDialogProvider scope(dialogs);
  TIntArray order{9};
  sc.ReadOrderAsIntIDs(order, list, true);
  EXPECT_TRUE(order.empty());
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0].Text, "ReadOrderAsIntIDs - General - not implemented");
}

// Align and list are not stored, so the section holds only the tab's state and the two values;
// lines end in CRLF and keys follow declaration order.
TEST(SettingsValues, TheExampleSectionByteForByte) {
  TPanel p;
  p.sc.ControlRecord(p.align).Stored = false;
  p.sc.ControlRecord(p.list).Stored = false;
  p.sc.BuildControls();
  p.sc.SetTabActiveByIndex(p.tab, true);
  p.sc.Tab(p.tab)->SetTabOpen(false);
  p.sc.ControlRecord(p.group).ValueStr = "full";
  p.sc.ControlRecord(p.edit).ValueStr = "65";
  p.sc.Tab(p.exempt)->INISection.clear();
  TDocINI doc;
  // Saving with false writes values that equal their defaults as well, such as open=0.
  p.sc.SaveToINI(doc, false);
  const std::string text = doc.SaveToString();
  const std::string expected = "[column_path]\r\nactive=1\r\nopen=0\r\nformat=full\r\npath_max_len=65\r\n";
  EXPECT_NE(text.find(expected), std::string::npos) << text;

  // Python's configparser, interpolation off, reads the same pairs.
  const std::string path = testutil::ScratchRoot() + "/example.ini";
  // The same file is read by Python's configparser to show that another INI reader gets the same
  // key and value pairs.
  ASSERT_TRUE(doc.SaveToFile(path));
  const std::string cmd = "/usr/bin/python3 -c \"import configparser,sys;c=configparser.ConfigParser("
                          "interpolation=None);c.read(sys.argv[1],encoding='utf-8');"
                          "print(';'.join(k+'='+v for k,v in c['column_path'].items()))\" " +
                          path;
  // The command's output is read once into the buffer; one byte is kept free and n bounds the
  // string to what was read.
  FILE *pipe = popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[256] = {};
  const size_t n = fread(buffer, 1, sizeof(buffer) - 1, pipe);
  pclose(pipe);
  EXPECT_EQ(std::string(buffer, n), "active=1;open=0;format=full;path_max_len=65\n");
}

// With only-changed saving and every value at its default nothing is written, not even the section
// header.
TEST(SettingsValues, SavingOnlyChanged) {
  TPanel p;
  TDocINI doc;
  p.sc.SaveToINI(doc, true);
  EXPECT_EQ(doc.SaveToString(), ""); // inactive, closed, defaults: not even the section
  // A key already in the document survives the next save, since saving removes nothing.
  doc.WriteString("column_path", "path_max_len", "99"); // kept: nothing is removed
  p.sc.SaveToINI(doc, true);
  EXPECT_EQ(doc.ReadString("column_path", "path_max_len", ""), "99");

  // The exempt tab saved inactive has no "active" key: it keeps its state
  // without reset and turns inactive with it.
  p.sc.SetTabActiveByIndex(p.exempt, true);
  // The document is created before the exempt tab is deactivated and saved inactive.
  TDocINI saved;
  p.sc.SetTabActiveByIndex(p.exempt, false);
  p.sc.SaveToINI(saved, true);
  EXPECT_FALSE(saved.SectionExists("exempt"));
  p.sc.SetTabActiveByIndex(p.exempt, true);
  // Without reset the missing section leaves the exempt tab active; with reset it falls back to
  // its declared inactive state.
  p.sc.LoadFromINI(saved, false);
  EXPECT_TRUE(p.sc.Tab(p.exempt)->TabActive());
  p.sc.LoadFromINI(saved, true);
  EXPECT_FALSE(p.sc.Tab(p.exempt)->TabActive());
}

// Tab "on" is declared active and open, "off" inactive and closed.
TEST(SettingsValues, AMissingActiveOrOpenKeyTakesTheDeclaredDefault) {
  TSettingsContainer sc;
  const int32_t on = sc.AddTab("On", "on", -1, true, true, scTabTypeCheckBox, scTabContentDefault, 2, false, false,
                               false);
  const int32_t off = sc.AddTab("Off", "off", -1, false, false, scTabTypeCheckBox, scTabContentDefault, 2, false,
                                false, false);
  sc.EndTabNesting();
  struct Case {
    bool onActive, onOpen, offActive, offOpen;
  };
  // The cases cover the declared states, both inverted, and a mix of the two.
  const Case cases[] = {{true, true, false, false}, {false, false, true, true}, {false, true, true, false}};
  for (const Case &c : cases) {
    sc.SetTabActiveByIndex(on, c.onActive);
    sc.Tab(on)->SetTabOpen(c.onOpen);
    sc.SetTabActiveByIndex(off, c.offActive);
    sc.Tab(off)->SetTabOpen(c.offOpen);
    TDocINI saved;
    // Only-changed saving leaves out keys that match the declared state, so the load must fill
    // them from the declaration.
    sc.SaveToINI(saved, true);
    // Whatever the state before, a load of the saved file gives it back.
    sc.SetTabActiveByIndex(on, !c.onActive);
    sc.Tab(on)->SetTabOpen(!c.onOpen);
    sc.SetTabActiveByIndex(off, !c.offActive);
    sc.Tab(off)->SetTabOpen(!c.offOpen);
    sc.LoadFromINI(saved, true);
    EXPECT_EQ(sc.Tab(on)->TabActive(), c.onActive) << saved.SaveToString();
    EXPECT_EQ(sc.Tab(on)->TabOpen(), c.onOpen) << saved.SaveToString();
    EXPECT_EQ(sc.Tab(off)->TabActive(), c.offActive) << saved.SaveToString();
    EXPECT_EQ(sc.Tab(off)->TabOpen(), c.offOpen) << saved.SaveToString();
  }
  // A file without the sections: every tab as declared.
  sc.SetTabActiveByIndex(on, false);
  sc.SetTabActiveByIndex(off, true);
  TDocINI empty;
  // The file holds only an unrelated section, so both tabs go back to their declared states.
  empty.WriteString("main", "storage_format", "csv");
  sc.LoadFromINI(empty, true);
  EXPECT_TRUE(sc.Tab(on)->TabActive());
  EXPECT_TRUE(sc.Tab(on)->TabOpen());
  EXPECT_FALSE(sc.Tab(off)->TabActive());
  EXPECT_FALSE(sc.Tab(off)->TabOpen());
}

// The edit belongs to the inactive tab "column_path".
TEST(SettingsValues, ChangeEventsAndSuppression) {
  TPanel p;
  p.sc.BuildControls();
  auto *edit = qobject_cast<QLineEdit *>(p.sc.Control(p.edit).Control.data());
  edit->setText("42");
  // The typed value is stored and the record marked changed, but no change is reported.
  EXPECT_TRUE(p.events.empty()); // inactive tab: stored, not reported
  EXPECT_EQ(p.sc.GetValueInt(p.edit, 0), 42);
  EXPECT_TRUE(p.sc.Control(p.edit).Changed);
  auto *flag = qobject_cast<TCheckBoxML *>(p.sc.Control(p.check).Control.data());
  flag->click(); // exempt tab reports even when inactive
  ASSERT_EQ(p.events.size(), 1u);
  EXPECT_EQ(p.events[0].id, p.check);
  EXPECT_EQ(p.events[0].text, "1");

  p.events.clear();
  p.sc.SetTabActiveByIndex(p.tab, true);
  // Ticking the second button also unticks the first, yet only one event arrives, sent with the
  // group's id, the INI name "full" and the value 1.
  qobject_cast<QAbstractButton *>(p.sc.Control(p.folder).Control.data())->click();
  ASSERT_EQ(p.events.size(), 1u); // only the ticked button reports
  EXPECT_EQ(p.events[0].id, p.group);
  EXPECT_EQ(p.events[0].text, "full");
  EXPECT_EQ(p.events[0].number, 1);
  EXPECT_EQ(p.sc.GetValueStr(p.group, ""), "full");

  p.events.clear();
  // With the flag off, changes in the inactive tab are reported as well.
  p.sc.ExecuteValueChangeOnlyIfTabActive = false;
  p.sc.SetTabActiveByIndex(p.tab, false);
  edit->setText("43");
  ASSERT_EQ(p.events.size(), 1u);

  // Resetting fires nothing and brings the defaults back.
  p.events.clear();
  p.sc.ResetToDefaults();
  EXPECT_TRUE(p.events.empty());
  EXPECT_EQ(edit->text(), "0");
  EXPECT_FALSE(p.sc.Control(p.edit).Changed);
  EXPECT_TRUE(qobject_cast<QAbstractButton *>(p.sc.Control(p.full).Control.data())->isChecked());
}

// The default string "b" selects the item with id 20 once the controls are built.
TEST(SettingsValues, ComboBoxesTakeBackTheSelectedId) {
  TSettingsContainer sc;
  const int32_t tab = sc.AddTab("T", "t", -1, true, false, scTabTypeCheckBox, scTabContentDefault, 2, false, false,
                                false);
  const int32_t combo = sc.AddComboBox(tab, "c", 0, "b", -1, false, false, true);
  // Captions are chosen so that their sorted order differs from the order of addition.
  sc.AddComboBoxItemEx(combo, 10, "a", -1, "Zeta", false);
  sc.AddComboBoxItemEx(combo, 20, "b", -1, "Alpha", false);
  sc.BuildControls();
  EXPECT_EQ(sc.GetValueInt(combo, -5), 20);
  sc.AddComboBoxItemEx(combo, 30, "c", -1, "Mid", true); // rebuilt and sorted after the build
  auto *box = dynamic_cast<TIDComboBox *>(sc.Control(combo).Control.data());
  ASSERT_EQ(box->count(), 3);
  EXPECT_EQ(box->itemText(0), "Alpha");
  EXPECT_EQ(box->itemText(2), "Zeta");
  EXPECT_EQ(box->currentText(), "Alpha"); // the value "b" is shown again
  EXPECT_EQ(sc.GetValueInt(combo, -5), 20);
}

// Switches the demo to language 1 and back, with two extra edits: one with a numeric caption id
// and one with a plain string caption.
TEST(SettingsLanguage, GermanCaptionsDefaultsAndSorting) {
  LoadLanguage(0);
  demo::SetDemoTexts(false);
  TSettingsContainerSpr sc;
  const demo::TDemoIds d = demo::DeclareDemo(sc);
  // Both edits use demo::T(34) as their default text, which changes with the language.
  const int32_t typed = sc.AddCaptionedEdit(d.tabPath, "typed", "", TSettingsCaption(int32_t(0)), -1, demo::T(34),
                                            false);
  const int32_t untouched = sc.AddCaptionedEdit(d.tabPath, "untouched", "", TSettingsCaption(std::string("x")), -1,
                                                demo::T(34), false);
  // A string caption has no text id, so it is stored as -1.
  EXPECT_EQ(sc.Control(untouched).CaptionTextID, -1);
  // Before the build only tab captions, the options buttons and default texts follow.
  LoadLanguage(1);
  demo::SetDemoTexts(true);
  sc.SetLanguage(1);
  EXPECT_EQ(sc.Tab(d.tabPath)->Caption(), "Pfad");
  EXPECT_EQ(qobject_cast<QPushButton *>(sc.Tab(d.tabPath)->OptionsControl)->text().toStdString(), TextTable[24]);
  EXPECT_EQ(sc.GetValueStr(untouched, ""), "Unbenannt");
  // The second SetLanguage after the build is what passes the captions on to the widgets just
  // created.
  sc.BuildControls();
  sc.SetLanguage(1);
  auto *label = qobject_cast<QLabel *>(sc.Control(d.editMaxLen).CaptionControl.data());
  EXPECT_EQ(label->text(), "Maximale Länge:");
  auto *amp = qobject_cast<QAbstractButton *>(sc.Control(d.checkPanel).Control->findChild<TCheckBoxML *>());
  ASSERT_NE(amp, nullptr);
  EXPECT_EQ(amp->text(), "Kopf- & Fußzeile"); // shown as a character
  auto *combo = dynamic_cast<TIDComboBox *>(sc.Control(d.comboSort).Control.data());
  // The combo box is sorted again under the new captions.
  EXPECT_EQ(combo->itemText(0), "Absteigend"); // sorted by the new captions
  // A value typed by the user stays through the next language switch, while the untouched edit
  // follows its default into the new language.
  qobject_cast<QLineEdit *>(sc.Control(typed).Control.data())->setText("mine");

  LoadLanguage(0);
  demo::SetDemoTexts(false);
  sc.SetLanguage(0);
  EXPECT_EQ(label->text(), "Maximum length:");
  EXPECT_EQ(combo->itemText(0), "Ascending");
  EXPECT_EQ(qobject_cast<QLineEdit *>(sc.Control(typed).Control.data())->text(), "mine");
  EXPECT_EQ(qobject_cast<QLineEdit *>(sc.Control(untouched).Control.data())->text(), "Untitled");
  EXPECT_EQ(sc.GetValueStr(untouched, ""), "Untitled");
  EXPECT_EQ(sc.SectionPopupMenu()->actions()[0]->text().toStdString(), TextTable[49]);
  // A reset takes the default of the current language.
  sc.ResetToDefaults();
  EXPECT_EQ(sc.GetValueStr(typed, ""), "Untitled");
}

TEST(SettingsLanguage, CaptionsFromVariants) {
  LoadLanguage(0);
  // Numeric values of any type map to 897 plus the number, 5 to 902, 3 to 900 and 2.0 to 899; a
  // bool, a string and a date give -1.
  EXPECT_EQ(CaptionFromVariant(int32_t(5)), 902);
  EXPECT_EQ(CaptionFromVariant(int64_t(3)), 900);
  EXPECT_EQ(CaptionFromVariant(2.0), 899);
  EXPECT_EQ(CaptionFromVariant(true), -1);
  EXPECT_EQ(CaptionFromVariant(std::string("7")), -1);
  EXPECT_EQ(CaptionFromVariant(TSettingsCaptionDate{45000}), -1);
  TSettingsContainerSpr sc;
  const int32_t tab = sc.AddTab(TSettingsCaption(int32_t(5)), "s", -1, false, false, scTabTypeCheckBox,
                                scTabContentDefault, 2, false, false, false);
  EXPECT_EQ(sc.Tab(tab)->CaptionSprId, 902);
  EXPECT_EQ(sc.Tab(tab)->Caption(), TextTable[902]);
  // AddTabByTextID takes the text id directly; this is the second tab, index 1.
  EXPECT_EQ(sc.AddTabByTextID(14, "g", -1, false, false, scTabTypeCheckBox, scTabContentDefault, 2, false, false,
                              false),
            1);
  EXPECT_EQ(sc.Tab(1)->CaptionSprId, 14);
  // A string caption gives no text id, so the tab is refused with -1 and the count stays at 2.
  EXPECT_EQ(sc.AddTab(TSettingsCaption(std::string("x")), "s", -1, false, false, scTabTypeCheckBox,
                      scTabContentDefault, 2, false, false, false),
            -1);
  EXPECT_EQ(sc.TabCount(), 2);
}

TEST(SettingsDialogs, MemoDialogReportsLiveDiscardAndOK) {
  LoadLanguage(0);
  std::vector<std::pair<int32_t, std::string>> reports;
  auto record = [&](QObject *, int32_t index, const std::string &text) { reports.push_back({index, text}); };
  // Opens two windows at once, with indexes 3 and 8 passed back in every report; an empty title
  // shows as "Edit".
  QPointer<TSettingsContainerMemoDialogSpr> w1 =
      TSettingsContainerMemoDialogSpr::Execute(3, "Tab - Notes", "start", "", 0, record);
  QPointer<TSettingsContainerMemoDialogSpr> w2 =
      TSettingsContainerMemoDialogSpr::Execute(8, "", "other", "", 0, record);
  EXPECT_TRUE(reports.empty()); // placing the text reports nothing
  EXPECT_EQ(w1->windowTitle(), "Tab - Notes");
  EXPECT_EQ(w2->windowTitle(), "Edit");
  EXPECT_EQ(w1->size(), QSize(500, 250));
  EXPECT_EQ(w1->minimumSize(), QSize(400, 200));
  EXPECT_TRUE(w1->windowFlags() & Qt::WindowStaysOnTopHint);
  w1->Memo()->moveCursor(QTextCursor::End);
  // Each key press reports the whole text with the window's index, so two presses give two
  // reports.
  QTest::keyClicks(w1->Memo(), "ab");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1], std::make_pair(3, std::string("startab")));
  w2->Memo()->moveCursor(QTextCursor::End);
  QTest::keyClicks(w2->Memo(), "!");
  EXPECT_EQ(reports.back(), std::make_pair(8, std::string("other!")));
  // Discard reports the original text of its window once more.
  w1->ButtonDiscard()->click();
  EXPECT_EQ(reports.back(), std::make_pair(3, std::string("start")));
  const size_t before = reports.size();
  // OK adds exactly one report with the current text.
  w2->ButtonOK()->click();
  ASSERT_EQ(reports.size(), before + 1);
  EXPECT_EQ(reports.back(), std::make_pair(8, std::string("other!")));
  // Both windows delete themselves later on closing; flushing the deferred deletions lets the
  // QPointers turn null.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w1.isNull()); // released when closed
  EXPECT_TRUE(w2.isNull());
}

TEST(SettingsDialogs, MemoRoundTripThroughThePanel) {
  LoadLanguage(0);
  demo::SetDemoTexts(false);
  // The panel is created on the heap so that it can be deleted while its memo window is still
  // open.
  auto *sc = new TSettingsContainerSpr;
  const demo::TDemoIds d = demo::DeclareDemo(*sc);
  sc->FontMemoMonospace = true;
  sc->FontMonospaceName = "DejaVu Sans Mono";
  sc->BuildControls();
  sc->ResetToDefaults();
  sc->SetLanguage(0);
  std::vector<TEvent> events;
  sc->OnCustomTabValueChange = [&](TSettingsContainer *, int32_t id, const std::string &text, int32_t n, double) {
    events.push_back({id, text, n});
  };
  sc->ExpandMemoClick(sc->Control(d.memo).Control);
  auto *window = qobject_cast<TSettingsContainerMemoDialogSpr *>(QApplication::topLevelWidgets().last());
  TSettingsContainerMemoDialogSpr *found = nullptr;
  // The window is searched among the visible top-level widgets, which replaces the guess made from
  // the last one.
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *m = qobject_cast<TSettingsContainerMemoDialogSpr *>(w); m && m->isVisible()) found = m;
  window = found;
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Text Options - Notes");
  EXPECT_EQ(window->Memo()->font().family(), "DejaVu Sans Mono");
  window->Memo()->moveCursor(QTextCursor::End);
  QTest::keyClicks(window->Memo(), "!");
  // A key typed in the window reaches the panel's value, its memo control and the change event.
  EXPECT_EQ(sc->GetValueStr(d.memo, ""), "first line!");
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().id, d.memo);
  EXPECT_EQ(qobject_cast<TAdvancedMemo *>(sc->Control(d.memo).Control.data())->Text(), "first line!");
  // A window whose panel is gone reports nothing and does not crash.
  delete sc;
  QTest::keyClicks(window->Memo(), "?");
  window->ButtonOK()->click();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(SettingsDialogs, ListViewDialogEntries) {
  // Checks which fields a row window builds and that the window outlives the dialog object.
  QPointer<QWidget> window;
  {
    TSettingsContainerVirtualListViewDialog dialog;
    dialog.StrCaption = "Row";
    // AddControl returns the field's position, starting at 0.
    EXPECT_EQ(dialog.AddControl(1, "Name", "n"), 0);
    dialog.AddControl(2, "one", "1");
    dialog.AddControl(0, "Text", "long");
    // Four more check-box fields with values that are not exactly "1", so none of them is ticked.
    for (const char *value : {"0", "true", " 1", ""}) dialog.AddControl(2, value, value);
    dialog.AddControl(7, "nothing", "");
    EXPECT_TRUE(dialog.Execute());
    window = dialog.Window();
    ASSERT_FALSE(window.isNull());
    // A field added after the window exists does not appear in it, and the second Execute reuses
    // the same window.
    dialog.AddControl(1, "Late", "");
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Window(), window.data());
  }
  ASSERT_FALSE(window.isNull()); // outlives its dialog object
  const auto boxes = window->findChildren<TCheckBoxML *>();
  ASSERT_EQ(boxes.size(), 5);
  std::vector<bool> ticked;
  for (auto *box : boxes) ticked.push_back(box->isChecked());
  // Only the value "1" ticks a box; "0", "true", " 1" and "" all leave it unticked.
  EXPECT_EQ(ticked, (std::vector<bool>{true, false, false, false, false}));
  int options = 0;
  for (auto *label : window->findChildren<QLabel *>()) {
    if (label->text() == "Options") ++options;
    EXPECT_NE(label->text(), "Late");
  }
  EXPECT_EQ(options, 1);
  EXPECT_EQ(window->windowTitle(), "Row");
  window->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

TEST(SettingsScreenshot, MemoDialogOverThePanel) {
  LoadLanguage(0);
  demo::SetDemoTexts(false);
  TSettingsContainerSpr sc;
  const demo::TDemoIds d = demo::DeclareDemo(sc);
  sc.FontMemoMonospace = true;
  sc.FontMonospaceName = "DejaVu Sans Mono";
  sc.BuildControls();
  sc.ResetToDefaults();
  sc.SetLanguage(0);
  sc.resize(440, 700);
  testutil::SaveScreenshot(sc, "options_panel_under_memo");
  sc.ExpandMemoClick(sc.Control(d.memo).Control);
  TSettingsContainerMemoDialogSpr *window = nullptr;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *m = qobject_cast<TSettingsContainerMemoDialogSpr *>(w); m && m->isVisible()) window = m;
  ASSERT_NE(window, nullptr);
  testutil::SaveScreenshot(*window, "options_memo_dialog");
  EXPECT_EQ(window->windowTitle(), "Text Options - Notes");
  // The dialog over the panel, as the screen shows them (no window manager
  // under Xvfb, so no title bar is drawn; the title is checked above).
  sc.move(0, 0);
  window->move(120, 160);
  QTest::qWait(100);
  // The screen grab needs an X11 display, so it only runs on the xcb platform.
  if (QGuiApplication::platformName() == "xcb") {
    QDir().mkpath(OMBRIX_SCREENSHOT_DIR);
    QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 660, 720).save(
        QString(OMBRIX_SCREENSHOT_DIR) + "/options_memo_over_panel.png");
  }
  window->close();
  TSettingsContainerVirtualListViewDialog dialog;
  dialog.StrCaption = "Row";
  dialog.StrOk = "OK";
  dialog.StrCancel = "Cancel";
  dialog.AddControl(1, "Name", "first");
  dialog.AddControl(0, "Notes", "a longer text");
  dialog.AddControl(2, "Enabled", "1");
  dialog.AddControl(2, "Hidden", "0");
  dialog.Execute();
  testutil::SaveScreenshot(*dialog.Window(), "options_list_view_dialog");
  dialog.Window()->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(SettingsDialogs, FolderButtonTakesTheChosenFolder) {
  LoadLanguage(0);
  demo::SetDemoTexts(false);
  TSettingsContainerSpr sc;
  const demo::TDemoIds d = demo::DeclareDemo(sc);
  sc.BuildControls();
  sc.ResetToDefaults();
  auto *edit = qobject_cast<TEditWithButton *>(sc.Control(d.folder).Control.data());
  ASSERT_NE(edit, nullptr);
  // The canonical path resolves links, so the value read back compares equal to the text typed
  // into the dialog.
  const std::string chosen = QDir(QString::fromStdString(testutil::ScratchRoot())).canonicalPath().toStdString();
  std::string shownAtStart;
  // Answers the next modal dialog: notes the path it shows first, types the chosen folder and
  // presses OK.
  testutil::AnswerNextModal([&](QWidget *dialog) {
    auto *path = dialog->findChild<QLineEdit *>();
    ASSERT_NE(path, nullptr);
    shownAtStart = path->text().toStdString();
    path->setText(QString::fromStdString(chosen));
    testutil::ClickButton(dialog, "OK");
  });
  edit->OnButtonClick(edit);
  EXPECT_EQ(shownAtStart, "/tmp");
  EXPECT_EQ(sc.GetValueStr(d.folder, ""), chosen);
  EXPECT_EQ(edit->Value(), chosen);

  // Cancel leaves the value chosen before.
  testutil::AnswerNextModal([](QWidget *dialog) { testutil::ClickButton(dialog, "Cancel"); });
  edit->OnButtonClick(edit);
  EXPECT_EQ(sc.GetValueStr(d.folder, ""), chosen);
}

TEST(SettingsValues, ItemListOrderChangeIsAlwaysReported) {
  TPanel p;
  p.sc.BuildControls();
  auto *list = qobject_cast<TVirtualListBox *>(p.sc.Control(p.list).Control.data());
  ASSERT_NE(list, nullptr);
  // The list box reports its order as control ids, unlike ReadOrderAsIntIDs, which gives the
  // entries' declared values.
  EXPECT_EQ(list->GetOrderAsIntIDs(), (TIntArray{p.a, p.b, p.c}));
  TIntArray order{p.c, p.a, p.b};
  EXPECT_TRUE(list->SetOrderAsIntIDs(order));
  p.sc.ItemListChange(list); // the tab is inactive: reported all the same
  ASSERT_EQ(p.events.size(), 1u);
  EXPECT_EQ(p.events[0].id, p.list);
  EXPECT_EQ(p.events[0].text, "");
  // The reported change carries an empty text and leaves the list's Changed flag false.
  EXPECT_FALSE(p.sc.Control(p.list).Changed);
  EXPECT_EQ(p.sc.GetListOrderAsText(p.list), "c|a|b");
  TDocINI doc;
  // The new order is saved even though only changed values are written.
  p.sc.SaveToINI(doc, true);
  EXPECT_EQ(doc.ReadString("column_path", "order", ""), "c|a|b");
}

TEST(SettingsDialogs, ListButtonOpensTheRowWindow) {
  LoadLanguage(0);
  demo::SetDemoTexts(false);
  TSettingsContainerSpr sc;
  const demo::TDemoIds d = demo::DeclareDemo(sc);
  sc.BuildControls();
  sc.SetLanguage(0);
  const auto before = QApplication::topLevelWidgets().size();
  // The first button of the demo's list row opens the row window.
  sc.Control(d.listButtons).Control->findChild<QPushButton *>("Button1")->click();
  QWidget *window = nullptr;
  // The row window is found as a visible top-level with both a multi-line edit and a check box.
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->findChild<QPlainTextEdit *>() && w->findChild<TCheckBoxML *>()) window = w;
  ASSERT_NE(window, nullptr);
  EXPECT_GT(QApplication::topLevelWidgets().size(), before);
  // Column types 0, 1, 2 give a one-line edit, a multi-line edit and a check box.
  EXPECT_EQ(window->findChildren<QLineEdit *>().size(), 1);
  EXPECT_EQ(window->findChildren<QPlainTextEdit *>().size(), 1);
  EXPECT_EQ(window->findChild<TCheckBoxML *>()->text(), "Folder");
  window->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
