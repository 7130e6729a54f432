#include "filelist/core/FileListLanguage.h"

#include "filelist/core/FileListCategories.h"
#include "filelist/core/FileListColumnRegistry.h"
#include "filelist/core/FileListCore.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"

#include <array>

namespace ombrix {

namespace {

struct TCategoryTextIds { int32_t singular, plural; };
// Category 11 has no text of its own and stays English.
constexpr std::array<TCategoryTextIds, 13> kCategoryTextIds{{
    {txFolder, txFolders}, {txText, txTextFiles}, {txImage, txImages}, {txAudio, txAudioFiles},
    {txVideo, txVideos}, {txDocument, txDocuments}, {txSpreadsheet, txSpreadsheets}, {txWebPage, txWebPages},
    {txFont, txFonts}, {txExecutable, txExecutables}, {txArchive, txArchives}, {-1, -1},
    {txOthers, txOthers}}};


std::string CategoryNameSpr(int32_t category, bool plural) {
  if (category < 0 || category >= static_cast<int32_t>(kCategoryTextIds.size())) return {};
  const TCategoryTextIds &ids = kCategoryTextIds[static_cast<size_t>(category)];
  const int32_t id = plural ? ids.plural : ids.singular;
  if (id < 0) return GetFileCategoryName(category, plural);
  return TextTable[id];
}

std::string PropertyGroup(int32_t id) { return TextTable[id] + " " + TextTable[txProperty]; }

} // namespace

std::string GetFileCategoryNameSpr(int32_t category) { return CategoryNameSpr(category, false); }
std::string GetFileCategoryNamePluralSpr(int32_t category) { return CategoryNameSpr(category, true); }

std::string GetColumnTypeCaptionSpr(TFileListViewColumnType type) {
  const TFileListColumnRegistryRec *rec = FindColumnRegistryRec(type);
  if (!rec) return {};
  if (rec->TextId < 0) return rec->FixedCaption ? rec->FixedCaption : "";
  if (rec->TextId2 > 0) return TextTable[rec->TextId] + " " + TextTable[rec->TextId2];
  return TextTable[rec->TextId];
}

std::string GetColumnGroupCaptionSpr(TFileListViewColumnType type) {
  switch (type) {
  case flvColName: case flvColExt: case flvColPath: case flvColPathLength:
    return TextTable[txFileName];
  case flvColFolder: case flvColFileCountDirect: case flvColFolderCountDirect: case flvColFileCountAll:
  case flvColFolderCountAll: case flvColFolderLevel: case flvColFolderDeepness:
    return TextTable[txFolder];
  case flvColDate: case flvColDateModified: case flvColDateAccessed: case flvColDateCreated:
    return TextTable[txFileDate];
  case flvColType: case flvColSize:
    return TextTable[txFileProperty];
  case flvColVolumeName:
    return TextTable[txDataMedium];
  case flvColTextEncoding: case flvColTextBOM: case flvColTextEncodingWithBOM: case flvColTextLineBreakType:
  case flvColTextLineCount: case flvColTextCharCount: case flvColTextWordCount:
    return PropertyGroup(txTextFile);
  case flvColImageWidth: case flvColImageHeight: case flvColImageAspectRatio: case flvColImageColorDepth:
  case flvColImageResHoriz: case flvColImageResVert: case flvColImageImgCount:
    return PropertyGroup(txImage);
  case flvColVideoWidth: case flvColVideoHeight: case flvColVideoAspectRatio: case flvColVideoDuration:
  case flvColVideoFPS: case flvColVideoBitrate:
    return PropertyGroup(txVideo);
  case flvColAudioArtist: case flvColAudioTitle: case flvColAudioAlbum: case flvColAudioTrack:
  case flvColAudioDiscNumber: case flvColAudioDuration: case flvColAudioYear: case flvColAudioGenre:
  case flvColAudioComment: case flvColAudioSampleRate: case flvColAudioBitRate: case flvColAudioChannels:
    return PropertyGroup(txAudioFile);
  case flvColDocumentAuthor: case flvColDocumentTitle: case flvColDocumentPageCount:
    return PropertyGroup(txDocument);
  case flvColCheckSumMD5: case flvColCheckSumCRC32: case flvColCheckSumCRC32B: case flvColCheckSumSHA1:
  case flvColCheckSumSHA2_224: case flvColCheckSumSHA2_256: case flvColCheckSumSHA2_384:
  case flvColCheckSumSHA2_512:
    return TextTable[txCheckSum];
  case flvColAttributeHidden: case flvColAttributeReadOnly: case flvColAttributeRating: case flvColAttributeLink:
    return TextTable[txFileAttribute];
  case flvColStatus:
    return TextTable[txStatus];
  case flvColNumbering:
    return TextTable[txGeneral];
  case flvColCustomStr: case flvColCustomInt: case flvColCustomDynamicContent:
    return TextTable[txDynamic];
  default:
    return TextTable[txUnknown];
  }
}

void TFileListCore::SetColumnCaption(TFileListViewColumnType type, int32_t subIndex, const std::string &caption) {
  const int32_t index = FindColumnInfo(type, subIndex, false);
  if (index < 0) return;
  columnInfos_[static_cast<size_t>(index)].Caption = caption;
  RebuildColumns(true, false, false);
}

bool ApplyFileListLanguage(TFileListCore &core) {
  if (TextTable.IsEmpty()) return false;
  const TTextTable &t = TextTable;
  core.ColumnRebuildSuppressed = true;

  for (const TFileListColumnRegistryRec &rec : FileListColumnRegistry()) {
    const std::string caption = GetColumnTypeCaptionSpr(rec.ColumnType);
    core.SetColumnTypeCaption(rec.ColumnType, caption);
    core.ExportFormatInfo().ColumnFormats[static_cast<size_t>(rec.ColumnType)].Caption = caption;
  }

  TFileListViewStrRes &s = core.Texts();
  s.Ok = t[182]; s.Cancel = t[190]; s.Yes = t[183]; s.No = t[184];
  s.Reset = t[116]; s.ResetToDefault = t[117];
  s.File = t[9]; s.Files = t[10]; s.FileList = t[245]; s.FileLists = t[246];
  s.Line = t[125]; s.Lines = t[126]; s.Character = t[383]; s.Characters = t[384];
  s.Word = t[386]; s.Words = t[387];
  s.SearchSubDirs = t[265]; s.SearchFolder = t[499]; s.AddFilesFromFolder = t[504]; s.AddFiles = t[497];
  s.Error = t[7]; s.DirectoryNotFound = t[171];
  s.CurrentFile = t[509]; s.CurrentFolder = t[510]; s.SearchedFiles = t[511]; s.SearchedFolders = t[512];
  s.Found = t[513]; s.LastFound = t[514];
  s.Note = t[4]; s.RefilterText = t[338]; s.RefilterQuestion = t[339];
  s.Open = t[214]; s.OpenContainingFolder = t[266]; s.ImportFileList = t[253]; s.ExportFileList = t[254];
  s.RemoveAll = t[52]; s.RemoveSelected = t[59]; s.RemoveNotSelected = t[60]; s.RemoveNonexistent = t[57];
  s.RemoveByStatus = t[54]; s.RemoveByOtherStatus = t[55]; s.CopyToClipboard = t[527];
  s.Filter = t[88]; s.Name = t[229]; s.Extension = t[288]; s.Format = t[284]; s.Options = t[24];
  s.Properties = t[313];
  s.InterpretAsRegex = t[104]; s.FilterDesMultiCommaSemicolon = t[90]; s.IncludeHiddenFilesAndFolders = t[335];
  s.ApplyFilterOnlyForFolderSearch = t[336]; s.ApplyFilterAlsoForSingleFiles = t[337];
  s.AddFilesDialogTitle = t[497];
  s.AddFolderDialogCaption.clear();
  s.MatchCase = t[101]; s.OnlyTextFiles = t[549];
  s.UpdateFileListAfterFilterChange = t[92]; s.Always = t[187]; s.Ask = t[189]; s.Never = t[188];
  s.Settings = t[11]; s.Update = t[32]; s.Application = t[67];
  s.Colors = t[588]; s.Column = t[558]; s.Columns = t[559]; s.Category = t[234];
  s.Documents = t[561]; s.Images = t[567]; s.CheckSums = t[340]; s.TextFiles = t[548]; s.Videos = t[710];
  s.AudioFiles = t[693]; s.Attributes = t[323]; s.TextFile = t[547]; s.AllFiles = t[568];

  TFileExtensionFilterObj &ext = core.FileExtensionFilter();
  ext.StrAllFiles = t[568]; ext.StrFonts = t[572]; ext.StrImages = t[567];
  ext.StrTextFiles = t[548]; ext.StrDocuments = t[561]; ext.StrFiles = t[10];

  for (int32_t i = 0; i < 13; ++i) {
    s.CategorySingular[static_cast<size_t>(i)] = GetFileCategoryNameSpr(i);
    s.CategoryPlural[static_cast<size_t>(i)] = GetFileCategoryNamePluralSpr(i);
  }

  std::string notFound = t[149];
  std::erase(notFound, '.');
  const std::string err = t[7];
  core.StatusTexts() = {t[226], t[318], t[543], t[518], err, err + " - " + notFound, err + " - " + t[142],
                        err + " - " + t[153], err + " - " + t[144], err + " - " + t[145], err + " - " + t[146]};

  core.ColumnRebuildSuppressed = false;
  core.RebuildColumns(true, false, false);
  return true;
}

} // namespace ombrix
