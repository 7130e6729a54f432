// The file list as a person sees it, saved for a look (and run again under
// Xvfb by the screenshots CTest), and the fallback properties window.
#include "base/OBLUnicodeShown.h"
#include "filelist/FilePropertiesDialog.h"
#include "filelist_view_test_util.h"
#include "qt_test_util.h"
#include "texts/SprResGlobal.h"
#include "texts/SprResProgram.h"
#include "texts/SprTextIds.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QMimeDatabase>

#include <array>
#include <memory>

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

using namespace ombrix;
using namespace testutil;

namespace {

// In this pattern mm is the month and nn the minutes, as the expected time strings show.
constexpr const char *kDateFormat = "dd.mm.yyyy hh:nn:ss";
// The last entry puts a file inside a sub folder, so the list also gets a folder row.
const char *const kFixtureFiles[] = {"notes.txt", "README", "photo.png", "manual.pdf", "sub/inner.txt"};
// "café ÿ.txt" in Latin-1: no valid UTF-8.
const std::string kInvalidName = "caf\xe9 \xff.txt";

// One fixed local time for every entry, so each date cell and field can be compared with a single
// string.
void SetLocalTime(const std::string &path) { testutil::SetLocalFileTime(path, 2024, 1, 31, 13, 5, 9); }

// The fixture folder in the scratch folder, with the invalid name and the
// times set (folders last, as writing into them changes their times).
std::string MakeListFolder() {
  const std::string dir = TestFolder("shot_");
  for (const char *name : kFixtureFiles)
    WriteFile(dir + name, ReadBytes(std::string(OMBRIX_FIXTURES_DIR) + "/filelist_view/" + name));
  WriteFile(dir + kInvalidName, "bytes");
  for (const char *name : kFixtureFiles) SetLocalTime(dir + name);
  SetLocalTime(dir + kInvalidName);
  SetLocalTime(dir + "sub");
  return dir;
}

void FillList(TFileListView &view, const std::string &dir) {
  // A fixed size keeps the column widths checked below reproducible.
  view.resize(725, 255);
  view.Core().DateFormat = kDateFormat;
  view.Core().AddFolders = true;
  view.SetMultiSelect(true);
  // substr drops the trailing slash that TestFolder paths carry, e.g. ".../shot_x/" becomes
  // ".../shot_x".
  view.Core().AddFolder(dir.substr(0, dir.size() - 1));
}

} // namespace

TEST(FileListViewScreenshot, ListAfterAddingAFolder) {
  const std::string dir = MakeListFolder();
  TFileListView view;
  FillList(view, dir);
  // The five fixture paths, the invalid-name file and the sub folder row make seven rows.
  ASSERT_EQ(view.model()->rowCount(), 7);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(view.header()->sectionSize(i), (std::array<int, 4>{150, 135, 100, 300})[static_cast<size_t>(i)]);
  int folderRow = -1, invalidRow = -1;
  for (int row = 0; row < view.model()->rowCount(); ++row) {
    const TFileListViewItem &entry = view.Core().Item(row);
    EXPECT_GE(entry.IconIndex, 0) << entry.FullPath();
    // Every icon is 16x16, whatever the file type.
    EXPECT_EQ(view.SysIcons().Image(entry.IconIndex).size(), QSize(16, 16));
    if (entry.IsFolder) folderRow = row;
    if (entry.FileName() == kInvalidName) invalidRow = row;
  }
  ASSERT_GE(folderRow, 0);
  ASSERT_GE(invalidRow, 0);
  for (int row = 0; row < view.model()->rowCount(); ++row)
    if (row != folderRow) {
      // The folder icon differs from the icon of every file row.
      EXPECT_NE(view.Core().Item(row).IconIndex, view.Core().Item(folderRow).IconIndex);
    }
  for (int row = 0; row < view.model()->rowCount(); ++row) {
    // Column 1 shows the set time in kDateFormat for every row, the folder included.
    EXPECT_EQ(view.model()->index(row, 1).data().toString(), "31.01.2024 13:05:09");
    EXPECT_TRUE(view.model()->index(row, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
  }
  // "bytes" is five bytes long, shown as "5 Byte".
  EXPECT_EQ(view.model()->index(invalidRow, 2).data().toString(), "5 Byte");
  const QString shown = view.model()->index(invalidRow, 0).data().toString();
  // Each of the two invalid bytes in the name becomes one U+FFFD; the valid prefix stays as it is.
  EXPECT_EQ(shown.count(QChar(0xFFFD)), 2) << shown.toStdString();
  EXPECT_TRUE(shown.startsWith("caf"));
  const std::string png = SaveScreenshot(view, "filelist_view");
  EXPECT_TRUE(std::filesystem::exists(png));
}

// The boxes stand at the leading edge: at the right in a right-to-left list.
TEST(FileListViewScreenshot, ListWithCheckboxesTwoTicked) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    const bool rtl = direction == Qt::RightToLeft;
    // Each direction gets its own freshly filled folder.
    const std::string dir = MakeListFolder();
    TFileListView view;
    view.setLayoutDirection(direction);
    view.SetCheckboxes(true);
    FillList(view, dir);
    view.show();
    (void)QTest::qWaitForWindowExposed(&view, 2000);
    QApplication::processEvents();
    for (int row : {0, 2}) {
      const QRect rect = view.visualRect(view.model()->index(row, 0));
      // The click lands 8 px in from the leading edge: from the left in left-to-right layout, at
      // width - 1 - 8 in right-to-left.
      const int x = rtl ? view.viewport()->width() - 1 - 8 : 8;
      QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, rect.center().y()));
    }
    EXPECT_TRUE(view.Core().Item(0).Checked) << rtl;
    // Row 1, between the clicked rows, stays unticked, so each click hits only its own box.
    EXPECT_FALSE(view.Core().Item(1).Checked) << rtl;
    EXPECT_TRUE(view.Core().Item(2).Checked) << rtl;
    // Cleared so the shot shows the ticks without selection highlight.
    view.clearSelection();
    SaveScreenshot(view, rtl ? "filelist_view_checkboxes_rtl" : "filelist_view_checkboxes");
  }
}

TEST(FileListViewScreenshot, FallbackPropertiesDialog) {
  const std::string dir = MakeListFolder();
  // The constructor gathers the details at once; Info() returns what was read.
  TFilePropertiesDialog dialog(dir + "notes.txt", kDateFormat);
  const TFilePropertiesInfo &info = dialog.Info();
  EXPECT_TRUE(info.Exists);
  EXPECT_EQ(info.Name, "notes.txt");
  // The folder is reported without its trailing slash.
  EXPECT_EQ(info.Folder, dir.substr(0, dir.size() - 1));
  EXPECT_EQ(info.Modified, "31.01.2024 13:05:09");
  EXPECT_EQ(info.Accessed, "31.01.2024 13:05:09");
  // Only the exact byte count in parentheses is checked; the rest of the size text may vary.
  EXPECT_NE(info.Size.find("(25 bytes)"), std::string::npos) << info.Size;
  // Compared with the MIME database's own description, so the check does not depend on the
  // database's language.
  EXPECT_EQ(info.Type, QMimeDatabase().mimeTypeForName("text/plain").comment().toStdString());
  // Only the nine-character rwx string is compared here.
  EXPECT_EQ(info.Permissions.substr(0, 9), "rw-r--r--");
  SaveScreenshot(dialog, "filelist_properties_dialog");
}

TEST(FilePropertiesDialog, FoldersMissingPathsAndTheDesktopFallback) {
  const std::string dir = MakeListFolder();
  ::chmod((dir + "sub").c_str(), 0750);
  // A trailing slash still yields the name "sub".
  const TFilePropertiesInfo folder = GetFilePropertiesInfo(dir + "sub/", kDateFormat);
  EXPECT_TRUE(folder.Exists);
  EXPECT_EQ(folder.Name, "sub");
  // Folders get no size text.
  EXPECT_TRUE(folder.Size.empty());
  EXPECT_EQ(folder.Permissions, "rwxr-x--- (750)");
  EXPECT_EQ(folder.Type, QMimeDatabase().mimeTypeForName("inode/directory").comment().toStdString());
  // A missing path still takes its name from the path, with Exists false.
  const TFilePropertiesInfo missing = GetFilePropertiesInfo(dir + "gone.txt", kDateFormat);
  EXPECT_FALSE(missing.Exists);
  EXPECT_EQ(missing.Name, "gone.txt");
  // A FIFO is typed by name only, never read.
  ASSERT_EQ(::mkfifo((dir + "pipe.txt").c_str(), 0600), 0);
  // The call returns, so nothing opened the FIFO for reading; such an open blocks until a writer
  // appears.
  EXPECT_TRUE(GetFilePropertiesInfo(dir + "pipe.txt", kDateFormat).Exists);
  const TFilePropertiesInfo odd = GetFilePropertiesInfo(dir + kInvalidName, kDateFormat);
  EXPECT_TRUE(odd.Exists);
  // The invalid name comes back byte for byte in Name.
  EXPECT_EQ(odd.Name, kInvalidName);

  // No file manager answers: our own window opens, without blocking.
  TFileListDesktopAdapter desktop;
  desktop.DateFormat = [] { return std::string(kDateFormat); };
  // Answering false reports that the desktop could not show properties, which makes the adapter
  // open its own dialog.
  desktop.Desktop.CallShowItemProperties = [](const QString &) { return false; };
  desktop.ShowFileProperties(dir + "notes.txt");
  TFilePropertiesDialog *shown = nullptr;
  // The dialog is found as a visible top-level widget after ShowFileProperties has already
  // returned.
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *d = qobject_cast<TFilePropertiesDialog *>(w); d && d->isVisible()) shown = d;
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Info().Modified, "31.01.2024 13:05:09");
  // Closed so the window does not linger into later tests.
  shown->close();
}

// A file in a folder that can be listed but not entered, as user nobody sees
// it: its details are refused, so the window says so instead of calling it
// missing.
TEST(FilePropertiesDialog, RefusedDetailsAreNotCalledMissingScreenshot) {
  // Program texts are registered and language 0 is loaded so the refusal message id resolves to
  // text.
  RegisterProgramTexts();
  LoadLanguage(0);
  // A non-empty text keeps the label check below from passing on an empty label.
  ASSERT_FALSE(TextTable[txItsDetailsCannotBeReadAccess].empty());
  const testutil::TNobodyFolder scratch("properties_refused");
  const std::string dir = scratch.Path() + "/";
  WriteFile(dir + "locked/a.txt", "abcdef");
  // Mode 0644 lets others read the folder's names but not enter it, so the details of a.txt are
  // refused to nobody.
  ASSERT_EQ(::chmod((dir + "locked").c_str(), 0644), 0);
  std::unique_ptr<TFilePropertiesDialog> dialog;
  {
    // Access as nobody lasts only while the dialog is built; the details read then stay after the
    // scope ends.
    const testutil::TFileAccessAsNobody nobody;
    ASSERT_TRUE(nobody.Active());
    dialog = std::make_unique<TFilePropertiesDialog>(dir + "locked/a.txt", kDateFormat);
  }
  const TFilePropertiesInfo &info = dialog->Info();
  EXPECT_FALSE(info.Exists);
  EXPECT_TRUE(info.AccessDenied);
  EXPECT_EQ(info.Name, "a.txt");
  QStringList shown;
  for (const QLabel *label : dialog->findChildren<QLabel *>()) shown << label->text();
  EXPECT_TRUE(shown.contains(QString::fromStdString(TextTable[txItsDetailsCannotBeReadAccess])))
      << shown.join("|").toStdString();
  EXPECT_FALSE(shown.contains("The file or folder does not exist.")) << shown.join("|").toStdString();
  // A path that is simply missing is not marked as refused, so the flag tells the two cases apart.
  EXPECT_FALSE(GetFilePropertiesInfo(dir + "gone.txt", kDateFormat).AccessDenied);
  SaveScreenshot(*dialog, "filelist_properties_dialog_refused");
}

TEST(FilePropertiesDialog, TitleShowsTheNameOnOneLineAsTheListDoes) {
  const std::string dir = testutil::TestFolder("properties_title_");
  // Names with line breaks, a tab and a carriage return, an escaped byte sequence, invalid UTF-8,
  // and a plain name.
  const std::string names[] = {"x\ntouch PWNED\n.txt", "tab\there\r.txt", "\xe2\x80\xaetxt.exe", kInvalidName,
                               "plain.txt"};
  for (const std::string &name : names) {
    WriteFile(dir + name, "x");
    TFilePropertiesDialog dialog(dir + name, kDateFormat);
    // Info().Name keeps the raw name; only the title is changed for display.
    EXPECT_EQ(dialog.Info().Name, name);
    const QString title = dialog.windowTitle();
    EXPECT_EQ(title, "Properties of " + QString::fromStdString(UTF8ShownInLine(name))) << name;
    for (const QChar c : title) {
      // No title character may be below 0x20 or in the range 0x202A to 0x202E.
      EXPECT_GE(c.unicode(), 0x20) << name;
      EXPECT_FALSE(c.unicode() >= 0x202A && c.unicode() <= 0x202E) << name;
    }
  }
  // A plain name passes through unchanged.
  EXPECT_EQ(TFilePropertiesDialog(dir + "plain.txt", kDateFormat).windowTitle(), "Properties of plain.txt");
}

// The Name and Folder rows keep the name on its line and in its order, as
// the list shows it.
TEST(FilePropertiesDialog, NameAndFolderRowsShowTheNameOnOneLine) {
  const std::string dir = testutil::TestFolder("properties_rows_");
  // Each raw name is paired with its expected row text; line breaks, the tab and the escaped
  // sequence each become one space.
  const struct {
    std::string name, shown;
  } cases[] = {
      {"x\ntouch PWNED\n.txt", "x touch PWNED .txt"},
      {"tab\there.txt", "tab here.txt"},
      {"sep\xe2\x80\xa8line.txt", "sep line.txt"},
      {"plain.txt", "plain.txt"},
  };
  for (const auto &c : cases) {
    // The folder is named after the file plus "_dir", so the Folder row is checked with the same
    // characters.
    const std::string folder = dir + c.name + "_dir/";
    std::filesystem::create_directories(folder);
    WriteFile(folder + c.name, "x");
    TFilePropertiesDialog dialog(folder + c.name, kDateFormat);
    QStringList texts;
    for (QLabel *label : dialog.findChildren<QLabel *>()) texts << label->text();
    EXPECT_TRUE(texts.contains(QString::fromStdString(c.shown))) << c.name;
    // A long folder is wrapped to the screen at its slashes.
    QStringList unwrapped = texts;
    for (QString &text : unwrapped) text.remove(QLatin1Char('\n'));
    EXPECT_TRUE(unwrapped.contains(QString::fromStdString(dir + c.shown + "_dir"))) << c.name;
    for (const QString &text : texts)
      for (const QChar ch : text) {
        // '\n' is the only character below 0x20 allowed, since wrapping adds it.
        EXPECT_TRUE(ch.unicode() >= 0x20 || ch == QLatin1Char('\n')) << c.name;
        EXPECT_NE(ch.unicode(), 0x2028) << c.name;
      }
  }
}

TEST(FileListViewScreenshot, PropertiesOfAFileInADeepFolderFitTheScreen) {
  std::string folder = testutil::TestFolder("properties_deep_") + "deep";
  // 600 "/d" levels lengthen the path by 1200 characters.
  for (int level = 0; level < 600; ++level) folder += "/d";
  std::filesystem::create_directories(folder);
  WriteFile(folder + "/notes.txt", "x");
  TFilePropertiesDialog dialog(folder + "/notes.txt", kDateFormat);
  EXPECT_EQ(dialog.Info().Folder, folder);
  SaveScreenshot(dialog, "filelist_properties_deep_folder");
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // The window frame must fit the primary screen's available area in both width and height.
  EXPECT_LE(dialog.frameGeometry().width(), area.width());
  EXPECT_LE(dialog.frameGeometry().height(), area.height());
  // The whole path is shown, broken into lines.
  QString shown;
  for (QLabel *label : dialog.findChildren<QLabel *>())
    if (label->text().contains(QStringLiteral("/d/d/d"))) shown = label->text();
  EXPECT_GT(shown.count(QLatin1Char('\n')), 0);
  // Only line breaks are inserted; removing them restores the folder path exactly.
  EXPECT_EQ(shown.remove(QLatin1Char('\n')).toStdString(), folder);
}

TEST(FileListViewScreenshot, ListRightToLeftWithThreeRowsSelected) {
  const std::string dir = MakeListFolder();
  TFileListView view;
  view.setLayoutDirection(Qt::RightToLeft);
  FillList(view, dir);
  view.show();
  (void)QTest::qWaitForWindowExposed(&view, 2000);
  QApplication::processEvents();
  // The name column is at the right edge; a click there and a Shift click two rows down.
  const int x = view.viewport()->width() - 20;
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(x, view.visualRect(view.model()->index(1, 0)).center().y()));
  // The Shift click extends the selection from row 1 to row 3 inclusive.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                    QPoint(x, view.visualRect(view.model()->index(3, 0)).center().y()));
  EXPECT_EQ(view.SelectedIndices(), (TIntArray{1, 2, 3}));
  // The view takes focus before the shot is saved.
  view.setFocus();
  SaveScreenshot(view, "filelist_view_rtl");
}
