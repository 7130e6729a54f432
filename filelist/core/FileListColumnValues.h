#pragma once
// One row per column type, in enum order: its settings key, captions, width
// and alignments, the information it needs read, the kind of its raw value,
// how it shows, an accessor that reads the value from an entry and its
// records, and what the caption group, the editor, the view filter and the
// output grouping make of it. Sort keys, group keys, cell texts, editing,
// filtering and the registry all read the rows; a new column type is one row.
//
// An accessor reads memory only and allocates nothing: texts are views into
// the entry, its records or static storage.
#include "filelist/core/FileListItem.h"
#include "filelist/core/FileListTypes.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace ombrix {

// Information a column needs read (bit set).
enum TFileListColumnNeed : uint32_t {
  flnNone = 0,
  flnFolderInfo = 1u << 0,
  flnVolume = 1u << 1,
  flnText = 1u << 2,
  flnImage = 1u << 3,
  flnAudio = 1u << 4,
  flnVideo = 1u << 5,
  flnDocument = 1u << 6,
  flnAttributes = 1u << 7,
  flnCheckSums = 1u << 8,
};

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
  // Not present because the entry's status could not be read: an empty cell
  // everywhere, left out of sums, and a key below every real value so that
  // such entries sort together, first in ascending order.
  bool Unknown = false;
};

using TFileListValueAccessor = TFileListRawValue (*)(const TFileListViewItem &, const TFileListCellRecords &,
                                                     const TFileListValueContext &);

// The caption group a column is listed under in the columns dialog. Zero is
// no group at all, so a row that forgets it fails the table's test.
enum TFileListColumnGroup : uint8_t {
  flgUnset,
  flgFileName,
  flgFolder,
  flgFileDate,
  flgFileProperty,
  flgDataMedium,
  flgTextFile,
  flgImage,
  flgVideo,
  flgAudio,
  flgDocument,
  flgCheckSum,
  flgAttribute,
  flgStatus,
  flgGeneral,
  flgDynamic,
  flgUnknown,
};

// The text an in-place editor starts with. Zero is unset, as above.
enum TFileListEditText : uint8_t {
  fletUnset,
  fletNone,        // "?": the column is not edited
  fletCaption,     // the cell's caption
  fletSizeCaption, // the caption; a blank for folders
  fletLocaleDate,  // the locale's own date form
  fletRawText,     // the stored text, not as the cell shows it
  fletCustomInt,   // the stored number; empty when there is none
};

struct TFileListColumnRec {
  TFileListViewColumnType ColumnType = flvColNone;
  // Settings key; for custom types the prefix of "str3" style keys.
  const char *Key = nullptr;
  // Caption given at construction (English).
  const char *Caption = nullptr;
  // Language caption: text id, or -1 for the fixed text below; the two direct
  // counts join TextId, a blank and TextId2.
  int32_t TextId = -1;
  int32_t TextId2 = -1;
  const char *FixedCaption = "";
  int32_t Width = 0;
  bool RightAligned = false;
  // TFileListColumnNeed bits.
  uint32_t Needs = flnNone;
  // Numbers and durations are right-aligned in output, more than in the view.
  bool OutputRightAligned = false;
  TFileListValueKind Kind = flvkText;
  TFileListValueShow Show = flvsText;
  // Text keys compare lower-cased.
  bool LowerCaseKey = false;
  // Output groups may be keyed by the column.
  bool GroupKey = false;
  TFileListColumnGroup Group = flgUnset;
  TFileListEditText Editing = fletUnset;
  // The view filter's rules may match its text.
  bool ViewFilter = false;
  // Numbered custom columns, outside the registry.
  bool Custom = false;
  // Place in the output grouping's column choice (0: not offered), its
  // caption, and the stored choice name where it is not the key.
  int32_t GroupChoice = 0;
  int32_t GroupChoiceText = -1;
  const char *GroupChoiceKey = nullptr;
  TFileListValueAccessor Value = nullptr;
};
using TFileListColumnValueRec = TFileListColumnRec;

// Every column type from flvColName to flvColCustomDynamicContent, in enum order.
std::span<const TFileListColumnRec> FileListColumnValues();
// The row of a type; null for flvColNone, flvColMax and values outside the enum.
const TFileListColumnRec *ColumnValueRec(TFileListViewColumnType type);

} // namespace ombrix
