#pragma once
// The search and filter choices that the folder dialog (as a file search)
// and the file list's filter options dialog both show, with the texts of
// their controls. The caller fills them, runs the dialog and reads them back.
#include <string>

namespace ombrix {

struct TFilterDialogChoices {
  bool SearchSubDirs = true;
  bool AddHiddenFiles = false;
  bool AddOnlyTextFiles = false;
  bool ShowOptionOnlyTextFiles = false;
  // Separated by ","; with a general list, the ticked ones.
  std::string FilterExtensionCurrent;
  // Every extension offered as a check box; empty: a free edit.
  std::string FilterExtensionGeneral;
  std::string FilterNameStr;
  bool FilterNameMatchCase = true;
  bool FilterNameIsRegEx = false;

  std::string StrCaption;
  std::string StrOk = "OK";
  std::string StrCancel = "Cancel";
  std::string StrSearchSubDirs = "Search Subfolders";
  std::string StrOptionen = "Options";
  std::string StrName = "Name";
  std::string StrExtension = "Extension";
  std::string StrFormat = "Format";
  std::string StrMatchCase = "Match Case";
  std::string StrInterpretAsRegex = "Interpret as Regular Expression";
  std::string StrIncludeHiddenFilesAndFolders = "Include Hidden Files and Folders";
  std::string StrOnlyTextFiles = "Only Text Files";
  std::string StrFilterDesMultiCommaSemicolon;
};

} // namespace ombrix
