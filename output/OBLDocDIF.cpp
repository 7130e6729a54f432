#include "output/OBLDocDIF.h"

#include "base/OBLTextFiles.h"
#include "base/OBLUnicode.h"
#include "output/OBLDocBaseSpreadsheetMinimal.h"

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

} // namespace

void TDocDIF::SetData(const TStrArray2D &table) {
  data_.clear();
  AddRows(table);
}

void TDocDIF::AddRows(const TStrArray2D &table) {
  data_.insert(data_.end(), table.begin(), table.end());
  WidenRows(data_);
}

void TDocDIF::GetText(std::string &text) const {
  const size_t columns = data_.empty() ? 0 : data_.front().size();
  text.clear();
  text.append("TABLE\r\n0,1\r\n");
  AppendQuoted(text, SheetName);
  text.append("VECTORS\r\n0,").append(std::to_string(columns)).append("\r\n\"\"\r\n");
  text.append("TUPLES\r\n0,").append(std::to_string(data_.size())).append("\r\n\"\"\r\n");
  text.append("DATA\r\n0,0\r\n\"\"\r\n-1,0\r\n");
  for (const TStrArray &row : data_) {
    text.append("BOT\r\n");
    for (const std::string &cell : row) {
      text.append("1,0\r\n");
      AppendQuoted(text, cell);
    }
    text.append("-1,0\r\n");
  }
  text.append("EOD");
}

bool TDocDIF::SaveToFile(const std::string &fileName) {
  lastError_.clear();
  std::string text;
  GetText(text);
  return WriteTextFile(text, fileName, Encoding, false, false, &lastError_);
}

} // namespace ombrix
