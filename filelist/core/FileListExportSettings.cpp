#include "filelist/core/FileListExportSettings.h"

#include "filelist/core/FileListColumnRegistry.h"

#include <algorithm>

namespace ombrix {

namespace {

// Numbers and durations: right in output.
constexpr TFileListViewColumnType kRightAligned[] = {
    flvColSize,           flvColNumbering,         flvColFileCountDirect,   flvColFolderCountDirect,
    flvColFileCountAll,   flvColFolderCountAll,    flvColPathLength,        flvColFolderLevel,
    flvColFolderDeepness, flvColTextLineCount,     flvColTextCharCount,     flvColTextWordCount,
    flvColImageWidth,     flvColImageHeight,       flvColImageColorDepth,   flvColImageResHoriz,
    flvColImageResVert,   flvColImageImgCount,     flvColAudioTrack,        flvColAudioDiscNumber,
    flvColAudioDuration,  flvColAudioSampleRate,   flvColAudioBitRate,      flvColVideoWidth,
    flvColVideoHeight,    flvColVideoDuration,     flvColVideoFPS,          flvColVideoBitrate,
    flvColDocumentPageCount, flvColAttributeRating, flvColCombinedWidth,    flvColCombinedHeight,
    flvColCombinedDuration,
};

} // namespace

bool IsExportColumnRightAligned(TFileListViewColumnType type) {
  return std::find(std::begin(kRightAligned), std::end(kRightAligned), type) != std::end(kRightAligned);
}

TFileListViewExportColumnFormats DefaultExportColumnFormats() {
  TFileListViewExportColumnFormats formats{};
  for (int32_t t = flvColName; t < kFileListColumnTypeCount; ++t) {
    const auto type = static_cast<TFileListViewColumnType>(t);
    TFileListViewExportColumnFormatInfo &f = formats[static_cast<size_t>(t)];
    if (const TFileListColumnRegistryRec *rec = FindColumnRegistryRec(type)) f.Caption = rec->Caption;
    f.Alignment = IsExportColumnRightAligned(type) ? taRightJustify : taLeftJustify;
  }
  return formats;
}

const TFileListViewExportColumnFormatInfo &
TFileListViewExportFormatInfo::ColumnFormat(TFileListViewColumnType type) const {
  static const TFileListViewExportColumnFormatInfo none;
  const auto t = static_cast<int32_t>(type);
  if (t <= flvColNone || t >= kFileListColumnTypeCount) return none;
  return ColumnFormats[static_cast<size_t>(t)];
}

} // namespace ombrix
