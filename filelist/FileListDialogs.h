#pragma once
// The file list's dialogs for adding folders and files, exporting and
// importing path lists and changing the filters, and what the list does with
// their answers. Every dialog is reached through TFileListDialogFactory, so
// tests answer them without a person; the program uses the Qt one.
#include "base/OBLBasicTypes.h"

#include <Qt>

#include <cstdint>
#include <map>
#include <string>

namespace ombrix {

class TDirSelectDialog;
class TFileFilterOptionsDialog;
class TFileListCore;
class TSysIconsImageList;

// What an open or save dialog is asked to show. Filter in our "A|*.x|B|*.y"
// form; the Qt dialog converts it.
struct TFileDialogRequest {
  std::string Title;
  std::string Filter;
  std::string InitialDir;
  std::string FileName;
  bool MultiSelect = false;
};

class TFileListDialogFactory {
public:
  virtual ~TFileListDialogFactory() = default;
  // The chosen existing files, empty when cancelled.
  virtual TStrArray GetOpenFileNames(const TFileDialogRequest &request) = 0;
  // The chosen name as the dialog returns it, empty when cancelled. An
  // existing file is not asked about.
  virtual std::string GetSaveFileName(const TFileDialogRequest &request) = 0;
  // Runs the dialogs built in code (the program: their Execute).
  virtual bool RunDirSelectDialog(TDirSelectDialog &dialog);
  virtual int32_t RunFilterOptionsDialog(TFileFilterOptionsDialog &dialog);
};

// Non-native Qt file dialogs.
class TQtFileListDialogFactory : public TFileListDialogFactory {
public:
  TStrArray GetOpenFileNames(const TFileDialogRequest &request) override;
  std::string GetSaveFileName(const TFileDialogRequest &request) override;
};

// "A|*.x;*.y|B|*.z" as a Qt name filter "A (*.x *.y);;B (*.z)"; a caption
// that already ends in its own pattern list is not given it twice.
std::string ConvertDialogFilter(const std::string &filter);

// Where an open or folder dialog starts: the remembered folder, or the
// user's home folder when none is remembered.
std::string DialogStartFolder(const std::string &remembered);

class TFileListDialogs {
public:
  // The factory is not owned; null uses the Qt dialogs.
  explicit TFileListDialogs(TFileListCore &list, TFileListDialogFactory *factory = nullptr);

  Qt::LayoutDirection BiDiMode = Qt::LeftToRight;
  // The folder tree's icons come from this list (not owned) when set.
  TSysIconsImageList *TreeIcons = nullptr;

  void ShowSearchFolderDialog() { ShowAddFolderDialog(true); }
  void ShowAddFolderDialog(bool fileSearch);
  void ShowAddFilesDialog();
  // False when the export failed (the user has been told why).
  bool ShowExportListDialog();
  void ShowImportListDialog();
  void ShowFilterOptionsDialog();
  // Asks whether to remove the entries that fail the filters, when any does.
  void AskRefilter();
  // Asks whether count entries may be opened at once; true only for Yes,
  // which is not the default.
  bool ConfirmOpenMany(int32_t count);

private:
  TFileListDialogFactory &Factory();
  // The icon index of a top node of the folder tree, fetched once per path:
  // the system list only grows, and every dialog shows the same top nodes.
  int32_t TopNodeIconIndex(const std::string &path);

  TFileListCore &list_;
  std::map<std::string, int32_t> topNodeIcons_;
  const TSysIconsImageList *topNodeIconsOf_ = nullptr;
  TFileListDialogFactory *factory_;
  TQtFileListDialogFactory qtFactory_;
};

} // namespace ombrix
