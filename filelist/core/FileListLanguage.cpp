/*
 * Fills the file list's captions and texts from the loaded language's text table, and offers
 * look-ups that read the table at every call. Category names come from a table of singular and
 * plural text ids, with a fallback for a category without ids. Column captions come from the
 * column registry, joining two texts when a second id is set, and group captions map a column's
 * value group to one text. ApplyFileListLanguage sets ColumnRebuildSuppressed, copies captions,
 * texts, filter group names, category names and status texts into the core, then clears the flag
 * and rebuilds the columns once.
 */
#include "filelist/core/FileListLanguage.h"

#include "filelist/core/FileListCategories.h"
#include "filelist/core/FileListColumnRegistry.h"
#include "filelist/core/FileListColumnValues.h"
#include "filelist/core/FileListCore.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"

#include <array>

namespace ombrix {

namespace {

// Rows follow the category codes fcFolder..fcOther, so row 11 is fcPlaylist; an id of -1 marks a
// missing text.
struct TCategoryTextIds { int32_t singular, plural; };
// Category 11 has no text of its own and stays English.
constexpr std::array<TCategoryTextIds, 13> kCategoryTextIds{{
    {txFolder, txFolders}, {txText, txTextFiles}, {txImage, txImages}, {txAudio, txAudioFiles},
    {txVideo, txVideos}, {txDocument, txDocuments}, {txSpreadsheet, txSpreadsheets}, {txWebPage, txWebPages},
    {txFont, txFonts}, {txExecutable, txExecutables}, {txArchive, txArchives}, {-1, -1},
    {txOthers, txOthers}}};


// A category outside 0..12 gives an empty text. A -1 id hands over to GetFileCategoryName with the
// same arguments, so category 11 with plural set calls GetFileCategoryName(11, true).
std::string CategoryNameSpr(int32_t category, bool plural) {
  if (category < 0 || category >= static_cast<int32_t>(kCategoryTextIds.size())) return {};
  const TCategoryTextIds &ids = kCategoryTextIds[static_cast<size_t>(category)];
  const int32_t id = plural ? ids.plural : ids.singular;
  if (id < 0) return GetFileCategoryName(category, plural);
  return TextTable[id];
}

// The group's text, a space, then the "property" text; PropertyGroup(txImage) gives the image text
// followed by that word.
std::string PropertyGroup(int32_t id) { return TextTable[id] + " " + TextTable[txProperty]; }

} // namespace

std::string GetFileCategoryNameSpr(int32_t category) { return CategoryNameSpr(category, false); }
std::string GetFileCategoryNamePluralSpr(int32_t category) { return CategoryNameSpr(category, true); }

// A negative TextId means the record carries its own FixedCaption, and a null one yields an empty
// text. Only a TextId2 above 0 appends a second text after a space, so an id of 0 there counts as
// none.
std::string GetColumnTypeCaptionSpr(TFileListViewColumnType type) {
  const TFileListColumnRegistryRec *rec = FindColumnRegistryRec(type);
  if (!rec) return {};
  if (rec->TextId < 0) return rec->FixedCaption ? rec->FixedCaption : "";
  if (rec->TextId2 > 0) return TextTable[rec->TextId] + " " + TextTable[rec->TextId2];
  return TextTable[rec->TextId];
}

// A type without a value record is treated as flgUnknown. It falls through to the unknown text, as
// flgUnset does, and the five media groups get the "property" suffix.
std::string GetColumnGroupCaptionSpr(TFileListViewColumnType type) {
  const TFileListColumnRec *row = ColumnValueRec(type);
  switch (row ? row->Group : flgUnknown) {
  case flgFileName: return TextTable[txFileName];
  case flgFolder: return TextTable[txFolder];
  case flgFileDate: return TextTable[txFileDate];
  case flgFileProperty: return TextTable[txFileProperty];
  case flgDataMedium: return TextTable[txDataMedium];
  case flgTextFile: return PropertyGroup(txTextFile);
  case flgImage: return PropertyGroup(txImage);
  case flgVideo: return PropertyGroup(txVideo);
  case flgAudio: return PropertyGroup(txAudioFile);
  case flgDocument: return PropertyGroup(txDocument);
  case flgCheckSum: return TextTable[txCheckSum];
  case flgAttribute: return TextTable[txFileAttribute];
  case flgStatus: return TextTable[txStatus];
  case flgGeneral: return TextTable[txGeneral];
  case flgDynamic: return TextTable[txDynamic];
  case flgUnset:
  case flgUnknown: break;
  }
  return TextTable[txUnknown];
}

// A type and sub-index with no column info change nothing. Otherwise the caption is stored and the
// columns are rebuilt with the same arguments the language change uses.
void TFileListCore::SetColumnCaption(TFileListViewColumnType type, int32_t subIndex, const std::string &caption) {
  const int32_t index = FindColumnInfo(type, subIndex, false);
  if (index < 0) return;
  columnInfos_[static_cast<size_t>(index)].Caption = caption;
  RebuildColumns(true, false, false);
}

bool ApplyFileListLanguage(TFileListCore &core) {
  // Returns before touching the core, so an empty table leaves every caption and text as it was.
  if (TextTable.IsEmpty()) return false;
  const TTextTable &t = TextTable;
  // Cleared again only at the end, just before the single rebuild; nothing in between returns
  // early.
  core.ColumnRebuildSuppressed = true;

  for (const TFileListColumnRegistryRec &rec : FileListColumnRegistry()) {
    const std::string caption = GetColumnTypeCaptionSpr(rec.ColumnType);
    core.SetColumnTypeCaption(rec.ColumnType, caption);
    // The export format's entry for the type is indexed by the type's numeric value and gets the
    // same caption as the column.
    core.ExportFormatInfo().ColumnFormats[static_cast<size_t>(rec.ColumnType)].Caption = caption;
  }

  TFileListViewStrRes &s = core.Texts();
  s.Ok = t[txOK];
  s.Cancel = t[txCancel];
  s.Yes = t[txYes];
  s.No = t[txNo];
  s.Reset = t[txReset];
  s.ResetToDefault = t[txResetToDefault];
  s.File = t[txFile];
  s.Files = t[txFiles];
  s.FileList = t[txFileList];
  s.FileLists = t[txFileLists];
  s.Line = t[txLine];
  s.Lines = t[txLines];
  s.Character = t[txCharacter];
  s.Characters = t[txCharacters];
  s.Word = t[txWord];
  s.Words = t[txWords];
  // Only guarded texts keep the core's current value when the table's entry is empty; every
  // unguarded one is overwritten even with an empty text.
  if (!t[txNOfUnknownSize].empty()) s.UnknownSizeCount = t[txNOfUnknownSize];
  s.SearchSubDirs = t[txSearchSubfolders];
  s.SearchFolder = t[txSearchFolder];
  s.AddFilesFromFolder = t[txAddFilesFromFolder];
  s.AddFiles = t[txAddFiles];
  s.Error = t[txError];
  s.DirectoryNotFound = t[txDirectoryNotFound];
  s.CurrentFile = t[txCurrentFile];
  s.CurrentFolder = t[txCurrentFolder];
  s.SearchedFiles = t[txSearchedFiles];
  s.SearchedFolders = t[txSearchedFolders];
  s.Found = t[txFound];
  s.LastFound = t[txLastFound];
  s.Note = t[txNote];
  s.RefilterText = t[txYourFileListContainsFilesNot];
  s.RefilterQuestion = t[txDoYouWantToRemoveThose];
  s.Open = t[txOpen];
  s.OpenContainingFolder = t[txOpenContainingFolder];
  s.ImportFileList = t[txImportFileList];
  s.ExportFileList = t[txExportFileList];
  s.Information = t[txInformation];
  // Program texts: a table without the program's texts keeps the English ones.
  if (!t[txEntriesWhoseNameContainsALine].empty()) s.PathListLeftOut = t[txEntriesWhoseNameContainsALine];
  if (!t[txTheSearchIsStillRunningAnd].empty()) s.StillAdding = t[txTheSearchIsStillRunningAnd];
  if (!t[txSaveUnfinishedList].empty()) s.SaveUnfinishedList = t[txSaveUnfinishedList];
  s.ReadingOut = t[txReadingOutX];
  if (!t[txYouAreAboutToOpenN].empty()) s.OpenManyQuestion = t[txYouAreAboutToOpenN];
  s.RemoveAll = t[txRemoveAllFiles];
  s.RemoveSelected = t[txRemoveSelectedFiles];
  s.RemoveNotSelected = t[txRemoveNotSelectedFiles];
  s.RemoveNonexistent = t[txRemoveNonexistentFiles];
  s.RemoveByStatus = t[txRemoveFilesWithThisStatus];
  s.RemoveByOtherStatus = t[txRemoveFilesWithOtherStatusThan];
  s.CopyToClipboard = t[txCopyToClipboard];
  s.Filter = t[txFilter];
  s.Name = t[txName];
  s.Extension = t[txExtension];
  s.Format = t[txFormat];
  s.Options = t[txOptions];
  s.Properties = t[txProperties];
  s.InterpretAsRegex = t[txInterpretAsRegularExpression];
  s.FilterDesMultiCommaSemicolon = t[txMultipleTermsCanBeSeparatedBy];
  s.IncludeHiddenFilesAndFolders = t[txIncludeHiddenFilesAndFolders];
  s.ApplyFilterOnlyForFolderSearch = t[txApplyFilterOnlyWhenSearchingFolders];
  s.ApplyFilterAlsoForSingleFiles = t[txApplyFilterAlsoWhenAddingSingle];
  s.AddFilesDialogTitle = t[txAddFiles];
  // This caption is emptied, not taken from the table.
  s.AddFolderDialogCaption.clear();
  s.MatchCase = t[txMatchCase];
  s.OnlyTextFiles = t[txOnlyTextFiles];
  s.UpdateFileListAfterFilterChange = t[txUpdateFileListAfterFilterChange];
  s.Always = t[txAlways];
  s.Ask = t[txAsk];
  s.Never = t[txNever];
  s.Settings = t[txSettings];
  s.Update = t[txUpdate];
  s.Application = t[txApplication];
  s.Colors = t[txColors];
  s.Column = t[txColumn];
  s.Columns = t[txColumns];
  s.Category = t[txCategory];
  s.Documents = t[txDocuments];
  s.Images = t[txImages];
  s.CheckSums = t[txCheckSums];
  s.TextFiles = t[txTextFiles];
  s.Videos = t[txVideos];
  s.AudioFiles = t[txAudioFiles];
  s.Attributes = t[txAttributes];
  s.TextFile = t[txTextFile];
  s.AllFiles = t[txAllFiles];

  TFileExtensionFilterObj &ext = core.FileExtensionFilter();
  ext.StrAllFiles = t[txAllFiles];
  ext.StrFonts = t[txFonts];
  ext.StrImages = t[txImages];
  ext.StrTextFiles = t[txTextFiles];
  ext.StrDocuments = t[txDocuments];
  ext.StrFiles = t[txFiles];

  // The 13 here matches the rows of kCategoryTextIds; category 11 gets its names through the
  // fallback.
  for (int32_t i = 0; i < 13; ++i) {
    s.CategorySingular[static_cast<size_t>(i)] = GetFileCategoryNameSpr(i);
    s.CategoryPlural[static_cast<size_t>(i)] = GetFileCategoryNamePluralSpr(i);
  }

  std::string notFound = t[txFileNotFound];
  // Every dot is removed, not only a trailing one.
  std::erase(notFound, '.');
  const std::string err = t[txError];
  // The order is that of the Status index: 0 new, 1 modified, 2 not modified, 3 processed, 4 the
  // bare error text, and 5..10 the error text, " - " and a reason. Index 5 is the error text, " -
  // " and the dot-free not-found text.
  core.StatusTexts() = {t[txNew], t[txModified], t[txNotModified], t[txProcessed], err,
                        err + " - " + notFound, err + " - " + t[txInvalidFilename],
                        err + " - " + t[txFileAlreadyExists], err + " - " + t[txLoadingFailed],
                        err + " - " + t[txProcessingFailed], err + " - " + t[txSavingFailed]};

  core.ColumnRebuildSuppressed = false;
  // One rebuild after all captions are in, with the arguments SetColumnCaption uses.
  core.RebuildColumns(true, false, false);
  return true;
}

} // namespace ombrix
