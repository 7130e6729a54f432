/*
 * Runs the file list's dialogs: adding a folder or searching one, adding single files, exporting
 * and importing path lists, the filter options and two confirmations. Every dialog runs through
 * Factory(), which is the caller's factory when one was given and otherwise its own factory
 * member, whose file dialogs are Qt's own and take filters converted from pipe-separated pairs.
 * Shared helpers fill the folder and filter-options dialogs from the list's texts and its current
 * search and filter choices, and write the choices back on OK. The remembered start folder is read
 * before each dialog and updated from what the user picked.
 */
#include "filelist/FileListDialogs.h"

#include "base/OBLBasicPaths.h"
#include "base/OBLBasicSplit.h"
#include "base/OBLBasicStrings.h"
#include "base/OBLFileReplace.h"
#include "base/OBLUnicodeShown.h"
#include "controls/OBLDialogs.h"
#include "controls/FilterDialogChoices.h"
#include "controls/OBLDirSelectDialog.h"
#include "filelist/OBLFileFilterOptionsDialog.h"
#include "filelist/OBLSysIcons.h"
#include "filelist/core/FileListCore.h"
#include "texts/SprFailureTexts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace ombrix {

namespace {

QString Q(const std::string &text) { return QString::fromStdString(text); }
std::string S(const QString &text) { return text.toStdString(); }

// Every file dialog here uses Qt's own dialog, not the platform one.
QFileDialog::Options DialogOptions() { return QFileDialog::DontUseNativeDialog; }

} // namespace

// The default runs the dialog's own Execute and passes its result on.
bool TFileListDialogFactory::RunDirSelectDialog(TDirSelectDialog &dialog) { return dialog.Execute(); }

int32_t TFileListDialogFactory::RunFilterOptionsDialog(TFileFilterOptionsDialog &dialog) { return dialog.Execute(); }

TStrArray TQtFileListDialogFactory::GetOpenFileNames(const TFileDialogRequest &request) {
  TStrArray names;
  const QString filter = Q(ConvertDialogFilter(request.Filter));
  const QString folder = Q(DialogStartFolder(request.InitialDir));
  if (request.MultiSelect) {
    for (const QString &name :
         QFileDialog::getOpenFileNames(nullptr, Q(request.Title), folder, filter, nullptr, DialogOptions()))
      names.push_back(S(name));
  } else {
    // A cancelled single choice gives an empty name, which is left out, so cancelling returns an
    // empty array.
    const QString name = QFileDialog::getOpenFileName(nullptr, Q(request.Title), folder, filter, nullptr, DialogOptions());
    if (!name.isEmpty()) names.push_back(S(name));
  }
  return names;
}

std::string TQtFileListDialogFactory::GetSaveFileName(const TFileDialogRequest &request) {
  // The dialog opens on the suggested file name inside the start folder.
  const QString start = QDir(Q(DialogStartFolder(request.InitialDir))).filePath(Q(request.FileName));
  return S(QFileDialog::getSaveFileName(nullptr, Q(request.Title), start, Q(ConvertDialogFilter(request.Filter)),
                                        nullptr, DialogOptions() | QFileDialog::DontConfirmOverwrite));
}

std::string DialogStartFolder(const std::string &remembered) {
  // An empty remembered folder falls back to the home folder.
  if (!remembered.empty()) return remembered;
  return S(QDir::homePath());
}

std::string ConvertDialogFilter(const std::string &filter) {
  TStrArray parts;
  Explode(parts, "|", filter);
  TStrArray entries;
  // Parts come in caption and pattern pairs; a last caption without patterns is dropped.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    QString caption = Q(parts[i]).trimmed();
    QString patterns = Q(parts[i + 1]).split(';', Qt::SkipEmptyParts).join(' ');
    const qsizetype open = caption.lastIndexOf('(');
    // A caption that already ends with its own patterns in brackets loses them, so they are not
    // shown twice; for example, "Text (*.txt;*.log)" with "*.txt;*.log" becomes "Text (*.txt
    // *.log)".
    if (caption.endsWith(')') && open >= 0) {
      const QString own = caption.mid(open + 1, caption.size() - open - 2).split(';', Qt::SkipEmptyParts).join(' ');
      if (own.simplified() == patterns.simplified()) caption = caption.left(open).trimmed();
    }
    entries.push_back(S(caption + " (" + patterns + ")"));
  }
  // Entries are joined with ";;", the separator Qt's file dialogs use between filters.
  return Implode(entries, ";;");
}

namespace {

// The folder dialog and the filter options dialog show the same search and
// filter choices of the list, with the same texts, and hand them back alike.
void PutFilterTexts(const TFileListViewStrRes &texts, TFilterDialogChoices &dialog) {
  dialog.StrOk = texts.Ok;
  dialog.StrCancel = texts.Cancel;
  dialog.StrName = texts.Name;
  dialog.StrInterpretAsRegex = texts.InterpretAsRegex;
  dialog.StrExtension = texts.Extension;
  dialog.StrFilterDesMultiCommaSemicolon = texts.FilterDesMultiCommaSemicolon;
  dialog.StrOptionen = texts.Options;
  dialog.StrSearchSubDirs = texts.SearchSubDirs;
  dialog.StrIncludeHiddenFilesAndFolders = texts.IncludeHiddenFilesAndFolders;
  dialog.StrFormat = texts.Format;
  dialog.StrMatchCase = texts.MatchCase;
  dialog.StrOnlyTextFiles = texts.OnlyTextFiles;
}

void PutFilterChoices(const TFileListCore &list, TFilterDialogChoices &dialog) {
  const TFileExtensionFilterObj &extensions = list.FileExtensionFilter();
  const TFileNameFilterObj &names = list.FileNameFilter();
  dialog.SearchSubDirs = list.SearchSubDirectories;
  dialog.AddHiddenFiles = list.AddHiddenFiles;
  dialog.AddOnlyTextFiles = list.AddOnlyTextFiles;
  dialog.ShowOptionOnlyTextFiles = list.ShowFilterOptOnlyTextFiles;
  dialog.FilterExtensionCurrent = Implode(extensions.CurrentExtensions(), ",");
  dialog.FilterExtensionGeneral = Implode(extensions.GeneralExtensions(), ",");
  dialog.FilterNameStr = names.FilterStr;
  dialog.FilterNameIsRegEx = names.FilterStrIsRegex;
  dialog.FilterNameMatchCase = names.FilterStrMatchCase;
}

// Only the current extensions are written back; the general extensions and whether the text-file
// option shows are not taken from the dialog.
void TakeFilterChoices(const TFilterDialogChoices &dialog, TFileListCore &list) {
  list.SearchSubDirectories = dialog.SearchSubDirs;
  list.AddHiddenFiles = dialog.AddHiddenFiles;
  list.AddOnlyTextFiles = dialog.AddOnlyTextFiles;
  list.FileExtensionFilter().SetCurrentExtensions(dialog.FilterExtensionCurrent);
  list.FileNameFilter().SetFilter(dialog.FilterNameStr, dialog.FilterNameIsRegEx, dialog.FilterNameMatchCase);
}

} // namespace

TFileListDialogs::TFileListDialogs(TFileListCore &list, TFileListDialogFactory *factory)
    : list_(list), factory_(factory) {}

TFileListDialogFactory &TFileListDialogs::Factory() { return factory_ ? *factory_ : qtFactory_; }

int32_t TFileListDialogs::TopNodeIconIndex(const std::string &path) {
  // Icon indexes belong to one image list, so the cache is emptied when TreeIcons points to
  // another.
  if (topNodeIconsOf_ != TreeIcons) {
    topNodeIcons_.clear();
    topNodeIconsOf_ = TreeIcons;
  }
  const auto found = topNodeIcons_.find(path);
  // Each path asks the image list once; later calls reuse the stored index.
  if (found != topNodeIcons_.end()) return found->second;
  const int32_t index = TreeIcons->GetPathIconIndex(path);
  topNodeIcons_.emplace(path, index);
  return index;
}

void TFileListDialogs::ShowAddFolderDialog(bool fileSearch) {
  const TFileListViewStrRes &texts = list_.Texts();
  TDirSelectDialog dialog(fileSearch);
  PutFilterTexts(texts, dialog);
  dialog.StrFilter = texts.Filter;

  dialog.InitialDir() = DialogStartFolder(list_.InitialDir);
  PutFilterChoices(list_, dialog);
  dialog.MultiSelect = true;
  dialog.BiDiMode = BiDiMode;
  if (TreeIcons) {
    dialog.TreeIconSource = [this](const std::string &path) { return TreeIcons->Icon(TopNodeIconIndex(path)); };
    // Subfolders share the one folder icon: a tree opened again and again
    // must not add an image per node to the list.
    dialog.TreeFolderIconSource = [icons = TreeIcons](const std::string &path) {
      return icons->Icon(icons->GetFolderIconIndex(path));
    };
  }
  if (fileSearch)
    dialog.StrCaption = list_.AddFiles && !list_.AddFolders ? texts.AddFilesFromFolder : texts.SearchFolder;
  else
    dialog.StrCaption = texts.AddFolderDialogCaption.empty() ? "Add Drive or Folder" : texts.AddFolderDialogCaption;

  // Cancelling or an empty choice leaves the list untouched.
  if (!Factory().RunDirSelectDialog(dialog) || dialog.SelectedDir().empty()) return;

  // The choices hold even when the folder turns out to be missing.
  list_.InitialDir = dialog.SelectedDir();
  TakeFilterChoices(dialog, list_);

  if (!FolderExists(dialog.SelectedDir())) {
    ShowOKDialog(texts.Error, texts.DirectoryNotFound, texts.Ok);
    return;
  }
  // The plain folder dialog only stores the start folder and the choices; folders are added only
  // for a search.
  if (!fileSearch) return;
  // All chosen folders are added inside one batch bracket.
  list_.BeginBatchAdding();
  for (const std::string &folder : dialog.SelectedDirs()) list_.AddFolder(folder);
  list_.EndBatchAdding();
}

void TFileListDialogs::ShowAddFilesDialog() {
  const TFileListViewStrRes &texts = list_.Texts();
  TFileDialogRequest request;
  request.Title = texts.AddFilesDialogTitle;
  request.Filter = list_.FileExtensionFilter().GetDialogFilter();
  request.InitialDir = DialogStartFolder(list_.InitialDir);
  request.MultiSelect = true;
  const TStrArray files = Factory().GetOpenFileNames(request);
  if (files.empty() || files.front().empty()) return;
  // The next dialog starts in the folder of the first chosen file.
  list_.InitialDir = S(QFileInfo(Q(files.front())).absolutePath());
  list_.AddFileList(files, true);
}

// Returns false only when the file could not be written; cancelling, declining the question and
// success all return true.
bool TFileListDialogs::ShowExportListDialog() {
  const TFileListViewStrRes &texts = list_.Texts();
  // Asked from inside a search's events: the list is not complete yet.
  if (list_.IsSearching() &&
      !AskYesNo(texts.Information, list_.StillAddingQuestion(), texts.Yes, texts.Cancel, false))
    return true;
  TFileDialogRequest request;
  request.Title = texts.ExportFileList;
  request.FileName = texts.FileList;
  // The save dialog offers the list's export extension first, then plain text files.
  request.Filter = texts.FileList + "|*." + list_.FileListExportExt + "|" + texts.TextFile + "|*.txt";
  const std::string fileName = Factory().GetSaveFileName(request);
  if (fileName.empty()) return true;
  int64_t leftOut = 0;
  TFileWriteFailure failure;
  if (list_.ExportFileList(fileName, &leftOut, &failure)) {
    // A list that lacks entries must not pass for the whole list.
    if (leftOut > 0)
      ShowOKDialog(texts.Note, StrReplaceAll(texts.PathListLeftOut, "<N>", std::to_string(leftOut)), texts.Ok);
    return true;
  }
  // Tell the user: a failed export must not pass for a saved list.
  std::string text = UTF8ShownInMessage(fileName);
  // The reason names the file isolated on its own; the sentence as a whole.
  if (const std::string why = FileWriteFailureText(failure); !why.empty())
    text += "\n\n" + UTF8IsolatedForPainting(why);
  ShowOKDialog(texts.Error, text, texts.Ok);
  return false;
}

void TFileListDialogs::ShowImportListDialog() {
  const TFileListViewStrRes &texts = list_.Texts();
  TFileDialogRequest request;
  request.Title = texts.ImportFileList;
  request.Filter = texts.FileLists + "|*." + list_.FileListExportExt + "|" + texts.TextFiles + "|*.txt|" +
                   texts.AllFiles + "|*.*";
  request.MultiSelect = true;
  const TStrArray files = Factory().GetOpenFileNames(request);
  // Only the first chosen name is checked to be an existing file; all names go to the import.
  if (files.empty() || files.front().empty() || !QFileInfo(Q(files.front())).isFile()) return;
  list_.ImportFileListFromStrings(files, true);
}

void TFileListDialogs::ShowFilterOptionsDialog() {
  const TFileListViewStrRes &texts = list_.Texts();
  TFileFilterOptionsDialog dialog;
  dialog.StrCaption = texts.Filter;
  PutFilterTexts(texts, dialog);
  dialog.StrApplyFilterOnlyForFolderSearch = texts.ApplyFilterOnlyForFolderSearch;
  dialog.StrApplyFilterAlsoForSingleFiles = texts.ApplyFilterAlsoForSingleFiles;
  dialog.StrUpdateFileListAfterFilterChange = texts.UpdateFileListAfterFilterChange;
  dialog.StrAlways = texts.Always;
  dialog.StrAsk = texts.Ask;
  dialog.StrNever = texts.Never;
  dialog.StrSettings = texts.Settings;
  dialog.StrUpdateN = texts.Update;
  dialog.StrApplicationApply = texts.Application;

  PutFilterChoices(list_, dialog);
  dialog.ApplyFilterForSingleFiles = list_.ApplyFilterForSingleFiles;
  dialog.UpdateFileListAfterFilterChange = list_.UpdateFileListAfterFilterChange;
  dialog.BidiMode = BiDiMode;

  // Anything but OK keeps the list's settings as they were.
  if (Factory().RunFilterOptionsDialog(dialog) != mrOk) return;
  TakeFilterChoices(dialog, list_);
  list_.ApplyFilterForSingleFiles = dialog.ApplyFilterForSingleFiles;
  list_.UpdateFileListAfterFilterChange = dialog.UpdateFileListAfterFilterChange;
  // The new refilter setting acts at once: always removes failing entries, ask asks only if some
  // entry fails, and never leaves the list as it is.
  switch (list_.UpdateFileListAfterFilterChange) {
  case anaOptAlways:
    if (list_.AnyItemFailsFilter()) list_.RemoveNotMatchingFilter();
    break;
  case anaOptAsk:
    AskRefilter();
    break;
  default:
    break;
  }
}

bool TFileListDialogs::ConfirmOpenMany(int32_t count) {
  const TFileListViewStrRes &texts = list_.Texts();
  // Return, like Escape, opens nothing: a slip of the key starts no programs.
  return AskYesNoSafely(texts.Open, StrReplaceAll(texts.OpenManyQuestion, "<N>", std::to_string(count)), texts.Yes,
                        texts.No);
}

void TFileListDialogs::AskRefilter() {
  // No question is asked when every entry passes the filter.
  if (!list_.AnyItemFailsFilter()) return;
  const TFileListViewStrRes &texts = list_.Texts();
  // A blank line separates the explanation from the question; Yes removes the entries that fail
  // the filter.
  if (AskYesNo(texts.Note, texts.RefilterText + "\r\n\r\n" + texts.RefilterQuestion, texts.Yes, texts.No, false))
    list_.RemoveNotMatchingFilter();
}

} // namespace ombrix
