// Declaration rules, the tab parts and the built controls of the options panel.
#include "controls/ImageCheckBox.h"
#include "controls/MultiLineButtons.h"
#include "controls/PaddingButton.h"
#include "controls/RawPanel.h"
#include "controls/VirtualListBox.h"
#include "controls/VirtualListView.h"
#include "demo_host.h"
#include "options/SettingsContainerLayout.h"
#include "qt_test_util.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTreeWidget>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace ombrix;

namespace {

// Runs the declaration and returns the message of the ESettingsContainerError it throws, or "no
// error" when it returns normally; any other exception type is not caught here and reaches the
// test.
std::string ErrorOf(const std::function<void()> &declare) {
  try {
    declare();
  } catch (const ESettingsContainerError &e) {
    return e.what();
  }
  return "no error";
}

// Passes -1 as the tab index, so each call appends the next tab; the caption is always "Tab" and
// only the section, the type and the active flag vary between callers.
int32_t PlainTab(TSettingsContainer &sc, const std::string &section = "s",
                 TSettingsContainerTabType type = scTabTypeCheckBox, bool active = false) {
  return sc.AddTab("Tab", section, -1, active, false, type, scTabContentDefault, 2, false, false, false);
}

// Fixture holding the complete demo panel in language 0; declaration comes before BuildControls so
// that the build has records to turn into widgets, and the reset and the language call then run on
// the built widgets.
struct TDemo {
  TDemo() {
    LoadLanguage(0);
    demo::SetDemoTexts(false);
    sc.resize(420, 700);
    ids = demo::DeclareDemo(sc);
    sc.BuildControls();
    sc.ResetToDefaults();
    sc.SetLanguage(0);
  }
  // The panel under test, sized 420 by 700 before the demo is declared into it.
  TSettingsContainerSpr sc;
  // Indexes of the demo's tabs and controls, as returned by demo::DeclareDemo, used by the tests
  // to find single records.
  demo::TDemoIds ids;
};

} // namespace

// An explicit id beyond the end grows the control list to that id plus one: id 5 on an empty list
// gives six slots, with 0 to 4 unused until filled.
TEST(SettingsDeclaration, ControlIdsAndTheirErrors) {
  TSettingsContainer sc;
  const int32_t tab = PlainTab(sc);
  // The tab created by PlainTab is not counted, since ControlCount() is 6 right after the two
  // check boxes.
  EXPECT_EQ(sc.AddCheckBox(tab, "five", true, -1, 5, false), 5);
  EXPECT_EQ(sc.AddCheckBox(tab, "two", false, -1, 2, false), 2);
  ASSERT_EQ(sc.ControlCount(), 6);
  // Slots 0, 1, 3 and 4 were padded in for id 5; only id 2 was filled afterwards, so these four
  // stay unused.
  for (int32_t id : {0, 1, 3, 4}) EXPECT_FALSE(sc.Control(id).Used) << id;
  // Reusing a taken id throws; the message carries the id, the current list length (6) and the INI
  // key of the rejected call.
  EXPECT_EQ(ErrorOf([&] { sc.AddCheckBox(tab, "again", false, -1, 2, false); }),
            "SC-CONTROL-ID 2 ALREADY IN USE - LEN=6 - INIKEY=again");
  // An id of -1 appends at the end (6) instead of filling one of the unused slots.
  EXPECT_EQ(sc.AddLabel(tab, -1, false), 6); // appended
}

// An explicit tab index must equal the current TabCount: with two tabs only 2 is accepted.
TEST(SettingsDeclaration, WrongTabIndexLeavesNoEmptySlot) {
  TSettingsContainer sc;
  PlainTab(sc);
  PlainTab(sc);
  EXPECT_EQ(ErrorOf([&] {
              sc.AddTab("x", "x", 3, false, false, scTabTypeDefault, scTabContentDefault, 0, false, false, false);
            }),
            "SC-TAB-ID 3 INCORRECT - REQUIRED=2");
  // The rejected call leaves the tab count at 2, so no empty tab slot is left behind and index 2
  // is still free for the next call.
  EXPECT_EQ(sc.TabCount(), 2);
  EXPECT_EQ(sc.AddTab("x", "x", 2, false, false, scTabTypeDefault, scTabContentDefault, 0, false, false, false), 2);
  EXPECT_EQ(sc.Tab(2)->TabType(), scTabTypeCheckBox); // the default type
}

// Each case lists the DefaultInt expected after declaration, which ValueInt must match, and the
// DefaultStr kept as given or derived.
TEST(SettingsDeclaration, DefaultsByOperation) {
  TSettingsContainer sc;
  const int32_t tab = PlainTab(sc);
  const int32_t group = sc.AddRadioGroup(tab, "g", 2, -1);
  const int32_t one = sc.AddRadioOption(tab, group, 1, "one", -1);
  const int32_t two = sc.AddRadioOption(tab, group, 2, "two", -1);
  struct Case {
    int32_t id;
    int32_t defaultInt;
    std::string defaultStr;
  };
  // Radio options take 1 when their value equals the group default 2 and 0 otherwise; an edit's
  // text " 12 " gives 12 while its string keeps the spaces, "abc" gives 0; alignment 5 has no name
  // so its string is empty, while 2 gives "center".
  const Case cases[] = {
      {group, 2, "2"},
      {one, 0, "0"},
      {two, 1, "1"},
      {sc.AddEdit(tab, "e", " 12 ", -1, false, -1), 12, " 12 "},
      {sc.AddEdit(tab, "f", "abc", -1, false, -1), 0, "abc"},
      {sc.AddAlignmentComboBox(tab, "a", 5, -1, -1, false), 5, ""},
      {sc.AddAlignmentComboBox(tab, "b", 2, -1, -1, false), 2, "center"},
      {sc.AddCheckBox(tab, "c", true, -1, -1, false), 1, "1"},
      {sc.AddNumberComboBox(tab, "n", 7, 1, 9, 2, -1, false, false), 7, "7"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(sc.Control(c.id).DefaultInt, c.defaultInt) << c.id;
    EXPECT_EQ(sc.Control(c.id).ValueInt, c.defaultInt) << c.id;
    EXPECT_EQ(sc.Control(c.id).DefaultStr, c.defaultStr) << c.id;
  }
  // A radio group lists the ids of its options in the order they were added.
  EXPECT_EQ(sc.Control(group).Members, (TIntArray{one, two}));
  // The three numbers after the default of AddNumberComboBox are kept in IntValues in the order 1,
  // 9, 2.
  EXPECT_EQ(sc.Control(cases[8].id).IntValues, (TIntArray{1, 9, 2}));
  const int32_t combo = sc.AddComboBox(tab, "k", 0, "", -1, true, false, true);
  EXPECT_EQ(sc.Control(combo).Kind, sckComboBoxCaptioned);
  EXPECT_EQ(sc.Control(combo).ComboMode, 2);
  // AddComboBoxItem returns the item's position in the combo box's own list (0, then 1), not a
  // control id.
  EXPECT_EQ(sc.AddComboBoxItem(combo, 1, "x", -1, false), 0);
  EXPECT_EQ(sc.AddComboBoxItem(combo, 2, "y", -1, false), 1);
  // A radio option has no item list, so an item added to it is refused with -1.
  EXPECT_EQ(sc.AddComboBoxItem(one, 2, "y", -1, false), -1); // no item list
}

// A section tab becomes the parent of every tab declared after it, including another section,
// until EndTabNesting; a single EndTabNesting call here brings the next tab back to the top level
// past both sections a and b.
TEST(SettingsDeclaration, NestingOfSections) {
  TSettingsContainer sc;
  const int32_t a = sc.AddTab("A", "a", -1, false, false, scTabTypeLabel, scTabContentSection, 1, false, false,
                              false);
  const int32_t inA = PlainTab(sc);
  const int32_t b = sc.AddTab("B", "b", -1, false, false, scTabTypeLabel, scTabContentSection, 1, false, false,
                              false);
  const int32_t inB = PlainTab(sc);
  EXPECT_TRUE(sc.EndTabNesting());
  const int32_t top = PlainTab(sc);
  EXPECT_EQ(sc.Tab(a)->ParentTabIndex, -1);
  EXPECT_EQ(sc.Tab(inA)->ParentTabIndex, a);
  EXPECT_EQ(sc.Tab(b)->ParentTabIndex, a);
  EXPECT_EQ(sc.Tab(inB)->ParentTabIndex, b);
  EXPECT_EQ(sc.Tab(top)->ParentTabIndex, -1);
  // The nesting is mirrored by the widgets: a nested section's outer panel lives inside its
  // parent's content panel, a top-level tab inside the scroll box's widget.
  EXPECT_EQ(sc.Tab(b)->TabOuterPanel->parentWidget(), sc.Tab(a)->ContentPanel);
  EXPECT_EQ(sc.Tab(top)->TabOuterPanel->parentWidget(), sc.ScrollBox()->widget());
  EXPECT_TRUE(sc.Tab(a)->TabActive()); // label tabs are always active
}

// Three tabs: the first active and open with a spaced check box, a plain one and a captioned edit;
// the second with a memo whose IntValues is set to {60}; the third with one check box.
TEST(SettingsBuild, BuildsOnceAndPlacesControls) {
  TSettingsContainer sc;
  sc.resize(300, 600);
  const int32_t t0 = PlainTab(sc, "one", scTabTypeCheckBox, true);
  sc.Tab(t0)->SetTabOpen(true);
  const int32_t spaced = sc.AddCheckBox(t0, "a", false, -1, -1, true);
  const int32_t plain = sc.AddCheckBox(t0, "b", false, -1, -1, false);
  const int32_t edit = sc.AddCaptionedEdit(t0, "c", "x", -1, -1, -1, true);
  const int32_t t1 = PlainTab(sc, "two", scTabTypeCheckBox, true);
  const int32_t memo = sc.AddControl(sckMemo, t1, -1, {}, true, "m", -1, 0, {}, false);
  sc.ControlRecord(memo).IntValues = {60};
  const int32_t t2 = PlainTab(sc, "three");
  const int32_t last = sc.AddCheckBox(t2, "z", false, -1, -1, false);
  sc.BuildControls();
  // Counting all child widgets before and after a second BuildControls shows the second build
  // creates nothing.
  const int childCount = int(sc.findChildren<QWidget *>().size());
  sc.BuildControls();
  EXPECT_EQ(int(sc.findChildren<QWidget *>().size()), childCount);

  // The indent is the width of "ww" in the panel's font minus 2.
  const int indent = QFontMetrics(sc.font()).horizontalAdvance("ww") - 2;
  EXPECT_EQ(sc.Indent(), indent);
  // Returns the margins that the stack holding the widget keeps for it; w lets a test ask for
  // another widget of the same record, such as its caption label.
  auto spacing = [](const TSettingsContainerControl &rec, QWidget *w = nullptr) {
    QWidget *widget = w ? w : rec.Control.data();
    return TSettingsContainer::StackOf(widget->parentWidget())->SpacingOf(widget);
  };
  // Margins are (left indent, top, right 8, bottom 3); the extra-space flag of the spaced box
  // raises its top from 3 to 11.
  EXPECT_EQ(spacing(sc.Control(spaced)), QMargins(indent, 11, 8, 3));
  EXPECT_EQ(spacing(sc.Control(plain)), QMargins(indent, 3, 8, 3));
  // The caption label takes the extra space, its edit stands right below it.
  EXPECT_EQ(spacing(sc.Control(edit), sc.Control(edit).CaptionControl), QMargins(indent, 11, 8, 3));
  EXPECT_EQ(spacing(sc.Control(edit)), QMargins(indent, 3, 8, 6)); // last of its tab, another follows
  QWidget *memoFrame = sc.Control(memo).Control->parentWidget();
  // The memo sits inside a frame, so the frame's margins are looked up in the frame's parent
  // stack; its bottom is 4.
  EXPECT_EQ(TSettingsContainer::StackOf(memoFrame->parentWidget())->SpacingOf(memoFrame).bottom(), 4);
  // The last control of the last tab keeps the plain bottom of 3, since no further tab follows.
  EXPECT_EQ(spacing(sc.Control(last)).bottom(), 3);

  // Geometries are only assigned once the panel is shown and the layout events have run.
  sc.show();
  QApplication::processEvents();
  const QRect label = sc.Control(edit).CaptionControl->geometry();
  const QRect box = sc.Control(edit).Control->geometry();
  // QRect::bottom() is inclusive, hence the + 1; then the label's bottom margin 3 and the edit's
  // top margin 3 give the gap.
  EXPECT_EQ(box.top(), label.bottom() + 1 + 3 + 3); // directly below its label
  EXPECT_EQ(box.left(), indent);
  const QRect a = sc.Control(spaced).Control->geometry();
  const QRect b = sc.Control(plain).Control->geometry();
  // The same 1 + 3 + 3 step holds between the spaced box and the plain box below it.
  EXPECT_EQ(b.top(), a.bottom() + 1 + 3 + 3);
  // The spaced box is the first control of the first tab, so only its own top margin of 11 lies
  // above it.
  EXPECT_EQ(a.top(), 11);
}

// Runs the same declarations with the options buttons shown and hidden: a section gets a
// TImageCheckBox and a nested tab a TPaddingButton named "bt_tab<index>", both only when shown,
// while a heading tab never gets one.
TEST(SettingsBuild, OptionButtonsArrowsAndHeadings) {
  for (bool show : {true, false}) {
    TSettingsContainer sc;
    sc.ShowOptionButtons = show;
    const int32_t section = sc.AddTab("Sec", "s", -1, false, false, scTabTypeLabel, scTabContentSection, 1, false,
                                      false, false);
    const int32_t nested = PlainTab(sc, "n");
    sc.EndTabNesting();
    const int32_t heading = sc.AddTab("Head", "", -1, false, false, scTabTypeHeader, scTabContentDefault, 1, true,
                                      false, false);
    EXPECT_EQ(qobject_cast<TImageCheckBox *>(sc.Tab(section)->OptionsControl) != nullptr, show);
    EXPECT_EQ(qobject_cast<TPaddingButton *>(sc.Tab(nested)->OptionsControl) != nullptr, show);
    EXPECT_EQ(sc.Tab(heading)->OptionsControl, nullptr);
    EXPECT_EQ(sc.findChildren<QWidget *>(QString("bt_tab%1").arg(nested)).size(), show ? 1 : 0);
    // The section popup menu exists only when the options buttons are shown.
    EXPECT_EQ(sc.SectionPopupMenu() != nullptr, show);
    // The header check box "cb_tab<index>" is created in both cases.
    ASSERT_NE(sc.findChild<QWidget *>(QString("cb_tab%1").arg(nested)), nullptr);
    auto *label = qobject_cast<QLabel *>(sc.Tab(heading)->HeaderControl);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->font().bold());
    // A heading that is not tab 0 gets a top margin of 15 in its header bar.
    EXPECT_EQ(sc.Tab(heading)->HeaderBar->layout()->contentsMargins().top(), 15);
    // Tab 0 gets no section spacing.
    EXPECT_EQ(TSettingsContainer::StackOf(sc.Tab(section)->TabOuterPanel)->SpacingOf(sc.Tab(section)->HeaderBar),
              QMargins());
  }
  // Nor does a heading as tab 0 get the heading spacing.
  TSettingsContainer first;
  const int32_t top =
      first.AddTab("Head", "", -1, false, false, scTabTypeHeader, scTabContentDefault, 1, true, false, false);
  ASSERT_EQ(top, 0);
  EXPECT_EQ(first.Tab(top)->HeaderBar->layout()->contentsMargins().top(), 0);
}

// An ordinary tab fills its content panel with white, a section tab does not fill it.
TEST(SettingsBuild, ContentColoursAndOptionsButtonCaption) {
  TSettingsContainer sc;
  const int32_t section = sc.AddTab("Sec", "s", -1, false, false, scTabTypeLabel, scTabContentSection, 1, false,
                                    false, false);
  const int32_t tab = PlainTab(sc);
  EXPECT_TRUE(sc.Tab(tab)->ContentPanel->autoFillBackground());
  EXPECT_EQ(sc.Tab(tab)->ContentPanel->palette().color(QPalette::Window), QColor(255, 255, 255));
  EXPECT_FALSE(sc.Tab(section)->ContentPanel->autoFillBackground());
  auto *button = qobject_cast<TPaddingButton *>(sc.Tab(tab)->OptionsControl);
  EXPECT_EQ(button->text(), "Options");
  // The options button is at least 75 pixels wide, or the caption's width plus 13 when that is
  // larger.
  EXPECT_EQ(button->width(), std::max(75, QFontMetrics(QApplication::font()).horizontalAdvance("Options") + 13));
  // Changing the caption after the button exists updates its text in place.
  sc.SetStrCaptionOptionButtons("Mehr");
  EXPECT_EQ(button->text(), "Mehr");
  // Clicking the options button opens the tab and makes its content panel visible within the tab's
  // outer panel.
  button->click();
  EXPECT_TRUE(sc.Tab(tab)->TabOpen());
  EXPECT_TRUE(sc.Tab(tab)->ContentPanel->isVisibleTo(sc.Tab(tab)->TabOuterPanel));
}

// Checks the caption suffix that counts the active tabs of a section, the section popup and the
// activation events.
TEST(SettingsBuild, SectionPopupAndCaptions) {
  TSettingsContainer sc;
  sc.resize(300, 400);
  const int32_t section = sc.AddTab("Columns (9)", "s", -1, false, false, scTabTypeLabel, scTabContentSection, 1,
                                    false, false, false);
  const int32_t a = PlainTab(sc, "a");
  const int32_t b = PlainTab(sc, "b");
  sc.EndTabNesting();
  const int32_t other = sc.AddTab("Other(1)", "o", -1, false, false, scTabTypeLabel, scTabContentSection, 1,
                                  false, false, false);
  std::vector<std::pair<int32_t, bool>> events;
  // Records every tab activation change with the tab index and the new state.
  sc.OnTabActivationChange = [&](TSettingsContainer *, int32_t tab, bool state) { events.push_back({tab, state}); };
  sc.BuildControls();
  // The declared "(9)" and the space before it are dropped from the caption; no count is shown
  // while no nested tab is active.
  EXPECT_EQ(sc.Tab(section)->Caption(), "Columns");
  EXPECT_EQ(sc.Tab(other)->Caption(), "Othe"); // the character before a "(" goes as well

  // With no nested tab active the first popup item is visible and the second hidden; after all are
  // active the two swap.
  sc.PrepareSectionPopup(section);
  auto items = sc.SectionPopupMenu()->actions();
  EXPECT_TRUE(items[0]->isVisible());
  EXPECT_FALSE(items[1]->isVisible());
  // The first item activates both nested tabs, yet only one event is recorded, for the section
  // itself.
  items[0]->trigger();
  EXPECT_TRUE(sc.Tab(a)->TabActive());
  EXPECT_TRUE(sc.Tab(b)->TabActive());
  EXPECT_FALSE(sc.Tab(a)->TabOpen()); // bulk activation opens nothing
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], std::make_pair(section, true));
  EXPECT_EQ(sc.Tab(section)->Caption(), "Columns (2)");
  sc.PrepareSectionPopup(section);
  EXPECT_FALSE(items[0]->isVisible());
  EXPECT_TRUE(items[1]->isVisible());

  // Unticking one nested tab's header check box reports that tab and lowers the count from 2 to 1.
  qobject_cast<TCheckBoxML *>(sc.Tab(b)->HeaderControl)->click();
  EXPECT_FALSE(sc.Tab(b)->TabActive());
  EXPECT_EQ(sc.Tab(section)->Caption(), "Columns (1)");
  EXPECT_EQ(events.back(), std::make_pair(b, false));
  sc.SetShowNumberOfCheckedTabs(false);
  EXPECT_EQ(sc.Tab(section)->Caption(), "Columns");
  sc.SetShowNumberOfCheckedTabs(true);
  sc.SetTabActiveByIndex(a, false);
  // Once the last nested tab is inactive the count is 0 and no suffix is shown.
  EXPECT_EQ(sc.Tab(section)->Caption(), "Columns");

  // A right press opens the popup and leaves the section as it was.
  sc.show();
  QApplication::processEvents();
  const bool open = sc.Tab(section)->TabOpen();
  // The press lands at (2, 2) inside the section's header bar.
  QTest::mouseClick(sc.Tab(section)->HeaderBar, Qt::RightButton, {}, QPoint(2, 2));
  EXPECT_EQ(sc.Tab(section)->TabOpen(), open);
  EXPECT_TRUE(sc.SectionPopupMenu()->isVisible());
  EXPECT_EQ(sc.SectionPopupTab(), section);
  sc.SectionPopupMenu()->close();
  // A left press at the same spot toggles the open state instead.
  QTest::mouseClick(sc.Tab(section)->HeaderBar, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(sc.Tab(section)->TabOpen(), !open);
}

// The smaller height gives the scroll box room to move both ways from 50.
TEST(SettingsBuild, WheelMovesTwelvePixelsPerNotch) {
  TDemo d;
  d.sc.resize(420, 200);
  d.sc.show();
  QApplication::processEvents();
  QScrollBar *bar = d.sc.ScrollBox()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 100);
  bar->setValue(50);
  QWidget *target = d.sc.Control(d.ids.editMaxLen).Control;
  const QPointF at(2, 2);
  // One notch is a vertical delta of -120, which moves the bar 12 pixels down: 50 becomes 62.
  QWheelEvent down(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &down);
  EXPECT_EQ(bar->value(), 62);
  // A delta of +25 gives 25 / 10 = 2 pixels up, 62 becomes 60; it is sent to a header bar to show
  // that headers pass the wheel on as well as controls.
  QWheelEvent up(at, target->mapToGlobal(at), QPoint(), QPoint(0, 25), Qt::NoButton, Qt::NoModifier,
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(d.sc.Tab(d.ids.tabPath)->HeaderBar, &up);
  EXPECT_EQ(bar->value(), 60); // 25 / 10 rounds towards zero
}

// Section s1 holds an active but closed tab, s2 an inactive one.
TEST(SettingsBuild, MenuItemOpensActiveSectionsAndClosesAll) {
  TSettingsContainer sc;
  const int32_t s1 = sc.AddTab("S1", "s1", -1, false, false, scTabTypeLabel, scTabContentSection, 2, false, false,
                               false);
  const int32_t a = PlainTab(sc, "a", scTabTypeCheckBox, true);
  sc.EndTabNesting();
  const int32_t s2 = sc.AddTab("S2", "s2", -1, false, false, scTabTypeLabel, scTabContentSection, 2, false, false,
                               false);
  PlainTab(sc, "b");
  sc.EndTabNesting();
  sc.Tab(a)->SetTabActive(true);
  sc.Tab(a)->SetTabOpen(false);
  QAction item("Panel");
  // The bound action starts unchecked because no tab is open.
  sc.SetMenuItem(&item);
  EXPECT_FALSE(item.isChecked());
  // The first trigger opens only the section that holds an active tab and checks the action.
  item.trigger();
  EXPECT_TRUE(sc.Tab(s1)->TabOpen());
  EXPECT_FALSE(sc.Tab(s2)->TabOpen());
  EXPECT_TRUE(item.isChecked());
  // The second trigger closes every tab, nested ones included, and unchecks the action.
  item.trigger();
  for (int32_t i = 0; i < sc.TabCount(); ++i) EXPECT_FALSE(sc.Tab(i)->TabOpen()) << i;
  EXPECT_FALSE(item.isChecked());
  // Opening a tab directly checks the action again without a trigger.
  sc.Tab(s2)->SetTabOpen(true);
  EXPECT_TRUE(item.isChecked());
}

// In left-to-right layout the header check box lies left of the options button; after switching to
// right-to-left it lies right of it.
TEST(SettingsBuild, RightToLeftMirrorsTheTabs) {
  TDemo d;
  d.sc.show();
  QApplication::processEvents();
  auto *tab = d.sc.Tab(d.ids.tabPath);
  const int boxX = tab->HeaderControl->geometry().center().x();
  const int buttonX = tab->OptionsControl->mapTo(tab->HeaderBar, QPoint(0, 0)).x();
  EXPECT_LT(boxX, buttonX);
  d.sc.setLayoutDirection(Qt::RightToLeft);
  QApplication::processEvents();
  const int boxX2 = tab->HeaderControl->geometry().center().x();
  const int buttonX2 = tab->OptionsControl->mapTo(tab->HeaderBar, QPoint(0, 0)).x();
  EXPECT_GT(boxX2, buttonX2);
  const QRect edit = d.sc.Control(d.ids.editMaxLen).Control->geometry();
  // The edit now ends the indent short of the content panel's right edge; width() - 1 is the last
  // pixel column.
  EXPECT_EQ(edit.right(), tab->ContentPanel->width() - 1 - d.sc.Indent()); // indent on the right now
}

// Every record gets a widget except radio groups, sckNothing and list entries, which never get
// one.
TEST(SettingsBuild, DemoBuildsEveryKind) {
  TDemo d;
  for (int32_t id = 0; id < d.sc.ControlCount(); ++id) {
    const auto &rec = d.sc.Control(id);
    const bool none = rec.Kind == sckRadioGroup || rec.Kind == sckNothing || rec.Kind == sckListEntry;
    EXPECT_EQ(rec.Control.isNull(), none) << "id " << id << " kind " << rec.Kind;
  }
  // The demo declares two active tabs in its columns section, so the count shows 2.
  EXPECT_EQ(d.sc.Tab(d.ids.sectionColumns)->Caption(), "File Columns (2)");
  auto *b1 = d.sc.Control(d.ids.button1).Control.data();
  auto *b2 = d.sc.Control(d.ids.button2).Control.data();
  EXPECT_EQ(b1->parentWidget(), b2->parentWidget()); // consecutive buttons share a row
  EXPECT_EQ(qobject_cast<QPushButton *>(b1)->text(), "Apply...");
  // Captions of the kinds without a caption id of their own.
  auto *row = d.sc.Control(d.ids.listButtons).Control.data();
  // These kinds take their button captions from the text table, one of them with "..." appended.
  EXPECT_EQ(row->findChild<QPushButton *>("Button1")->text().toStdString(), TextTable[503] + "...");
  EXPECT_EQ(row->findChild<QPushButton *>("Button4")->text().toStdString(), TextTable[51]);
  auto *list = qobject_cast<TVirtualListBox *>(d.sc.Control(d.ids.itemList).Control.data());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Count(), 3);
  EXPECT_EQ(list->Item(0).Caption, "First");
  auto *view = qobject_cast<TVirtualListView *>(d.sc.Control(d.ids.listView).Control.data());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->model()->headerData(2, Qt::Horizontal).toString(), "Folder");
  // Two rows are added to the list view so that the button's removal has something to clear.
  view->Model().AddItem(1, 0, {"a", "b", "c"}, {}, false);
  view->Model().AddItem(2, 0, {"d", "e", "f"}, {}, false);
  row->findChild<QPushButton *>("Button4")->click(); // removes all rows
  EXPECT_EQ(view->Model().GetItemCount(), 0);
}

// Saves the demo panel tall, then mirrored, then with several tabs closed and the lists section
// open at another size.
TEST(SettingsScreenshot, DemoHost) {
  TDemo d;
  d.sc.resize(440, 1500);
  testutil::SaveScreenshot(d.sc, "options_demo_host");
  d.sc.setLayoutDirection(Qt::RightToLeft);
  testutil::SaveScreenshot(d.sc, "options_demo_host_rtl");
  d.sc.setLayoutDirection(Qt::LeftToRight);
  for (int32_t tab : {d.ids.sectionColumns, d.ids.heading, d.ids.tabText, d.ids.sectionFormats})
    d.sc.Tab(tab)->SetTabOpen(false);
  d.sc.Tab(d.ids.sectionLists)->SetTabOpen(true);
  d.sc.resize(640, 900);
  testutil::SaveScreenshot(d.sc, "options_demo_host_lists");
}
