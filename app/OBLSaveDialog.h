#pragma once
// The save-file dialog of the save commands and its overwrite helpers.
// A slim form: the dialog itself goes through a provider (tests answer it),
// the overwrite question and the error box through the dialog provider of
// controls/OBLDialogs.h.
#include <functional>
#include <string>

namespace ombrix {

// The result of a dialog that chose nothing: one NUL character.
inline const std::string kNoFile(1, '\0');

struct TSaveFileDialogRequest {
  std::string Title;
  std::string Filter;
  std::string DefaultName;
  std::string DefaultSuffix;
  std::string InitialFolder;
};

// A path, or "" for cancel.
using TSaveFileDialogProvider = std::function<std::string(const TSaveFileDialogRequest &)>;
// Empty puts the real QFileDialog back.
void SetSaveFileDialogProvider(TSaveFileDialogProvider p);

std::string FileTypeTextForDialog(const std::string &ext, bool plural);
std::string SaveDialogTitle(const std::string &ext);
std::string SaveDialogFilter(const std::string &ext);

// The chosen path, or kNoFile. With askOverwrite an existing file is asked
// about and deleted on Yes.
std::string ShowSaveFileDialog(const std::string &defaultName, const std::string &ext, const std::string &initialDir,
                               bool askOverwrite, const std::string &title, const std::string &filterName);
bool ConfirmOverwrite(const std::string &fileName, bool deleteExisting);
bool DeleteFileWithCheck(const std::string &fileName);

} // namespace ombrix
