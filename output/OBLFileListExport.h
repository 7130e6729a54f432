#pragma once
// The content table: every output (text, CSV, HTML, DIF, XLSX, ODS, image,
// print, clipboard, preview) starts from it. One row per entry in list order,
// one cell per export column, with a caption row and a summary row when asked;
// with grouping in force, the grouped table of OBLFileListExportGroups.h.
//
// Numbers use the separators of base's locale value (GetNumberFormat), dates
// its names (FormatSettings); both are read once per call.
#include "base/OBLBasicNumbers.h"
#include "base/OBLBasicTypes.h"
#include "base/OBLDateTime.h"
#include "filelist/core/FileListColumnValues.h"
#include "output/OBLContentTable.h"
#include "output/OBLFileListExportSource.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ombrix {

// How far a long output is: done of total steps (rows). False stops the
// output; a stopped save leaves the old file as it was.
using TOutputProgress = std::function<bool(int64_t done, int64_t total)>;

// The one form of a file link in a cell: "<a href=\"" + FileURLFromPath(path)
// + "\">" + text + "</a>". The URL is percent-encoded, so no path can end or
// change the anchor; the text stays raw (the writers escape it).
std::string MakeFileLinkCell(std::string_view fullPath, std::string_view text);

// Colour depth: mode 0 bits, 1 number of colours (with colorsWord as unit),
// 2 name ("Monochrom", "High Color", "True Color", "Deep Color", else bits
// with " bit"). Another mode counts as 0.
std::string ExportColorDepthText(int32_t bits, int32_t mode, bool showUnit, const std::string &colorsWord);

// The cell texts of one call: reads the settings, the separators and the
// list's texts once and prepares the four date patterns and the column rows,
// so that no cell parses a pattern or looks its column up. Holds references into the list: use it while the list is
// unchanged.
class TFileListExportCellTexts {
public:
  explicit TFileListExportCellTexts(const TFileListExportSource &list);

  // The text of one entry in one column type (without link); empty for
  // flvColNone, the custom types, flvColMax and any value outside the types.
  std::string CellText(int32_t entry, TFileListViewColumnType type) const;
  // The same, wrapped as a file link when links are made for the column.
  std::string CellText(int32_t entry, TFileListViewColumnType type, bool link) const;
  // Path text of a full path by PathMode and its switches (path column and
  // path group key).
  std::string PathText(const std::string &fullPath) const;
  std::string SizeText(int64_t size) const;
  // The file name without its extension.
  static std::string NameWithoutExtension(const TFileListViewItem &item);

  const TFileListExportSource &List() const { return list_; }
  const TFileListViewExportFormatInfo &Info() const { return info_; }
  const TNumberFormat &Numbers() const { return numbers_; }

private:
  std::string NameText(const TFileListViewItem &item) const;

  // Each column type's row and the records it reads, worked out once per
  // output instead of once per cell; no row for the custom types.
  struct TColumnRow {
    const TFileListColumnValueRec *Row = nullptr;
    uint32_t Needs = 0;
  };
  std::array<TColumnRow, flvColMax> columns_{};

  const TFileListExportSource &list_;
  const TFileListViewExportFormatInfo &info_;
  const TFormatSettings &settings_;
  const TNumberFormat &numbers_;
  std::span<const TFileListViewItem> items_;
  TFileListRecordArrays records_;
  TDateTimeCustomPattern dateDate_, dateModified_, dateCreated_, dateAccessed_;
  std::array<std::string, 13> typeCaptions_;
};

// For each export column in order, the format of its type (the sub-index
// plays no part); flvColNone gives an empty caption and left alignment.
void GetExportColumnFormatInfo(const TFileListExportSource &list, TFileListViewExportColumnFormatInfoArray &info);

// Links are made when withLinks and LinkSpreadsheet are both set.
bool ExportLinksMade(const TFileListExportSource &list, bool withLinks);

// The content table. With grouping in force, the grouped table
// (FlattenExportGroups; withHeader and withSummary are not used); otherwise the
// plain table: a caption row when withHeader and ShowColumnHeaders, a row per
// entry, and a last row holding the summary text in its first cell when
// withSummary and that text is not empty (withGroupColumnHeaders is not used).
// linkMask, when given, gets one row per table row with a non-zero element
// for every cell that was wrapped as a file link (name cells of entry rows
// only) — the spreadsheet writers' SetLinkMask takes it.
void GetExportTable(const TFileListExportSource &list, TContentTable &table, bool withHeader, bool withSummary,
                    bool withGroupColumnHeaders, bool withLinks, TBooleanArray2D *linkMask = nullptr);

// The rows of the plain table of GetExportTable, made one at a time by fill
// (row r's cells and link marks), for writers that do not hold the table.
// False, with nothing set, when grouping is in force. The filler reads the
// list: it is used while the list stays as it is.
using TExportRowFiller = std::function<void(size_t row, TStrArray &cells, TBooleanArray &links)>;
bool GetExportTableRows(const TFileListExportSource &list, bool withHeader, bool withSummary, bool withLinks,
                        size_t &rowCount, size_t &columnCount, TExportRowFiller &fill);
// The same for the table of GetExportTable with grouping in force, whether or
// not it is: the groups are built now and keep their entries, captions and
// totals; the rows' cells are made when asked for.
void GetExportGroupedTableRows(const TFileListExportSource &list, bool withGroupColumnHeaders, bool withLinks,
                               size_t &rowCount, size_t &columnCount, TExportRowFiller &fill);

} // namespace ombrix
