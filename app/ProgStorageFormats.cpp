// Storage formats, the save, clipboard and print commands, and the preview.
// The format chosen in cb_storageformat decides what each command writes and
// how the preview looks; the list's writers produce every byte.
#include "app/OBLSaveDialog.h"
#include "app/Prog.h"
#include "app/ProgObj.h"
#include "app/ProgStorageFormatRows.h"

#include "base/OBLBasicStrings.h"
#include "base/OBLFileReplace.h"
#include "base/OBLTextFiles.h"
#include "base/OBLUnicode.h"
#include "base/OBLUnicodeShown.h"
#include "controls/AdvancedMemo.h"
#include "controls/ClipboardText.h"
#include "controls/OBLProgressDialogs.h"
#include "controls/ImageScrollBox.h"
#include "controls/OBLDialogs.h"
#include "controls/SprComboBoxSpr.h"
#include "filelist/FileListView.h"
#include "filelist/core/FileListReserve.h"
#include "output/OBLFileListExport.h"
#include "output/OBLFileListExportSource.h"
#include "output/OBLFileListExportSpreadsheet.h"
#include "output/OBLFileListExportText.h"
#include "output/OBLFileListImage.h"
#include "platform/DesktopServices.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"

#include <QCheckBox>
#include <QFont>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStackedLayout>
#include <QTableView>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <array>
#include <filesystem>
#include <new>
#include <span>
#include <utility>

namespace ombrix {

namespace {

// Where the list's arrays lie: an output that lets events run stops when any
// of them moved or changed length meanwhile, as its views into them would be
// stale. The list's change count covers what changes in place (an order, a
// cell, a read result).
struct TListArrays {
  explicit TListArrays(const TFileListExportSource &list)
      : Spans{Of(list.Items()), Of(list.FolderInfos()), Of(list.VolumeInfos()), Of(list.TextInfos()),
              Of(list.AudioInfos()), Of(list.VideoInfos()), Of(list.ImageInfos()), Of(list.DocumentInfos()),
              Of(list.AttributeInfos()), Of(list.CheckSumInfos()),
              {list.ExportColumns().data(), list.ExportColumns().size()}} {}
  template <typename T> static std::pair<const void *, size_t> Of(std::span<const T> span) {
    return {span.data(), span.size()};
  }
  bool operator==(const TListArrays &) const = default;
  std::array<std::pair<const void *, size_t>, 11> Spans;
};

// What an output reads besides the entries and their records: the output
// settings and the list's texts. The options panel and a language change set
// them in place, so they are compared by value.
struct TOutputSettings {
  explicit TOutputSettings(const TFileListCore &core)
      : Columns(core.ExportColumns), GroupOn(core.ExportGroupOn), GroupColumns(core.ExportGroupColumns()),
        GroupSortOrder(core.ExportGroupSortOrder), Format(core.ExportFormatInfo()), Texts(core.Texts()),
        StatusTexts(core.StatusTexts()) {}
  bool operator==(const TOutputSettings &) const = default;
  TFileListViewColumnTypeIndexRecArr Columns;
  bool GroupOn;
  TFileListViewColumnTypeArr GroupColumns;
  int32_t GroupSortOrder;
  TFileListViewExportFormatInfo Format;
  TFileListViewStrRes Texts;
  TStrArray StatusTexts;
};

// Bytes the list takes in memory, near enough: its entries and their paths.
int64_t ListBytes(const TFileListExportSource &list) {
  int64_t bytes = 0;
  for (const TFileListViewItem &item : list.Items())
    bytes += static_cast<int64_t>(sizeof(TFileListViewItem) + item.FullPath().size());
  return bytes;
}

// Every preview shows at most this many entries (the picture at most as many
// rows): a list of a million entries would otherwise cost seconds on the main
// thread and hundreds of megabytes in the memo, grid or picture for text that
// nobody scrolls through. The outputs themselves always hold every entry.
constexpr int32_t kPreviewRows = 1000;
// Width of the row-number column of the preview grid.
constexpr int kGridRowNumberWidth = 40;

// Kinds of information still being read, in the order the question lists
// them; the attribute reader gets no line.
struct TReadingCategory {
  TFileListReaderCategory Category;
  int32_t TextId;
};
constexpr TReadingCategory kReadingCategories[] = {
    {flrcAudio, txAudioInformation},
    {flrcVideo, txVideos},
    {flrcImage, txImages},
    {flrcText, txTextFiles},
    {flrcDocument, txDocuments},
    {flrcCheckSums, txCheckSums},
    {flrcVolume, txDataMediumInformation},
};

const std::string kCRLF = "\r\n";

void ShowOnly(QWidget *control) {
  if (auto *stack = qobject_cast<QStackedLayout *>(control->parentWidget()->layout())) stack->setCurrentWidget(control);
}

// "File List" for the text file, "filelist" for everything else.
std::string DefaultListName(bool forText) {
  std::string name = TextTable[txFileList];
  if (forText) return name;
  std::erase(name, ' ');
  return UTF8LowerCase(name);
}

// Up to and including the last "/".
std::string FolderPart(const std::string &fileName) {
  const size_t slash = fileName.rfind('/');
  return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

bool IsRegularFile(const std::string &fileName) {
  std::error_code ec;
  return std::filesystem::is_regular_file(fileName, ec);
}

void ShowError(const std::string &text) { ShowOKDialog(TextTable[txError], text, TextTable[txOK]); }

// The memo keeps one line break per line: CR LF becomes LF in one pass.
QString MemoText(const std::string &text) {
  std::string lines;
  lines.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] != '\r' || i + 1 >= text.size() || text[i + 1] != '\n') lines += text[i];
  return QString::fromStdString(lines);
}

} // namespace

void Tprog::FillStorageFormats() {
  for (const TStorageFormatId id : StorageFormatComboOrder()) {
    const TStorageFormatRec &format = *StorageFormatRec(static_cast<int32_t>(id));
    cb_storageformat->AddItemSpr(TSprCaption(format.CaptionTextId - ProgramTextBase), format.Key,
                                 static_cast<int32_t>(id));
  }
  cb_storageformat->SetSelectedIntId(0);
}

void Tprog::ApplyStorageFormat(int32_t format) {
  const bool prints = StorageFormatPrints(format), printed = StorageFormatPrints(CurrentStorageFormat);
  if (prints && !printed)
    bt_save->setText(QString::fromStdString(TextTable[txPrintVerb] + "..."));
  else if (printed && !prints)
    bt_save->setText(QString::fromStdString(TextTable[txSave] + "..."));
  CurrentStorageFormat = format;
  const TStorageFormatRec *row = StorageFormatRec(format);
  if (!row) return;
  switch (row->Preview) {
  case TStorageFormatPreview::Text:
    SetPreviewFont(row->PreviewFontOption, row->PreviewFontSizeOption);
    ShowOnly(memo_preview);
    break;
  case TStorageFormatPreview::Picture:
  case TStorageFormatPreview::PrintedPage: ShowOnly(imagescrollbox_preview); break;
  case TStorageFormatPreview::Grid: ShowOnly(grid_preview); break;
  case TStorageFormatPreview::Unset: break;
  }
}

void Tprog::SetPreviewFont(int32_t nameOption, int32_t sizeOption) {
  QFont font = memo_preview->font();
  font.setFamily(QString::fromStdString(QP->GetCustomValueString(nameOption, PreviewFontName)));
  const int32_t size = QP->GetCustomValueInt(sizeOption, PreviewFontSize);
  if (size > 0) font.setPointSize(size);
  memo_preview->setFont(font);
}

void Tprog::cb_storageformatSelectionChange() {
  ApplyStorageFormat(cb_storageformat->SelectedIntId());
  CreatePreview();
}

// --- Pre-output check and dispatch ---------------------------------------------------------------

bool Tprog::CheckListBeforeOutput(bool showMessages) {
  const TFileListCore &core = lv_files->Core();
  auto refuse = [showMessages](int32_t reason) {
    if (showMessages) ShowError(TextTable[txWithYourCurrentSettingsNoExport] + kCRLF + kCRLF + TextTable[reason]);
    return false;
  };
  if (core.ItemCount() == 0) return refuse(txPleaseAddAtLeastOneFile);
  if (core.ExportColumns.empty()) return refuse(txPleaseSelectAtLeastOneColumn);
  // A command given while a search lets events run would write the part
  // found so far as if it were the list.
  if (core.IsSearching())
    return showMessages &&
           AskYesNo(TextTable[txInformation], core.StillAddingQuestion(), TextTable[txYes], TextTable[txCancel], false);
  if (core.IsReadingOutDone()) return true;
  std::string text = TextTable[txThereHasNotYetBeenRead] + " " + TextTable[txThereforeAFullExportIsNot] + kCRLF +
                     kCRLF + TextTable[txMissingInformation] + ": " + kCRLF;
  if (TFileListReaderScheduler *readers = core.Services().Readers)
    for (const TReadingCategory &reading : kReadingCategories)
      if (readers->IsReaderRunning(reading.Category)) text += "- " + TextTable[reading.TextId] + kCRLF;
  text += kCRLF + TextTable[txSaveUnfinishedList];
  if (!showMessages) return false;
  return AskYesNo(TextTable[txInformation], text, TextTable[txYes], TextTable[txCancel], false);
}

void Tprog::bt_saveClick() {
  // One output at a time: the progress window lets the buttons be pressed.
  if (outputRunning_ || !CheckListBeforeOutput(true)) return;
  const TStorageFormatRec *format = StorageFormatRec(CurrentStorageFormat);
  if (format && format->Prints)
    PrintList();
  else if (format && format->Writer)
    SaveListAs(*format);
  else
    ShowString("FORMAT NOT IMPLEMENTED");
}

void Tprog::bt_clipbrdClick() {
  if (outputRunning_ || !CheckListBeforeOutput(true)) return;
  const TStorageFormatRec *format = StorageFormatRec(CurrentStorageFormat);
  const TStorageFormatClipboard copy = format ? format->Clipboard : TStorageFormatClipboard::Unset;
  if (copy == TStorageFormatClipboard::Text && format->ClipboardText) {
    CopyListText(format->ClipboardText);
  } else if (copy == TStorageFormatClipboard::Picture || copy == TStorageFormatClipboard::PrintedPage) {
    std::string error;
    bool canceled = false;
    const bool ok = RunOutput(TextTable[txCopyToClipboard], "", [&](const TOutputProgress &progress) {
      return CopyImageToClipboard(TFileListCoreExportSource(lv_files->Core()),
                                  copy == TStorageFormatClipboard::PrintedPage, &error, progress);
    }, canceled, error);
    if (!ok && !canceled && !error.empty()) ShowError(error);
  } else {
    ShowString("FORMAT NOT IMPLEMENTED");
  }
}

// The clipboard takes the whole text at once, so it cannot be written in
// pieces: the text, whose bytes the clipboard then holds as they are, may take
// at most a third of what the list itself takes, so a copy never doubles the
// program's memory. Memory that runs out ends the command (RunCommand) with
// the clipboard as it was.
void Tprog::CopyListText(TStorageTextWriter writeList) {
  const TFileListCoreExportSource source(lv_files->Core());
  const int64_t limit = ClipboardTextLimit > 0 ? ClipboardTextLimit
                                               : std::max<int64_t>(int64_t{32} << 20, ListBytes(source) / 3);
  QByteArray text;
  std::string error;
  bool tooBig = false, canceled = false;
  const bool ok = RunOutput(TextTable[txCopyToClipboard], "", [&](const TOutputProgress &progress) {
    return writeList(source, [&](std::string_view piece) {
      if (static_cast<int64_t>(text.size()) + static_cast<int64_t>(piece.size()) > limit) return !(tooBig = true);
      text.append(piece.data(), static_cast<qsizetype>(piece.size()));
      return true;
    }, progress);
  }, canceled, error);
  if (tooBig) {
    const int64_t mib = std::max<int64_t>(limit >> 20, 1);
    ShowError(StrReplaceAll(TextTable[txTheListIsTooBigFor], "<N>", std::to_string(mib)));
    return;
  }
  if (!ok) {
    if (!canceled && !error.empty()) ShowError(error);
    return;
  }
  PutUTF8OnClipboard(std::move(text));
}

void Tprog::m_printClick() {
  if (!outputRunning_ && CheckListBeforeOutput(true)) PrintList();
}

// --- Long outputs --------------------------------------------------------------------------------

bool Tprog::RunOutput(const std::string &caption, const std::string &target, const TOutputWork &write,
                      bool &canceled, std::string &error) {
  TFileListCore &core = lv_files->Core();
  const TFileListCoreExportSource source(core);
  const int32_t rows = source.ItemCount();
  std::unique_ptr<TBaseProgressDialogObj> window;
  if (rows > OutputProgressRows) {
    window = std::make_unique<TBaseProgressDialogObj>(nullptr, rows);
    window->WorkWindow = this;
    window->StrCaption = caption;
    window->StrCancel = TextTable[txCancel];
    window->ShowLabelStatus = true;
    window->StrStatus = TextTable[txRowsWritten] + ":";
    window->StrTargetFile = TextTable[txTargetFile] + ":";
    window->ShowLabelTargetFile = !target.empty();
    window->AutoRefreshGUIOnValueChange = false;
    window->RefreshGUIInterval = TBaseProgressDialogObj::kAnsweringInterval;
    window->SetTargetFile(target);
    window->Show();
    if (OnOutputProgressShown) OnOutputProgressShown(*window);
  }
  const TListArrays arrays(source);
  const uint64_t changes = core.ChangeCount();
  const TOutputSettings settings(core);
  bool changed = false;
  canceled = false;
  // Read results wait until the output has ended: the file shows the list as
  // it was when the user asked for it, and the readers' work is kept.
  struct THold {
    THold(Tprog &prog, TFileListCore &list) : prog_(prog), list_(list) {
      prog_.outputRunning_ = true;
      list_.HoldReaderResults(true);
    }
    ~THold() {
      prog_.outputRunning_ = false;
      list_.HoldReaderResults(false);
    }
    Tprog &prog_;
    TFileListCore &list_;
  };
  bool ok = false;
  {
    const THold hold(*this, core);
    // The file is complete when its last sync runs: input goes on meanwhile,
    // and a change of the list no longer matters to it. A Cancel up to then
    // keeps the old file.
    const TSyncWaitScope syncWait([&] {
      if (!window) return true;
      window->RefreshGUI();
      if (OnOutputSyncWait) OnOutputSyncWait(*window);
      canceled = window->Canceled();
      return !canceled;
    });
    ok = write([&](int64_t done, int64_t total) {
      if (window) {
        // Writers count steps of their own (a picture passes its rows three
        // times); the window shows them as a share of the rows.
        if (total > 0)
          window->SetCurrentFileNumber(static_cast<int32_t>(std::clamp<int64_t>(done, 0, total) * rows / total));
        // Only while events run can the user change the list.
        if (window->RefreshGUI() && !changed) changed = !(TOutputSettings(core) == settings);
        canceled = window->Canceled();
      }
      changed = changed || core.ChangeCount() != changes || !(TListArrays(source) == arrays);
      return !canceled && !changed;
    });
  }
  // A writer's reason names a file (or a link it follows) as a message shows
  // it, isolated on its own; the sentence is isolated as a whole.
  if (!error.empty()) error = UTF8IsolatedForPainting(error);
  if (changed) error = TextTable[txTheListChangedWhileItWas];
  return ok && !canceled && !changed;
}

// --- Save commands -------------------------------------------------------------------------------

// A failed write is reported, opens nothing and keeps the save folder, so
// the user never takes an older file of that name for the new list.
bool Tprog::SaveListWith(const std::string &defaultName, const std::string &ext, bool askOverwrite,
                         const TOutputWrite &write) {
  const std::string file = ShowSaveFileDialog(defaultName, ext, InitialDirSave, askOverwrite, "", "");
  if (file == kNoFile) return false;
  std::string error;
  bool canceled = false;
  const bool ok = RunOutput(TextTable[txSaveList], file, [&](const TOutputProgress &progress) {
    return write(file, error, progress);
  }, canceled, error);
  // A cancelled save leaves the old file and needs no message.
  if (canceled) return false;
  if (!ok) {
    std::string text = TextTable[txFileCouldNotBeCreated] + kCRLF + kCRLF + UTF8ShownInMessage(file);
    if (!error.empty()) text += kCRLF + kCRLF + error;
    ShowError(text);
    return false;
  }
  InitialDirSave = FolderPart(file);
  if (cb_openfileaftercreation->isChecked() && IsRegularFile(file)) {
    if (OpenOutputFile) {
      OpenOutputFile(file);
    } else {
      // Started off the main thread without copying this process, which can
      // hold a large list. The file is saved even where memory refuses that.
      try {
        OpenUrlWithDesktop(QUrl::fromEncoded(FileUrlFromPath(file), QUrl::StrictMode));
      } catch (const std::bad_alloc &) {
        lv_files->Core().CommandMemoryRanOut(TextTable[txOpenFileAfterCreating]);
      } catch (const TThreadRefused &) {
        lv_files->Core().ThreadRefused(TextTable[txOpenFileAfterCreating], false);
      }
    }
  }
  return true;
}

void Tprog::SaveListAs(const TStorageFormatRec &format) {
  TStorageFileEncoding encoding;
  if (format.CodePageOption >= 0) encoding.CodePage = QP->GetCustomValueInt(format.CodePageOption, encoding.CodePage);
  if (format.BOMOption >= 0) encoding.BOM = QP->GetCustomValueBool(format.BOMOption, encoding.BOM);
  SaveListWith(
      DefaultListName(format.SpacedDefaultName), format.Extension,
      format.Overwrite != TStorageFormatOverwrite::Replace,
      [&](const std::string &file, std::string &error, const TOutputProgress &progress) {
        return format.Writer(TFileListCoreExportSource(lv_files->Core()), file, encoding, &error, progress);
      });
}

void Tprog::PrintList() {
  // The print dialog is Qt's drawing too: it opens only with the room a
  // print starts with, else the command ends with the memory message.
  CheckFreeRoom(kDrawingRoomBytes);
  std::unique_ptr<QPrinter> printer =
      CreatePrinter ? CreatePrinter() : std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (!printer) return;
  const QString title = QString::fromStdString(TextTable[txPrintList]);
  bool confirmed = false;
  if (ExecPrintDialog) {
    confirmed = ExecPrintDialog(*printer, title);
  } else {
    QPrintDialog dialog(printer.get(), this);
    dialog.setWindowTitle(title);
    confirmed = dialog.exec() == QDialog::Accepted;
  }
  if (!confirmed) return;
  // The progress window names the PDF file a print goes to.
  const std::string target =
      printer->outputFormat() == QPrinter::PdfFormat ? printer->outputFileName().toStdString() : std::string();
  std::string error;
  bool canceled = false;
  const bool ok = RunOutput(TextTable[txPrintList], target, [&](const TOutputProgress &progress) {
    return Print(TFileListCoreExportSource(lv_files->Core()), std::move(printer), TextTable[txFileList], &error,
                 progress);
  }, canceled, error);
  if (!ok && !canceled && !error.empty()) ShowError(error);
}

// --- Preview -------------------------------------------------------------------------------------

// Every trigger only asks; the one rebuild runs when control is back in the
// event loop, with the state of that moment.
void Tprog::CreatePreview() {
  if (!ProgramReady || !ShowPreview) return;
  if (!previewTimer_) {
    previewTimer_ = new QTimer(this);
    previewTimer_->setSingleShot(true);
    previewTimer_->setInterval(0);
    connect(previewTimer_, &QTimer::timeout, this, [this] { RunCommand(txPreview, [this] { BuildPreviewNow(); }); });
  }
  if (!previewTimer_->isActive()) previewTimer_->start();
}

bool Tprog::PreviewPending() const { return previewTimer_ && previewTimer_->isActive(); }

void Tprog::BuildPreviewNow() {
  if (!ProgramReady || !ShowPreview) return;
  ++PreviewBuildCount;
  const TFileListCoreExportSource list(lv_files->Core());
  const TFileListExportSourceHead source(list, kPreviewRows);
  std::string text;
  // The file's text as the list shows names: one line each, every cell in
  // its own direction (the marks for that are left out of any copy).
  switch (const TStorageFormatRec *format = StorageFormatRec(CurrentStorageFormat);
          format ? format->Preview : TStorageFormatPreview::Unset) {
  case TStorageFormatPreview::Text: GetExportTextForPainting(source, text, format->PreviewSyntax); break;
  case TStorageFormatPreview::Picture: CreatePreviewImg(false); return;
  case TStorageFormatPreview::PrintedPage: CreatePreviewImg(true); return;
  case TStorageFormatPreview::Grid: CreatePreviewSpreadSheet(); return;
  case TStorageFormatPreview::Unset:
    text = QP->Language() == 1 ? "Die Vorschau für dieses Format ist deaktiviert."
                               : "The preview for this format is disabled.";
    break;
  }
  memo_preview->setPlainText(MemoText(text));
}

void Tprog::CreatePreviewImg(bool printLayout) {
  const TFileListCoreExportSource list(lv_files->Core());
  const TFileListExportSourceHead source(list, kPreviewRows);
  if (source.ItemCount() == 0) {
    imagescrollbox_preview->ClearImage();
    return;
  }
  TListPictureLimits limits;
  limits.MaxRows = kPreviewRows;
  std::unique_ptr<TImageAndPrintObj> engine =
      CreateListImage(source, printLayout ? limPrintLayout : limImage, limits);
  if (engine)
    imagescrollbox_preview->SetBitmap(*engine);
  else
    imagescrollbox_preview->ClearImage();
}

void Tprog::CreatePreviewSpreadSheet() {
  const TFileListCoreExportSource list(lv_files->Core());
  const TFileListExportSourceHead source(list, kPreviewRows);
  TContentTable table;
  if (source.ItemCount() > 0) GetExportTable(source, table, true, false, true, false);
  if (table.empty()) {
    grid_model->SetTable({}, {});
    return;
  }
  TFileListViewExportColumnFormatInfoArray formats;
  GetExportColumnFormatInfo(source, formats);
  std::vector<int32_t> alignments;
  alignments.reserve(formats.size());
  for (const TFileListViewExportColumnFormatInfo &info : formats) alignments.push_back(info.Alignment);
  grid_model->SetTable(std::move(table), std::move(alignments));
  grid_preview->verticalHeader()->setMinimumWidth(kGridRowNumberWidth);
  grid_preview->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

} // namespace ombrix
