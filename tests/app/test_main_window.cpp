// The main window as the program builds it: start-up, captions, the include
// switches, settings, reading status, language, preview and drops.
#include "app/OBLSaveDialog.h"
#include "app/Prog.h"
#include "app/ProgObj.h"
#include "base/OBLBasicStrings.h"
#include "base/OBLDateTime.h"
#include "base/OBLUnicode.h"
#include "base/OBLUnicodeShown.h"
#include "controls/AdvancedMemo.h"
#include "controls/CollapsiblePanel.h"
#include "controls/CollapsibleSplitterPanel.h"
#include "controls/ImageScrollBox.h"
#include "controls/OBLDialogs.h"
#include "controls/OBLProgressDialogs.h"
#include "controls/SplitterPanel.h"
#include "controls/SprComboBoxSpr.h"
#include "filelist/FileListDialogs.h"
#include "filelist/FileListView.h"
#include "filelist/core/FileListArray.h"
#include "options/SettingsContainerSpr.h"
#include "output/OBLFileListExport.h"
#include "output/OBLFileListExportSource.h"
#include "output/OBLFileListImage.h"
#include "main_window_test.h"
#include "controls/modal_answer.h"
#include "qt_test_util.h"
#include "recording_dialogs.h"
#include "test_util.h"
#include "texts/SprFailureTexts.h"
#include "texts/SprResGlobal.h"
#include "texts/SprResProgram.h"
#include "texts/SprTextIds.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDropEvent>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPrinter>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>
#include <optional>

using namespace ombrix;
using testutil::FreshFolder;
using testutil::WriteFile;

namespace {

// Every window of these tests reads its settings from a folder of its own.
class MainWindow : public testutil::TMainWindowTest {
protected:
  static void SetUpTestSuite() {
    TMainWindowTest::SetUpTestSuite();
    // A screen the window fits on, so that it is not maximised at start.
    TOBTProgObj::SetDefaultScreenSizeSource([] { return QSize(1920, 1080); });
  }
  void SetUp() override {
    config_ = UseFreshConfigFolder("mainwin_config_");
    files_ = testutil::TestFolder("mainwin_files_");
  }
  std::unique_ptr<Tprog> Start(const QStringList &parameters = {}) {
    return std::make_unique<Tprog>(parameters);
  }
  void WriteStartSettings(const std::string &text) {
    const std::string name = TOBTProgObj::StartSettingsFileName();
    QDir().mkpath(QFileInfo(QString::fromStdString(name)).absolutePath());
    WriteFile(name, text);
  }
  TStrArray MakeFiles(int count) { return MakeTextFiles(files_, "file", count, 1); }
  // Drops the folder as user nobody, for whom a folder of mode 0644 in it can
  // be listed but not entered.
  static void DropAsNobody(Tprog &prog, const std::string &folder) {
    const testutil::TFileAccessAsNobody nobody;
    ASSERT_TRUE(nobody.Active());
    prog.AddDroppedPaths({folder});
  }
  std::string config_, files_;
};

std::string Caption(const Tprog &prog) { return prog.sps_files->Caption(); }

} // namespace

TEST_F(MainWindow, StartsWithoutSettingsEmptyAndInTextFormat) {
  auto prog = Start();
  EXPECT_TRUE(prog->ProgramReady);
  EXPECT_EQ(prog->CurrentStorageFormat, 0);
  EXPECT_EQ(prog->cb_storageformat->SelectedStrId(), "txt");
  EXPECT_EQ(prog->cb_storageformat->currentText(), "Text File (TXT)");
  EXPECT_EQ(prog->cb_storageformat->count(), 10);
  EXPECT_EQ(prog->cb_storageformat->maxVisibleItems(), 12);
  EXPECT_EQ(prog->lv_files->Core().ItemCount(), 0);
  EXPECT_EQ(Caption(*prog), "Files");
  EXPECT_EQ(prog->bt_save->text(), "Save...");
  EXPECT_EQ(prog->bt_clipbrd->text(), "Clipboard");
  EXPECT_TRUE(prog->cb_openfileaftercreation->isChecked());
  EXPECT_TRUE(prog->cb_files->isChecked());
  EXPECT_FALSE(prog->cb_folders->isChecked());
  EXPECT_FALSE(prog->SC->OpenWithCheckBox);
  EXPECT_EQ(prog->SC->ColorLinks, 226894u);
  // The preview font default is a real family, never the empty marker.
  EXPECT_NE(prog->PreviewFontName, kNotGiven);
  EXPECT_FALSE(prog->PreviewFontName.empty());
  EXPECT_GT(prog->PreviewFontSize, 0);
  // The list's own settings.
  const TFileListCore &core = prog->lv_files->Core();
  EXPECT_FALSE(core.AllowDublicates);
  EXPECT_FALSE(core.OpenFileOnDoubleClick);
  EXPECT_TRUE(core.CollectFilesRemoved);
  EXPECT_TRUE(core.ReadOutDates);
  EXPECT_EQ(core.DateFormat, "dd.mm.yyyy hh:nn:ss");
  EXPECT_TRUE(prog->lv_files->MultiSelect());
  EXPECT_FALSE(core.VisibleColumns().empty());
  // Registrations with the settings object in the table's order: name, type, section, key, default.
  TStrArray registered;
  for (const TSORegisteredControlRec &rec : prog->QP->SO->RegisteredControls())
    registered.push_back(rec.Control->objectName().toStdString() + " " + std::to_string(rec.TypeCode) + " " +
                         rec.Section + " " + rec.Key + " " + std::to_string(rec.DefaultInt));
  EXPECT_EQ(registered, (TStrArray{"cb_files 3 main add_files 1", "cb_folders 3 main add_folders 0",
                                   "cb_openfileaftercreation 3 main open_after_creation 1", "SC 0   0",
                                   "lv_files 1 filelist  0", "pa_bt_filter 11   0",
                                   "pa_include 8 windowsize state_include 1",
                                   "pa_storageformat 8 windowsize state_storageformat 1",
                                   "sp_client 7 windowsize ratio_horizontal 0",
                                   "sp_files_preview 9 windowsize ratio_vertical 0",
                                   "sp_files_preview 10 windowsize state_vertical 1"}));
}

// Window values from a hostile settings file: sizes of 2^31 - 1 once stopped
// every start (a surface of many GiB), positions far off the screen hid the
// window. The window starts within its screen, with its title edge on it,
// on the suite's screen and on the real one; sane values are still taken.
TEST_F(MainWindow, HostileWindowValuesKeepTheWindowOnItsScreenScreenshot) {
  struct Case {
    const char *name, *values;
    bool positioned;
  };
  const Case cases[] = {
      {"sizes", "width=2147483647\r\nheight=2147483647\r\n", false},
      {"positions", "top=-5000\r\nleft=-5000\r\n", true},
      {"both", "top=2147483647\r\nleft=-2147483648\r\nwidth=-2147483648\r\nheight=2147483647\r\n", true},
  };
  auto fits = [](const QRect &screen, const QSize &size) {
    return size.width() <= screen.width() && size.height() <= screen.height();
  };
  auto titleOnScreen = [](const QRect &screen, const QRect &window) {
    return screen.contains(window.topLeft()) && screen.intersected(window).width() >= 50;
  };
  // The suite's screen of 1920 x 1080 pixels, then the real one. (The window
  // starts centred on the real screen, so on the suite's screen only a
  // stored position decides where it is.)
  for (const bool realScreen : {false, true}) {
    if (realScreen) TOBTProgObj::SetDefaultScreenSizeSource({});
    const QScreen *primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    const QRect screen = realScreen ? primary->availableGeometry() : QRect(0, 0, 1920, 1080);
    for (const Case &c : cases) {
      UseFreshConfigFolder(std::string("mainwin_values_") + c.name + (realScreen ? "_real_" : "_"));
      WriteStartSettings(std::string("[windowsize]\r\n") + c.values);
      auto prog = Start();
      prog->show();
      QApplication::processEvents();
      const QRect window(prog->pos(), prog->size());
      const std::string where = std::string(c.name) + (realScreen ? " (real screen) " : " ") +
                                std::to_string(window.x()) + "," + std::to_string(window.y()) + " " +
                                std::to_string(window.width()) + "x" + std::to_string(window.height());
      EXPECT_TRUE(fits(screen, window.size())) << where;
      if (realScreen || c.positioned) {
        EXPECT_TRUE(titleOnScreen(screen, window)) << where;
      }
      if (!realScreen && std::string(c.name) == "both") {
        testutil::SaveScreenshot(*prog, "main_window_hostile_window_values");
      }
    }
  }
  TOBTProgObj::SetDefaultScreenSizeSource([] { return QSize(1920, 1080); });
  UseFreshConfigFolder("mainwin_values_sane_");
  WriteStartSettings("[windowsize]\r\ntop=30\r\nleft=40\r\nwidth=900\r\nheight=700\r\n");
  auto prog = Start();
  EXPECT_EQ(prog->pos(), QPoint(40, 30));
  EXPECT_EQ(prog->size(), QSize(900, 700));
}

TEST_F(MainWindow, SizesMenuAndNames) {
  auto prog = Start();
  EXPECT_EQ(prog->minimumSize(), QSize(750, 500));
  prog->show();
  QApplication::processEvents();
  EXPECT_EQ(prog->centralWidget()->size(), QSize(1079, 791));
  EXPECT_EQ(prog->sp_client->SplitterPosition(), 730);
  EXPECT_EQ(prog->sp_files_preview->SplitterPosition(), 375);
  EXPECT_EQ(prog->sp_files_preview->SplitterOrientation(), soVertical);
  EXPECT_GE(prog->bt_save->width(), 120);
  EXPECT_GE(prog->bt_clipbrd->width(), 120);
  EXPECT_GT(prog->bt_save->x(), prog->bt_clipbrd->x());
  // The right side keeps its width when the window grows.
  const int right = prog->sps_right->width();
  prog->resize(prog->width() + 200, prog->height());
  QApplication::processEvents();
  EXPECT_EQ(prog->sps_right->width(), right);

  struct Item {
    const char *name, *caption, *shortcut;
  };
  const Item items[] = {
      {"m_save", "Save List...", "Ctrl+S"},         {"m_print", "Print List...", "Ctrl+P"},
      {"m_clipbrd", "Copy List to Clipboard", "Ctrl+Shift+C"},
      {"m_addfiles", "Add Files...", "Ctrl+O"},     {"m_searchdir", "Search Folder...", "Ctrl+D"},
      {"m_removeselected", "Remove Selected Files", ""},
      {"m_removenotselected", "Remove not Selected Files", ""},
      {"m_removeall", "Remove All Files", "Ctrl+Shift+W"},
      {"m_importfilelist", "Import File List...", "Ctrl+I"},
      {"m_exportfilelist", "Export File List...", "Ctrl+E"},
      {"m_exit", "Exit", "Esc"},
      {"m_view_files", "Files", "Ctrl+Alt+F"},      {"m_view_preview", "Preview", "Ctrl+Alt+P"},
      {"m_view_include", "Include", "Ctrl+Alt+I"},  {"m_view_columns", "Columns", "Ctrl+Alt+C"},
      {"m_view_storageformat", "Export Format", "Ctrl+Alt+S"},
  };
  for (const Item &item : items) {
    auto *action = prog->findChild<QAction *>(item.name);
    ASSERT_NE(action, nullptr) << item.name;
    EXPECT_EQ(action->text().toStdString(), item.caption) << item.name;
    EXPECT_EQ(action->shortcut().toString().toStdString(), item.shortcut) << item.name;
  }
  // Separators after the clipboard, search-folder, remove-all and export items.
  std::string order;
  for (QAction *action : prog->m_file->actions()) order += action->isSeparator() ? "|" : "x";
  EXPECT_EQ(order, "xxx|xx|xxx|xx|x");
  std::string titles;
  for (QAction *menu : prog->menuBar()->actions()) titles += menu->text().toStdString() + ";";
  EXPECT_EQ(titles, "File;Settings;View;Software;Info && Help;");

  // The view items are checkable and follow their panels both ways.
  for (QAction *item : {prog->m_view_files, prog->m_view_preview, prog->m_view_include, prog->m_view_columns,
                        prog->m_view_storageformat}) {
    EXPECT_TRUE(item->isCheckable());
    EXPECT_TRUE(item->isChecked());
  }
  prog->m_view_include->trigger();
  EXPECT_FALSE(prog->pa_include->Open());
  prog->pa_storageformat->SetOpen(false);
  EXPECT_FALSE(prog->m_view_storageformat->isChecked());
  prog->m_view_preview->trigger();
  EXPECT_FALSE(prog->sps_preview->Open());
  EXPECT_FALSE(prog->ShowPreview);
  prog->m_view_columns->trigger();
  EXPECT_FALSE(prog->pa_columns->isVisible());
  for (const char *name : {"lv_files", "memo_preview", "grid_preview", "imagescrollbox_preview", "la_donate",
                           "pa_bottom", "la_files_desc", "pa_status", "pb_status", "bt_filter", "pa_bt_filter"})
    EXPECT_NE(prog->findChild<QWidget *>(name), nullptr) << name;
}

TEST_F(MainWindow, FileSideCaptionFollowsCountAndIncludeSwitches) {
  auto prog = Start();
  prog->QPOpenFiles(MakeFiles(3), {});
  EXPECT_EQ(Caption(*prog), "Files (3)");
  prog->cb_folders->setChecked(true);
  EXPECT_EQ(Caption(*prog), "Files and Folders (3)");
  prog->cb_files->setChecked(false);
  EXPECT_EQ(prog->lv_files->Core().ItemCount(), 0);
  EXPECT_EQ(Caption(*prog), "Folders");
  EXPECT_FALSE(prog->lv_files->Core().AddFiles);
  EXPECT_TRUE(prog->lv_files->Core().AddFolders);

  prog->cb_files->setChecked(true);
  // The folder itself and, found in it, the three files written before.
  prog->QPOpenFiles(MakeFiles(2), {files_.substr(0, files_.size() - 1)});
  EXPECT_EQ(Caption(*prog), "Files and Folders (4)");
  prog->cb_files->setChecked(false);
  prog->cb_folders->setChecked(false);
  EXPECT_EQ(prog->lv_files->Core().ItemCount(), 0);
  EXPECT_EQ(Caption(*prog), "Files and Folders");
}

TEST_F(MainWindow, StoredStorageFormatIsTakenAndUnknownOneIgnored) {
  WriteStartSettings("[main]\r\nstorage_format=print\r\ninitialdir_save=/data/lists/\r\n");
  auto prog = Start();
  EXPECT_EQ(prog->bt_save->text(), "Print...");
  EXPECT_EQ(prog->CurrentStorageFormat, 9);
  EXPECT_EQ(prog->InitialDirSave, "/data/lists/");
  prog.reset();

  WriteStartSettings("[main]\r\nstorage_format=xlsx\r\n");
  prog = Start();
  EXPECT_EQ(prog->CurrentStorageFormat, 6);
  prog->QP->LoadSettingsFile(TOBTProgObj::StartSettingsFileName());
  EXPECT_EQ(prog->CurrentStorageFormat, 6);
  WriteStartSettings("[main]\r\nstorage_format=nonsense\r\n");
  prog->QP->LoadSettingsFile(TOBTProgObj::StartSettingsFileName());
  EXPECT_EQ(prog->cb_storageformat->SelectedStrId(), "xlsx");
  EXPECT_EQ(prog->CurrentStorageFormat, 6);
  EXPECT_EQ(prog->bt_save->text(), "Save...");
}

TEST_F(MainWindow, SettingsRoundTripStorageFormatAndSaveFolder) {
  auto prog = Start();
  prog->cb_storageformat->SetSelectedStrId("csv");
  prog->InitialDirSave = "/home/someone/lists/";
  const std::string file = files_ + "saved.ini";
  ASSERT_TRUE(prog->QP->SaveSettingsFile(file));
  TDocINI ini;
  ASSERT_TRUE(ini.LoadFromFile(file));
  EXPECT_EQ(ini.ReadString("main", "storage_format", ""), "csv");
  EXPECT_EQ(ini.ReadString("main", "initialdir_save", ""), "/home/someone/lists/");

  auto second = Start();
  ASSERT_TRUE(second->QP->LoadSettingsFile(file));
  EXPECT_EQ(second->cb_storageformat->SelectedStrId(), "csv");
  EXPECT_EQ(second->CurrentStorageFormat, 1);
  EXPECT_EQ(second->InitialDirSave, "/home/someone/lists/");

  // A reset goes back to the text format and the current folder.
  second->QP->ResetSettings();
  EXPECT_EQ(second->CurrentStorageFormat, 0);
  EXPECT_EQ(second->InitialDirSave, QDir::currentPath().toStdString() + "/");
}

TEST_F(MainWindow, ReadingStatusPercentWithTheLocaleSeparator) {
  auto prog = Start();
  struct Case {
    const char *separator;
    int32_t done, total;
    const char *ending;
    int position;
  };
  const Case cases[] = {
      {".", 1, 3, "33.33 % ", 33}, {".", 2, 3, "66.67 % ", 67}, {",", 1, 3, "33,33 % ", 33},
      {",", 2, 3, "66,67 % ", 67}, {".", 4, 14, "28.57 % ", 29}, {".", 0, 0, "0.00 % ", 0},
      {",", 5, 0, "0,00 % ", 0},
  };
  for (const Case &c : cases) {
    TFormatSettings settings;
    settings.numbers.decimalSeparator = c.separator;
    SetFormatSettings(settings);
    prog->lv_filesReadingOutStatus(c.done, c.total, {{"Audio", 2, 7}, {"Images", 1, 3}});
    const std::string text = prog->la_status->text().toStdString();
    EXPECT_EQ(text, std::string("File Information is being read out: Audio (2/7) - Images (1/3) - ") + c.ending)
        << c.done << "/" << c.total;
    EXPECT_EQ(prog->pb_status->value(), c.position) << c.done << "/" << c.total;
    EXPECT_FALSE(prog->pa_status->isHidden());
  }
}

TEST_F(MainWindow, LanguageChangeResetsHiddenAndReadOnlyTexts) {
  auto prog = Start();
  TFileListViewExportFormatInfo &format = prog->lv_files->Core().ExportFormatInfo();
  EXPECT_EQ(format.HiddenYes, "yes");
  EXPECT_EQ(format.ReadOnlyNo, "no");
  format.HiddenYes = format.ReadOnlyYes = "H";
  format.HiddenNo = format.ReadOnlyNo = "-";
  prog->QP->ChangeLanguage(1);
  EXPECT_EQ(format.HiddenYes, TextTable[1035]);
  EXPECT_EQ(format.ReadOnlyYes, TextTable[1035]);
  EXPECT_EQ(format.HiddenNo, TextTable[1036]);
  EXPECT_EQ(format.ReadOnlyNo, TextTable[1036]);
  EXPECT_NE(format.HiddenYes, "H");
  EXPECT_NE(prog->bt_clipbrd->text().toStdString(), "Clipboard");
  EXPECT_EQ(prog->bt_clipbrd->text().toStdString(), TextTable[526]);
}

TEST_F(MainWindow, CollapsedPreviewBuildsNothingAndExpandingBuildsOnce) {
  auto prog = Start();
  prog->sps_preview->SetOpen(false);
  EXPECT_FALSE(prog->ShowPreview);
  const int32_t before = prog->PreviewBuildCount;
  prog->QPOpenFiles(MakeFiles(2), {});
  testutil::PickComboEntry(prog->cb_storageformat, prog->cb_storageformat->IndexOfStrId("html"));
  QApplication::processEvents();
  EXPECT_EQ(prog->PreviewBuildCount, before);
  prog->sps_preview->SetOpen(true);
  EXPECT_TRUE(prog->ShowPreview);
  QApplication::processEvents();
  EXPECT_EQ(prog->PreviewBuildCount, before + 1);
  EXPECT_TRUE(prog->memo_preview->toPlainText().contains("file1.txt"));
}

TEST_F(MainWindow, DropOfTwoFilesAddsBoth) {
  auto prog = Start();
  const TStrArray paths = MakeFiles(2);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(paths[0])),
                QUrl::fromLocalFile(QString::fromStdString(paths[1])), QUrl("https://example.org/x.txt")});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(prog.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(prog.get(), &drop);
  ASSERT_EQ(prog->lv_files->Core().ItemCount(), 2);
  EXPECT_EQ(prog->lv_files->Core().Item(0).FullPath(), paths[0]);
  EXPECT_EQ(Caption(*prog), "Files (2)");
}

// A dropped tree deeper than the walker goes and a dropped path that is gone:
// one notice says how many were left out and names the first.
TEST_F(MainWindow, DropThatLeftFoldersOutTellsTheUserOnce) {
  auto prog = Start();
  testutil::TRecordingDialogs dialogs;
  TScopedDialogProvider scoped(dialogs);
  std::string path = files_ + "tree";
  std::string tooDeep;
  for (int level = 1; level <= 600; ++level) {
    path += "/d";
    if (level == 513) tooDeep = path;
    WriteFile(path + "/f.txt", "f");
  }
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(files_ + "tree")),
                QUrl::fromLocalFile(QString::fromStdString(files_ + "gone.txt"))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(prog.get(), &enter);
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(prog.get(), &drop);
  EXPECT_EQ(prog->lv_files->Core().ItemCount(), 512);
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0].Caption, "Warning");
  EXPECT_EQ(dialogs.Messages[0].Text, "Folders or paths that were not searched (not found, not readable or nested "
                                      "too deeply): 2\r\nThe list is incomplete. The first of them:\r\n" +
                                          testutil::InMessage(tooDeep));
}

// The notice showed its path raw: a name with U+202E read backwards
// ("abcexe.txt"), one with a line break lost its end, and in Arabic
// "/data/f1.txt" read "data/f1.txt/". It shows the path as the list does:
// breaks as a blank, reversals as U+FFFD, the path in its own direction.
TEST_F(MainWindow, NoticeShowsItsPathsAsTheListShowsThem) {
  auto prog = Start();
  testutil::TRecordingDialogs dialogs;
  TScopedDialogProvider scoped(dialogs);
  const std::string fffd = "\xEF\xBF\xBD";
  const struct {
    std::string name, shown;
  } rows[] = {
      {"f1.txt", "f1.txt"},
      {"abc\xE2\x80\xAEtxt.exe", "abc" + fffd + "txt.exe"},                // RLO
      {"lre\xE2\x80\xAAtxt\xE2\x80\xAC" "exe", "lre" + fffd + "txt" + fffd + "exe"}, // LRE ... PDF
      {"line\nbreak", "line break"},                                        // LF
      {"carriage\rreturn", "carriage return"},                              // CR
      {"line\xE2\x80\xA8separator", "line separator"},                     // U+2028
      {"c1\xC2\x85\xC2\x9B" "controls", "c1  controls"},                    // NEL, CSI
      {"bad\xFF\xFEutf8", "bad" + fffd + fffd + "utf8"},                    // invalid UTF-8
  };
  for (const int32_t language : {0, 13}) {
    prog->QP->ChangeLanguage(language);
    for (const auto &r : rows) {
      SCOPED_TRACE(language);
      SCOPED_TRACE(r.shown);
      dialogs.Messages.clear();
      const std::string folder = files_ + "data/";
      prog->AddDroppedPaths({folder + r.name});
      ASSERT_EQ(dialogs.Messages.size(), 1u);
      const std::string expected =
          StrReplaceAll(StrReplaceAll(TextTable[txFoldersOrPathsThatWereNot], "<N>", "1"), "<F>",
                        testutil::InMessage(folder + r.shown));
      EXPECT_EQ(dialogs.Messages[0].Text, expected);
      EXPECT_TRUE(IsValidUTF8(dialogs.Messages[0].Text));
    }
  }
  prog->QP->ChangeLanguage(0);
}

// The same for a file listed without its details: its name comes from the
// folder, so it is the user's own name that must not turn the text round.
TEST_F(MainWindow, NoticeOfFilesWithoutDetailsShowsTheirNameAsTheListDoes) {
  auto prog = Start();
  testutil::TRecordingDialogs dialogs;
  TScopedDialogProvider scoped(dialogs);
  const testutil::TNobodyFolder scratch("mainwin_hostile");
  const std::string folder = scratch.Path() + "/";
  WriteFile(folder + "locked/abc\xE2\x80\xAEtxt.exe", "x");
  ASSERT_EQ(::chmod((folder + "locked").c_str(), 0644), 0);
  DropAsNobody(*prog, scratch.Path());
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  const std::string shown = testutil::InMessage(folder + "locked/abc\xEF\xBF\xBDtxt.exe");
  EXPECT_NE(dialogs.Messages[0].Text.find("\r\n" + shown), std::string::npos) << dialogs.Messages[0].Text;
  EXPECT_EQ(dialogs.Messages[0].Text.find("\xE2\x80\xAE"), std::string::npos);
}

// Sizes that could not be read were summed as "0 Byte" under the list. The
// summary says how many are unknown beside the sum of the known ones.
TEST_F(MainWindow, SummaryOfUnknownSizesSaysHowManyScreenshot) {
  auto prog = Start();
  prog->show();
  testutil::TRecordingDialogs dialogs;
  TScopedDialogProvider scoped(dialogs);
  const testutil::TNobodyFolder scratch("mainwin_unknown_sizes");
  const std::string folder = scratch.Path() + "/";
  WriteFile(folder + "open.txt", "123456");
  WriteFile(folder + "locked/a.txt", "abcdef");
  WriteFile(folder + "locked/b.txt", "abcdef");
  ASSERT_EQ(::chmod((folder + "locked").c_str(), 0644), 0);
  DropAsNobody(*prog, scratch.Path());
  ASSERT_EQ(prog->lv_files->Core().ItemCount(), 3);
  EXPECT_EQ(dialogs.Messages.size(), 1u);
  QApplication::processEvents();
  const QString preview = prog->memo_preview->toPlainText();
  EXPECT_TRUE(preview.endsWith("3 Files - 6 Byte + 2 of unknown size")) << preview.toStdString();
  EXPECT_FALSE(preview.contains("0 Byte")) << preview.toStdString();
  testutil::SaveScreenshot(*prog, "main_window_summary_unknown_sizes");
}

// The Arabic notice as the program shows it: the path reads "/data/…", not
// "data/…/", and the reversing name cannot turn it round.
TEST_F(MainWindow, ArabicNoticeWithAPathScreenshot) {
  auto prog = Start();
  prog->QP->ChangeLanguage(13);
  prog->show();
  QString text;
  Qt::LayoutDirection direction = Qt::LeftToRight;
  testutil::AnswerNextModal([&](QWidget *dialog) {
    (void)QTest::qWaitForWindowExposed(dialog, 2000);
    for (QLabel *label : dialog->findChildren<QLabel *>()) text += label->text();
    direction = dialog->layoutDirection();
    testutil::SaveScreenshot(*dialog, "main_window_notice_path_arabic");
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) button->click();
  });
  prog->AddDroppedPaths({files_ + "data/f1.txt", files_ + "abc\xE2\x80\xAEtxt.exe"});
  prog->QP->ChangeLanguage(0);
  EXPECT_EQ(direction, Qt::RightToLeft);
  // A path too long for one line goes on in the next, each piece isolated.
  text.replace(QString::fromUtf8("\xE2\x81\xA9\n\xE2\x81\xA8"), QString());
  EXPECT_TRUE(text.contains(QString::fromStdString(testutil::InMessage(files_ + "data/f1.txt"))))
      << text.toStdString();
}

// Closing the window (its close button, Alt+F4, File > Exit) while a save or
// a folder search lets events run under its progress window: the work is
// cancelled first, as its Cancel does (the old file stays, the search keeps
// what it found), and the window closes once the work has ended, never with
// the work half done under it.
TEST_F(MainWindow, ACloseDuringASaveOrASearchCancelsTheWorkAndClosesAfterIt) {
  auto prog = Start();
  testutil::TRecordingDialogs dialogs;
  dialogs.Answer = mrYes; // save while the readers still read
  const TScopedDialogProvider scoped(dialogs);
  const std::string saved = files_ + "list.txt";
  SetSaveFileDialogProvider([&](const TSaveFileDialogRequest &) { return saved; });
  prog->OpenOutputFile = [](const std::string &) { ADD_FAILURE() << "a file was opened"; };
  prog->OutputProgressRows = 100;
  prog->QPOpenFiles(MakeFiles(300), {});
  MakeTextFiles(files_ + "tree/", "walked", 50, 1);
  TFileListCore &core = prog->lv_files->Core();
  struct TCase {
    const char *Name;
    bool Search; // else a save
    bool Exit;   // File > Exit, else the window's close
  };
  const TCase cases[] = {
      {"save, window closed", false, false},
      {"save, File > Exit", false, true},
      {"search, window closed", true, false},
      {"search, File > Exit", true, true},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    prog->show();
    QApplication::processEvents();
    WriteFile(saved, "the old list");
    const int32_t before = core.ItemCount();
    bool openAfterClose = false, canceled = false;
    auto closeNow = [&](TBaseProgressDialogObj &window) {
      if (c.Exit)
        prog->m_exit->trigger();
      else
        prog->close();
      openAfterClose = prog->isVisible();
      canceled = window.Canceled();
    };
    prog->OnOutputProgressShown = [&](TBaseProgressDialogObj &window) {
      if (!c.Search) closeNow(window);
    };
    prog->lv_files->ProgressWindow().OnOpened = [&](TFileSearchProgressObj &window) {
      if (c.Search) closeNow(window);
    };
    dialogs.Messages.clear();
    if (c.Search)
      prog->QPOpenFiles({}, {files_ + "tree/"});
    else
      prog->bt_saveClick();
    EXPECT_TRUE(openAfterClose);
    EXPECT_TRUE(canceled);
    EXPECT_TRUE(dialogs.Messages.empty()) << dialogs.Messages[0].Text;
    if (c.Search) {
      EXPECT_GE(core.ItemCount(), before);
      EXPECT_LT(core.ItemCount(), before + 10);
    } else {
      EXPECT_EQ(testutil::ReadBytes(saved), "the old list");
    }
    // The work has ended: the close comes again from the event loop.
    EXPECT_FALSE(TRunningWork::Instance().Any());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !prog->isVisible(); }, 3000));
  }
  // With nothing running a close closes at once.
  prog->show();
  QApplication::processEvents();
  prog->close();
  EXPECT_FALSE(prog->isVisible());
  SetSaveFileDialogProvider({});
}

// The question an output asks while a folder search still adds, as the
// program shows it in the Qt dialog, in English and mirrored in Arabic.
TEST_F(MainWindow, OutputWhileASearchStillAddsQuestionScreenshot) {
  auto prog = Start();
  prog->show();
  prog->QPOpenFiles(MakeFiles(3), {});
  MakeTextFiles(files_ + "tree/", "walked", 30, 1);
  TFileListCore &core = prog->lv_files->Core();
  const struct {
    int32_t Language;
    const char *Shot;
    std::string Text;
    const char *Cancel;
  } cases[] = {
      {0, "main_window_still_adding_question",
       "The search is still running and more entries are being added. Entries in the list so far: 3\n\n"
       "Do you want to save the unfinished list?",
       "Cancel"},
      {13, "main_window_still_adding_question_arabic",
       "لا يزال البحث جاريًا وما زالت عناصر أخرى تُضاف. العناصر في القائمة حتى الآن: 3\n\n"
       "هل تريد حفظ القائمة غير المكتملة؟",
       "إلغاء"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Language);
    prog->QP->ChangeLanguage(c.Language);
    bool asked = false;
    QString text;
    int32_t listed = -1;
    prog->lv_files->ProgressWindow().OnOpened = [&](TFileSearchProgressObj &) {
      // The click on Save comes from the search's events, after its first find.
      QTimer::singleShot(0, prog.get(), [&] {
        listed = core.ItemCount();
        testutil::AnswerNextModal([&](QWidget *dialog) {
          asked = true;
          for (QLabel *label : dialog->findChildren<QLabel *>())
            if (label->text().contains(QString::fromStdString(TextTable[txSaveUnfinishedList]))) text = label->text();
          testutil::SaveScreenshot(*dialog, c.Shot);
          testutil::ClickButton(dialog, QString::fromUtf8(c.Cancel));
        });
        prog->bt_saveClick();
      });
    };
    prog->QPOpenFiles({}, {files_ + "tree/"});
    EXPECT_TRUE(asked);
    // The first events of a search run as it enters the folder, before its first find.
    EXPECT_EQ(listed, 3);
    // The box wraps long lines itself.
    EXPECT_EQ(text.simplified().toStdString(), QString::fromStdString(c.Text).simplified().toStdString());
    core.RemoveAll();
    prog->QPOpenFiles(MakeFiles(3), {});
  }
  prog->lv_files->ProgressWindow().OnOpened = {};
  prog->QP->ChangeLanguage(0);
}

// The notice as the program shows it, in the Qt dialog.
TEST_F(MainWindow, LeftOutNoticeScreenshot) {
  auto prog = Start();
  prog->show();
  const std::string gone = files_ + "photos/2019/summer/gone";
  bool shown = false;
  testutil::AnswerNextModal([&](QWidget *dialog) {
    shown = dialog->findChildren<QWidget *>().size() > 0;
    testutil::SaveScreenshot(*dialog, "main_window_left_out_notice");
    testutil::ClickButton(dialog, QStringLiteral("OK"));
  });
  prog->AddDroppedPaths({gone});
  EXPECT_TRUE(shown);
}

// File, Export File List with a name that holds CR LF: the list is written
// without it and the Qt message box says how many were left out.
TEST_F(MainWindow, PathListExportTellsHowManyNamesItLeftOutScreenshot) {
  struct TSaveAnswer : TFileListDialogFactory {
    TStrArray GetOpenFileNames(const TFileDialogRequest &) override { return {}; }
    std::string GetSaveFileName(const TFileDialogRequest &) override { return Save; }
    std::string Save;
  } factory;
  factory.Save = files_ + "out.filelist";
  const TStrArray paths = {files_ + "a.txt", files_ + "cr\r\nlf.txt"};
  for (const std::string &path : paths) WriteFile(path, "x");
  auto prog = Start();
  prog->show();
  prog->lv_files->SetDialogFactory(&factory);
  prog->QPOpenFiles(paths, {});
  ASSERT_EQ(prog->lv_files->Core().ItemCount(), 2);
  QString text;
  testutil::AnswerNextModal([&](QWidget *dialog) {
    for (QLabel *label : dialog->findChildren<QLabel *>())
      if (!label->text().isEmpty()) text = label->text();
    testutil::SaveScreenshot(*dialog, "main_window_path_list_left_out_notice");
    testutil::ClickButton(dialog, QStringLiteral("OK"));
  });
  QAction *item = prog->findChild<QAction *>("m_exportfilelist");
  ASSERT_NE(item, nullptr);
  item->trigger();
  // A line too wide for the screen breaks at a blank, which the break takes.
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  EXPECT_EQ(text.toStdString(), "Entries whose name contains a line break of the form CR LF (carriage return "
                                "followed by line feed) cannot be stored in a file list, whose lines end with that "
                                "pair, and were left out: 1");
  EXPECT_EQ(testutil::ReadBytes(factory.Save), paths[0] + "\r\n");
}

// A failed save says why in the user's language, in the Qt message box: a
// write that fails as on a full disk, in German and in Arabic (mirrored);
// only the system's own reason stays as the system words it.
TEST_F(MainWindow, FailedSaveReasonInTheUsersLanguageScreenshot) {
  auto prog = Start();
  prog->show();
  prog->QPOpenFiles(MakeFiles(3), {});
  prog->ApplyStorageFormat(1);
  const std::string target = files_ + "saved/list.csv";
  SetSaveFileDialogProvider([&target](const TSaveFileDialogRequest &) { return target; });
  const struct {
    int32_t language;
    const char *shot;
    std::string reason;
  } cases[] = {
      {1, "main_window_failed_save_reason_de", target + " kann nicht geschrieben werden: File too large"},
      {13, "main_window_failed_save_reason_ar", "تعذّرت كتابة " + target + ": File too large"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.language);
    prog->QP->ChangeLanguage(c.language);
    QString text;
    // The limit ends once the save has failed, before the picture is written.
    std::optional<testutil::TFileSizeLimit> limit;
    testutil::AnswerNextModal([&](QWidget *dialog) {
      limit.reset();
      // The box may hold the message in more than one label.
      for (QLabel *label : dialog->findChildren<QLabel *>()) text += label->text();
      testutil::SaveScreenshot(*dialog, c.shot);
      testutil::ClickButton(dialog, QString::fromStdString(TextTable[txOK]));
    });
    limit.emplace(16);
    prog->bt_saveClick();
    limit.reset();
    // The box breaks long lines where it likes: compared without white space.
    // Isolation marks are only for painting.
    const auto bare = [](QString words) {
      return words.remove(QRegularExpression(QStringLiteral("[\\s\\x{2066}-\\x{2069}]")));
    };
    EXPECT_TRUE(bare(text).endsWith(bare(QString::fromStdString(c.reason)))) << text.toStdString();
    EXPECT_TRUE(bare(text).startsWith(bare(QString::fromStdString(TextTable[txFileCouldNotBeCreated]))))
        << text.toStdString();
    EXPECT_FALSE(std::filesystem::exists(target));
  }
  SetSaveFileDialogProvider({});
  prog->QP->ChangeLanguage(0);
}

// In Arabic the reason of a save over a read-only file showed
// "home/user/out/ro.csv/" for "/home/user/out/ro.csv", and a picture's size
// "4441 340404 x": the reason was isolated as a whole sentence, the path and
// the size inside it were not. In the message as the program shows it, in
// English and mirrored in Arabic, the path in the reason reads as the
// message's own path line does and the size's numbers stay in order.
TEST_F(MainWindow, ReasonsShowTheirPathAndSizeInOrderScreenshot) {
  auto prog = Start();
  prog->show();
  prog->QPOpenFiles(MakeFiles(3), {});
  prog->ApplyStorageFormat(1);
  const std::string target = files_ + "out/ro.csv";
  WriteFile(target, "keep me");
  ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
  SetSaveFileDialogProvider([&target](const TSaveFileDialogRequest &) { return target; });
  const QString lri = QString::fromUtf8("\xE2\x81\xA6"), pdi = QString::fromUtf8("\xE2\x81\xA9");
  for (const auto &[language, suffix] : {std::pair{0, "en"}, std::pair{13, "ar"}}) {
    SCOPED_TRACE(language);
    prog->QP->ChangeLanguage(language);
    QString text;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    testutil::AnswerNextModal([&](QWidget *dialog) {
      (void)QTest::qWaitForWindowExposed(dialog, 2000);
      for (QLabel *label : dialog->findChildren<QLabel *>()) text += label->text();
      direction = dialog->layoutDirection();
      testutil::SaveScreenshot(*dialog, std::string("main_window_reason_read_only_") + suffix);
      testutil::ClickButton(dialog, QString::fromStdString(TextTable[txOK]));
    });
    prog->bt_saveClick();
    // A line too long for the box goes on in the next, each piece with its
    // own isolates: joined again here.
    text.remove(QRegularExpression(pdi + QStringLiteral("+\n") + QString::fromUtf8("\xE2\x81\xA8") + "+"));
    EXPECT_EQ(direction, language == 13 ? Qt::RightToLeft : Qt::LeftToRight);
    // The message's path line, then the same path isolated inside the reason.
    const QString path = QString::fromStdString(testutil::InMessage(target));
    EXPECT_EQ(text.count(path), 2) << text.toStdString();
    const std::string reason = TextWith(txTheFileIsReadOnlyF, {{"<F>", testutil::InMessage(target)}});
    EXPECT_TRUE(text.contains(QString::fromStdString(reason))) << text.toStdString();
    EXPECT_EQ(testutil::ReadBytes(target), "keep me");

    // A picture beyond its limits, in the message a failed save shows.
    TListPictureLimits small;
    small.MaxPixels = 1000;
    std::string tooLarge;
    ASSERT_EQ(CreateListImage(TFileListCoreExportSource(prog->lv_files->Core()), limImage, small, &tooLarge), nullptr);
    const QRegularExpressionMatch size =
        QRegularExpression(lri + QStringLiteral("([0-9]+) x ([0-9]+)") + pdi).match(QString::fromStdString(tooLarge));
    ASSERT_TRUE(size.hasMatch()) << tooLarge;
    text.clear();
    testutil::AnswerNextModal([&](QWidget *dialog) {
      (void)QTest::qWaitForWindowExposed(dialog, 2000);
      for (QLabel *label : dialog->findChildren<QLabel *>()) text += label->text();
      testutil::SaveScreenshot(*dialog, std::string("main_window_reason_picture_size_") + suffix);
      testutil::ClickButton(dialog, QString::fromStdString(TextTable[txOK]));
    });
    ShowOKDialog(TextTable[txError],
                 TextTable[txFileCouldNotBeCreated] + "\r\n\r\n" + UTF8ShownInMessage(files_ + "list.png") +
                     "\r\n\r\n" + UTF8IsolatedForPainting(tooLarge),
                 TextTable[txOK]);
    EXPECT_TRUE(text.contains(size.captured(0))) << text.toStdString();
  }
  SetSaveFileDialogProvider({});
  prog->QP->ChangeLanguage(0);
}

// A folder that can be listed but not entered, walked as user nobody: one
// notice names the subfolder it could not search and then counts the files
// it listed without their details, with the reason.
TEST_F(MainWindow, NoticeOfFilesListedWithoutDetailsScreenshot) {
  auto prog = Start();
  prog->show();
  const testutil::TNobodyFolder scratch("mainwin_unknown");
  const std::string folder = scratch.Path() + "/";
  WriteFile(folder + "locked/a.txt", "abcdef");
  WriteFile(folder + "locked/b.txt", "abcdef");
  WriteFile(folder + "locked/sub/c.txt", "c");
  ASSERT_EQ(::chmod((folder + "locked").c_str(), 0644), 0);
  QString text;
  QPixmap shot;
  testutil::AnswerNextModal([&](QWidget *dialog) {
    (void)QTest::qWaitForWindowExposed(dialog, 2000);
    QTest::qWait(50);
    // Taken now, saved once the walk's user is root again.
    shot = dialog->grab();
    for (auto *label : dialog->findChildren<QLabel *>()) text += label->text();
    testutil::ClickButton(dialog, QStringLiteral("OK"));
  });
  {
    const testutil::TFileAccessAsNobody nobody;
    ASSERT_TRUE(nobody.Active());
    prog->AddDroppedPaths({scratch.Path()});
  }
  QDir().mkpath(OMBRIX_SCREENSHOT_DIR);
  shot.save(QString(OMBRIX_SCREENSHOT_DIR) + "/main_window_notice_files_without_details.png");
  EXPECT_EQ(prog->lv_files->Core().ItemCount(), 2);
  EXPECT_TRUE(text.contains(QString::fromStdString(folder + "locked/sub"))) << text.toStdString();
  EXPECT_TRUE(text.contains("because access to them was denied")) << text.toStdString();
  EXPECT_TRUE(text.contains("not entered): 2")) << text.toStdString();
}

// The notice for a tree of 600 levels names a folder 513 levels down: it lies
// within the screen, its text and OK button within it, and Escape closes it.
TEST_F(MainWindow, LeftOutNoticeOfADeepTreeFitsTheScreenScreenshot) {
  auto prog = Start();
  prog->show();
  std::string path = files_ + "deep";
  for (int level = 1; level <= 600; ++level) path += "/d";
  ASSERT_TRUE(std::filesystem::create_directories(path));
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QRect frame, label, ok;
  QRect inside;
  bool escaped = false;
  testutil::AnswerNextModal([&](QWidget *dialog) {
    testutil::SaveScreenshot(*dialog, "main_window_left_out_notice_deep_tree");
    frame = dialog->frameGeometry();
    inside = dialog->rect();
    if (auto *text = dialog->findChild<QLabel *>()) label = text->geometry();
    if (auto *button = testutil::ButtonWithText(dialog, QStringLiteral("OK"))) ok = button->geometry();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Escape);
    escaped = !dialog->isVisible();
    if (!escaped) testutil::ClickButton(dialog, QStringLiteral("OK"));
  });
  prog->AddDroppedPaths({files_ + "deep"});
  EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                    << frame.height();
  EXPECT_FALSE(label.isEmpty());
  EXPECT_TRUE(inside.contains(label));
  EXPECT_FALSE(ok.isEmpty());
  EXPECT_TRUE(inside.contains(ok));
  EXPECT_TRUE(escaped);
}

// A header click that memory running out ends: the message as the program
// shows it, in the Qt dialog, in English and in Arabic (right to left), and
// the list in its order.
TEST_F(MainWindow, MemoryRanOutInACommandScreenshot) {
  auto prog = Start();
  prog->show();
  prog->QPOpenFiles(MakeFiles(4), {});
  QApplication::processEvents();
  TFileListCore &core = prog->lv_files->Core();
  TStrArray before;
  for (const TFileListViewItem &e : core.Items()) before.push_back(e.FullPath());
  struct TCase {
    int32_t Language;
    const char *Shot;
  } const cases[] = {{0, "memory_ran_out_sort"}, {13, "memory_ran_out_sort_arabic"}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Shot);
    prog->QP->ChangeLanguage(c.Language);
    QApplication::processEvents();
    QString text;
    testutil::AnswerNextModal([&](QWidget *dialog) {
      (void)QTest::qWaitForWindowExposed(dialog, 2000);
      for (QLabel *label : dialog->findChildren<QLabel *>())
        if (!label->text().isEmpty()) text = label->text();
      testutil::SaveScreenshot(*dialog, c.Shot);
      dialog->close();
    });
    QHeaderView *header = prog->lv_files->header();
    ArrayRoomCheck() = [](size_t) { throw std::bad_alloc(); };
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    ArrayRoomCheck() = nullptr;
    const std::string caption = prog->lv_files->model()->headerData(1, Qt::Horizontal).toString().toStdString();
    const std::string command = TextTable[txSortBy] + ": " + caption;
    EXPECT_EQ(text.toStdString(),
              StrReplaceAll(StrReplaceAll(TextTable[txMemoryRanOutSoThisCould], "<X>", command), "\r\n", "\n"));
    TStrArray after;
    for (const TFileListViewItem &e : core.Items()) after.push_back(e.FullPath());
    EXPECT_EQ(after, before);
  }
  prog->QP->ChangeLanguage(0);
}

// A print to a PDF file without the room its drawing starts with: the
// message names the command, the old file and the list stay, and Qt's
// drawing never started.
TEST_F(MainWindow, MemoryRanOutInAPrintScreenshot) {
  auto prog = Start();
  prog->show();
  prog->QPOpenFiles(MakeFiles(4), {});
  QApplication::processEvents();
  TFileListCore &core = prog->lv_files->Core();
  TStrArray before;
  for (const TFileListViewItem &e : core.Items()) before.push_back(e.FullPath());
  const std::string pdf = files_ + "memory.pdf";
  testutil::WriteBytes(pdf, "the old print");
  prog->CreatePrinter = [pdf] {
    auto printer = std::make_unique<QPrinter>();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(pdf));
    return printer;
  };
  prog->ExecPrintDialog = [](QPrinter &, const QString &) { return true; };
  QString text;
  testutil::AnswerNextModal([&](QWidget *dialog) {
    (void)QTest::qWaitForWindowExposed(dialog, 2000);
    for (QLabel *label : dialog->findChildren<QLabel *>())
      if (!label->text().isEmpty()) text = label->text();
    testutil::SaveScreenshot(*dialog, "memory_ran_out_print");
    dialog->close();
  });
  QApplication::setActiveWindow(prog.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(prog.get()));
  ArrayRoomCheck() = [](size_t) { throw std::bad_alloc(); };
  QTest::keyClick(prog.get(), Qt::Key_P, Qt::ControlModifier);
  ArrayRoomCheck() = nullptr;
  EXPECT_EQ(text.toStdString(), StrReplaceAll(StrReplaceAll(TextTable[txMemoryRanOutSoThisCould], "<X>",
                                                            TextTable[txPrintList]),
                                              "\r\n", "\n"));
  EXPECT_EQ(testutil::ReadBytes(pdf), "the old print");
  TStrArray after;
  for (const TFileListViewItem &e : core.Items()) after.push_back(e.FullPath());
  EXPECT_EQ(after, before);
}

// Ctrl+C on a list cell whose copy memory refuses: the message as the
// program shows it, in the Qt dialog, and the clipboard as it was.
TEST_F(MainWindow, MemoryRanOutInACellCopyScreenshot) {
  auto prog = Start();
  prog->show();
  prog->QPOpenFiles(MakeFiles(4), {});
  QApplication::processEvents();
  TFileListView &list = *prog->lv_files;
  const QModelIndex cell = list.model()->index(1, 0);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(cell).center());
  ASSERT_EQ(list.currentIndex(), cell);
  QGuiApplication::clipboard()->setText("before");
  QString text;
  testutil::AnswerNextModal([&](QWidget *dialog) {
    (void)QTest::qWaitForWindowExposed(dialog, 2000);
    for (QLabel *label : dialog->findChildren<QLabel *>())
      if (!label->text().isEmpty()) text = label->text();
    testutil::SaveScreenshot(*dialog, "memory_ran_out_cell_copy");
    dialog->close();
  });
  ArrayRoomCheck() = [](size_t) { throw std::bad_alloc(); };
  QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
  ArrayRoomCheck() = nullptr;
  EXPECT_EQ(text.toStdString(), StrReplaceAll(StrReplaceAll(TextTable[txMemoryRanOutSoThisCould], "<X>",
                                                            TextTable[txCopyToClipboard]),
                                              "\r\n", "\n"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
}

TEST_F(MainWindow, PreviewControlFollowsTheFormatAndTheGridReadsTheContentTable) {
  auto prog = Start();
  prog->QPOpenFiles(MakeFiles(3), {});
  EXPECT_TRUE(prog->memo_preview->isVisibleTo(prog.get()));
  testutil::PickComboEntry(prog->cb_storageformat, prog->cb_storageformat->IndexOfStrId("xlsx"));
  QApplication::processEvents();
  EXPECT_TRUE(prog->grid_preview->isVisibleTo(prog.get()));
  EXPECT_FALSE(prog->memo_preview->isVisibleTo(prog.get()));
  const QAbstractItemModel *model = prog->grid_preview->model();
  ASSERT_EQ(model, prog->grid_model);
  EXPECT_EQ(model->rowCount(), 4); // the caption row and three entries
  EXPECT_EQ(model->columnCount(), static_cast<int>(prog->lv_files->Core().ExportColumns.size()));
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "A");
  EXPECT_EQ(model->headerData(0, Qt::Vertical).toString(), "1");
  EXPECT_EQ(model->index(0, 0).data().toString(), "Name");
  EXPECT_EQ(model->index(1, 0).data().toString(), "file0.txt");
  testutil::PickComboEntry(prog->cb_storageformat, prog->cb_storageformat->IndexOfStrId("png"));
  EXPECT_TRUE(prog->imagescrollbox_preview->isVisibleTo(prog.get()));
  EXPECT_FALSE(prog->grid_preview->isVisibleTo(prog.get()));
}

// The spreadsheet preview of a folder with its details read: every cell of
// the content table in its grid cell.
TEST_F(MainWindow, SpreadsheetPreviewGridScreenshot) {
  const std::string fixtures = std::string(OMBRIX_FIXTURES_DIR) + "/filelist_view";
  auto prog = Start({QString::fromStdString(fixtures)});
  TFileListCore &core = prog->lv_files->Core();
  for (int i = 0; i < 200 && !core.IsReadingOutDone(); ++i) QTest::qWait(25);
  testutil::PickComboEntry(prog->cb_storageformat, prog->cb_storageformat->IndexOfStrId("ods"));
  QApplication::processEvents();
  ASSERT_TRUE(prog->grid_preview->isVisibleTo(prog.get()));
  testutil::SaveScreenshot(*prog, "main_window_sheet_preview");
  const QAbstractItemModel *model = prog->grid_preview->model();
  ASSERT_EQ(model->rowCount(), core.ItemCount() + 1);
  const TFileListCoreExportSource source(core);
  TFileListExportCellTexts texts(source);
  const TFileListViewColumnTypeIndexRecArr &columns = core.ExportColumns;
  for (int r = 0; r < core.ItemCount(); ++r)
    for (size_t c = 0; c < columns.size(); ++c)
      EXPECT_EQ(model->index(r + 1, static_cast<int>(c)).data().toString().toStdString(),
                texts.CellText(r, columns[c].ColumnType))
          << r << "," << c;
}

TEST_F(MainWindow, FolderOnTheCommandLineFillsTheListAndReadersFinish) {
  const std::string fixtures = std::string(OMBRIX_FIXTURES_DIR) + "/filelist_view";
  auto prog = Start({QString::fromStdString(fixtures)});
  TFileListCore &core = prog->lv_files->Core();
  EXPECT_GE(core.ItemCount(), 5);
  EXPECT_EQ(Caption(*prog), "Files (" + std::to_string(core.ItemCount()) + ")");
  for (int i = 0; i < 200 && !core.IsReadingOutDone(); ++i) QTest::qWait(25);
  EXPECT_TRUE(core.IsReadingOutDone());
  QTest::qWait(50);
  EXPECT_TRUE(prog->memo_preview->toPlainText().contains("notes.txt"));
  EXPECT_TRUE(prog->pa_status->isHidden());
}

TEST_F(MainWindow, MainWindowScreenshotAfterStartAndWithAFolder) {
  auto prog = Start();
  testutil::SaveScreenshot(*prog, "main_window_start");
  // An empty list under its bare caption and an empty preview.
  EXPECT_EQ(Caption(*prog), "Files");
  EXPECT_EQ(prog->lv_files->model()->rowCount(), 0);
  EXPECT_TRUE(prog->memo_preview->isVisible());
  EXPECT_TRUE(prog->memo_preview->toPlainText().isEmpty());
  prog.reset();
  const std::string fixtures = std::string(OMBRIX_FIXTURES_DIR) + "/filelist_view";
  prog = Start({QString::fromStdString(fixtures)});
  for (int i = 0; i < 200 && !prog->lv_files->Core().IsReadingOutDone(); ++i) QTest::qWait(25);
  testutil::SaveScreenshot(*prog, "main_window_folder");
  // Every entry of the folder shows in the list without scrolling, and the
  // preview below it shows the list's text.
  const int rows = prog->lv_files->model()->rowCount();
  ASSERT_GE(rows, 5);
  const QRect last = prog->lv_files->visualRect(prog->lv_files->model()->index(rows - 1, 0));
  EXPECT_TRUE(prog->lv_files->viewport()->rect().contains(last)) << last.y();
  EXPECT_TRUE(prog->memo_preview->isVisible());
  EXPECT_GT(prog->memo_preview->mapTo(prog.get(), QPoint(0, 0)).y(),
            prog->lv_files->mapTo(prog.get(), QPoint(0, 0)).y() + prog->lv_files->height() - 1);
  EXPECT_TRUE(prog->memo_preview->toPlainText().contains("notes.txt"));
}
