/*
 * Asks for a target file name and settles what may happen to an existing file before any writer
 * runs. ShowSaveFileDialog builds a request from the extension and hands it to the provider if one
 * is set, or else to a Qt file dialog. It then checks with CanReplaceFile that the chosen name can
 * be replaced, and only after that asks the overwrite question through ConfirmOverwrite. The Qt
 * dialog's own overwrite confirmation is switched off, so that question is asked once, by this
 * code. DeleteFileWithCheck removes a file and shows an error box when the name still exists
 * afterwards.
 */
#include "app/OBLSaveDialog.h"

#include "base/OBLBasicStrings.h"
#include "base/OBLFileExtensions.h"
#include "base/OBLFileReplace.h"
#include "base/OBLUnicodeShown.h"
#include "controls/OBLDialogs.h"
#include "filelist/FileListDialogs.h"
#include "texts/SprFailureTexts.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QThread>

#include <filesystem>
#include <system_error>

namespace ombrix {

namespace {

// Separates the parts of each message box text with one empty line.
const std::string kTwoLineBreaks = "\r\n\r\n";

// A function-local static, created on first use; while it holds an empty std::function, the Qt
// dialog runs.
TSaveFileDialogProvider &Provider() {
  static TSaveFileDialogProvider provider;
  return provider;
}

QString Q(const std::string &text) { return QString::fromStdString(text); }

std::string AsciiLowerCase(std::string text) {
  for (char &c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// A dangling symbolic link is still a name the writer would go through.
bool NameExists(const std::string &fileName) {
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link counts as existing; any error
  // reported while looking counts as absent.
  const auto status = std::filesystem::symlink_status(fileName, ec);
  return !ec && status.type() != std::filesystem::file_type::not_found;
}

// The platform dialog with the path-must-exist check it lacks: a name in a
// folder that does not exist is refused and the dialog stays open.
class TSaveFileDialog final : public QFileDialog {
public:
  using QFileDialog::QFileDialog;

  // Runs when the user confirms a name. A name whose parent folder is not a directory gets the
  // error box and returns without QFileDialog::accept, so the dialog stays open. A selected
  // directory passes this check; RunQtSaveFileDialog treats it as no choice.
  void accept() override {
    const QStringList files = selectedFiles();
    if (!files.isEmpty()) {
      const QFileInfo info(files.front());
      if (!info.isDir() && !QFileInfo(info.absolutePath()).isDir()) {
        ShowOKDialog(TextTable[txError],
                     TextTable[txDirectoryNotFound] + kTwoLineBreaks +
                         UTF8ShownInMessage(info.absolutePath().toStdString()),
                     TextTable[txOK]);
        return;
      }
    }
    QFileDialog::accept();
  }
};

std::string RunQtSaveFileDialog(const TSaveFileDialogRequest &request) {
  QString folder = Q(request.InitialFolder);
  // A missing or nonexistent start folder falls back to the process's current directory.
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::currentPath();
  TSaveFileDialog dialog(nullptr, Q(request.Title), folder);
  dialog.setObjectName("SaveFileDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  // Overwriting is asked about afterwards by ConfirmOverwrite, and only when askOverwrite is set,
  // so the dialog must not ask as well.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setViewMode(QFileDialog::Detail);
  dialog.setSizeGripEnabled(true);
  dialog.setNameFilter(Q(ConvertDialogFilter(request.Filter)));
  // Qt appends this suffix to a typed name that has none; ext XLSX gives the lower-case suffix
  // xlsx.
  dialog.setDefaultSuffix(Q(request.DefaultSuffix));
  dialog.selectFile(Q(request.DefaultName));
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  // Cancel, or a directory left selected, gives an empty string, which ShowSaveFileDialog turns
  // into kNoFile.
  if (files.isEmpty() || QFileInfo(files.front()).isDir()) return {};
  return files.front().toStdString();
}

} // namespace

void SetSaveFileDialogProvider(TSaveFileDialogProvider p) { Provider() = std::move(p); }

// Starts from the generic file word and replaces it when the extension's category is known. For
// example, png in the image category with plural set gives the upper-case extension, a hyphen and
// the images word. Extensions in the text category give the word alone, without the extension.
std::string FileTypeTextForDialog(const std::string &ext, bool plural) {
  int32_t id = plural ? txFiles : txFile;
  const int32_t category = FileExtToFileType(ext);
  switch (category) {
  case fetText: id = plural ? txTextFiles : txTextFile; break;
  case fetImage: id = plural ? txImages : txImage; break;
  case fetDocument: id = plural ? txDocuments : txDocument; break;
  case fetHTML: id = plural ? txWebPages : txWebPage; break;
  case fetFont: id = plural ? txFonts : txFont; break;
  default: break;
  }
  if (category == fetText) return TextTable[id];
  return AsciiUpperCase(ext) + "-" + TextTable[id];
}

std::string SaveDialogTitle(const std::string &ext) {
  return TextTable[txSaveAs] + " " + FileTypeTextForDialog(ext, false);
}

std::string SaveDialogFilter(const std::string &ext) {
  return FileDialogFilterTextSingle(FileTypeTextForDialog(ext, true), ext);
}

std::string ShowSaveFileDialog(const std::string &defaultName, const std::string &ext, const std::string &initialDir,
                               bool askOverwrite, const std::string &title, const std::string &filterName) {
  TSaveFileDialogRequest request;
  request.Title = title.empty() ? SaveDialogTitle(ext) : title;
  request.Filter = filterName.empty() ? SaveDialogFilter(ext) : FileDialogFilterTextSingle(filterName, ext);
  request.DefaultName = defaultName;
  request.DefaultSuffix = AsciiLowerCase(ext);
  request.InitialFolder = initialDir;

  // An empty provider means the Qt dialog; tests install a provider that answers without any
  // window.
  const std::string chosen = Provider() ? Provider()(request) : RunQtSaveFileDialog(request);
  // A provider may signal cancel with either an empty string or kNoFile.
  if (chosen.empty() || chosen == kNoFile) return kNoFile;
  // A file that cannot be replaced is said at once, in the words of a failed
  // save, and not after a question whether to replace it.
  if (TFileWriteFailure why; !CanReplaceFile(chosen, &why)) {
    ShowOKDialog(TextTable[txError],
                 TextTable[txFileCouldNotBeCreated] + kTwoLineBreaks + UTF8ShownInMessage(chosen) + kTwoLineBreaks +
                     UTF8IsolatedForPainting(FileWriteFailureText(why)),
                 TextTable[txOK]);
    return kNoFile;
  }
  // The old file stays until the writer has a complete new one to put in
  // its place: deleting it here would lose it when the writer then fails.
  if (askOverwrite && !ConfirmOverwrite(chosen, false)) return kNoFile;
  return chosen;
}

bool ConfirmOverwrite(const std::string &fileName, bool deleteExisting) {
  if (!NameExists(fileName)) return true;
  const std::string message = TextTable[txThisFileAlreadyExists] + kTwoLineBreaks + UTF8ShownInMessage(fileName) +
                              kTwoLineBreaks + TextTable[txShouldTheFileBeOverwritten];
  if (!AskYesNo(TextTable[txConfirmation], message, TextTable[txYes], TextTable[txNo], false)) return false;
  // Without deleteExisting, Yes alone is enough; with it, the answer holds only if the deletion
  // worked.
  return !deleteExisting || DeleteFileWithCheck(fileName);
}

bool DeleteFileWithCheck(const std::string &fileName) {
  std::error_code ec;
  // Success is judged only by whether the name still exists after a 100 ms pause, which blocks the
  // calling thread.
  std::filesystem::remove(fileName, ec);
  QThread::msleep(100);
  if (!NameExists(fileName)) return true;
  ShowOKDialog(TextTable[txError],
               TextTable[txThisFileCouldNotBeDeleted] + kTwoLineBreaks + UTF8ShownInMessage(fileName) +
                   kTwoLineBreaks + TextTable[txPossiblyTheFileIsBlockedBy],
               TextTable[txOK]);
  return false;
}

} // namespace ombrix
