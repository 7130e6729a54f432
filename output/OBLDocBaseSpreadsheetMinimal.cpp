/*
 * Holds a spreadsheet writer's rows either as a whole table (data_, kept widened, with an optional
 * link mask) or as a row source (fill_) called once per row while writing. ForEachRow hides which
 * of the two is in use. Progress runs over twice the row count: RowDone reports the first half and
 * PackingDone the second. A false from Progress sets stopped_, which ends ForEachRow's loop.
 * TSheetRowsFile keeps the sheet's rows in an unnamed temporary file, and the free helpers widen
 * rows and strip tags.
 */
#include "output/OBLDocBaseSpreadsheetMinimal.h"

#include "base/OBLBasicNumbers.h"
#include "base/OBLFileAndDirFuncs.h"
#include "base/OBLUnicode.h"
#include "texts/SprFailureTexts.h"
#include "texts/SprTextIds.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace ombrix {

void TDocBaseSpreadsheetMinimal::SetData(const TStrArray2D &table) {
  // A copy first: the table may be this writer's own.
  TStrArray2D copy = table;
  SetData(std::move(copy));
}

void TDocBaseSpreadsheetMinimal::SetData(TStrArray2D &&table) {
  data_ = std::move(table);
  linkMask_.clear();
  // Clearing fill_ switches back to the held table; RowCount and ColumnCount ignore the old source
  // sizes from then on.
  fill_ = nullptr;
  AddRows({});
}

void TDocBaseSpreadsheetMinimal::SetRowSource(size_t rowCount, size_t columnCount, TRowFiller fill) {
  data_.clear();
  linkMask_.clear();
  fill_ = std::move(fill);
  // An empty filler gives zero rows and columns; data_ is also empty, so nothing is written.
  sourceRows_ = fill_ ? rowCount : 0;
  sourceColumns_ = fill_ ? columnCount : 0;
}

void TDocBaseSpreadsheetMinimal::ForEachRow(
    const std::function<void(size_t, const TStrArray &, const TBooleanArray &)> &visit) const {
  // Static so that the reference handed over for rows without a mask stays valid.
  static const TBooleanArray kNoLinks;
  // Reset at the start of each pass, so a stop in an earlier pass does not end this one.
  stopped_ = false;
  if (!fill_) {
    for (size_t r = 0; r < data_.size() && !stopped_; ++r)
      visit(r, data_[r], r < linkMask_.size() ? linkMask_[r] : kNoLinks);
    return;
  }
  // One row at a time, in buffers that keep their capacity.
  TStrArray cells;
  TBooleanArray links;
  for (size_t r = 0; r < sourceRows_ && !stopped_; ++r) {
    // Sized before the call so the filler can assign by index, and again after it so any filler
    // still yields exactly sourceColumns_ cells.
    cells.resize(sourceColumns_);
    // Cleared per row; a filler that adds no marks makes a row without links.
    links.clear();
    fill_(r, cells, links);
    cells.resize(sourceColumns_);
    visit(r, cells, links);
  }
}

bool TDocBaseSpreadsheetMinimal::RowDone(size_t row) const {
  constexpr size_t kRowsPerReport = 64;
  // Progress is called only on every 64th row (row 63 reports 64 done). Between those rows this
  // returns true without calling it.
  if (!Progress || (row + 1) % kRowsPerReport != 0) return true;
  const auto rows = static_cast<int64_t>(RowCount());
  // For example, with 1000 rows, row 63 calls Progress(64, 2000).
  if (!Progress(static_cast<int64_t>(row + 1), 2 * rows)) stopped_ = true;
  return !stopped_;
}

bool TDocBaseSpreadsheetMinimal::PackingDone(uint64_t done, uint64_t total) const {
  if (!Progress) return true;
  const auto rows = static_cast<int64_t>(RowCount());
  // A zero total counts as finished. With 1000 rows and 30 of 60 bytes packed, this calls
  // Progress(1500, 2000).
  const double share = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
  if (!Progress(rows + static_cast<int64_t>(share * static_cast<double>(rows)), 2 * rows)) stopped_ = true;
  return !stopped_;
}

void TDocBaseSpreadsheetMinimal::MeasureCell(size_t column, const std::string &cell, std::vector<size_t> &longest) const {
  if (column >= longest.size()) return;
  // Tags are stripped here only with CreateLinks, unlike GetMaxColumnTextLength, which always
  // strips them.
  const bool tagged = CreateLinks && cell.find('<') != std::string::npos && cell.find('>') != std::string::npos;
  longest[column] = std::max(longest[column], tagged ? UTF8Length(StripTags(cell)) : UTF8Length(cell));
}

void TDocBaseSpreadsheetMinimal::AddRows(const TStrArray2D &table) {
  data_.insert(data_.end(), table.begin(), table.end());
  WidenRows(data_);
}

int32_t TDocBaseSpreadsheetMinimal::ColumnCount() const {
  // No source rows gives 0 columns, as an empty table does; large counts are clamped to INT32_MAX.
  if (fill_) return sourceRows_ == 0 ? 0 : static_cast<int32_t>(std::min<size_t>(sourceColumns_, INT32_MAX));
  return data_.empty() ? 0 : static_cast<int32_t>(data_.front().size());
}

void TDocBaseSpreadsheetMinimal::GetColumnDataTypes(TCSDataTypeArr &types) const {
  // Every column first gets the flag's type. Specification entries then override it unless they
  // are csDataDefault, and entries past ColumnCount are ignored.
  types.assign(static_cast<size_t>(ColumnCount()), DynamicCellFormat ? csDataDynamic : csDataDefault);
  const size_t n = std::min(types.size(), static_cast<size_t>(ColumnSpecifications.Count()));
  for (size_t i = 0; i < n; ++i) {
    const TCSDataType t = ColumnSpecifications.Columns()[i].DataType;
    if (t != csDataDefault) types[i] = t;
  }
}

void TDocBaseSpreadsheetMinimal::GetColumnAlignments(TCSAlignmentArr &alignments) const {
  alignments.assign(static_cast<size_t>(ColumnCount()), csAlignDefault);
  const size_t n = std::min(alignments.size(), static_cast<size_t>(ColumnSpecifications.Count()));
  // Alignments are copied as they are, csAlignDefault included.
  for (size_t i = 0; i < n; ++i) alignments[i] = ColumnSpecifications.Columns()[i].Alignment;
}

void TDocBaseSpreadsheetMinimal::ResolveColumnWidth(int32_t column, TCSWidthType &widthType, double &width) const {
  // On a miss GetColumnWidth has already set the width to 0, so a flag-made dynamic column has
  // width 0.
  if (!ColumnSpecifications.GetColumnWidth(column, widthType, width))
    widthType = DynamicColumnWidth ? csWidthDynamic : csWidthDefault;
}

int32_t TDocBaseSpreadsheetMinimal::DynamicWidthBase(int32_t column) const {
  if (column < 0) return 0;
  // Sized column + 1 so that MeasureCell's bound check passes and longest.back() is this column.
  // The call makes a full pass over all rows, calling the filler when a source is set.
  std::vector<size_t> longest(static_cast<size_t>(column) + 1, 0);
  ForEachRow([&](size_t, const TStrArray &cells, const TBooleanArray &) {
    if (static_cast<size_t>(column) < cells.size())
      MeasureCell(static_cast<size_t>(column), cells[static_cast<size_t>(column)], longest);
  });
  return static_cast<int32_t>(std::min<size_t>(longest.back(), INT32_MAX));
}

bool TDocBaseSpreadsheetMinimal::GetLinkCell(size_t row, size_t column, TLinkCellParts &parts) const {
  // Cells outside the mask or the table are never links.
  if (row >= linkMask_.size() || column >= linkMask_[row].size() || !linkMask_[row][column]) return false;
  if (row >= data_.size() || column >= data_[row].size()) return false;
  return GetLinkCell(data_[row][column], true, parts);
}

bool TDocBaseSpreadsheetMinimal::GetLinkCell(const std::string &cell, bool marked, TLinkCellParts &parts) const {
  // SplitLinkCell runs only when links are on and the cell is marked; otherwise parts is left
  // untouched.
  return CreateLinks && marked && SplitLinkCell(cell, parts);
}

int32_t TDocBaseSpreadsheetMinimal::GetMaxColumnTextLength(const TStrArray2D &table, int32_t column) {
  if (column < 0) return 0;
  size_t longest = 0;
  for (const TStrArray &row : table) {
    // Rows too short for the column are skipped.
    if (static_cast<size_t>(column) >= row.size()) continue;
    const std::string &cell = row[static_cast<size_t>(column)];
    const bool tagged = cell.find('<') != std::string::npos && cell.find('>') != std::string::npos;
    longest = std::max(longest, tagged ? UTF8Length(StripTags(cell)) : UTF8Length(cell));
  }
  return static_cast<int32_t>(std::min<size_t>(longest, INT32_MAX));
}

bool TDocBaseSpreadsheetMinimal::CellTextToNumber(std::string_view text, std::string &numberText) {
  numberText.clear();
  std::string plain;
  plain.reserve(text.size());
  bool percent = false;
  // Every "%" is dropped, wherever it stands, and any one of them marks the text as a percent.
  for (char c : text) {
    if (c == '%')
      percent = true;
    else
      plain.push_back(c);
  }
  // "." as the separator to read into, so that "," and "." both work and the
  // user's locale plays no part.
  static const TNumberFormat kPointFormat{".", ""};
  double value = 0;
  if (!TryStrToFloatAnySep(plain, value, kPointFormat)) return false;
  // For example, "12.5%" reads as 12.5 and becomes 0.125.
  if (percent) value /= 100;
  char buffer[64];
  // The general form with 15 digits gives "0.125" for 0.125 and "1e+20" for 1e20. On failure
  // numberText stays empty from the clear above.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  if (result.ec != std::errc()) return false;
  numberText.assign(buffer, result.ptr);
  return true;
}

bool TDocBaseSpreadsheetMinimal::SplitLinkCell(std::string_view text, TLinkCellParts &parts) {
  static constexpr std::string_view kOpen = "<a href=\"";
  static constexpr std::string_view kClose = "\">";
  static constexpr std::string_view kEnd = "</a>";
  // Reset first, so a false leaves every part empty.
  parts = {};
  const size_t open = text.find(kOpen);
  if (open == std::string_view::npos) return false;
  const size_t urlStart = open + kOpen.size();
  const size_t close = text.find(kClose, urlStart);
  if (close == std::string_view::npos) return false;
  const size_t labelStart = close + kClose.size();
  const size_t end = text.rfind(kEnd);
  // This rejects a "</a>" that lies before the label: "</a><a href=\"x\">y" gives false.
  if (end == std::string_view::npos || end < labelStart) return false;
  parts.Before = text.substr(0, open);
  parts.URL = text.substr(urlStart, close - urlStart);
  parts.Label = text.substr(labelStart, end - labelStart);
  parts.Rest = text.substr(end + kEnd.size());
  return true;
}

int TSheetRowsFile::CloseAside(std::FILE *file) {
  try {
    // The detached thread owns the close, and fclose's result is not seen. Starting the thread
    // counts as success.
    std::thread([file] { std::fclose(file); }).detach();
    return 0;
  } catch (...) {
    // No thread to be had, or no memory to start one (often so on a failure
    // path): closed here, since a deleter that throws ends the program.
    return std::fclose(file);
  }
}

bool TSheetRowsFile::Open() {
  // tmpfile() would always take /tmp.
  const std::string folder = UserTemporaryFolder();
  // An O_TMPFILE file has no name and goes away when closed; 0600 keeps it to the user.
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // Only these errors fall back to a named file; any other goes straight to the error text.
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // A file system without unnamed files: a named one, gone at once.
    std::string name = folder + "/ombrix-rows-XXXXXX";
    // mkostemp fills in the XXXXXX in place, hence name.data(). The unlink leaves the file
    // reachable only through the descriptor.
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
  }
  if (fd >= 0) {
    file_.reset(::fdopen(fd, "w+b"));
    // No FILE owns the descriptor when fdopen fails, so it is closed here.
    if (!file_) ::close(fd);
  }
  if (!file_) {
    const std::string why = SystemErrorText(errno);
    error_ = TextWith(txCannotCreateATemporaryFileIn, {{"<F>", PathInReason(folder)}, {"<E>", why}});
  }
  return file_ != nullptr;
}

bool TSheetRowsFile::Spill(std::string &text) {
  if (!file_) return false;
  if (std::fwrite(text.data(), 1, text.size(), file_.get()) != text.size()) {
    // A short write with errno 0 reports the text of EIO.
    error_ = TextWith(txCannotWriteATemporaryFileE, {{"<E>", SystemErrorText(errno ? errno : EIO)}});
    return false;
  }
  // The text is emptied only after a full write; on failure the caller keeps it.
  text.clear();
  return true;
}

bool TSheetRowsFile::Finish(std::string &rest) {
  if (!Spill(rest)) return false;
  if (std::fflush(file_.get()) != 0) {
    error_ = TextWith(txCannotWriteATemporaryFileE, {{"<E>", SystemErrorText(errno)}});
    return false;
  }
  // A fresh string, unlike clear, gives the buffer's memory back.
  rest = std::string();
  return true;
}

void WidenRows(TStrArray2D &rows) {
  size_t widest = 0;
  // The widest row is found first, so no row is resized twice.
  for (const TStrArray &row : rows) widest = std::max(widest, row.size());
  for (TStrArray &row : rows)
    if (row.size() != widest) row.resize(widest);
}

std::string StripTags(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t open = text.find('<', pos);
    if (open == std::string_view::npos) {
      out.append(text.substr(pos));
      break;
    }
    out.append(text.substr(pos, open - pos));
    const size_t close = text.find('>', open + 1);
    // An unclosed "<" drops the rest of the text.
    if (close == std::string_view::npos) break;
    pos = close + 1;
  }
  return out;
}

bool TDocBaseSpreadsheetMinimal::IsNumberText(std::string_view text) {
  double value = 0;
  // from_chars ignores the locale and rejects leading blanks and "+". The whole text must be read,
  // and isfinite rejects "inf" and "nan".
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size() &&
         std::isfinite(value);
}

} // namespace ombrix
