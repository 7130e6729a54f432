// Windows that open while work shows its progress window, under a window
// manager with real clicks: the progress window stays on top, and a print
// dialog the user opens meanwhile shows above it and takes the clicks on its
// fields.
#include "app/Prog.h"
#include "app/ProgObj.h"
#include "controls/OBLDialogs.h"
#include "controls/OBLProgressDialogs.h"
#include "filelist/FileListView.h"
#include "main_window_test.h"
#include "qt_test_util.h"
#include "recording_dialogs.h"
#include "test_util.h"
#include "window_manager_input.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace ombrix;

namespace {

bool WaitFor(const std::function<bool()> &done, int milliseconds = 5000) {
  QDeadlineTimer deadline(milliseconds);
  while (!done() && !deadline.hasExpired()) QTest::qWait(10);
  return done();
}

QPoint Center(const QWidget &widget) { return widget.mapToGlobal(widget.rect().center()); }

// Position of a window in the window manager's stacking order (bottom 0);
// -1 when it is not there.
int StackPosition(const QWidget &window) {
  const std::vector<unsigned long> order = testutil::StackingOrder();
  // The window system's id: a window raised before it is mapped gets a new one.
  const auto found = std::find(order.begin(), order.end(), static_cast<unsigned long>(window.windowHandle()->winId()));
  return found == order.end() ? -1 : static_cast<int>(found - order.begin());
}

// What the screen shows in an area, with the window manager's frames.
void SaveScreenshot(const QRect &area, const std::string &name) {
  QDir().mkpath(OMBRIX_SCREENSHOT_DIR);
  QScreen *screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QPixmap shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
  EXPECT_TRUE(shot.save(QString::fromStdString(std::string(OMBRIX_SCREENSHOT_DIR) + "/" + name + ".png")));
}

// The windows that mouse presses reached, as Qt hands them to widgets.
class TPressRecorder : public QObject {
public:
  TPressRecorder() { qApp->installEventFilter(this); }
  ~TPressRecorder() override { qApp->removeEventFilter(this); }
  std::vector<QWidget *> Windows;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType())
      Windows.push_back(static_cast<QWidget *>(watched)->window());
    return false;
  }
};

// A field of the dialog that a click gives the keyboard to.
QWidget *SomeField(QWidget &dialog) {
  for (QWidget *field : dialog.findChildren<QWidget *>()) {
    const bool kind = qobject_cast<QAbstractSpinBox *>(field) || qobject_cast<QLineEdit *>(field);
    if (kind && field->isVisible() && field->isEnabled() && !qobject_cast<QComboBox *>(field->parentWidget()) &&
        !qobject_cast<QAbstractSpinBox *>(field->parentWidget()) && field->width() > 20)
      return field;
  }
  return nullptr;
}

class WindowsAboveWork : public testutil::TMainWindowTest {
protected:
  void SetUp() override { UseFreshConfigFolder("above_work_config_"); }
  // As main() does it.
  void Start() {
    prog_ = std::make_unique<Tprog>(QStringList());
    if (!prog_->QP->DoNotShowMainWindow) prog_->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(prog_.get(), 5000));
  }

  // The print dialog as the user meets it: above the search's window, active,
  // and a click on one of its fields lands there, also where the progress
  // window lies under that field. Closed with its Cancel button.
  void CheckPrintDialog(QPrintDialog &dialog, QWidget &progress) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QWidget *field = SomeField(dialog);
    ASSERT_NE(field, nullptr) << "the print dialog shows no field";
    // The progress window under the field's middle (where it stood before,
    // it covered the dialog too).
    const QPoint target = Center(*field);
    progress.move(target - QPoint(progress.width() / 2, progress.height() / 2));
    ASSERT_TRUE(WaitFor([&] { return progress.frameGeometry().contains(target); }));
    EXPECT_TRUE(WaitFor([&] { return StackPosition(dialog) > StackPosition(progress) && StackPosition(progress) >= 0; }))
        << "the print dialog lies under the search's window: " << StackPosition(dialog) << " under "
        << StackPosition(progress);
    EXPECT_TRUE(WaitFor([&] { return testutil::ActiveWindow() == dialog.windowHandle()->winId(); })) << "the dialog is not active";
    QTest::qWait(200);
    SaveScreenshot(progress.frameGeometry() | dialog.frameGeometry(), "print_dialog_above_search_window");

    TPressRecorder presses;
    testutil::ClickAt(target);
    EXPECT_TRUE(WaitFor([&] { return !presses.Windows.empty(); })) << "the click reached no window of the program";
    for (QWidget *window : presses.Windows) EXPECT_EQ(window, &dialog) << "a click went past the dialog";
    EXPECT_TRUE(WaitFor([&] { return field->hasFocus() || field->isAncestorOf(QApplication::focusWidget()); }))
        << "the field did not take the keyboard";

    QPushButton *cancel = nullptr;
    if (auto *buttons = dialog.findChild<QDialogButtonBox *>())
      cancel = buttons->button(QDialogButtonBox::Cancel);
    ASSERT_NE(cancel, nullptr);
    testutil::ClickAt(Center(*cancel));
    if (!WaitFor([&] { return !dialog.isVisible(); })) {
      ADD_FAILURE() << "Cancel did not close the dialog";
      dialog.reject();
    }
  }

  std::unique_ptr<Tprog> prog_;
};

} // namespace

// File > Print List… while a folder search runs: "The search is still
// running…" answered Yes, then Qt's print dialog opens above "Add Files".
TEST_F(WindowsAboveWork, PrintDialogDuringASearchIsOnTopAndTakesClicksUnderWindowManager) {
  OMBRIX_REQUIRE_WINDOW_MANAGER();
  Start();
  ASSERT_FALSE(HasFatalFailure());
  const std::string files = testutil::TestFolder("above_work_files_");
  prog_->QPOpenFiles(MakeTextFiles(files, "listed", 20, 1), {});
  QApplication::processEvents();
  ASSERT_EQ(prog_->lv_files->Core().ItemCount(), 20);
  for (int folder = 0; folder < 3; ++folder)
    MakeTextFiles(files + "tree/" + std::to_string(folder) + "/", "walked", 10, 1);
  testutil::TRecordingDialogs dialogs;
  dialogs.Answer = mrYes;
  const TScopedDialogProvider scoped(dialogs);

  TFileListCore &core = prog_->lv_files->Core();
  QWidget *progress = nullptr;
  TFileSearchProgressObj *search = nullptr;
  bool checked = false;
  // Looks from inside the print dialog's own event loop.
  QTimer watch;
  watch.setInterval(20);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
    if (dialog == nullptr || checked) return;
    checked = true;
    watch.stop();
    CheckPrintDialog(*dialog, *progress);
    if (dialog->isVisible()) dialog->reject();
  });
  std::string question;
  // The user's clicks come the first time the walk lets events run, and the
  // walk waits for them there: it cannot end before, however fast it is.
  QTimer user;
  user.setInterval(0);
  QObject::connect(&user, &QTimer::timeout, [&] {
    if (!core.IsSearching() || search == nullptr) return;
    user.stop();
    question = core.StillAddingQuestion();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(progress));
    // Out of the way of the menu bar, as the user would move it.
    const QRect screen = progress->screen()->availableGeometry();
    progress->move(screen.right() - progress->frameGeometry().width() - 10,
                   screen.bottom() - progress->frameGeometry().height() - 10);
    QTest::qWait(200);
    watch.start();
    // File > Print List….
    QMenuBar *bar = prog_->menuBar();
    testutil::ClickAt(bar->mapToGlobal(bar->actionGeometry(prog_->m_file->menuAction()).center()));
    QMenu *menu = prog_->m_file;
    ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); })) << "the File menu did not open";
    QTest::qWait(100);
    testutil::ClickAt(menu->mapToGlobal(menu->actionGeometry(prog_->m_print).center()));
    EXPECT_TRUE(WaitFor([&] { return checked && QApplication::activeModalWidget() == nullptr; }, 20000));
    search->ButtonCancelClick();
  });
  prog_->lv_files->ProgressWindow().OnOpened = [&](TFileSearchProgressObj &window) {
    search = &window;
    progress = window.Window();
    // Its redraws let events run from the walk's first folder on.
    window.RefreshGUIInterval = 0;
    user.start();
  };
  prog_->QPOpenFiles({}, {files + "tree/"});
  prog_->lv_files->ProgressWindow().OnOpened = {};
  EXPECT_FALSE(question.empty()) << "the walk ended before the user's clicks";
  EXPECT_TRUE(checked) << "no print dialog opened";
  ASSERT_EQ(dialogs.Questions.size(), 1u);
  EXPECT_EQ(dialogs.Questions[0].Text, question);
  EXPECT_FALSE(TRunningWork::Instance().Any());
}
