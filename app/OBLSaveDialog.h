#pragma once
// The save-file dialog of the save commands and its overwrite helpers. All
// words come from the text table of the current language at the moment of
// the call. The dialog itself goes through a provider so that tests can
// answer it; the overwrite question and the error box go through the dialog
// provider of controls/OBLDialogs.h. Main thread only.
#include <functional>
#include <string>

namespace ombrix {

// What ShowSaveFileDialog gives when nothing was chosen: one NUL character,
// so that callers never mistake it for an empty path.
inline const std::string kNoFile(1, '\0');

struct TSaveFileDialogRequest {
  std::string Title;
  // One entry in the "words (*.ext)|*.ext" form.
  std::string Filter;
  std::string DefaultName;
  // Lower case, without the dot; appended to a typed name without extension.
  std::string DefaultSuffix;
  // Unchanged from the caller; empty or missing means the current folder.
  std::string InitialFolder;
};

// Returns the chosen path, or "" when the dialog was cancelled.
using TSaveFileDialogProvider = std::function<std::string(const TSaveFileDialogRequest &)>;
// Empty puts the real QFileDialog back.
void SetSaveFileDialogProvider(TSaveFileDialogProvider p);

// The words for a file type: "Text File", "CSV-File", "PNG-Images" ...
std::string FileTypeTextForDialog(const std::string &ext, bool plural);
// "Save as XLSX-File".
std::string SaveDialogTitle(const std::string &ext);
// "XLSX-Files (*.xlsx)|*.xlsx".
std::string SaveDialogFilter(const std::string &ext);

// The chosen path, or kNoFile. Empty title or filter name are built from the
// extension. With askOverwrite an existing file is asked about; it is left in
// place on Yes, so that a writer that fails later has destroyed nothing (the
// writers replace the target only with a complete new file).
std::string ShowSaveFileDialog(const std::string &defaultName, const std::string &ext, const std::string &initialDir,
                               bool askOverwrite, const std::string &title, const std::string &filterName);
// True when the caller may write the file: it does not exist, or the user
// said Yes (and, with deleteExisting, it could be deleted).
bool ConfirmOverwrite(const std::string &fileName, bool deleteExisting);
// True when the file is gone after one attempt; otherwise an error box.
bool DeleteFileWithCheck(const std::string &fileName);

} // namespace ombrix
