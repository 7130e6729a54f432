// The action-list control of the options panel: the choice of lists, loading,
// edits written back, the buttons, the shared context menu and the INI keys.
#include "action_list_host.h"
#include "base/OBLBasicStrings.h"
#include "base/OBLDocINI.h"
#include "options/SettingsContainerActionListDialogsSpr.h"
#include "qt_test_util.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace ombrix;
using testhost::Lines;
using testhost::SelectRows;
using testhost::TActionListHost;

namespace {

// Two and three lines, CR LF ended by Lines; the row counts 2 and 3 checked below come from these.
const std::string kAlpha = Lines({"replace ALL foo bar -c", "sort asc"});
const std::string kBeta = Lines({"limit 1-3 5 2.5", "copy ALL:2 -r", "note \"two words\""});

// Each test roots its host in the scratch folder "alc".
std::string Folder() { return testutil::TestFolder("alc"); }

// Finds the shared popup item whose data equals the tag, skipping separators; returns nullptr when
// no item has that tag.
QAction *PopupItem(TActionListHost &h, int32_t tag) {
  for (QAction *action : h.Panel.ActionListPopupMenu()->actions())
    if (!action->isSeparator() && action->data().toInt() == tag) return action;
  return nullptr;
}

// Dereferences the item directly, so the tag must be one the popup holds.
bool Visible(TActionListHost &h, int32_t tag) { return PopupItem(h, tag)->isVisible(); }

} // namespace

// Controls 0 and 1 share the folder "actionlists" and control 2 uses "other". Only .al files
// become choices, as skip.txt shows, each with IntId 3, alongside the entry "default" with IntId
// 2.
TEST(ActionListControl, ChoicesComeFromEachFolderWalkedOnce) {
  TActionListHost h(Folder(), 3, {"actionlists", "actionlists", "other"});
  h.WriteList("beta.al", kBeta);
  h.WriteList("alpha.al", kAlpha);
  h.WriteList("skip.txt", "x");
  testutil::WriteFile(h.Config + "/Velmora Works/Ombrix/other/gamma.al", kAlpha);
  h.Build();
  // Two folders, two walks: the shared folder is read once for both controls.
  EXPECT_EQ(h.Panel.FillActionListChoices(), 2); // two controls share one folder
  for (int32_t control : {0, 1}) {
    const auto &items = h.Combo(control).Items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].StrId, "alpha.al");
    EXPECT_EQ(items[0].Caption, "alpha");
    EXPECT_EQ(items[0].IntId, 3);
    EXPECT_EQ(items[1].StrId, "beta.al");
    EXPECT_EQ(items[2].StrId, "default");
    EXPECT_EQ(items[2].IntId, 2);
  }
  // The "other" folder holds one list, so its choice has the list plus "default".
  ASSERT_EQ(h.Combo(2).Count(), 2);
  EXPECT_EQ(h.Combo(2).Items()[1].StrId, "gamma.al");
}

// The key "list0" is the control's key from the host, so the INI picks alpha.al for it and
// restores a height of 210.
TEST(ActionListControl, StoredChoiceAndHeightComeBackAndGoOut) {
  TActionListHost h(Folder());
  h.WriteList("alpha.al", kAlpha);
  TDocINI ini;
  ini.WriteString("action_lists", "list0", "alpha.al");
  ini.WriteString("action_lists", "default", "alpha.al");
  ini.WriteInteger("action_lists", "height", 210);
  h.Panel.LoadFromINI(ini, true); // before the build, as the program does
  h.Build();
  EXPECT_EQ(h.W().CurrentListID, "alpha.al");
  EXPECT_EQ(h.W().CurrentListType, 3);
  EXPECT_EQ(h.Rows().size(), 2u);
  EXPECT_EQ(h.W().ListPanel->height(), 210);

  TDocINI out;
  h.Panel.SaveToINI(out, false);
  EXPECT_EQ(out.ReadString("action_lists", "default", "?"), "alpha.al");
  EXPECT_EQ(out.ReadString("action_lists", "height", "?"), "210");
  // At 140 the save writes no height key at all, as the fallback "none" shows.
  h.W().ListPanel->setFixedHeight(140);
  TDocINI again;
  h.Panel.SaveToINI(again, false);
  EXPECT_EQ(again.ReadString("action_lists", "height", "none"), "none");

  // A stored list that is gone shows the default list.
  TActionListHost other(testutil::TestFolder("alc2"));
  TDocINI gone;
  gone.WriteString("action_lists", "list0", "missing.al");
  other.W().DefaultListText = kBeta;
  other.Panel.LoadFromINI(gone, true);
  other.Build();
  EXPECT_EQ(other.W().CurrentListType, 2);
  EXPECT_EQ(other.Rows().size(), 3u);
}

// Edits are held as PendingText and reported at once; the file is written only when another list
// is chosen.
TEST(ActionListControl, ChoosingAnotherListWritesTheEditsFirst) {
  TActionListHost h(Folder());
  h.WriteList("alpha.al", kAlpha);
  h.WriteList("beta.al", kBeta);
  h.Build();
  h.Pick("alpha.al");
  ASSERT_EQ(h.Rows().size(), 2u);
  EXPECT_FALSE(h.W().ListChanged);
  // With no row selected, deleting the unselected rows empties the whole table.
  h.Table().DeleteUnselectedItems(); // the user empties the table
  EXPECT_TRUE(h.W().ListChanged);
  EXPECT_EQ(h.W().PendingText, "");
  ASSERT_FALSE(h.Reports.empty());
  EXPECT_EQ(h.Reports.back().Id, h.Ids[0]);
  // Adding a row rebuilds PendingText from the table: the scope cell "All" is left out of the
  // written line.
  h.Table().Model().AddItem(9, 1, {"sort", "All", "desc", "", ""}, {}, false);
  EXPECT_EQ(h.W().PendingText, "sort desc\r\n");

  h.Pick("beta.al");
  EXPECT_EQ(testutil::ReadBytes(h.Folder + "alpha.al"), "sort desc\r\n");
  EXPECT_EQ(h.W().CurrentListID, "beta.al");
  EXPECT_FALSE(h.W().ListChanged);
  ASSERT_EQ(h.Rows().size(), 3u);
  // The Kind 4 row shows "Comment" as its scope cell, and the quotes around the text are gone.
  EXPECT_EQ(h.Rows()[2], (TStrArray{"note", "Comment", "two words", "", ""}));
  EXPECT_EQ(h.Panel.Control(h.Ids[0]).ValueStr, "beta.al");

  // Edits of the default list go to its text, not to a file.
  h.Pick("default");
  // After choosing the default list, the added row goes to DefaultListText; FilesInFolder then
  // shows that no file was created for it.
  h.Table().Model().AddItem(1, 1, {"sort", "All", "asc", "", ""}, {}, false);
  h.Pick("alpha.al");
  EXPECT_EQ(h.W().DefaultListText, "sort asc\r\n");
  EXPECT_EQ(h.FilesInFolder(), (std::vector<std::string>{"alpha.al", "beta.al"}));
}

TEST(ActionListControl, WrittenListsAreUTF8WithoutSignatureAndCRLF) {
  TActionListHost h(Folder());
  h.WriteList("alpha.al", kAlpha);
  h.Build();
  h.Pick("alpha.al");
  // The multi-line parameter keeps its escaped \n, and "x y" is quoted on output because it holds
  // a space.
  h.Table().Model().AddItem(5, 5, {"tag", "2", "Grüße\\nzwei", "x y", "-c"}, {}, false);
  TDocINI ini;
  h.Panel.SaveToINI(ini, false); // saving the settings writes pending edits back
  const std::string bytes = testutil::ReadBytes(h.Folder + "alpha.al");
  EXPECT_EQ(bytes, Lines({"replace ALL foo bar -c", "sort asc", "tag 2 Grüße\\nzwei \"x y\" -c"}));
  EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF");
  // Without file(1) the test is skipped, except where CI is "true", where it fails instead.
  if (::access("/usr/bin/file", X_OK) != 0) {
    if (std::getenv("CI") != nullptr && std::string(std::getenv("CI")) == "true") FAIL() << "file is missing";
    GTEST_SKIP() << "file(1) is missing";
  }
  const std::string kind = testutil::RunCommand("/usr/bin/file -b '" + h.Folder + "alpha.al'");
  EXPECT_NE(kind.find("UTF-8"), std::string::npos) << kind;
  EXPECT_NE(kind.find("CRLF"), std::string::npos) << kind;
  EXPECT_EQ(kind.find("BOM"), std::string::npos) << kind;
}

// If writing the old list fails, switching is refused, so nothing is lost.
TEST(ActionListControl, AFailedWriteKeepsTheEditsAndTheList) {
  TActionListHost h(Folder());
  h.WriteList("alpha.al", kAlpha);
  h.WriteList("beta.al", kBeta);
  h.Build();
  h.Pick("alpha.al");
  h.Table().Model().DeleteAllItems();
  const std::string pending = h.W().PendingText;
  // A folder this user may not write to; root writes anywhere, so for root the
  // list file's place is taken by a folder, which no write replaces.
  const bool root = ::geteuid() == 0;
  // Root ignores permissions, so the file is replaced by a folder that no write can overwrite;
  // anyone else gets a read-only list folder.
  if (root) {
    std::filesystem::remove(h.Folder + "alpha.al");
    std::filesystem::create_directories(h.Folder + "alpha.al/inner");
  } else {
    ::chmod(h.Folder.c_str(), 0555);
  }
  h.Pick("beta.al");
  ASSERT_EQ(h.Dialogs.Messages.size(), 1u);
  // rfind with position 0 checks that the message starts with the error text and the path.
  EXPECT_EQ(h.Dialogs.Messages[0].Caption, TextTable[7]);
  // The path as the list shows it, in its own direction.
  EXPECT_EQ(h.Dialogs.Messages[0].Text.rfind(
                TextTable[160] + "\r\n\r\n" + testutil::InMessage(h.Folder + "alpha.al") + "\r\n\r\n", 0),
            0u);
  // The failed switch leaves the edits, the current list and the combo selection on alpha.al.
  EXPECT_TRUE(h.W().ListChanged);
  EXPECT_EQ(h.W().PendingText, pending);
  EXPECT_EQ(h.W().CurrentListID, "alpha.al");
  EXPECT_EQ(h.Combo().SelectedStrId(), "alpha.al");
  EXPECT_TRUE(h.Rows().empty());
  // Edit asks for the write as well and opens nothing while it fails.
  h.Panel.ActionListButtonClick(h.Ids[0], 2);
  EXPECT_EQ(h.Dialogs.Messages.size(), 2u);
  EXPECT_TRUE(h.Panel.ActionListEditors().empty());

  // Discard Changes lets the user move on without the write.
  h.Panel.ActionListMenuClick(h.Ids[0], 13);
  EXPECT_FALSE(h.W().ListChanged);
  h.Pick("beta.al");
  EXPECT_EQ(h.Dialogs.Messages.size(), 2u);
  EXPECT_EQ(h.W().CurrentListID, "beta.al");
  EXPECT_EQ(h.Rows().size(), 3u);
  // Write access is restored so the next write and the cleanup of the scratch folder can succeed.
  if (!root) ::chmod(h.Folder.c_str(), 0755);

  // Once the folder takes writes again, the edits go out.
  h.Table().Model().DeleteAllItems();
  // Leaving beta.al writes its empty table to the file before the default list loads.
  h.Pick("default");
  EXPECT_EQ(testutil::ReadBytes(h.Folder + "beta.al"), "");
  EXPECT_EQ(h.W().CurrentListType, 2);
}

// Tag 8 shows the text view and tag 7 the table; neither counts as an edit or sends a report.
TEST(ActionListControl, ViewsSwitchWithoutMarkingAChange) {
  TActionListHost h(Folder());
  h.WriteList("beta.al", kBeta);
  h.Build();
  h.Pick("beta.al");
  const auto rows = h.Rows();
  const size_t reports = h.Reports.size();
  h.Panel.ActionListMenuClick(h.Ids[0], 8);
  EXPECT_EQ(h.W().ViewMode, 1);
  EXPECT_TRUE(h.Table().isHidden());
  EXPECT_FALSE(h.W().ListMemo->isHidden());
  // The text view shows the list text exactly as read, CR LF included.
  EXPECT_EQ(h.W().ListMemo->Text(), kBeta);
  h.Panel.ActionListMenuClick(h.Ids[0], 7);
  EXPECT_EQ(h.W().ViewMode, 0);
  EXPECT_EQ(h.Rows(), rows);
  EXPECT_FALSE(h.W().ListChanged);
  EXPECT_EQ(h.Reports.size(), reports);

  // Typing in the text view is an edit; Discard Changes reloads and reports.
  h.Panel.ActionListMenuClick(h.Ids[0], 8);
  // SetText marks the list changed; tag 13 then reloads the file text into the view and reports
  // once, and the file itself stays as it was.
  h.W().ListMemo->SetText("sort asc\r\n");
  EXPECT_TRUE(h.W().ListChanged);
  EXPECT_EQ(h.W().PendingText, "sort asc\r\n");
  const size_t before = h.Reports.size();
  h.Panel.ActionListMenuClick(h.Ids[0], 13);
  EXPECT_FALSE(h.W().ListChanged);
  EXPECT_EQ(h.W().ListMemo->Text(), kBeta);
  EXPECT_EQ(h.Reports.size(), before + 1);
  EXPECT_EQ(testutil::ReadBytes(h.Folder + "beta.al"), kBeta);
}

// Tag 11 pastes: text that parses to no action adds nothing and leaves the list unchanged, while a
// valid line is appended after the existing rows.
TEST(ActionListControl, PasteAddsRowsOrNothing) {
  TActionListHost h(Folder());
  h.WriteList("alpha.al", kAlpha);
  h.Build();
  h.Pick("alpha.al");
  QGuiApplication::clipboard()->setText("no such action here\r\n");
  h.Panel.ActionListMenuClick(h.Ids[0], 11);
  EXPECT_FALSE(h.W().ListChanged);
  EXPECT_EQ(h.Rows().size(), 2u);
  QGuiApplication::clipboard()->setText("sort desc\r\n");
  h.Panel.ActionListMenuClick(h.Ids[0], 11);
  EXPECT_TRUE(h.W().ListChanged);
  EXPECT_EQ(h.W().PendingText, kAlpha + "sort desc\r\n");
  // Copy puts the selected rows on the clipboard.
  SelectRows(h.Table(), {0});
  // Tag 10 copies the selected row as one CR LF ended line.
  h.Panel.ActionListMenuClick(h.Ids[0], 10);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "replace ALL foo bar -c\r\n");
}

TEST(ActionListControl, ContextMenuShowsWhatApplies) {
  TActionListHost h(Folder());
  h.WriteList("alpha.al", kAlpha);
  h.Build();
  h.Pick("alpha.al");
  QGuiApplication::clipboard()->clear();
  // Row 0 is a replace action with -c, so swap, add r and remove c apply to it; row 1, sort,
  // allows none of these. Tags 4 and 5 show only when some rows but not all are selected.
  struct TCase {
    std::vector<int> selected;
    bool copy, swap, addC, addR, removeC, removeSome, removeAll;
  } cases[] = {
      // No selection: every row is affected.
      {{}, false, true, false, true, true, false, true},
      {{0}, true, true, false, true, true, true, true},
      {{1}, true, false, false, false, false, true, true},
      {{0, 1}, true, true, false, true, true, false, true},
  };
  // The clipboard was cleared, so paste (11) stays hidden; Discard (13) stays hidden while nothing
  // is changed.
  for (const auto &c : cases) {
    SelectRows(h.Table(), c.selected);
    ASSERT_TRUE(h.Panel.PrepareActionListPopup(h.Ids[0]));
    EXPECT_TRUE(Visible(h, 9));
    EXPECT_EQ(Visible(h, 10), c.copy) << c.selected.size();
    EXPECT_FALSE(Visible(h, 11));
    EXPECT_EQ(Visible(h, 12), c.swap);
    EXPECT_EQ(Visible(h, 14), c.addC);
    EXPECT_EQ(Visible(h, 15), c.addR);
    EXPECT_EQ(Visible(h, 17), c.removeC);
    EXPECT_EQ(Visible(h, 4), c.removeSome);
    EXPECT_EQ(Visible(h, 5), c.removeSome);
    EXPECT_EQ(Visible(h, 6), c.removeAll);
    EXPECT_FALSE(Visible(h, 7));
    EXPECT_TRUE(Visible(h, 8));
    EXPECT_FALSE(Visible(h, 13));
  }
  // Commands on the selected row count as edits.
  SelectRows(h.Table(), {0});
  // Tag 15 adds r to the existing c, giving "-cr"; tag 12 swaps the two parameters, so "bar" moves
  // into column 2.
  h.Panel.ActionListMenuClick(h.Ids[0], 15);
  EXPECT_EQ(h.Rows()[0][4], "-cr");
  h.Panel.ActionListMenuClick(h.Ids[0], 12);
  EXPECT_EQ(h.Rows()[0][2], "bar");
  EXPECT_TRUE(h.W().ListChanged);
  ASSERT_TRUE(h.Panel.PrepareActionListPopup(h.Ids[0]));
  EXPECT_TRUE(Visible(h, 13));
  // In the text view only the view switch, New Action and Discard remain.
  h.Panel.ActionListMenuClick(h.Ids[0], 8);
  QGuiApplication::clipboard()->setText("sort asc");
  ASSERT_TRUE(h.Panel.PrepareActionListPopup(h.Ids[0]));
  for (int32_t tag : {4, 5, 6, 8, 10, 11, 12, 14, 15, 16, 17}) EXPECT_FALSE(Visible(h, tag)) << tag;
  EXPECT_TRUE(Visible(h, 7));
  EXPECT_TRUE(Visible(h, 9));
}

// The build shows the default list, type 2. Deleting it empties DefaultListText and reports once;
// the list file stays.
TEST(ActionListControl, DeleteAsksAndReports) {
  TActionListHost h(Folder());
  h.WriteList("alpha.al", kAlpha);
  h.W().DefaultListText = kBeta;
  h.Build();
  ASSERT_EQ(h.W().CurrentListType, 2);
  const size_t reports = h.Reports.size();
  h.Dialogs.Answers = {mrNo}; // the second button is Cancel
  h.Panel.ActionListButtonClick(h.Ids[0], 3);
  EXPECT_EQ(h.W().DefaultListText, kBeta);
  ASSERT_EQ(h.Dialogs.Questions.size(), 1u);
  EXPECT_EQ(h.Dialogs.Questions[0].Text, "Do you really want to delete the Action List \"Default\"?");
  h.Dialogs.Answers = {mrYes};
  h.Panel.ActionListButtonClick(h.Ids[0], 3);
  EXPECT_EQ(h.W().DefaultListText, "");
  EXPECT_EQ(h.Reports.size(), reports + 1);
  ASSERT_EQ(h.Dialogs.Messages.size(), 1u);
  EXPECT_EQ(h.Dialogs.Messages[0].Text, TextTable[172]);
  EXPECT_EQ(h.FilesInFolder(), std::vector<std::string>{"alpha.al"});

  // Deleting a file list removes both the file and its choice but keeps the shown rows.
  h.Pick("alpha.al");
  h.Dialogs.Answers = {mrYes};
  h.Panel.ActionListButtonClick(h.Ids[0], 3);
  EXPECT_EQ(h.Dialogs.Questions.back().Text,
            "Do you really want to delete the Action List \"" + testutil::InMessage("alpha") + "\"?");
  EXPECT_TRUE(h.FilesInFolder().empty());
  EXPECT_EQ(h.Combo().IndexOfStrId("alpha.al"), -1);
  EXPECT_EQ(h.Dialogs.Messages.back().Text, TextTable[172]);
  EXPECT_EQ(h.Rows().size(), 2u); // the content stays until another list is chosen
  // A second delete finds no file.
  h.Dialogs.Answers = {mrYes};
  // The file is already gone, so the delete ends in an error message that holds the path.
  h.Panel.ActionListButtonClick(h.Ids[0], 3);
  EXPECT_EQ(h.Dialogs.Messages.back().Caption, TextTable[7]);
  EXPECT_EQ(h.Dialogs.Messages.back().Text,
            TextTable[165] + "\r\n\r\n" + testutil::InMessage(h.Folder + "alpha.al") + "\r\n\r\n" +
                TextTable[150]);
}

// Button 2 opens one editor per list and shows it again on a second click. Button 1 always opens a
// new window, and the default list gets another one, so there are 3 in all; editor 1, the one from
// New, has type 1.
TEST(ActionListControl, EditShowsTheOpenEditorAgain) {
  TActionListHost h(Folder());
  h.WriteList("alpha.al", kAlpha);
  h.Build();
  h.Pick("alpha.al");
  h.Panel.ActionListButtonClick(h.Ids[0], 2);
  ASSERT_EQ(h.Panel.ActionListEditors().size(), 1u);
  auto *editor = h.Panel.ActionListEditors()[0].data();
  EXPECT_EQ(editor->ActionListType(), 3);
  EXPECT_EQ(editor->ActionListFile(), h.Folder + "alpha.al");
  EXPECT_EQ(editor->Table()->Model().GetItemCount(), 2);
  h.Panel.ActionListButtonClick(h.Ids[0], 2);
  EXPECT_EQ(h.Panel.ActionListEditors().size(), 1u);
  // New always opens another window; the default list gets its own.
  h.Panel.ActionListButtonClick(h.Ids[0], 1);
  h.Pick("default");
  h.Panel.ActionListButtonClick(h.Ids[0], 2);
  EXPECT_EQ(h.Panel.ActionListEditors().size(), 3u);
  EXPECT_EQ(h.Panel.ActionListEditors()[1]->ActionListType(), 1);
  // Closing forgets the window; the list empties once all are closed.
  for (const auto &open : std::vector(h.Panel.ActionListEditors())) open->close();
  EXPECT_TRUE(h.Panel.ActionListEditors().empty());
}

// Tag 9 opens the dialog. With definition 1, sort, and "desc", Add appends a row to the table, or
// text to the memo once the text view is shown.
TEST(ActionListControl, NewActionDialogAddsToTheShownView) {
  TActionListHost h(Folder());
  h.Build();
  h.Panel.ActionListMenuClick(h.Ids[0], 9);
  ASSERT_EQ(h.Panel.NewActionDialogs().size(), 1u);
  auto *dialog = h.Panel.NewActionDialogs()[0].data();
  dialog->ConfigPanel()->LoadAction(1, "", "desc", "", "");
  dialog->AddButton()->click();
  EXPECT_EQ(h.Rows(), (std::vector<TStrArray>{{"sort", "All", "desc", "", ""}}));
  EXPECT_TRUE(h.W().ListChanged);
  EXPECT_EQ(h.W().PendingText, "sort desc\r\n");
  h.Panel.ActionListMenuClick(h.Ids[0], 8);
  dialog->AddButton()->click();
  EXPECT_EQ(h.W().ListMemo->Text(), "sort desc\r\n\r\nsort desc");
  dialog->close();
  EXPECT_TRUE(h.Panel.NewActionDialogs().empty());
}

// Switching to language 1 retitles the buttons, columns, popup items and the fixed scope cell.
// Language 0 is loaded again at the end so later tests see its texts.
TEST(ActionListControl, LanguageRenamesTheParts) {
  TActionListHost h(Folder());
  h.W().DefaultListText = Lines({"note Comment text"});
  h.Build();
  LoadLanguage(1);
  h.Panel.SetLanguage(1);
  EXPECT_EQ(h.W().Buttons[1]->text().toStdString(), TextTable[28]);
  EXPECT_EQ(h.Table().Model().ColumnInfos()[0].Caption, TextTable[666]);
  EXPECT_EQ(PopupItem(h, 8)->text().toStdString(), StrReplaceAll(TextTable[87], "<X>", TextTable[546]));
  EXPECT_EQ(h.Rows()[0][1], TextTable[703]); // the fixed scope text follows the language
  EXPECT_NE(TextTable[703], "Comment");
  LoadLanguage(0);
}

TEST(ActionListControl, ScreenshotControlInPanel) {
  TActionListHost h(Folder());
  h.WriteList("alpha.al", kAlpha);
  // The default list holds five rows from both texts, so the shot shows a filled table.
  h.W().DefaultListText = kBeta + kAlpha;
  h.Build();
  h.Panel.resize(640, 360);
  testutil::SaveScreenshot(h.Panel, "action_list_control");
}

// LoadActionList refuses ids that leave the list folder, are absolute, start with "./" or are
// empty. Each refusal leaves the current list and rows as they were.
TEST(ActionListControl, ListIdsStayInsideTheListFolder) {
  TActionListHost h(Folder());
  h.WriteList("alpha.al", kAlpha);
  testutil::WriteFile(h.Config + "/Velmora Works/Ombrix/outside.al", kBeta);
  h.Build();
  h.Pick("alpha.al");
  for (const char *id : {"../outside.al", "/etc/passwd", "sub/../../outside.al", "./alpha.al", ""})
    EXPECT_FALSE(h.Panel.LoadActionList(h.Ids[0], 3, id)) << id;
  EXPECT_EQ(h.W().CurrentListID, "alpha.al");
  EXPECT_EQ(h.Rows().size(), 2u);
  // Lists in subfolders are offered and read.
  h.WriteList("sub/inner.al", kBeta);
  h.Panel.FillActionListChoices();
  // Lists in subfolders are offered by their relative id, and their caption drops the .al ending.
  h.Pick("sub/inner.al");
  EXPECT_EQ(h.Rows().size(), 3u);
  EXPECT_EQ(h.Combo().GetCaptionOfIndex(h.Combo().IndexOfStrId("sub/inner.al")), "sub/inner");
}
