#include "output/OBLDocDIF.h"

#include "base/OBLFileReplace.h"
#include "base/OBLTextFiles.h"
#include "base/OBLUnicode.h"
#include "output/OBLDocBaseSpreadsheetMinimal.h"
#include "texts/SprFailureTexts.h"

namespace ombrix {

namespace {

// A string value keeps to its one line: DIF readers read a value per line,
// and a break inside one would let a name write rows of its own (a quote
// before a line break ends LibreOffice's string there). So every line break
// (CR LF, CR, LF) is written as one blank; no form of one inside a value is
// read back by LibreOffice as it was written.
void AppendQuoted(std::string &out, const std::string &text) {
  // The file says UTF-8: invalid bytes become U+FFFD as in every output.
  const std::string replaced = IsValidUTF8(text) ? std::string() : UTF8OrReplaced(text);
  const std::string &value = replaced.empty() ? text : replaced;
  out.push_back('"');
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
      out.push_back(' ');
      continue;
    }
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.append("\"\r\n");
}

void AppendHead(std::string &out, const std::string &sheetName, size_t columns, size_t rows) {
  out.append("TABLE\r\n0,1\r\n");
  AppendQuoted(out, sheetName);
  out.append("VECTORS\r\n0,").append(std::to_string(columns)).append("\r\n\"\"\r\n");
  out.append("TUPLES\r\n0,").append(std::to_string(rows)).append("\r\n\"\"\r\n");
  out.append("DATA\r\n0,0\r\n\"\"\r\n-1,0\r\n");
}

void AppendRow(std::string &out, const TStrArray &row) {
  out.append("BOT\r\n");
  for (const std::string &cell : row) {
    out.append("1,0\r\n");
    AppendQuoted(out, cell);
  }
  out.append("-1,0\r\n");
}

// A piece is handed on once it is this large.
constexpr size_t kPieceBytes = size_t{1} << 20;
constexpr size_t kRowsPerReport = 64;

} // namespace

void TDocDIF::SetData(const TStrArray2D &table) {
  fill_ = nullptr;
  data_.clear();
  AddRows(table);
}

void TDocDIF::SetRowSource(size_t rowCount, size_t columnCount, TRowFiller fill) {
  data_.clear();
  fill_ = std::move(fill);
  sourceRows_ = rowCount;
  sourceColumns_ = columnCount;
}

void TDocDIF::AddRows(const TStrArray2D &table) {
  data_.insert(data_.end(), table.begin(), table.end());
  WidenRows(data_);
}

void TDocDIF::GetText(std::string &text) const {
  text.clear();
  WriteText([&text](std::string_view piece) {
    text += piece;
    return true;
  });
}

bool TDocDIF::WriteText(const TTextPieceSink &put) const {
  const size_t rows = fill_ ? sourceRows_ : data_.size();
  const size_t columns = fill_ ? sourceColumns_ : data_.empty() ? 0 : data_.front().size();
  std::string out;
  AppendHead(out, SheetName, columns, rows);
  TStrArray cells;
  for (size_t r = 0; r < rows; ++r) {
    if (fill_) {
      fill_(r, cells);
      cells.resize(columns);
      AppendRow(out, cells);
    } else {
      AppendRow(out, data_[r]);
    }
    if (Progress && (r + 1) % kRowsPerReport == 0 &&
        !Progress(static_cast<int64_t>(r + 1), static_cast<int64_t>(rows)))
      return false;
    if (out.size() >= kPieceBytes) {
      if (!put(out)) return false;
      out.clear();
    }
  }
  out.append("EOD");
  return put(out);
}

bool TDocDIF::SaveToFile(const std::string &fileName) {
  lastError_.clear();
  TFileWriteFailure failure;
  if (WriteTextFileInPieces(fileName, Encoding, false, [this](const TTextPieceSink &put) { return WriteText(put); },
                            &failure))
    return true;
  SetFailureText(&lastError_, failure);
  return false;
}

} // namespace ombrix
