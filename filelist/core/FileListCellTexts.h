#pragma once
// The text of one cell of the file list, from the entry, at most two of its
// category records, the display settings and the list's texts.
//
// The view asks for every painted cell on every repaint and after every
// reader hand-over, so a cell reads memory only: no file access, no search,
// no QString. The text goes into the caller's buffer (cleared first, its
// capacity kept); only the base formatters for sizes, ratios, durations and
// dates hand back a text of their own.
//
// A cell never looks at a record's IsRead flag: a record not read yet shows
// the values it was created with (an unread date shows 30.12.1899). A value
// of an entry whose status could not be read is empty.
#include "base/OBLDateTime.h"
#include "filelist/core/FileListColumnValues.h"
#include "filelist/core/FileListItem.h"
#include "filelist/core/FileListTexts.h"
#include "filelist/core/FileListTypes.h"

#include <cstdint>
#include <string>

namespace ombrix {

// The display switches of the cells; the list's output settings record
// carries them (TFileListViewExportFormatInfo derives from this).
struct TFileListCellDisplaySwitches {
  // GetFolderNameAtLevel level of the folder column; -1 the holding folder.
  int32_t FolderColumnLevel = -1;
  bool TextEncodingShowBOM = false;
  // Ratio modes: 0 adaptive, 1 factor, 2 ratio.
  int32_t ImageAspectRatioMode = 0;
  // 0 bit depth, 1 colours, 2 notation.
  int32_t ImageColorDepthMode = 0;
  bool ImageColorDepthIncludeUnit = false;
  // 0 as stored, 1 dpi, 2 dpc, 3 inch, 4 cm.
  int32_t ImageResolutionXMode = 0;
  int32_t ImageResolutionYMode = 0;
  bool ImageResolutionXIncludeUnit = false;
  bool ImageResolutionYIncludeUnit = false;
  bool AudioTrackNumberOnly = false;
  bool AudioDurationShowMilliseconds = false;
  bool AudioSampleRateIncludeUnit = true;
  bool AudioBitRateIncludeUnit = true;
  int32_t VideoAspectRatioMode = 0;
  bool VideoDurationShowMilliseconds = false;
  bool VideoBitrateIncludeUnit = false;
  int32_t CombinedAspectRatioMode = 0;
  bool CombinedDurationShowMilliseconds = false;
  friend bool operator==(const TFileListCellDisplaySwitches &, const TFileListCellDisplaySwitches &) = default;
};

// Caption: the first visible column. Sub-item: every further one, which
// differs in three column types (volume name with a trailing blank, an empty
// link as " ", no checksum slot as "" instead of " ").
enum TFileListCellForm : int32_t { flcfCaption, flcfSubItem };

// What a cell reads besides the entry, taken from the list once per settings
// change. Texts and status texts point into the list (or a test's own).
struct TFileListCellFormat {
  TSizeType FileSizeType = sizeTypeBestUnit;
  int32_t FileSizeDecimalPlaces = 3;
  bool FileSizeIncludeUnit = true;
  std::string DateFormat = "dd.mm.yyyy hh:nn:ss";
  TFileListCellDisplaySwitches Display;
  // Separators and names; null: the process-wide value.
  const TFormatSettings *Locale = nullptr;
  // Yes, no, colours word, singular category names; null: English.
  const TFileListViewStrRes *Texts = nullptr;
  // Eleven status texts; null: every status shows "?".
  const TStrArray *StatusTexts = nullptr;
};

// One cell into out (cleared first). entryIndex feeds the numbering column.
// False, with out empty, for flvColNone, flvColMax, values outside the enum
// and flvColCustomDynamicContent (the list asks its handler for that one).
// A custom column whose sub-index lies beyond the entry's values is empty.
bool FormatFileListCell(const TFileListViewItem &entry, int32_t entryIndex, const TFileListViewColumnInfo &column,
                        const TFileListCellRecords &records, const TFileListCellFormat &format,
                        TFileListCellForm form, std::string &out);

// The text of a custom number column's value by its format type.
void FormatCustomIntCell(int64_t value, const TFileListViewColumnInfo &column, const TFileListCellFormat &format,
                         std::string &out);

// The line-break kind as the cell shows it ("CRLF", "LF", "UNKNOWN", ...).
const char *LineBreakCellName(uint32_t lineBreak);

} // namespace ombrix
