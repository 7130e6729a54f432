#pragma once
// The file list's own copies of every text it shows, with their English
// defaults. The language-aware list replaces them from the text table.
#include "base/OBLBasicTypes.h"

#include <array>
#include <string>

namespace ombrix {

struct TFileListViewStrRes {
  // Buttons and questions.
  std::string Ok = "OK";
  std::string Cancel = "Cancel";
  std::string Yes = "Yes";
  std::string No = "No";
  std::string Reset = "Reset";
  std::string ResetToDefault = "Reset to Default";
  // Output summaries and titles.
  std::string File = "File";
  std::string Files = "Files";
  std::string FileList = "File List";
  std::string FileLists = "File Lists";
  std::string Line = "Line";
  std::string Lines = "Lines";
  std::string Character = "Character";
  std::string Characters = "Characters";
  std::string Word = "Word";
  std::string Words = "Words";
  // <N>: entries whose size is unknown, beside the sum of the known sizes.
  std::string UnknownSizeCount = "<N> of unknown size";
  // Adding and the search progress.
  std::string SearchSubDirs = "Search Subfolders";
  std::string SearchFolder = "Search Folder";
  std::string AddFilesFromFolder = "Add Files from Folder";
  std::string AddFiles = "Add Files";
  std::string Error = "Error";
  std::string DirectoryNotFound = "Directory not found.";
  std::string CurrentFile = "Current File";
  std::string CurrentFolder = "Current Folder";
  std::string SearchedFiles = "Searched Files";
  std::string SearchedFolders = "Searched Folders";
  std::string Found = "Found";
  std::string LastFound = "Last Found";
  // The re-filter question.
  std::string Note = "Note";
  std::string RefilterText = "Your file list contains files not matching your modified filter settings.";
  std::string RefilterQuestion = "Do you want to remove those files?";
  // Popup menu.
  std::string Open = "Open";
  std::string OpenContainingFolder = "Open Containing Folder";
  std::string ImportFileList = "Import File List";
  std::string ExportFileList = "Export File List";
  // The question before an output of the list while a search or a path-list
  // import still adds to it; <N>: the entries so far.
  std::string Information = "Information";
  std::string StillAdding =
      "The search is still running and more entries are being added. Entries in the list so far: <N>";
  std::string SaveUnfinishedList = "Do you want to save the unfinished list?";
  // The command a reader's start is, where memory refuses it.
  std::string ReadingOut = "Reading out <X>";
  // <N>: entries an export left out because a path list cannot hold them.
  std::string PathListLeftOut =
      "Entries whose name contains a line break of the form CR LF (carriage return followed by line feed) cannot be "
      "stored in a file list, whose lines end with that pair, and were left out: <N>";
  // <N>: entries that would be opened at once.
  std::string OpenManyQuestion = "You are about to open <N> entries at once. Each of them starts a program or window "
                                 "of its own. Do you want to open them all?";
  std::string RemoveAll = "Remove All Files";
  std::string RemoveSelected = "Remove Selected Files";
  std::string RemoveNotSelected = "Remove not Selected Files";
  std::string RemoveNonexistent = "Remove nonexistent Files";
  std::string RemoveByStatus = "Remove Files with this Status";
  std::string RemoveByOtherStatus = "Remove Files with other Status than";
  std::string CopyToClipboard = "Copy to Clipboard";
  std::string Properties = "Properties";
  // Filter sections of the dialogs.
  std::string Filter = "Filter";
  std::string Name = "Name";
  std::string Extension = "Extension";
  std::string Format = "Format";
  std::string Options = "Options";
  std::string InterpretAsRegex = "Interpret as Regular Expression";
  std::string FilterDesMultiCommaSemicolon =
      "Multiple terms can be separated by a comma or a semicolon (Example: word1,word2)";
  std::string IncludeHiddenFilesAndFolders = "Include Hidden Files and Folders";
  std::string ApplyFilterOnlyForFolderSearch = "Apply Filter only when searching Folders";
  std::string ApplyFilterAlsoForSingleFiles = "Apply Filter also when adding single Files";
  std::string AddFilesDialogTitle = "Add Files";
  // Used by the add-folder dialog only when not empty.
  std::string AddFolderDialogCaption;
  std::string MatchCase = "Match Case";
  std::string OnlyTextFiles = "Only Text Files";
  std::string UpdateFileListAfterFilterChange = "Update File List after Filter Change";
  std::string Always = "Always";
  std::string Ask = "Ask";
  std::string Never = "Never";
  std::string Settings = "Settings";
  std::string Update = "Update";
  std::string Application = "Application";
  // Cells, columns dialog, reader names.
  std::string Colors = "Colors";
  std::string Column = "Column";
  std::string Columns = "Columns";
  std::string Category = "Category";
  std::string Documents = "Documents";
  std::string Images = "Images";
  std::string CheckSums = "Check Sums";
  std::string TextFiles = "Text Files";
  std::string Videos = "Videos";
  std::string AudioFiles = "Audio Files";
  std::string Attributes = "Attributes";
  std::string TextFile = "Text File";
  std::string AllFiles = "All Files";
  // Set at construction only; English in every language.
  std::string AllowedFormats = "Allowed Formats";
  std::string NotAllFilesAdded = "It was not possible to add all Files to the List.";
  std::string FileIs = "File is ";
  std::string FilesAre = "Files are ";
  std::string AlreadyInList = "already in the List.";
  std::string FileHas = "File has ";
  std::string FilesHave = "Files have ";
  std::string FormatNotAllowed = "a Format that is not allowed.";
  std::string DataMedium = "Data Medium";

  // File-category names 0..12 (folder .. other).
  std::array<std::string, 13> CategorySingular;
  std::array<std::string, 13> CategoryPlural;
  friend bool operator==(const TFileListViewStrRes &, const TFileListViewStrRes &) = default;
};

// The list's texts with the English category names filled in.
TFileListViewStrRes DefaultFileListTexts();
// The eleven status texts of construction.
TStrArray DefaultStatusTexts();

} // namespace ombrix
