#pragma once
// The cell table and the options shared by the XLSX and ODS writers, with the
// helpers both use: widening of short rows, per-column types, alignments and
// widths, the link cells and the conversion of percent texts.
#include "base/OBLBasicTypes.h"
#include "output/OBLColumnSpecificationObj.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ombrix {

// Cell references have at most two column letters ("ZZ" is column 702); a
// wider table cannot be written.
constexpr int32_t kMaxSpreadsheetColumns = 702;

// The parts of a link cell "<before><a href="URL">label</a><rest>".
struct TLinkCellParts {
  std::string Before, URL, Label, Rest;
};

class TDocBaseSpreadsheetMinimal {
public:
  TDocBaseSpreadsheetMinimal() = default;
  virtual ~TDocBaseSpreadsheetMinimal() = default;
  TDocBaseSpreadsheetMinimal(const TDocBaseSpreadsheetMinimal &) = delete;
  TDocBaseSpreadsheetMinimal &operator=(const TDocBaseSpreadsheetMinimal &) = delete;

  // Columns without a type of their own get csDataDynamic, not csDataDefault.
  bool DynamicCellFormat = false;
  // Columns without a specification entry get csWidthDynamic, not csWidthDefault.
  bool DynamicColumnWidth = false;
  // Cells marked in the link mask that hold an anchor become hyperlinks.
  bool CreateLinks = false;
  TColumnSpecificationObj ColumnSpecifications;
  // How far SaveToFile is: rows written, then the packing, as steps done of
  // all (twice the rows); false stops the save, which then gives false with
  // an empty LastError.
  std::function<bool(int64_t done, int64_t total)> Progress;
  int32_t FreezePositionVertical = 0;   // frozen rows at the top
  int32_t FreezePositionHorizontal = 0; // frozen columns at the left
  int32_t Zoom = 100;                   // percent
  std::string SheetName = "Sheet";

  // Empties the table (and the link mask), then AddRows.
  void SetData(const TStrArray2D &table);
  // The same, taking the table over instead of copying it.
  void SetData(TStrArray2D &&table);
  // Appends copies of the rows, then pads every row with empty cells to the
  // widest row.
  void AddRows(const TStrArray2D &table);
  const TStrArray2D &Data() const { return data_; }
  // Rows made one at a time while the document is written, in place of a
  // held table: rowCount rows of columnCount cells; fill gives row r's cells
  // (exactly columnCount) and their link marks (as SetLinkMask's rows).
  // Empties the table and the link mask.
  using TRowFiller = std::function<void(size_t row, TStrArray &cells, TBooleanArray &links)>;
  void SetRowSource(size_t rowCount, size_t columnCount, TRowFiller fill);
  // Cells of the table that the list wrapped as links, row by row (non-zero
  // marks a link). Only such cells become hyperlinks; a tag or title that
  // holds anchor markup stays text. Missing rows or cells count as unmarked.
  void SetLinkMask(const TBooleanArray2D &mask) { linkMask_ = mask; }
  const TBooleanArray2D &LinkMask() const { return linkMask_; }

  // Cells of the first row; 0 without rows.
  int32_t ColumnCount() const;
  void GetColumnDataTypes(TCSDataTypeArr &types) const;
  void GetColumnAlignments(TCSAlignmentArr &alignments) const;
  // The width type and width of a column after the defaults: an entry of the
  // specification is used as it is (also csWidthDefault); a column without
  // entry is dynamic only with DynamicColumnWidth.
  void ResolveColumnWidth(int32_t column, TCSWidthType &widthType, double &width) const;
  // The base of a dynamic width: the characters of the column's longest text.
  int32_t DynamicWidthBase(int32_t column) const;
  // The cell is a link: CreateLinks is on, the mask marks it and it splits
  // into link parts.
  bool GetLinkCell(size_t row, size_t column, TLinkCellParts &parts) const;
  // The same for a cell at hand and its link mark.
  bool GetLinkCell(const std::string &cell, bool marked, TLinkCellParts &parts) const;

  // Characters of the longest cell of the column; a cell holding both "<"
  // and ">" is measured after StripTags.
  static int32_t GetMaxColumnTextLength(const TStrArray2D &table, int32_t column);
  // Percent texts for csDataPercentage: "12.5%" gives "0.125", "0,5" gives
  // "0.5"; at most 15 significant digits, "." as separator, no grouping.
  // False with an empty number text when the text is no number.
  static bool CellTextToNumber(std::string_view text, std::string &numberText);
  // A finite number in the C form ("12", "-4.5", "1e3"): what a number cell
  // may hold.
  static bool IsNumberText(std::string_view text);
  // The link parts of a text: before the first "<a href=\"", the URL up to
  // the first "\">" after it, the label up to the last "</a>" (so a label
  // holding "</a>" stays whole), the rest. False when a marker is missing.
  static bool SplitLinkCell(std::string_view text, TLinkCellParts &parts);

protected:
  // Every row in order with its link marks (empty where the mask has none),
  // from the table or the row source.
  void ForEachRow(const std::function<void(size_t row, const TStrArray &cells, const TBooleanArray &links)> &visit) const;
  size_t RowCount() const { return fill_ ? sourceRows_ : data_.size(); }
  // After row r is written: false, and ForEachRow visits no more rows, once
  // Progress said stop.
  bool RowDone(size_t row) const;
  // Progress for the packing of the bytes done of total.
  bool PackingDone(uint64_t done, uint64_t total) const;
  bool Stopped() const { return stopped_; }
  // Adds a cell to the running dynamic-width bases of its column (the same
  // measure as DynamicWidthBase).
  void MeasureCell(size_t column, const std::string &cell, std::vector<size_t> &longest) const;

  TStrArray2D data_;
  TBooleanArray2D linkMask_;
  TRowFiller fill_;
  size_t sourceRows_ = 0, sourceColumns_ = 0;
  mutable bool stopped_ = false;
};

// A temporary file (gone when closed) that takes a sheet's rows as they are
// written, so that the package reads them from there. It lies in the user's
// temporary folder (TMPDIR, else /tmp).
class TSheetRowsFile {
public:
  // False, with Error set, when no temporary file can be made.
  bool Open();
  // Writes the text and empties it; false, with Error set, when writing fails.
  bool Spill(std::string &text);
  // Spills the rest and flushes.
  bool Finish(std::string &rest);
  std::FILE *File() const { return file_.get(); }
  const std::string &Error() const { return error_; }

private:
  // Closing the file frees its blocks, tens of milliseconds for the rows of
  // a million entries: the close runs beside the caller.
  static int CloseAside(std::FILE *file);
  std::unique_ptr<std::FILE, int (*)(std::FILE *)> file_{nullptr, &CloseAside};
  std::string error_;
};

// Resizes every row to the widest one; rows that grow get empty cells.
void WidenRows(TStrArray2D &rows);

// Drops every "<" and what follows up to and including the next ">"; a "<"
// without a later ">" drops the rest of the text. Works byte by byte.
std::string StripTags(std::string_view text);

} // namespace ombrix
