// The action type list, the configuration panel and the new-action dialog,
// driven through a small host with its own definitions table.
#include "action_host.h"
#include "controls/AdvancedEdit.h"
#include "controls/AdvancedMemo.h"
#include "controls/MultiLineButtons.h"
#include "controls/SprComboBoxesID.h"
#include "options/SettingsContainerActionListDialogsSpr.h"
#include "options/SettingsContainerSpr.h"
#include "qt_test_util.h"
#include "texts/SprResGlobal.h"

#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace ombrix;

namespace {

using TTypeList = TSettingsContainerActionListDialogActionTypeContainer;
using TConfig = TSettingsContainerActionListDialogActionConfigContainer;
using TDialog = TSettingsContainerActionListNewActionDialogSpr;

// Loads texts and fills the action definitions. The caption checks below compare against the
// loaded strings.
struct THost {
  THost() {
    LoadLanguage(0);
    testhost::FillActionList(list);
  }
  TActionListObj list;
};

// Hosts a configuration panel, initialized with the host's list, inside a window.
struct TPanelHost : THost {
  TPanelHost() : panel(&window, 10, 10) { panel.Init(&list, 0, 0); }
  QWidget window;
  TConfig panel;
};

std::string Caption(const TMultiLineButton *b) { return b->Caption(); }

} // namespace

// The filter hides some action types from the type list. Filters 0 and -1 show all six. Selection
// starts on the first button, SetSelectedAction raises no event, and a click reports its tag.
TEST(ActionPanel, TypeListGroupFilter) {
  struct TCase {
    int32_t filter;
    std::vector<int32_t> tags;
  } cases[] = {{0, {0, 1, 2, 3, 4, 5}}, {-1, {0, 1, 2, 3, 4, 5}}, {2, {0, 1, 3, 4, 5}}, {3, {0, 2, 3, 4}}};
  for (const auto &c : cases) {
    THost h;
    QWidget parent;
    std::vector<int32_t> events;
    TTypeList types(&parent, 10, 10, [&](QWidget *, int32_t v) { events.push_back(v); });
    types.Fill(&h.list, c.filter);
    std::vector<int32_t> tags;
    for (auto *b : types.Buttons()) tags.push_back(b->property("tag").toInt());
    EXPECT_EQ(tags, c.tags) << c.filter;
    EXPECT_EQ(types.SelectedAction(), 0);
    EXPECT_TRUE(types.Buttons()[0]->isChecked());
    EXPECT_EQ(Caption(types.Buttons()[0]), "Search and Replace (replace)");
    types.SetSelectedAction(3);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(types.SelectedAction(), 3);
    EXPECT_FALSE(types.Buttons()[0]->isChecked());
    types.Buttons().back()->click();
    EXPECT_EQ(events, std::vector<int32_t>{c.tags.back()});
  }
}

// Each action type shows only the scope rows, parameter rows, option boxes and parameter editor
// (memo, edit or choice list) that its definition provides.
TEST(ActionPanel, SectionsFollowTheDefinition) {
  TPanelHost h;
  TConfig &p = h.panel;
  struct TCase {
    int32_t action;
    bool scope1, scope2, param1, param2, options, caseBox, regexBox;
    bool memo1, edit1, choice1;
  } cases[] = {
      {0, true, false, true, true, true, true, true, false, true, false},
      {1, false, false, true, false, false, false, false, false, false, true},
      {2, true, false, true, true, false, false, false, false, true, false},
      {3, true, true, false, false, true, false, true, false, false, false},
      {4, false, false, true, false, false, false, false, true, false, false},
  };
  for (const auto &c : cases) {
    p.SetActionType(c.action);
    EXPECT_EQ(!p.Scope[0].row->isHidden(), c.scope1) << c.action;
    EXPECT_EQ(!p.Scope[1].row->isHidden(), c.scope2) << c.action;
    EXPECT_EQ(!p.ScopeSection->isHidden(), c.scope1) << c.action;
    EXPECT_EQ(!p.Param[0].row->isHidden(), c.param1) << c.action;
    EXPECT_EQ(!p.Param[1].row->isHidden(), c.param2) << c.action;
    EXPECT_EQ(!p.OptionsSection->isHidden(), c.options) << c.action;
    EXPECT_EQ(!p.CaseBox->isHidden(), c.caseBox) << c.action;
    EXPECT_EQ(!p.RegexBox->isHidden(), c.regexBox) << c.action;
    // The editor for the first parameter is only checked when that row is shown.
    if (!c.param1) continue;
    EXPECT_EQ(!p.Param[0].memo->isHidden(), c.memo1) << c.action;
    EXPECT_EQ(!p.Param[0].edit->isHidden(), c.edit1) << c.action;
    EXPECT_EQ(!p.Param[0].choices->isHidden(), c.choice1) << c.action;
  }
  // Kind 2 offers only the "all" box its options allow.
  p.SetActionType(2);
  EXPECT_FALSE(p.Scope[0].all->isHidden());
  EXPECT_TRUE(p.Scope[0].selected->isHidden());
  // Choices with selector 1 of this action only, first selected.
  p.SetActionType(1);
  ASSERT_EQ(p.Param[0].choices->Count(), 2);
  EXPECT_EQ(p.Param[0].choices->SelectedStrId(), "asc");
  EXPECT_EQ(p.Param[0].choices->GetCaptionOfIndex(1), "Descending");
  // Layout 1 puts the scope first, layout 0 last.
  auto *layout = p.layout();
  p.SetActionType(3);
  EXPECT_EQ(layout->indexOf(p.ScopeSection), 0);
  p.SetActionType(0);
  EXPECT_EQ(layout->indexOf(p.ScopeSection), 2);
  EXPECT_EQ(p.Param[0].caption->text().toStdString(), "Search for:");
  EXPECT_EQ(Caption(p.Scope[0].all), "All");
  EXPECT_EQ(Caption(p.CaseBox), "Match Case (-c)");
  EXPECT_EQ(Caption(p.MatchAllBox), "-a (match all)");
}

// "All" and "selected" exclude each other within one scope row but not across the two rows.
TEST(ActionPanel, ScopeBoxesExcludeEachOther) {
  TPanelHost h;
  TConfig &p = h.panel;
  p.SetActionType(3);
  p.Scope[0].selected->setChecked(true);
  p.Scope[1].selected->setChecked(true);
  p.Scope[0].all->setChecked(true);
  EXPECT_FALSE(p.Scope[0].selected->isChecked());
  EXPECT_TRUE(p.Scope[1].selected->isChecked());
  p.Scope[0].selected->setChecked(true);
  EXPECT_FALSE(p.Scope[0].all->isChecked());
}

// A whole-number parameter keeps digits only ("1a2,5" becomes "125"). The decimal parameter keeps
// what was typed.
TEST(ActionPanel, DigitsOnlyForWholeNumbers) {
  TPanelHost h;
  TConfig &p = h.panel;
  h.window.show();
  p.SetActionType(2);
  QTest::keyClicks(p.Param[0].edit, "1a2,5");
  QTest::keyClicks(p.Param[1].edit, "1a2,5");
  EXPECT_EQ(p.Param[0].edit->text().toStdString(), "125");
  EXPECT_EQ(p.Param[1].edit->text().toStdString(), "1a2,5");
}

// "\\r" and "\\n" become CR and LF. A doubled backslash before them stays a literal backslash, so
// "a\\\\rb" gives backslash, r and b.
TEST(ActionPanel, UnescapeLineBreaks) {
  struct TCase {
    std::string in, out;
  } cases[] = {
      {"plain", "plain"},
      {"a\\\\rb\\rc", "a\\rb\rc"},
      {"a\\rb", "a\rb"},
      {"x\\r\\ny", "x\r\ny"},
      {"a\\\\nb\\nc", "a\\nb\nc"},
  };
  for (const auto &c : cases) EXPECT_EQ(UnescapeActionLineBreaks(c.in), c.out) << c.in;
}

TEST(ActionPanel, LoadAndGetAction) {
  TPanelHost h;
  TConfig &p = h.panel;
  p.LoadAction(4, "", "a\\\\rb\\rc", "", "");
  // The escaped CR becomes a line break of the field; the memo reads line breaks as CR LF.
  EXPECT_EQ(p.Param[0].memo->toPlainText().toStdString(), "a\\rb\nc");

  struct TCase {
    int32_t action;
    const char *scope, *p1, *p2, *options;
    const char *wantScope, *wantOptions, *line;
  } cases[] = {
      {0, "SELECTED", "a b", "", "-r", "SELECTED", "-r", "replace SELECTED \"a b\"  -r"},
      {0, "ALL", "x", "y", "-xrac", "ALL", "-cra", "replace ALL x y -cra"},
      {0, "2-3", "q\"", "", "", "2-3", "", "replace 2-3 \"q\"\"\" "},
      {3, "1-2", "", "", "-r", ":", "-r", "copy : -r"},
      {3, "SELECTED:3-4", "", "", "", "SELECTED:3-4", "", "copy SELECTED:3-4"},
      {1, "", "desc", "", "", "All", "", "sort desc"},
      {2, "ALL", "42", "1,5", "", "ALL", "", "limit ALL 42 1,5"},
  };
  for (const auto &c : cases) {
    p.LoadAction(c.action, c.scope, c.p1, c.p2, c.options);
    int32_t index = -1;
    std::string scope, p1, p2, options;
    ASSERT_TRUE(p.GetAction(index, scope, p1, p2, options));
    EXPECT_EQ(index, c.action);
    EXPECT_EQ(scope, c.wantScope) << c.line;
    EXPECT_EQ(options, c.wantOptions) << c.line;
    EXPECT_EQ(p.GetActionTextLine(), c.line);
  }
  // A multi-line parameter is escaped in both the row and the line.
  p.LoadAction(5, "1", "l1\\nl2", "v w", "-c");
  // The memo returns its line break as CR LF.
  EXPECT_EQ(p.Param[0].memo->Text(), "l1\r\nl2");
  int32_t index = -1;
  TStrArray cells;
  // The row cells and the text line both escape that break back to "\\r\\n", keeping each row on
  // one line.
  ASSERT_TRUE(p.GetActionRowCells(index, cells));
  EXPECT_EQ(cells, (TStrArray{"tag", "1", "l1\\r\\nl2", "v w", "-c"}));
  EXPECT_EQ(p.GetActionTextLine(), "tag 1 l1\\r\\nl2 \"v w\" -c");
  // The line reads back to the same action.
  TActionListObj &list = h.list;
  ASSERT_TRUE(list.LoadFromText(p.GetActionTextLine()));
  EXPECT_EQ(list.Lines[0].Param1, "l1\\r\\nl2");
  EXPECT_EQ(list.Lines[0].Param2, "v w");
  // Clearing leaves the shared list without lines for later use.
  list.Clear();

  // A panel never given a list through Init cannot produce an action.
  TConfig empty(&h.window, 0, 0);
  std::string s, a, b, o;
  EXPECT_FALSE(empty.GetAction(index, s, a, b, o));
}

// AddToTable appends rows with IDs from 1 and fires the model's OnChange once per row.
// AddOrUpdateRow rewrites the row with the given ID, or appends one with that ID.
TEST(ActionPanel, AddToTableRowAndText) {
  TPanelHost h;
  TConfig &p = h.panel;
  TVirtualListView view;
  testhost::SetUpActionTable(view);
  int changes = 0;
  view.Model().OnChange = [&](TVirtualListViewModel &) { ++changes; };
  p.LoadAction(0, "ALL", "a", "b", "-c");
  p.AddToTable(view);
  p.AddToTable(view);
  ASSERT_EQ(view.Model().GetItemCount(), 2);
  EXPECT_EQ(view.Model().Item(1).ID, 2);
  EXPECT_EQ(view.Model().Item(1).Data, 0);
  EXPECT_EQ(changes, 2);
  p.LoadAction(2, "3", "9", "", "");
  p.AddOrUpdateRow(view, 1);
  EXPECT_EQ(view.Model().Item(0).StrCells[0], "limit");
  EXPECT_EQ(view.Model().Item(0).Data, 2);
  p.AddOrUpdateRow(view, 7);
  EXPECT_EQ(view.Model().Item(2).ID, 7);
  EXPECT_EQ(ActionListTextFromListView(view, h.list, false),
            "limit 3 9 \r\nreplace ALL a b -c\r\nlimit 3 9 \r\n");

  // AddToTextField appends the panel's line to the memo text, so the text then parses to two
  // actions.
  TAdvancedMemo memo;
  memo.SetText("sort asc");
  p.AddToTextField(memo);
  EXPECT_EQ(h.list.LoadFromText(memo.Text()), true);
  EXPECT_EQ(h.list.Count(), 2);
  EXPECT_EQ(h.list.GetActionName(1), "limit");
}

// The dialog asks OnGetTarget for control 4's table and memo. It adds into whichever is visible,
// and adds nothing until Container is set.
TEST(ActionPanel, NewActionDialogAddsAndCloses) {
  THost h;
  TSettingsContainerSpr container;
  QWidget target;
  auto *view = new TVirtualListView(&target);
  testhost::SetUpActionTable(*view);
  auto *memo = new TAdvancedMemo(&target);
  memo->hide();
  QPointer<TDialog> dialog = new TDialog(nullptr);
  std::vector<int32_t> unregistered;
  dialog->OnUnregister = [&](QWidget *, int32_t index) { unregistered.push_back(index); };
  dialog->OnGetTarget = [&](int32_t control, TVirtualListView *&table, TAdvancedMemo *&text) {
    EXPECT_EQ(control, 4);
    table = view;
    text = memo;
  };
  dialog->Setup(2, 4, &h.list, 0, 0);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->windowTitle().toStdString(), "New Action");
  EXPECT_EQ(dialog->AddButton()->text().toStdString(), "Add Action");
  EXPECT_EQ(dialog->ConfigPanel()->ActionType(), 0);
  // Without a container the button adds nothing.
  dialog->AddButton()->click();
  EXPECT_EQ(view->Model().GetItemCount(), 0);
  dialog->Container = &container;
  dialog->TypeList()->Buttons()[1]->click();
  EXPECT_EQ(dialog->ConfigPanel()->ActionType(), 1);
  dialog->AddButton()->click();
  ASSERT_EQ(view->Model().GetItemCount(), 1);
  EXPECT_EQ(view->Model().Item(0).StrCells[0], "sort");
  EXPECT_TRUE(dialog->isVisible());
  view->hide();
  memo->show();
  // With the table hidden and the memo shown, the action is added to the memo as text.
  dialog->AddButton()->click();
  EXPECT_EQ(memo->Text(), "sort asc");
  // Cancel unregisters the dialog under index 2 and deletes it later, so posted deletes are
  // flushed before the check.
  dialog->CancelButton()->click();
  EXPECT_EQ(unregistered, std::vector<int32_t>{2});
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull());
}

TEST(ActionPanel, NewActionDialogScreenshot) {
  THost h;
  QPointer<TDialog> dialog = new TDialog(nullptr);
  dialog->Setup(0, 0, &h.list, 0, 0);
  // The short waits let layout settle before each screenshot.
  QTest::qWait(50);
  testutil::SaveScreenshot(*dialog, "action_new_dialog");
  dialog->TypeList()->Buttons()[3]->click();
  dialog->ConfigPanel()->Scope[0].selected->setChecked(true);
  dialog->ConfigPanel()->Scope[1].edit->setText("3-4");
  QTest::qWait(50);
  testutil::SaveScreenshot(*dialog, "action_new_dialog_two_scopes");
  EXPECT_EQ(dialog->ConfigPanel()->GetActionTextLine(), "copy SELECTED:3-4");
  dialog->close();
}
