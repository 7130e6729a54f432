// The progress window: rows, throttled redraws against a fake clock,
// Cancel, Escape and a window-manager close, and the register of running work.
#include "controls/EscapeOrder.h"
#include "controls/OBLProgressDialogs.h"
#include "qt_test_util.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

using namespace ombrix;

namespace {

// A clock the test moves by hand; counts how often it is read, which is
// once per RefreshGUI after the first Show.
struct TFakeClock {
  uint32_t now = 1000;
  int reads = 0;
  TBaseProgressDialogObj::TTickSource Source() {
    return [this] {
      ++reads;
      return now;
    };
  }
};

QString Value(const TBaseProgressDialogObj &dialog, const char *name) {
  const auto *label = dialog.Window()->findChild<QLabel *>(QString::fromLatin1(name));
  return label ? label->text() : QStringLiteral("<no row>");
}

QStringList RowCaptions(const TBaseProgressDialogObj &dialog) {
  QStringList captions;
  QList<QLabel *> labels = dialog.Window()->findChildren<QLabel *>();
  std::sort(labels.begin(), labels.end(), [](QLabel *a, QLabel *b) {
    return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
  });
  for (QLabel *label : labels)
    if (!label->objectName().startsWith(QLatin1String("value")) && !label->text().isEmpty()) captions << label->text();
  return captions;
}

} // namespace

TEST(ProgressDialog, SearchVariantDefaultsAndRows) {
  TFileSearchProgressObj dialog;
  EXPECT_EQ(dialog.FileCount(), 0);
  EXPECT_EQ(dialog.StrStatus, "Found:");
  EXPECT_EQ(dialog.StrCurrentFile, "Last found:");
  EXPECT_EQ(dialog.StrCaption, "Caption");
  EXPECT_EQ(dialog.StrNoToAll, "No to all");
  EXPECT_EQ(dialog.RefreshGUIInterval, 200);
  EXPECT_TRUE(dialog.AutoRefreshGUIOnValueChange);
  EXPECT_FALSE(dialog.ShowLabelTargetFile);
  EXPECT_EQ(dialog.Window(), nullptr);
  dialog.RefreshGUI(); // before Show: nothing to draw, no crash
  dialog.Show();
  ASSERT_NE(dialog.Window(), nullptr);
  EXPECT_GE(dialog.Window()->width(), 700);
  EXPECT_FALSE(dialog.Window()->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(dialog.Window()->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(dialog.Window()->isModal());
  EXPECT_EQ(dialog.Window()->findChild<QProgressBar *>(), nullptr);
  EXPECT_EQ(RowCaptions(dialog), (QStringList{"Caption", "Found:", "Last found:", "Searched Files:",
                                              "Current Folder:", "Searched Folders:"}));
  dialog.RefreshGUI();
  EXPECT_EQ(Value(dialog, "valueStatus"), "0");
  EXPECT_GE(dialog.Window()->findChild<QPushButton *>()->width(), 80);
}

TEST(ProgressDialog, TextsAreTakenWhenTheWindowIsBuilt) {
  TBaseProgressDialogObj dialog(nullptr, 0);
  dialog.ShowLabelCurrentFile = true;
  dialog.ShowLabelTargetFile = true;
  dialog.StrCaption = "Copying";
  dialog.Show();
  dialog.StrCaption = "Later";
  dialog.ShowLabelStatus = true;
  dialog.Show();
  EXPECT_EQ(dialog.Window()->windowTitle(), "Copying");
  // With a target row the file row is captioned as the source.
  EXPECT_EQ(RowCaptions(dialog), (QStringList{"Copying", "Source File:", "Target File:"}));
}

TEST(ProgressDialog, StatusCountsAgainstTheTotal) {
  TBaseProgressDialogObj dialog(nullptr, 3);
  TFakeClock clock;
  dialog.SetTickSource(clock.Source());
  dialog.ShowLabelStatus = true;
  dialog.Show();
  dialog.SetCurrentFile("/a");
  clock.now += 200;
  dialog.SetCurrentFile("/a"); // the same text still counts
  EXPECT_EQ(dialog.CurrentFileNumber(), 2);
  EXPECT_EQ(Value(dialog, "valueStatus"), "2 / 3");
  EXPECT_EQ(dialog.Window()->findChild<QProgressBar *>()->value(), 2);
}

TEST(ProgressDialog, RedrawsAreThrottledByTheClock) {
  TFileSearchProgressObj dialog;
  TFakeClock clock;
  dialog.SetTickSource(clock.Source());
  dialog.Show();

  struct Step {
    uint32_t now;      // the clock at the step
    int searchedFiles; // the value set
    const char *shown; // the searched-files row afterwards
  } steps[] = {
      {1000, 1, "1"},        // the first redraw always happens
      {1050, 2, "1"},        // 50 ms later: not drawn
      {1199, 3, "1"},        // 199 ms after the redraw: not drawn
      {1200, 4, "4"},        // 200 ms: drawn
      {700, 5, "5"},         // the clock went backwards: drawn
      {710, 6, "5"},         // and the throttle counts from there
      {0xFFFFFF00u, 7, "7"}, // long after: drawn
      {0x10, 8, "8"},        // wrapped past zero: drawn
      {0x20, 9, "8"},
  };
  for (const auto &step : steps) {
    clock.now = step.now;
    dialog.SetSearchedFiles(step.searchedFiles);
    EXPECT_EQ(Value(dialog, "valueSearchedFiles").toStdString(), step.shown) << step.searchedFiles;
  }
}

TEST(ProgressDialog, UnchangedValuesAskForNoRedraw) {
  TFileSearchProgressObj dialog;
  TFakeClock clock;
  dialog.SetTickSource(clock.Source());
  dialog.Show();
  dialog.SetCurrentFolder("/data");
  dialog.SetSearchedFiles(4);
  dialog.SetSearchedFolders(2);
  const int reads = clock.reads;
  dialog.SetCurrentFolder("/data");
  dialog.SetSearchedFiles(4);
  dialog.SetSearchedFolders(2);
  EXPECT_EQ(clock.reads, reads);
  dialog.SetCurrentFile("/data/x"); // counts up, so it asks
  EXPECT_EQ(clock.reads, reads + 1);
  // Off, as the file list sets it: the setters never redraw.
  dialog.AutoRefreshGUIOnValueChange = false;
  dialog.SetCurrentFile("/data/y");
  dialog.SetSearchedFiles(9);
  EXPECT_EQ(clock.reads, reads + 1);
}

TEST(ProgressDialog, LongPathsAreElidedInTheMiddle) {
  TFileSearchProgressObj dialog;
  TFakeClock clock;
  dialog.SetTickSource(clock.Source());
  dialog.Show();
  std::string path = "/home/user";
  for (int i = 0; i < 30; ++i) path += "/folder" + std::to_string(i);
  path += "/last-file.txt";
  dialog.SetCurrentFile(path);
  const QString shown = Value(dialog, "valueCurrentFile");
  EXPECT_TRUE(shown.startsWith(QStringLiteral("/home/user"))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QStringLiteral("last-file.txt"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QChar(0x2026)));
  const auto *label = dialog.Window()->findChild<QLabel *>(QStringLiteral("valueCurrentFile"));
  EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->width() - 15);
}

// Cancel, a window-manager close and Escape (as in any dialog, also with the
// focus on the Cancel button) all cancel; a shifted Escape does not.
TEST(ProgressDialog, CancelACloseAndEscapeSetCanceledAndLeaveTheWindowOpen) {
  const std::pair<const char *, std::function<void(QWidget &)>> ways[] = {
      {"Cancel", [](QWidget &w) {
         QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("buttonCancel")), Qt::LeftButton);
       }},
      {"close", [](QWidget &w) { w.close(); }},
      {"Escape", [](QWidget &w) { QTest::keyClick(&w, Qt::Key_Escape); }},
      {"Escape on Cancel", [](QWidget &w) {
         QTest::keyClick(w.findChild<QPushButton *>(QStringLiteral("buttonCancel")), Qt::Key_Escape);
       }},
      {"Shift+Escape", [](QWidget &w) { QTest::keyClick(&w, Qt::Key_Escape, Qt::ShiftModifier); }},
  };
  for (const auto &[name, way] : ways) {
    TFileSearchProgressObj dialog;
    dialog.Show();
    QWidget *window = dialog.Window();
    way(*window);
    EXPECT_EQ(dialog.Canceled(), std::string(name) != "Shift+Escape") << name;
    EXPECT_TRUE(window->isVisible()) << name;
  }
}

// Shown windows stand for running work, newest last: Escape in the main
// window cancels the newest, a close all of them, and the end of the last
// one is told once.
TEST(ProgressDialog, RunningWorkKnowsTheShownWindowsAndTellsTheEndOfTheLast) {
  TRunningWork &work = TRunningWork::Instance();
  ASSERT_FALSE(work.Any());
  EXPECT_FALSE(work.CancelNewest());
  int ended = 0;
  const QMetaObject::Connection connection = QObject::connect(&work, &TRunningWork::AllEnded, [&] { ++ended; });
  {
    TBaseProgressDialogObj notShown(nullptr, 0);
    EXPECT_FALSE(work.Any());
  }
  EXPECT_EQ(ended, 0);
  auto walk = std::make_unique<TFileSearchProgressObj>();
  walk->Show();
  auto save = std::make_unique<TBaseProgressDialogObj>(nullptr, 10);
  save->Show();
  save->Show(); // shown again: still one piece of work
  EXPECT_TRUE(work.Any());
  EXPECT_TRUE(work.CancelNewest());
  EXPECT_TRUE(save->Canceled());
  EXPECT_FALSE(walk->Canceled());
  save.reset();
  EXPECT_EQ(ended, 0);
  EXPECT_TRUE(work.Any());
  auto other = std::make_unique<TBaseProgressDialogObj>(nullptr, 10);
  other->Show();
  work.CancelAll();
  EXPECT_TRUE(walk->Canceled());
  EXPECT_TRUE(other->Canceled());
  walk.reset();
  EXPECT_EQ(ended, 0);
  other.reset();
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(work.Any());
  QObject::disconnect(connection);
}

// A window shown while a progress window stays on top stays on top too, so
// that it shows above it and takes input; the window system is told before
// the window is mapped. Popups and tooltips place themselves. Once the last
// progress window has gone, the windows raised so are ordinary again.
TEST(ProgressDialog, WindowsShownDuringWorkStayAboveItUntilItEnds) {
  auto above = [](QWidget &w) {
    const bool widget = w.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    const bool system = w.windowHandle() && w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
    EXPECT_EQ(widget, system) << "the widget and the window system disagree";
    return widget && system;
  };
  QDialog before;
  before.show();
  EXPECT_FALSE(above(before));
  before.hide();

  QWidget main;
  main.show();
  auto walk = std::make_unique<TFileSearchProgressObj>();
  walk->Show();
  struct TCase {
    const char *Name;
    QWidget *Window;
    bool Above;
  };
  QDialog dialog(&main);
  QWidget plain;
  QWidget tool(&main, Qt::Tool);
  QWidget ownHint(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
  QMenu popup;
  popup.addAction(QStringLiteral("item"));
  QWidget tip(nullptr, Qt::ToolTip);
  QWidget child(&main);
  const TCase cases[] = {
      {"dialog of the main window", &dialog, true},
      {"window", &plain, true},
      {"tool window", &tool, true},
      {"window that stays on top itself", &ownHint, true},
      {"popup", &popup, false},
      {"tooltip", &tip, false},
      {"child widget", &child, false},
      {"dialog shown before, again", &before, true},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    c.Window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(c.Window->window()));
    if (c.Window->isWindow()) {
      EXPECT_EQ(above(*c.Window), c.Above);
    } else {
      EXPECT_FALSE(c.Window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
  }
  EXPECT_FALSE(above(main)) << "a window shown before the work is raised";
  popup.hide();
  auto freed = std::make_unique<QDialog>();
  freed->show();
  EXPECT_TRUE(above(*freed));
  freed.reset();
  // An output during the walk: its end leaves the walk's windows above.
  auto save = std::make_unique<TBaseProgressDialogObj>(nullptr, 10);
  save->Show();
  EXPECT_TRUE(above(*save->Window()));
  save.reset();
  EXPECT_TRUE(above(dialog));

  walk.reset();
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Window->isWindow()) {
      EXPECT_EQ(above(*c.Window), c.Window == &ownHint);
    }
  }
  // Shown again, and new, without work: ordinary.
  dialog.hide();
  dialog.show();
  EXPECT_FALSE(above(dialog));
  QDialog after;
  after.show();
  EXPECT_FALSE(above(after));
}

// Running work held back the Escape shortcut of every window, so a
// non-modal window on top no longer closed on Escape during a walk. Only the
// window whose work runs waits (its Escape then cancels the work); work that
// names no window holds back every window's, as the safe side.
TEST(ProgressDialog, RunningWorkHoldsBackOnlyTheEscapeOfItsOwnWindow) {
  LetOpenPopupsTakeEscapeFirst();
  struct TWindow {
    QWidget widget;
    QLineEdit *edit = new QLineEdit(&widget);
    QAction *close = new QAction(&widget);
    int escapes = 0;
    TWindow() {
      close->setShortcut(QKeySequence(Qt::Key_Escape));
      widget.addAction(close);
      QObject::connect(close, &QAction::triggered, [this] { ++escapes; });
      widget.show();
    }
    // Escape with the focus in the window's edit, as a user types it.
    int Escape() {
      widget.activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(&widget, 2000));
      edit->setFocus();
      const int before = escapes;
      QTest::keyClick(edit, Qt::Key_Escape);
      return escapes - before;
    }
  };
  TWindow main, editor;
  ASSERT_EQ(main.Escape(), 1);
  ASSERT_EQ(editor.Escape(), 1);
  const struct {
    const char *what;
    QWidget *workWindow;
    int mainEscapes, editorEscapes;
  } cases[] = {
      {"work of the main window", &main.widget, 0, 1},
      {"work of a widget inside the main window", main.edit, 0, 1},
      {"work of the editor", &editor.widget, 1, 0},
      {"work of no window", nullptr, 0, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    TBaseProgressDialogObj work(nullptr, 10);
    work.WorkWindow = c.workWindow;
    work.Show();
    EXPECT_EQ(main.Escape(), c.mainEscapes);
    EXPECT_EQ(editor.Escape(), c.editorEscapes);
  }
  // The work has ended: both windows' Escape runs again.
  EXPECT_EQ(main.Escape(), 1);
  EXPECT_EQ(editor.Escape(), 1);
}

TEST(ProgressDialogScreenshot, SearchAfterAFewFiles) {
  const QIcon previous = QApplication::windowIcon();
  QApplication::setWindowIcon(QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon));
  TFileSearchProgressObj dialog;
  TFakeClock clock;
  dialog.SetTickSource(clock.Source());
  // As the file list captions it.
  dialog.StrCaption = "Search Folder";
  dialog.StrStatus = "Found:";
  dialog.StrCurrentFile = "Last Found:";
  dialog.StrCurrentFolder = "Current Folder:";
  dialog.StrSearchedFiles = "Searched Files:";
  dialog.StrSearchedFolders = "Searched Folders:";
  dialog.AutoRefreshGUIOnValueChange = false;
  dialog.Show();
  std::string folder = "/home/user/Documents/Projects/Archive";
  for (int i = 0; i < 12; ++i) folder += "/level-" + std::to_string(i) + "-with-a-longer-name";
  for (int i = 1; i <= 5; ++i) dialog.SetCurrentFile(folder + "/report-" + std::to_string(i) + ".txt");
  dialog.SetCurrentFolder(folder);
  dialog.SetSearchedFiles(17);
  dialog.SetSearchedFolders(4);
  dialog.RefreshGUI();
  testutil::SaveScreenshot(*dialog.Window(), "progress_search");
  QApplication::setWindowIcon(previous);
  EXPECT_EQ(Value(dialog, "valueStatus"), "5");
  const auto *icon = dialog.Window()->findChild<QLabel *>(QStringLiteral("icon"));
  EXPECT_EQ(icon->size(), QSize(48, 48));
  EXPECT_EQ(icon->mapTo(dialog.Window(), QPoint()), QPoint(20, 20));
}

TEST(ProgressDialog, RightToLeftMirrorsTheWindow) {
  QApplication::setLayoutDirection(Qt::RightToLeft);
  TFileSearchProgressObj dialog;
  dialog.Show();
  QApplication::setLayoutDirection(Qt::LeftToRight);
  QWidget *window = dialog.Window();
  const auto *icon = window->findChild<QLabel *>(QStringLiteral("icon"));
  EXPECT_EQ(icon->mapTo(window, QPoint()).x() + 48, window->width() - 20);
}
