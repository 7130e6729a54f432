#pragma once
// Column types, column infos and the small enumerations of the file list.
// Everything here is plain data: the core, the view's model adapter, the cell
// texts, the sorting and the list output share these types.
#include "base/OBLBasicTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ombrix {

// The 76 column types, ordinals 0 to 75; the order is stored in settings.
enum TFileListViewColumnType : int32_t {
  flvColNone,
  flvColName,
  flvColExt,
  flvColType,
  flvColSize,
  flvColDate,
  flvColPath,
  flvColFolder,
  flvColNumbering,
  flvColFileCountDirect,
  flvColFolderCountDirect,
  flvColFileCountAll,
  flvColFolderCountAll,
  flvColPathLength,
  flvColFolderLevel,
  flvColFolderDeepness,
  flvColVolumeName,
  flvColDateModified,
  flvColDateAccessed,
  flvColDateCreated,
  flvColTextEncoding,
  flvColTextBOM,
  flvColTextEncodingWithBOM,
  flvColTextLineBreakType,
  flvColTextLineCount,
  flvColTextCharCount,
  flvColTextWordCount,
  flvColImageWidth,
  flvColImageHeight,
  flvColImageAspectRatio,
  flvColImageColorDepth,
  flvColImageResHoriz,
  flvColImageResVert,
  flvColImageImgCount,
  flvColAudioArtist,
  flvColAudioTitle,
  flvColAudioAlbum,
  flvColAudioTrack,
  flvColAudioDiscNumber,
  flvColAudioDuration,
  flvColAudioYear,
  flvColAudioGenre,
  flvColAudioComment,
  flvColAudioSampleRate,
  flvColAudioBitRate,
  flvColAudioChannels,
  flvColVideoWidth,
  flvColVideoHeight,
  flvColVideoAspectRatio,
  flvColVideoDuration,
  flvColVideoFPS,
  flvColVideoBitrate,
  flvColDocumentAuthor,
  flvColDocumentTitle,
  flvColDocumentPageCount,
  flvColAttributeHidden,
  flvColAttributeReadOnly,
  flvColAttributeRating,
  flvColAttributeLink,
  flvColCheckSumMD5,
  flvColCheckSumCRC32,
  flvColCheckSumCRC32B,
  flvColCheckSumSHA1,
  flvColCheckSumSHA2_224,
  flvColCheckSumSHA2_256,
  flvColCheckSumSHA2_384,
  flvColCheckSumSHA2_512,
  flvColCombinedWidth,
  flvColCombinedHeight,
  flvColCombinedAspectRatio,
  flvColCombinedDuration,
  flvColStatus,
  flvColCustomStr,
  flvColCustomInt,
  flvColCustomDynamicContent,
  flvColMax,
};
constexpr int32_t kFileListColumnTypeCount = 76;

// A column: its type and the sub-index that numbers custom columns of one type.
struct TFileListViewColumnTypeIndexRec {
  TFileListViewColumnType ColumnType = flvColNone;
  int32_t SubIndex = 0;
  friend bool operator==(const TFileListViewColumnTypeIndexRec &, const TFileListViewColumnTypeIndexRec &) = default;
};
using TFileListViewColumnTypeIndexRecArr = std::vector<TFileListViewColumnTypeIndexRec>;
using TFileListViewColumnTypeArr = std::vector<TFileListViewColumnType>;

// Alignments are base's TAlignment: left, right, centred.

// How a custom number column shows its value (registered columns format by type).
enum TFileListViewFormatType : int32_t {
  flvFormatDefault = 0,
  flvFormatShowOption,
  flvFormatSecToHMS,
  flvFormatSecToMSorHMS,
  flvFormatBytesToBestUnit,
  flvFormatFileDate,
  flvFormatLeadingZeros2,
  flvFormatLeadingZeros3,
  flvFormatLeadingZeros4,
  flvFormatPercentFromInt,
};
// How a cell is edited in place: not at all, in a text edit, in a combo box
// with free text, or in one that only offers its values.
enum TFileListViewEditType : int32_t { flvEditNone = 0, flvEditText, flvEditDropDown, flvEditDropDownList };

struct TFileListViewColumnInfo {
  int32_t ColumnID = 0;
  TFileListViewColumnType ColumnType = flvColNone;
  std::string Caption;
  int32_t SubIndex = 0;
  int32_t DefaultWidth = 0;
  int32_t Width = 0;
  bool DefaultVisible = false;
  bool Visible = false;
  int32_t ListIndex = 0;
  int32_t OrderIndex = 0;
  TAlignment Alignment = taLeftJustify;
  TFileListViewFormatType FormatType = flvFormatDefault;
  TFileListViewEditType EditType = flvEditNone;
  TStrArray DropDownValues;
  bool DefaultColumn = false;
};
using TFileListViewColumnInfos = std::vector<TFileListViewColumnInfo>;

// One position of the column chooser's order: a column info and its visibility.
struct TFileListViewColumnVisInfoRec {
  int32_t ColumnInfoIndex = 0;
  bool Visible = false;
  friend bool operator==(const TFileListViewColumnVisInfoRec &, const TFileListViewColumnVisInfoRec &) = default;
};
using TFileListViewColumnVisInfoArray = std::vector<TFileListViewColumnVisInfoRec>;

// One column as the view shows it; RebuildColumns keeps these in line with the
// visible-column list and hands them to the view.
struct TFileListViewHeaderColumn {
  std::string Caption;
  int32_t Width = 0;
  TAlignment Alignment = taLeftJustify;
  friend bool operator==(const TFileListViewHeaderColumn &, const TFileListViewHeaderColumn &) = default;
};
using TFileListViewHeader = std::vector<TFileListViewHeaderColumn>;

// Information categories read in the background, in the order of the status
// array; folder information is counted on the main thread and has no reader.
enum TFileListReaderCategory : int32_t {
  flrcAudio,
  flrcVideo,
  flrcImage,
  flrcText,
  flrcDocument,
  flrcAttributes,
  flrcVolume,
  flrcCheckSums,
};
constexpr int32_t kFileListReaderCategoryCount = 8;

// The nine read-out switches as one value (Loaded remembers them, needed
// read-outs are computed into one).
struct TFileListReadOutSwitches {
  bool Audio = false;
  bool Video = false;
  bool Image = false;
  bool Document = false;
  bool Text = false;
  bool Attributes = false;
  bool Volume = false;
  bool CheckSums = false;
  bool FolderInfo = false;
  friend bool operator==(const TFileListReadOutSwitches &, const TFileListReadOutSwitches &) = default;
};

// The not-given marker kNotGiven lives in base/OBLBasicTypes.h.

} // namespace ombrix
