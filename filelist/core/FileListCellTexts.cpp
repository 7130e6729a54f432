// Cell texts: the pure cell function and the list's row and column look-up.
#include "filelist/core/FileListCellTexts.h"

#include "base/OBLBasicNumbers.h"
#include "base/OBLCodePages.h"
#include "base/OBLDosDateTime.h"
#include "filelist/core/FileListColumnRegistry.h"
#include "filelist/core/FileListCore.h"
#include "readers/OBLAudioInfo.h"

#include <charconv>
#include <cmath>

namespace ombrix {

namespace {

void AppendInt(std::string &out, int64_t value) {
  // 24 bytes hold any int64_t in decimal, at most 20 characters with the sign, so to_chars cannot
  // run out of room.
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, res.ptr);
}

// Fixed decimals with the locale's decimal separator and no grouping.
void AppendFixed(std::string &out, double value, int32_t decimals, const TNumberFormat &numbers) {
  // Infinity and NaN append nothing.
  if (!std::isfinite(value)) return;
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  // If the fixed form does not fit the buffer, nothing is appended.
  if (res.ec != std::errc()) return;
  // Only the point is swapped for the locale's separator, so 2^24 with 0 decimals appends
  // "16777216" without grouping.
  for (const char *p = buf; p != res.ptr; ++p) {
    if (*p == '.')
      out += numbers.decimalSeparator;
    else
      out.push_back(*p);
  }
}

const TFormatSettings &LocaleOf(const TFileListCellFormat &format) {
  // A format without its own locale falls back to the process-wide settings.
  return format.Locale ? *format.Locale : FormatSettings();
}

const TFileListViewStrRes &TextsOf(const TFileListCellFormat &format) {
  // Built once on first use and shared by every format that has no texts of its own.
  static const TFileListViewStrRes english = DefaultFileListTexts();
  return format.Texts ? *format.Texts : english;
}

void AppendSize(std::string &out, int64_t size, const TFileListCellFormat &format) {
  out += FormatFileSizeAs(size, format.FileSizeType, format.FileSizeDecimalPlaces, format.FileSizeIncludeUnit, true,
                          LocaleOf(format).numbers);
}

void AppendDate(std::string &out, TDateTime value, const TFileListCellFormat &format) {
  out += FormatDateTimeByPattern(format.DateFormat, value, LocaleOf(format));
}

void AppendRatio(std::string &out, int32_t width, int32_t height, int32_t mode, const TFileListCellFormat &format) {
  out += FormatRatio(width, height, mode, false, ":", LocaleOf(format).numbers);
}

void AppendDuration(std::string &out, double seconds, bool milliseconds) {
  out += SecondsToTimeText(seconds, milliseconds, ":");
}

void AppendColorDepth(std::string &out, int32_t bits, const TFileListCellFormat &format) {
  const TFileListCellDisplaySwitches &d = format.Display;
  // Mode 1 shows the number of colours: 8 bits gives "256", and with the unit switch on it becomes
  // "256" followed by a blank and the texts' colours word.
  if (d.ImageColorDepthMode == 1) {
    // 2^bits is exact in a double up to 2^1023; deeper or negative values
    // name no colour count.
    if (bits < 0 || bits > 1023) return;
    AppendFixed(out, std::ldexp(1.0, bits), 0, LocaleOf(format).numbers);
    if (d.ImageColorDepthIncludeUnit) {
      out.push_back(' ');
      out += TextsOf(format).Colors;
    }
    return;
  }
  // Mode 2 names the common depths; any other depth shows as "<n> bit" with the unit always added,
  // whatever the unit switch says.
  if (d.ImageColorDepthMode == 2) {
    switch (bits) {
    case 1: out += "Monochrom"; return;
    case 15:
    case 16: out += "High Color"; return;
    case 24: out += "True Color"; return;
    case 30:
    case 32:
    case 36:
    case 42:
    case 48: out += "Deep Color"; return;
    default:
      AppendInt(out, bits);
      out += " bit";
      return;
    }
  }
  // Mode 0, and any mode value other than 1 or 2, shows the plain bit count, with " bit" only when
  // the unit switch is set.
  AppendInt(out, bits);
  if (d.ImageColorDepthIncludeUnit) out += " bit";
}

void AppendPadded(std::string &out, int32_t value, size_t width) {
  char buf[16];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  const size_t len = static_cast<size_t>(res.ptr - buf);
  // Leading zeros are added only up to width: 7 at width 3 gives "007", and a value that is
  // already as wide or wider is left as it is.
  if (len < width) out.append(width - len, '0');
  out.append(buf, res.ptr);
}

// Where a cell's record is missing: a blank, but for the text columns, which
// show what an unread file would give, and the checksum and custom columns.
void AppendMissingCell(std::string &out, TFileListViewColumnType type, TFileListCellForm form) {
  switch (type) {
  case flvColTextEncoding:
  case flvColTextEncodingWithBOM: out += "BINARY"; return;
  case flvColTextLineBreakType: out += "UNKNOWN"; return;
  case flvColTextBOM:
  case flvColTextLineCount:
  case flvColTextCharCount:
  case flvColTextWordCount: out.push_back('0'); return;
  case flvColCustomStr:
  case flvColCustomInt: return;
  default:
    // Checksum columns are empty as sub-items but a blank as the caption; every other type gets a
    // single blank.
    if (form == flcfSubItem && CheckSumSlotOfColumnType(type) >= 0) return;
    out.push_back(' ');
    return;
  }
}

int32_t RatioMode(TFileListViewColumnType type, const TFileListCellDisplaySwitches &d) {
  // Only the image and video types have switches of their own; every other type reads the combined
  // switch.
  return type == flvColImageAspectRatio   ? d.ImageAspectRatioMode
         : type == flvColVideoAspectRatio ? d.VideoAspectRatioMode
                                          : d.CombinedAspectRatioMode;
}

bool DurationWithMilliseconds(TFileListViewColumnType type, const TFileListCellDisplaySwitches &d) {
  // Same split as RatioMode: audio, video, and the combined switch for all else.
  return type == flvColAudioDuration   ? d.AudioDurationShowMilliseconds
         : type == flvColVideoDuration ? d.VideoDurationShowMilliseconds
                                       : d.CombinedDurationShowMilliseconds;
}

} // namespace

// Maps the stored line-break code to the cell's name; any code not listed shows as "UNKNOWN".
const char *LineBreakCellName(uint32_t lineBreak) {
  switch (lineBreak) {
  case 1: return "AUTO";
  case 2: return "KEEP";
  case 3: return "SYSTEM";
  case 4: return "BINARY";
  case 7: return "NOCHAR";
  case 9: return "TAB";
  case 10: return "LF";
  case 11: return "VT";
  case 12: return "FF";
  case 13: return "CR";
  case 21: return "NL";
  case 85: return "NEL";
  case 1310: return "CRLF";
  case 2028: return "LS";
  case 2029: return "PS";
  default: return "UNKNOWN";
  }
}

void FormatCustomIntCell(int64_t value, const TFileListViewColumnInfo &column, const TFileListCellFormat &format,
                         std::string &out) {
  // Keeps the low 32 bits and reads them as signed: 0x100000005 becomes 5. The option, time, date
  // and leading-zero forms use this part, while the size, percent and default forms use the full
  // value.
  const auto low = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
  switch (column.FormatType) {
  case flvFormatShowOption:
    // A number that indexes the column's drop-down values shows that entry; any other number shows
    // as itself.
    if (low >= 0 && static_cast<size_t>(low) < column.DropDownValues.size())
      out += column.DropDownValues[static_cast<size_t>(low)];
    else
      AppendInt(out, low);
    return;
  case flvFormatSecToHMS: out += SecondsToHMS(low, ":"); return;
  case flvFormatSecToMSorHMS: out += SecondsToMSOrHMS(low, ":"); return;
  case flvFormatBytesToBestUnit: AppendSize(out, value, format); return;
  case flvFormatFileDate: {
    TDateTime date = 0;
    // "c": short date, and the long time unless it is midnight.
    if (DosDateTimeToDateTime(static_cast<uint32_t>(low), date)) out += FormatDateTimeByPattern("c", date, LocaleOf(format));
    return;
  }
  case flvFormatLeadingZeros2: AppendPadded(out, low, 2); return;
  case flvFormatLeadingZeros3: AppendPadded(out, low, 3); return;
  case flvFormatLeadingZeros4: AppendPadded(out, low, 4); return;
  case flvFormatPercentFromInt:
    AppendInt(out, value);
    out += " %";
    return;
  default: AppendInt(out, value); return;
  }
}

// Called by the list for every painted cell and by the editor for its caption text; the column row
// supplies the raw value, and its Show kind chooses the formatter.
bool FormatFileListCell(const TFileListViewItem &entry, int32_t entryIndex, const TFileListViewColumnInfo &column,
                        const TFileListCellRecords &rec, const TFileListCellFormat &format, TFileListCellForm form,
                        std::string &out) {
  out.clear();
  const TFileListCellDisplaySwitches &d = format.Display;
  const TFileListViewColumnType type = column.ColumnType;
  const TFileListColumnValueRec *row = ColumnValueRec(type);
  // A type without a row, and dynamic content, give false with out already cleared.
  if (!row || row->Show == flvsDynamic) return false;
  // The sub-index picks the custom or checksum slot and the folder level picks the folder column's
  // level.
  const TFileListRawValue v = row->Value(entry, rec, TFileListValueContext{column.SubIndex, d.FolderColumnLevel});
  if (!v.Present) {
    // An unknown value shows as nothing at all, never as a stand-in.
    if (!v.Unknown) AppendMissingCell(out, type, form);
    return true;
  }
  const bool sub = form == flcfSubItem;
  switch (row->Show) {
  case flvsInteger: AppendInt(out, v.Int); break;
  case flvsText:
  case flvsName:
  case flvsPath:
    out += v.Text;
    // Sub-items: a volume name ends in a blank, an empty link is one.
    if (sub && (type == flvColVolumeName || (type == flvColAttributeLink && out.empty()))) out.push_back(' ');
    break;
  case flvsCategory:
    // A category number outside the known range leaves the cell empty instead of indexing past the
    // names.
    if (v.Int >= 0 && v.Int < kFileCategoryCount) out += TextsOf(format).CategorySingular[size_t(v.Int)];
    break;
  case flvsSize: AppendSize(out, v.Int, format); break;
  case flvsDate: AppendDate(out, v.Real, format); break;
  // Widened before adding 1 so the last int32_t index cannot overflow; entry 0 shows "1".
  case flvsNumbering: AppendInt(out, int64_t{entryIndex} + 1); break;
  case flvsEncoding:
    out += CodePageToStdName(v.Extra2);
    // Extra2 carries the code page and Extra1 a BOM flag; " BOM" is appended for the WithBOM
    // column always, and for the plain column only when TextEncodingShowBOM is set.
    if (v.Extra1 != 0 && (type == flvColTextEncodingWithBOM || d.TextEncodingShowBOM)) out += " BOM";
    break;
  case flvsYesNo: out += v.Int != 0 ? TextsOf(format).Yes : TextsOf(format).No; break;
  case flvsLineBreak: out += LineBreakCellName(static_cast<uint32_t>(v.Int)); break;
  case flvsRatio: AppendRatio(out, v.Extra1, v.Extra2, RatioMode(type, d), format); break;
  case flvsColorDepth: AppendColorDepth(out, static_cast<int32_t>(v.Int), format); break;
  case flvsResolution:
    // The horizontal column uses the X switches; every other resolution type uses the Y switches.
    if (type == flvColImageResHoriz)
      out += FormatImageResolution(static_cast<int32_t>(v.Int), v.Extra1, v.Extra2, d.ImageResolutionXMode,
                                   d.ImageResolutionXIncludeUnit, LocaleOf(format).numbers);
    else
      out += FormatImageResolution(static_cast<int32_t>(v.Int), v.Extra1, v.Extra2, d.ImageResolutionYMode,
                                   d.ImageResolutionYIncludeUnit, LocaleOf(format).numbers);
    break;
  case flvsTrack: out += AudioTrackToStr(std::string(v.Text), d.AudioTrackNumberOnly); break;
  case flvsDuration: AppendDuration(out, v.Real, DurationWithMilliseconds(type, d)); break;
  case flvsSampleRate:
    AppendInt(out, v.Int);
    if (d.AudioSampleRateIncludeUnit) out += " Hz";
    break;
  case flvsBitRate:
    AppendInt(out, v.Int);
    // The audio bit-rate column reads its own unit switch; every other bit-rate type reads the
    // video switch.
    if (type == flvColAudioBitRate ? d.AudioBitRateIncludeUnit : d.VideoBitrateIncludeUnit) out += " kb/s";
    break;
  case flvsChannels: out += AudioChannelsToStr(static_cast<TAudioInfoChannels>(v.Int)); break;
  case flvsFrameRate: out += FormatFloatHashPattern2(v.Real, LocaleOf(format).numbers); break;
  case flvsStatus:
    // A status shows its text only when status texts are set, the status is 0..10 and the array is
    // long enough; otherwise it shows "?".
    if (format.StatusTexts && v.Int >= 0 && v.Int <= 10 && size_t(v.Int) < format.StatusTexts->size())
      out += (*format.StatusTexts)[size_t(v.Int)];
    else
      out.push_back('?');
    break;
  case flvsCustomInt: FormatCustomIntCell(v.Int, column, format, out); break;
  case flvsDynamic: return false;
  }
  return true;
}

// --- The list's side -------------------------------------------------------------

// The list's cells read the same settings the output writes with.
static TFileListCellDisplaySwitches CellDisplaySwitchesOf(const TFileListViewExportFormatInfo &e) {
  TFileListCellDisplaySwitches d;
  d.FolderColumnLevel = e.FolderLevel;
  d.TextEncodingShowBOM = e.EncodingWithBOM;
  d.ImageAspectRatioMode = e.ImageAspectRatioMode;
  d.ImageColorDepthMode = e.ColorDepthMode;
  d.ImageColorDepthIncludeUnit = e.ColorDepthShowUnit;
  d.ImageResolutionXMode = e.ResolutionHorizMode;
  d.ImageResolutionYMode = e.ResolutionVertMode;
  d.ImageResolutionXIncludeUnit = e.ResolutionHorizShowUnit;
  d.ImageResolutionYIncludeUnit = e.ResolutionVertShowUnit;
  d.AudioTrackNumberOnly = e.TrackNumberOnly;
  d.AudioDurationShowMilliseconds = e.AudioDurationWithMS;
  d.AudioSampleRateIncludeUnit = e.SampleRateShowUnit;
  d.AudioBitRateIncludeUnit = e.AudioBitRateShowUnit;
  d.VideoAspectRatioMode = e.VideoAspectRatioMode;
  d.VideoDurationShowMilliseconds = e.VideoDurationWithMS;
  d.VideoBitrateIncludeUnit = e.VideoBitRateShowUnit;
  d.CombinedAspectRatioMode = e.CombinedAspectRatioMode;
  d.CombinedDurationShowMilliseconds = e.CombinedDurationWithMS;
  return d;
}

// Returns the list's cached format, rebuilt only when a compared setting differs from the cached
// copy; the reference is always to the same member, which a later call may refresh.
const TFileListCellFormat &TFileListCore::CellFormat() {
  const TFileListCellDisplaySwitches display = CellDisplaySwitchesOf(exportFormat_);
  TFileListCellFormat &f = cellFormat_;
  // Settings are plain fields: compare them instead of relying on every
  // writer to announce a change. A new locale value has a new address.
  if (cellFormatReady_ && f.FileSizeType == FileSizeType && f.FileSizeDecimalPlaces == FileSizeDecimalPlaces &&
      f.FileSizeIncludeUnit == FileSizeIncludeUnit && f.Display == display && f.Locale == &FormatSettings() &&
      f.DateFormat == DateFormat)
    return f;
  f.FileSizeType = FileSizeType;
  f.FileSizeDecimalPlaces = FileSizeDecimalPlaces;
  f.FileSizeIncludeUnit = FileSizeIncludeUnit;
  f.DateFormat = DateFormat;
  f.Display = display;
  f.Locale = &FormatSettings();
  // Texts and status texts always point at the list's own arrays, so they need no comparison
  // above.
  f.Texts = &texts_;
  f.StatusTexts = &statusTexts_;
  cellFormatReady_ = true;
  return f;
}

TFileListCellRecords TFileListCore::CellRecords(int32_t index) const {
  // An index outside the list gives default-constructed records.
  if (index < 0 || index >= ItemCount()) return {};
  return RecordArrays().RecordsOf(Item(index));
}

TFileListRecordArrays TFileListCore::RecordArrays() const {
  return TFileListRecordArrays{folderInfos_,   volumeInfos_,    textInfos_,      audioInfos_,
                               videoInfos_,    imageInfos_,     documentInfos_,  attributeInfos_,
                               checkSumInfos_, customValues_};
}

int32_t TFileListCore::RowToEntryIndex(int32_t row) const {
  if (row < 0) return -1;
  // With a filter on, a view row is a position in filteredRows_: row 2 with filteredRows_ {0, 4,
  // 9} gives entry 9.
  if (filterOn_) {
    if (static_cast<size_t>(row) >= filteredRows_.size()) return -1;
    row = filteredRows_[static_cast<size_t>(row)];
  }
  // The result is still checked against ItemCount, so an entry index past the list gives -1.
  return row < ItemCount() ? row : -1;
}

std::string TFileListCore::FetchDynamicContent(int32_t index, int32_t fetchId) {
  // Without a handler, dynamic cells show "?".
  if (!OnFetchDynamicColumnContent) return "?";
  std::string content;
  // The handler works on copies: it may call back into the list.
  const std::string path = Item(index).FullPath();
  int32_t id = Item(index).ID;
  OnFetchDynamicColumnContent(*this, index, fetchId, path, id, content);
  // The handler may change the list, so the returned ID is stored only if the index still lies
  // inside it.
  if (index < ItemCount()) ItemRef(index).ID = id;
  return content;
}

bool TFileListCore::GetEntryCellText(int32_t index, int32_t columnInfoIndex, TFileListCellForm form,
                                     std::string &out) {
  out.clear();
  if (index < 0 || index >= ItemCount() || columnInfoIndex < 0 ||
      columnInfoIndex >= static_cast<int32_t>(columnInfos_.size()))
    return false;
  const TFileListViewColumnInfo &column = columnInfos_[static_cast<size_t>(columnInfoIndex)];
  // Dynamic content comes from the handler and skips the cell formatter, so it counts as a success
  // even when empty.
  if (column.ColumnType == flvColCustomDynamicContent) {
    out = FetchDynamicContent(index, column.SubIndex);
    return true;
  }
  return FormatFileListCell(Item(index), index, column, CellRecords(index), CellFormat(), form, out);
}

// Maps a view row through the filter and a view column through visibleColumns_ to a column info;
// view column 0 is formatted as the caption, every other as a sub-item.
bool TFileListCore::GetCellText(int32_t row, int32_t viewColumn, std::string &out) {
  out.clear();
  const int32_t index = RowToEntryIndex(row);
  if (index < 0 || viewColumn < 0 || viewColumn >= static_cast<int32_t>(visibleColumns_.size())) return false;
  return GetEntryCellText(index, visibleColumns_[static_cast<size_t>(viewColumn)],
                          viewColumn == 0 ? flcfCaption : flcfSubItem, out);
}

} // namespace ombrix
