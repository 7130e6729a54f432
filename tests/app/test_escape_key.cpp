// Escape in the main window as main() builds it, under a window manager with
// real key presses: the key closes whatever is open (a drop-down list, a
// popup menu, a menu of the menu bar), cancels work that shows a progress
// window, and quits the program only when nothing is open or running.
#include "app/OBLSaveDialog.h"
#include "app/Prog.h"
#include "app/ProgObj.h"
#include "controls/AdvancedEdit.h"
#include "controls/OBLDialogs.h"
#include "controls/OBLProgressDialogs.h"
#include "controls/SprComboBoxSpr.h"
#include "controls/modal_answer.h"
#include "filelist/FileListView.h"
#include "main_window_test.h"
#include "options/SettingsContainerActionListEditor.h"
#include "options/SettingsContainerSpr.h"
#include "qt_test_util.h"
#include "recording_dialogs.h"
#include "test_util.h"
#include "window_manager_input.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace ombrix;

namespace {

class EscapeKey : public testutil::TMainWindowTest {
protected:
  void SetUp() override { UseFreshConfigFolder("escape_config_"); }
  // As main() does it.
  void Start() {
    prog_ = std::make_unique<Tprog>(QStringList());
    if (!prog_->QP->DoNotShowMainWindow) prog_->show();
    QObject::connect(prog_->m_exit, &QAction::triggered, [this] { ++exits_; });
    ASSERT_TRUE(QTest::qWaitForWindowActive(prog_.get(), 5000));
  }
  static bool WaitFor(const std::function<bool()> &done, int milliseconds = 3000) {
    QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired()) QTest::qWait(10);
    return done();
  }
  // Escape once the popup a click opened is shown: afterwards the popup is
  // closed, the window still open and Exit not run. Screenshots before and
  // after, named by what.
  void EscapeClosesOnly(const std::string &what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() != nullptr; })) << "nothing opened";
    QWidget *popup = QApplication::activePopupWidget();
    QTest::qWait(100);
    testutil::SaveScreenScreenshot(*prog_, popup, "escape_" + what + "_open");
    testutil::PressEscape();
    EXPECT_TRUE(WaitFor([] { return QApplication::activePopupWidget() == nullptr; })) << "still open";
    // Time for a wrong Exit to come.
    QTest::qWait(300);
    EXPECT_EQ(exits_, 0);
    EXPECT_TRUE(prog_->isVisible());
    testutil::SaveScreenScreenshot(*prog_, nullptr, "escape_" + what + "_closed");
  }
  static QPoint Center(QWidget &widget) { return widget.mapToGlobal(widget.rect().center()); }

  std::unique_ptr<Tprog> prog_;
  int exits_ = 0;
};

} // namespace

TEST_F(EscapeKey, ClosesWhatIsOpenAndQuitsOnlyWhenNothingIsUnderWindowManager) {
  OMBRIX_REQUIRE_WINDOW_MANAGER();
  Start();
  ASSERT_FALSE(HasFatalFailure());

  // The drop-down lists: the export format and every combo box the options
  // panel shows once the first column's options are open.
  for (QPushButton *button : prog_->SC->findChildren<QPushButton *>()) {
    if (button->text() == "Options" && button->isVisibleTo(prog_.get())) {
      testutil::ClickAt(Center(*button));
      break;
    }
  }
  QTest::qWait(300);
  std::vector<QComboBox *> combos{prog_->cb_storageformat};
  for (QComboBox *combo : prog_->SC->findChildren<QComboBox *>())
    if (combo->isVisibleTo(prog_.get()) && !combo->visibleRegion().isEmpty()) combos.push_back(combo);
  ASSERT_GE(combos.size(), 2u) << "the options panel shows no combo box";
  for (size_t i = 0; i < combos.size(); ++i) {
    QComboBox *combo = combos[i];
    const std::string name = i == 0 ? std::string("storageformat") : "options_" + std::to_string(i);
    const int index = combo->currentIndex();
    testutil::ClickAt(Center(*combo));
    ASSERT_TRUE(WaitFor([combo] { return combo->view()->isVisible(); })) << name;
    EscapeClosesOnly(name);
    EXPECT_FALSE(combo->view()->isVisible());
    EXPECT_EQ(combo->currentIndex(), index);
    if (HasFatalFailure() || exits_ != 0) return;
  }

  // The list's popup menu.
  testutil::ClickAt(Center(*prog_->lv_files->viewport()), 3);
  EscapeClosesOnly("list_popup_menu");
  if (HasFatalFailure() || exits_ != 0) return;

  // The File menu of the menu bar.
  QMenuBar *bar = prog_->menuBar();
  testutil::ClickAt(bar->mapToGlobal(bar->actionGeometry(prog_->m_file->menuAction()).center()));
  EscapeClosesOnly("file_menu");
  if (HasFatalFailure() || exits_ != 0) return;

  // Nothing open: Escape quits. (The menu bar keeps the keyboard after its
  // menu closed on Escape and takes the next one itself, as on any desktop;
  // a click into the list ends that.)
  testutil::ClickAt(Center(*prog_->lv_files->viewport()));
  QTest::qWait(200);
  ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
  testutil::PressEscape();
  EXPECT_TRUE(WaitFor([this] { return !prog_->isVisible(); })) << "Escape with nothing open did not quit";
  EXPECT_EQ(exits_, 1);
}

// A save or a folder search lets events run under its progress window. A
// click into the main window (its hint above the list) and Escape there
// cancel that work as its Cancel does: the program stays with its list, the
// old file stays, and Exit does not run. Escape in the progress window itself
// is its Cancel, as in any dialog.
TEST_F(EscapeKey, EscapeDuringASaveOrASearchCancelsItAndKeepsTheListUnderWindowManager) {
  OMBRIX_REQUIRE_WINDOW_MANAGER();
  Start();
  ASSERT_FALSE(HasFatalFailure());
  const std::string files = testutil::TestFolder("escape_files_");
  const ombrix::TStrArray listed = MakeTextFiles(files, "listed", 300, 1);
  const ombrix::TStrArray walked = MakeTextFiles(files + "tree/", "walked", 200, 1);
  prog_->QPOpenFiles(listed, {});
  QApplication::processEvents();
  ombrix::TFileListCore &core = prog_->lv_files->Core();
  ASSERT_EQ(core.ItemCount(), 300);
  testutil::TRecordingDialogs dialogs;
  dialogs.Answer = ombrix::mrYes; // save while the readers still read
  const ombrix::TScopedDialogProvider scoped(dialogs);
  const std::string saved = files + "list.txt";
  ombrix::SetSaveFileDialogProvider([&](const ombrix::TSaveFileDialogRequest &) { return saved; });
  prog_->OpenOutputFile = [](const std::string &) { ADD_FAILURE() << "a file was opened"; };
  prog_->OutputProgressRows = 100;

  struct TCase {
    const char *Name;
    bool Search;        // else a save
    bool InMainWindow;  // else in the progress window
  };
  const TCase cases[] = {
      {"save, Escape in the main window", false, true},
      {"search, Escape in the main window", true, true},
      {"save, Escape in the progress window", false, false},
      {"search, Escape in the progress window", true, false},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    testutil::WriteFile(saved, "the old list");
    const int32_t before = core.ItemCount();
    bool canceled = false;
    // The user's click and Escape while the work's progress window is up;
    // the work goes on when the key has done what it does.
    auto pressEscape = [&](ombrix::TBaseProgressDialogObj &window) {
      QWidget *progress = window.Window();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(progress));
      QWidget *target = c.InMainWindow ? static_cast<QWidget *>(prog_.get()) : progress;
      QWidget *clicked = c.InMainWindow ? static_cast<QWidget *>(prog_->la_files_desc)
                                        : progress->findChild<QLabel *>("title");
      ASSERT_NE(clicked, nullptr);
      testutil::ClickAt(clicked->mapToGlobal(QPoint(10, clicked->height() / 2)));
      ASSERT_TRUE(WaitFor([target] { return QApplication::activeWindow() == target; })) << "not active";
      testutil::PressEscape();
      WaitFor([&] { return window.Canceled() || exits_ > 0 || !prog_->isVisible(); });
      // Time for a wrong Exit to come.
      QTest::qWait(300);
      canceled = window.Canceled();
    };
    prog_->OnOutputProgressShown = [&](ombrix::TBaseProgressDialogObj &window) {
      if (!c.Search) pressEscape(window);
    };
    prog_->lv_files->ProgressWindow().OnOpened = [&](ombrix::TFileSearchProgressObj &window) {
      if (c.Search) pressEscape(window);
    };
    dialogs.Messages.clear();
    if (c.Search)
      prog_->QPOpenFiles({}, {files + "tree/"});
    else
      prog_->bt_saveClick();
    QTest::qWait(100);
    EXPECT_TRUE(canceled);
    EXPECT_EQ(exits_, 0);
    EXPECT_TRUE(prog_->isVisible());
    EXPECT_FALSE(ombrix::TRunningWork::Instance().Any());
    EXPECT_TRUE(dialogs.Messages.empty()) << dialogs.Messages[0].Text;
    if (c.Search) {
      // The search stopped at once and kept what it had found.
      EXPECT_GE(core.ItemCount(), before);
      EXPECT_LT(core.ItemCount(), before + 10);
    } else {
      EXPECT_EQ(core.ItemCount(), before);
      EXPECT_EQ(testutil::ReadBytes(saved), "the old list");
    }
    if (exits_ != 0 || !prog_->isVisible()) break;
  }
  prog_->OnOutputProgressShown = {};
  prog_->lv_files->ProgressWindow().OnOpened = {};
  ombrix::SetSaveFileDialogProvider({});

  // Nothing running: Escape in the main window is Exit again.
  testutil::ClickAt(prog_->la_files_desc->mapToGlobal(QPoint(10, prog_->la_files_desc->height() / 2)));
  ASSERT_TRUE(WaitFor([this] { return QApplication::activeWindow() == prog_.get(); }));
  testutil::PressEscape();
  EXPECT_TRUE(WaitFor([this] { return !prog_->isVisible(); })) << "Escape with nothing running did not quit";
  EXPECT_EQ(exits_, 1);
}

// Running work held back the Escape of every window: a non-modal window on
// top (the action-list editor) no longer closed on Escape during a walk or a
// save. Only the main window, whose work runs, waits: Escape in the editor
// closes it and the work goes on; Escape in the main window then cancels the
// work, and Exit does not run.
TEST_F(EscapeKey, EscapeClosesAnEditorOnTopWhileTheMainWindowsWorkRunsUnderWindowManager) {
  OMBRIX_REQUIRE_WINDOW_MANAGER();
  Start();
  ASSERT_FALSE(HasFatalFailure());
  const std::string files = testutil::TestFolder("escape_editor_files_");
  const ombrix::TStrArray listed = MakeTextFiles(files, "listed", 300, 1);
  MakeTextFiles(files + "tree/", "walked", 200, 1);
  prog_->QPOpenFiles(listed, {});
  QApplication::processEvents();
  ombrix::TFileListCore &core = prog_->lv_files->Core();
  testutil::TRecordingDialogs dialogs;
  dialogs.Answer = ombrix::mrYes; // save while the readers still read
  const ombrix::TScopedDialogProvider scoped(dialogs);
  const std::string saved = files + "list.txt";
  ombrix::SetSaveFileDialogProvider([&](const ombrix::TSaveFileDialogRequest &) { return saved; });
  prog_->OpenOutputFile = [](const std::string &) { ADD_FAILURE() << "a file was opened"; };
  prog_->OutputProgressRows = 100;

  for (const bool search : {true, false}) {
    SCOPED_TRACE(search ? "search" : "save");
    testutil::WriteFile(saved, "the old list");
    bool editorClosed = false, canceledByEditor = true, canceled = false;
    auto escapes = [&](ombrix::TBaseProgressDialogObj &window) {
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window.Window()));
      // The editor as an options page opens it: its own window, on top.
      QPointer<ombrix::TSettingsContainerActionListEditorSpr> editor =
          new ombrix::TSettingsContainerActionListEditorSpr(nullptr);
      editor->Setup(0, 0, nullptr, "actionlists", "al", 1, std::string(), 0, 1, 0);
      editor->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.data()));
      QLineEdit *name = editor->NameEdit();
      testutil::ClickAt(name->mapToGlobal(name->rect().center()));
      ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == editor.data(); })) << "editor not active";
      testutil::PressEscape();
      editorClosed = WaitFor([&] { return editor.isNull() || !editor->isVisible(); });
      // Time for a wrong cancel to come.
      QTest::qWait(300);
      canceledByEditor = window.Canceled();
      if (editor) delete editor.data();
      // Then the main window's Escape: the work's Cancel.
      QWidget *hint = prog_->la_files_desc;
      testutil::ClickAt(hint->mapToGlobal(QPoint(10, hint->height() / 2)));
      ASSERT_TRUE(WaitFor([this] { return QApplication::activeWindow() == prog_.get(); })) << "main window not active";
      testutil::PressEscape();
      WaitFor([&] { return window.Canceled() || exits_ > 0 || !prog_->isVisible(); });
      QTest::qWait(300);
      canceled = window.Canceled();
    };
    prog_->OnOutputProgressShown = [&](ombrix::TBaseProgressDialogObj &window) {
      if (!search) escapes(window);
    };
    prog_->lv_files->ProgressWindow().OnOpened = [&](ombrix::TFileSearchProgressObj &window) {
      if (search) escapes(window);
    };
    const int32_t before = core.ItemCount();
    if (search)
      prog_->QPOpenFiles({}, {files + "tree/"});
    else
      prog_->bt_saveClick();
    QTest::qWait(100);
    EXPECT_TRUE(editorClosed) << "Escape did not close the editor";
    EXPECT_FALSE(canceledByEditor) << "Escape in the editor cancelled the main window's work";
    EXPECT_TRUE(canceled) << "Escape in the main window did not cancel its work";
    EXPECT_EQ(exits_, 0);
    EXPECT_TRUE(prog_->isVisible());
    EXPECT_FALSE(ombrix::TRunningWork::Instance().Any());
    if (search) {
      EXPECT_GE(core.ItemCount(), before);
      EXPECT_LT(core.ItemCount(), before + 10);
    } else {
      EXPECT_EQ(testutil::ReadBytes(saved), "the old list");
    }
    if (exits_ != 0 || !prog_->isVisible()) break;
  }
  prog_->OnOutputProgressShown = {};
  prog_->lv_files->ProgressWindow().OnOpened = {};
  ombrix::SetSaveFileDialogProvider({});
}

// Return on the question whether to open more than ten entries at once
// started them all: Yes was its default. Under the window manager, with the
// real keys, Return and Escape in the platform's box both open nothing.
TEST_F(EscapeKey, OpenManyQuestionOpensNothingOnReturnOrEscapeUnderWindowManager) {
  OMBRIX_REQUIRE_WINDOW_MANAGER();
  Start();
  ASSERT_FALSE(HasFatalFailure());
  const std::string files = testutil::TestFolder("open_many_files_");
  prog_->QPOpenFiles(MakeTextFiles(files, "entry", 11, 1), {});
  QApplication::processEvents();
  ASSERT_EQ(prog_->lv_files->Core().ItemCount(), 11);
  std::vector<std::string> opened;
  prog_->lv_files->DesktopServices().Desktop.OpenUrl = [&](const QUrl &url) {
    opened.push_back(url.toLocalFile().toStdString());
    return true;
  };
  prog_->lv_files->setFocus();
  prog_->lv_files->selectAll();
  for (const bool returnKey : {true, false}) {
    SCOPED_TRACE(returnKey ? "Return" : "Escape");
    bool asked = false, leftOpen = false;
    QString defaultButton;
    testutil::AnswerNextModal([&](QWidget *modal) {
      asked = qobject_cast<QMessageBox *>(modal) != nullptr;
      if (!QTest::qWaitForWindowActive(modal, 3000)) ADD_FAILURE() << "the question is not active";
      if (auto *box = qobject_cast<QMessageBox *>(modal); box && box->defaultButton())
        defaultButton = box->defaultButton()->text();
      // The window manager hands the keyboard over a moment later.
      QTest::qWait(200);
      if (returnKey)
        testutil::PressReturn();
      else
        testutil::PressEscape();
      // A box that the key left open goes, so that the test goes on.
      QTimer::singleShot(3000, modal, [modal, &leftOpen] {
        leftOpen = true;
        modal->close();
      });
    });
    prog_->lv_files->OpenSelectedFiles();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(leftOpen) << "the key did not answer";
    EXPECT_EQ(defaultButton, "No");
    QTest::qWait(200);
    EXPECT_TRUE(opened.empty()) << opened.size() << " entries opened";
    EXPECT_EQ(exits_, 0);
    EXPECT_TRUE(prog_->isVisible());
  }
}
