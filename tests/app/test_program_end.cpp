// The program ends with its main window, as main() runs it: Exit, Escape and
// the close of the window manager end the event loop also while the settings
// window is open beside it, and the settings are saved on the way out as
// on any exit. Offscreen, and under a window manager with real input.
#include "app/OBLInfoDialogObj.h"
#include "app/OBLSettingsObject.h"
#include "app/OBLSettingsWindow.h"
#include "app/Prog.h"
#include "app/ProgObj.h"
#include "main_window_test.h"
#include "qt_test_util.h"
#include "test_util.h"
#include "window_manager_input.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace ombrix;

namespace {

enum class TWay { Exit, Escape, WindowClose };

struct TWayCase {
  const char *Name;
  TWay Way;
};

const TWayCase kWays[] = {
    {"exit", TWay::Exit},
    {"escape", TWay::Escape},
    {"window_close", TWay::WindowClose},
};

class ProgramEnd : public testutil::TMainWindowTest {
protected:
  // As main() does it.
  void Start(const std::string &name) {
    UseFreshConfigFolder("program_end_" + name + "_");
    prog_ = std::make_unique<Tprog>(QStringList());
    if (!prog_->QP->DoNotShowMainWindow) prog_->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(prog_.get(), 5000));
    so_ = prog_->QP->SO;
  }
  void TearDown() override {
    if (so_ && so_->SettingsWindow()) so_->SettingsWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    prog_.reset();
    so_ = nullptr;
    testutil::TMainWindowTest::TearDown();
  }
  static bool WaitFor(const std::function<bool()> &done, int milliseconds = 3000) {
    QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired()) QTest::qWait(10);
    return done();
  }
  static QPoint Center(const QWidget &widget) { return widget.mapToGlobal(widget.rect().center()); }
  TSOWindow *SettingsWindow() const { return so_->SettingsWindow(); }
  std::string StartFile() const { return so_->UserFolder() + so_->StartFileName(); }

  // An export option the settings window edits: the first stored edit of
  // the first page. Returns its edit, "" section when there is none.
  QLineEdit *FirstPageEdit(std::string &section, std::string &key) const {
    for (const TSOCustomControlRec &rec : so_->CustomControls()) {
      auto *edit = qobject_cast<QLineEdit *>(rec.Control);
      if (!rec.Used || !rec.Stored || rec.TabIndex != 0 || rec.INIKey.empty() || !edit) continue;
      section = so_->CustomTabs()[0].Name;
      key = rec.INIKey;
      return edit;
    }
    return nullptr;
  }

  // Runs the event loop as main() does until it ends or, when the program
  // does not end, until a long wait has passed; `wayOut` runs from inside
  // it. Returns whether it ended by itself.
  bool RunUntilTheProgramEnds(const std::function<void()> &wayOut) {
    bool taken = false, stuck = false;
    QTimer::singleShot(0, [&] {
      wayOut();
      taken = true;
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
      stuck = true;
      QCoreApplication::exit(1);
    });
    watchdog.start(20000);
    const int result = QApplication::exec();
    watchdog.stop();
    EXPECT_TRUE(taken) << "the program ended before the way out was taken";
    EXPECT_EQ(result, 0);
    return taken && !stuck;
  }

  // What every way out leaves behind: the program ended, no window of it is
  // shown, and the start file holds what the settings window changed.
  void ExpectEndedWithTheSettingsSaved(bool endedByItself, const std::string &section, const std::string &key,
                                       const std::string &value) {
    EXPECT_TRUE(endedByItself) << "the program went on running after its main window closed";
    EXPECT_FALSE(prog_->isVisible());
    EXPECT_EQ(SettingsWindow(), nullptr) << "the settings window is still open";
    const std::string saved = testutil::ReadBytes(StartFile());
    EXPECT_NE(saved.find("autosave=1"), std::string::npos) << saved;
    EXPECT_NE(saved.find("[" + section + "]"), std::string::npos) << saved;
    EXPECT_NE(saved.find(key + "=" + value), std::string::npos) << saved;
  }

  std::unique_ptr<Tprog> prog_;
  TSettingsObj *so_ = nullptr;
};

} // namespace

// Offscreen: the Settings menu opens the window; there the user asks for
// saving at exit and changes an export option; then the way out is taken in
// the main window.
TEST_F(ProgramEnd, ExitEscapeOrCloseWithTheSettingsWindowOpenEndTheProgram) {
  for (const TWayCase &c : kWays) {
    SCOPED_TRACE(c.Name);
    Start(c.Name);
    ASSERT_FALSE(HasFatalFailure());
    auto *save = prog_->findChild<QAction *>("m_settings_save");
    ASSERT_NE(save, nullptr);
    save->trigger();
    ASSERT_NE(SettingsWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(SettingsWindow(), 5000));
    auto *autoSave = SettingsWindow()->findChild<QCheckBox *>("cb_save_auto");
    ASSERT_NE(autoSave, nullptr);
    ASSERT_FALSE(autoSave->isChecked());
    QTest::mouseClick(autoSave, Qt::LeftButton, {}, QPoint(8, autoSave->height() / 2));
    ASSERT_TRUE(so_->AutoSaveOnExit());
    std::string section, key;
    QLineEdit *edit = FirstPageEdit(section, key);
    ASSERT_NE(edit, nullptr) << "the first settings page has no edit";
    const std::string value = std::string("changed before ") + c.Name;
    edit->setText(QString::fromStdString(value));
    ASSERT_FALSE(QFileInfo::exists(QString::fromStdString(StartFile())));

    if (c.Way == TWay::Escape) {
      prog_->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(prog_.get(), 5000));
    }
    const bool ended = RunUntilTheProgramEnds([&] {
      switch (c.Way) {
      case TWay::Exit:
        prog_->m_exit->trigger();
        break;
      case TWay::Escape:
        QTest::keyClick(prog_.get(), Qt::Key_Escape);
        break;
      case TWay::WindowClose:
        prog_->windowHandle()->close();
        break;
      }
    });
    ExpectEndedWithTheSettingsSaved(ended, section, key, value);
    TearDown();
    if (HasFailure()) return;
  }
}

// The same with real clicks and keys: Settings > Save or Load Settings from
// the menu bar, the auto-save box clicked, and then File > Exit clicked,
// Escape pressed in the main window, or its close asked of the window manager.
TEST_F(ProgramEnd, ExitEscapeOrCloseWithTheSettingsWindowOpenEndTheProgramUnderWindowManager) {
  OMBRIX_REQUIRE_WINDOW_MANAGER();
  for (const TWayCase &c : kWays) {
    SCOPED_TRACE(c.Name);
    Start(std::string("wm_") + c.Name);
    ASSERT_FALSE(HasFatalFailure());
    QMenuBar *bar = prog_->menuBar();
    auto *settingsMenu = bar->findChild<QMenu *>("m_settings");
    auto *save = prog_->findChild<QAction *>("m_settings_save");
    ASSERT_NE(settingsMenu, nullptr);
    ASSERT_NE(save, nullptr);
    testutil::ClickAt(bar->mapToGlobal(bar->actionGeometry(settingsMenu->menuAction()).center()));
    ASSERT_TRUE(WaitFor([settingsMenu] { return settingsMenu->isVisible(); })) << "the Settings menu did not open";
    QTest::qWait(100);
    testutil::ClickAt(settingsMenu->mapToGlobal(settingsMenu->actionGeometry(save).center()));
    ASSERT_TRUE(WaitFor([this] { return SettingsWindow() && QApplication::activeWindow() == SettingsWindow(); }))
        << "the settings window did not open";
    auto *autoSave = SettingsWindow()->findChild<QCheckBox *>("cb_save_auto");
    ASSERT_NE(autoSave, nullptr);
    // The window manager may still be placing the new window: a click that
    // missed the box is given again.
    for (int attempt = 0; attempt < 5 && !so_->AutoSaveOnExit(); ++attempt) {
      testutil::ClickAt(autoSave->mapToGlobal(QPoint(8, autoSave->height() / 2)));
      WaitFor([this] { return so_->AutoSaveOnExit(); }, 1000);
    }
    ASSERT_TRUE(so_->AutoSaveOnExit()) << "the click did not reach the check box";
    std::string section, key;
    QLineEdit *edit = FirstPageEdit(section, key);
    ASSERT_NE(edit, nullptr) << "the first settings page has no edit";
    const std::string value = std::string("changed before ") + c.Name;
    edit->setText(QString::fromStdString(value));
    testutil::SaveScreenScreenshot(*prog_, SettingsWindow(), std::string("program_end_settings_open_") + c.Name);

    // Into the main window, as the user goes back there.
    if (c.Way == TWay::Exit) {
      testutil::ClickAt(bar->mapToGlobal(bar->actionGeometry(prog_->m_file->menuAction()).center()));
      ASSERT_TRUE(WaitFor([this] { return prog_->m_file->isVisible(); })) << "the File menu did not open";
      QTest::qWait(100);
    } else if (c.Way == TWay::Escape) {
      testutil::ClickAt(prog_->la_files_desc->mapToGlobal(QPoint(10, prog_->la_files_desc->height() / 2)));
      ASSERT_TRUE(WaitFor([this] { return QApplication::activeWindow() == prog_.get(); }));
    }
    ASSERT_TRUE(SettingsWindow() && SettingsWindow()->isVisible());
    const bool ended = RunUntilTheProgramEnds([&] {
      switch (c.Way) {
      case TWay::Exit:
        testutil::ClickAt(prog_->m_file->mapToGlobal(prog_->m_file->actionGeometry(prog_->m_exit).center()));
        break;
      case TWay::Escape:
        testutil::PressEscape();
        break;
      case TWay::WindowClose:
        testutil::CloseThroughWindowManager(prog_->winId());
        break;
      }
    });
    ExpectEndedWithTheSettingsSaved(ended, section, key, value);
    TearDown();
    if (HasFailure()) return;
  }
}

// The info window is not modal either: Exit with it open ends the program
// and takes the window with it.
TEST_F(ProgramEnd, ExitWithTheInfoWindowOpenEndsTheProgram) {
  Start("info");
  ASSERT_FALSE(HasFatalFailure());
  auto *introduction = prog_->findChild<QAction *>("m_info0");
  ASSERT_NE(introduction, nullptr);
  introduction->trigger();
  QPointer<QWidget> info = prog_->QP->Info->Window();
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(info, 5000));
  const bool ended = RunUntilTheProgramEnds([this] { prog_->m_exit->trigger(); });
  EXPECT_TRUE(ended) << "the program went on running after its main window closed";
  EXPECT_FALSE(prog_->isVisible());
  EXPECT_TRUE(!info || !info->isVisible()) << "the info window is still open";
}
