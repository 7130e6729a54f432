/*
 * Builds the fixed table of file-list columns and the functions that turn one list entry into one
 * cell's raw value. Each row pairs display and grouping settings with a Value function; callers
 * first gather the entry's side records with TFileListRecordArrays::RecordsOf, limited to the
 * row's Needs mask, then pass entry, records and context to Value. An absent side record gives a
 * value marked not present that carries the column's default key. An entry whose status could not
 * be read gives a value flagged Unknown instead. A compile-time check keeps the rows in enum order
 * so ColumnValueRec can index the table by column type.
 */
#include "filelist/core/FileListColumnValues.h"

#include "base/OBLBasicPaths.h"
#include "filelist/core/FileListColumnRegistry.h"
#include "texts/SprTextIds.h"

#include <array>
#include <limits>

namespace ombrix {

namespace {

using E = const TFileListViewItem &;
using R = const TFileListCellRecords &;
using C = const TFileListValueContext &;

// Shared builder for numeric values: fields are filled in aggregate order integer, real, text,
// extra1, extra2, present, and the text view is always left empty, so a numeric column never
// carries text.
constexpr TFileListRawValue Number(int64_t integer, double real, int32_t extra1, int32_t extra2, bool present) {
  // Unknown is not among the initialised fields, so it takes whatever default the struct gives it;
  // UnknownStatusValue sets it afterwards.
  return TFileListRawValue{integer, real, std::string_view(), extra1, extra2, present};
}

// Integer-keyed value with the real key left at 0. The two extras carry side data that some
// columns attach for display, such as the BOM flag and encoding of the encoding columns, or the
// pixel size and unit of the resolution columns.
constexpr TFileListRawValue Int(int64_t value, int32_t extra1 = 0, int32_t extra2 = 0) {
  return Number(value, 0, extra1, extra2, true);
}

// Real-keyed value with the integer key left at 0; dates, durations, frame rates and aspect ratios
// use it.
constexpr TFileListRawValue Real(double value, int32_t extra1 = 0, int32_t extra2 = 0) {
  return Number(0, value, extra1, extra2, true);
}

// The value keeps a string_view, not a copy, so the characters it points at must outlive the
// returned value; every numeric field is zero and present is true.
constexpr TFileListRawValue Text(std::string_view value) { return TFileListRawValue{0, 0, value, 0, 0, true}; }

// No record: the sort's default of the column.
constexpr TFileListRawValue Missing(int64_t value = 0) { return Number(value, 0, 0, 0, false); }

// A value of the entry's status where that could not be read.
constexpr TFileListRawValue UnknownStatusValue() {
  // Not present, with the smallest int64 and negative infinity as its two keys, so under either
  // key it compares below every value a real entry can give.
  TFileListRawValue v = Number(std::numeric_limits<int64_t>::min(), -std::numeric_limits<double>::infinity(), 0, 0,
                               false);
  // Set after construction because Number has no parameter for it; this flag is what tells an
  // unreadable status apart from a merely absent record, which is also not present.
  v.Unknown = true;
  return v;
}

// Used for columns whose value comes from reading the entry itself, such as size and read-only.
// With StatusUnknown set, a stored size of 4096 is ignored and the unknown value is returned
// instead.
TFileListRawValue StatusInt(E e, int64_t value) { return e.StatusUnknown ? UnknownStatusValue() : Int(value); }

// Bounds-checked lookup into one record array. A negative slot such as -1, or one at or past the
// end, returns nullptr, and each Value function turns that into Missing.
template <typename T> const T *At(std::span<const T> array, int32_t slot) {
  // The sign test runs before the cast, so a negative slot never becomes a huge size_t that could
  // pass the size comparison.
  return slot >= 0 && static_cast<size_t>(slot) < array.size() ? &array[static_cast<size_t>(slot)] : nullptr;
}

// Pointer-to-member template, so one body serves every folder count column; a missing folder
// record sorts with key 0.
template <int32_t TFileListViewFolderInfo::*Field> TFileListRawValue FolderCount(E, R r, C) {
  return r.Folder ? Int(r.Folder->*Field) : Missing();
}

// Text statistics (lines, characters, words) default to -1 when the entry has no text record, so
// such entries key below a text with 0 lines.
template <int32_t TFileListViewTextInfo::*Field> TFileListRawValue TextCount(E, R r, C) {
  return r.Text ? Int(r.Text->*Field) : Missing(-1);
}

// Image numbers default to -1 when absent, the same as the text counts, so entries without an
// image record key below a real width, height, depth or frame count of 0.
template <int32_t TFileListViewImageInfo::*Field> TFileListRawValue ImageNumber(E, R r, C) {
  return r.Image ? Int(r.Image->*Field) : Missing(-1);
}

// The missing default is a template argument because video columns differ: width and height use
// -1, bitrate uses 0.
template <int32_t TFileListViewVideoInfo::*Field, int64_t Default> TFileListRawValue VideoNumber(E, R r, C) {
  return r.Video ? Int(r.Video->*Field) : Missing(Default);
}

// Video reals (duration, frames per second) default to 0 when the entry has no video record.
template <double TFileListViewVideoInfo::*Field> TFileListRawValue VideoReal(E, R r, C) {
  return r.Video ? Real(r.Video->*Field) : Missing();
}

// The returned text is a view into the audio record's string, so it lasts only as long as that
// record does.
template <std::string TFileListViewAudioInfo::*Field> TFileListRawValue AudioText(E, R r, C) {
  return r.Audio ? Text(r.Audio->*Field) : Missing();
}

// Audio numbers take their missing default per column: 0 for sample rate and bitrate, -1 for
// channels.
template <int32_t TFileListViewAudioInfo::*Field, int64_t Default> TFileListRawValue AudioNumber(E, R r, C) {
  return r.Audio ? Int(r.Audio->*Field) : Missing(Default);
}

// Document strings, viewed in place like the audio strings; a missing record gives an empty
// not-present value with key 0.
template <std::string TFileListViewDocumentInfo::*Field> TFileListRawValue DocumentText(E, R r, C) {
  return r.Document ? Text(r.Document->*Field) : Missing();
}

// The TDateTime is passed to Real and used as a real key. An unknown status overrides the stored
// date whatever it holds.
template <TDateTime TFileListViewItem::*Field> TFileListRawValue EntryDate(E e, R, C) {
  return e.StatusUnknown ? UnknownStatusValue() : Real(e.*Field);
}

// A file system that keeps no creation time gives none: unknown, not a date
// of 30.12.1899.
TFileListRawValue CreationDate(E e, R r, C c) {
  // The zero test runs first, so a zero creation date is reported as unknown even when the entry's
  // status was read without trouble; any other date then still goes through the status check in
  // EntryDate.
  return e.DateCreated == 0 ? UnknownStatusValue() : EntryDate<&TFileListViewItem::DateCreated>(e, r, c);
}

// The column type is a template argument, so each checksum column gets its own function and
// CheckSumSlotOfColumnType maps it to the index of its string inside the entry's checksum record.
template <TFileListViewColumnType Type> TFileListRawValue CheckSum(E, R r, C) {
  return r.CheckSum ? Text((*r.CheckSum)[static_cast<size_t>(CheckSumSlotOfColumnType(Type))]) : Missing();
}

// The integer key is the encoding alone, so files of one encoding sort together whether or not
// they have a BOM; extra1 carries the BOM flag (1 or 0) and extra2 the encoding again for display.
TFileListRawValue Encoding(E, R r, C) {
  if (!r.Text) return Missing(-1);
  return Int(int64_t{r.Text->Encoding}, r.Text->BOM ? 1 : 0, static_cast<int32_t>(r.Text->Encoding));
}

TFileListRawValue EncodingWithBOM(E, R r, C) {
  if (!r.Text) return Missing(-1);
  const int32_t bom = r.Text->BOM ? 1 : 0;
  // Folds the BOM into the key as encoding times ten plus the flag. For encoding 3 this gives 31
  // with a BOM and 30 without, so both variants sort next to each other yet apart; the flag is
  // only ever 0 or 1, so keys of different encodings never overlap.
  return Int(int64_t{r.Text->Encoding} * 10 + bom, bom, static_cast<int32_t>(r.Text->Encoding));
}

TFileListRawValue ImageRatio(E, R r, C) {
  // The real key is the aspect factor stored in the record, and width and height ride in extra1
  // and extra2. A 1920 by 1080 image sorts by its factor and carries 1920 and 1080 alongside it
  // for display.
  return r.Image ? Real(r.Image->AspectRatioFactor, r.Image->Width, r.Image->Height) : Missing();
}

TFileListRawValue VideoRatio(E, R r, C) {
  // Same layout as ImageRatio, built from the video record.
  return r.Video ? Real(r.Video->AspectRatioFactor, r.Video->Width, r.Video->Height) : Missing();
}

// The combined columns: the image's value when the entry has image
// information, else the video's (durations: the audio's, else the video's).
TFileListRawValue CombinedRatio(E e, R r, C c) { return r.Image ? ImageRatio(e, r, c) : VideoRatio(e, r, c); }

// Image data wins: an entry with both an image and a video record reports the image's width. With
// neither, the key is -1, matching the separate width columns.
TFileListRawValue CombinedWidth(E, R r, C) {
  return r.Image ? Int(r.Image->Width) : r.Video ? Int(r.Video->Width) : Missing(-1);
}

// Same priority and default as CombinedWidth, so the width and height shown for one entry come
// from the same record.
TFileListRawValue CombinedHeight(E, R r, C) {
  return r.Image ? Int(r.Image->Height) : r.Video ? Int(r.Video->Height) : Missing(-1);
}

// Audio comes before video here, unlike the image-first width, height and ratio columns; with
// neither record the duration is missing with key 0.
TFileListRawValue CombinedDuration(E, R r, C) {
  return r.Audio ? Real(r.Audio->Duration) : r.Video ? Real(r.Video->Duration) : Missing();
}

// The context's SubIndex picks which of the entry's custom strings this column shows. A missing
// custom record, a negative index or one past the end all give a missing value with key 0.
TFileListRawValue CustomStr(E, R r, C c) {
  if (!r.CustomStr || c.SubIndex < 0 || static_cast<size_t>(c.SubIndex) >= r.CustomStr->size()) return Missing();
  return Text((*r.CustomStr)[static_cast<size_t>(c.SubIndex)]);
}

// Same checks as CustomStr against the integer list; a missing or out-of-range value keys as 0,
// the same as a stored 0, differing only in the present flag.
TFileListRawValue CustomInt(E, R r, C c) {
  if (!r.CustomInt || c.SubIndex < 0 || static_cast<size_t>(c.SubIndex) >= r.CustomInt->size()) return Missing();
  return Int((*r.CustomInt)[static_cast<size_t>(c.SubIndex)]);
}

using TFolder = TFileListViewFolderInfo;
using TText = TFileListViewTextInfo;
using TImage = TFileListViewImageInfo;
using TAudio = TFileListViewAudioInfo;
using TVideo = TFileListViewVideoInfo;
using TDoc = TFileListViewDocumentInfo;

// Sort kinds and key defaults of missing records are part of the sort's
// result (a missing count sorts as -1 or 0 per column): keep them as they are.
// clang-format off
constexpr std::array<TFileListColumnRec, kFileListColumnTypeCount - 2> kValues{{
  {.ColumnType = flvColName, .Key = "name", .Caption = "Name", .TextId = txName, .Width = 150, .Kind = flvkText,
   .Show = flvsName, .LowerCaseKey = true, .GroupKey = true, .Group = flgFileName, .Editing = fletCaption,
   .GroupChoice = 3, .GroupChoiceText = txFileNameWithoutExtension,
   .Value = [](E e, R, C) { return Text(e.FileName()); }},
  {.ColumnType = flvColExt, .Key = "ext", .Caption = "Format", .TextId = txFormat, .Width = 80, .Kind = flvkText,
   .Show = flvsText, .LowerCaseKey = true, .GroupKey = true, .Group = flgFileName, .Editing = fletCaption,
   .GroupChoice = 2, .GroupChoiceText = txFormat, .Value = [](E e, R, C) { return Text(e.Ext()); }},
  {.ColumnType = flvColType, .Key = "type", .Caption = "Type", .TextId = txType, .Width = 90, .Kind = flvkInteger,
   .Show = flvsCategory, .GroupKey = true, .Group = flgFileProperty, .Editing = fletCaption, .GroupChoice = 1,
   .GroupChoiceText = txType, .Value = [](E e, R, C) { return Int(e.FileCategory); }},
  {.ColumnType = flvColSize, .Key = "size", .Caption = "Size", .TextId = txSize, .Width = 100, .RightAligned = true,
   .OutputRightAligned = true, .Kind = flvkInteger, .Show = flvsSize, .Group = flgFileProperty,
   .Editing = fletSizeCaption, .Value = [](E e, R, C) { return StatusInt(e, e.Size); }},
  {.ColumnType = flvColDate, .Key = "date", .Caption = "Date", .TextId = txDate, .Width = 135, .Kind = flvkReal,
   .Show = flvsDate, .Group = flgFileDate, .Editing = fletLocaleDate,
   .Value = EntryDate<&TFileListViewItem::FileDate>},
  {.ColumnType = flvColPath, .Key = "path", .Caption = "Path", .TextId = txPath, .Width = 300, .Kind = flvkText,
   .Show = flvsPath, .LowerCaseKey = true, .GroupKey = true, .Group = flgFileName, .Editing = fletCaption,
   .ViewFilter = true, .GroupChoice = 4, .GroupChoiceText = txPath,
   .Value = [](E e, R, C) { return Text(e.FullPath()); }},
  {.ColumnType = flvColFolder, .Key = "folder", .Caption = "Folder", .TextId = txFolder, .Width = 90,
   .Kind = flvkText, .Show = flvsText, .LowerCaseKey = true, .GroupKey = true, .Group = flgFolder,
   .Editing = fletCaption, .GroupChoice = 5, .GroupChoiceText = txFolder,
   .Value = [](E e, R, C c) { return Text(FolderNameAtLevelView(e.FullPath(), c.FolderLevel)); }},
  // Every row keys alike: sorting by it keeps the order.
  {.ColumnType = flvColNumbering, .Key = "numbering", .Caption = "Number", .TextId = txNumberSerial, .Width = 90,
   .RightAligned = true, .OutputRightAligned = true, .Kind = flvkInteger, .Show = flvsNumbering, .Group = flgGeneral,
   .Editing = fletCaption, .Value = [](E, R, C) { return Int(0); }},
  {.ColumnType = flvColFileCountDirect, .Key = "filecount_direct", .Caption = "File Count Direct", .TextId = txFiles,
   .TextId2 = txDirect, .Width = 90, .RightAligned = true, .Needs = flnFolderInfo, .OutputRightAligned = true,
   .Kind = flvkInteger, .Show = flvsInteger, .Group = flgFolder, .Editing = fletNone,
   .Value = FolderCount<&TFolder::FileCountDirect>},
  {.ColumnType = flvColFolderCountDirect, .Key = "foldercount_direct", .Caption = "Folder Count Direct",
   .TextId = txFolders, .TextId2 = txDirect, .Width = 90, .RightAligned = true, .Needs = flnFolderInfo,
   .OutputRightAligned = true, .Kind = flvkInteger, .Show = flvsInteger, .Group = flgFolder, .Editing = fletNone,
   .Value = FolderCount<&TFolder::FolderCountDirect>},
  {.ColumnType = flvColFileCountAll, .Key = "filecount_all", .Caption = "File Count", .TextId = txFileCount,
   .Width = 90, .RightAligned = true, .Needs = flnFolderInfo, .OutputRightAligned = true, .Kind = flvkInteger,
   .Show = flvsInteger, .Group = flgFolder, .Editing = fletNone, .Value = FolderCount<&TFolder::FileCountAll>},
  {.ColumnType = flvColFolderCountAll, .Key = "foldercount_all", .Caption = "Folder Count", .TextId = txFolderCount,
   .Width = 90, .RightAligned = true, .Needs = flnFolderInfo, .OutputRightAligned = true, .Kind = flvkInteger,
   .Show = flvsInteger, .Group = flgFolder, .Editing = fletNone, .Value = FolderCount<&TFolder::FolderCountAll>},
  {.ColumnType = flvColPathLength, .Key = "path_length", .Caption = "Path Length", .TextId = txPathLength,
   .Width = 90, .RightAligned = true, .OutputRightAligned = true, .Kind = flvkInteger, .Show = flvsInteger,
   .GroupKey = true, .Group = flgFileName, .Editing = fletCaption, .GroupChoice = 6, .GroupChoiceText = txPathLength,
   .Value = [](E e, R, C) { return Int(e.PathLength()); }},
  {.ColumnType = flvColFolderLevel, .Key = "folder_level", .Caption = "Folder Level", .TextId = txFolderLevel,
   .Width = 90, .RightAligned = true, .OutputRightAligned = true, .Kind = flvkInteger, .Show = flvsInteger,
   .GroupKey = true, .Group = flgFolder, .Editing = fletCaption, .GroupChoice = 7, .GroupChoiceText = txFolderLevel,
   .Value = [](E e, R, C) { return Int(e.FolderLevel()); }},
  {.ColumnType = flvColFolderDeepness, .Key = "folder_deepness", .Caption = "Deepness", .TextId = txDeepness,
   .Width = 90, .RightAligned = true, .Needs = flnFolderInfo, .OutputRightAligned = true, .Kind = flvkInteger,
   .Show = flvsInteger, .Group = flgFolder, .Editing = fletNone, .Value = FolderCount<&TFolder::FolderDeepness>},
  {.ColumnType = flvColVolumeName, .Key = "volume_name", .Caption = "Volume Name", .TextId = txVolumeName,
   .Width = 110, .Needs = flnVolume, .Kind = flvkText, .Show = flvsText, .GroupKey = true, .Group = flgDataMedium,
   .Editing = fletRawText, .GroupChoice = 8, .GroupChoiceText = txVolumeName,
   .Value = [](E, R r, C) { return r.Volume ? Text(r.Volume->VolumeName.str()) : Missing(); }},
  {.ColumnType = flvColDateModified, .Key = "date_modified", .Caption = "Modified", .TextId = txModified,
   .Width = 135, .Kind = flvkReal, .Show = flvsDate, .Group = flgFileDate, .Editing = fletNone,
   .Value = EntryDate<&TFileListViewItem::DateModified>},
  {.ColumnType = flvColDateAccessed, .Key = "date_accessed", .Caption = "Accessed", .TextId = txAccessed,
   .Width = 135, .Kind = flvkReal, .Show = flvsDate, .Group = flgFileDate, .Editing = fletNone,
   .Value = EntryDate<&TFileListViewItem::DateAccessed>},
  {.ColumnType = flvColDateCreated, .Key = "date_created", .Caption = "Created", .TextId = txCreated, .Width = 135,
   .Kind = flvkReal, .Show = flvsDate, .Group = flgFileDate, .Editing = fletNone,
   .Value = CreationDate},
  {.ColumnType = flvColTextEncoding, .Key = "text_encoding", .Caption = "Encoding", .TextId = txEncoding,
   .Width = 100, .Needs = flnText, .Kind = flvkInteger, .Show = flvsEncoding, .GroupKey = true, .Group = flgTextFile,
   .Editing = fletNone, .GroupChoice = 23, .GroupChoiceText = txTextEncoding, .Value = Encoding},
  {.ColumnType = flvColTextBOM, .Key = "text_bom", .Caption = "BOM", .FixedCaption = "BOM", .Width = 45,
   .Needs = flnText, .Kind = flvkInteger, .Show = flvsYesNo, .GroupKey = true, .Group = flgTextFile,
   .Editing = fletNone, .GroupChoice = 25, .GroupChoiceText = txTextBOM,
   .Value = [](E, R r, C) { return r.Text ? Int(r.Text->BOM ? 1 : 0) : Missing(-1); }},
  {.ColumnType = flvColTextEncodingWithBOM, .Key = "text_encodingwithbom", .Caption = "Encoding",
   .TextId = txEncoding, .Width = 110, .Needs = flnText, .Kind = flvkInteger, .Show = flvsEncoding, .GroupKey = true,
   .Group = flgTextFile, .Editing = fletNone, .GroupChoice = 24, .GroupChoiceText = txTextEncodingBOM,
   .GroupChoiceKey = "text_encoding_bom", .Value = EncodingWithBOM},
  {.ColumnType = flvColTextLineBreakType, .Key = "text_linebreaktype", .Caption = "Line Break", .TextId = txLineBreak,
   .Width = 95, .Needs = flnText, .Kind = flvkInteger, .Show = flvsLineBreak, .GroupKey = true, .Group = flgTextFile,
   .Editing = fletNone, .GroupChoice = 26, .GroupChoiceText = txTextLineBreak,
   .Value = [](E, R r, C) { return r.Text ? Int(int64_t{r.Text->LineBreak}) : Missing(-1); }},
  {.ColumnType = flvColTextLineCount, .Key = "text_linecount", .Caption = "Lines", .TextId = txLines, .Width = 70,
   .RightAligned = true, .Needs = flnText, .OutputRightAligned = true, .Kind = flvkInteger, .Show = flvsInteger,
   .Group = flgTextFile, .Editing = fletNone, .Value = TextCount<&TText::Lines>},
  {.ColumnType = flvColTextCharCount, .Key = "text_charcount", .Caption = "Characters", .TextId = txCharacters,
   .Width = 70, .RightAligned = true, .Needs = flnText, .OutputRightAligned = true, .Kind = flvkInteger,
   .Show = flvsInteger, .Group = flgTextFile, .Editing = fletNone, .Value = TextCount<&TText::Chars>},
  {.ColumnType = flvColTextWordCount, .Key = "text_wordcount", .Caption = "Words", .TextId = txWords, .Width = 70,
   .RightAligned = true, .Needs = flnText, .OutputRightAligned = true, .Kind = flvkInteger, .Show = flvsInteger,
   .Group = flgTextFile, .Editing = fletNone, .Value = TextCount<&TText::Words>},
  {.ColumnType = flvColImageWidth, .Key = "image_width", .Caption = "Width", .TextId = txWidth, .Width = 80,
   .RightAligned = true, .Needs = flnImage, .OutputRightAligned = true, .Kind = flvkInteger, .Show = flvsInteger,
   .GroupKey = true, .Group = flgImage, .Editing = fletNone, .GroupChoice = 19, .GroupChoiceText = txImagesWidth,
   .Value = ImageNumber<&TImage::Width>},
  {.ColumnType = flvColImageHeight, .Key = "image_height", .Caption = "Height", .TextId = txHeight, .Width = 80,
   .RightAligned = true, .Needs = flnImage, .OutputRightAligned = true, .Kind = flvkInteger, .Show = flvsInteger,
   .GroupKey = true, .Group = flgImage, .Editing = fletNone, .GroupChoice = 20, .GroupChoiceText = txImagesHeight,
   .Value = ImageNumber<&TImage::Height>},
  {.ColumnType = flvColImageAspectRatio, .Key = "image_aspectratio", .Caption = "Aspect Ratio",
   .TextId = txAspectRatio, .Width = 110, .RightAligned = true, .Needs = flnImage, .Kind = flvkReal,
   .Show = flvsRatio, .Group = flgImage, .Editing = fletNone, .Value = ImageRatio},
  {.ColumnType = flvColImageColorDepth, .Key = "image_colordepth", .Caption = "Color Depth", .TextId = txColorDepth,
   .Width = 80, .RightAligned = true, .Needs = flnImage, .OutputRightAligned = true, .Kind = flvkInteger,
   .Show = flvsColorDepth, .GroupKey = true, .Group = flgImage, .Editing = fletNone, .GroupChoice = 21,
   .GroupChoiceText = txImagesColorDepth, .Value = ImageNumber<&TImage::BitsPerPixel>},
  {.ColumnType = flvColImageResHoriz, .Key = "image_reshoriz", .Caption = "Horizontal Resolution",
   .TextId = txHorizontalResolution, .Width = 80, .RightAligned = true, .Needs = flnImage, .OutputRightAligned = true,
   .Kind = flvkInteger, .Show = flvsResolution, .Group = flgImage, .Editing = fletNone,
   .Value = [](E, R r, C) { return r.Image ? Int(r.Image->ResolutionX, r.Image->Width, r.Image->ResolutionUnit) : Missing(-1); }},
  {.ColumnType = flvColImageResVert, .Key = "image_resvert", .Caption = "Vertical Resolution",
   .TextId = txVerticalResolution, .Width = 80, .RightAligned = true, .Needs = flnImage, .OutputRightAligned = true,
   .Kind = flvkInteger, .Show = flvsResolution, .Group = flgImage, .Editing = fletNone,
   .Value = [](E, R r, C) { return r.Image ? Int(r.Image->ResolutionY, r.Image->Height, r.Image->ResolutionUnit) : Missing(-1); }},
  {.ColumnType = flvColImageImgCount, .Key = "image_imgcount", .Caption = "Image Count", .TextId = txImageCount,
   .Width = 80, .RightAligned = true, .Needs = flnImage, .OutputRightAligned = true, .Kind = flvkInteger,
   .Show = flvsInteger, .GroupKey = true, .Group = flgImage, .Editing = fletNone, .GroupChoice = 22,
   .GroupChoiceText = txImagesImageCount, .GroupChoiceKey = "image_imagecount",
   .Value = ImageNumber<&TImage::FrameCount>},
  {.ColumnType = flvColAudioArtist, .Key = "audio_artist", .Caption = "Artist", .TextId = txArtist, .Width = 100,
   .Needs = flnAudio, .Kind = flvkText, .Show = flvsText, .GroupKey = true, .Group = flgAudio, .Editing = fletRawText,
   .ViewFilter = true, .GroupChoice = 9, .GroupChoiceText = txAudioArtist, .Value = AudioText<&TAudio::Artist>},
  {.ColumnType = flvColAudioTitle, .Key = "audio_title", .Caption = "Title", .TextId = txTitle, .Width = 120,
   .Needs = flnAudio, .Kind = flvkText, .Show = flvsText, .GroupKey = true, .Group = flgAudio, .Editing = fletRawText,
   .ViewFilter = true, .GroupChoice = 10, .GroupChoiceText = txAudioTitle, .Value = AudioText<&TAudio::Title>},
  {.ColumnType = flvColAudioAlbum, .Key = "audio_album", .Caption = "Album", .TextId = txAlbum, .Width = 120,
   .Needs = flnAudio, .Kind = flvkText, .Show = flvsText, .GroupKey = true, .Group = flgAudio, .Editing = fletRawText,
   .ViewFilter = true, .GroupChoice = 11, .GroupChoiceText = txAudioAlbum, .Value = AudioText<&TAudio::Album>},
  {.ColumnType = flvColAudioTrack, .Key = "audio_track", .Caption = "Track", .TextId = txTrack, .Width = 60,
   .Needs = flnAudio, .OutputRightAligned = true, .Kind = flvkText, .Show = flvsTrack, .Group = flgAudio,
   .Editing = fletRawText, .Value = AudioText<&TAudio::Track>},
  {.ColumnType = flvColAudioDiscNumber, .Key = "audio_discnumber", .Caption = "Disc Number", .TextId = txDiscNumber,
   .Width = 60, .Needs = flnAudio, .OutputRightAligned = true, .Kind = flvkText, .Show = flvsText, .Group = flgAudio,
   .Editing = fletRawText, .Value = AudioText<&TAudio::DiscNumber>},
  {.ColumnType = flvColAudioDuration, .Key = "audio_duration", .Caption = "Duration", .TextId = txDuration,
   .Width = 70, .Needs = flnAudio, .OutputRightAligned = true, .Kind = flvkReal, .Show = flvsDuration,
   .Group = flgAudio, .Editing = fletNone,
   .Value = [](E, R r, C) { return r.Audio ? Real(r.Audio->Duration) : Missing(); }},
  {.ColumnType = flvColAudioYear, .Key = "audio_year", .Caption = "Year", .TextId = txYear, .Width = 60,
   .Needs = flnAudio, .Kind = flvkText, .Show = flvsText, .GroupKey = true, .Group = flgAudio, .Editing = fletRawText,
   .ViewFilter = true, .GroupChoice = 12, .GroupChoiceText = txAudioYear, .Value = AudioText<&TAudio::Year>},
  {.ColumnType = flvColAudioGenre, .Key = "audio_genre", .Caption = "Genre", .TextId = txGenre, .Width = 90,
   .Needs = flnAudio, .Kind = flvkText, .Show = flvsText, .GroupKey = true, .Group = flgAudio, .Editing = fletRawText,
   .ViewFilter = true, .GroupChoice = 13, .GroupChoiceText = txAudioGenre, .Value = AudioText<&TAudio::Genre>},
  {.ColumnType = flvColAudioComment, .Key = "audio_comment", .Caption = "Comment", .TextId = txComment, .Width = 120,
   .Needs = flnAudio, .Kind = flvkText, .Show = flvsText, .Group = flgAudio, .Editing = fletRawText,
   .ViewFilter = true, .Value = AudioText<&TAudio::Comment>},
  {.ColumnType = flvColAudioSampleRate, .Key = "audio_samplerate", .Caption = "SampleRate", .TextId = txSampleRate,
   .Width = 75, .RightAligned = true, .Needs = flnAudio, .OutputRightAligned = true, .Kind = flvkInteger,
   .Show = flvsSampleRate, .GroupKey = true, .Group = flgAudio, .Editing = fletNone, .GroupChoice = 14,
   .GroupChoiceText = txAudioSampleRate, .Value = AudioNumber<&TAudio::SampleRate, 0>},
  {.ColumnType = flvColAudioBitRate, .Key = "audio_bitrate", .Caption = "BitRate", .TextId = txBitRate, .Width = 75,
   .RightAligned = true, .Needs = flnAudio, .OutputRightAligned = true, .Kind = flvkInteger, .Show = flvsBitRate,
   .GroupKey = true, .Group = flgAudio, .Editing = fletNone, .GroupChoice = 15, .GroupChoiceText = txAudioBitRate,
   .Value = AudioNumber<&TAudio::BitRate, 0>},
  {.ColumnType = flvColAudioChannels, .Key = "audio_channels", .Caption = "Channels", .TextId = txChannels,
   .Width = 75, .Needs = flnAudio, .Kind = flvkInteger, .Show = flvsChannels, .GroupKey = true, .Group = flgAudio,
   .Editing = fletNone, .GroupChoice = 16, .GroupChoiceText = txAudioChannels,
   .Value = AudioNumber<&TAudio::Channels, -1>},
  {.ColumnType = flvColVideoWidth, .Key = "video_width", .Caption = "Width", .TextId = txWidth, .Width = 80,
   .RightAligned = true, .Needs = flnVideo, .OutputRightAligned = true, .Kind = flvkInteger, .Show = flvsInteger,
   .GroupKey = true, .Group = flgVideo, .Editing = fletNone, .GroupChoice = 17, .GroupChoiceText = txVideoWidth,
   .Value = VideoNumber<&TVideo::Width, -1>},
  {.ColumnType = flvColVideoHeight, .Key = "video_height", .Caption = "Height", .TextId = txHeight, .Width = 80,
   .RightAligned = true, .Needs = flnVideo, .OutputRightAligned = true, .Kind = flvkInteger, .Show = flvsInteger,
   .GroupKey = true, .Group = flgVideo, .Editing = fletNone, .GroupChoice = 18, .GroupChoiceText = txVideoHeight,
   .Value = VideoNumber<&TVideo::Height, -1>},
  {.ColumnType = flvColVideoAspectRatio, .Key = "video_aspectratio", .Caption = "Aspect Ratio",
   .TextId = txAspectRatio, .Width = 110, .RightAligned = true, .Needs = flnVideo, .Kind = flvkReal,
   .Show = flvsRatio, .Group = flgVideo, .Editing = fletNone, .Value = VideoRatio},
  {.ColumnType = flvColVideoDuration, .Key = "video_duration", .Caption = "Duration", .TextId = txDuration,
   .Width = 70, .RightAligned = true, .Needs = flnVideo, .OutputRightAligned = true, .Kind = flvkReal,
   .Show = flvsDuration, .Group = flgVideo, .Editing = fletNone, .Value = VideoReal<&TVideo::Duration>},
  {.ColumnType = flvColVideoFPS, .Key = "video_fps", .Caption = "FPS", .FixedCaption = "FPS", .Width = 60,
   .RightAligned = true, .Needs = flnVideo, .OutputRightAligned = true, .Kind = flvkReal, .Show = flvsFrameRate,
   .Group = flgVideo, .Editing = fletNone, .Value = VideoReal<&TVideo::FramesPerSecond>},
  {.ColumnType = flvColVideoBitrate, .Key = "video_bitrate", .Caption = "BitRate", .TextId = txBitRate, .Width = 75,
   .RightAligned = true, .Needs = flnVideo, .OutputRightAligned = true, .Kind = flvkInteger, .Show = flvsBitRate,
   .GroupKey = true, .Group = flgVideo, .Editing = fletNone, .Value = VideoNumber<&TVideo::Bitrate, 0>},
  {.ColumnType = flvColDocumentAuthor, .Key = "document_author", .Caption = "Author", .TextId = txAuthor,
   .Width = 120, .Needs = flnDocument, .Kind = flvkText, .Show = flvsText, .GroupKey = true, .Group = flgDocument,
   .Editing = fletNone, .GroupChoice = 27, .GroupChoiceText = txDocumentAuthor, .Value = DocumentText<&TDoc::Author>},
  {.ColumnType = flvColDocumentTitle, .Key = "document_title", .Caption = "Title", .TextId = txTitle, .Width = 120,
   .Needs = flnDocument, .Kind = flvkText, .Show = flvsText, .GroupKey = true, .Group = flgDocument,
   .Editing = fletNone, .GroupChoice = 28, .GroupChoiceText = txDocumentTitle, .Value = DocumentText<&TDoc::Title>},
  {.ColumnType = flvColDocumentPageCount, .Key = "document_pagecount", .Caption = "Page Count",
   .TextId = txNumberOfPages, .Width = 75, .RightAligned = true, .Needs = flnDocument, .OutputRightAligned = true,
   .Kind = flvkInteger, .Show = flvsInteger, .Group = flgDocument, .Editing = fletNone,
   .Value = [](E, R r, C) { return r.Document ? Int(r.Document->PageCount) : Missing(-1); }},
  {.ColumnType = flvColAttributeHidden, .Key = "attribute_hidden", .Caption = "Hidden", .TextId = txHidden,
   .Width = 110, .Kind = flvkInteger, .Show = flvsYesNo, .GroupKey = true, .Group = flgAttribute, .Editing = fletNone,
   .GroupChoice = 29, .GroupChoiceText = txAttributeHidden, .Value = [](E e, R, C) { return Int(e.Hidden ? 1 : 0); }},
  {.ColumnType = flvColAttributeReadOnly, .Key = "attribute_readonly", .Caption = "ReadOnly", .TextId = txReadOnly,
   .Width = 110, .Kind = flvkInteger, .Show = flvsYesNo, .GroupKey = true, .Group = flgAttribute, .Editing = fletNone,
   .GroupChoice = 30, .GroupChoiceText = txAttributeReadOnly,
   .Value = [](E e, R, C) { return StatusInt(e, e.ReadOnly ? 1 : 0); }},
  {.ColumnType = flvColAttributeRating, .Key = "attribute_rating", .Caption = "Rating", .TextId = txRating,
   .Width = 75, .RightAligned = true, .Needs = flnAttributes, .OutputRightAligned = true, .Kind = flvkInteger,
   .Show = flvsInteger, .GroupKey = true, .Group = flgAttribute, .Editing = fletNone, .GroupChoice = 31,
   .GroupChoiceText = txAttributeRating,
   .Value = [](E, R r, C) { return r.Attribute ? Int(r.Attribute->Rating) : Missing(-1); }},
  {.ColumnType = flvColAttributeLink, .Key = "attribute_link", .Caption = "Link", .TextId = txLink, .Width = 150,
   .Needs = flnAttributes, .Kind = flvkText, .Show = flvsText, .Group = flgAttribute, .Editing = fletNone,
   .Value = [](E, R r, C) { return r.Attribute ? Text(r.Attribute->Link.str()) : Missing(); }},
  {.ColumnType = flvColCheckSumMD5, .Key = "checksum_md5", .Caption = "MD5", .FixedCaption = "MD5", .Width = 90,
   .Needs = flnCheckSums, .Kind = flvkText, .Show = flvsText, .Group = flgCheckSum, .Editing = fletNone,
   .Value = CheckSum<flvColCheckSumMD5>},
  {.ColumnType = flvColCheckSumCRC32, .Key = "checksum_crc32", .Caption = "CRC32", .FixedCaption = "CRC32",
   .Width = 90, .Needs = flnCheckSums, .Kind = flvkText, .Show = flvsText, .Group = flgCheckSum, .Editing = fletNone,
   .Value = CheckSum<flvColCheckSumCRC32>},
  {.ColumnType = flvColCheckSumCRC32B, .Key = "checksum_crc32b", .Caption = "CRC32B", .FixedCaption = "CRC32B",
   .Width = 90, .Needs = flnCheckSums, .Kind = flvkText, .Show = flvsText, .Group = flgCheckSum, .Editing = fletNone,
   .Value = CheckSum<flvColCheckSumCRC32B>},
  {.ColumnType = flvColCheckSumSHA1, .Key = "checksum_sha1", .Caption = "SHA1", .FixedCaption = "SHA1", .Width = 90,
   .Needs = flnCheckSums, .Kind = flvkText, .Show = flvsText, .Group = flgCheckSum, .Editing = fletNone,
   .Value = CheckSum<flvColCheckSumSHA1>},
  {.ColumnType = flvColCheckSumSHA2_224, .Key = "checksum_sha224", .Caption = "SHA224", .FixedCaption = "SHA224",
   .Width = 90, .Needs = flnCheckSums, .Kind = flvkText, .Show = flvsText, .Group = flgCheckSum, .Editing = fletNone,
   .Value = CheckSum<flvColCheckSumSHA2_224>},
  {.ColumnType = flvColCheckSumSHA2_256, .Key = "checksum_sha256", .Caption = "SHA256", .FixedCaption = "SHA256",
   .Width = 90, .Needs = flnCheckSums, .Kind = flvkText, .Show = flvsText, .Group = flgCheckSum, .Editing = fletNone,
   .Value = CheckSum<flvColCheckSumSHA2_256>},
  {.ColumnType = flvColCheckSumSHA2_384, .Key = "checksum_sha384", .Caption = "SHA384", .FixedCaption = "SHA384",
   .Width = 90, .Needs = flnCheckSums, .Kind = flvkText, .Show = flvsText, .Group = flgCheckSum, .Editing = fletNone,
   .Value = CheckSum<flvColCheckSumSHA2_384>},
  {.ColumnType = flvColCheckSumSHA2_512, .Key = "checksum_sha512", .Caption = "SHA512", .FixedCaption = "SHA512",
   .Width = 90, .Needs = flnCheckSums, .Kind = flvkText, .Show = flvsText, .Group = flgCheckSum, .Editing = fletNone,
   .Value = CheckSum<flvColCheckSumSHA2_512>},
  {.ColumnType = flvColCombinedWidth, .Key = "combined_width", .Caption = "Width", .TextId = txWidth, .Width = 80,
   .RightAligned = true, .Needs = flnImage | flnVideo, .OutputRightAligned = true, .Kind = flvkInteger,
   .Show = flvsInteger, .GroupKey = true, .Group = flgUnknown, .Editing = fletNone, .GroupChoice = 32,
   .GroupChoiceText = txCombinationsWidth, .Value = CombinedWidth},
  {.ColumnType = flvColCombinedHeight, .Key = "combined_height", .Caption = "Height", .TextId = txHeight, .Width = 80,
   .RightAligned = true, .Needs = flnImage | flnVideo, .OutputRightAligned = true, .Kind = flvkInteger,
   .Show = flvsInteger, .GroupKey = true, .Group = flgUnknown, .Editing = fletNone, .GroupChoice = 33,
   .GroupChoiceText = txCombinationsHeight, .Value = CombinedHeight},
  {.ColumnType = flvColCombinedAspectRatio, .Key = "combined_aspectratio", .Caption = "Aspect Ratio",
   .TextId = txAspectRatio, .Width = 110, .RightAligned = true, .Needs = flnImage | flnVideo, .Kind = flvkReal,
   .Show = flvsRatio, .Group = flgUnknown, .Editing = fletNone, .Value = CombinedRatio},
  {.ColumnType = flvColCombinedDuration, .Key = "combined_duration", .Caption = "Duration", .TextId = txDuration,
   .Width = 70, .RightAligned = true, .Needs = flnAudio | flnVideo, .OutputRightAligned = true, .Kind = flvkReal,
   .Show = flvsDuration, .Group = flgUnknown, .Editing = fletNone, .Value = CombinedDuration},
  {.ColumnType = flvColStatus, .Key = "status", .Caption = "Status", .TextId = txStatus, .Width = 110,
   .Kind = flvkInteger, .Show = flvsStatus, .GroupKey = true, .Group = flgStatus, .Editing = fletCaption,
   .Value = [](E e, R, C) { return Int(e.Status); }},
  {.ColumnType = flvColCustomStr, .Key = "str", .Kind = flvkText, .Show = flvsText, .LowerCaseKey = true,
   .Group = flgDynamic, .Editing = fletCaption, .Custom = true, .Value = CustomStr},
  {.ColumnType = flvColCustomInt, .Key = "int", .Kind = flvkInteger, .Show = flvsCustomInt, .Group = flgDynamic,
   .Editing = fletCustomInt, .Custom = true, .Value = CustomInt},
  {.ColumnType = flvColCustomDynamicContent, .Key = "dyn", .Kind = flvkText, .Show = flvsDynamic,
   .LowerCaseKey = true, .Group = flgDynamic, .Editing = fletNone, .Custom = true,
   .Value = [](E, R, C) { return Missing(); }},
}};
// clang-format on

// The look-up indexes by type: every row stands at its type's place.
constexpr bool RowsInEnumOrder() {
  // Row i must hold column type i + 1, because the first row, flvColName, sits at index 0 while
  // ColumnValueRec rejects flvColNone.
  for (size_t i = 0; i < kValues.size(); ++i)
    if (kValues[i].ColumnType != static_cast<TFileListViewColumnType>(i + 1)) return false;
  // All rows matched their place, so type minus one is a valid index for every listed type.
  return true;
}
// Adding, removing or reordering a row without the same change to the enum stops compilation here
// instead of making ColumnValueRec return the wrong row.
static_assert(RowsInEnumOrder());

} // namespace

// Asks for every record kind, including the custom values, by passing a mask with all bits set.
TFileListCellRecords TFileListRecordArrays::RecordsOf(const TFileListViewItem &e) const {
  // Costs one lookup per record kind; callers that serve a single column can pass its Needs mask
  // to the overload to skip the others.
  return RecordsOf(e, ~uint32_t{0}, true);
}

// Looks up only the record kinds whose flag is set in needs; the others stay as
// TFileListCellRecords default-constructs them, so a column asked for with too narrow a mask sees
// its record as absent.
TFileListCellRecords TFileListRecordArrays::RecordsOf(const TFileListViewItem &e, uint32_t needs, bool custom) const {
  TFileListCellRecords r;
  // Each entry holds an index into its own array per record kind; At turns a negative or
  // out-of-range index into nullptr.
  if (needs & flnFolderInfo) r.Folder = At(Folders, e.FolderInfoIndex);
  if (needs & flnVolume) r.Volume = At(Volumes, e.VolumeInfoIndex);
  if (needs & flnText) r.Text = At(Texts, e.TextInfoIndex);
  if (needs & flnAudio) r.Audio = At(Audios, e.AudioInfoIndex);
  if (needs & flnVideo) r.Video = At(Videos, e.VideoInfoIndex);
  if (needs & flnImage) r.Image = At(Images, e.ImageInfoIndex);
  if (needs & flnDocument) r.Document = At(Documents, e.DocumentInfoIndex);
  if (needs & flnAttributes) r.Attribute = At(Attributes, e.AttributeInfoIndex);
  if (needs & flnCheckSums) r.CheckSum = At(CheckSums, e.CheckSumInfoIndex);
  // The custom values come from one record per entry, so the string and integer lists are always
  // set or left together; with custom false they are not looked up at all.
  if (const TFileListViewCustomValues *values = custom ? At(Customs, e.CustomIndex) : nullptr) {
    r.CustomStr = &values->Str;
    r.CustomInt = &values->Int;
  }
  // The records point into this object's arrays, so they are valid only while those arrays are
  // left unchanged.
  return r;
}

// Exposes the whole table in enum order, so position i describes column type i + 1.
std::span<const TFileListColumnRec> FileListColumnValues() { return kValues; }

// Returns nullptr for flvColNone and for any type at or beyond flvColMax; every other type is read
// straight from its row.
const TFileListColumnRec *ColumnValueRec(TFileListViewColumnType type) {
  if (type <= flvColNone || type >= flvColMax) return nullptr;
  // Rows start at the first type after flvColNone, so type 1, flvColName, is row 0; the
  // static_assert above guarantees each row's type equals its index plus one.
  return &kValues[static_cast<size_t>(type) - 1];
}

} // namespace ombrix
