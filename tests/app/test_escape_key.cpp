// Escape in the main window as main() builds it, under a window manager with
// real key presses: the key closes whatever is open (a drop-down list, a
// popup menu, a menu of the menu bar) and quits the program only when nothing
// is open.
#include "app/Prog.h"
#include "app/ProgObj.h"
#include "controls/SprComboBoxSpr.h"
#include "filelist/FileListView.h"
#include "main_window_test.h"
#include "options/SettingsContainerSpr.h"
#include "qt_test_util.h"
#include "window_manager_input.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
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
