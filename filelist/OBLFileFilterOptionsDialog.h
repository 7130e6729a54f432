#pragma once
// The file list's filter options dialog: name filter, extension filter and
// adding options on the first tab; on the second, whether the filters apply
// to single files and what happens to the list after a filter change. The
// caller fills the fields, runs Execute and uses the fields when it returned
// 1 (OK). Whatever closes the window, the fields are read back from the
// controls; the dialog knows nothing of the file list.
#include "base/OBLBasicTypes.h"
#include "controls/FilterDialogChoices.h"

#include <Qt>

#include <cstdint>
#include <string>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class QWidget;

namespace ombrix {

class TCheckBoxML;
class TOptionsPanel;
class TRadioButtonML;

class TFileFilterOptionsDialog : public TFilterDialogChoices {
public:
  TFileFilterOptionsDialog();
  ~TFileFilterOptionsDialog();
  TFileFilterOptionsDialog(const TFileFilterOptionsDialog &) = delete;
  TFileFilterOptionsDialog &operator=(const TFileFilterOptionsDialog &) = delete;

  // The first call builds the window from the fields; later calls show the
  // same window again as the user left it. 1 for OK, 2 for Cancel, another
  // value (never 1) when the window was closed otherwise.
  int32_t Execute();

  bool ApplyFilterForSingleFiles = false;
  TAlwaysNeverAskOption UpdateFileListAfterFilterChange = anaOptAsk;
  Qt::LayoutDirection BidiMode = Qt::LeftToRight;

  std::string StrApplyFilterOnlyForFolderSearch;
  std::string StrApplyFilterAlsoForSingleFiles;
  std::string StrUpdateFileListAfterFilterChange = "Update File List after Filter Change";
  std::string StrAlways = "Always";
  std::string StrNever = "Never";
  std::string StrAsk = "Ask";
  std::string StrSettings = "Settings";
  std::string StrUpdateN = "Update";
  std::string StrApplicationApply = "Application";

  // The window and its controls while it exists; for tests.
  QDialog *Form() const { return form_; }
  QTabWidget *Pages() const { return pages_; }
  QLineEdit *NameEdit() const { return nameEdit_; }
  QLineEdit *ExtensionEdit() const { return extensionEdit_; }
  TOptionsPanel *ExtensionGrid() const { return extensionGrid_; }
  TCheckBoxML *OnlyTextFilesBox() const { return textOnly_; }
  QPushButton *OkButton() const { return okButton_; }
  QPushButton *CancelButton() const { return cancelButton_; }

private:
  void Build();
  void ReadBack();
  QLabel *AddHeading(QVBoxLayout *page, const std::string &text, bool first);

  QDialog *form_ = nullptr;
  QTabWidget *pages_ = nullptr;
  QLineEdit *nameEdit_ = nullptr;
  QLineEdit *extensionEdit_ = nullptr;
  TOptionsPanel *extensionGrid_ = nullptr;
  TCheckBoxML *matchCase_ = nullptr;
  TCheckBoxML *regEx_ = nullptr;
  TCheckBoxML *subDirs_ = nullptr;
  TCheckBoxML *hidden_ = nullptr;
  TCheckBoxML *textOnly_ = nullptr;
  TRadioButtonML *folderSearchOnly_ = nullptr;
  TRadioButtonML *singleFilesToo_ = nullptr;
  TRadioButtonML *always_ = nullptr;
  TRadioButtonML *never_ = nullptr;
  TRadioButtonML *ask_ = nullptr;
  QPushButton *okButton_ = nullptr;
  QPushButton *cancelButton_ = nullptr;
};

} // namespace ombrix
