#include "filelist/core/FileListColumnValues.h"

#include "base/OBLBasicPaths.h"
#include "filelist/core/FileListColumnRegistry.h"

#include <array>

namespace ombrix {

namespace {

using E = const TFileListViewItem &;
using R = const TFileListCellRecords &;
using C = const TFileListValueContext &;

constexpr TFileListRawValue Number(int64_t integer, double real, int32_t extra1, int32_t extra2, bool present) {
  return TFileListRawValue{integer, real, std::string_view(), extra1, extra2, present};
}

constexpr TFileListRawValue Int(int64_t value, int32_t extra1 = 0, int32_t extra2 = 0) {
  return Number(value, 0, extra1, extra2, true);
}

constexpr TFileListRawValue Real(double value, int32_t extra1 = 0, int32_t extra2 = 0) {
  return Number(0, value, extra1, extra2, true);
}

constexpr TFileListRawValue Text(std::string_view value) { return TFileListRawValue{0, 0, value, 0, 0, true}; }

// No record: the sort's default of the column.
constexpr TFileListRawValue Missing(int64_t value = 0) { return Number(value, 0, 0, 0, false); }

template <typename T> const T *At(std::span<const T> array, int32_t slot) {
  return slot >= 0 && static_cast<size_t>(slot) < array.size() ? &array[static_cast<size_t>(slot)] : nullptr;
}

template <int32_t TFileListViewFolderInfo::*Field> TFileListRawValue FolderCount(E, R r, C) {
  return r.Folder ? Int(r.Folder->*Field) : Missing();
}

template <int32_t TFileListViewTextInfo::*Field> TFileListRawValue TextCount(E, R r, C) {
  return r.Text ? Int(r.Text->*Field) : Missing(-1);
}

template <int32_t TFileListViewImageInfo::*Field> TFileListRawValue ImageNumber(E, R r, C) {
  return r.Image ? Int(r.Image->*Field) : Missing(-1);
}

template <int32_t TFileListViewVideoInfo::*Field, int64_t Default> TFileListRawValue VideoNumber(E, R r, C) {
  return r.Video ? Int(r.Video->*Field) : Missing(Default);
}

template <double TFileListViewVideoInfo::*Field> TFileListRawValue VideoReal(E, R r, C) {
  return r.Video ? Real(r.Video->*Field) : Missing();
}

template <std::string TFileListViewAudioInfo::*Field> TFileListRawValue AudioText(E, R r, C) {
  return r.Audio ? Text(r.Audio->*Field) : Missing();
}

template <int32_t TFileListViewAudioInfo::*Field, int64_t Default> TFileListRawValue AudioNumber(E, R r, C) {
  return r.Audio ? Int(r.Audio->*Field) : Missing(Default);
}

template <std::string TFileListViewDocumentInfo::*Field> TFileListRawValue DocumentText(E, R r, C) {
  return r.Document ? Text(r.Document->*Field) : Missing();
}

template <TDateTime TFileListViewItem::*Field> TFileListRawValue EntryDate(E e, R, C) { return Real(e.*Field); }

template <TFileListViewColumnType Type> TFileListRawValue CheckSum(E, R r, C) {
  return r.CheckSum ? Text((*r.CheckSum)[static_cast<size_t>(CheckSumSlotOfColumnType(Type))]) : Missing();
}

TFileListRawValue Encoding(E, R r, C) {
  if (!r.Text) return Missing(-1);
  return Int(int64_t{r.Text->Encoding}, r.Text->BOM ? 1 : 0, static_cast<int32_t>(r.Text->Encoding));
}

TFileListRawValue EncodingWithBOM(E, R r, C) {
  if (!r.Text) return Missing(-1);
  const int32_t bom = r.Text->BOM ? 1 : 0;
  return Int(int64_t{r.Text->Encoding} * 10 + bom, bom, static_cast<int32_t>(r.Text->Encoding));
}

TFileListRawValue ImageRatio(E, R r, C) {
  return r.Image ? Real(r.Image->AspectRatioFactor, r.Image->Width, r.Image->Height) : Missing();
}

TFileListRawValue VideoRatio(E, R r, C) {
  return r.Video ? Real(r.Video->AspectRatioFactor, r.Video->Width, r.Video->Height) : Missing();
}

// The combined columns: the image's value when the entry has image
// information, else the video's (durations: the audio's, else the video's).
TFileListRawValue CombinedRatio(E e, R r, C c) { return r.Image ? ImageRatio(e, r, c) : VideoRatio(e, r, c); }

TFileListRawValue CombinedWidth(E, R r, C) {
  return r.Image ? Int(r.Image->Width) : r.Video ? Int(r.Video->Width) : Missing(-1);
}

TFileListRawValue CombinedHeight(E, R r, C) {
  return r.Image ? Int(r.Image->Height) : r.Video ? Int(r.Video->Height) : Missing(-1);
}

TFileListRawValue CombinedDuration(E, R r, C) {
  return r.Audio ? Real(r.Audio->Duration) : r.Video ? Real(r.Video->Duration) : Missing();
}

TFileListRawValue CustomStr(E, R r, C c) {
  if (!r.CustomStr || c.SubIndex < 0 || static_cast<size_t>(c.SubIndex) >= r.CustomStr->size()) return Missing();
  return Text((*r.CustomStr)[static_cast<size_t>(c.SubIndex)]);
}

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
constexpr std::array<TFileListColumnValueRec, kFileListColumnTypeCount - 2> kValues{{
  {flvColName, flvkText, flvsName, true, true, [](E e, R, C) { return Text(e.FileName()); }},
  {flvColExt, flvkText, flvsText, true, true, [](E e, R, C) { return Text(e.Ext()); }},
  {flvColType, flvkInteger, flvsCategory, false, true, [](E e, R, C) { return Int(e.FileCategory); }},
  {flvColSize, flvkInteger, flvsSize, false, false, [](E e, R, C) { return Int(e.Size); }},
  {flvColDate, flvkReal, flvsDate, false, false, EntryDate<&TFileListViewItem::FileDate>},
  {flvColPath, flvkText, flvsPath, true, true, [](E e, R, C) { return Text(e.FullPath()); }},
  {flvColFolder, flvkText, flvsText, true, true,
   [](E e, R, C c) { return Text(FolderNameAtLevelView(e.FullPath(), c.FolderLevel)); }},
  // Every row keys alike: sorting by it keeps the order.
  {flvColNumbering, flvkInteger, flvsNumbering, false, false, [](E, R, C) { return Int(0); }},
  {flvColFileCountDirect, flvkInteger, flvsInteger, false, false, FolderCount<&TFolder::FileCountDirect>},
  {flvColFolderCountDirect, flvkInteger, flvsInteger, false, false, FolderCount<&TFolder::FolderCountDirect>},
  {flvColFileCountAll, flvkInteger, flvsInteger, false, false, FolderCount<&TFolder::FileCountAll>},
  {flvColFolderCountAll, flvkInteger, flvsInteger, false, false, FolderCount<&TFolder::FolderCountAll>},
  {flvColPathLength, flvkInteger, flvsInteger, false, true, [](E e, R, C) { return Int(e.PathLength()); }},
  {flvColFolderLevel, flvkInteger, flvsInteger, false, true, [](E e, R, C) { return Int(e.FolderLevel()); }},
  {flvColFolderDeepness, flvkInteger, flvsInteger, false, false, FolderCount<&TFolder::FolderDeepness>},
  {flvColVolumeName, flvkText, flvsText, false, true,
   [](E, R r, C) { return r.Volume ? Text(r.Volume->VolumeName.str()) : Missing(); }},
  {flvColDateModified, flvkReal, flvsDate, false, false, EntryDate<&TFileListViewItem::DateModified>},
  {flvColDateAccessed, flvkReal, flvsDate, false, false, EntryDate<&TFileListViewItem::DateAccessed>},
  {flvColDateCreated, flvkReal, flvsDate, false, false, EntryDate<&TFileListViewItem::DateCreated>},
  {flvColTextEncoding, flvkInteger, flvsEncoding, false, true, Encoding},
  {flvColTextBOM, flvkInteger, flvsYesNo, false, true,
   [](E, R r, C) { return r.Text ? Int(r.Text->BOM ? 1 : 0) : Missing(-1); }},
  {flvColTextEncodingWithBOM, flvkInteger, flvsEncoding, false, true, EncodingWithBOM},
  {flvColTextLineBreakType, flvkInteger, flvsLineBreak, false, true,
   [](E, R r, C) { return r.Text ? Int(int64_t{r.Text->LineBreak}) : Missing(-1); }},
  {flvColTextLineCount, flvkInteger, flvsInteger, false, false, TextCount<&TText::Lines>},
  {flvColTextCharCount, flvkInteger, flvsInteger, false, false, TextCount<&TText::Chars>},
  {flvColTextWordCount, flvkInteger, flvsInteger, false, false, TextCount<&TText::Words>},
  {flvColImageWidth, flvkInteger, flvsInteger, false, true, ImageNumber<&TImage::Width>},
  {flvColImageHeight, flvkInteger, flvsInteger, false, true, ImageNumber<&TImage::Height>},
  {flvColImageAspectRatio, flvkReal, flvsRatio, false, false, ImageRatio},
  {flvColImageColorDepth, flvkInteger, flvsColorDepth, false, true, ImageNumber<&TImage::BitsPerPixel>},
  {flvColImageResHoriz, flvkInteger, flvsResolution, false, false,
   [](E, R r, C) { return r.Image ? Int(r.Image->ResolutionX, r.Image->Width, r.Image->ResolutionUnit) : Missing(-1); }},
  {flvColImageResVert, flvkInteger, flvsResolution, false, false,
   [](E, R r, C) { return r.Image ? Int(r.Image->ResolutionY, r.Image->Height, r.Image->ResolutionUnit) : Missing(-1); }},
  {flvColImageImgCount, flvkInteger, flvsInteger, false, true, ImageNumber<&TImage::FrameCount>},
  {flvColAudioArtist, flvkText, flvsText, false, true, AudioText<&TAudio::Artist>},
  {flvColAudioTitle, flvkText, flvsText, false, true, AudioText<&TAudio::Title>},
  {flvColAudioAlbum, flvkText, flvsText, false, true, AudioText<&TAudio::Album>},
  {flvColAudioTrack, flvkText, flvsTrack, false, false, AudioText<&TAudio::Track>},
  {flvColAudioDiscNumber, flvkText, flvsText, false, false, AudioText<&TAudio::DiscNumber>},
  {flvColAudioDuration, flvkReal, flvsDuration, false, false,
   [](E, R r, C) { return r.Audio ? Real(r.Audio->Duration) : Missing(); }},
  {flvColAudioYear, flvkText, flvsText, false, true, AudioText<&TAudio::Year>},
  {flvColAudioGenre, flvkText, flvsText, false, true, AudioText<&TAudio::Genre>},
  {flvColAudioComment, flvkText, flvsText, false, false, AudioText<&TAudio::Comment>},
  {flvColAudioSampleRate, flvkInteger, flvsSampleRate, false, true, AudioNumber<&TAudio::SampleRate, 0>},
  {flvColAudioBitRate, flvkInteger, flvsBitRate, false, true, AudioNumber<&TAudio::BitRate, 0>},
  {flvColAudioChannels, flvkInteger, flvsChannels, false, true, AudioNumber<&TAudio::Channels, -1>},
  {flvColVideoWidth, flvkInteger, flvsInteger, false, true, VideoNumber<&TVideo::Width, -1>},
  {flvColVideoHeight, flvkInteger, flvsInteger, false, true, VideoNumber<&TVideo::Height, -1>},
  {flvColVideoAspectRatio, flvkReal, flvsRatio, false, false, VideoRatio},
  {flvColVideoDuration, flvkReal, flvsDuration, false, false, VideoReal<&TVideo::Duration>},
  {flvColVideoFPS, flvkReal, flvsFrameRate, false, false, VideoReal<&TVideo::FramesPerSecond>},
  {flvColVideoBitrate, flvkInteger, flvsBitRate, false, true, VideoNumber<&TVideo::Bitrate, 0>},
  {flvColDocumentAuthor, flvkText, flvsText, false, true, DocumentText<&TDoc::Author>},
  {flvColDocumentTitle, flvkText, flvsText, false, true, DocumentText<&TDoc::Title>},
  {flvColDocumentPageCount, flvkInteger, flvsInteger, false, false,
   [](E, R r, C) { return r.Document ? Int(r.Document->PageCount) : Missing(-1); }},
  {flvColAttributeHidden, flvkInteger, flvsYesNo, false, true, [](E e, R, C) { return Int(e.Hidden ? 1 : 0); }},
  {flvColAttributeReadOnly, flvkInteger, flvsYesNo, false, true, [](E e, R, C) { return Int(e.ReadOnly ? 1 : 0); }},
  {flvColAttributeRating, flvkInteger, flvsInteger, false, true,
   [](E, R r, C) { return r.Attribute ? Int(r.Attribute->Rating) : Missing(-1); }},
  {flvColAttributeLink, flvkText, flvsText, false, false,
   [](E, R r, C) { return r.Attribute ? Text(r.Attribute->Link.str()) : Missing(); }},
  {flvColCheckSumMD5, flvkText, flvsText, false, false, CheckSum<flvColCheckSumMD5>},
  {flvColCheckSumCRC32, flvkText, flvsText, false, false, CheckSum<flvColCheckSumCRC32>},
  {flvColCheckSumCRC32B, flvkText, flvsText, false, false, CheckSum<flvColCheckSumCRC32B>},
  {flvColCheckSumSHA1, flvkText, flvsText, false, false, CheckSum<flvColCheckSumSHA1>},
  {flvColCheckSumSHA2_224, flvkText, flvsText, false, false, CheckSum<flvColCheckSumSHA2_224>},
  {flvColCheckSumSHA2_256, flvkText, flvsText, false, false, CheckSum<flvColCheckSumSHA2_256>},
  {flvColCheckSumSHA2_384, flvkText, flvsText, false, false, CheckSum<flvColCheckSumSHA2_384>},
  {flvColCheckSumSHA2_512, flvkText, flvsText, false, false, CheckSum<flvColCheckSumSHA2_512>},
  {flvColCombinedWidth, flvkInteger, flvsInteger, false, true, CombinedWidth},
  {flvColCombinedHeight, flvkInteger, flvsInteger, false, true, CombinedHeight},
  {flvColCombinedAspectRatio, flvkReal, flvsRatio, false, false, CombinedRatio},
  {flvColCombinedDuration, flvkReal, flvsDuration, false, false, CombinedDuration},
  {flvColStatus, flvkInteger, flvsStatus, false, true, [](E e, R, C) { return Int(e.Status); }},
  {flvColCustomStr, flvkText, flvsText, true, false, CustomStr},
  {flvColCustomInt, flvkInteger, flvsCustomInt, false, false, CustomInt},
  {flvColCustomDynamicContent, flvkText, flvsDynamic, true, false, [](E, R, C) { return Missing(); }},
}};
// clang-format on

// The look-up indexes by type: every row stands at its type's place.
constexpr bool RowsInEnumOrder() {
  for (size_t i = 0; i < kValues.size(); ++i)
    if (kValues[i].ColumnType != static_cast<TFileListViewColumnType>(i + 1)) return false;
  return true;
}
static_assert(RowsInEnumOrder());

} // namespace

TFileListCellRecords TFileListRecordArrays::RecordsOf(const TFileListViewItem &e) const {
  return RecordsOf(e, ~uint32_t{0}, true);
}

TFileListCellRecords TFileListRecordArrays::RecordsOf(const TFileListViewItem &e, uint32_t needs, bool custom) const {
  TFileListCellRecords r;
  if (needs & flnFolderInfo) r.Folder = At(Folders, e.FolderInfoIndex);
  if (needs & flnVolume) r.Volume = At(Volumes, e.VolumeInfoIndex);
  if (needs & flnText) r.Text = At(Texts, e.TextInfoIndex);
  if (needs & flnAudio) r.Audio = At(Audios, e.AudioInfoIndex);
  if (needs & flnVideo) r.Video = At(Videos, e.VideoInfoIndex);
  if (needs & flnImage) r.Image = At(Images, e.ImageInfoIndex);
  if (needs & flnDocument) r.Document = At(Documents, e.DocumentInfoIndex);
  if (needs & flnAttributes) r.Attribute = At(Attributes, e.AttributeInfoIndex);
  if (needs & flnCheckSums) r.CheckSum = At(CheckSums, e.CheckSumInfoIndex);
  if (const TFileListViewCustomValues *values = custom ? At(Customs, e.CustomIndex) : nullptr) {
    r.CustomStr = &values->Str;
    r.CustomInt = &values->Int;
  }
  return r;
}

std::span<const TFileListColumnValueRec> FileListColumnValues() { return kValues; }

const TFileListColumnValueRec *ColumnValueRec(TFileListViewColumnType type) {
  if (type <= flvColNone || type >= flvColMax) return nullptr;
  return &kValues[static_cast<size_t>(type) - 1];
}

} // namespace ombrix
