// The filter options dialog and the file list's add, import, export and
// filter flows, with the file dialogs answered through the factory and the
// message boxes through a recording provider.
#include "controls/MultiLineButtons.h"
#include "controls/OBLDialogs.h"
#include "controls/OBLDirSelectDialog.h"
#include "controls/OptionsPanel.h"
#include "filelist/FileListDialogs.h"
#include "filelist/OBLFileFilterOptionsDialog.h"
#include "filelist/OBLSysIcons.h"
#include "filelist_core/filelist_test_util.h"
#include "controls/modal_answer.h"
#include "qt_test_util.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace ombrix;
namespace fs = std::filesystem;

namespace {

// Gives the test folder for a name with any trailing slashes cut, so that root + "/d1" never holds
// "//" and compares equal to the InitialDir the flows store; a lone "/" is kept because the loop
// stops at size 1.
std::string Folder(const std::string &name) {
  std::string path = testutil::TestFolder(name);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Records the message boxes and answers questions with a preset result.
struct TRecordingProvider : TDialogProvider {
  // Records "ok:caption:text" and drops the third argument, so the tests can compare whole calls
  // as strings such as "ok:Error:Directory not found.".
  void ShowOKDialog(const std::string &caption, const std::string &text, const std::string &) override {
    calls.push_back("ok:" + caption + ":" + text);
  }
  // Records only caption and text, then returns the preset answer, so a test can steer the flow by
  // setting answer before the call.
  int32_t QuestionDialogEx(const std::string &caption, const std::string &text, const std::string &,
                           const std::string &, const std::string &, const std::string &, bool) override {
    calls.push_back("ex:" + caption + ":" + text);
    return answer;
  }
  int32_t QuestionDialogStd(const std::string &caption, const std::string &text, const std::string &yes,
                            const std::string &no, const std::string &) override {
    // The button captions go into the record too, which is why the filter table expects the
    // question to end with ":Yes/No".
    calls.push_back("std:" + caption + ":" + text + ":" + yes + "/" + no);
    return answer;
  }
  std::string InputDialog(const std::string &, const std::string &, const std::string &, const std::string &,
                          const std::string &, const TStrArray &, int32_t, bool, const TStrArray &) override {
    // Input dialogs return kNotGiven and leave no record, so calls holds only message boxes and
    // questions.
    return kNotGiven;
  }
  TStrArray calls;
  // The default answer is No; tests that want the list changed set mrYes themselves.
  int32_t answer = mrNo;
};

// Answers the file dialogs with preset names and records what was asked.
struct TFakeFactory : TFileListDialogFactory {
  // Every request is kept for inspection; an empty openNames acts like a cancelled dialog, because
  // the flow gets no names to add.
  TStrArray GetOpenFileNames(const TFileDialogRequest &request) override {
    requests.push_back(request);
    return openNames;
  }
  std::string GetSaveFileName(const TFileDialogRequest &request) override {
    requests.push_back(request);
    return saveName;
  }
  // Caption and starting folder are recorded before the hook runs, so they are seen even when the
  // hook shows nothing; without a hook the result is false, which the flows treat as a cancel.
  bool RunDirSelectDialog(TDirSelectDialog &dialog) override {
    dirCaptions.push_back(dialog.StrCaption);
    dirInitial.push_back(dialog.SelectedDir());
    if (onDirDialog) return onDirDialog(dialog);
    return false;
  }
  // Without a hook the filter dialog counts as cancelled, so nothing is applied.
  int32_t RunFilterOptionsDialog(TFileFilterOptionsDialog &dialog) override {
    if (onFilterDialog) return onFilterDialog(dialog);
    return mrCancel;
  }
  std::vector<TFileDialogRequest> requests;
  TStrArray openNames;
  std::string saveName;
  TStrArray dirCaptions, dirInitial;
  // A hook may change the dialog's fields, run the real window, or both; its result becomes the
  // dialog's result.
  std::function<bool(TDirSelectDialog &)> onDirDialog;
  std::function<int32_t(TFileFilterOptionsDialog &)> onFilterDialog;
};

// Runs the real folder dialog: the user types the text and clicks OK.
bool TypeIntoFolderDialog(TDirSelectDialog &dialog, const std::string &text) {
  // The answer has to be queued before Execute, which blocks until the window closes. The window
  // and the path edit get focus and events are processed first, so the text arrives as typed input
  // before OK is clicked.
  testutil::AnswerNextModal([&dialog, text](QWidget *form) {
    form->activateWindow();
    dialog.PathEdit()->setFocus();
    QApplication::processEvents();
    dialog.PathEdit()->setText(QString::fromStdString(text));
    testutil::ClickButton(form, "OK");
  });
  // True when OK closed the window; the hooks hand this on as the factory's result.
  return dialog.Execute();
}

TStrArray Names(const testutil::CoreHost &host) {
  TStrArray names;
  // Names come in list order, so each comparison with a TStrArray also checks the order of adding.
  for (const auto &item : host.core->Items()) names.push_back(std::string(item.FileName()));
  return names;
}

} // namespace

// --- Filter options dialog ---------------------------------------------------------

TEST(FileFilterOptionsDialog, ConstructionValues) {
  // Defaults before any Execute: only the update and application captions have default text, while
  // the main caption and the folder-search caption start empty.
  TFileFilterOptionsDialog dialog;
  EXPECT_TRUE(dialog.SearchSubDirs);
  EXPECT_FALSE(dialog.ApplyFilterForSingleFiles);
  EXPECT_TRUE(dialog.FilterNameMatchCase);
  EXPECT_EQ(dialog.UpdateFileListAfterFilterChange, anaOptAsk);
  EXPECT_EQ(dialog.StrCaption, "");
  EXPECT_EQ(dialog.StrApplyFilterOnlyForFolderSearch, "");
  EXPECT_EQ(dialog.StrUpdateFileListAfterFilterChange, "Update File List after Filter Change");
  EXPECT_EQ(dialog.StrApplicationApply, "Application");
}

// Whichever way the window closes, the controls are read back into the fields; only Execute's
// result differs: mrOk for OK, mrCancel for Cancel and 0 for the close box.
TEST(FileFilterOptionsDialog, ReadsBackOnEveryClose) {
  enum How { kOk, kCancel, kCloseBox };
  struct Case {
    How how;
    int32_t result;
  } cases[] = {{kOk, mrOk}, {kCancel, mrCancel}, {kCloseBox, 0}};
  for (const Case &c : cases) {
    TFileFilterOptionsDialog dialog;
    dialog.AddOnlyTextFiles = true; // hidden box: comes back unchanged
    testutil::AnswerNextModal([&](QWidget *form) {
      // ShowOptionOnlyTextFiles is not set here, and the box is expected hidden, so its field
      // cannot change.
      EXPECT_FALSE(dialog.OnlyTextFilesBox()->isVisible());
      // Worked case: "  jpg,png\t" comes back as "jpg,png" with its blanks trimmed, while the name
      // "holiday " keeps its trailing blank.
      dialog.ExtensionEdit()->setText("  jpg,png\t");
      dialog.NameEdit()->setText("holiday ");
      // Both boxes start checked, by the construction values, so one click each leaves
      // SearchSubDirs and FilterNameMatchCase false.
      for (auto *box : form->findChildren<TCheckBoxML *>())
        if (box->Caption() == "Search Subfolders" || box->Caption() == "Match Case") box->click();
      // The two scope radios carry no caption by default, so an empty caption picks them out from
      // the update radios.
      for (auto *radio : form->findChildren<TRadioButtonML *>())
        if (radio->Caption() == "Always" || radio->Caption().empty()) radio->click();
      if (c.how == kOk) dialog.OkButton()->click();
      if (c.how == kCancel) dialog.CancelButton()->click();
      if (c.how == kCloseBox) form->close();
    });
    EXPECT_EQ(dialog.Execute(), c.result);
    // These hold after Cancel and after the close box as well, not only after OK.
    EXPECT_EQ(dialog.FilterExtensionCurrent, "jpg,png");
    EXPECT_EQ(dialog.FilterNameStr, "holiday ");
    EXPECT_FALSE(dialog.SearchSubDirs);
    EXPECT_FALSE(dialog.FilterNameMatchCase);
    EXPECT_TRUE(dialog.AddOnlyTextFiles);
    EXPECT_EQ(dialog.UpdateFileListAfterFilterChange, anaOptAlways);
    // Both captionless radio buttons were clicked: the second one wins.
    EXPECT_TRUE(dialog.ApplyFilterForSingleFiles);
  }
}

// The form is built once and kept; a second Execute shows the same window with the controls as the
// user left them.
TEST(FileFilterOptionsDialog, SecondExecuteShowsTheSameWindow) {
  TFileFilterOptionsDialog dialog;
  QDialog *first = nullptr;
  testutil::AnswerNextModal([&](QWidget *form) {
    first = static_cast<QDialog *>(form);
    dialog.NameEdit()->setText("kept");
    dialog.CancelButton()->click();
  });
  dialog.Execute();
  // A field changed between runs does not reach the kept edit: the window still shows "kept", and
  // OK copies "kept" back over this value.
  dialog.FilterNameStr = "not applied again";
  testutil::AnswerNextModal([&](QWidget *form) {
    EXPECT_EQ(form, first);
    EXPECT_EQ(dialog.NameEdit()->text(), "kept");
    dialog.OkButton()->click();
  });
  EXPECT_EQ(dialog.Execute(), mrOk);
  EXPECT_EQ(dialog.FilterNameStr, "kept");
}

TEST(FileFilterOptionsDialog, RadioGroupsAreApart) {
  TFileFilterOptionsDialog dialog;
  // Captions are given so the scope radios can't match "Ask" and only the update group is clicked.
  dialog.StrApplyFilterOnlyForFolderSearch = "Folder search only";
  dialog.StrApplyFilterAlsoForSingleFiles = "Single files too";
  dialog.ApplyFilterForSingleFiles = true;
  dialog.UpdateFileListAfterFilterChange = anaOptNever;
  testutil::AnswerNextModal([&](QWidget *form) {
    for (auto *radio : form->findChildren<TRadioButtonML *>())
      if (radio->Caption() == "Ask") radio->click();
    dialog.OkButton()->click();
  });
  // Clicking "Ask" moves only its own group: the single-files choice set before the run survives,
  // while the update option changes from Never to Ask.
  EXPECT_EQ(dialog.Execute(), mrOk);
  EXPECT_TRUE(dialog.ApplyFilterForSingleFiles);
  EXPECT_EQ(dialog.UpdateFileListAfterFilterChange, anaOptAsk);
}

// A non-empty general list replaces the extension edit with a grid of check boxes in four columns;
// ExtensionEdit is then null.
TEST(FileFilterOptionsDialog, GeneralListGivesAFourColumnGrid) {
  TFileFilterOptionsDialog dialog;
  dialog.FilterExtensionGeneral = "jpg,png,gif,bmp,tif,webp";
  dialog.FilterExtensionCurrent = "png,webp";
  testutil::AnswerNextModal([&](QWidget *) {
    ASSERT_NE(dialog.ExtensionGrid(), nullptr);
    EXPECT_EQ(dialog.ExtensionEdit(), nullptr);
    EXPECT_EQ(dialog.ExtensionGrid()->Columns(), 4);
    // The first option is jpg, unchecked because the current list holds only png and webp;
    // checking it gives "jpg,png,webp", here the same order as the general list.
    dialog.ExtensionGrid()->Options()[0].Control->click();
    dialog.OkButton()->click();
  });
  EXPECT_EQ(dialog.Execute(), mrOk);
  EXPECT_EQ(dialog.FilterExtensionCurrent, "jpg,png,webp");
}

TEST(FileFilterOptionsDialog, RightToLeftMirrorsTheButtons) {
  TFileFilterOptionsDialog dialog;
  dialog.BidiMode = Qt::RightToLeft;
  testutil::AnswerNextModal([&](QWidget *form) {
    // The right edge of OK, mapped into the form's coordinates; in right-to-left it sits 10 pixels
    // from the form's right side, with Cancel to its left.
    const int okRight = dialog.OkButton()->mapTo(form, QPoint(dialog.OkButton()->width(), 0)).x();
    EXPECT_EQ(okRight, form->width() - 10);
    EXPECT_LT(dialog.CancelButton()->x(), dialog.OkButton()->x());
    dialog.CancelButton()->click();
  });
  dialog.Execute();
}

// Saves the first tab, the second tab, and the first tab with an extension grid, each from a fresh
// dialog.
TEST(FileFilterOptionsDialog, ScreenshotBothTabs) {
  struct Shot {
    const char *name;
    int tab;
    const char *general;
  } shots[] = {{"filter_options_dialog_tab1", 0, ""},
               {"filter_options_dialog_tab2", 1, ""},
               {"filter_options_dialog_tab1_grid", 0, "txt,csv,html,xml,json,md,jpg,png,gif,pdf"}};
  for (const Shot &shot : shots) {
    TFileFilterOptionsDialog dialog;
    // Captions come from the default text table, so the pictures show the texts the list itself
    // would use.
    const TFileListViewStrRes texts = DefaultFileListTexts();
    dialog.StrCaption = texts.Filter;
    dialog.StrApplyFilterOnlyForFolderSearch = texts.ApplyFilterOnlyForFolderSearch;
    dialog.StrApplyFilterAlsoForSingleFiles = texts.ApplyFilterAlsoForSingleFiles;
    dialog.StrFilterDesMultiCommaSemicolon = texts.FilterDesMultiCommaSemicolon;
    dialog.ShowOptionOnlyTextFiles = true;
    dialog.FilterExtensionGeneral = shot.general;
    // With a grid the current list picks two of the general names, csv and png; without one,
    // "txt,csv" goes into the edit.
    dialog.FilterExtensionCurrent = *shot.general ? "csv,png" : "txt,csv";
    testutil::AnswerNextModal([&](QWidget *form) {
      // The tab is switched inside the modal answer, before the picture is taken.
      dialog.Pages()->setCurrentIndex(shot.tab);
      testutil::SaveScreenshot(*form, shot.name);
      if (shot.tab == 0) {
        // Left to right, OK stands left of Cancel, the mirror of the right-to-left test.
        EXPECT_LT(dialog.OkButton()->x(), dialog.CancelButton()->x());
      }
      dialog.CancelButton()->click();
    });
    dialog.Execute();
  }
}

// --- The list's flows ------------------------------------------------------------

TEST(FileListDialogs, ConvertsTheDialogFilter) {
  struct Case {
    std::string given, expected;
  } cases[] = {
      {"A|*.x|B|*.y", "A (*.x);;B (*.y)"},
      {"File List|*.filelist|Text File|*.txt", "File List (*.filelist);;Text File (*.txt)"},
      {"Images (*.jpg;*.png)|*.jpg;*.png|All Files|*.*", "Images (*.jpg *.png);;All Files (*.*)"},
      {"Odd (x)|*.a", "Odd (x) (*.a)"},
      {"", ""},
      {"Lonely", ""},
  };
  // Worked cases: "A|*.x|B|*.y" gives "A (*.x);;B (*.y)"; a description that already shows its
  // patterns in brackets is not doubled, while "(x)", which does not, stays and "(*.a)" follows;
  // empty input and a description with no pattern both give "".
  for (const Case &c : cases) EXPECT_EQ(ConvertDialogFilter(c.given), c.expected) << c.given;
}

TEST(FileListDialogs, AddFolderCaptions) {
  struct Case {
    bool search, addFiles, addFolders;
    std::string caption;
  } cases[] = {
      {true, true, false, "Add Files from Folder"},
      {true, true, true, "Search Folder"},
      {true, false, true, "Search Folder"},
      {false, true, false, "Add Drive or Folder"},
  };
  // A fresh host and factory per row, so the AddFiles and AddFolders flags of one row can't leak
  // into the next.
  for (const Case &c : cases) {
    testutil::CoreHost host;
    TFakeFactory factory;
    TFileListDialogs dialogs(*host.core, &factory);
    host.core->AddFiles = c.addFiles;
    host.core->AddFolders = c.addFolders;
    // The fake has no hook, so the folder dialog counts as cancelled and only its caption is
    // recorded.
    dialogs.ShowAddFolderDialog(c.search);
    ASSERT_EQ(factory.dirCaptions.size(), 1u);
    EXPECT_EQ(factory.dirCaptions[0], c.caption);
  }
}

// The folder tree gets an icon source only when TreeIcons is set; the first search runs without
// one.
TEST(FileListDialogs, FolderTreeIconsComeFromTheSystemIconList) {
  testutil::CoreHost host;
  TSysIconsImageList icons;
  TFakeFactory factory;
  std::vector<bool> withSource;
  factory.onDirDialog = [&](TDirSelectDialog &dialog) {
    withSource.push_back(bool(dialog.TreeIconSource));
    if (dialog.TreeIconSource) {
      // This lookup of "/" is the single path lookup the icon list counts at the end.
      EXPECT_FALSE(dialog.TreeIconSource("/").isNull());
    }
    return false;
  };
  TFileListDialogs dialogs(*host.core, &factory);
  dialogs.ShowSearchFolderDialog();
  dialogs.TreeIcons = &icons;
  dialogs.ShowSearchFolderDialog();
  EXPECT_EQ(withSource, (std::vector<bool>{false, true}));
  EXPECT_EQ(icons.PathLookups(), 1);
}

// Three folders typed as one "|"-separated text are searched in the order typed, not sorted, all
// under a single progress window.
TEST(FileListDialogs, ThreeFoldersInSelectionOrderUnderOneProgressWindow) {
  const std::string root = Folder("flow_three");
  // Each of d1, d2 and d3 holds one file named after its folder.
  for (const char *name : {"d1", "d2", "d3"}) testutil::Touch(root + "/" + name + "/" + name + ".txt");
  testutil::CoreHost host;
  int addingDone = 0;
  host.core->OnAddingDone = [&](TFileListCore &, const TIntArray &) { ++addingDone; };
  TFakeFactory factory;
  factory.onDirDialog = [&](TDirSelectDialog &dialog) {
    // The search dialog allows several folders, which the "|" text relies on.
    EXPECT_TRUE(dialog.MultiSelect);
    return TypeIntoFolderDialog(dialog, root + "/d3|" + root + "/d1|" + root + "/d2");
  };
  TFileListDialogs dialogs(*host.core, &factory);
  dialogs.ShowSearchFolderDialog();
  EXPECT_EQ(Names(host), (TStrArray{"d3.txt", "d1.txt", "d2.txt"}));
  EXPECT_EQ(host.progress.opened, 1);
  EXPECT_EQ(host.progress.closed, 1);
  // Each folder search finishes its adding; the window is shared.
  EXPECT_EQ(addingDone, 3);
  // The first chosen folder is remembered for the next dialog: d3 here, because it was typed
  // first.
  EXPECT_EQ(host.core->InitialDir, root + "/d3");
  // The batch spanning the three searches has ended once the flow returns.
  EXPECT_FALSE(host.core->IsBatchAdding());
}

TEST(FileListDialogs, CancelInTheFirstFolderSkipsTheRest) {
  const std::string root = Folder("flow_cancel");
  // d1 holds 20 files, so a cancel early in the search falls inside the first folder.
  for (int i = 0; i < 20; ++i) testutil::Touch(root + "/d1/f" + std::to_string(i) + ".txt");
  testutil::Touch(root + "/d2/second.txt");
  testutil::Touch(root + "/d3/third.txt");
  testutil::CoreHost host;
  int addingDone = 0;
  host.core->OnAddingDone = [&](TFileListCore &, const TIntArray &) { ++addingDone; };
  // The progress stub is set to cancel early, with cancelAfter 1.
  host.progress.cancelAfter = 1;
  TFakeFactory factory;
  factory.onDirDialog = [&](TDirSelectDialog &dialog) {
    return TypeIntoFolderDialog(dialog, root + "/d1|" + root + "/d2|" + root + "/d3");
  };
  TFileListDialogs dialogs(*host.core, &factory);
  dialogs.ShowSearchFolderDialog();
  // Every name starts with 'f', so nothing from d2 or d3 was added after the cancel.
  for (const std::string &name : Names(host)) EXPECT_EQ(name.front(), 'f') << name;
  EXPECT_LT(host.core->ItemCount(), 20);
  // The later folders return at once, without an end of adding.
  EXPECT_EQ(addingDone, 1);
  EXPECT_EQ(host.progress.opened, 1);
  EXPECT_EQ(host.progress.closed, 1);
}

// List values are copied into the folder dialog before it runs and the dialog's values back into
// the list after OK, even when the chosen folder does not exist.
TEST(FileListDialogs, FolderValuesGoInAndComeBackEvenForAMissingFolder) {
  const std::string root = Folder("flow_missing");
  testutil::CoreHost host;
  TRecordingProvider provider;
  TScopedDialogProvider scoped(provider);
  host.core->InitialDir = root;
  host.core->SearchSubDirectories = false;
  // The extension filter shows its current extensions upper-cased, so "txt,csv" reaches the dialog
  // as "TXT,CSV", and "jpg" comes back as "JPG".
  host.core->FileExtensionFilter().SetCurrentExtensions("txt,csv");
  host.core->FileNameFilter().SetFilter("abc", false, false);
  host.core->ShowFilterOptOnlyTextFiles = true;
  TFakeFactory factory;
  factory.onDirDialog = [&](TDirSelectDialog &dialog) {
    EXPECT_EQ(dialog.SelectedDir(), root);
    EXPECT_FALSE(dialog.SearchSubDirs);
    EXPECT_EQ(dialog.FilterExtensionCurrent, "TXT,CSV");
    EXPECT_EQ(dialog.FilterNameStr, "abc");
    EXPECT_FALSE(dialog.FilterNameMatchCase);
    EXPECT_TRUE(dialog.ShowOptionOnlyTextFiles);
    EXPECT_EQ(dialog.StrOnlyTextFiles, "Only Text Files");
    dialog.AddHiddenFiles = true;
    dialog.SearchSubDirs = true;
    dialog.FilterExtensionCurrent = "jpg";
    dialog.FilterNameStr = "x";
    // The path typed is a folder that does not exist, so the flow shows the error box and adds
    // nothing.
    return TypeIntoFolderDialog(dialog, root + "/missing");
  };
  TFileListDialogs dialogs(*host.core, &factory);
  dialogs.ShowSearchFolderDialog();
  EXPECT_EQ(provider.calls, (TStrArray{"ok:Error:Directory not found."}));
  EXPECT_EQ(host.core->ItemCount(), 0);
  EXPECT_EQ(host.core->InitialDir, root + "/missing");
  EXPECT_TRUE(host.core->AddHiddenFiles);
  EXPECT_TRUE(host.core->SearchSubDirectories);
  EXPECT_EQ(host.core->FileExtensionFilter().GetCurrentExtensionsText(","), "JPG");
  EXPECT_EQ(host.core->FileNameFilter().FilterStr, "x");
  // No progress window opens for a folder that is not found.
  EXPECT_EQ(host.progress.opened, 0);
}

// With search false the dialog only picks a folder: the folder is remembered but nothing is added,
// even though a.txt lies in it.
TEST(FileListDialogs, AddDriveOrFolderAddsNothingAndCancelChangesNothing) {
  const std::string root = Folder("flow_plain");
  testutil::Touch(root + "/a.txt");
  testutil::CoreHost host;
  TFakeFactory factory;
  factory.onDirDialog = [&](TDirSelectDialog &dialog) { return TypeIntoFolderDialog(dialog, root); };
  TFileListDialogs dialogs(*host.core, &factory);
  dialogs.ShowAddFolderDialog(false);
  EXPECT_EQ(host.core->ItemCount(), 0);
  EXPECT_EQ(host.core->InitialDir, root);

  // The hook changes the dialog's fields and then reports a cancel; none of the changes may reach
  // the list.
  factory.onDirDialog = [&](TDirSelectDialog &dialog) {
    dialog.AddHiddenFiles = true;
    dialog.SelectedDir() = "/";
    return false;
  };
  dialogs.ShowSearchFolderDialog();
  EXPECT_FALSE(host.core->AddHiddenFiles);
  EXPECT_EQ(host.core->InitialDir, root);
}

TEST(FileListDialogs, AddFilesRemembersTheFolder) {
  const std::string root = Folder("flow_files");
  testutil::Touch(root + "/x/one.txt");
  testutil::Touch(root + "/x/two.csv");
  testutil::CoreHost host;
  int addingDone = 0;
  host.core->OnAddingDone = [&](TFileListCore &, const TIntArray &) { ++addingDone; };
  // Clearing InitialDir makes the first dialog fall back to the home folder.
  host.core->InitialDir.clear();
  TFakeFactory factory;
  TFileListDialogs dialogs(*host.core, &factory);
  // Both names are added through one adding, so OnAddingDone fires once, and the folder of the
  // chosen files is remembered.
  factory.openNames = {root + "/x/one.txt", root + "/x/two.csv"};
  dialogs.ShowAddFilesDialog();
  ASSERT_EQ(factory.requests.size(), 1u);
  // Nothing remembered: the home folder, not the process's current folder.
  EXPECT_EQ(factory.requests[0].InitialDir, QDir::homePath().toStdString());
  EXPECT_EQ(factory.requests[0].Title, "Add Files");
  EXPECT_EQ(factory.requests[0].Filter, host.core->FileExtensionFilter().GetDialogFilter());
  EXPECT_TRUE(factory.requests[0].MultiSelect);
  EXPECT_EQ(Names(host), (TStrArray{"one.txt", "two.csv"}));
  EXPECT_EQ(addingDone, 1);
  EXPECT_EQ(host.core->InitialDir, root + "/x");
  // Both add dialogs start there next time.
  factory.openNames.clear();
  dialogs.ShowAddFilesDialog();
  EXPECT_EQ(factory.requests[1].InitialDir, root + "/x");
  // The search dialog has no hook and so is cancelled; the list keeps its two entries.
  dialogs.ShowSearchFolderDialog();
  EXPECT_EQ(factory.dirInitial, (TStrArray{root + "/x"}));
  EXPECT_EQ(host.core->ItemCount(), 2);
}

// An empty InitialDir sends both folder dialogs and the file dialog to the home folder.
TEST(FileListDialogs, BothAddDialogsOfANewListStartInTheHomeFolder) {
  testutil::CoreHost host;
  // A new list remembers no folder, so neither dialog starts among the
  // program's own files.
  EXPECT_EQ(host.core->InitialDir, "");
  TFakeFactory factory;
  TFileListDialogs dialogs(*host.core, &factory);
  dialogs.ShowSearchFolderDialog();
  dialogs.ShowAddFolderDialog(false);
  dialogs.ShowAddFilesDialog();
  const std::string home = QDir::homePath().toStdString();
  EXPECT_EQ(factory.dirInitial, (TStrArray{home, home}));
  ASSERT_EQ(factory.requests.size(), 1u);
  EXPECT_EQ(factory.requests[0].InitialDir, home);
}

TEST(FileListDialogs, ExpandingTheFolderTreeAgainAddsNoIcons) {
  const std::string root = Folder("flow_tree_icons");
  // 300 subfolders make a per-folder icon show up as a count of 300 or more.
  for (int i = 0; i < 300; ++i) fs::create_directories(root + "/sub" + std::to_string(i));
  testutil::CoreHost host;
  TSysIconsImageList icons;
  TFakeFactory factory;
  std::vector<int32_t> counts;
  factory.onDirDialog = [&](TDirSelectDialog &dialog) {
    testutil::AnswerNextModal([&](QWidget *form) {
      TDirTreeView *tree = dialog.Tree();
      // SetPath selects the node of root, whose children are then collapsed and expanded three
      // times.
      tree->SetPath(root);
      QTreeWidgetItem *node = tree->currentItem();
      for (int round = 0; round < 3; ++round) {
        node->setExpanded(false);
        node->setExpanded(true);
        EXPECT_EQ(node->childCount(), 300);
        // The icon count is taken after each expansion; equal counts mean reopening the node
        // stores nothing new.
        counts.push_back(icons.Count());
      }
      // The subfolders show the folder icon.
      EXPECT_FALSE(node->child(299)->icon(0).isNull());
      testutil::ClickButton(form, "Cancel");
    });
    return dialog.Execute();
  };
  TFileListDialogs dialogs(*host.core, &factory);
  dialogs.TreeIcons = &icons;
  dialogs.ShowSearchFolderDialog();
  ASSERT_EQ(counts.size(), 3u);
  // The top nodes' icons and the one folder icon, however often it opens.
  EXPECT_LT(counts[0], 300);
  EXPECT_EQ(counts[0], counts[2]);
  // A second dialog reuses the top nodes' icons.
  const int32_t before = icons.Count();
  dialogs.ShowSearchFolderDialog();
  EXPECT_EQ(icons.Count(), before);
}

// Writing onto an existing file replaces it without a question box; each entry is written as its
// full path ending in CR LF.
TEST(FileListDialogs, ExportReplacesWithoutAQuestion) {
  const std::string root = Folder("flow_export");
  testutil::Touch(root + "/a.txt");
  testutil::Touch(root + "/out.filelist", "old content");
  testutil::CoreHost host;
  host.core->AddFile(root + "/a.txt", true);
  TRecordingProvider provider;
  TScopedDialogProvider scoped(provider);
  TFakeFactory factory;
  factory.saveName = root + "/out.filelist";
  TFileListDialogs dialogs(*host.core, &factory);
  EXPECT_TRUE(dialogs.ShowExportListDialog());
  ASSERT_EQ(factory.requests.size(), 1u);
  EXPECT_EQ(factory.requests[0].Title, "Export File List");
  EXPECT_EQ(factory.requests[0].FileName, "File List");
  EXPECT_EQ(factory.requests[0].Filter, "File List|*.filelist|Text File|*.txt");
  // Export and import pass no starting folder, unlike the add dialogs, which fall back to the home
  // folder.
  EXPECT_EQ(factory.requests[0].InitialDir, "");
  EXPECT_TRUE(provider.calls.empty());
  EXPECT_EQ(testutil::ReadBytes(root + "/out.filelist"), root + "/a.txt\r\n");
  // Cancelled: nothing written, nothing said.
  factory.saveName.clear();
  // An empty save name counts as a cancel: nothing is written, and the result is still true, since
  // false is kept for a failed write.
  EXPECT_TRUE(dialogs.ShowExportListDialog());
  EXPECT_TRUE(provider.calls.empty());
}

// A list that lacks entries says so, with how many it left out: only the
// names with CR LF, which the format cannot hold.
TEST(FileListDialogs, ExportSaysHowManyNamesItLeftOut) {
  const std::string root = Folder("flow_export_crlf");
  // Five names: two hold CR LF and are left out; the lone LF and the lone CR are kept, so three
  // lines are written and the note counts 2.
  const char *names[] = {"/a.txt", "/cr\r\nlf.txt", "/lf\n.txt", "/x\r\ny.txt", "/cr\r.txt"};
  for (const char *name : names) testutil::Touch(root + name);
  testutil::CoreHost host;
  for (const char *name : names) host.core->AddFile(root + name, true);
  TRecordingProvider provider;
  TScopedDialogProvider scoped(provider);
  TFakeFactory factory;
  factory.saveName = root + "/out.filelist";
  TFileListDialogs dialogs(*host.core, &factory);
  EXPECT_TRUE(dialogs.ShowExportListDialog());
  EXPECT_EQ(provider.calls, TStrArray{"ok:Note:Entries whose name contains a line break of the form CR LF (carriage "
                                      "return followed by line feed) cannot be stored in a file list, whose lines "
                                      "end with that pair, and were left out: 2"});
  // The kept names keep their lone LF or CR inside the line; only the pair ends a line.
  EXPECT_EQ(testutil::ReadBytes(root + "/out.filelist"),
            root + "/a.txt\r\n" + root + "/lf\n.txt\r\n" + root + "/cr\r.txt\r\n");
}

TEST(FileListDialogs, FailedExportSaysSoAndKeepsTheOldFile) {
  // The folder and the run are prepared for an account other than the test's own, so the
  // permission bits below take effect.
  const testutil::TNobodyFolder scratch("flow_export");
  const std::string root = scratch.Path();
  fs::create_directories(root + "/locked");
  testutil::Touch(root + "/locked/old.filelist", "old content");
  ::chmod((root + "/locked").c_str(), 0555);
  ::chmod((root + "/locked/old.filelist").c_str(), 0666);
  // Inside the run each failed check returns its own number instead of an EXPECT, so the one check
  // of the code afterwards tells which step failed.
  const int code = testutil::RunAsNobody(scratch, [&] {
    testutil::CoreHost host;
    TRecordingProvider provider;
    TScopedDialogProvider scoped(provider);
    TFakeFactory factory;
    factory.saveName = root + "/locked/old.filelist";
    TFileListDialogs dialogs(*host.core, &factory);
    if (dialogs.ShowExportListDialog()) return 1;
    if (provider.calls.size() != 1) return 2;
    // The path as the list shows it, in its own direction.
    if (provider.calls[0].rfind("ok:Error:\xE2\x81\xA8" + factory.saveName + "\xE2\x81\xA9", 0) != 0) return 3;
    // The system's own reason follows the path in the same box.
    if (provider.calls[0].find("Permission denied") == std::string::npos) return 4;
    // The reason in the words of the text table, as every save gives it,
    // the path in it isolated on its own.
    if (provider.calls[0].find("Cannot create the new file for \xE2\x81\xA8" + factory.saveName +
                               "\xE2\x81\xA9: its folder does not allow new files") == std::string::npos)
      return 5;
    return 0;
  });
  EXPECT_EQ(code, 0);
  // The failed save leaves the old file as it was.
  EXPECT_EQ(testutil::ReadBytes(root + "/locked/old.filelist"), "old content");

  // A folder of that name: the box names the file.
  const std::string folder = Folder("flow_export_folder");
  fs::create_directories(folder + "/taken");
  testutil::CoreHost host;
  TRecordingProvider provider;
  TScopedDialogProvider scoped(provider);
  TFakeFactory factory;
  // The chosen name is an existing folder: the export gives false, the error box starts with that
  // name, and the folder stays a folder.
  factory.saveName = folder + "/taken";
  TFileListDialogs dialogs(*host.core, &factory);
  EXPECT_FALSE(dialogs.ShowExportListDialog());
  ASSERT_EQ(provider.calls.size(), 1u);
  EXPECT_EQ(provider.calls[0].rfind("ok:Error:\xE2\x81\xA8" + folder + "/taken\xE2\x81\xA9", 0), 0u);
  EXPECT_TRUE(fs::is_directory(folder + "/taken"));
}

TEST(FileListDialogs, ImportReadsEveryChosenListAndFinishesOnce) {
  const std::string root = Folder("flow_import");
  testutil::Touch(root + "/a.txt");
  testutil::Touch(root + "/b.txt");
  testutil::Touch(root + "/one.filelist", root + "/b.txt\r\n");
  testutil::Touch(root + "/two.filelist", root + "/a.txt\r\n");
  testutil::CoreHost host;
  int addingDone = 0;
  host.core->OnAddingDone = [&](TFileListCore &, const TIntArray &) { ++addingDone; };
  TFakeFactory factory;
  TFileListDialogs dialogs(*host.core, &factory);
  factory.openNames = {root + "/missing.filelist", root + "/one.filelist"};
  // With a missing list among those chosen, nothing is added, not even the entry of one.filelist.
  dialogs.ShowImportListDialog();
  EXPECT_EQ(host.core->ItemCount(), 0);
  ASSERT_EQ(factory.requests.size(), 1u);
  EXPECT_EQ(factory.requests[0].Title, "Import File List");
  EXPECT_EQ(factory.requests[0].Filter, "File Lists|*.filelist|Text Files|*.txt|All Files|*.*");
  // The import dialog, like export, gets no starting folder.
  EXPECT_EQ(factory.requests[0].InitialDir, "");
  factory.openNames = {root + "/one.filelist", root + "/two.filelist"};
  // Lists are read in the order chosen, so b.txt from one.filelist comes before a.txt, and the
  // whole import ends with a single OnAddingDone.
  dialogs.ShowImportListDialog();
  EXPECT_EQ(Names(host), (TStrArray{"b.txt", "a.txt"}));
  EXPECT_EQ(addingDone, 1);
}

namespace {

// A list of a.JPG, b.jpg, c.png and a folder entry.
void FillForFilter(testutil::CoreHost &host, const std::string &root) {
  testutil::Touch(root + "/a.JPG");
  testutil::Touch(root + "/b.jpg");
  testutil::Touch(root + "/c.png");
  fs::create_directories(root + "/sub");
  // Folder entries are accepted only while AddFolders is set, so sub joins the three files as a
  // fourth entry.
  host.core->AddFolders = true;
  host.core->AddFileList({root + "/a.JPG", root + "/b.jpg", root + "/c.png", root + "/sub"}, true);
}

} // namespace

// Each row gives the dialog's result, the update option chosen in it, its extensions and the
// answer to the question, then the entries left and how many questions were asked.
TEST(FileListDialogs, FilterFlowTable) {
  struct Case {
    const char *name;
    int32_t result;
    TAlwaysNeverAskOption update;
    const char *extensions;
    int32_t answer;
    TStrArray remaining;
    size_t questions;
  } cases[] = {
      {"always", mrOk, anaOptAlways, "jpg", mrNo, {"a.JPG", "b.jpg", "sub"}, 0},
      {"ask yes", mrOk, anaOptAsk, "jpg", mrYes, {"a.JPG", "b.jpg", "sub"}, 1},
      {"ask no", mrOk, anaOptAsk, "jpg", mrNo, {"a.JPG", "b.jpg", "c.png", "sub"}, 1},
      {"ask, all pass", mrOk, anaOptAsk, "jpg,png", mrYes, {"a.JPG", "b.jpg", "c.png", "sub"}, 0},
      {"never", mrOk, anaOptNever, "jpg", mrYes, {"a.JPG", "b.jpg", "c.png", "sub"}, 0},
      {"cancel", mrCancel, anaOptAlways, "jpg", mrYes, {"a.JPG", "b.jpg", "c.png", "sub"}, 0},
      {"close box", 0, anaOptAlways, "jpg", mrYes, {"a.JPG", "b.jpg", "c.png", "sub"}, 0},
  };
  for (const Case &c : cases) {
    const std::string root = Folder(std::string("flow_filter_") + (c.name[0] == 'a' ? "a" : "b") +
                                    std::to_string(c.result) + std::to_string(c.update) + std::to_string(c.answer));
    testutil::CoreHost host;
    FillForFilter(host, root);
    TRecordingProvider provider;
    provider.answer = c.answer;
    TScopedDialogProvider scoped(provider);
    TFakeFactory factory;
    // The hook checks what the flow fills in (caption "Filter", the list's update option, Ask on a
    // new list), sets the row's values and returns its result without showing the window.
    factory.onFilterDialog = [&](TFileFilterOptionsDialog &dialog) {
      EXPECT_EQ(dialog.StrCaption, "Filter");
      EXPECT_EQ(dialog.UpdateFileListAfterFilterChange, anaOptAsk);
      dialog.FilterExtensionCurrent = c.extensions;
      dialog.UpdateFileListAfterFilterChange = c.update;
      dialog.AddHiddenFiles = true;
      return c.result;
    };
    TFileListDialogs dialogs(*host.core, &factory);
    dialogs.ShowFilterOptionsDialog();
    EXPECT_EQ(Names(host), c.remaining) << c.name;
    // Worked row "ask no": c.png fails "jpg", one question is asked, the answer No keeps all four;
    // in "ask, all pass" nothing fails, so nothing is asked.
    EXPECT_EQ(provider.calls.size(), c.questions) << c.name;
    if (c.questions) {
      EXPECT_EQ(provider.calls[0], "std:Note:Your file list contains files not matching your modified filter settings."
                                   "\r\n\r\nDo you want to remove those files?:Yes/No");
    }
    // The flow applies the dialog's values only for mrOk; Cancel and the close box leave the
    // list's AddHiddenFiles and update option as they were.
    const bool applied = c.result == mrOk;
    EXPECT_EQ(host.core->AddHiddenFiles, applied) << c.name;
    EXPECT_EQ(host.core->UpdateFileListAfterFilterChange, applied ? c.update : anaOptAsk) << c.name;
  }
}

TEST(FileListDialogs, AskRefilterAsksOnlyWhenAnEntryFails) {
  const std::string root = Folder("flow_ask");
  testutil::CoreHost host;
  FillForFilter(host, root);
  TRecordingProvider provider;
  provider.answer = mrYes;
  TScopedDialogProvider scoped(provider);
  // No factory is given, since asking about a refilter opens no file dialog.
  TFileListDialogs dialogs(*host.core);
  // Without a filter every entry passes, so nothing is asked.
  dialogs.AskRefilter();
  EXPECT_TRUE(provider.calls.empty());
  // The name filter "a" fails b.jpg, c.png and the folder sub, so one question is asked and,
  // answered Yes, leaves only a.JPG.
  host.core->FileNameFilter().SetFilter("a", false, true);
  dialogs.AskRefilter();
  EXPECT_EQ(provider.calls.size(), 1u);
  EXPECT_EQ(Names(host), (TStrArray{"a.JPG"}));
}
