#pragma once
// The dialog for choosing one or more folders, built in code at each Execute:
// a path edit over a folder tree, OK and Cancel, and, as a file search dialog,
// a column of filter options (name, extensions, subfolders, hidden files, text
// files only). The options are plain fields; the user's edits write through to
// them at once, also when the dialog is then cancelled, so callers read them
// only after Execute returned true.
#include "base/OBLBasicTypes.h"
#include "controls/DirTreeView.h"
#include "controls/FilterDialogChoices.h"

#include <QPointer>
#include <Qt>

#include <string>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ombrix {

class TCheckBoxML;
class TOptionsPanel;

enum TDirSelectDialogFilterOptions { dsfoNone, dsfoCollapsible, dsfoVisible };

class TDirSelectDialog : public TFilterDialogChoices {
public:
  explicit TDirSelectDialog(bool fileSearchDialog);
  virtual ~TDirSelectDialog();
  TDirSelectDialog(const TDirSelectDialog &) = delete;
  TDirSelectDialog &operator=(const TDirSelectDialog &) = delete;

  // Builds the window (or shows the one still open), runs it modally; true
  // for OK.
  bool Execute();

  bool FileSearchDialog;
  // The folder shown at start and, afterwards, the chosen one.
  std::string &InitialDir() { return selectedDir_; }
  std::string &SelectedDir() { return selectedDir_; }
  const std::string &SelectedDir() const { return selectedDir_; }
  const TStrArray &SelectedDirs() const { return selectedDirs_; }
  bool MultiSelect = false;
  char MultiSelectSeparator = '|';
  TDirSelectDialogFilterOptions FilterOptions;
  Qt::LayoutDirection BiDiMode = Qt::LeftToRight;
  // Icons of the tree's nodes; empty: the tree's default. The folder source,
  // when set, serves the subfolder nodes.
  TDirTreeIconSource TreeIconSource;
  TDirTreeIconSource TreeFolderIconSource;

  std::string StrFilter = "Filter";

  // The open window, null outside Execute; for tests.
  QDialog *Form() const { return form_; }
  QLineEdit *PathEdit() const { return pathEdit_; }
  TDirTreeView *Tree() const { return tree_; }
  TCheckBoxML *SearchSubDirsTop() const { return searchSubDirsTop_; }
  TCheckBoxML *SearchSubDirsOption() const { return searchSubDirsOption_; }
  QWidget *OptionsColumn() const { return optionsColumn_; }
  QPushButton *FilterButton() const { return filterButton_; }
  TOptionsPanel *ExtensionGrid() const { return extensionGrid_; }

private:
  void BuildForm();
  void FormShown();
  void Changed(QObject *sender);
  void MoveTreeToEdit();
  void TreeSelectionChanged();
  void ShowFilterColumn();
  QLabel *AddHeading(const std::string &text, bool first);
  void AttachPathHandlers(bool attach);

  std::string selectedDir_;
  TStrArray selectedDirs_;

  QPointer<QDialog> form_;
  QLineEdit *pathEdit_ = nullptr;
  TDirTreeView *tree_ = nullptr;
  TCheckBoxML *searchSubDirsTop_ = nullptr;
  TCheckBoxML *searchSubDirsOption_ = nullptr;
  QWidget *optionsColumn_ = nullptr;
  QLineEdit *nameEdit_ = nullptr;
  QLineEdit *extensionEdit_ = nullptr;
  TCheckBoxML *matchCase_ = nullptr;
  TCheckBoxML *regEx_ = nullptr;
  TCheckBoxML *hidden_ = nullptr;
  TCheckBoxML *textOnly_ = nullptr;
  TOptionsPanel *extensionGrid_ = nullptr;
  QPushButton *okButton_ = nullptr;
  QPushButton *cancelButton_ = nullptr;
  QPushButton *filterButton_ = nullptr;
  bool pathHandlersOn_ = false;
};

// Takes every caption from the text table; the text-files caption stays
// English unless the caller sets it.
class TDirSelectDialogSpr : public TDirSelectDialog {
public:
  explicit TDirSelectDialogSpr(bool fileSearchDialog);
  void SetLanguage();
};

} // namespace ombrix
