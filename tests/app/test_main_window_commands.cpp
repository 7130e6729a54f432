// Every command a user can give the main window, reached the way a user
// reaches it in the window that main() builds: the main menu's entries by
// mouse, the list's popup menu on a row and on an empty area by right click
// and by the Menu key, the buttons and the shortcuts. Each row checks that
// the command did what it is for. The outside world answers through the
// program's seams: file dialogs through the list's dialog factory and the
// save-dialog provider, message boxes through the dialog provider, the
// desktop, the printer and links through their hooks. Nothing of the
// program's own wiring is switched on here.
#include "app/OBLInfoDialogObj.h"
#include "app/OBLSaveDialog.h"
#include "app/Prog.h"
#include "app/ProgIcon.h"
#include "app/ProgObj.h"
#include "app/ProgObjLanguage.h"
#include "controls/CollapsiblePanel.h"
#include "controls/CollapsibleSplitterPanel.h"
#include "controls/OBLDialogs.h"
#include "controls/OBLProgressDialogs.h"
#include "controls/SprComboBoxSpr.h"
#include "controls/StretchImage.h"
#include "controls/modal_answer.h"
#include "filelist/FileListDialogs.h"
#include "filelist/FileListView.h"
#include "filelist/core/FileListArray.h"
#include "platform/DesktopServices.h"
#include "main_window_test.h"
#include "qt_test_util.h"
#include "recording_dialogs.h"
#include "test_util.h"
#include "texts/SprResGlobal.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>

using namespace ombrix;
using testutil::WriteFile;

namespace {

// Answers the list's open and save dialogs with preset names.
struct TAnsweringFactory : TFileListDialogFactory {
  TStrArray GetOpenFileNames(const TFileDialogRequest &request) override {
    Asked.push_back(request.Title);
    return Open;
  }
  std::string GetSaveFileName(const TFileDialogRequest &request) override {
    Asked.push_back(request.Title);
    return Save;
  }
  TStrArray Open;
  std::string Save;
  TStrArray Asked;
};

QString Plain(QString text) { return text.remove('&'); }

class MainWindowCommands : public testutil::TMainWindowTest {
protected:
  static void SetUpTestSuite() {
    TMainWindowTest::SetUpTestSuite();
    TOBTProgObj::SetDefaultScreenSizeSource([] { return QSize(1920, 1080); });
  }
  void SetUp() override {
    UseFreshConfigFolder("cmd_config_");
    files_ = testutil::TestFolder("cmd_files_");
    scoped_ = std::make_unique<TScopedDialogProvider>(dialogs_);
    SetSaveFileDialogProvider([this](const TSaveFileDialogRequest &request) {
      saveTitles_.push_back(request.Title);
      return saveAnswer_;
    });
  }
  void TearDown() override {
    prog_.reset();
    ApplyQtTranslations(0);
    SetSaveFileDialogProvider({});
    scoped_.reset();
    QGuiApplication::clipboard()->clear();
    TMainWindowTest::TearDown();
  }

  // The window as main() builds it, shown and active; only the outside world
  // is replaced.
  void Start(const QStringList &parameters = {}) {
    prog_ = std::make_unique<Tprog>(parameters);
    prog_->lv_files->SetDialogFactory(&answers_);
    TDesktopServices &desktop = prog_->lv_files->DesktopServices().Desktop;
    if (!desktopOpens_)
      desktop.OpenUrl = [this](const QUrl &url) {
        opened_.push_back(QDir::cleanPath(url.toLocalFile()).toStdString());
        return true;
      };
    desktop.CallShowItemProperties = [this](const QString &url) {
      properties_.push_back(QUrl(url).toLocalFile().toStdString());
      return true;
    };
    prog_->OpenOutputFile = [this](const std::string &file) { opened_.push_back(file); };
    prog_->ExecPrintDialog = [this](QPrinter &, const QString &) {
      ++printDialogs_;
      return false;
    };
    prog_->QP->LinkOpener = [this](const std::string &address) { links_.push_back(address); };
    prog_->show();
    QApplication::setActiveWindow(prog_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(prog_.get()));
  }

  // The list holds exactly these n files; nothing is selected.
  TStrArray Fill(int count) {
    prog_->lv_files->Core().ClearAll();
    prog_->RefreshColumns(true, false);
    const TStrArray paths = MakeTextFiles(files_, "f" + std::to_string(++fills_) + "_", count, 3);
    prog_->QPOpenFiles(paths, {});
    prog_->lv_files->clearSelection();
    return paths;
  }
  TStrArray Names() const {
    TStrArray names;
    for (const TFileListViewItem &item : prog_->lv_files->Core().Items()) names.push_back(item.FullPath());
    return names;
  }
  int32_t Count() const { return prog_->lv_files->Core().ItemCount(); }
  void Select(int row) {
    TFileListView *list = prog_->lv_files;
    const QModelIndex index = list->model()->index(row, 0);
    list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  QPoint RowCenter(int row) const {
    return prog_->lv_files->visualRect(prog_->lv_files->model()->index(row, 0)).center();
  }

  // --- Ways of reaching a command -------------------------------------------
  // Opens the menu that holds the item and clicks the item.
  void ClickMenuItem(QAction *item) {
    QMenu *menu = nullptr;
    for (QObject *object : item->associatedObjects())
      if ((menu = qobject_cast<QMenu *>(object))) break;
    ASSERT_NE(menu, nullptr) << item->objectName().toStdString();
    menu->popup(prog_->mapToGlobal(QPoint(10, 30)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    const QRect geometry = menu->actionGeometry(item);
    ASSERT_FALSE(geometry.isEmpty()) << item->objectName().toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, {}, geometry.center());
    if (menu->isVisible()) menu->close();
  }
  // A right click through the window, as the window system delivers it.
  QMenu *RightClick(const QPoint &viewportPos) {
    QWidget *viewport = prog_->lv_files->viewport();
    QTest::mouseClick(prog_->windowHandle(), Qt::RightButton, {}, viewport->mapTo(prog_.get(), viewportPos));
    return prog_->lv_files->PopUpMenu();
  }
  // The Menu key: the window system turns it into a keyboard context-menu
  // event for the focused list.
  QMenu *MenuKey() {
    TFileListView *list = prog_->lv_files;
    list->setFocus();
    const QModelIndex current = list->currentIndex();
    const QPoint pos = current.isValid() ? list->visualRect(current).center() : list->viewport()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, list->viewport()->mapTo(list, pos),
                            list->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(list, &event);
    return list->PopUpMenu();
  }
  static QAction *PopUpEntry(QMenu *menu, int tag) {
    for (QAction *action : menu->actions())
      if (action->data().toInt() == tag) return action;
    return nullptr;
  }
  static void ClickPopUpEntry(QMenu *menu, int tag) {
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    QAction *entry = PopUpEntry(menu, tag);
    ASSERT_NE(entry, nullptr) << tag;
    ASSERT_TRUE(entry->isVisible()) << tag;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    EXPECT_FALSE(menu->isVisible());
  }

  // --- Answers of the dialogs built in code ----------------------------------
  // The folder dialog: the folder is typed into its path edit and OK clicked.
  void AnswerFolderDialog(const std::string &folder) {
    testutil::AnswerNextModal([this, folder](QWidget *form) {
      folderDialogs_.push_back(form->windowTitle().toStdString());
      QLineEdit *path = form->findChild<QLineEdit *>();
      ASSERT_NE(path, nullptr);
      path->setText(QString::fromStdString(folder));
      testutil::ClickButton(form, "OK");
    });
  }
  void CancelNextModal() {
    testutil::AnswerNextModal([this](QWidget *form) {
      modalTitles_.push_back(form->windowTitle().toStdString());
      testutil::ClickButton(form, "Cancel");
    });
  }

  // A folder of its own with two text files in it.
  std::string FolderWithTwoFiles() {
    const std::string folder = files_ + "search" + std::to_string(++fills_);
    MakeTextFiles(folder + "/", "found", 2, 1);
    return folder;
  }

  std::string files_;
  int fills_ = 0;
  // The list opens as the program does, through the desktop's opener.
  bool desktopOpens_ = false;
  testutil::TRecordingDialogs dialogs_;
  std::unique_ptr<TScopedDialogProvider> scoped_;
  TAnsweringFactory answers_;
  std::string saveAnswer_;
  TStrArray saveTitles_;
  TStrArray opened_, properties_, links_, folderDialogs_, modalTitles_;
  int printDialogs_ = 0;
  std::unique_ptr<Tprog> prog_;
};

// One command: what the list holds before, what to answer, how to check.
struct TCommandRow {
  std::string name;
  int entries;
  int select; // row to select first, -1 for none
  std::function<void()> arrange;
  std::function<void(const TStrArray &before)> check;
};

} // namespace

TEST_F(MainWindowCommands, EveryMainMenuEntryDoesItsWork) {
  // A profile in the per-user folder, so the settings menu lists one.
  const std::string userFolder = QFileInfo(QString::fromStdString(TOBTProgObj::StartSettingsFileName()))
                                     .absolutePath()
                                     .toStdString();
  QDir().mkpath(QString::fromStdString(userFolder));
  WriteFile(userFolder + "/Mine.oxs", "[main]\r\nstorage_format=csv\r\n");
  Start();
  QClipboard *clipboard = QGuiApplication::clipboard();
  const std::string exported = files_ + "exported.filelist";
  const std::string saved = files_ + "saved.txt";

  // Commands of the file list and the output, by object name.
  const std::vector<TCommandRow> rows = {
      {"m_save", 2, -1, [&] { saveAnswer_ = saved; },
       [&](const TStrArray &before) {
         EXPECT_NE(testutil::ReadBytes(saved).find(QFileInfo(QString::fromStdString(before[0])).fileName().toStdString()),
                   std::string::npos);
       }},
      {"m_print", 2, -1, [&] { printDialogs_ = 0; }, [&](const TStrArray &) { EXPECT_EQ(printDialogs_, 1); }},
      {"m_clipbrd", 2, -1, [&] { clipboard->clear(); },
       [&](const TStrArray &before) {
         EXPECT_TRUE(clipboard->text().contains(QFileInfo(QString::fromStdString(before[1])).fileName()));
       }},
      {"m_addfiles", 1, -1, [&] { answers_.Open = MakeTextFiles(files_, "added", 1, 2); },
       [&](const TStrArray &before) {
         EXPECT_EQ(Count(), int32_t(before.size()) + 1);
         EXPECT_EQ(Names().back(), answers_.Open[0]);
       }},
      {"m_searchdir", 0, -1, [&] { AnswerFolderDialog(FolderWithTwoFiles()); },
       [&](const TStrArray &) { EXPECT_EQ(Count(), 2); }},
      {"m_removeselected", 3, 1, {},
       [&](const TStrArray &before) { EXPECT_EQ(Names(), (TStrArray{before[0], before[2]})); }},
      {"m_removenotselected", 3, 1, {}, [&](const TStrArray &before) { EXPECT_EQ(Names(), TStrArray{before[1]}); }},
      {"m_removeall", 3, -1, {}, [&](const TStrArray &) { EXPECT_EQ(Count(), 0); }},
      {"m_exportfilelist", 2, -1, [&] { answers_.Save = exported; },
       [&](const TStrArray &before) {
         EXPECT_EQ(testutil::ReadBytes(exported), before[0] + "\r\n" + before[1] + "\r\n");
       }},
      {"m_importfilelist", 0, -1, [&] { answers_.Open = {exported}; },
       [&](const TStrArray &) { EXPECT_EQ(Count(), 2); }},
  };
  std::set<std::string> covered;
  for (const TCommandRow &row : rows) {
    SCOPED_TRACE(row.name);
    const TStrArray before = Fill(row.entries);
    if (row.select >= 0) Select(row.select);
    if (row.arrange) row.arrange();
    QAction *item = prog_->findChild<QAction *>(QString::fromStdString(row.name));
    ASSERT_NE(item, nullptr);
    ClickMenuItem(item);
    row.check(before);
    covered.insert(row.name);
  }

  // The view entries open and close their panels.
  const std::vector<std::pair<std::string, std::function<bool()>>> views = {
      {"m_view_files", [&] { return prog_->sps_files->Open(); }},
      {"m_view_preview", [&] { return prog_->sps_preview->Open(); }},
      {"m_view_include", [&] { return prog_->pa_include->Open(); }},
      {"m_view_columns", [&] { return prog_->pa_columns->isVisible(); }},
      {"m_view_storageformat", [&] { return prog_->pa_storageformat->Open(); }},
  };
  for (const auto &[name, open] : views) {
    SCOPED_TRACE(name);
    QAction *item = prog_->findChild<QAction *>(QString::fromStdString(name));
    ASSERT_TRUE(open());
    ClickMenuItem(item);
    EXPECT_FALSE(open());
    ClickMenuItem(item);
    EXPECT_TRUE(open());
    covered.insert(name);
  }

  // The program object's menus, by kind of entry.
  QWidget *settingsWindow = nullptr;
  auto findSettingsWindow = [&] {
    for (QWidget *window : QApplication::topLevelWidgets())
      if (window->objectName() == "SOWindow" && window->isVisible()) return window;
    return static_cast<QWidget *>(nullptr);
  };
  for (QMenu *menu : {prog_->findChild<QMenu *>("m_settings"), prog_->findChild<QMenu *>("m_software"),
                      prog_->findChild<QMenu *>("m_info")}) {
    ASSERT_NE(menu, nullptr);
    for (QAction *item : menu->actions()) {
      if (item->isSeparator() || !item->isVisible()) continue;
      const std::string name = item->objectName().toStdString();
      SCOPED_TRACE(name);
      const int tag = item->data().toInt();
      if (name.rfind("m_settings_profiles_", 0) == 0) {
        prog_->cb_storageformat->SetSelectedStrId("txt");
        ClickMenuItem(item);
        EXPECT_EQ(prog_->cb_storageformat->SelectedStrId(), "csv");
      } else if (name == "m_settings_reset") {
        prog_->cb_storageformat->SetSelectedStrId("html");
        ClickMenuItem(item);
        EXPECT_EQ(prog_->cb_storageformat->SelectedStrId(), "txt");
      } else if (name.rfind("m_settings", 0) == 0) {
        ClickMenuItem(item);
        settingsWindow = findSettingsWindow();
        ASSERT_NE(settingsWindow, nullptr);
        settingsWindow->close();
        QApplication::processEvents();
      } else if (tag >= 5000 && tag <= 5005) {
        ClickMenuItem(item);
        QWidget *info = prog_->QP->Info->Window();
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(info->isVisible());
        auto *pages = info->findChild<QTabWidget *>("pc");
        ASSERT_NE(pages, nullptr);
        EXPECT_EQ(pages->currentWidget()->objectName().toStdString(), "tab" + std::to_string(tag));
      } else {
        const size_t links = links_.size();
        ClickMenuItem(item);
        EXPECT_EQ(links_.size(), links + 1);
      }
      covered.insert(name);
    }
  }

  // Exit closes the window.
  ClickMenuItem(prog_->m_exit);
  EXPECT_FALSE(prog_->isVisible());
  covered.insert("m_exit");

  // No entry of the menu bar is left out.
  for (QAction *top : prog_->menuBar()->actions()) {
    for (QAction *item : top->menu()->actions()) {
      if (!item->isSeparator() && item->isVisible()) {
        EXPECT_TRUE(covered.count(item->objectName().toStdString())) << item->objectName().toStdString();
      }
    }
  }
  EXPECT_TRUE(dialogs_.Messages.empty()) << dialogs_.LastText();
}

TEST_F(MainWindowCommands, EveryPopUpEntryOnARowAndOnAnEmptyArea) {
  Start();
  ASSERT_TRUE(prog_->lv_files->ShowStandardPopUpMenu());
  const std::string exported = files_ + "popup.filelist";
  struct TPopUpRow {
    int tag;
    bool onRow; // else: on the empty area below the rows
    TCommandRow command;
  };
  const std::vector<TPopUpRow> rows = {
      {1, true, {"Open", 3, 1, {}, [&](const TStrArray &before) { EXPECT_EQ(opened_.back(), before[1]); }}},
      {2, true,
       {"Open Containing Folder", 3, 0, {},
        [&](const TStrArray &before) {
          EXPECT_EQ(opened_.back(), QFileInfo(QString::fromStdString(before[0])).absolutePath().toStdString());
        }}},
      {9, true,
       {"Copy to Clipboard", 3, 2, {},
        [&](const TStrArray &before) {
          const QMimeData *data = QGuiApplication::clipboard()->mimeData();
          ASSERT_NE(data, nullptr);
          ASSERT_EQ(data->urls().size(), 1);
          EXPECT_EQ(data->urls()[0].toLocalFile().toStdString(), before[2]);
        }}},
      {10, true,
       {"Properties", 3, 1, {}, [&](const TStrArray &before) { EXPECT_EQ(properties_.back(), before[1]); }}},
      {4, true,
       {"Remove Selected Files", 3, 1, {},
        [&](const TStrArray &before) { EXPECT_EQ(Names(), (TStrArray{before[0], before[2]})); }}},
      {5, true,
       {"Remove not Selected Files", 3, 1, {},
        [&](const TStrArray &before) { EXPECT_EQ(Names(), TStrArray{before[1]}); }}},
      {8, true,
       {"Remove nonexistent Files", 3, 0, {},
        [&](const TStrArray &before) { EXPECT_EQ(Names(), (TStrArray{before[0], before[2]})); }}},
      {3, true, {"Remove All Files", 3, 0, {}, [&](const TStrArray &) { EXPECT_EQ(Count(), 0); }}},
      {13, true,
       {"Export File List", 2, 0, [&] { answers_.Save = exported; },
        [&](const TStrArray &before) {
          EXPECT_EQ(testutil::ReadBytes(exported), before[0] + "\r\n" + before[1] + "\r\n");
        }}},
      {11, true,
       {"Add Files", 1, 0, [&] { answers_.Open = MakeTextFiles(files_, "popadded", 1, 1); },
        [&](const TStrArray &) { EXPECT_EQ(Count(), 2); }}},
      {15, true,
       {"Filter", 1, 0, [&] { CancelNextModal(); },
        [&](const TStrArray &) { EXPECT_EQ(modalTitles_.back(), TextTable[88]); }}},
      {11, false,
       {"Add Files", 0, -1, [&] { answers_.Open = MakeTextFiles(files_, "emptyadded", 2, 1); },
        [&](const TStrArray &) { EXPECT_EQ(Count(), 2); }}},
      {12, false,
       {"Search Folder", 0, -1, [&] { AnswerFolderDialog(FolderWithTwoFiles()); },
        [&](const TStrArray &) { EXPECT_EQ(Count(), 2); }}},
      {14, false,
       {"Import File List", 0, -1, [&] { answers_.Open = {exported}; },
        [&](const TStrArray &) { EXPECT_EQ(Count(), 2); }}},
      {15, false,
       {"Filter", 0, -1, [&] { CancelNextModal(); },
        [&](const TStrArray &) { EXPECT_EQ(modalTitles_.back(), TextTable[88]); }}},
      {3, false, {"Remove All Files", 2, -1, {}, [&](const TStrArray &) { EXPECT_EQ(Count(), 0); }}},
      {13, false,
       {"Export File List", 2, -1, [&] { answers_.Save = exported + "2"; },
        [&](const TStrArray &before) {
          EXPECT_EQ(testutil::ReadBytes(exported + "2"), before[0] + "\r\n" + before[1] + "\r\n");
        }}},
  };
  for (bool byKey : {false, true}) {
    for (const TPopUpRow &row : rows) {
      SCOPED_TRACE(row.command.name + (row.onRow ? " on a row" : " on the empty area") +
                   (byKey ? " by the Menu key" : " by right click"));
      const TStrArray before = Fill(row.command.entries);
      if (row.tag == 8) ::unlink(before[1].c_str());
      if (row.command.arrange) row.command.arrange();
      QMenu *menu = nullptr;
      if (row.onRow) {
        // A right click selects the row it hits; the Menu key opens at the current row.
        if (byKey) Select(row.command.select);
        menu = byKey ? MenuKey() : RightClick(RowCenter(row.command.select));
        EXPECT_EQ(prog_->lv_files->SelectedIndices(), TIntArray{row.command.select});
      } else {
        menu = byKey ? MenuKey() : RightClick(QPoint(40, prog_->lv_files->viewport()->height() - 8));
        EXPECT_TRUE(prog_->lv_files->SelectedIndices().empty());
      }
      ClickPopUpEntry(menu, row.tag);
      row.command.check(before);
    }
  }
  // The status submenus need the Status column, which this window never shows,
  // and the columns entry belongs to lists that let the user pick columns.
  Fill(2);
  Select(0);
  QMenu *menu = RightClick(RowCenter(0));
  ASSERT_NE(menu, nullptr);
  for (int tag : {6, 7, 16}) EXPECT_FALSE(PopUpEntry(menu, tag)->isVisible()) << tag;
  menu->close();
  EXPECT_TRUE(dialogs_.Messages.empty()) << dialogs_.LastText();
}

TEST_F(MainWindowCommands, EveryButtonAndShortcut) {
  Start();
  const std::string saved = files_ + "button.txt";
  const std::string exported = files_ + "shortcut.filelist";
  QClipboard *clipboard = QGuiApplication::clipboard();
  // The buttons, by object name.
  const std::vector<TCommandRow> buttons = {
      {"bt_addfiles", 0, -1, [&] { answers_.Open = MakeTextFiles(files_, "btadded", 3, 1); },
       [&](const TStrArray &) { EXPECT_EQ(Count(), 3); }},
      {"bt_searchdir", 0, -1, [&] { AnswerFolderDialog(FolderWithTwoFiles()); },
       [&](const TStrArray &) { EXPECT_EQ(Count(), 2); }},
      {"bt_removeall", 2, -1, {}, [&](const TStrArray &) { EXPECT_EQ(Count(), 0); }},
      {"bt_filter", 0, -1, [&] { CancelNextModal(); },
       [&](const TStrArray &) { EXPECT_EQ(modalTitles_.back(), TextTable[88]); }},
      {"bt_save", 2, -1, [&] { saveAnswer_ = saved; },
       [&](const TStrArray &before) {
         EXPECT_NE(testutil::ReadBytes(saved).find(QFileInfo(QString::fromStdString(before[1])).fileName().toStdString()),
                   std::string::npos);
       }},
      {"bt_clipbrd", 2, -1, [&] { clipboard->clear(); },
       [&](const TStrArray &before) {
         EXPECT_TRUE(clipboard->text().contains(QFileInfo(QString::fromStdString(before[0])).fileName()));
       }},
  };
  for (const TCommandRow &row : buttons) {
    SCOPED_TRACE(row.name);
    const TStrArray before = Fill(row.entries);
    if (row.arrange) row.arrange();
    auto *button = prog_->findChild<QPushButton *>(QString::fromStdString(row.name));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    row.check(before);
  }

  // The donation label is a link.
  const size_t links = links_.size();
  QTest::mouseClick(prog_->la_donate, Qt::LeftButton);
  EXPECT_EQ(links_.size(), links + 1);

  // The shortcuts, typed into the active window.
  struct TShortcutRow {
    QKeySequence keys;
    TCommandRow command;
  };
  const std::vector<TShortcutRow> shortcuts = {
      {QKeySequence("Ctrl+S"),
       {"save", 2, -1, [&] { saveAnswer_ = saved + "2"; },
        [&](const TStrArray &) { EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(saved + "2"))); }}},
      {QKeySequence("Ctrl+P"), {"print", 2, -1, [&] { printDialogs_ = 0; }, [&](const TStrArray &) {
                                  EXPECT_EQ(printDialogs_, 1);
                                }}},
      {QKeySequence("Ctrl+Shift+C"),
       {"copy list", 1, -1, [&] { clipboard->clear(); },
        [&](const TStrArray &before) {
          EXPECT_TRUE(clipboard->text().contains(QFileInfo(QString::fromStdString(before[0])).fileName()));
        }}},
      {QKeySequence("Ctrl+O"),
       {"add files", 0, -1, [&] { answers_.Open = MakeTextFiles(files_, "keyadded", 2, 1); },
        [&](const TStrArray &) { EXPECT_EQ(Count(), 2); }}},
      {QKeySequence("Ctrl+D"),
       {"search folder", 0, -1, [&] { AnswerFolderDialog(FolderWithTwoFiles()); },
        [&](const TStrArray &) { EXPECT_EQ(Count(), 2); }}},
      {QKeySequence("Ctrl+Shift+W"), {"remove all", 2, -1, {}, [&](const TStrArray &) { EXPECT_EQ(Count(), 0); }}},
      {QKeySequence("Ctrl+E"),
       {"export", 2, -1, [&] { answers_.Save = exported; },
        [&](const TStrArray &before) {
          EXPECT_EQ(testutil::ReadBytes(exported), before[0] + "\r\n" + before[1] + "\r\n");
        }}},
      {QKeySequence("Ctrl+I"),
       {"import", 0, -1, [&] { answers_.Open = {exported}; }, [&](const TStrArray &) { EXPECT_EQ(Count(), 2); }}},
      {QKeySequence("Ctrl+Alt+F"),
       {"files side", 0, -1, {}, [&](const TStrArray &) { EXPECT_FALSE(prog_->sps_files->Open()); }}},
      {QKeySequence("Ctrl+Alt+P"),
       {"preview side", 0, -1, {}, [&](const TStrArray &) { EXPECT_FALSE(prog_->sps_preview->Open()); }}},
      {QKeySequence("Ctrl+Alt+I"),
       {"include panel", 0, -1, {}, [&](const TStrArray &) { EXPECT_FALSE(prog_->pa_include->Open()); }}},
      {QKeySequence("Ctrl+Alt+C"),
       {"columns", 0, -1, {}, [&](const TStrArray &) { EXPECT_FALSE(prog_->pa_columns->isVisible()); }}},
      {QKeySequence("Ctrl+Alt+S"),
       {"export format panel", 0, -1, {},
        [&](const TStrArray &) { EXPECT_FALSE(prog_->pa_storageformat->Open()); }}},
      {QKeySequence("F1"),
       {"help", 0, -1, {},
        [&](const TStrArray &) {
          ASSERT_NE(prog_->QP->Info->Window(), nullptr);
          EXPECT_TRUE(prog_->QP->Info->Window()->isVisible());
          prog_->QP->Info->Window()->close();
        }}},
      {QKeySequence("Esc"), {"exit", 0, -1, {}, [&](const TStrArray &) { EXPECT_FALSE(prog_->isVisible()); }}},
  };
  for (const TShortcutRow &row : shortcuts) {
    SCOPED_TRACE(row.command.name);
    const TStrArray before = Fill(row.command.entries);
    if (row.command.arrange) row.command.arrange();
    QApplication::setActiveWindow(prog_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(prog_.get()));
    const QKeyCombination key = row.keys[0];
    QTest::keyClick(prog_->bt_save, key.key(), key.keyboardModifiers());
    row.command.check(before);
  }
  EXPECT_TRUE(dialogs_.Messages.empty()) << dialogs_.LastText();
}

TEST_F(MainWindowCommands, FocusStartsOnTheSaveButtonAndTheFormatIsAListToChooseFrom) {
  Start();
  EXPECT_EQ(prog_->focusWidget(), prog_->bt_save);
  EXPECT_EQ(QApplication::focusWidget(), prog_->bt_save);
  // Typing into the export format box chooses nothing that is not a format.
  EXPECT_FALSE(prog_->cb_storageformat->isEditable());
  prog_->cb_storageformat->setFocus();
  QTest::keyClicks(prog_->cb_storageformat, "zzz");
  EXPECT_NE(prog_->cb_storageformat->currentText(), "zzz");
  EXPECT_GE(prog_->cb_storageformat->SelectedIntId(), 0);
  EXPECT_EQ(prog_->CurrentStorageFormat, prog_->cb_storageformat->SelectedIntId());
}

TEST_F(MainWindowCommands, FocusOnTheListSurvivesMinimiseAndRestore) {
  Start();
  Fill(3);
  prog_->lv_files->setFocus();
  QWidget *list = prog_->focusWidget();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list, prog_->bt_save);
  // What a restore from the task bar does: the window state changes back,
  // which shows the window again by a spontaneous show event.
  for (int round = 0; round < 2; ++round) {
    prog_->setWindowState(prog_->windowState() | Qt::WindowMinimized);
    QApplication::processEvents();
    prog_->setWindowState(prog_->windowState() & ~Qt::WindowMinimized);
    QApplication::processEvents();
    EXPECT_EQ(prog_->focusWidget(), list) << round;
  }
  // Space goes to the list and saves nothing.
  QApplication::setActiveWindow(prog_.get());
  QTest::keyClick(prog_->focusWidget(), Qt::Key_Space);
  EXPECT_TRUE(saveTitles_.empty());
  // Shown again after being hidden, the window starts on Save as at start.
  prog_->hide();
  prog_->show();
  EXPECT_EQ(prog_->focusWidget(), prog_->bt_save);
}

TEST_F(MainWindowCommands, StartSettingsComeFromTheSettingsFoldersNotTheCurrentFolder) {
  // The user's own start file, and a stray one where the program is started.
  const std::string own = TOBTProgObj::StartSettingsFileName();
  QDir().mkpath(QFileInfo(QString::fromStdString(own)).absolutePath());
  WriteFile(own, "[main]\r\nstorage_format=csv\r\n");
  const std::string stray = testutil::TestFolder("cmd_stray_");
  WriteFile(stray + "start.oxs", "[main]\r\nstorage_format=print\r\n");
  WriteFile(stray + "other.oxs", "[main]\r\nstorage_format=html\r\n");
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(stray)));
  Start();
  EXPECT_EQ(prog_->cb_storageformat->SelectedStrId(), "csv");
  // A bare profile name is looked up in the settings folders only.
  EXPECT_FALSE(prog_->QP->LoadSettingsFile("other"));
  EXPECT_FALSE(prog_->QP->LoadSettingsFile("other.oxs"));
  EXPECT_EQ(prog_->cb_storageformat->SelectedStrId(), "csv");
  prog_.reset();
  // A file named on the command line is taken as given, the current folder included.
  Start({"other.oxs"});
  EXPECT_EQ(prog_->cb_storageformat->SelectedStrId(), "html");
  prog_.reset();
  QDir::setCurrent(previous);
}

TEST_F(MainWindowCommands, AFileWithOnlyTheMainSectionKeepsTheDefaultColumns) {
  Start();
  const auto defaults = prog_->lv_files->Core().VisibleColumns();
  EXPECT_EQ(defaults.size(), 4u);
  prog_.reset();
  const std::string own = TOBTProgObj::StartSettingsFileName();
  QDir().mkpath(QFileInfo(QString::fromStdString(own)).absolutePath());
  WriteFile(own, "[main]\r\nstorage_format=csv\r\n");
  Start();
  EXPECT_EQ(prog_->cb_storageformat->SelectedStrId(), "csv");
  EXPECT_EQ(prog_->lv_files->Core().VisibleColumns().size(), defaults.size());
  // So a list can be saved.
  Fill(2);
  saveAnswer_ = files_ + "only_main.csv";
  QTest::mouseClick(prog_->bt_save, Qt::LeftButton);
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(saveAnswer_)));
  EXPECT_TRUE(dialogs_.Messages.empty()) << dialogs_.LastText();
}

TEST_F(MainWindowCommands, FileListSettingsOfAUserProfileRoundTrip) {
  const std::string searchFrom = files_ + "remembered";
  QDir().mkpath(QString::fromStdString(searchFrom));
  Start();
  TFileListCore &core = prog_->lv_files->Core();
  core.FileNameFilter().SetFilter("report", false, true);
  core.FileExtensionFilter().SetCurrentExtensions("txt,csv");
  core.SearchSubDirectories = false;
  core.AddHiddenFiles = true;
  core.InitialDir = searchFrom;
  // Saved as a profile from the settings window's save tab: the per-user folder.
  ASSERT_TRUE(prog_->QP->SO->SaveSettings(1, "Work.oxs", false));
  prog_.reset();

  Start();
  TFileListCore &fresh = prog_->lv_files->Core();
  EXPECT_EQ(fresh.InitialDir, "");
  QAction *profile = nullptr;
  for (QAction *item : prog_->findChild<QMenu *>("m_settings")->actions())
    if (item->text() == "Work") profile = item;
  ASSERT_NE(profile, nullptr);
  ClickMenuItem(profile);
  EXPECT_EQ(fresh.FileNameFilter().FilterStr, "report");
  EXPECT_TRUE(fresh.FileNameFilter().FilterStrMatchCase);
  EXPECT_EQ(fresh.FileExtensionFilter().GetCurrentExtensionsText(","), "TXT,CSV");
  EXPECT_FALSE(fresh.SearchSubDirectories);
  EXPECT_TRUE(fresh.AddHiddenFiles);
  EXPECT_EQ(fresh.InitialDir, searchFrom);
}

TEST_F(MainWindowCommands, SearchFolderOfANewWindowStartsInTheHomeFolder) {
  Start();
  testutil::AnswerNextModal([this](QWidget *form) {
    QLineEdit *path = form->findChild<QLineEdit *>();
    ASSERT_NE(path, nullptr);
    folderDialogs_.push_back(path->text().toStdString());
    testutil::ClickButton(form, "Cancel");
  });
  QTest::mouseClick(prog_->bt_searchdir, Qt::LeftButton);
  EXPECT_EQ(folderDialogs_, TStrArray{QDir::homePath().toStdString()});
}

// Open on many selected rows started one program per row at once. The list's
// popup menu asks above ten, saying how many; Yes opens them all as before,
// No opens none; ten and fewer open without a question.
TEST_F(MainWindowCommands, OpenOnMoreThanTenSelectedRowsAsksFirst) {
  Start();
  const struct {
    int files;
    int32_t answer;
    bool asked;
    size_t opened;
  } cases[] = {
      {10, mrNo, false, 10},
      {11, mrNo, true, 0},
      {11, mrYes, true, 11},
      {40, mrCancel, true, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.files);
    SCOPED_TRACE(c.answer);
    const TStrArray paths = Fill(c.files);
    prog_->lv_files->setFocus();
    QTest::keyClick(prog_->lv_files, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(prog_->lv_files->selectionModel()->selectedRows().size(), c.files);
    dialogs_.Questions.clear();
    dialogs_.Answer = c.answer;
    opened_.clear();
    ClickPopUpEntry(MenuKey(), 1);
    ASSERT_EQ(dialogs_.Questions.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(dialogs_.Questions[0].Caption, "Open");
      EXPECT_EQ(dialogs_.Questions[0].Text, "You are about to open " + std::to_string(c.files) +
                                                " entries at once. Each of them starts a program or window of its "
                                                "own. Do you want to open them all?");
      EXPECT_EQ(dialogs_.Questions[0].Buttons, "Yes/No");
      // Return opens nothing.
      EXPECT_EQ(dialogs_.Questions[0].Default, mrNo);
    }
    ASSERT_EQ(opened_.size(), c.opened);
    for (size_t i = 0; i < c.opened; ++i) EXPECT_EQ(opened_[i], paths[i]);
  }
  // Their one folder opens once, without a question.
  dialogs_.Questions.clear();
  opened_.clear();
  ClickPopUpEntry(MenuKey(), 2);
  EXPECT_TRUE(dialogs_.Questions.empty());
  EXPECT_EQ(opened_.size(), 1u);
}

// Open and Open Containing Folder on many rows, opened as the program opens
// them: the desktop's opener (a stand-in xdg-open first in PATH that logs its
// process id and its argument, then stays as an opener does while what it
// opened runs) starts for the rows in list order: in the order of their
// process ids, which the system hands out in order of start, the log is the
// list (the lines themselves come in any order: the openers run side by side).
// While the openers run, the window holds no thread for each; once they have
// ended, none is left as a zombie.
TEST_F(MainWindowCommands, OpenManyStartsTheOpenerInListOrder) {
  const std::string bin = testutil::TestFolder("cmd_opener_");
  const std::string log = bin + "log", release = bin + "release";
  WriteFile(bin + "xdg-open", "#!/bin/sh\nprintf '%s %s\\n' \"$$\" \"$1\" >> " + testutil::ShellQuote(log) +
                                  "\nwhile [ ! -e " + testutil::ShellQuote(release) + " ]; do sleep 0.02; done\n");
  ::chmod((bin + "xdg-open").c_str(), 0755);
  const struct TPathBack {
    QByteArray path;
    ~TPathBack() { qputenv("PATH", path); }
  } pathBack{qgetenv("PATH")};
  qputenv("PATH", QByteArray::fromStdString(bin) + ":" + pathBack.path);
  desktopOpens_ = true;
  Start();
  // 24 files of one folder in one case; in the other one file in each of
  // 12 folders, which Open Containing Folder opens.
  TStrArray inFolders;
  for (int i = 0; i < 12; ++i)
    inFolders.push_back(MakeTextFiles(files_ + "d" + std::to_string(i) + "/", "g", 1, 1)[0]);
  const struct {
    const char *what;
    int tag;
    int rows;
  } cases[] = {{"Open", 1, 24}, {"Open Containing Folder", 2, 12}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.tag == 1) {
      Fill(c.rows);
    } else {
      prog_->lv_files->Core().ClearAll();
      prog_->RefreshColumns(true, false);
      prog_->QPOpenFiles(inFolders, {});
    }
    ASSERT_EQ(Count(), c.rows);
    TStrArray expected;
    for (const std::string &name : Names())
      expected.push_back(FileUrlFromPath(c.tag == 1 ? name : name.substr(0, name.rfind('/') + 1)).toStdString());
    prog_->lv_files->setFocus();
    QTest::keyClick(prog_->lv_files, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(prog_->lv_files->selectionModel()->selectedRows().size(), c.rows);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog_->lv_files->Core().IsReadingOutDone(); }, 10000));
    QTest::qWait(50);
    const size_t threadsBefore = testutil::ThreadCount();
    dialogs_.Questions.clear();
    dialogs_.Answer = mrYes;
    ClickPopUpEntry(MenuKey(), c.tag);
    EXPECT_EQ(dialogs_.Questions.size(), 1u);

    std::vector<std::pair<long long, std::string>> started;
    const auto read = [&] {
      started.clear();
      std::istringstream lines(testutil::ReadBytes(log));
      long long pid;
      std::string url;
      while (lines >> pid >> url) started.push_back({pid, url});
      return started.size() == expected.size();
    };
    ASSERT_TRUE(QTest::qWaitFor(read, 20000)) << started.size() << " of " << expected.size() << " started";
    // The one starting thread; Qt may start a few of its own meanwhile (its
    // pool), never one per opener.
    EXPECT_LE(testutil::ThreadCount(), threadsBefore + 4);
    EXPECT_EQ(testutil::InOrderOfStart(started), expected);

    WriteFile(release, "");
    for (const auto &s : started) {
      const QString proc = QStringLiteral("/proc/%1").arg(s.first);
      EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(proc); }, 10000)) << s.second << " left a zombie";
    }
    std::filesystem::remove(release);
    std::filesystem::remove(log);
  }
}

// The question as the program shows it; No opens nothing.
TEST_F(MainWindowCommands, OpenManyQuestionScreenshot) {
  Start();
  Fill(12);
  scoped_.reset(); // the Qt message boxes
  prog_->lv_files->setFocus();
  QTest::keyClick(prog_->lv_files, Qt::Key_A, Qt::ControlModifier);
  QString text;
  bool shown = false;
  testutil::AnswerNextModal([&](QWidget *modal) {
    shown = true;
    for (QLabel *label : modal->findChildren<QLabel *>()) text += label->text();
    testutil::SaveScreenshot(*modal, "main_window_open_many_question");
    testutil::ClickButton(modal, "No");
  });
  opened_.clear();
  ClickPopUpEntry(MenuKey(), 1);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(text.contains("open 12 entries")) << text.toStdString();
  EXPECT_TRUE(opened_.empty());
}

// Return on the question started the programs: Yes was its default. In the
// platform's box the program shows, No is the default: Return and Escape
// both open nothing, a click on Yes opens them all.
TEST_F(MainWindowCommands, OpenManyQuestionOpensNothingOnReturnOrEscape) {
  Start();
  Fill(11);
  scoped_.reset(); // the Qt message boxes
  prog_->lv_files->setFocus();
  QTest::keyClick(prog_->lv_files, Qt::Key_A, Qt::ControlModifier);
  const struct {
    const char *what;
    std::function<void(QWidget *)> answer;
    size_t opened;
  } cases[] = {
      {"Return", [](QWidget *box) { QTest::keyClick(box, Qt::Key_Return); }, 0},
      {"Enter", [](QWidget *box) { QTest::keyClick(box, Qt::Key_Enter); }, 0},
      {"Escape", [](QWidget *box) { QTest::keyClick(box, Qt::Key_Escape); }, 0},
      {"Yes", [](QWidget *box) { testutil::ClickButton(box, "Yes"); }, 11},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    QString defaultButton;
    testutil::AnswerNextModal([&](QWidget *modal) {
      if (auto *box = qobject_cast<QMessageBox *>(modal); box && box->defaultButton())
        defaultButton = box->defaultButton()->text();
      c.answer(modal);
    });
    opened_.clear();
    ClickPopUpEntry(MenuKey(), 1);
    EXPECT_EQ(defaultButton, "No");
    EXPECT_EQ(opened_.size(), c.opened);
  }
}

TEST_F(MainWindowCommands, RowPopUpMenuOverTheListScreenshot) {
  Start();
  Fill(6);
  QMenu *menu = RightClick(RowCenter(2));
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->isVisible());
  EXPECT_TRUE(PopUpEntry(menu, 1)->isVisible());
  EXPECT_TRUE(PopUpEntry(menu, 10)->isVisible());
  testutil::SaveScreenScreenshot(*prog_, menu, "main_window_row_popup");
  menu->close();
}

TEST_F(MainWindowCommands, QtDialogsSpeakTheProgramsLanguageScreenshot) {
  Start();
  Fill(2);
  SetSaveFileDialogProvider({});
  struct TSeen {
    QString lookIn, fileName, fileType;
    QStringList buttons;
  };
  auto inspectNextSaveDialog = [](TSeen &seen, const std::string &shot) {
    testutil::AnswerNextModal([&seen, shot](QWidget *modal) {
      auto *dialog = qobject_cast<QFileDialog *>(modal);
      ASSERT_NE(dialog, nullptr);
      for (const char *name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
        ASSERT_NE(dialog->findChild<QLabel *>(name), nullptr) << name;
      seen.lookIn = Plain(dialog->findChild<QLabel *>("lookInLabel")->text());
      seen.fileName = Plain(dialog->findChild<QLabel *>("fileNameLabel")->text());
      seen.fileType = Plain(dialog->findChild<QLabel *>("fileTypeLabel")->text());
      for (QAbstractButton *button : dialog->findChild<QDialogButtonBox *>("buttonBox")->buttons())
        seen.buttons << Plain(button->text());
      if (!shot.empty()) testutil::SaveScreenshot(*dialog, shot);
      dialog->reject();
    });
  };
  struct TCase {
    int32_t Language;
    const char *Shot;
    QString LookIn, FileName, FileType, Save, Cancel;
  };
  // German first, then back to English: the dialog follows each change.
  const TCase cases[] = {
      {1, "save_dialog_german", "Suchen in:", "Dateiname:", "Dateien des Typs:", "Speichern", "Abbrechen"},
      {0, "", "Look in:", "File name:", "Files of type:", "Save", "Cancel"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Language);
    TSeen seen;
    prog_->QP->ChangeLanguage(c.Language);
    inspectNextSaveDialog(seen, c.Shot);
    QTest::mouseClick(prog_->bt_save, Qt::LeftButton);
    EXPECT_EQ(seen.lookIn, c.LookIn);
    EXPECT_EQ(seen.fileName, c.FileName);
    EXPECT_EQ(seen.fileType, c.FileType);
    EXPECT_TRUE(seen.buttons.contains(c.Save)) << seen.buttons.join(",").toStdString();
    EXPECT_TRUE(seen.buttons.contains(c.Cancel)) << seen.buttons.join(",").toStdString();
  }
}

TEST_F(MainWindowCommands, ProgressWindowShowsTheProgramIconScreenshot) {
  Start();
  EXPECT_FALSE(QApplication::windowIcon().isNull());
  TFileSearchProgressObj progress(nullptr);
  progress.StrCaption = TextTable[499];
  progress.SetCurrentFile(files_ + "some/file.txt");
  progress.Show();
  progress.RefreshGUI();
  QLabel *icon = progress.Window()->findChild<QLabel *>("icon");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->size(), QSize(48, 48));
  const QImage shown = icon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage drawn = QImage(":/app/icon_48.png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
  ASSERT_EQ(shown.size(), QSize(48, 48));
  EXPECT_EQ(shown, drawn);
  testutil::SaveScreenshot(*progress.Window(), "progress_window_icon");
}

TEST_F(MainWindowCommands, InfoDialogHeaderShowsIconAndNameScreenshot) {
  Start();
  prog_->QP->Info->ShowInfoDialog(5000);
  QWidget *window = prog_->QP->Info->Window();
  ASSERT_NE(window, nullptr);
  auto *header = window->findChild<TStretchImage *>("headerimg");
  ASSERT_NE(header, nullptr);
  EXPECT_TRUE(header->isVisible());
  EXPECT_EQ(header->Picture().size(), QSize(500, 80));
  EXPECT_EQ(header->height(), 81);
  // The program icon stands at the left of both headers, as drawn.
  const QImage icon = QImage(":/app/icon_64.png").convertToFormat(QImage::Format_ARGB32);
  for (const char *file : {":/app/header_en.png", ":/app/header_de.png"}) {
    const QImage picture = QImage(file).convertToFormat(QImage::Format_ARGB32);
    int same = 0, opaque = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        if (qAlpha(icon.pixel(x, y)) == 255) {
          ++opaque;
          same += (picture.pixel(14 + x, 8 + y) & 0xFFFFFF) == (icon.pixel(x, y) & 0xFFFFFF);
        }
    EXPECT_GT(opaque, 3000) << file;
    EXPECT_EQ(same, opaque) << file;
  }
  testutil::SaveScreenshot(*window, "info_dialog_header");
}

namespace {

// Refuses every room that the list's arrays, a sort's keys, the groups and
// an output's table ask for, while it lives.
struct TNoRoom {
  TNoRoom() {
    ArrayRoomCheck() = [](size_t) { throw std::bad_alloc(); };
  }
  ~TNoRoom() { ArrayRoomCheck() = nullptr; }
};

} // namespace

// Every command that needs memory in proportion to the list, reached as the
// user reaches it, with no room to be had: one message says that memory ran
// out and names the command, the list keeps its entries in their order,
// nothing is written or copied, and the window goes on.
TEST_F(MainWindowCommands, ACommandThatRunsOutOfMemorySaysSoAndKeepsTheList) {
  Start();
  TFileListCore &core = prog_->lv_files->Core();
  const std::string saved = files_ + "memory.csv";
  const std::string printed = files_ + "memory.pdf";
  QClipboard *clipboard = QGuiApplication::clipboard();
  struct TRow {
    std::string command;
    std::function<void()> arrange, give, check;
  };
  const std::vector<TRow> rows = {
      {"Sort by: Name", {},
       [&] {
         QHeaderView *header = prog_->lv_files->header();
         QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                           QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
       },
       {}},
      {"Save List",
       [&] {
         testutil::PickComboEntry(prog_->cb_storageformat, prog_->cb_storageformat->IndexOfStrId("csv"));
         saveAnswer_ = saved;
       },
       [&] { QTest::mouseClick(prog_->bt_save, Qt::LeftButton); },
       [&] { EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(saved))); }},
      {"Copy List to Clipboard", [&] { clipboard->setText("before"); },
       [&] { QTest::mouseClick(prog_->bt_clipbrd, Qt::LeftButton); },
       [&] { EXPECT_EQ(clipboard->text(), "before"); }},
      {"Print List",
       [&] {
         testutil::WriteBytes(printed, "the old print");
         prog_->CreatePrinter = [printed] {
           auto printer = std::make_unique<QPrinter>();
           printer->setOutputFormat(QPrinter::PdfFormat);
           printer->setOutputFileName(QString::fromStdString(printed));
           return printer;
         };
         prog_->ExecPrintDialog = [](QPrinter &, const QString &) { return true; };
       },
       [&] { QTest::keyClick(prog_.get(), Qt::Key_P, Qt::ControlModifier); },
       [&] {
         EXPECT_EQ(testutil::ReadBytes(printed), "the old print");
         // With room, the same command prints.
         dialogs_.Messages.clear();
         QTest::keyClick(prog_.get(), Qt::Key_P, Qt::ControlModifier);
         EXPECT_EQ(testutil::ReadBytes(printed).substr(0, 5), "%PDF-");
         EXPECT_TRUE(dialogs_.Messages.empty()) << dialogs_.LastText();
       }},
      {"Preview", {},
       [&] { testutil::PickComboEntry(prog_->cb_storageformat, prog_->cb_storageformat->IndexOfStrId("xlsx")); },
       {}},
      {"Remove nonexistent Files", [&] { ::unlink(core.Item(1).FullPath().c_str()); },
       [&] { ClickPopUpEntry(RightClick(RowCenter(0)), 8); }, {}},
      {"Remove Selected Files", [&] { Select(2); }, [&] { QTest::keyClick(prog_->lv_files, Qt::Key_Delete); }, {}},
      {"Include: Files", {}, [&] { QTest::mouseClick(prog_->cb_files, Qt::LeftButton); },
       [&] { EXPECT_TRUE(prog_->cb_files->isChecked()); }},
  };
  for (const TRow &row : rows) {
    SCOPED_TRACE(row.command);
    Fill(5);
    // Grouped, so that the save and the copy take the groups' room.
    core.ExportGroupOn = true;
    core.ExportGroupColumns() = {flvColName};
    testutil::PickComboEntry(prog_->cb_storageformat, prog_->cb_storageformat->IndexOfStrId("txt"));
    if (row.arrange) row.arrange();
    QApplication::processEvents(); // the preview the filling asked for
    const TStrArray before = Names();
    dialogs_.Messages.clear();
    {
      const TNoRoom none;
      row.give();
      QApplication::processEvents();
    }
    ASSERT_EQ(dialogs_.Messages.size(), 1u) << dialogs_.LastText();
    EXPECT_EQ(dialogs_.Messages[0].Caption, "Error");
    EXPECT_EQ(dialogs_.Messages[0].Text,
              "Memory ran out, so this could not be done: " + row.command + "\r\nThe list is kept as it was.");
    EXPECT_EQ(Names(), before);
    EXPECT_TRUE(core.IsConsistent());
    if (row.check) row.check();
    EXPECT_TRUE(prog_->isVisible());
  }
}

// Open on an entry, as the popup menu gives it, whose opener the system
// refuses a thread while there is room for it (the process limit reached):
// the message names that cause and the command, not memory, and the list
// and the window go on.
TEST_F(MainWindowCommands, AnOpenThatTheProcessLimitRefusesSaysItsCause) {
  Start();
  TFileListCore &core = prog_->lv_files->Core();
  prog_->lv_files->DesktopServices().Desktop.OpenUrl = [](const QUrl &) -> bool { throw TThreadRefused(); };
  Fill(2);
  Select(0);
  const TStrArray before = Names();
  dialogs_.Messages.clear();
  ClickPopUpEntry(RightClick(RowCenter(0)), 1);
  QApplication::processEvents();
  ASSERT_EQ(dialogs_.Messages.size(), 1u) << dialogs_.LastText();
  EXPECT_EQ(dialogs_.Messages[0].Caption, "Error");
  // The tests run as root, whom no limit of processes holds.
  EXPECT_EQ(dialogs_.Messages[0].Text, "This could not be done, since the system refuses new threads: Open");
  EXPECT_EQ(Names(), before);
  EXPECT_TRUE(core.IsConsistent());
  EXPECT_TRUE(prog_->isVisible());
}
