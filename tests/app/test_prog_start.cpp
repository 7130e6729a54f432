// The start-up sequence of the program object on a recording window: the
// order of its steps, the splash, the warning for a program still inside a
// ZIP folder, hidden and batch starts, and the close and show take-over.
#include "app/OBLInfoDialogObj.h"
#include "app/OBTSplash.h"
#include "app/Prog.h"
#include "app/ProgObj.h"
#include "base/OBLConfig.h"
#include "controls/OBLDialogs.h"
#include "texts/SprResGlobal.h"
#include "texts/SprResProgram.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QDir>
#include <QFontDatabase>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace ombrix;

namespace {

// A main window that records what reaches its own handlers.
class TRecordingWindow : public QMainWindow {
public:
  // Each handler appends a line here, so a test can tell which requests reached the window itself
  // and in what order.
  std::vector<std::string> Trace;
  // When set, closeEvent ignores the event, so close() returns false and the window stays open.
  bool RefuseClose = false;
  // Must be set before the window is shown, since showEvent reads through it.
  TOBTProgObj *QP = nullptr;

protected:
  // Records the request even when it is then refused, so a missing entry means the request never
  // reached this handler.
  void closeEvent(QCloseEvent *event) override {
    Trace.push_back("window close");
    if (RefuseClose) event->ignore();
  }
  void showEvent(QShowEvent *) override {
    // Records how many window values are still queued when this handler runs; 0 shows the program
    // object applied them before passing the show on.
    Trace.push_back("window show, pending " + std::to_string(QP->SO->PendingWindowValueCount()));
  }
};

// Answers dialogs and notes whether a splash was up at the time.
class TRecordingDialogs : public TDialogProvider {
public:
  // Each entry is caption, first 24 characters of the text, button, and whether a splash existed
  // at that moment, joined by "|".
  std::vector<std::string> Shown;
  void ShowOKDialog(const std::string &caption, const std::string &text, const std::string &ok) override {
    // Cutting the text to 24 characters keeps comparisons independent of the full message wording.
    Shown.push_back(caption + "|" + text.substr(0, 24) + "|" + ok + (CurrentSplash() ? "|splash" : "|no splash"));
  }
  int32_t QuestionDialogEx(const std::string &, const std::string &, const std::string &, const std::string &,
                           const std::string &, const std::string &, bool) override {
    // Every question gets the same fixed answer, so no test waits on a user.
    return 7;
  }
  int32_t QuestionDialogStd(const std::string &, const std::string &, const std::string &, const std::string &,
                            const std::string &) override {
    return 7;
  }
  std::string InputDialog(const std::string &, const std::string &, const std::string &, const std::string &,
                          const std::string &, const TStrArray &, int32_t, bool, const TStrArray &) override {
    return kNotGiven;
  }
};

class ProgStart : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // Fontconfig parses its configuration once, under the real folder: parsed
    // again under the tests' folder it leaks.
    (void)QFontDatabase::families();
  }
  // The texts and language are loaded and the locale fixed to en_US before the program object
  // exists, so it picks the English splash; XDG_CONFIG_HOME is redirected to a fresh folder so
  // start files never touch the real configuration.
  void SetUp() override {
    RegisterProgramTexts();
    LoadLanguage(0);
    QLocale::setDefault(QLocale("en_US"));
    CloseSplash();
    config = testutil::TestFolder("start_config_");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    window = std::make_unique<TRecordingWindow>();
    window->resize(400, 300);
    // Each test gets a new program object bound to a new recording window, and QP is handed to the
    // window before anything can show it.
    QP = new TOBTProgObj(window.get());
    window->QP = QP;
    Tprog::SetProgramObjectValues(*QP);
    QP->SetProgramFolder(testutil::TestFolder("start_program_"));
    // Collects the number of every start step in the order Start reaches it.
    QP->OnStartStep = [this](int32_t step) { steps.push_back(step); };
    // Collects the value of main/mark from each settings load, or an empty string when the key is
    // absent.
    QP->OnSettingsLoad = [this](TConfigSaver &ini) { loaded.push_back(ini.ReadString("main", "mark", "")); };
  }
  // The splash is closed before the window goes, and locale and environment are put back so the
  // next test starts from the same state.
  void TearDown() override {
    CloseSplash();
    window.reset();
    QLocale::setDefault(QLocale::c());
    unsetenv("XDG_CONFIG_HOME");
    LoadLanguage(0);
  }
  // close() alone may not destroy the splash at once; the guarded pointer turns null only when the
  // object is gone, so this waits up to 2000 ms for that and ignores a timeout.
  static void CloseSplash() {
    QPointer<TSplashScreen> splash = CurrentSplash();
    if (splash) splash->close();
    (void)QTest::qWaitFor([&] { return splash.isNull(); }, 2000);
  }
  std::string StartFile() const { return GetUserConfigFolder("Ombrix") + "start.oxs"; }

  std::string config;
  std::unique_ptr<TRecordingWindow> window;
  TOBTProgObj *QP = nullptr;
  std::vector<int32_t> steps;
  TStrArray loaded;
};

} // namespace

// A start file with a known mark proves settings are read from it exactly once during Start.
TEST_F(ProgStart, RunsItsStepsInOrderWithSplashSettingsAndMenus) {
  testutil::WriteFile(StartFile(), "[main]\r\nmark=from start file\r\n");
  EXPECT_TRUE(QP->Start());
  // Fourteen steps, each reported once and in ascending order.
  EXPECT_EQ(steps, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
  TSplashScreen *splash = CurrentSplash();
  ASSERT_NE(splash, nullptr);
  // Both pictures are converted to RGB32 so only pixels are compared, not storage formats.
  EXPECT_EQ(splash->SplashImage->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
            DefaultSplashImageEN().convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(splash->SplashTimer->interval(), 500);
  EXPECT_EQ(loaded, TStrArray{"from start file"});
  EXPECT_NE(window->findChild<QMenu *>("m_settings"), nullptr);
  EXPECT_NE(window->findChild<QMenu *>("m_software"), nullptr);
  EXPECT_NE(window->findChild<QMenu *>("m_info"), nullptr);
  EXPECT_EQ(window->windowTitle(), "Ombrix");
  EXPECT_FALSE(QP->DoNotShowMainWindow);
  EXPECT_FALSE(QP->TerminateRequested);
  EXPECT_EQ(QP->SO->ProgName, "Ombrix");
  EXPECT_EQ(QP->SO->ProgURLRef, "&rf=oxewen" + QP->ProgVersionAsYYMMDD());
  EXPECT_EQ(QP->SO->StartFileName(), "start.oxs");
  EXPECT_TRUE(QP->SO->Languages == QP->Languages());
  EXPECT_EQ(QP->Info->ProgID, "OX");
  EXPECT_EQ(QP->Info->ProgURLRef, "&rf=oxhwen" + QP->ProgVersionAsYYMMDD());
}

// The splash picture follows the default locale: German picks the German picture, a missing German
// picture falls back to English, and with neither there is no splash at all.
TEST_F(ProgStart, GermanSplashForGermanAndNoneWithoutPictures) {
  QLocale::setDefault(QLocale("de_DE"));
  EXPECT_TRUE(QP->Start());
  ASSERT_NE(CurrentSplash(), nullptr);
  EXPECT_EQ(CurrentSplash()->SplashImage->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
            DefaultSplashImageDE().convertToFormat(QImage::Format_RGB32));
  CloseSplash();
  // German with no German picture falls back to the English one.
  QP->SetImgSplashScreenDE(QImage());
  QP->ShowSplashScreen();
  ASSERT_NE(CurrentSplash(), nullptr);
  // 250 by 300 is the size of the English picture, so the fallback is visible in the size.
  EXPECT_EQ(CurrentSplash()->SplashImage->pixmap().size(), QSize(250, 300));
  CloseSplash();
  QP->SetImgSplashScreenEN(QImage());
  QP->ShowSplashScreen();
  EXPECT_EQ(CurrentSplash(), nullptr);
}

// A program folder whose last name ends in .zip, in any letter case and with or without a trailing
// slash, counts as unextracted; ".zip.d" does not.
TEST_F(ProgStart, WarnsOnceBeforeTheSplashInsideAZipFolder) {
  struct TCase {
    std::string folder;
    bool warns;
  };
  const TCase cases[] = {
      {"/home/me/Downloads/ombrix.ZIP/", true},
      {"/home/me/Downloads/ombrix.zip", true},
      {"/home/me/Downloads/ombrix.zip.d/", false},
      {"/home/me/ombrix/", false},
  };
  for (const TCase &c : cases) {
    CloseSplash();
    TRecordingDialogs dialogs;
    // Dialogs are answered by the recorder only while this scope lasts.
    TScopedDialogProvider scoped(dialogs);
    TRecordingWindow host;
    auto *qp = new TOBTProgObj(&host);
    host.QP = qp;
    qp->SetImgSplashScreenEN(DefaultSplashImageEN());
    qp->SetProgramFolder(c.folder);
    EXPECT_TRUE(qp->Start());
    if (c.warns) {
      ASSERT_EQ(dialogs.Shown.size(), 1u) << c.folder;
      // "no splash" proves the warning is shown before the splash appears.
      EXPECT_EQ(dialogs.Shown[0], "Warning|" + TextTable[814].substr(0, 24) + "|OK|no splash");
    } else {
      EXPECT_TRUE(dialogs.Shown.empty()) << c.folder;
    }
    // The warning does not stop the start; the splash still follows.
    EXPECT_NE(CurrentSplash(), nullptr);
  }
  // Switched off: no warning.
  CloseSplash();
  TRecordingDialogs dialogs;
  TScopedDialogProvider scoped(dialogs);
  // With the warning switched off even a .zip folder shows nothing.
  QP->ShowWarningIfAppIsNotExtracted = false;
  QP->SetProgramFolder("/tmp/ombrix.zip/");
  QP->Start();
  EXPECT_TRUE(dialogs.Shown.empty());
}

// -hide and -tray hide the window only when their switch is on; -batch and -cl need the batch
// processor, and then Start returns false, hides the window, skips the splash and asks the program
// to end.
TEST_F(ProgStart, HideOnlyWhenAllowedAndBatchOnlyWithTheProcessor) {
  struct TCase {
    TStrArray params;
    bool enableHide, enableTray, enableBatch;
    bool result, hidden, splash, batch;
  };
  const TCase cases[] = {
      {{"-hide"}, false, false, false, true, false, true, false},
      {{"-hide"}, true, false, false, true, true, false, false},
      {{"-tray"}, false, false, false, true, false, true, false},
      {{"-tray"}, false, true, false, true, true, false, false},
      {{"-batch"}, false, false, false, true, false, true, false},
      {{"-batch"}, false, false, true, false, true, false, true},
      {{"-cl"}, false, false, true, false, true, false, true},
      {{"-Hide"}, true, false, false, true, false, true, false}, // exact spelling only
  };
  for (const TCase &c : cases) {
    CloseSplash();
    TRecordingWindow host;
    auto *qp = new TOBTProgObj(&host);
    host.QP = qp;
    qp->SetImgSplashScreenEN(DefaultSplashImageEN());
    qp->SetProgramFolder(testutil::TestFolder("start_hide_"));
    qp->Parameters = c.params;
    qp->EnableParameterHide = c.enableHide;
    qp->SetEnableParameterTray(c.enableTray);
    qp->EnableBatchProcessor = c.enableBatch;
    std::string name;
    // The joined parameters label each failure message.
    for (const std::string &p : c.params) name += p + " ";
    EXPECT_EQ(qp->Start(), c.result) << name;
    EXPECT_EQ(qp->DoNotShowMainWindow, c.hidden) << name;
    EXPECT_EQ(CurrentSplash() != nullptr, c.splash) << name;
    EXPECT_EQ(qp->BatchMode, c.batch) << name;
    EXPECT_EQ(qp->TerminateRequested, c.batch) << name;
    // A batch run builds no menus.
    EXPECT_EQ(host.findChild<QMenu *>("m_info") != nullptr, !c.batch) << name;
  }
}

// With auto-save on exit, every close request writes the start file first and only then does the
// window's own handler decide whether to close.
TEST_F(ProgStart, SavesOnEveryCloseRequestThenTheWindowDecides) {
  QP->SplashScreenAutoShow = false;
  ASSERT_TRUE(QP->Start());
  QP->SO->SetAutoSaveOnExit(true);
  window->show();
  window->RefuseClose = true;
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(QFile::exists(QString::fromStdString(StartFile())));
  EXPECT_EQ(window->Trace.back(), "window close");
  // Deleting the file shows the second, accepted close saves again.
  QFile::remove(QString::fromStdString(StartFile()));
  window->RefuseClose = false;
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(QFile::exists(QString::fromStdString(StartFile())));
}

// With close-to-tray and a tray available, a close request saves, hides the window and shows the
// tray icon without reaching the window's handler; the tray's exit later closes through that
// handler.
TEST_F(ProgStart, CloseToTrayHidesAndTheTraysExitCloses) {
  QP->SplashScreenAutoShow = false;
  QP->TrayCloseToTrayIcon = true;
  QP->TrayAvailable = [] { return true; };
  ASSERT_TRUE(QP->Start());
  ASSERT_NE(QP->TrayIcon(), nullptr);
  QP->SO->SetAutoSaveOnExit(true);
  window->show();
  window->Trace.clear();
  EXPECT_FALSE(window->close());
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(QP->TrayIcon()->isVisible());
  EXPECT_TRUE(QFile::exists(QString::fromStdString(StartFile())));
  // The window's own handler never heard of the refused request.
  EXPECT_TRUE(window->Trace.empty());
  QP->TrayRestore();
  EXPECT_TRUE(window->isVisible());
  QP->TrayExit();
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->Trace.back(), "window close");
}

// When no tray is available, close-to-tray is skipped and the request goes through to the window
// as usual.
TEST_F(ProgStart, CloseToTrayWithoutATrayClosesTheWindow) {
  QP->SplashScreenAutoShow = false;
  QP->TrayCloseToTrayIcon = true;
  QP->TrayAvailable = [] { return false; };
  ASSERT_TRUE(QP->Start());
  ASSERT_NE(QP->TrayIcon(), nullptr);
  window->show();
  EXPECT_TRUE(window->close());
  EXPECT_EQ(window->Trace.back(), "window close");
}

// A window value queued after Start is applied during the show, before the window's own showEvent
// runs.
TEST_F(ProgStart, ShowAppliesQueuedWindowValuesBeforeTheWindowsHandler) {
  QP->SplashScreenAutoShow = false;
  ASSERT_TRUE(QP->Start());
  QP->SO->AddPendingWindowValue(window.get(), 8, 1, "");
  ASSERT_EQ(QP->SO->PendingWindowValueCount(), 1);
  window->show();
  ASSERT_FALSE(window->Trace.empty());
  EXPECT_EQ(window->Trace.back(), "window show, pending 0");
}

// With a null window, Start still succeeds and shows the splash, skipping steps that need the
// window.
TEST_F(ProgStart, WithoutAWindowTheWindowStepsAreSkipped) {
  TOBTProgObj alone(nullptr);
  alone.SetProgramFolder(testutil::TestFolder("start_alone_"));
  alone.SetImgSplashScreenEN(DefaultSplashImageEN());
  alone.ProgNameDE = "Ombrix";
  EXPECT_TRUE(alone.Start());
  EXPECT_NE(CurrentSplash(), nullptr);
}

// The program's own main window with its start picture over it: centred on
// the screen, no frame. The whole screen is saved so that both show.
TEST_F(ProgStart, ScreenshotSplashOverTheMainWindow) {
  CloseSplash();
  Tprog prog{QStringList()};
  QScreen *screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  QRect frame = prog.geometry();
  frame.moveCenter(screen->geometry().center());
  prog.move(frame.topLeft());
  prog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&prog, 2000));
  QPointer<TSplashScreen> splash = CurrentSplash();
  ASSERT_TRUE(splash);
  splash->SplashTimer->stop(); // keep it up for the picture
  splash->raise();
  (void)QTest::qWaitForWindowExposed(splash.data(), 2000);
  QTest::qWait(200);
  const QRect area = screen->geometry();
  // The splash centre must lie within one pixel of the screen centre on each axis.
  EXPECT_LE(std::abs(splash->geometry().center().x() - area.center().x()), 1);
  EXPECT_LE(std::abs(splash->geometry().center().y() - area.center().y()), 1);
  EXPECT_EQ(splash->size(), QSize(250, 300));
  QDir().mkpath(OMBRIX_SCREENSHOT_DIR);
  // grabWindow(0) captures the whole screen, so main window and splash appear together.
  screen->grabWindow(0).save(QString(OMBRIX_SCREENSHOT_DIR) + "/start_splash_over_main_window.png");
  CloseSplash();
}
