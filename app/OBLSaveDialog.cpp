#include "app/OBLSaveDialog.h"

#include "base/OBLBasicStrings.h"
#include "controls/OBLDialogs.h"
#include "texts/SprResGlobal.h"

#include <QFileDialog>
#include <QThread>

#include <filesystem>

namespace ombrix {

namespace {
TSaveFileDialogProvider &Provider() {
  static TSaveFileDialogProvider provider;
  return provider;
}

std::string Lower(std::string text) {
  for (char &c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}
std::string Upper(std::string text) {
  for (char &c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool Exists(const std::string &fileName) {
  std::error_code ec;
  return std::filesystem::symlink_status(fileName, ec).type() != std::filesystem::file_type::not_found && !ec;
}
} // namespace

void SetSaveFileDialogProvider(TSaveFileDialogProvider p) { Provider() = std::move(p); }

std::string FileTypeTextForDialog(const std::string &ext, bool plural) {
  const std::string upper = Upper(ext);
  if (upper == "TXT") return TextTable[plural ? 548 : 547];
  std::string words = TextTable[plural ? 10 : 9];
  if (upper == "PNG" || upper == "JPG" || upper == "BMP" || upper == "GIF") words = TextTable[plural ? 567 : 566];
  if (upper == "HTML" || upper == "HTM") words = TextTable[plural ? 552 : 555];
  return upper + "-" + words;
}

std::string SaveDialogTitle(const std::string &ext) { return TextTable[195] + " " + FileTypeTextForDialog(ext, false); }

std::string SaveDialogFilter(const std::string &ext) {
  const std::string lower = Lower(ext);
  return FileTypeTextForDialog(ext, true) + " (*." + lower + ")|*." + lower;
}

std::string ShowSaveFileDialog(const std::string &defaultName, const std::string &ext, const std::string &initialDir,
                               bool askOverwrite, const std::string &title, const std::string &filterName) {
  TSaveFileDialogRequest request;
  request.Title = title.empty() ? SaveDialogTitle(ext) : title;
  request.Filter = filterName.empty() ? SaveDialogFilter(ext)
                                      : filterName + " (*." + Lower(ext) + ")|*." + Lower(ext);
  request.DefaultName = defaultName;
  request.DefaultSuffix = Lower(ext);
  request.InitialFolder = initialDir;
  std::string chosen;
  if (Provider()) {
    chosen = Provider()(request);
  } else {
    QFileDialog dialog(nullptr, QString::fromStdString(request.Title), QString::fromStdString(initialDir));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setDefaultSuffix(QString::fromStdString(request.DefaultSuffix));
    dialog.selectFile(QString::fromStdString(defaultName));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      chosen = dialog.selectedFiles().front().toStdString();
  }
  if (chosen.empty()) return kNoFile;
  if (askOverwrite && !ConfirmOverwrite(chosen, true)) return kNoFile;
  return chosen;
}

bool ConfirmOverwrite(const std::string &fileName, bool deleteExisting) {
  if (!Exists(fileName)) return true;
  const std::string text = TextTable[154] + "\r\n\r\n" + fileName + "\r\n\r\n" + TextTable[156];
  if (!AskYesNo(TextTable[2], text, TextTable[183], TextTable[184], false)) return false;
  return !deleteExisting || DeleteFileWithCheck(fileName);
}

bool DeleteFileWithCheck(const std::string &fileName) {
  std::error_code ec;
  std::filesystem::remove(fileName, ec);
  QThread::msleep(100);
  if (!Exists(fileName)) return true;
  ShowOKDialog(TextTable[7], TextTable[165] + "\r\n\r\n" + fileName + "\r\n\r\n" + TextTable[167], TextTable[182]);
  return false;
}

} // namespace ombrix
