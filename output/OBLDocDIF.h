#pragma once
// A cell table as a Data Interchange Format text: one table, every cell a
// string value, written in a chosen code page.
#include "base/OBLBasicTypes.h"
#include "base/OBLTextFiles.h"
#include "output/OBLColumnSpecificationObj.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ombrix {

class TDocDIF {
public:
  int32_t Encoding = 65001; // code page of the file
  std::string SheetName = "Sheet";
  // Copied in by the caller; the text does not use it.
  TColumnSpecificationObj ColumnSpecifications;

  // How far SaveToFile and WriteText are: rows done of all; false stops.
  std::function<bool(int64_t done, int64_t total)> Progress;

  void SetData(const TStrArray2D &table);
  // Rows made one at a time while the text is written, in place of a held
  // table: rowCount rows of columnCount cells (fill's rows are cut or padded
  // to that). Empties the table.
  using TRowFiller = std::function<void(size_t row, TStrArray &cells)>;
  void SetRowSource(size_t rowCount, size_t columnCount, TRowFiller fill);
  // Appends copies of the rows and pads every row to the widest with empty cells.
  void AddRows(const TStrArray2D &table);
  const TStrArray2D &Data() const { return data_; }

  // CR LF after every line but the last ("EOD"). Quotes inside cells are
  // doubled, the sheet name's too; a line break inside a cell (CR LF, CR or
  // LF) is written as one blank, so that every value keeps to its line.
  void GetText(std::string &text) const;
  // The same text handed to put in pieces that end at a line break, from
  // the table or the row source; false when put or Progress stops it.
  bool WriteText(const TTextPieceSink &put) const;
  // The text in the code page Encoding, without byte-order mark, through a
  // temporary file that replaces the target. False, with LastError, when
  // writing fails; the old file then stays.
  bool SaveToFile(const std::string &fileName);
  const std::string &LastError() const { return lastError_; }

private:
  TStrArray2D data_;
  TRowFiller fill_;
  size_t sourceRows_ = 0, sourceColumns_ = 0;
  std::string lastError_;
};

} // namespace ombrix
