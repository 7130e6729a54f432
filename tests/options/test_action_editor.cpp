// The action-list editor window, opened through an options panel that
// declares an action-list control.
#include "action_list_host.h"
#include "controls/AdvancedEdit.h"
#include "controls/AdvancedMemo.h"
#include "controls/CollapsiblePanel.h"
#include "controls/SplitterPanel.h"
#include "controls/TabbedLabel.h"
#include "options/SettingsContainerActionListDialogsSpr.h"
#include "qt_test_util.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace ombrix;
using testhost::Lines;
using testhost::SelectRows;
using testhost::TActionListHost;
using TEditor = TSettingsContainerActionListEditorSpr;

namespace {

const std::string kAlpha = Lines({"replace ALL foo bar -c", "sort asc"});
const std::string kFour = Lines({"replace ALL foo bar -c", "sort desc", "limit 1-3 5 2.5", "copy SELECTED:2-4 -r"});

struct TEditorHost : TActionListHost {
  TEditorHost() : TActionListHost(testutil::TestFolder("ale")) {}
  // Opens an editor through the control: 1 new, 2 default, 3 the file.
  TEditor &Open(int32_t type, const std::string &data = {}) {
    const int32_t index = Panel.OpenActionListEditor(Ids[0], type, data);
    return *Panel.ActionListEditors()[size_t(index)];
  }
};

std::vector<TStrArray> RowsOf(TEditor &e) { return testhost::TableRows(*e.Table()); }

} // namespace

// Covers the editor for a list opened from a file: window size and flags, captions, shortcuts and
// initial state. It then opens a new editor (type 1) and an editor for the default list (type 2)
// beside it.
TEST(ActionListEditor, WindowAndCaptions) {
  TEditorHost h;
  h.WriteList("alpha.al", kAlpha);
  h.Build();
  TEditor &e = h.Open(3, h.Folder + "alpha.al");
  EXPECT_EQ(e.size(), QSize(1100, 670));
  EXPECT_EQ(e.minimumSize(), QSize(550, 350));
  EXPECT_TRUE(e.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(e.isModal());
  // The title joins a caption string, ": " and the file name without its ".al" extension. The name
  // field shows the same stem.
  EXPECT_EQ(e.windowTitle().toStdString(), TextTable[673] + ": alpha");
  EXPECT_EQ(e.NameEdit()->text().toStdString(), "alpha");
  EXPECT_EQ(e.Splitter()->SplitterPosition(), 375);
  struct TItem {
    int32_t tag;
    QKeySequence keys;
  } items[] = {{TEditor::cmdSave, QKeySequence("Ctrl+S")},
               {TEditor::cmdClose, QKeySequence(Qt::Key_Escape)},
               {TEditor::cmdViewList, QKeySequence("Ctrl+Alt+L")},
               {TEditor::cmdViewText, QKeySequence("Ctrl+Alt+T")}};
  // Each menu command is looked up by tag. The tag is streamed on failure, so a mismatch names the
  // command.
  for (const auto &item : items) EXPECT_EQ(e.MenuAction(item.tag)->shortcut(), item.keys) << item.tag;
  // For a file list, "save as new" stays hidden. It shows only for the default list, as checked
  // below.
  EXPECT_FALSE(e.MenuAction(TEditor::cmdSaveAsNew)->isVisible());
  // Column 2 holds the first parameter, so its caption carries the suffix " 1".
  EXPECT_EQ(e.Table()->Model().ColumnInfos()[2].Caption, TextTable[687] + " 1");
  // The update button stays hidden until a table row is picked for editing.
  EXPECT_TRUE(e.UpdateButton()->isHidden());
  EXPECT_FALSE(e.Modified());

  // Opening more editors leaves the first one registered. A new list has no file, so its title and
  // name both use the same caption string.
  TEditor &fresh = h.Open(1);
  EXPECT_EQ(fresh.windowTitle().toStdString(), TextTable[671]);
  EXPECT_EQ(fresh.NameEdit()->text().toStdString(), TextTable[671]);
  TEditor &byDefault = h.Open(2, kAlpha);
  EXPECT_EQ(byDefault.windowTitle().toStdString(), TextTable[669]);
  // The default list is handed to the control rather than saved by name, so the name section is
  // hidden.
  EXPECT_TRUE(byDefault.NameSection()->isHidden());
  EXPECT_TRUE(byDefault.MenuAction(TEditor::cmdSaveAsNew)->isVisible());
  EXPECT_EQ(byDefault.Table()->Model().GetItemCount(), 2);
}

// Checks that Ctrl+S typed into the name field reaches the save command, and that an empty name
// writes no file.
TEST(ActionListEditor, CtrlSWithAnEmptyNameWritesNothing) {
  TEditorHost h;
  h.Build();
  TEditor &e = h.Open(1);
  // Shortcuts only fire in the active window, so the test waits for activation before sending the
  // key.
  e.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&e, 2000));
  e.NameEdit()->clear();
  e.NameEdit()->setFocus();
  QTest::keyClick(e.NameEdit(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(h.Dialogs.Messages.size(), 1u);
  EXPECT_EQ(h.Dialogs.Messages[0].Caption, TextTable[4]);
  EXPECT_EQ(h.Dialogs.Messages[0].Text, TextTable[676]);
  EXPECT_TRUE(h.FilesInFolder().empty());
  // A name with a character no file name may hold.
  e.NameEdit()->setText("a/b");
  EXPECT_FALSE(e.Save());
  // The rfind at position 0 checks only that the message begins with this text followed by a line
  // break.
  EXPECT_EQ(h.Dialogs.Messages[1].Text.rfind(TextTable[143] + "\r\n", 0), 0u);
  EXPECT_TRUE(h.FilesInFolder().empty());
}

// A new list is saved to "<name>.al". It is then added to the control and selected there.
TEST(ActionListEditor, SaveANewListAddsItToTheControl) {
  TEditorHost h;
  h.Build();
  TEditor &e = h.Open(1);
  // Loads the sort action with "desc" into the configuration panel, and cmdAdd appends it to the
  // table.
  e.ConfigPanel()->LoadAction(1, "", "desc", "", "");
  e.Command(TEditor::cmdAdd);
  e.NameEdit()->setText("fresh");
  // The report count is taken first, so the check below sees only reports raised by this save.
  const size_t reports = h.Reports.size();
  ASSERT_TRUE(e.Save());
  EXPECT_EQ(testutil::ReadBytes(h.Folder + "fresh.al"), "sort desc\r\n");
  // After the first save the editor becomes a file editor (type 3) for the written path. A later
  // Save therefore writes the same file.
  EXPECT_EQ(e.ActionListType(), 3);
  EXPECT_EQ(e.ActionListFile(), h.Folder + "fresh.al");
  EXPECT_FALSE(e.Modified());
  EXPECT_NE(h.Combo().IndexOfIds("fresh.al", 3), -1);
  EXPECT_EQ(h.Combo().SelectedStrId(), "fresh.al");
  EXPECT_EQ(h.W().CurrentListID, "fresh.al");
  EXPECT_EQ(h.Rows().size(), 1u);
  ASSERT_GT(h.Reports.size(), reports);
  EXPECT_EQ(h.Reports.back().Value, "fresh.al"); // a name change runs the choice's change path
}

// Renaming a saved list asks one question. Yes moves the file, No keeps the old file and writes a
// new one, and Cancel writes nothing and makes Save return false.
TEST(ActionListEditor, RenameOrSaveAsNew) {
  struct TCase {
    int32_t answer;
    std::vector<std::string> files;
    bool oldEntry;
  } cases[] = {{mrYes, {"beta.al"}, false}, {mrNo, {"alpha.al", "beta.al"}, true}, {mrCancel, {"alpha.al"}, true}};
  for (const auto &c : cases) {
    // Each case gets a fresh host, so files, combo entries and recorded dialogs do not carry over.
    TEditorHost h;
    h.WriteList("alpha.al", kAlpha);
    h.Build();
    TEditor &e = h.Open(3, h.Folder + "alpha.al");
    e.NameEdit()->setText("beta");
    // Supplies the single answer for the one question Save is expected to ask.
    h.Dialogs.Answers = {c.answer};
    const size_t reports = h.Reports.size();
    EXPECT_EQ(e.Save(), c.answer != mrCancel);
    ASSERT_EQ(h.Dialogs.Questions.size(), 1u);
    EXPECT_EQ(h.Dialogs.Questions[0].Text, TextTable[677] + "\r\n\r\n" + TextTable[678]);
    EXPECT_EQ(h.FilesInFolder(), c.files) << c.answer;
    // The old combo entry survives unless the answer removed its file.
    EXPECT_EQ(h.Combo().IndexOfStrId("alpha.al") >= 0, c.oldEntry) << c.answer;
    if (c.answer == mrCancel) continue;
    EXPECT_EQ(testutil::ReadBytes(h.Folder + "beta.al"), kAlpha);
    EXPECT_EQ(h.Combo().SelectedStrId(), "beta.al");
    EXPECT_EQ(e.windowTitle().toStdString(), TextTable[673] + ": beta");
    ASSERT_GT(h.Reports.size(), reports);
    EXPECT_EQ(h.Reports.back().Value, "beta.al");
  }
}

// A list that was never saved, named after an existing file, must confirm before it overwrites
// that file.
TEST(ActionListEditor, SavingOverAnotherListAsksFirst) {
  TEditorHost h;
  h.WriteList("alpha.al", kAlpha);
  h.Build();
  TEditor &e = h.Open(1); // never saved
  e.ConfigPanel()->LoadAction(1, "", "desc", "", "");
  e.Command(TEditor::cmdAdd);
  e.NameEdit()->setText("alpha");
  h.Dialogs.Answers = {mrNo}; // the second button is Cancel
  EXPECT_FALSE(e.Save());
  ASSERT_EQ(h.Dialogs.Questions.size(), 1u);
  EXPECT_EQ(h.Dialogs.Questions[0].Text, TextTable[679] + "\r\n\r\n" + TextTable[680]);
  EXPECT_EQ(testutil::ReadBytes(h.Folder + "alpha.al"), kAlpha);
  // A declined save keeps the changes marked as unsaved.
  EXPECT_TRUE(e.Modified());
  h.Dialogs.Answers = {mrYes};
  EXPECT_TRUE(e.Save());
  EXPECT_EQ(testutil::ReadBytes(h.Folder + "alpha.al"), "sort desc\r\n");
  EXPECT_EQ(h.Combo().Count(), 2); // no second entry for the same file
  // Saving it again under its own name asks nothing.
  EXPECT_TRUE(e.Save());
  // Still two questions, one from each earlier save attempt. The third save targets the editor's
  // own file.
  EXPECT_EQ(h.Dialogs.Questions.size(), 2u);
}

// Saving the default list stores its text in the host's DefaultListText, and no file is created.
// "Save as new" later turns it into a file list.
TEST(ActionListEditor, TheDefaultListIsHandedOverNotWritten) {
  TEditorHost h;
  h.W().DefaultListText = kAlpha;
  h.Build();
  TEditor &e = h.Open(2, kAlpha);
  // Selects position 1, the "sort asc" row, so only the replace line remains.
  SelectRows(*e.Table(), {1});
  e.Command(TEditor::cmdRemoveSelected);
  EXPECT_TRUE(e.Modified());
  ASSERT_TRUE(e.Save());
  // The stored text ends with CR LF, as written lines do.
  EXPECT_EQ(h.W().DefaultListText, "replace ALL foo bar -c\r\n");
  EXPECT_TRUE(h.FilesInFolder().empty());
  EXPECT_EQ(h.Rows().size(), 1u); // the control shows the saved list
  // "Save as new Action List" turns it into a file list.
  e.Command(TEditor::cmdSaveAsNew);
  EXPECT_FALSE(e.NameSection()->isHidden());
  EXPECT_EQ(e.NameEdit()->text(), "");
  EXPECT_EQ(e.windowTitle().toStdString(), TextTable[671]);
  EXPECT_FALSE(e.MenuAction(TEditor::cmdSaveAsNew)->isVisible());
  e.NameEdit()->setText("copy");
  ASSERT_TRUE(e.Save());
  EXPECT_EQ(h.FilesInFolder(), std::vector<std::string>{"copy.al"});
  // Saving the copy as a file leaves the default list text as it was.
  EXPECT_EQ(h.W().DefaultListText, "replace ALL foo bar -c\r\n");
}

// Switching between list view and text view converts both ways without marking the list modified.
// OnSettingsChange fires once per switch.
TEST(ActionListEditor, ListTextListKeepsRowsAndTheFlag) {
  TEditorHost h;
  h.WriteList("four.al", kFour);
  h.Build();
  TEditor &e = h.Open(3, h.Folder + "four.al");
  const auto rows = RowsOf(e);
  ASSERT_EQ(rows.size(), 4u);
  int settings = 0;
  e.OnSettingsChange = [&settings](QWidget *, int32_t) { ++settings; };
  e.Command(TEditor::cmdViewText);
  EXPECT_EQ(e.DialogMode(), 1);
  EXPECT_EQ(e.Tabs()->TabIndex(), 1);
  EXPECT_EQ(e.TextField()->Text(), kFour);
  EXPECT_FALSE(e.Modified());
  // Setting the tab index directly takes the same path as a click on the tab.
  e.Tabs()->SetTabIndex(0); // a tab click
  EXPECT_EQ(RowsOf(e), rows);
  EXPECT_FALSE(e.Modified());
  EXPECT_EQ(settings, 2);
  // An edit stays marked across a switch.
  e.Command(TEditor::cmdRemoveAll);
  e.Command(TEditor::cmdViewText);
  EXPECT_TRUE(e.Modified());
  // An emptied table gives empty text, not a lone line break.
  EXPECT_EQ(e.TextField()->Text(), "");
}

// Selecting a row loads it into the type list and configuration panel. cmdUpdate then rewrites
// that row in place.
TEST(ActionListEditor, SelectingARowLoadsItForUpdate) {
  TEditorHost h;
  h.WriteList("four.al", kFour);
  h.Build();
  TEditor &e = h.Open(3, h.Folder + "four.al");
  // Position 3 is "copy SELECTED:2-4 -r". EditedRow reports 4 for it.
  SelectRows(*e.Table(), {3});
  EXPECT_EQ(e.EditedRow(), 4);
  EXPECT_FALSE(e.UpdateButton()->isHidden());
  EXPECT_EQ(e.TypeList()->SelectedAction(), 3);
  // The scope "SELECTED:2-4" is split at the colon: the first scope row gets the selected box and
  // the second gets "2-4".
  EXPECT_TRUE(e.ConfigPanel()->Scope[0].selected->isChecked());
  EXPECT_EQ(e.ConfigPanel()->Scope[1].edit->text(), "2-4");
  e.ConfigPanel()->Scope[1].edit->setText("7");
  e.Command(TEditor::cmdUpdate);
  // The update keeps the row count and the options. The two parameter cells stay empty because
  // copy has no parameters.
  EXPECT_EQ(RowsOf(e)[3], (TStrArray{"copy", "SELECTED:7", "", "", "-r"}));
  EXPECT_EQ(RowsOf(e).size(), 4u);
  EXPECT_TRUE(e.Modified());
  // Another action type forgets the row.
  e.TypeList()->Buttons()[0]->click();
  EXPECT_EQ(e.EditedRow(), -1);
  EXPECT_TRUE(e.UpdateButton()->isHidden());
}

// Whether a cell opens for in-place editing depends on what the row's action defines, not on what
// the cell shows.
TEST(ActionListEditor, InPlaceEditingFollowsTheDefinition) {
  TEditorHost h;
  h.WriteList("four.al", kFour + Lines({"note Comment x"}));
  h.Build();
  TEditor &e = h.Open(3, h.Folder + "four.al");
  // Rows: replace (scope, two parameters, letters), sort (one parameter), note (one parameter, no letters).
  struct TCase {
    int row, column;
    bool input;
  } cases[] = {{0, 1, true},  {0, 2, true},  {0, 3, true},  {0, 4, true}, {1, 1, false},
               {1, 2, true},  {1, 3, false}, {1, 4, false}, {4, 1, false}, {4, 4, false}};
  for (const auto &c : cases) {
    const TVirtualListViewCellInfo cell = e.Table()->GetCellInfo(c.row, c.column);
    e.Table()->BeginCellEdit(cell);
    // The sort row refuses edits of its scope cell (column 1) and of the second parameter and
    // options. The note row refuses scope and options.
    EXPECT_EQ(e.Table()->IsEditing(), c.input) << c.row << "," << c.column;
    // Each edit is ended so the next case starts with no open editor.
    e.Table()->EndCellEdit();
  }
}

// Closing with unsaved changes asks first. A failed save keeps the window open, discarding closes
// it, and the discard button closes without asking.
TEST(ActionListEditor, ClosingWithChangesAsks) {
  TEditorHost h;
  h.Build();
  // A QPointer is used so the test can see when Qt deletes the editor.
  QPointer<TEditor> e = &h.Open(1);
  e->ConfigPanel()->LoadAction(1, "", "asc", "", "");
  e->Command(TEditor::cmdAdd);
  e->NameEdit()->clear();
  h.Dialogs.Answers = {mrYes}; // "Save Changes", with an empty name
  // The save fails on the empty name and shows a message, so close is refused and the editor stays
  // registered.
  EXPECT_FALSE(e->close());
  EXPECT_TRUE(e->isVisible());
  EXPECT_EQ(h.Dialogs.Questions[0].Text, TextTable[682]);
  EXPECT_EQ(h.Dialogs.Messages.back().Text, TextTable[676]);
  EXPECT_EQ(h.Panel.ActionListEditors().size(), 1u);
  h.Dialogs.Answers = {mrNo}; // "Discard Changes"
  EXPECT_TRUE(e->close());
  EXPECT_TRUE(h.Panel.ActionListEditors().empty());
  EXPECT_TRUE(h.FilesInFolder().empty());
  // Deletion is deferred, so posted deletes are flushed before the QPointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(e.isNull());

  // The button closes without asking.
  QPointer<TEditor> other = &h.Open(1);
  // Adding a row marks the list modified, yet the discard button still asks nothing.
  other->Command(TEditor::cmdAdd);
  const size_t questions = h.Dialogs.Questions.size();
  other->DiscardButton()->click();
  EXPECT_EQ(h.Dialogs.Questions.size(), questions);
  EXPECT_TRUE(h.Panel.ActionListEditors().empty());
}

// The table's context menu lists only commands that apply to the current rows, selection and
// clipboard.
TEST(ActionListEditor, ContextMenuOffersWhatApplies) {
  TEditorHost h;
  h.Build();
  TEditor &e = h.Open(1);
  QGuiApplication::clipboard()->clear();
  EXPECT_FALSE(e.PreparePopup()); // nothing to offer: the menu stays shut
  QGuiApplication::clipboard()->setText("sort asc");
  EXPECT_TRUE(e.PreparePopup());
  EXPECT_TRUE(e.PopupAction(TEditor::cmdPaste)->isVisible());
  // Each paste adds the clipboard line as a row, so two pastes give two rows.
  e.Command(TEditor::cmdPaste);
  e.Command(TEditor::cmdPaste);
  EXPECT_EQ(e.Table()->Model().GetItemCount(), 2);
  EXPECT_TRUE(e.Modified());
  SelectRows(*e.Table(), {0});
  ASSERT_TRUE(e.PreparePopup());
  EXPECT_TRUE(e.PopupAction(TEditor::cmdRemoveSelected)->isVisible());
  EXPECT_TRUE(e.PopupAction(TEditor::cmdRemoveNotSelected)->isVisible());
  // With every row selected, both partial-remove commands are hidden while Remove All stays.
  SelectRows(*e.Table(), {0, 1});
  ASSERT_TRUE(e.PreparePopup());
  EXPECT_FALSE(e.PopupAction(TEditor::cmdRemoveSelected)->isVisible());
  EXPECT_FALSE(e.PopupAction(TEditor::cmdRemoveNotSelected)->isVisible());
  EXPECT_TRUE(e.PopupAction(TEditor::cmdRemoveAll)->isVisible());
  EXPECT_TRUE(e.PopupAction(TEditor::cmdCopy)->isVisible());
  // Both rows are sort actions, which have no second parameter and no option letters, so swap and
  // option commands are hidden.
  EXPECT_FALSE(e.PopupAction(TEditor::cmdSwap)->isVisible());
  EXPECT_FALSE(e.PopupAction(TEditor::cmdAddOptionC)->isVisible());
  // A separator never starts or ends the menu, nor follows another.
  bool previousSeparator = true;
  QAction *lastVisible = nullptr;
  for (QAction *action : e.TablePopup()->actions()) {
    if (!action->isVisible()) continue;
    EXPECT_FALSE(action->isSeparator() && previousSeparator);
    previousSeparator = action->isSeparator();
    lastVisible = action;
  }
  ASSERT_NE(lastVisible, nullptr);
  EXPECT_FALSE(lastVisible->isSeparator());
  e.Command(TEditor::cmdCopy);
  // Copy puts the selected rows on the clipboard as CR LF-terminated lines.
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "sort asc\r\nsort asc\r\n");
}

// Saves pictures of the list view with one row selected and of the text view.
TEST(ActionListEditor, ScreenshotEditorListAndText) {
  TEditorHost h;
  h.WriteList("four actions.al", kFour);
  h.Build();
  TEditor &e = h.Open(3, h.Folder + "four actions.al");
  SelectRows(*e.Table(), {0});
  testutil::SaveScreenshot(e, "action_list_editor_list");
  e.Command(TEditor::cmdViewText);
  testutil::SaveScreenshot(e, "action_list_editor_text");
  EXPECT_EQ(e.TextField()->Text(), kFour);
}

// With no action definitions, the editor opens in text view and cannot switch to list view. Saving
// writes the text unchanged.
TEST(ActionListEditor, WithoutDefinitionsTheTextKeepsTheList) {
  TEditorHost h;
  h.WriteList("alpha.al", kAlpha);
  h.Panel.ActionList = nullptr;
  h.Build();
  TEditor &e = h.Open(3, h.Folder + "alpha.al");
  EXPECT_EQ(e.DialogMode(), 1);
  EXPECT_EQ(e.TextField()->Text(), kAlpha);
  e.Command(TEditor::cmdViewList);
  EXPECT_EQ(e.DialogMode(), 1);
  ASSERT_TRUE(e.Save());
  EXPECT_EQ(testutil::ReadBytes(h.Folder + "alpha.al"), kAlpha);
}
