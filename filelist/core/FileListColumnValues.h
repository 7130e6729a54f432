#pragma once
// One row per column type: the kind of its raw value, how it shows, and an
// accessor that reads the value from an entry and its records. Sort keys and
// output group keys read the rows; the view's and the output's cell texts
// switch over the display kinds only, since the two texts differ.
//
// An accessor reads memory only and allocates nothing: texts are views into
// the entry, its records or static storage.
#include "filelist/core/FileListItem.h"
#include "filelist/core/FileListTypes.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace ombrix {

// The records of one entry; null where the entry has no slot of the category.
struct TFileListCellRecords {
  const TFileListViewFolderInfo *Folder = nullptr;
  const TFileListViewVolumeInfo *Volume = nullptr;
  const TFileListViewTextInfo *Text = nullptr;
  const TFileListViewAudioInfo *Audio = nullptr;
  const TFileListViewVideoInfo *Video = nullptr;
  const TFileListViewImageInfo *Image = nullptr;
  const TFileListViewDocumentInfo *Document = nullptr;
  const TFileListViewAttributeInfo *Attribute = nullptr;
  const TFileListViewCheckSumInfo *CheckSum = nullptr;
  // The entry's custom values; null when it has none.
  const TStrArray *CustomStr = nullptr;
  const TInt64Array *CustomInt = nullptr;
};

// The per-category arrays of a list, to find an entry's records in.
struct TFileListRecordArrays {
  std::span<const TFileListViewFolderInfo> Folders;
  std::span<const TFileListViewVolumeInfo> Volumes;
  std::span<const TFileListViewTextInfo> Texts;
  std::span<const TFileListViewAudioInfo> Audios;
  std::span<const TFileListViewVideoInfo> Videos;
  std::span<const TFileListViewImageInfo> Images;
  std::span<const TFileListViewDocumentInfo> Documents;
  std::span<const TFileListViewAttributeInfo> Attributes;
  std::span<const TFileListViewCheckSumInfo> CheckSums;
  std::span<const TFileListViewCustomValues> Customs;

  // A slot code outside its array counts as no slot.
  TFileListCellRecords RecordsOf(const TFileListViewItem &entry) const;
  // Only the records of the categories in needs (TFileListColumnNeed bits)
  // and, with custom, the custom values: what one column reads.
  TFileListCellRecords RecordsOf(const TFileListViewItem &entry, uint32_t needs, bool custom) const;
};

// What a value depends on besides the entry: the custom column's number and
// the level of the folder column.
struct TFileListValueContext {
  int32_t SubIndex = 0;
  int32_t FolderLevel = -1;
};

enum TFileListValueKind : int32_t { flvkInteger, flvkReal, flvkText };

// How a value shows; the view and the output each spell it their own way.
enum TFileListValueShow : int32_t {
  flvsInteger,
  flvsText,
  flvsName,     // text: the file name
  flvsPath,     // text: the full path
  flvsCategory, // integer: the file category
  flvsSize,
  flvsDate,
  flvsNumbering, // the row's position, not a value of the entry
  flvsEncoding,  // integer: code page (sort key), Extra1 the BOM, Extra2 the code page
  flvsYesNo,
  flvsLineBreak,
  flvsRatio,      // real: factor (sort key), Extra1 width, Extra2 height
  flvsColorDepth, // integer: bits
  flvsResolution, // integer: resolution, Extra1 extent in pixels, Extra2 unit
  flvsTrack,
  flvsDuration, // real: seconds
  flvsSampleRate,
  flvsBitRate,
  flvsChannels,
  flvsFrameRate, // real
  flvsStatus,
  flvsCustomInt,
  flvsDynamic, // fetched from the list's handler; the accessor has nothing
};

struct TFileListRawValue {
  int64_t Int = 0;
  double Real = 0;
  std::string_view Text;
  // Further numbers of values shown from several (see TFileListValueShow).
  int32_t Extra1 = 0;
  int32_t Extra2 = 0;
  // False when the entry has no record the value comes from; the value is
  // then the sort's default for the column.
  bool Present = true;
};

using TFileListValueAccessor = TFileListRawValue (*)(const TFileListViewItem &, const TFileListCellRecords &,
                                                     const TFileListValueContext &);

struct TFileListColumnValueRec {
  TFileListViewColumnType ColumnType;
  TFileListValueKind Kind;
  TFileListValueShow Show;
  // Text keys compare lower-cased.
  bool LowerCaseKey;
  // Output groups may be keyed by the column.
  bool GroupKey;
  TFileListValueAccessor Value;
};

// Every column type from flvColName to flvColCustomDynamicContent, in enum order.
std::span<const TFileListColumnValueRec> FileListColumnValues();
// The row of a type; null for flvColNone, flvColMax and values outside the enum.
const TFileListColumnValueRec *ColumnValueRec(TFileListViewColumnType type);

} // namespace ombrix
