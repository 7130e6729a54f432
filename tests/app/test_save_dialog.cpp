// The save-file dialog: type words, titles and filters, the request the
// dialog gets, the overwrite question and the deletion check, and the real
// QFileDialog driven by keys.
#include "app/OBLSaveDialog.h"
#include "controls/OBLDialogs.h"
#include "qt_test_util.h"
#include "recording_dialogs.h"
#include "test_util.h"
#include "texts/SprResGlobal.h"
#include "texts/SprResProgram.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace ombrix;
using testutil::ReadBytes;
using testutil::TestFolder;
using testutil::WriteFile;

namespace {

// Each test gets a fresh folder. The file-dialog provider is cleared after each one so later tests
// reach the real QFileDialog again. English is loaded again because one test switches the
// language.
class SaveDialog : public ::testing::Test {
protected:
  // Texts are registered and English is loaded once for the whole suite, since the expected titles
  // and filters below are the English words.
  static void SetUpTestSuite() {
    RegisterProgramTexts();
    LoadLanguage(0);
  }
  void SetUp() override { folder_ = TestFolder("savedialog_"); }
  void TearDown() override {
    SetSaveFileDialogProvider({});
    LoadLanguage(0);
  }
  // Answers the file dialog with `path` and keeps the request.
  void Answer(const std::string &path) {
    // Takes the place of the file dialog: every call stores the request it was given, counts
    // itself and hands back `path`. An empty path plays a cancelled dialog, which the cases below
    // expect to come back as kNoFile.
    SetSaveFileDialogProvider([this, path](const TSaveFileDialogRequest &r) {
      request_ = r;
      ++dialogs_;
      return path;
    });
  }
  std::string folder_;
  TSaveFileDialogRequest request_;
  int dialogs_ = 0;
};

// The extension is matched without regard to case, so "TXT" and "txt" give the same words. The
// filter is always "<plural> (*.<ext>)|*.<ext>" with the extension in lower case, e.g. "PNG" gives
// "PNG-Images (*.png)|*.png".
TEST_F(SaveDialog, TypeWordsTitlesAndFiltersByExtension) {
  struct Case {
    const char *ext, *singular, *plural, *title, *filter;
  };
  const Case cases[] = {
      {"TXT", "Text File", "Text Files", "Save as Text File", "Text Files (*.txt)|*.txt"},
      {"txt", "Text File", "Text Files", "Save as Text File", "Text Files (*.txt)|*.txt"},
      {"HTML", "HTML-Web Page", "HTML-Web Pages", "Save as HTML-Web Page", "HTML-Web Pages (*.html)|*.html"},
      {"csv", "CSV-File", "CSV-Files", "Save as CSV-File", "CSV-Files (*.csv)|*.csv"},
      {"XLSX", "XLSX-File", "XLSX-Files", "Save as XLSX-File", "XLSX-Files (*.xlsx)|*.xlsx"},
      {"DIF", "DIF-File", "DIF-Files", "Save as DIF-File", "DIF-Files (*.dif)|*.dif"},
      {"ODS", "ODS-File", "ODS-Files", "Save as ODS-File", "ODS-Files (*.ods)|*.ods"},
      {"PNG", "PNG-Image", "PNG-Images", "Save as PNG-Image", "PNG-Images (*.png)|*.png"},
      {"jpg", "JPG-Image", "JPG-Images", "Save as JPG-Image", "JPG-Images (*.jpg)|*.jpg"},
      {"DOCX", "DOCX-Document", "DOCX-Documents", "Save as DOCX-Document", "DOCX-Documents (*.docx)|*.docx"},
      {"TTF", "TTF-Font", "TTF-Fonts", "Save as TTF-Font", "TTF-Fonts (*.ttf)|*.ttf"},
      {"MP3", "MP3-File", "MP3-Files", "Save as MP3-File", "MP3-Files (*.mp3)|*.mp3"},
      {"AVI", "AVI-File", "AVI-Files", "Save as AVI-File", "AVI-Files (*.avi)|*.avi"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ext);
    EXPECT_EQ(FileTypeTextForDialog(c.ext, false), c.singular);
    EXPECT_EQ(FileTypeTextForDialog(c.ext, true), c.plural);
    EXPECT_EQ(SaveDialogTitle(c.ext), c.title);
    EXPECT_EQ(SaveDialogFilter(c.ext), c.filter);
  }
}

TEST_F(SaveDialog, WordsFollowTheCurrentLanguage) {
  LoadLanguage(1);
  // In language 1 the title is two text-table entries joined by one space, and the CSV filter puts
  // the table's plural word behind the fixed "CSV-" prefix. The last check proves the language
  // switch really changed the words.
  EXPECT_EQ(SaveDialogTitle("TXT"), TextTable[195] + " " + TextTable[547]);
  EXPECT_EQ(SaveDialogFilter("CSV"), "CSV-" + TextTable[10] + " (*.csv)|*.csv");
  EXPECT_NE(TextTable[195], "Save as");
}

// An empty title or filter name falls back to the generated text. A given filter name replaces
// only the words, e.g. "Workbooks" keeps the "(*.xlsx)|*.xlsx" tail. The folder is passed on as
// given, even when it does not exist.
TEST_F(SaveDialog, RequestCarriesTitleFilterNameSuffixAndFolderAsGiven) {
  struct Case {
    const char *ext, *title, *filterName, *wantTitle, *wantFilter, *wantSuffix;
  };
  const Case cases[] = {
      {"XLSX", "", "", "Save as XLSX-File", "XLSX-Files (*.xlsx)|*.xlsx", "xlsx"},
      {"XLSX", "", "Workbooks", "Save as XLSX-File", "Workbooks (*.xlsx)|*.xlsx", "xlsx"},
      {"TXT", "Keep the list", "", "Keep the list", "Text Files (*.txt)|*.txt", "txt"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.ext) + "/" + c.title + "/" + c.filterName);
    Answer("");
    EXPECT_EQ(ShowSaveFileDialog("List", c.ext, "/no/such/folder/", true, c.title, c.filterName), kNoFile);
    EXPECT_EQ(request_.Title, c.wantTitle);
    EXPECT_EQ(request_.Filter, c.wantFilter);
    EXPECT_EQ(request_.DefaultSuffix, c.wantSuffix);
    EXPECT_EQ(request_.DefaultName, "List");
    EXPECT_EQ(request_.InitialFolder, "/no/such/folder/");
  }
}

TEST_F(SaveDialog, OverwriteQuestionAndItsAnswers) {
  testutil::TRecordingDialogs dialogs;
  TScopedDialogProvider scope(dialogs);
  const std::string existing = folder_ + "old.txt";
  const std::string missing = folder_ + "new.txt";
  WriteFile(existing, "old content");

  struct Case {
    const char *name;
    std::string chosen;
    bool askOverwrite;
    int32_t answer;
    std::string want;
    size_t questions;
  };
  // Only a chosen file that exists leads to a question. Yes returns the path without deleting
  // anything, so the old content stays until the caller writes. No and a closed question both give
  // kNoFile. A cancelled dialog asks nothing.
  const Case cases[] = {
      {"missing file, no question", missing, true, mrNo, missing, 0},
      {"existing, Yes keeps the old file until written", existing, true, mrYes, existing, 1},
      {"existing, No", existing, true, mrNo, kNoFile, 1},
      {"existing, question closed", existing, true, mrCancel, kNoFile, 1},
      {"existing, not asked", existing, false, mrNo, existing, 0},
      {"cancelled dialog", "", true, mrYes, kNoFile, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.Questions.clear();
    dialogs.Answer = c.answer;
    Answer(c.chosen);
    const std::string result = ShowSaveFileDialog("old", "TXT", folder_, c.askOverwrite, "", "");
    EXPECT_EQ(result, c.want);
    EXPECT_EQ(dialogs.Questions.size(), c.questions);
    // Checked after every case: no branch of ShowSaveFileDialog writes or removes a file.
    EXPECT_EQ(ReadBytes(existing), "old content");
    EXPECT_FALSE(std::filesystem::exists(missing));
  }
  // Nothing chosen is one NUL character, never the empty text.
  ASSERT_EQ(kNoFile.size(), 1u);
  EXPECT_EQ(kNoFile[0], '\0');
  EXPECT_TRUE(dialogs.Messages.empty());
}

TEST_F(SaveDialog, QuestionWordsAndDeletionOnRequest) {
  testutil::TRecordingDialogs dialogs;
  TScopedDialogProvider scope(dialogs);
  const std::string file = folder_ + "list.csv";
  WriteFile(file, "a;b");

  dialogs.Answer = mrYes;
  // With false as the second argument, a Yes confirms but keeps the file. With true, a Yes deletes
  // the file before returning.
  EXPECT_TRUE(ConfirmOverwrite(file, false));
  EXPECT_TRUE(std::filesystem::exists(file));
  ASSERT_EQ(dialogs.Questions.size(), 1u);
  EXPECT_EQ(dialogs.Questions[0].Caption, "Confirmation");
  EXPECT_FALSE(dialogs.Questions[0].Own); // the platform's question, not our own window
  EXPECT_EQ(dialogs.Questions[0].Text,
            "This file already exists:\r\n\r\n" + testutil::InMessage(file) + "\r\n\r\nShould the file be overwritten?");
  EXPECT_EQ(dialogs.Questions[0].Buttons, "Yes/No");

  dialogs.Answer = mrNo;
  EXPECT_FALSE(ConfirmOverwrite(file, true));
  EXPECT_TRUE(std::filesystem::exists(file));

  dialogs.Answer = mrYes;
  EXPECT_TRUE(ConfirmOverwrite(file, true));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(ConfirmOverwrite(file, true)); // gone: no question any more
  EXPECT_EQ(dialogs.Questions.size(), 3u);
  EXPECT_TRUE(dialogs.Messages.empty());
}

TEST_F(SaveDialog, DeletionThatFailsShowsTheErrorOnce) {
  testutil::TRecordingDialogs dialogs;
  TScopedDialogProvider scope(dialogs);
  const std::string file = folder_ + "plain.txt";
  WriteFile(file, "x");
  // A file that is not there counts as deleted: true, and no message.
  EXPECT_TRUE(DeleteFileWithCheck(file));
  EXPECT_TRUE(DeleteFileWithCheck(folder_ + "never-there.txt"));
  EXPECT_TRUE(dialogs.Messages.empty());

  // A folder with content under the chosen name cannot be removed as a file.
  const std::string blocked = folder_ + "blocked.txt";
  WriteFile(blocked + "/inside", "y");
  // A non-empty folder cannot be removed as a file, so the call returns false, leaves the content
  // and shows exactly one error with the path in it.
  EXPECT_FALSE(DeleteFileWithCheck(blocked));
  EXPECT_TRUE(std::filesystem::exists(blocked + "/inside"));
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0].Caption, "Error");
  EXPECT_EQ(dialogs.Messages[0].Text, "This file could not be deleted:\r\n\r\n" + testutil::InMessage(blocked) +
                                     "\r\n\r\nPossibly, the file is blocked by another application.");

  // The same through the question with deletion: the caller writes nothing.
  dialogs.Answer = mrYes;
  // With deletion asked for, a failed delete turns the Yes into false and adds its own error
  // message, so there are two messages in all.
  EXPECT_FALSE(ConfirmOverwrite(blocked, true));
  EXPECT_EQ(dialogs.Messages.size(), 2u);
}

// Runs `step` on the save dialog once it is open (polling, since exec blocks).
class WhenDialogOpens {
public:
  // ShowSaveFileDialog runs the dialog modally, so the test cannot act after the call returns.
  // This timer looks every 20 ms for a visible modal QFileDialog and gives up after 250 tries,
  // about five seconds. It stops before running `step`, so the step runs at most once.
  explicit WhenDialogOpens(std::function<void(QFileDialog &)> step) : step_(std::move(step)) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
      if (++tries_ > 250 || (dialog && dialog->isVisible())) timer_.stop();
      if (dialog && dialog->isVisible()) step_(*dialog);
    });
    timer_.start();
  }

private:
  std::function<void(QFileDialog &)> step_;
  QTimer timer_;
  int tries_ = 0;
};

TEST_F(SaveDialog, RealDialogTakesATypedNameAndAppendsTheSuffix) {
  testutil::TRecordingDialogs dialogs;
  TScopedDialogProvider scope(dialogs);
  QStringList filters;
  QString title, suffix, directory, preset;
  bool confirmsOverwrite = true, detail = false, native = true;
  // Reads how the dialog was set up, then replaces the preset name with "report" and confirms with
  // Return.
  WhenDialogOpens driver([&](QFileDialog &dialog) {
    title = dialog.windowTitle();
    filters = dialog.nameFilters();
    suffix = dialog.defaultSuffix();
    directory = dialog.directory().absolutePath();
    confirmsOverwrite = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
    native = !dialog.testOption(QFileDialog::DontUseNativeDialog);
    detail = dialog.viewMode() == QFileDialog::Detail;
    auto *edit = dialog.findChild<QLineEdit *>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    preset = edit->text();
    edit->clear();
    QTest::keyClicks(edit, "report");
    QTest::keyClick(edit, Qt::Key_Return);
  });
  const std::string result = ShowSaveFileDialog("List 1", "XLSX", folder_, true, "", "");
  // The typed name had no suffix; the dialog's default suffix adds ".xlsx".
  EXPECT_EQ(result, folder_ + "report.xlsx");
  EXPECT_EQ(title, "Save as XLSX-File");
  EXPECT_EQ(filters, QStringList{"XLSX-Files (*.xlsx)"});
  EXPECT_EQ(suffix, "xlsx");
  // folder_ ends with a slash and absolutePath() gives none, hence the added "/".
  EXPECT_EQ(directory + "/", QString::fromStdString(folder_));
  EXPECT_EQ(preset, "List 1");
  // The dialog's own overwrite question is switched off, and the Qt dialog is used rather than the
  // native one, in Detail view. No question reached the provider, since "report.xlsx" did not
  // exist.
  EXPECT_FALSE(confirmsOverwrite);
  EXPECT_FALSE(native);
  EXPECT_TRUE(detail);
  EXPECT_TRUE(dialogs.Questions.empty());
}

TEST_F(SaveDialog, RealDialogRefusesAMissingFolderAndCancelGivesNoFile) {
  testutil::TRecordingDialogs dialogs;
  TScopedDialogProvider scope(dialogs);
  bool stayedOpen = false;
  QString directory;
  WhenDialogOpens driver([&](QFileDialog &dialog) {
    directory = dialog.directory().absolutePath();
    auto *edit = dialog.findChild<QLineEdit *>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    // Set rather than typed: the completer's popup would take the Return.
    edit->setText(QString::fromStdString(folder_ + "no-such-folder/list"));
    QTest::keyClick(edit, Qt::Key_Return);
    // Return on a path inside a missing folder leaves the dialog open, and the error goes out
    // through the dialog provider. reject() then ends the dialog as a cancel, which gives kNoFile.
    stayedOpen = dialog.isVisible();
    dialog.reject();
  });
  // An empty initial folder starts in the process's current folder.
  EXPECT_EQ(ShowSaveFileDialog("List", "TXT", "", true, "", ""), kNoFile);
  EXPECT_EQ(directory, QDir::currentPath());
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  // The message names only the missing folder, without the file-name part "list".
  EXPECT_EQ(dialogs.Messages[0].Text, "Directory not found.\r\n\r\n" + testutil::InMessage(folder_ + "no-such-folder"));
  EXPECT_FALSE(std::filesystem::exists(folder_ + "no-such-folder"));
}

TEST_F(SaveDialog, ScreenshotOfTheRealDialog) {
  // Files of two types are written so the listing has entries in the screenshot. The step closes
  // the dialog right after taking it.
  WriteFile(folder_ + "earlier list.html", "<p>");
  WriteFile(folder_ + "notes.txt", "n");
  std::string shot;
  WhenDialogOpens driver([&](QFileDialog &dialog) {
    dialog.resize(760, 460);
    shot = testutil::SaveScreenshot(dialog, "save_file_dialog");
    dialog.reject();
  });
  EXPECT_EQ(ShowSaveFileDialog("File List", "HTML", folder_, true, "", ""), kNoFile);
  EXPECT_TRUE(std::filesystem::exists(shot));
}

} // namespace
