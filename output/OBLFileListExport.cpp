/*
 * Turns a file list into export text: the cells of the list's entries, and the content table that
 * every output is built from, together with its link masks. TFileListExportCellTexts looks up each
 * column type's value row and prepares the date patterns once. Its CellText then reads an entry's
 * raw value through that row and formats it by the row's Show kind. PlainTableCells describes the
 * plain table and makes each cell only when asked. GetExportTable copies those cells into a
 * TContentTable, while GetExportTableRows and GetExportGroupedTableRows hand out a filler closure
 * instead. With grouping in force, the grouped builders of OBLFileListExportGroups take over.
 */
#include "output/OBLFileListExport.h"

#include "base/OBLBasicPaths.h"
#include "base/OBLCodePages.h"
#include "base/OBLPathDisplay.h"
#include "filelist/core/FileListColumnRegistry.h"
#include "filelist/core/FileListColumnValues.h"
#include "output/OBLFileListExportGroups.h"
#include "base/OBLFileURL.h"
#include "readers/OBLAudioInfo.h"
#include "readers/OBLTextInfo.h"

#include <cmath>
#include <memory>
#include <optional>

namespace ombrix {

namespace {

std::string Decimal(int64_t value) { return std::to_string(value); }

// Only the bytes 'a' to 'z' change; bytes of 0x80 and above, such as those of multi-byte UTF-8
// sequences, pass through as they are.
std::string AsciiUpper(std::string text) {
  for (char &c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

} // namespace

// The URL comes from FileURLFromPath, while text is appended unescaped; whichever writer outputs
// the cell escapes it.
std::string MakeFileLinkCell(std::string_view fullPath, std::string_view text) {
  std::string out = "<a href=\"";
  out += FileURLFromPath(fullPath);
  out += "\">";
  out += text;
  out += "</a>";
  return out;
}

// Mode 1 gives the number of colours, 2 to the power of bits; mode 2 gives a name for the common
// depths; any other mode gives the bits themselves. For example, bits 24 gives "16777216" in mode
// 1, "True Color" in mode 2, and "24 bit" in mode 0 with showUnit.
std::string ExportColorDepthText(int32_t bits, int32_t mode, bool showUnit, const std::string &colorsWord) {
  if (mode == 1) {
    std::string text;
    // Shifting by a negative count is undefined, so 2 to a negative power is computed as a double
    // and rounded with RoundHalfEven.
    if (bits < 0)
      text = Decimal(RoundHalfEven(std::ldexp(1.0, bits)));
    else if (bits <= 62)
      text = Decimal(int64_t{1} << bits);
    else // exact digits of the power; empty beyond the double range
      text = FormatFloatFixed(std::ldexp(1.0, bits), 0, false, TNumberFormat{});
    if (showUnit) text += " " + colorsWord;
    return text;
  }
  if (mode == 2) {
    switch (bits) {
    case 1: return "Monochrom";
    case 15:
    case 16: return "High Color";
    case 24: return "True Color";
    case 30:
    case 32:
    case 36:
    case 42:
    case 48: return "Deep Color";
    default: return Decimal(bits) + " bit";
    }
  }
  return showUnit ? Decimal(bits) + " bit" : Decimal(bits);
}

// --- Cell texts -------------------------------------------------------------

TFileListExportCellTexts::TFileListExportCellTexts(const TFileListExportSource &list)
    : list_(list), info_(list.ExportFormatInfo()), settings_(FormatSettings()), numbers_(GetNumberFormat()),
      items_(list.Items()),
      records_{list.FolderInfos(),    list.VolumeInfos(),   list.TextInfos(),      list.AudioInfos(),
               list.VideoInfos(),     list.ImageInfos(),    list.DocumentInfos(),  list.AttributeInfos(),
               list.CheckSumInfos(),  {}},
      dateDate_(info_.DateFormatDate), dateModified_(info_.DateFormatModified), dateCreated_(info_.DateFormatCreated),
      dateAccessed_(info_.DateFormatAccessed) {
  // Category captions are fetched once per call with false as the second argument; group keys
  // fetch theirs with true.
  for (size_t i = 0; i < typeCaptions_.size(); ++i)
    typeCaptions_[i] = list.GetFileCategoryCaption(static_cast<int32_t>(i), false);
  // Each column type's value row and needed records are looked up once here, so CellText only
  // indexes columns_. Types from flvColCustomStr upward keep a null row, and their cells come out
  // empty.
  for (size_t t = 0; t < columns_.size(); ++t) {
    const auto type = static_cast<TFileListViewColumnType>(t);
    const TFileListColumnValueRec *row = ColumnValueRec(type);
    // Custom columns have no text in output.
    if (row && type < flvColCustomStr) columns_[t] = TColumnRow{row, ColumnTypeNeeds(type)};
  }
}

std::string TFileListExportCellTexts::NameWithoutExtension(const TFileListViewItem &item) {
  return ExtractFileNameOnly(item.FileName());
}

// Handles all four combinations of NameWithExtension and NameWithPath. For example, "/a/b.txt"
// shown with its path but without extension gives "/a/" + "b" = "/a/b"; a path without '/' gives
// the bare name.
std::string TFileListExportCellTexts::NameText(const TFileListViewItem &item) const {
  if (info_.NameWithExtension) return info_.NameWithPath ? item.FullPath() : std::string(item.FileName());
  std::string name = NameWithoutExtension(item);
  if (!info_.NameWithPath) return name;
  const std::string &path = item.FullPath();
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? name : path.substr(0, slash + 1) + name;
}

// The early return covers the one setting that leaves the full path unchanged. Otherwise the
// folder part is taken (or, in mode 1, GetFolderNameAtLevel with -1), the file name is added when
// wanted, and mode 3 or 4 trims the result afterwards.
std::string TFileListExportCellTexts::PathText(const std::string &fullPath) const {
  if (info_.PathMode == 0 && info_.PathWithFileName && info_.PathWithExtension) return fullPath;
  std::string text;
  std::string folder, name;
  if (!SplitPathAtLastBackslash(fullPath, folder, name)) {
    text = fullPath;
  } else {
    text = info_.PathMode == 1 ? GetFolderNameAtLevel(fullPath, -1) : folder;
    // Checking for a slash at the end keeps a root-like folder such as "/" from gaining a second
    // delimiter.
    const bool endsInSlash = !text.empty() && text.back() == '/';
    if (info_.PathWithFileName) {
      if (!endsInSlash) text += '/';
      text += info_.PathWithExtension ? name : ExtractFileNameOnly(name);
    } else if (info_.PathTrailingDelimiter && !endsInSlash) {
      text += '/';
    }
  }
  // Mode 2 (the short 8.3 form) is the path itself on Linux.
  if (info_.PathMode == 3) {
    if (info_.PathFromLevel != 0) text = GetPathFromLevel(text, info_.PathFromLevel);
  } else if (info_.PathMode == 4) {
    // A PathMaxLength below 1 counts as unset, and 65 is used instead.
    text = ShortenPathForDisplay(text, info_.PathMaxLength < 1 ? 65 : info_.PathMaxLength);
  }
  return text;
}

std::string TFileListExportCellTexts::SizeText(int64_t size) const {
  return FormatFileSizeAs(size, info_.SizeType, info_.SizeDecimalPlaces, info_.SizeIncludeUnit,
                          info_.SizeThousandSeparator, numbers_);
}

std::string TFileListExportCellTexts::CellText(int32_t entry, TFileListViewColumnType type, bool link) const {
  std::string text = CellText(entry, type);
  // Only the name column is ever wrapped; a link flag on any other column type is ignored.
  if (link && type == flvColName) return MakeFileLinkCell(items_[static_cast<size_t>(entry)].FullPath(), text);
  return text;
}

// Entry must be a valid index into the list's items; only the column type is range-checked here.
std::string TFileListExportCellTexts::CellText(int32_t entry, TFileListViewColumnType type) const {
  if (type <= flvColNone || static_cast<size_t>(type) >= columns_.size()) return {};
  const TColumnRow &column = columns_[static_cast<size_t>(type)];
  const TFileListColumnValueRec *row = column.Row;
  if (!row) return {};
  const TFileListViewItem &item = items_[static_cast<size_t>(entry)];
  const TFileListViewExportFormatInfo &f = info_;
  // Records are gathered only when the column needs some (Needs non-zero); otherwise the value
  // function gets an empty record set.
  const TFileListRawValue v = row->Value(item, column.Needs ? records_.RecordsOf(item, column.Needs, false) : TFileListCellRecords{},
                                         TFileListValueContext{0, f.FolderLevel});
  // A missing value, for example a field a reader could not supply, gives an empty cell rather
  // than a zero.
  if (!v.Present) return {};
  switch (row->Show) {
  case flvsInteger: return Decimal(v.Int);
  case flvsText: return std::string(v.Text);
  case flvsName: return NameText(item);
  case flvsPath: return PathText(item.FullPath());
  case flvsCategory:
    // A category index outside the 13 captions gives an empty text.
    return v.Int >= 0 && static_cast<size_t>(v.Int) < typeCaptions_.size() ? typeCaptions_[static_cast<size_t>(v.Int)]
                                                                            : std::string();
  case flvsSize: return SizeText(v.Int);
  case flvsDate: {
    std::string text;
    (type == flvColDate           ? dateDate_
     : type == flvColDateModified ? dateModified_
     : type == flvColDateAccessed ? dateAccessed_
                                  : dateCreated_)
        .AppendTo(text, v.Real, settings_);
    return text;
  }
  // Numbering shows the 1-based position of the entry; the value read is not used here.
  case flvsNumbering: return Decimal(int64_t{entry} + 1);
  case flvsEncoding:
    // The plain code-page name is used only for flvColTextEncoding when EncodingWithBOM is off.
    // Every other case uses the BOM-aware name, with Extra1 non-zero meaning a BOM is present.
    return type == flvColTextEncoding && !f.EncodingWithBOM ? CodePageToStdName(v.Extra2)
                                                            : CodePageToStdNameBOM(v.Extra2, v.Extra1 != 0);
  case flvsYesNo:
    // Yes/no words come from the settings: BOM and hidden have their own pair, and every other
    // yes/no column uses the read-only pair.
    if (type == flvColTextBOM) return v.Int != 0 ? f.BOMYes : f.BOMNo;
    if (type == flvColAttributeHidden) return v.Int != 0 ? f.HiddenYes : f.HiddenNo;
    return v.Int != 0 ? f.ReadOnlyYes : f.ReadOnlyNo;
  case flvsLineBreak: return AsciiUpper(LineBreakToISOStr(static_cast<uint32_t>(v.Int)));
  case flvsRatio:
    return FormatRatio(v.Extra1, v.Extra2,
                       type == flvColImageAspectRatio   ? f.ImageAspectRatioMode
                       : type == flvColVideoAspectRatio ? f.VideoAspectRatioMode
                                                        : f.CombinedAspectRatioMode,
                       false, ":", numbers_);
  case flvsColorDepth:
    return ExportColorDepthText(static_cast<int32_t>(v.Int), f.ColorDepthMode, f.ColorDepthShowUnit,
                                list_.Texts().Colors);
  case flvsResolution:
    if (type == flvColImageResHoriz)
      return FormatImageResolution(static_cast<int32_t>(v.Int), v.Extra1, v.Extra2, f.ResolutionHorizMode,
                                   f.ResolutionHorizShowUnit, numbers_);
    return FormatImageResolution(static_cast<int32_t>(v.Int), v.Extra1, v.Extra2, f.ResolutionVertMode,
                                 f.ResolutionVertShowUnit, numbers_);
  case flvsTrack: return AudioTrackToStr(std::string(v.Text), f.TrackNumberOnly);
  case flvsDuration:
    return SecondsToTimeText(v.Real,
                             type == flvColAudioDuration   ? f.AudioDurationWithMS
                             : type == flvColVideoDuration ? f.VideoDurationWithMS
                                                           : f.CombinedDurationWithMS,
                             ":");
  case flvsSampleRate: return AudioSampleRateToStr(static_cast<int32_t>(v.Int), f.SampleRateShowUnit);
  case flvsBitRate:
    return AudioBitRateToStr(static_cast<int32_t>(v.Int),
                             type == flvColAudioBitRate ? f.AudioBitRateShowUnit : f.VideoBitRateShowUnit);
  case flvsChannels: return AudioChannelsToStr(static_cast<TAudioInfoChannels>(v.Int));
  case flvsFrameRate: return FormatFloatHashPattern2(v.Real, numbers_);
  case flvsStatus: return list_.GetStatusText(static_cast<int32_t>(v.Int));
  case flvsCustomInt:
  case flvsDynamic: return {};
  }
  // Reached for a Show value that no case above names.
  return {};
}

// --- Tables --------------------------------------------------------------------

void GetExportColumnFormatInfo(const TFileListExportSource &list, TFileListViewExportColumnFormatInfoArray &info) {
  const TFileListViewExportFormatInfo &f = list.ExportFormatInfo();
  info.clear();
  info.reserve(list.ExportColumns().size());
  for (const TFileListViewColumnTypeIndexRec &column : list.ExportColumns())
    info.push_back(f.ColumnFormat(column.ColumnType));
}

bool ExportLinksMade(const TFileListExportSource &list, bool withLinks) {
  return withLinks && list.ExportFormatInfo().LinkSpreadsheet;
}

namespace {

// The cells of the plain table, each made when asked for.
struct TPlainTableCells {
  // Shared so that copies of these cells, such as the one captured by a filler, all use one set of
  // prepared texts.
  std::shared_ptr<const TFileListExportCellTexts> Texts;
  TStrArray Captions;  // empty without a caption row
  std::string Summary; // empty without a summary row
  std::vector<TFileListViewColumnType> Types;
  TBooleanArray LinkColumns;
  // First is 1 when a caption row leads the table, else 0; Entries is the list's item count.
  size_t First = 0, Entries = 0;

  // For example, a caption row, 10 entries and a summary give 1 + 10 + 1 = 12 rows.
  size_t RowCount() const { return First + Entries + (Summary.empty() ? 0 : 1); }
  std::string Cell(size_t row, size_t column) const {
    if (row < First) return Captions[column];
    // Rows past the entries can only be the summary row, which has text in column 0 and nothing in
    // the others.
    if (row - First >= Entries) return column == 0 ? Summary : std::string();
    return Texts->CellText(static_cast<int32_t>(row - First), Types[column], LinkColumns[column] != 0);
  }
  uint8_t Mark(size_t row, size_t column) const {
    // Caption and summary rows never carry a link mark.
    return row >= First && row - First < Entries ? LinkColumns[column] : 0;
  }
};

TPlainTableCells PlainTableCells(const TFileListExportSource &list, bool withHeader, bool withSummary,
                                 bool withLinks) {
  TPlainTableCells cells;
  const TFileListViewColumnTypeIndexRecArr &columns = list.ExportColumns();
  const bool links = ExportLinksMade(list, withLinks);
  // GetExportSummary may return an empty text; RowCount then adds no summary row.
  if (withSummary) cells.Summary = GetExportSummary(list);
  // A caption row needs both the caller's withHeader and the list's ShowColumnHeaders.
  if (withHeader && list.ExportFormatInfo().ShowColumnHeaders) {
    TFileListViewExportColumnFormatInfoArray formats;
    GetExportColumnFormatInfo(list, formats);
    for (size_t c = 0; c < columns.size(); ++c) cells.Captions.push_back(formats[c].Caption);
    cells.First = 1;
  }
  for (const TFileListViewColumnTypeIndexRec &column : columns) {
    cells.Types.push_back(column.ColumnType);
    // With links made, only the name column is marked, which matches the only type CellText wraps.
    cells.LinkColumns.push_back(links && column.ColumnType == flvColName ? 1 : 0);
  }
  cells.Entries = static_cast<size_t>(list.ItemCount());
  cells.Texts = std::make_shared<const TFileListExportCellTexts>(list);
  return cells;
}

} // namespace

bool GetExportTableRows(const TFileListExportSource &list, bool withHeader, bool withSummary, bool withLinks,
                        size_t &rowCount, size_t &columnCount, TExportRowFiller &fill) {
  if (list.GroupingInForce()) return false;
  // Held through a shared_ptr so the cells outlive this call for as long as any copy of fill
  // exists.
  auto cells = std::make_shared<const TPlainTableCells>(PlainTableCells(list, withHeader, withSummary, withLinks));
  rowCount = cells->RowCount();
  columnCount = cells->Types.size();
  // One row at a time, all its columns: the entry's data is read while it is
  // at hand.
  fill = [cells](size_t row, TStrArray &texts, TBooleanArray &marks) {
    const size_t n = cells->Types.size();
    texts.resize(n);
    marks.resize(n);
    for (size_t c = 0; c < n; ++c) {
      texts[c] = cells->Cell(row, c);
      marks[c] = cells->Mark(row, c);
    }
  };
  return true;
}

void GetExportGroupedTableRows(const TFileListExportSource &list, bool withGroupColumnHeaders, bool withLinks,
                               size_t &rowCount, size_t &columnCount, TExportRowFiller &fill) {
  // Rows refers to Texts and Groups, so all three live in one heap object whose address stays
  // fixed. Rows is optional so that it can be built only after Groups has been filled.
  struct TGroupedCells {
    explicit TGroupedCells(const TFileListExportSource &list) : Texts(list) {}
    TFileListExportCellTexts Texts;
    TFileListViewExportGroupArray Groups;
    std::optional<TExportGroupTableRows> Rows;
  };
  auto cells = std::make_shared<TGroupedCells>(list);
  GetExportGroups(list, cells->Groups, withLinks);
  // Only the built groups are needed from here on, so their working arrays are freed before the
  // filler is handed out.
  cells->Groups.ReleaseWork();
  cells->Rows.emplace(list, cells->Texts, cells->Groups, withGroupColumnHeaders, withLinks);
  rowCount = cells->Rows->Count();
  columnCount = cells->Rows->ColumnCount();
  fill = [cells](size_t row, TStrArray &texts, TBooleanArray &marks) { cells->Rows->Fill(row, texts, marks); };
}

void GetExportTable(const TFileListExportSource &list, TContentTable &table, bool withHeader, bool withSummary,
                    bool withGroupColumnHeaders, bool withLinks, TBooleanArray2D *linkMask) {
  // The table is reset before either branch, and a given linkMask is emptied, so nothing from an
  // earlier call is left.
  table.Start(0);
  if (linkMask) linkMask->clear();
  if (list.GroupingInForce()) {
    TFileListViewExportGroupArray groups;
    GetExportGroups(list, groups, withLinks);
    FlattenExportGroups(list, table, groups, withGroupColumnHeaders, linkMask, withLinks);
    return;
  }
  const TPlainTableCells cells = PlainTableCells(list, withHeader, withSummary, withLinks);
  const size_t rows = cells.RowCount(), columns = cells.Types.size();
  // The plain table is filled cell by cell, with EndRow closing each row; every row has the same
  // column count.
  table.Start(columns, rows);
  for (size_t r = 0; r < rows; ++r) {
    for (size_t c = 0; c < columns; ++c) table.Add(cells.Cell(r, c));
    table.EndRow();
  }
  if (linkMask) {
    // The mask starts all zero with the table's shape, and Mark then sets the name cells of entry
    // rows.
    linkMask->assign(rows, TBooleanArray(columns, 0));
    for (size_t r = 0; r < rows; ++r)
      for (size_t c = 0; c < columns; ++c) (*linkMask)[r][c] = cells.Mark(r, c);
  }
}

} // namespace ombrix
