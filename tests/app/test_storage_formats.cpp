// The storage formats of the main window: the format switch, the pre-output
// check, the save, clipboard and print commands, and the coalesced preview.
#include "app/OBLSaveDialog.h"
#include "app/Prog.h"
#include "app/OBLSettingsObject.h"
#include "app/ProgColumnTables.h"
#include "app/ProgExportOptionsData.h"
#include "app/ProgObj.h"
#include "app/ProgStorageFormatRows.h"
#include "base/OBLBasicStrings.h"
#include "base/OBLFileReplace.h"
#include "base/OBLTextFiles.h"
#include "base/OBLUnicode.h"
#include "base/OBLUnicodeShown.h"
#include "controls/AdvancedMemo.h"
#include "controls/CellTexts.h"
#include "controls/ImageScrollBox.h"
#include "controls/OBLDialogs.h"
#include "controls/OBLImageAndPrintObj.h"
#include "controls/OBLProgressDialogs.h"
#include "controls/SprComboBoxSpr.h"
#include "filelist/FileListDialogs.h"
#include "filelist/FileListView.h"
#include "filelist/core/FileListReaderThreads.h"
#include "options/SettingsContainerSpr.h"
#include "output/OBLFileListExportSource.h"
#include "output/OBLFileListExportSpreadsheet.h"
#include "output/OBLFileListExportText.h"
#include "main_window_test.h"
#include "qt_test_util.h"
#include "recording_dialogs.h"
#include "refuse_room.h"
#include "test_util.h"
#include "texts/SprResGlobal.h"
#include "texts/SprResProgram.h"
#include "texts/SprTextIds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QClipboard>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPageSize>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unistd.h>

using namespace ombrix;
using testutil::FreshFolder;
using testutil::ReadBytes;
using testutil::WriteFile;

namespace {


// Reports chosen categories as still being read.
class TFakeReaders : public TFileListReaderScheduler {
public:
  std::set<TFileListReaderCategory> Running;
  void StartReader(TFileListReaderCategory, bool) override {}
  bool IsReaderRunning(TFileListReaderCategory category) const override { return Running.count(category) > 0; }
  void EntriesRemoved() override {}
  void ListEmptied() override {}
  void StopAndJoinAll() override {}
  void HoldHandOvers(bool) override {}
};

// Sets option index of the settings window (declaring empty ones up to it
// where the window declares fewer).
void SetOption(Tprog &prog, int32_t index, const std::string &value) {
  std::vector<TSOCustomControlRec> &controls = prog.QP->SO->CustomControls();
  while (controls.size() <= size_t(index)) controls.emplace_back();
  controls[size_t(index)].ValueStr = value;
  controls[size_t(index)].ValueInt = std::atoi(value.c_str());
}

struct TFormatCase {
  const char *StrId;
  int32_t Id;
  const char *Ext;
};
// In the combo's order.
const TFormatCase kFormats[] = {
    {"txt", 0, "TXT"},  {"html", 2, "HTML"}, {"csv", 1, "CSV"}, {"xlsx", 6, "XLSX"}, {"ods", 7, "ODS"},
    {"dif", 8, "DIF"},  {"png", 4, "PNG"},   {"jpg", 5, "JPG"}, {"bmp", 3, "BMP"},   {"print", 9, ""},
};

class StorageFormats : public testutil::TMainWindowTest {
protected:
  void SetUp() override {
    UseFreshConfigFolder("storage_config_");
    dialogs_.Answer = mrYes;
    files_ = testutil::TestFolder("storage_files_");
    out_ = testutil::TestFolder("storage_out_");
    SetSaveFileDialogProvider([this](const TSaveFileDialogRequest &request) {
      requests_.push_back(request);
      return answer_;
    });
  }
  void TearDown() override {
    SetSaveFileDialogProvider({});
    TMainWindowTest::TearDown();
  }

  std::unique_ptr<Tprog> Start() {
    auto prog = std::make_unique<Tprog>();
    prog->OpenOutputFile = [this](const std::string &file) { opened_.push_back(file); };
    return prog;
  }
  TStrArray MakeFiles(int count) { return MakeTextFiles(files_, "file", count, 1); }
  // The format as the user picks it in the combo.
  static void Select(Tprog &prog, const std::string &strId) {
    testutil::PickComboEntry(prog.cb_storageformat, prog.cb_storageformat->IndexOfStrId(strId));
    QApplication::processEvents();
  }

  testutil::TRecordingDialogs dialogs_;
  TScopedDialogProvider scoped_{dialogs_};
  std::vector<TSaveFileDialogRequest> requests_;
  std::string answer_;
  TStrArray opened_;
  std::string files_, out_;
};

} // namespace

// Every id has a row that the commands and the preview can act on; a row
// that leaves out a part fails here rather than at run time.
TEST(StorageFormatRows, EveryIdHasAKeyACaptionAWriterOrPrintAPreviewAndACopy) {
  ASSERT_EQ(StorageFormatRows().size(), size_t(kStorageFormatCount));
  std::set<std::string> keys;
  for (int32_t id = 0; id < kStorageFormatCount; ++id) {
    SCOPED_TRACE(id);
    const TStorageFormatRec *row = StorageFormatRec(id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(static_cast<int32_t>(row->Id), id);
    ASSERT_NE(row->Key, nullptr);
    EXPECT_TRUE(keys.insert(row->Key).second) << row->Key;
    EXPECT_GE(row->CaptionTextId, ProgramTextBase);
    EXPECT_LT(row->CaptionTextId, TextTableLength);
    // A writer with its extension and overwrite rule, or the print action.
    EXPECT_NE(row->Writer != nullptr, row->Prints);
    if (row->Writer) {
      EXPECT_TRUE(row->Extension && *row->Extension);
      EXPECT_NE(row->Overwrite, TStorageFormatOverwrite::Unset);
    }
    EXPECT_NE(row->Preview, TStorageFormatPreview::Unset);
    if (row->Preview == TStorageFormatPreview::Text) {
      EXPECT_GE(row->PreviewSyntax, 0);
      EXPECT_GE(row->PreviewFontOption, 0);
      EXPECT_GE(row->PreviewFontSizeOption, 0);
    }
    EXPECT_NE(row->Clipboard, TStorageFormatClipboard::Unset);
    EXPECT_EQ(row->Clipboard == TStorageFormatClipboard::Text, row->ClipboardText != nullptr);
  }
  EXPECT_EQ(StorageFormatRec(-1), nullptr);
  EXPECT_EQ(StorageFormatRec(kStorageFormatCount), nullptr);
  EXPECT_EQ(StorageFormatComboOrder().size(), size_t(kStorageFormatCount));
}

TEST_F(StorageFormats, ComboOrderIdsAndTheSaveCaption) {
  auto prog = Start();
  ASSERT_EQ(prog->cb_storageformat->count(), 10);
  const char *captions[] = {"Text File (TXT)", "Web Page (HTML)", "Comma Separated Values (CSV)",
                            "Excel Spreadsheet (XLSX)", "Open Document Spreadsheet (ODS)",
                            "Data Interchange Format (DIF)", "Image (PNG)", "Image (JPG)", "Image (BMP)", "Print"};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(prog->cb_storageformat->Items()[i].StrId, kFormats[i].StrId);
    EXPECT_EQ(prog->cb_storageformat->Items()[i].IntId, kFormats[i].Id);
    EXPECT_EQ(prog->cb_storageformat->itemText(i).toStdString(), captions[i]);
  }
  // From one format to the next, the button's caption.
  const std::pair<const char *, const char *> steps[] = {
      {"png", "Save..."}, {"print", "Print..."}, {"png", "Save..."}, {"txt", "Save..."}, {"png", "Save..."},
      {"print", "Print..."}, {"xlsx", "Save..."}};
  for (const auto &[strId, caption] : steps) {
    Select(*prog, strId);
    EXPECT_EQ(prog->bt_save->text().toStdString(), caption) << strId;
  }
}

TEST_F(StorageFormats, EmptyListOrNoColumnsRefusesWithTheErrorAndAsksForNoFile) {
  auto prog = Start();
  prog->bt_saveClick();
  prog->bt_clipbrdClick();
  prog->m_printClick();
  ASSERT_EQ(dialogs_.Messages.size(), 3u);
  for (const auto &shown : dialogs_.Messages) {
    EXPECT_EQ(shown.Caption, "Error");
    EXPECT_EQ(shown.Text, "With your current settings, no export is possible.\r\n\r\n"
                          "Please add at least one file or one folder to the list.");
  }
  prog->QPOpenFiles(MakeFiles(1), {});
  prog->lv_files->Core().ExportColumns.clear();
  EXPECT_FALSE(prog->CheckListBeforeOutput(false));
  EXPECT_EQ(dialogs_.Messages.size(), 3u);
  prog->bt_saveClick();
  ASSERT_EQ(dialogs_.Messages.size(), 4u);
  EXPECT_EQ(dialogs_.Messages.back().Text, TextTable[946] + "\r\n\r\n" + TextTable[948]);
  EXPECT_TRUE(requests_.empty());
}

TEST_F(StorageFormats, ReadingQuestionListsTheCategoriesAndCancelDoesNothing) {
  auto prog = Start();
  prog->QPOpenFiles(MakeFiles(2), {});
  TFileListCore &core = prog->lv_files->Core();
  TFakeReaders readers;
  TFileListReaderScheduler *real = core.Services().Readers;
  core.SetReaderScheduler(&readers);
  // Every kind in the question's order; attributes get no line.
  readers.Running = {flrcVolume, flrcCheckSums, flrcAudio, flrcAttributes, flrcImage};
  EXPECT_FALSE(prog->CheckListBeforeOutput(false));
  EXPECT_TRUE(dialogs_.Questions.empty());
  dialogs_.Answer = mrCancel;
  answer_ = out_ + "list.txt";
  QGuiApplication::clipboard()->setText("before");
  prog->bt_saveClick();
  prog->bt_clipbrdClick();
  int printers = 0;
  prog->CreatePrinter = [&printers] {
    ++printers;
    return std::make_unique<QPrinter>();
  };
  prog->m_printClick();
  ASSERT_EQ(dialogs_.Questions.size(), 3u);
  EXPECT_EQ(dialogs_.Questions[0].Caption, "Information");
  EXPECT_EQ(dialogs_.Questions[0].Text,
            "There has not yet been read out all necessary information from the files. Therefore, a full export "
            "is not possible at the moment.\r\n\r\nMissing Information: \r\n- Audio Information\r\n- Images\r\n"
            "- Check Sums\r\n- Data Medium Information\r\n\r\nDo you want to save the unfinished list?");
  EXPECT_TRUE(requests_.empty());
  EXPECT_FALSE(std::filesystem::exists(answer_));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
  EXPECT_EQ(printers, 0);
  // Yes goes on with what has been read.
  readers.Running = {flrcAudio};
  dialogs_.Answer = mrYes;
  prog->bt_saveClick();
  EXPECT_TRUE(std::filesystem::exists(answer_));
  core.SetReaderScheduler(real);
}

// Save, Clipboard, Print and the path-list export given while a folder
// search still adds (from its events, as the user's click comes) ask first,
// saying how many entries the list holds so far: "no" writes, copies and
// prints nothing; "yes" writes the part found so far.
TEST_F(StorageFormats, AnOutputWhileASearchStillAddsAsksFirst) {
  auto prog = Start();
  Select(*prog, "csv");
  const std::string tree = files_ + "tree/";
  MakeTextFiles(tree, "walked", 40, 1);
  const TStrArray listedBefore = MakeFiles(3);
  TFileListCore &core = prog->lv_files->Core();
  const std::string pdf = out_ + "printed.pdf";
  int printDialogs = 0;
  prog->CreatePrinter = [pdf] {
    auto printer = std::make_unique<QPrinter>();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(pdf));
    return printer;
  };
  prog->ExecPrintDialog = [&](QPrinter &, const QString &) { return ++printDialogs > 0; };
  struct TExportAnswer : TFileListDialogFactory {
    TStrArray GetOpenFileNames(const TFileDialogRequest &) override { return {}; }
    std::string GetSaveFileName(const TFileDialogRequest &) override { return Save; }
    std::string Save;
  } factory;
  factory.Save = out_ + "paths.filelist";
  prog->lv_files->SetDialogFactory(&factory);
  answer_ = out_ + "list.csv";
  // Rows the command wrote (lines of the CSV text, its header left out); -1
  // when it wrote nothing.
  auto rows = [](const std::string &text) { return int(std::count(text.begin(), text.end(), '\n')) - 1; };
  const std::pair<const char *, std::function<int()>> commands[] = {
      {"save", [&] {
         prog->bt_saveClick();
         return std::filesystem::exists(answer_) ? rows(ReadBytes(answer_)) : -1;
       }},
      {"copy", [&] {
         prog->bt_clipbrdClick();
         const std::string text = QGuiApplication::clipboard()->text().toStdString();
         return text == "before" ? -1 : rows(text);
       }},
      {"print", [&] {
         prog->m_printClick();
         return std::filesystem::exists(pdf) ? 0 : -1;
       }},
      {"path-list export", [&] {
         prog->m_exportfilelist->trigger();
         return std::filesystem::exists(factory.Save) ? rows(ReadBytes(factory.Save)) + 1 : -1;
       }},
  };
  for (const int32_t answer : {mrNo, mrYes}) {
    for (const auto &[name, command] : commands) {
      SCOPED_TRACE(std::string(name) + (answer == mrYes ? ", yes" : ", no"));
      core.RemoveAll();
      prog->QPOpenFiles(listedBefore, {});
      for (const std::string &file : {answer_, pdf, factory.Save}) std::filesystem::remove(file);
      QGuiApplication::clipboard()->setText("before");
      printDialogs = 0;
      dialogs_.Answer = answer;
      dialogs_.Questions.clear();
      int32_t listed = -1, written = -2;
      prog->lv_files->ProgressWindow().OnOpened = [&, &command = command](TFileSearchProgressObj &) {
        QTimer::singleShot(0, prog.get(), [&] {
          listed = core.ItemCount();
          written = command();
        });
      };
      prog->QPOpenFiles({}, {tree});
      prog->lv_files->ProgressWindow().OnOpened = {};
      EXPECT_EQ(core.ItemCount(), 43);
      ASSERT_GE(listed, 3);
      ASSERT_LT(listed, 43);
      ASSERT_EQ(dialogs_.Questions.size(), 1u);
      EXPECT_EQ(dialogs_.Questions[0].Caption, "Information");
      EXPECT_EQ(dialogs_.Questions[0].Text,
                "The search is still running and more entries are being added. Entries in the list so far: " +
                    std::to_string(listed) + "\r\n\r\nDo you want to save the unfinished list?");
      EXPECT_EQ(dialogs_.Questions[0].Buttons, "Yes/Cancel");
      if (answer == mrNo) {
        EXPECT_EQ(written, -1);
        EXPECT_EQ(printDialogs, 0);
        EXPECT_TRUE(requests_.empty());
      } else if (std::string(name) == "print") {
        EXPECT_EQ(written, 0);
        EXPECT_EQ(printDialogs, 1);
      } else {
        EXPECT_EQ(written, listed);
      }
      requests_.clear();
    }
  }
  prog->lv_files->SetDialogFactory(nullptr);
}

TEST_F(StorageFormats, DefaultNamesExtensionsAndTheOverwriteQuestion) {
  auto prog = Start();
  prog->cb_openfileaftercreation->setChecked(false);
  prog->QPOpenFiles(MakeFiles(2), {});
  for (const TFormatCase &format : kFormats) {
    if (format.Id == 9) continue;
    SCOPED_TRACE(format.StrId);
    Select(*prog, format.StrId);
    const bool image = format.Id >= 3 && format.Id <= 5;
    answer_ = out_ + "old." + format.StrId;
    WriteFile(answer_, "old content");
    requests_.clear();
    dialogs_.Questions.clear();
    dialogs_.Answer = mrNo;
    prog->bt_saveClick();
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].DefaultName, format.Id == 0 ? "File List" : "filelist");
    EXPECT_EQ(requests_[0].DefaultSuffix, UTF8LowerCase(format.Ext));
    if (image) {
      // Replaced without a question.
      EXPECT_TRUE(dialogs_.Questions.empty());
      EXPECT_NE(ReadBytes(answer_), "old content");
    } else {
      ASSERT_EQ(dialogs_.Questions.size(), 1u);
      EXPECT_NE(dialogs_.Questions[0].Text.find(answer_), std::string::npos);
      EXPECT_EQ(ReadBytes(answer_), "old content");
      dialogs_.Answer = mrYes;
      prog->bt_saveClick();
      EXPECT_NE(ReadBytes(answer_), "old content");
    }
    EXPECT_EQ(prog->InitialDirSave, out_);
  }
  EXPECT_TRUE(opened_.empty());
  EXPECT_TRUE(dialogs_.Messages.empty());
}

TEST_F(StorageFormats, TextFileIsUTF8WithoutBOMAndOpenedAfterCreation) {
  auto prog = Start();
  prog->QPOpenFiles(MakeFiles(2), {});
  answer_ = out_ + "list.txt";
  prog->bt_saveClick();
  std::string expected;
  GetListAsTXT(TFileListCoreExportSource(prog->lv_files->Core()), expected);
  EXPECT_EQ(ReadBytes(answer_), expected);
  EXPECT_NE(expected.find("file1.txt"), std::string::npos);
  EXPECT_EQ(opened_, TStrArray{answer_});
  // Cancelled: nothing written, nothing opened, the folder stays.
  prog->InitialDirSave = "/somewhere/";
  answer_.clear();
  prog->bt_saveClick();
  EXPECT_EQ(opened_.size(), 1u);
  EXPECT_EQ(prog->InitialDirSave, "/somewhere/");
}

TEST_F(StorageFormats, FailedSaveShowsTheErrorOpensNothingAndKeepsTheFolder) {
  auto prog = Start();
  prog->QPOpenFiles(MakeFiles(1), {});
  prog->InitialDirSave = "/before/";
  std::vector<std::string> targets;
  for (const TFormatCase &format : kFormats)
    if (format.Id != 9) targets.push_back(out_ + "afile/x." + format.StrId);
  // No folder can be made below a file.
  WriteFile(out_ + "afile", "a file");
  // A folder this user may not write into; root writes everywhere.
  const std::string readOnly = out_ + "readonly/";
  std::filesystem::create_directories(readOnly);
  if (geteuid() != 0) {
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    targets.push_back(readOnly + "list.txt");
  }
  // A folder where the picture should go (pictures are not asked about).
  WriteFile(out_ + "taken.png/inside", "x");
  targets.push_back(out_ + "taken.png");
  for (const std::string &target : targets) {
    SCOPED_TRACE(target);
    const std::string ext = target.substr(target.rfind('.') + 1);
    Select(*prog, ext == "txt" || ext == "csv" ? ext : std::string(ext));
    answer_ = target;
    dialogs_.Messages.clear();
    dialogs_.Answer = mrYes;
    prog->bt_saveClick();
    ASSERT_EQ(dialogs_.Messages.size(), 1u);
    EXPECT_EQ(dialogs_.Messages[0].Caption, "Error");
    EXPECT_EQ(dialogs_.Messages[0].Text.rfind(TextTable[148] + "\r\n\r\n" + testutil::InMessage(target), 0), 0u)
        << dialogs_.Messages[0].Text;
    EXPECT_EQ(prog->InitialDirSave, "/before/");
  }
  EXPECT_TRUE(opened_.empty());
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_all);
}

// A read-only file cannot be replaced: that is said at once, without first
// asking whether to overwrite it, and the file stays as it was.
TEST_F(StorageFormats, ReadOnlyTargetIsSaidAtOnceWithoutTheOverwriteQuestion) {
  auto prog = Start();
  prog->QPOpenFiles(MakeFiles(1), {});
  prog->InitialDirSave = "/before/";
  for (const TFormatCase &format : kFormats) {
    if (format.Id == 9) continue;
    SCOPED_TRACE(format.StrId);
    Select(*prog, format.StrId);
    answer_ = out_ + "locked." + format.StrId;
    WriteFile(answer_, "old content");
    std::filesystem::permissions(answer_, std::filesystem::perms::owner_read);
    dialogs_.Messages.clear();
    dialogs_.Questions.clear();
    dialogs_.Answer = mrYes;
    prog->bt_saveClick();
    EXPECT_TRUE(dialogs_.Questions.empty()) << dialogs_.Questions[0].Text;
    ASSERT_EQ(dialogs_.Messages.size(), 1u);
    EXPECT_EQ(dialogs_.Messages[0].Caption, "Error");
    // The path and the reason that names it, each as the list shows names;
    // the path inside the reason isolated on its own.
    EXPECT_EQ(dialogs_.Messages[0].Text,
              TextTable[148] + "\r\n\r\n" + testutil::InMessage(answer_) + "\r\n\r\n" +
                  testutil::InMessage("The file is read-only: " + testutil::InMessage(answer_)));
    EXPECT_EQ(ReadBytes(answer_), "old content");
    EXPECT_EQ(prog->InitialDirSave, "/before/");
  }
  EXPECT_TRUE(opened_.empty());
}

TEST_F(StorageFormats, ClipboardPerFormat) {
  auto prog = Start();
  prog->QPOpenFiles(MakeFiles(3), {});
  const TFileListCoreExportSource source(prog->lv_files->Core());
  using Writer = void (*)(const TFileListExportSource &, std::string &);
  const std::pair<const char *, Writer> texts[] = {
      {"txt", GetListAsTXT},
      {"csv", GetListAsCSV},
      {"html", GetListAsHTML},
      {"dif", GetListAsDIF},
      {"xlsx", GetListAsTabSeparatedText},
      {"ods", GetListAsTabSeparatedText},
  };
  QClipboard *clipboard = QGuiApplication::clipboard();
  for (const auto &[strId, writer] : texts) {
    SCOPED_TRACE(strId);
    Select(*prog, strId);
    clipboard->clear();
    prog->bt_clipbrdClick();
    std::string expected;
    writer(source, expected);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(clipboard->text().toStdString(), expected);
  }
  EXPECT_NE(clipboard->text().toStdString().find("file2.txt\t"), std::string::npos);
  QSize imageSize;
  for (const char *strId : {"png", "jpg", "bmp", "print"}) {
    SCOPED_TRACE(strId);
    Select(*prog, strId);
    clipboard->setText("text");
    prog->bt_clipbrdClick();
    const QImage image = clipboard->image();
    ASSERT_FALSE(image.isNull());
    // The three images are the same picture; the printed page is another.
    if (std::string(strId) == "print") {
      EXPECT_NE(image.size(), imageSize);
    } else if (imageSize.isValid()) {
      EXPECT_EQ(image.size(), imageSize);
    }
    imageSize = image.size();
  }
  EXPECT_TRUE(dialogs_.Messages.empty());
}

TEST_F(StorageFormats, UnknownFormatIsNotImplemented) {
  auto prog = Start();
  prog->QPOpenFiles(MakeFiles(1), {});
  prog->ApplyStorageFormat(12);
  prog->bt_saveClick();
  prog->bt_clipbrdClick();
  ASSERT_EQ(dialogs_.Messages.size(), 2u);
  for (const auto &shown : dialogs_.Messages) {
    EXPECT_EQ(shown.Caption, "String");
    EXPECT_EQ(shown.Text, "\"FORMAT NOT IMPLEMENTED\"");
  }
  EXPECT_TRUE(requests_.empty());
  prog->CreatePreview();
  QApplication::processEvents();
  EXPECT_EQ(prog->memo_preview->toPlainText(), "The preview for this format is disabled.");
}

TEST_F(StorageFormats, PrintGoesThroughTheDialogOnTheInjectedPrinter) {
  auto prog = Start();
  prog->QPOpenFiles(MakeFiles(2), {});
  const std::string pdf = out_ + "printed.pdf";
  prog->CreatePrinter = [&pdf] {
    auto printer = std::make_unique<QPrinter>();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(pdf));
    return printer;
  };
  QString title;
  bool confirm = false;
  prog->ExecPrintDialog = [&](QPrinter &, const QString &dialogTitle) {
    title = dialogTitle;
    return confirm;
  };
  prog->m_printClick();
  EXPECT_EQ(title, "Print List");
  EXPECT_FALSE(std::filesystem::exists(pdf));
  // Print in any format from the menu; from the button only in the print format.
  confirm = true;
  prog->m_printClick();
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_EQ(ReadBytes(pdf).rfind("%PDF", 0), 0u);
  std::filesystem::remove(pdf);
  Select(*prog, "print");
  prog->bt_saveClick();
  EXPECT_TRUE(std::filesystem::exists(pdf));
  EXPECT_TRUE(requests_.empty());
  EXPECT_TRUE(opened_.empty());
}

TEST_F(StorageFormats, PreviewControlsAndFonts) {
  auto prog = Start();
  prog->QPOpenFiles(MakeFiles(2), {});
  const QFont txtFont = prog->memo_preview->font();
  Select(*prog, "dif");
  EXPECT_TRUE(prog->memo_preview->isVisibleTo(prog.get()));
  EXPECT_EQ(prog->memo_preview->font().family(), txtFont.family());
  EXPECT_EQ(prog->memo_preview->font().pointSize(), txtFont.pointSize());
  // The DIF preview shows what the saved file holds: the caption row too,
  // counted among the tuples.
  answer_ = out_ + "preview.dif";
  prog->bt_saveClick();
  const QString file = QString::fromStdString(ReadBytes(answer_)).replace("\r\n", "\n");
  ASSERT_TRUE(file.startsWith("TABLE\n0,1\n\"File List\"\nVECTORS\n"));
  EXPECT_EQ(prog->memo_preview->toPlainText(), file);
  EXPECT_TRUE(file.contains("\nTUPLES\n0,3\n")) << file.toStdString();
  EXPECT_TRUE(prog->memo_preview->toPlainText().contains("\"Name\""));
  for (const char *strId : {"png", "print"}) {
    Select(*prog, strId);
    EXPECT_TRUE(prog->imagescrollbox_preview->isVisibleTo(prog.get()));
    EXPECT_FALSE(prog->imagescrollbox_preview->Bitmap().isNull()) << strId;
  }
}

TEST_F(StorageFormats, GridOfTwoColumnsAndThreeEntries) {
  auto prog = Start();
  prog->QPOpenFiles(MakeFiles(3), {});
  TFileListCore &core = prog->lv_files->Core();
  core.ExportColumns = {{flvColName, 0}, {flvColSize, 0}};
  Select(*prog, "ods");
  const QAbstractItemModel *model = prog->grid_preview->model();
  // Under the letter row: the caption row and three entries, numbered 1 to 4.
  ASSERT_EQ(model->rowCount(), 4);
  ASSERT_EQ(model->columnCount(), 2);
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "A");
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "B");
  for (int r = 0; r < 4; ++r) EXPECT_EQ(model->headerData(r, Qt::Vertical).toString(), QString::number(r + 1));
  EXPECT_EQ(model->index(0, 0).data().toString(), "Name");
  EXPECT_EQ(model->index(3, 0).data().toString(), "file2.txt");
  // Size is right-aligned, the name left.
  EXPECT_TRUE(model->index(1, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
  EXPECT_TRUE(model->index(1, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft);
  EXPECT_GE(prog->grid_preview->verticalHeader()->width(), 40);
  // Past Z the letters go on with AA.
  TContentTableModel wide;
  wide.SetTable(TContentTable(TStrArray2D{TStrArray(28, "x")}));
  EXPECT_EQ(wide.headerData(25, Qt::Horizontal, Qt::DisplayRole).toString(), "Z");
  EXPECT_EQ(wide.headerData(26, Qt::Horizontal, Qt::DisplayRole).toString(), "AA");
  EXPECT_EQ(wide.headerData(27, Qt::Horizontal, Qt::DisplayRole).toString(), "AB");
  // A cell is one line of valid text in its own order.
  TContentTableModel odd;
  odd.SetTable(TContentTable(TStrArray2D{{"line\nbreak", "bad\xFF", "\xE2\x80\xAETXT.exe"}}));
  EXPECT_EQ(odd.index(0, 0).data().toString(), QString("line break"));
  EXPECT_EQ(odd.index(0, 1).data().toString(), QString::fromUtf8("bad\xEF\xBF\xBD"));
  EXPECT_EQ(odd.index(0, 2).data().toString(), QString::fromUtf8("\xEF\xBF\xBDTXT.exe"));
  // What a copy takes is the cell as it is, invalid bytes as U+FFFD.
  EXPECT_EQ(odd.index(0, 0).data(WholeTextRole).toString(), QString("line\nbreak"));
  EXPECT_EQ(odd.index(0, 1).data(WholeTextRole).toString(), QString::fromUtf8("bad\xEF\xBF\xBD"));
  EXPECT_EQ(odd.index(0, 2).data(WholeTextRole).toString(), QString::fromUtf8("\xE2\x80\xAETXT.exe"));
}

TEST_F(StorageFormats, EmptyListGivesTheWritersTextAnEmptyPictureAndNoCells) {
  auto prog = Start();
  prog->QPOpenFiles(MakeFiles(2), {});
  QApplication::processEvents();
  prog->lv_files->RemoveAll();
  for (const char *strId : {"txt", "csv", "html", "dif"}) {
    Select(*prog, strId);
    EXPECT_EQ(prog->memo_preview->toPlainText(), "") << strId;
  }
  Select(*prog, "png");
  EXPECT_TRUE(prog->imagescrollbox_preview->PictureControl()->size().isEmpty());
  Select(*prog, "xlsx");
  EXPECT_EQ(prog->grid_preview->model()->rowCount(), 0);
  EXPECT_EQ(prog->grid_preview->model()->columnCount(), 0);
}

TEST_F(StorageFormats, FiftyQuickChangesGiveOneRebuildWithTheLastState) {
  auto prog = Start();
  // The two requests of the start-up give one rebuild.
  QApplication::processEvents();
  EXPECT_EQ(prog->PreviewBuildCount, 1);
  prog->QPOpenFiles(MakeFiles(2), {});
  QApplication::processEvents();
  const int32_t before = prog->PreviewBuildCount;
  TFileListViewExportFormatInfo &info = prog->lv_files->Core().ExportFormatInfo();
  for (int i = 1; i <= 50; ++i) {
    info.ColumnFormats[flvColName].Caption = "Caption " + std::to_string(i);
    prog->CreatePreview();
  }
  EXPECT_EQ(prog->PreviewBuildCount, before);
  QApplication::processEvents();
  EXPECT_EQ(prog->PreviewBuildCount, before + 1);
  EXPECT_TRUE(prog->memo_preview->toPlainText().contains("Caption 50"));
  EXPECT_FALSE(prog->memo_preview->toPlainText().contains("Caption 49"));
  // Fifty keystrokes in the name column's caption edit of the options panel.
  auto *caption = dynamic_cast<QLineEdit *>(prog->SC->Control(5).Control.data());
  ASSERT_NE(caption, nullptr);
  const int32_t beforeTyping = prog->PreviewBuildCount;
  for (int i = 1; i <= 50; ++i) caption->setText(QString("Typed %1").arg(i));
  QApplication::processEvents();
  EXPECT_EQ(prog->PreviewBuildCount, beforeTyping + 1);
  EXPECT_TRUE(prog->memo_preview->toPlainText().contains("Typed 50"));
  EXPECT_FALSE(prog->memo_preview->toPlainText().contains("Typed 49"));
  // Fifty edits of an export option through its change handler.
  for (int i = 1; i <= 50; ++i) {
    const std::string separator = " |" + std::to_string(i) + "| ";
    SetOption(*prog, eo::TXTVerticalSeparator, separator);
    prog->QPSettingsCustomInputChange(eo::TXTVerticalSeparator, separator, 0);
  }
  QApplication::processEvents();
  EXPECT_EQ(prog->PreviewBuildCount, before + 3);
  EXPECT_TRUE(prog->memo_preview->toPlainText().contains(" |50| "));
  EXPECT_FALSE(prog->memo_preview->toPlainText().contains(" |49| "));
  // A language switch and the settings reset each ask more than once.
  prog->QPLanguageChange(0);
  prog->QPSettingsReset();
  QApplication::processEvents();
  EXPECT_EQ(prog->PreviewBuildCount, before + 4);
}

TEST_F(StorageFormats, TextAndCSVFollowTheirCodePageAndBOMOptions) {
  auto prog = Start();
  prog->cb_openfileaftercreation->setChecked(false);
  // Letters Windows-1252 has and one it lacks.
  const std::string name = files_ + "Grüße Жук.txt";
  WriteFile(name, "x");
  prog->QPOpenFiles({name}, {});
  const TFileListCoreExportSource source(prog->lv_files->Core());
  std::string txt, csv;
  GetListAsTXT(source, txt);
  GetListAsCSV(source, csv);
  struct TCase {
    const char *StrId;
    int32_t CodePageOption, BOMOption;
    const char *CodePage, *BOM;
    const std::string &Text;
    int32_t ExpectedCodePage;
    bool ExpectedBOM;
  };
  const TCase cases[] = {
      {"txt", 10, 11, "65001", "0", txt, 65001, false}, {"txt", 10, 11, "65001", "1", txt, 65001, true},
      {"txt", 10, 11, "1252", "0", txt, 1252, false},   {"csv", 37, 38, "65001", "0", csv, 65001, false},
      {"csv", 37, 38, "65001", "1", csv, 65001, true},  {"csv", 37, 38, "1252", "0", csv, 1252, false},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(std::string(c.StrId) + " " + c.CodePage + " " + c.BOM);
    SetOption(*prog, c.CodePageOption, c.CodePage);
    SetOption(*prog, c.BOMOption, c.BOM);
    Select(*prog, c.StrId);
    answer_ = out_ + "list_" + c.CodePage + "_" + c.BOM + "." + c.StrId;
    prog->bt_saveClick();
    const std::string bytes = ReadBytes(answer_);
    EXPECT_EQ(bytes, EncodeText(c.Text, c.ExpectedCodePage, c.ExpectedBOM));
    EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF", 0) == 0, c.ExpectedBOM);
    if (c.ExpectedCodePage == 1252) {
      EXPECT_NE(bytes.find("Gr\xFC\xDF"), std::string::npos);
    }
  }
  // HTML stays UTF-8 without a mark whatever the text options say.
  Select(*prog, "html");
  answer_ = out_ + "list.html";
  prog->bt_saveClick();
  std::string html;
  GetListAsHTML(source, html);
  EXPECT_EQ(ReadBytes(answer_), html);
}

TEST_F(StorageFormats, PreviewFontsComeFromTheirOptions) {
  auto prog = Start();
  prog->QPOpenFiles(MakeFiles(1), {});
  SetOption(*prog, 7, "Courier Ten");
  SetOption(*prog, 8, "13");
  SetOption(*prog, 25, "Serif Eleven");
  SetOption(*prog, 26, "11");
  SetOption(*prog, 34, "Sans Nine");
  SetOption(*prog, 35, "9");
  const std::pair<const char *, std::pair<const char *, int>> cases[] = {
      {"txt", {"Courier Ten", 13}}, {"dif", {"Courier Ten", 13}}, {"html", {"Serif Eleven", 11}},
      {"csv", {"Sans Nine", 9}}};
  for (const auto &[strId, font] : cases) {
    Select(*prog, strId);
    EXPECT_EQ(prog->memo_preview->font().family().toStdString(), font.first) << strId;
    EXPECT_EQ(prog->memo_preview->font().pointSize(), font.second) << strId;
  }
}

TEST_F(StorageFormats, PreviewsShowTheFirstThousandEntriesWhileTheClipboardHoldsAll) {
  auto prog = Start();
  prog->QPOpenFiles(MakeFiles(1002), {});
  QApplication::processEvents();
  for (const char *strId : {"txt", "csv", "html", "dif"}) {
    Select(*prog, strId);
    const QString memo = prog->memo_preview->toPlainText();
    EXPECT_TRUE(memo.contains("file999.txt")) << strId;
    EXPECT_FALSE(memo.contains("file1000.txt")) << strId;
    EXPECT_FALSE(memo.contains('\r')) << strId;
    prog->bt_clipbrdClick();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("file1001.txt")) << strId;
  }
  Select(*prog, "xlsx");
  EXPECT_EQ(prog->grid_preview->model()->rowCount(), 1001); // the caption row and 1,000 entries
  EXPECT_EQ(prog->grid_preview->model()->index(1000, 0).data().toString(), "file999.txt");
}

// --- Long outputs: the progress window, Cancel, events during the save -----------------------------

namespace {

QPushButton *CancelButtonOf(TBaseProgressDialogObj &window) {
  for (QPushButton *button : window.Window()->findChildren<QPushButton *>())
    if (button->isVisible() && button->text() == QString::fromStdString(TextTable[txCancel])) return button;
  return nullptr;
}

// What the progress windows of outputs showed.
struct TShownProgress {
  int Shown = 0;
  std::string Target;
};

// Counts the windows and their targets; with cancel, Cancel is pressed from
// the event loop that the output's progress runs.
std::function<void(TBaseProgressDialogObj &)> WatchProgress(TShownProgress &seen, bool cancel) {
  return [&seen, cancel](TBaseProgressDialogObj &window) {
    ++seen.Shown;
    seen.Target = window.TargetFile();
    QPushButton *button = CancelButtonOf(window);
    ASSERT_NE(button, nullptr);
    if (cancel) QTimer::singleShot(0, button, [button] { button->click(); });
  };
}

} // namespace

TEST_F(StorageFormats, ALongSaveShowsItsTargetAndCancelKeepsTheOldFile) {
  auto prog = Start();
  prog->QPOpenFiles(MakeFiles(300), {});
  QApplication::processEvents();
  prog->OutputProgressRows = 100;
  for (const char *strId : {"txt", "csv", "html", "xlsx", "ods", "dif", "bmp", "png", "jpg"}) {
    SCOPED_TRACE(strId);
    Select(*prog, strId);
    answer_ = out_ + "list." + strId;
    WriteFile(answer_, "the old list");
    TShownProgress seen;
    prog->OnOutputProgressShown = WatchProgress(seen, true);
    dialogs_.Messages.clear();
    prog->bt_saveClick();
    EXPECT_EQ(seen.Shown, 1);
    EXPECT_EQ(seen.Target, answer_);
    EXPECT_EQ(ReadBytes(answer_), "the old list");
    EXPECT_TRUE(dialogs_.Messages.empty()) << dialogs_.Messages[0].Text;
    EXPECT_TRUE(opened_.empty());
    EXPECT_FALSE(prog->OutputRunning());
  }
  // Short lists show no window.
  prog->OutputProgressRows = 5000;
  prog->OnOutputProgressShown = [](TBaseProgressDialogObj &) { ADD_FAILURE() << "a window for 300 rows"; };
  Select(*prog, "csv");
  answer_ = out_ + "short.csv";
  prog->bt_saveClick();
  EXPECT_NE(ReadBytes(answer_).find("file299.txt"), std::string::npos);
}

TEST_F(StorageFormats, TheWindowRepaintsAndTimersRunWhileALongSaveWrites) {
  auto prog = Start();
  prog->QPOpenFiles(MakeFiles(400), {});
  prog->show();
  QApplication::processEvents();
  prog->OutputProgressRows = 100;
  struct TPaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override {
      if (event->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  prog->installEventFilter(&counter);
  for (const char *strId : {"txt", "xlsx", "png"}) {
    SCOPED_TRACE(strId);
    Select(*prog, strId);
    answer_ = out_ + "list." + strId;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      ++ticks;
      prog->update();
    });
    timer.start();
    counter.paints = 0;
    // No event runs between here and the end of the save but those the
    // save's own progress lets through.
    prog->bt_saveClick();
    timer.stop();
    EXPECT_GT(ticks, 0);
    EXPECT_GT(counter.paints, 0);
    EXPECT_GT(std::filesystem::file_size(answer_), 1000u);
  }
  prog->removeEventFilter(&counter);
}

// While an output runs, its progress lets events through: a second press of
// Save starts nothing, and entries added meanwhile stop the output with a
// message, the old file kept.
TEST_F(StorageFormats, ALongSaveStartsNoSecondOutputAndStopsWhenTheListChanges) {
  auto prog = Start();
  prog->QPOpenFiles(MakeFiles(300), {});
  QApplication::processEvents();
  prog->OutputProgressRows = 100;
  Select(*prog, "csv");
  answer_ = out_ + "list.csv";
  int shown = 0;
  prog->OnOutputProgressShown = [&](TBaseProgressDialogObj &) {
    ++shown;
    QTimer::singleShot(0, prog.get(), [&] { prog->bt_saveClick(); });
  };
  prog->bt_saveClick();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(requests_.size(), 1u);
  EXPECT_NE(ReadBytes(answer_).find("file299.txt"), std::string::npos);

  WriteFile(answer_, "the old list");
  const TStrArray more = MakeTextFiles(files_, "more", 3, 1);
  prog->OnOutputProgressShown = [&](TBaseProgressDialogObj &) {
    QTimer::singleShot(0, prog.get(), [&] { prog->QPOpenFiles(more, {}); });
  };
  dialogs_.Messages.clear();
  prog->bt_saveClick();
  ASSERT_EQ(dialogs_.Messages.size(), 1u);
  EXPECT_NE(dialogs_.Messages[0].Text.find("The list changed while it was being written."), std::string::npos)
      << dialogs_.Messages[0].Text;
  EXPECT_EQ(ReadBytes(answer_), "the old list");
  EXPECT_FALSE(prog->OutputRunning());
}

namespace {

// The list's header clicked over the column of a type, as the user clicks it.
void ClickHeaderOf(Tprog &prog, TFileListViewColumnType wanted) {
  QHeaderView *head = prog.lv_files->header();
  for (int section = 0; section < head->count(); ++section) {
    TFileListViewColumnType type = flvColNone;
    int32_t subIndex = 0;
    if (!prog.lv_files->Core().GetColumnTypeAt(section, type, subIndex) || type != wanted) continue;
    QTest::mouseClick(head->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(head->sectionViewportPosition(section) + 10, head->height() / 2));
    return;
  }
  ADD_FAILURE() << "no header section of type " << wanted;
}

// The grouping check box of the options panel, clicked.
void ClickGrouping(Tprog &prog) {
  auto *box = dynamic_cast<QAbstractButton *>(prog.SC->Control(kIdGrouping).Control.data());
  ASSERT_NE(box, nullptr);
  box->click();
}

// Prints go to this PDF file, the print dialog confirmed.
void PrintTo(Tprog &prog, const std::string &pdf) {
  prog.CreatePrinter = [pdf] {
    auto printer = std::make_unique<QPrinter>();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(pdf));
    return printer;
  };
  prog.ExecPrintDialog = [](QPrinter &, const QString &) { return true; };
}

} // namespace

// A sort by another column or a grouping change, made by the user while the
// progress window lets events run, changes what the output reads: every save,
// copy and print stops with the message and leaves the old file (or the
// clipboard) as it was.
TEST_F(StorageFormats, ASortOrAGroupingChangeDuringALongOutputStopsItAndKeepsTheOldFile) {
  auto prog = Start();
  prog->QPOpenFiles(MakeFiles(300), {});
  prog->show();
  QApplication::processEvents();
  prog->OutputProgressRows = 100;
  const std::string pdf = out_ + "printed.pdf";
  PrintTo(*prog, pdf);
  const std::pair<const char *, std::function<void(Tprog &)>> changes[] = {
      {"sort by size", [](Tprog &p) { ClickHeaderOf(p, flvColSize); }},
      {"grouping", [](Tprog &p) { ClickGrouping(p); }},
  };
  const std::string message = TextTable[txTheListChangedWhileItWas];
  for (const auto &[name, change] : changes) {
    SCOPED_TRACE(name);
    for (const TFormatCase &format : kFormats) {
      SCOPED_TRACE(format.StrId);
      Select(*prog, format.StrId);
      for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "save");
        const std::string file = *format.Ext ? out_ + "list." + format.StrId : pdf;
        answer_ = file;
        WriteFile(file, "the old list");
        QGuiApplication::clipboard()->setText("before");
        int shown = 0;
        prog->OnOutputProgressShown = [&, &change = change](TBaseProgressDialogObj &) {
          ++shown;
          QTimer::singleShot(0, prog.get(), [&] { change(*prog); });
        };
        const uint64_t sorted = prog->lv_files->Core().ChangeCount();
        dialogs_.Messages.clear();
        if (copy)
          prog->bt_clipbrdClick();
        else
          prog->bt_saveClick();
        EXPECT_EQ(shown, 1);
        ASSERT_EQ(dialogs_.Messages.size(), 1u);
        EXPECT_NE(dialogs_.Messages[0].Text.find(message), std::string::npos) << dialogs_.Messages[0].Text;
        EXPECT_EQ(ReadBytes(file), "the old list");
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
        EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
        EXPECT_TRUE(opened_.empty());
        EXPECT_FALSE(prog->OutputRunning());
        // The change itself went through.
        if (name == std::string("sort by size")) {
          EXPECT_GT(prog->lv_files->Core().ChangeCount(), sorted);
        }
      }
    }
  }
}

// The messages of a copy too big for the clipboard and of a list changed
// while it was written, in the user's language.
TEST_F(StorageFormats, OutputMessagesFollowTheLanguage) {
  auto prog = Start();
  prog->QPOpenFiles(MakeFiles(300), {});
  prog->show();
  QApplication::processEvents();
  const std::string readOnly = out_ + "locked.csv", limited = out_ + "limited.csv";
  // Paths and reasons are shown as the list shows names, a path inside a
  // reason isolated on its own.
  const auto M = [](const std::string &shown) { return testutil::InMessage(shown); };
  WriteFile(readOnly, "old content");
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
  const struct {
    int32_t language;
    const char *tooBig, *changed;
    std::string readOnly, cannotWrite;
  } cases[] = {
      {0, "The list is too big for the clipboard (more than 1 MB of text). Please save it as a file instead.",
       "The list changed while it was being written.",
       "File could not be created.\r\n\r\n" + M(readOnly) + "\r\n\r\n" +
           M("The file is read-only: " + M(readOnly)),
       "File could not be created.\r\n\r\n" + M(limited) + "\r\n\r\n" +
           M("Cannot write " + M(limited) + ": File too large")},
      {1, "Die Liste ist zu groß für die Zwischenablage (mehr als 1 MB Text). Bitte speichern Sie sie als Datei.",
       "Die Liste wurde während des Schreibens geändert.",
       "Die Datei konnte nicht erstellt werden.\r\n\r\n" + M(readOnly) + "\r\n\r\n" +
           M("Die Datei ist schreibgeschützt: " + M(readOnly)),
       "Die Datei konnte nicht erstellt werden.\r\n\r\n" + M(limited) + "\r\n\r\n" +
           M(M(limited) + " kann nicht geschrieben werden: File too large")},
      {13, "القائمة كبيرة جدًا بالنسبة للحافظة (أكثر من 1 ميغابايت من النص). يرجى حفظها كملف بدلاً من ذلك.",
       "تغيّرت القائمة أثناء كتابتها.",
       "تعذر إنشاء الملف.\r\n\r\n" + M(readOnly) + "\r\n\r\n" + M("الملف للقراءة فقط: " + M(readOnly)),
       "تعذر إنشاء الملف.\r\n\r\n" + M(limited) + "\r\n\r\n" + M("تعذّرت كتابة " + M(limited) + ": File too large")},
  };
  Select(*prog, "csv");
  for (const auto &c : cases) {
    SCOPED_TRACE(c.language);
    prog->QP->ChangeLanguage(c.language);
    // Why a save failed: a read-only file, and a write that fails as on a
    // full disk (the system's own reason stays as the system words it).
    answer_ = readOnly;
    dialogs_.Messages.clear();
    prog->bt_saveClick();
    ASSERT_EQ(dialogs_.Messages.size(), 1u);
    EXPECT_EQ(dialogs_.Messages[0].Text, c.readOnly);
    answer_ = limited;
    dialogs_.Messages.clear();
    {
      const testutil::TFileSizeLimit limit(16);
      prog->bt_saveClick();
    }
    ASSERT_EQ(dialogs_.Messages.size(), 1u);
    EXPECT_EQ(dialogs_.Messages[0].Text, c.cannotWrite);
    answer_ = out_ + "list.csv";
    prog->ClipboardTextLimit = 200;
    dialogs_.Messages.clear();
    prog->bt_clipbrdClick();
    ASSERT_EQ(dialogs_.Messages.size(), 1u);
    EXPECT_EQ(dialogs_.Messages[0].Text, c.tooBig);
    prog->ClipboardTextLimit = 0;
    prog->OutputProgressRows = 100;
    prog->OnOutputProgressShown = [&](TBaseProgressDialogObj &) {
      QTimer::singleShot(0, prog.get(), [&] { ClickHeaderOf(*prog, flvColName); });
    };
    dialogs_.Messages.clear();
    prog->bt_clipbrdClick();
    ASSERT_EQ(dialogs_.Messages.size(), 1u);
    EXPECT_EQ(dialogs_.Messages[0].Text, c.changed);
    prog->OnOutputProgressShown = {};
    prog->OutputProgressRows = 5000;
  }
  prog->QP->ChangeLanguage(0);
}

// Read results that arrive while an output runs wait for its end: the save
// goes through with the list as it was asked for (no line counts yet), and
// the results reach the list afterwards.
TEST_F(StorageFormats, ReadResultsDuringALongSaveWaitForItsEnd) {
  auto prog = Start();
  prog->QPOpenFiles(MakeFiles(300), {});
  QApplication::processEvents();
  prog->OutputProgressRows = 100;
  Select(*prog, "csv");
  answer_ = out_ + "lines.csv";
  TFileListCore &core = prog->lv_files->Core();
  auto *readers = dynamic_cast<TFileListReaderThreads *>(core.Services().Readers);
  ASSERT_NE(readers, nullptr);
  core.ExportColumns = {{flvColName, 0}, {flvColTextLineCount, 0}};
  core.SetReadOutTextInfo(true);
  ASSERT_FALSE(core.IsReadingOutDone());
  bool held = false;
  std::string status;
  bool statusShown = false;
  int readInList = -1;
  prog->OnOutputProgressShown = [&](TBaseProgressDialogObj &) {
    // Events run: the reader's results arrive and wait.
    QTimer::singleShot(0, prog.get(), [&] {
      held = QTest::qWaitFor([&] { return readers->HeldHandOvers() > 0 && !core.IsReadingOutDone(); }, 20000);
      // The status line counts what the list shows, not what the reader has
      // read and holds back.
      status = prog->la_status->text().toStdString();
      statusShown = !prog->pa_status->isHidden();
      readInList = 0;
      for (const TFileListViewItem &entry : core.Items())
        if (entry.TextInfoIndex >= 0 && core.TextInfos()[size_t(entry.TextInfoIndex)].IsRead) ++readInList;
    });
  };
  dialogs_.Answer = mrYes; // save the unfinished list
  dialogs_.Messages.clear();
  prog->bt_saveClick();
  EXPECT_TRUE(held);
  EXPECT_TRUE(statusShown);
  EXPECT_NE(status.find("Text Files (" + std::to_string(readInList) + "/300) - "), std::string::npos) << status;
  EXPECT_TRUE(dialogs_.Messages.empty()) << dialogs_.Messages[0].Text;
  const std::string csv = ReadBytes(answer_);
  EXPECT_NE(csv.find("file299.txt,"), std::string::npos) << csv.substr(0, 300);
  EXPECT_EQ(csv.find(".txt,1"), std::string::npos) << csv.substr(0, 300);
  // At its end the results came in, and the next save has them.
  EXPECT_EQ(readers->HeldHandOvers(), 0u);
  EXPECT_TRUE(QTest::qWaitFor([&] { return core.IsReadingOutDone(); }, 20000));
  for (const TFileListViewItem &entry : core.Items()) {
    ASSERT_GE(entry.TextInfoIndex, 0);
    EXPECT_TRUE(core.TextInfos()[size_t(entry.TextInfoIndex)].IsRead);
  }
  prog->OnOutputProgressShown = {};
  prog->bt_saveClick();
  EXPECT_NE(ReadBytes(answer_).find("file0.txt,1"), std::string::npos) << ReadBytes(answer_).substr(0, 300);
  EXPECT_NE(ReadBytes(answer_).find("file299.txt,1"), std::string::npos);
}

TEST_F(StorageFormats, ALongPrintShowsItsPDFAndCancelKeepsTheOldFile) {
  auto prog = Start();
  prog->QPOpenFiles(MakeFiles(300), {});
  QApplication::processEvents();
  prog->OutputProgressRows = 100;
  const std::string pdf = out_ + "printed.pdf";
  PrintTo(*prog, pdf);
  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancelled" : "printed");
    WriteFile(pdf, "the old print");
    TShownProgress seen;
    prog->OnOutputProgressShown = WatchProgress(seen, cancel);
    dialogs_.Messages.clear();
    prog->m_printClick();
    EXPECT_EQ(seen.Shown, 1);
    EXPECT_EQ(seen.Target, pdf);
    EXPECT_TRUE(dialogs_.Messages.empty()) << dialogs_.Messages[0].Text;
    EXPECT_FALSE(prog->OutputRunning());
    const std::string bytes = ReadBytes(pdf);
    if (cancel) {
      EXPECT_EQ(bytes, "the old print");
    } else {
      EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
    }
  }
}

// Cancel pressed while the written file waits for its last sync (a slow
// stick or share holds it for seconds) comes before the new file takes the
// old one's place: the old file stays byte for byte and no temporary is
// left, with no message, nothing opened and the save folder as it was; in
// every format and in a print to a PDF file.
TEST_F(StorageFormats, CancelWhileTheLastSyncWaitsKeepsTheOldFile) {
  auto prog = Start();
  prog->QPOpenFiles(MakeFiles(300), {});
  QApplication::processEvents();
  prog->OutputProgressRows = 100;
  ASSERT_TRUE(prog->cb_openfileaftercreation->isChecked());
  prog->InitialDirSave = "/before/";
  const std::string folder = out_ + "synced/";
  std::filesystem::create_directories(folder);
  PrintTo(*prog, folder + "printed.pdf");
  int waits = 0;
  prog->OnOutputSyncWait = [&waits](TBaseProgressDialogObj &window) {
    ++waits;
    QPushButton *button = CancelButtonOf(window);
    ASSERT_NE(button, nullptr);
    button->click();
  };
  const std::string old("the old\0list\r\n", 14);
  for (const char *strId : {"txt", "csv", "html", "xlsx", "ods", "dif", "bmp", "png", "jpg", "print"}) {
    SCOPED_TRACE(strId);
    const bool print = std::string(strId) == "print";
    const std::string target = folder + (print ? std::string("printed.pdf") : std::string("list.") + strId);
    WriteFile(target, old);
    answer_ = target;
    waits = 0;
    dialogs_.Messages.clear();
    if (print) {
      prog->m_printClick();
    } else {
      Select(*prog, strId);
      prog->bt_saveClick();
    }
    EXPECT_EQ(waits, 1);
    EXPECT_TRUE(ReadBytes(target) == old) << "the old file was replaced";
    for (const auto &entry : std::filesystem::directory_iterator(folder))
      EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    EXPECT_TRUE(dialogs_.Messages.empty()) << dialogs_.Messages[0].Text;
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(prog->InitialDirSave, "/before/");
    EXPECT_FALSE(prog->OutputRunning());
  }
  // Without the Cancel the same save replaces the file and opens it.
  prog->OnOutputSyncWait = {};
  Select(*prog, "csv");
  answer_ = folder + "list.csv";
  prog->bt_saveClick();
  EXPECT_NE(ReadBytes(answer_).find("file299.txt"), std::string::npos);
  EXPECT_EQ(opened_, TStrArray{answer_});
}

TEST_F(StorageFormats, ALongPictureCopyCanBeCancelledAndLeavesTheClipboard) {
  auto prog = Start();
  prog->QPOpenFiles(MakeFiles(300), {});
  QApplication::processEvents();
  prog->OutputProgressRows = 100;
  for (const char *strId : {"png", "print"}) {
    SCOPED_TRACE(strId);
    Select(*prog, strId);
    for (const bool cancel : {true, false}) {
      QGuiApplication::clipboard()->setText("before");
      TShownProgress seen;
      prog->OnOutputProgressShown = WatchProgress(seen, cancel);
      dialogs_.Messages.clear();
      prog->bt_clipbrdClick();
      EXPECT_EQ(seen.Shown, 1);
      EXPECT_EQ(seen.Target, "");
      EXPECT_TRUE(dialogs_.Messages.empty()) << dialogs_.Messages[0].Text;
      if (cancel) {
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
        EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
      } else {
        EXPECT_GT(QGuiApplication::clipboard()->image().height(), 300);
      }
    }
  }
}

TEST_F(StorageFormats, ACopyTooBigForItsLimitIsRefusedWithAMessage) {
  auto prog = Start();
  prog->QPOpenFiles(MakeFiles(50), {});
  QApplication::processEvents();
  QGuiApplication::clipboard()->setText("before");
  prog->ClipboardTextLimit = 200;
  for (const char *strId : {"txt", "csv", "html", "dif", "xlsx"}) {
    SCOPED_TRACE(strId);
    Select(*prog, strId);
    dialogs_.Messages.clear();
    prog->bt_clipbrdClick();
    ASSERT_EQ(dialogs_.Messages.size(), 1u);
    EXPECT_NE(dialogs_.Messages[0].Text.find("too big for the clipboard"), std::string::npos);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
  }
  prog->ClipboardTextLimit = 0;
  Select(*prog, "csv");
  dialogs_.Messages.clear();
  prog->bt_clipbrdClick();
  EXPECT_TRUE(dialogs_.Messages.empty());
  EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("file49.txt"));
}

namespace {

// What the progress window of an output showed, sampled whenever events ran.
struct TProgressSamples {
  int Maximum = -1;
  std::string StatusCaption;
  std::vector<int> Bar;
  std::vector<std::string> Status;
};

// Watches the window of the next output: every redraw is let through (the
// clock moves a second per look) and sampled; at a bar of at least stopAt a
// screenshot named shot is taken (when given) and Cancel pressed.
std::function<void(TBaseProgressDialogObj &)> SampleProgress(QTimer &sampler, TProgressSamples &seen,
                                                              int stopAt = INT_MAX, std::string shot = {}) {
  return [&sampler, &seen, stopAt, shot](TBaseProgressDialogObj &window) {
    window.SetTickSource([now = uint32_t(0)]() mutable { return now += 1000; });
    auto *bar = window.Window()->findChild<QProgressBar *>();
    ASSERT_NE(bar, nullptr);
    seen.Maximum = bar->maximum();
    QLabel *status = nullptr;
    for (QLabel *label : window.Window()->findChildren<QLabel *>())
      if (label->text() == QString::fromStdString(TextTable[txRowsWritten] + ":")) {
        seen.StatusCaption = label->text().toStdString();
        // The value stands beside its caption, in the same row.
        for (QLabel *value : label->parentWidget()->findChildren<QLabel *>())
          if (value != label) status = value;
      }
    ASSERT_NE(status, nullptr);
    QObject::connect(&sampler, &QTimer::timeout, bar, [&seen, &window, bar, status, stopAt, shot] {
      seen.Bar.push_back(bar->value());
      seen.Status.push_back(status->text().toStdString());
      if (bar->value() < stopAt || window.Canceled()) return;
      if (!shot.empty()) testutil::SaveScreenshot(*window.Window(), shot);
      window.ButtonCancelClick();
    });
    sampler.start(0);
  };
}

} // namespace

// The bar and the status row follow the rows written, of all rows, in every
// kind of output (text, spreadsheet, picture).
TEST_F(StorageFormats, TheProgressWindowCountsTheRowsWrittenOfAllRows) {
  auto prog = Start();
  prog->QPOpenFiles(MakeFiles(1000), {});
  QApplication::processEvents();
  prog->OutputProgressRows = 100;
  for (const char *strId : {"csv", "xlsx", "png"}) {
    SCOPED_TRACE(strId);
    Select(*prog, strId);
    answer_ = out_ + "rows." + strId;
    QTimer sampler;
    TProgressSamples seen;
    prog->OnOutputProgressShown = SampleProgress(sampler, seen);
    prog->bt_saveClick();
    sampler.stop();
    EXPECT_EQ(seen.Maximum, 1000);
    EXPECT_EQ(seen.StatusCaption, "Rows written:");
    ASSERT_FALSE(seen.Bar.empty());
    EXPECT_TRUE(std::is_sorted(seen.Bar.begin(), seen.Bar.end()));
    EXPECT_GE(std::set<int>(seen.Bar.begin(), seen.Bar.end()).size(), 5u);
    EXPECT_LE(seen.Bar.front(), 100);
    EXPECT_GE(seen.Bar.back(), 900);
    EXPECT_LE(seen.Bar.back(), 1000);
    for (size_t k = 0; k < seen.Bar.size(); ++k)
      EXPECT_EQ(seen.Status[k], std::to_string(seen.Bar[k]) + " / 1000");
    EXPECT_GT(std::filesystem::file_size(answer_), 1000u);
  }
}

namespace {

// A printer that counts the pages begun on it.
class TPageCountingPrinter : public QPrinter {
public:
  explicit TPageCountingPrinter(int &pages) : pages_(pages) { pages_ = 1; }
  bool newPage() override {
    ++pages_;
    return QPrinter::newPage();
  }

private:
  int &pages_;
};

} // namespace

// A print whose columns go on in bands draws its rows once per band: the bar
// and the status row follow every band, stand below their end halfway
// through the pages and reach it only on the last page.
TEST_F(StorageFormats, APrintsProgressFollowsEveryBandToTheLastPage) {
  auto prog = Start();
  prog->QPOpenFiles(MakeFiles(400), {});
  QApplication::processEvents();
  prog->OutputProgressRows = 100;
  int pages = 0;
  const std::string pdf = out_ + "bands.pdf";
  prog->CreatePrinter = [&pages, pdf]() -> std::unique_ptr<QPrinter> {
    auto printer = std::make_unique<TPageCountingPrinter>(pages);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(pdf));
    // Narrow pages: the four default columns take several bands.
    printer->setPageSize(QPageSize(QSizeF(70, 297), QPageSize::Millimeter, "narrow"));
    return printer;
  };
  prog->ExecPrintDialog = [](QPrinter &, const QString &) { return true; };
  QTimer sampler;
  std::vector<int> pagesAt;
  QObject::connect(&sampler, &QTimer::timeout, &sampler, [&] { pagesAt.push_back(pages); });
  TProgressSamples seen;
  prog->OnOutputProgressShown = SampleProgress(sampler, seen);
  dialogs_.Messages.clear();
  prog->m_printClick();
  sampler.stop();
  EXPECT_TRUE(dialogs_.Messages.empty()) << dialogs_.Messages[0].Text;
  EXPECT_EQ(ReadBytes(pdf).rfind("%PDF", 0), 0u);
  const int last = pages;
  ASSERT_GE(last, 6);
  EXPECT_EQ(seen.Maximum, 400);
  ASSERT_EQ(seen.Bar.size(), pagesAt.size());
  ASSERT_FALSE(seen.Bar.empty());
  EXPECT_TRUE(std::is_sorted(seen.Bar.begin(), seen.Bar.end()));
  bool halfway = false;
  for (size_t k = 0; k < seen.Bar.size(); ++k) {
    EXPECT_EQ(seen.Status[k], std::to_string(seen.Bar[k]) + " / 400");
    if (pagesAt[k] * 2 <= last) {
      EXPECT_LT(seen.Bar[k], 400) << "on page " << pagesAt[k] << " of " << last;
      halfway = halfway || pagesAt[k] * 2 >= last - 1;
    }
    if (seen.Bar[k] == 400) {
      EXPECT_EQ(pagesAt[k], last) << "the bar at its end before the last page";
    }
  }
  EXPECT_TRUE(halfway) << "no look halfway through the pages";
  EXPECT_EQ(seen.Bar.back(), 400);
}

// The last sync of a long save waits beside the progress window, which keeps
// answering: the save brings a waiting scope of its own, so a scope around it
// is never asked, while a save without a window of its own is.
TEST_F(StorageFormats, ALongSavesLastSyncWaitsBesideItsAnsweringWindow) {
  auto prog = Start();
  prog->QPOpenFiles(MakeFiles(300), {});
  QApplication::processEvents();
  prog->OutputProgressRows = 100;
  int outerPolls = 0;
  const TSyncWaitScope outer(
      [&] {
        ++outerPolls;
        return true;
      },
      std::chrono::milliseconds(0));
  for (const char *strId : {"csv", "xlsx"}) {
    SCOPED_TRACE(strId);
    Select(*prog, strId);
    answer_ = out_ + "sync." + strId;
    prog->bt_saveClick();
    EXPECT_GT(std::filesystem::file_size(answer_), 0u);
  }
  EXPECT_EQ(outerPolls, 0);
  ASSERT_TRUE(WriteTextFile(std::string(1 << 20, 'x'), out_ + "probe.txt", 65001, false, false));
  EXPECT_GT(outerPolls, 0);
}

// The window of a long save, a print to a PDF file and a picture copy,
// halfway through (the program's texts loaded).
TEST_F(StorageFormats, SaveProgressScreenshot) {
  auto prog = Start();
  prog->QPOpenFiles(MakeFiles(2000), {});
  QApplication::processEvents();
  prog->OutputProgressRows = 100;
  PrintTo(*prog, out_ + "filelist.pdf");
  const struct {
    const char *strId;
    bool copy;
    const char *name;
  } outputs[] = {
      {"xlsx", false, "progress_save"},
      {"print", false, "progress_print"},
      {"png", true, "progress_copy"},
  };
  for (const auto &output : outputs) {
    Select(*prog, output.strId);
    answer_ = out_ + "filelist.xlsx";
    QTimer sampler;
    TProgressSamples seen;
    prog->OnOutputProgressShown = SampleProgress(sampler, seen, 1000, output.name);
    if (output.copy)
      prog->bt_clipbrdClick();
    else
      prog->bt_saveClick();
    sampler.stop();
    EXPECT_GE(seen.Bar.back(), 1000) << output.strId;
  }
}

// --- Long values ---------------------------------------------------------------------------------

namespace {

// An MP3 whose ID3v2.3 tag holds a title of titleChars characters before the
// frames of a real recording, as a hostile file may; gives the title.
std::string WriteLongTitleMP3(const std::string &path, size_t titleChars) {
  std::string title;
  title.reserve(titleChars);
  while (title.size() + 12 <= titleChars) title += "Night Drive ";
  title.resize(titleChars, 'x');
  title.back() = 'x'; // a reader trims trailing blanks
  const auto be32 = [](size_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
  const auto synchSafe = [](size_t v) {
    return std::string{char((v >> 21) & 0x7F), char((v >> 14) & 0x7F), char((v >> 7) & 0x7F), char(v & 0x7F)};
  };
  const std::string frame = "TIT2" + be32(title.size() + 1) + std::string(3, '\0') + title;
  WriteFile(path, "ID3" + std::string("\3\0\0", 3) + synchSafe(frame.size()) + frame +
                      ReadBytes(std::string(OMBRIX_FIXTURES_DIR) + "/audio/mp3_cbr40_32k_stereo_noTag.mp3"));
  return title;
}

// Shows the Title column, as its check box in the options does, and reads the files into the list.
void OpenWithTitleColumn(Tprog &prog, const TStrArray &paths) {
  TFileListCore &core = prog.lv_files->Core();
  auto *titleColumn = qobject_cast<QAbstractButton *>(prog.SC->Tab(24)->HeaderControl);
  ASSERT_NE(titleColumn, nullptr);
  if (!titleColumn->isChecked()) titleColumn->click();
  ASSERT_TRUE(core.IsColumnVisible(flvColAudioTitle));
  prog.QPOpenFiles(paths, {});
  for (int i = 0; i < 800 && !core.IsReadingOutDone(); ++i) QTest::qWait(25);
  ASSERT_TRUE(core.IsReadingOutDone());
  QApplication::processEvents();
}

// The text Ctrl+C puts on the clipboard after a click on the cell.
QString CopiedByCtrlC(QAbstractItemView &view, const QModelIndex &cell) {
  view.scrollTo(cell);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(cell).center());
  EXPECT_EQ(view.currentIndex(), cell);
  QGuiApplication::clipboard()->setText("before");
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  return QGuiApplication::clipboard()->text();
}

// The longest line of a preview's text (the memo lays out each one).
qsizetype LongestBlock(const QTextDocument &document) {
  qsizetype longest = 0;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    longest = std::max<qsizetype>(longest, block.length());
  return longest;
}

} // namespace

// A title of 16,777,116 characters read from its file: the list, every text
// preview, the grid, the picture and the printed page lay out its shown part,
// and the saved CSV holds all of it.
TEST_F(StorageFormats, ASixteenMebibyteTitleIsShownAsItsPartInTheListAndEveryPreviewScreenshot) {
  const std::string title = WriteLongTitleMP3(files_ + "hostile.mp3", 16777116);
  WriteLongTitleMP3(files_ + "plain.mp3", 11);
  auto prog = Start();
  ASSERT_NO_FATAL_FAILURE(OpenWithTitleColumn(*prog, {files_ + "hostile.mp3", files_ + "plain.mp3"}));
  // Two UTF-16 units at most per code point, the isolation marks, and the
  // row's other cells with their fill and markup.
  const qsizetype bound = 2 * qsizetype{kShownPartCodePoints} + 512;

  testutil::TLaidOutTextStyle listStyle, gridStyle; // outlive the window
  prog->lv_files->setStyle(&listStyle);
  QImage image(prog->lv_files->size(), QImage::Format_RGB32);
  prog->lv_files->render(&image);
  EXPECT_GE(listStyle.Longest, qsizetype{kShownPartCodePoints});
  EXPECT_LE(listStyle.Longest, bound);
  prog->lv_files->setStyle(nullptr);

  for (const char *strId : {"txt", "html", "dif", "csv"}) {
    SCOPED_TRACE(strId);
    Select(*prog, strId);
    EXPECT_TRUE(prog->memo_preview->toPlainText().contains("Night Drive Night Drive"));
    EXPECT_LE(LongestBlock(*prog->memo_preview->document()), bound);
  }
  // The CSV preview as the user sees it: each line once, the title elided by the edge.
  prog->resize(1000, 700);
  testutil::SaveScreenshot(*prog, "main_window_sixteen_mebibyte_title_csv_preview");

  Select(*prog, "xlsx");
  prog->grid_preview->setStyle(&gridStyle);
  QImage grid(prog->grid_preview->size(), QImage::Format_RGB32);
  prog->grid_preview->render(&grid);
  EXPECT_GE(gridStyle.Longest, qsizetype{kShownPartCodePoints});
  EXPECT_LE(gridStyle.Longest, bound);
  prog->grid_preview->setStyle(nullptr);
  testutil::SaveScreenshot(*prog, "main_window_sixteen_mebibyte_title_grid_preview");

  for (const char *strId : {"png", "print"}) {
    SCOPED_TRACE(strId);
    qsizetype longest = 0;
    TImageAndPrintObj::TextLaidOut = [&longest](qsizetype length) { longest = std::max(longest, length); };
    Select(*prog, strId);
    TImageAndPrintObj::TextLaidOut = nullptr;
    EXPECT_FALSE(prog->imagescrollbox_preview->Bitmap().isNull());
    EXPECT_GE(longest, qsizetype{kShownPartCodePoints});
    EXPECT_LE(longest, bound);
  }

  Select(*prog, "csv");
  answer_ = out_ + "list.csv";
  prog->bt_saveClick();
  // Found by its start: a search for the whole periodic title would take minutes.
  const std::string saved = ReadBytes(answer_);
  const size_t at = saved.find(title.substr(0, 64));
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(saved.compare(at, title.size(), title), 0);
}

// Ctrl+C on a title of 11,014 or 16,777,116 characters, after a click on its
// cell, copies the whole title from the list and from the preview grid, which
// lay out its shown part.
TEST_F(StorageFormats, CtrlCOnALongTitleCopiesItWholeFromTheListAndTheGrid) {
  const std::map<std::string, std::string> titles = {
      {"eleven.mp3", WriteLongTitleMP3(files_ + "eleven.mp3", 11014)},
      {"hostile.mp3", WriteLongTitleMP3(files_ + "hostile.mp3", 16777116)}};
  auto prog = Start();
  TFileListCore &core = prog->lv_files->Core();
  ASSERT_NO_FATAL_FAILURE(OpenWithTitleColumn(*prog, {files_ + "eleven.mp3", files_ + "hostile.mp3"}));
  prog->resize(1000, 700);
  prog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(prog.get(), 2000));

  const QAbstractItemModel *list = prog->lv_files->model();
  int titleColumn = -1;
  for (int column = 0; column < list->columnCount(); ++column) {
    TFileListViewColumnType type = flvColNone;
    int32_t subIndex = 0;
    if (core.GetColumnTypeAt(column, type, subIndex) && type == flvColAudioTitle) titleColumn = column;
  }
  ASSERT_GE(titleColumn, 0);
  ASSERT_EQ(list->rowCount(), 2);
  for (int row = 0; row < 2; ++row) {
    const std::string name(core.Item(core.RowToEntryIndex(row)).FileName());
    SCOPED_TRACE("list, " + name);
    const QModelIndex cell = list->index(row, titleColumn);
    const QString copied = CopiedByCtrlC(*prog->lv_files, cell);
    const QString whole = QString::fromStdString(titles.at(name));
    EXPECT_EQ(copied.size(), whole.size());
    EXPECT_TRUE(copied == whole);
    EXPECT_LE(cell.data().toString().size(), qsizetype{kShownPartCodePoints});
  }

  Select(*prog, "xlsx");
  ASSERT_TRUE(prog->grid_preview->isVisible());
  const QAbstractItemModel *grid = prog->grid_preview->model();
  int gridColumn = -1;
  for (int column = 0; column < grid->columnCount(); ++column)
    if (grid->index(0, column).data().toString() == "Title") gridColumn = column;
  ASSERT_GE(gridColumn, 0);
  ASSERT_EQ(grid->rowCount(), 3); // the caption row and the two entries
  std::set<qsizetype> lengths;
  for (int row = 1; row < 3; ++row) {
    SCOPED_TRACE("grid, row " + std::to_string(row));
    const QModelIndex cell = grid->index(row, gridColumn);
    const QString copied = CopiedByCtrlC(*prog->grid_preview, cell);
    lengths.insert(copied.size());
    const std::string &whole = titles.at(copied.size() == 11014 ? "eleven.mp3" : "hostile.mp3");
    EXPECT_TRUE(copied == QString::fromStdString(whole));
    EXPECT_LE(cell.data().toString().size(), qsizetype{kShownPartCodePoints});
  }
  EXPECT_EQ(lengths, (std::set<qsizetype>{11014, 16777116}));
}

// Every copy of the window (Ctrl+C on a cell of the list or of the grid, on
// the text preview, and the Clipboard command) holds its text's UTF-8 from the
// moment it is made, so another program's paste asks the program no memory
// (each request of a text format is given those same bytes); a cell or
// preview copy that memory refuses is told as the commands are, and the
// clipboard keeps what it held.
TEST_F(StorageFormats, EveryCopyHoldsItsBytesAndACopyThatMemoryRefusesIsTold) {
  const std::string title = WriteLongTitleMP3(files_ + "eleven.mp3", 11014);
  auto prog = Start();
  TFileListCore &core = prog->lv_files->Core();
  ASSERT_NO_FATAL_FAILURE(OpenWithTitleColumn(*prog, {files_ + "eleven.mp3"}));
  prog->resize(1000, 700);
  prog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(prog.get(), 2000));
  // The clipboard's text, when every request of a text format gets the same held bytes.
  auto served = [] {
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr) return std::string("<none>");
    const QByteArray first = data->data("text/plain"), again = data->data("text/plain"),
                     utf8 = data->data("text/plain;charset=utf-8");
    if (first.constData() != again.constData() || first.constData() != utf8.constData()) return std::string("<made anew>");
    return first.toStdString();
  };
  auto clickCell = [](QAbstractItemView &view, const QModelIndex &cell) {
    view.scrollTo(cell);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(cell).center());
    EXPECT_EQ(view.currentIndex(), cell);
  };
  const std::string copyName = TextTable[txCopyToClipboard];
  const std::string told = StrReplaceAll(TextTable[txMemoryRanOutSoThisCould], "<X>", copyName);
  const struct {
    const char *name;
    const char *format;
    std::function<void()> select; // the cell or the text, clicked on
    QWidget *keys;
    bool wholeTitle; // the preview copies its lines, with the title's shown part
  } cases[] = {
      {"list cell", "txt", [&] {
         int titleColumn = -1;
         for (int column = 0; column < prog->lv_files->model()->columnCount(); ++column) {
           TFileListViewColumnType type = flvColNone;
           int32_t subIndex = 0;
           if (core.GetColumnTypeAt(column, type, subIndex) && type == flvColAudioTitle) titleColumn = column;
         }
         ASSERT_GE(titleColumn, 0);
         clickCell(*prog->lv_files, prog->lv_files->model()->index(0, titleColumn));
       }, prog->lv_files, true},
      {"grid cell", "xlsx", [&] {
         const QAbstractItemModel *grid = prog->grid_preview->model();
         int gridColumn = -1;
         for (int column = 0; column < grid->columnCount(); ++column)
           if (grid->index(0, column).data().toString() == "Title") gridColumn = column;
         ASSERT_GE(gridColumn, 0);
         clickCell(*prog->grid_preview, grid->index(1, gridColumn));
       }, prog->grid_preview, true},
      {"text preview", "txt", [&] {
         ASSERT_TRUE(prog->memo_preview->isVisible());
         prog->memo_preview->setFocus();
         prog->memo_preview->selectAll();
       }, prog->memo_preview, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Select(*prog, c.format);
    ASSERT_NO_FATAL_FAILURE(c.select());
    for (const bool refused : {false, true}) {
      SCOPED_TRACE(refused ? "memory refused" : "room");
      QGuiApplication::clipboard()->setText("before");
      dialogs_.Messages.clear();
      {
        TRefuseRoom refuse(refused ? 1 : 0);
        QTest::keyClick(c.keys, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(TRefuseRoom::refused, refused);
      }
      if (refused) {
        ASSERT_EQ(dialogs_.Messages.size(), 1u);
        EXPECT_EQ(dialogs_.Messages[0].Caption, TextTable[txError]);
        EXPECT_EQ(dialogs_.Messages[0].Text, told);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
        continue;
      }
      EXPECT_TRUE(dialogs_.Messages.empty());
      const std::string copied = served();
      if (c.wholeTitle) {
        EXPECT_EQ(copied.size(), title.size());
        EXPECT_TRUE(copied == title);
      } else {
        EXPECT_NE(copied.find("Night Drive Night Drive"), std::string::npos) << copied.substr(0, 200);
      }
    }
  }
  // The Clipboard command's text of the whole list.
  Select(*prog, "csv");
  QGuiApplication::clipboard()->setText("before");
  dialogs_.Messages.clear();
  prog->bt_clipbrdClick();
  EXPECT_NE(served().find(title), std::string::npos);
  EXPECT_TRUE(dialogs_.Messages.empty());
}
