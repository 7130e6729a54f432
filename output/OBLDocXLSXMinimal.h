#pragma once
// A minimal Office Open XML workbook (ECMA-376, transitional) with one sheet:
// typed cells, column widths, alignment styles, a percent format, a frozen
// pane, the zoom and external hyperlinks for the cells of the link mask.
#include "base/OBLBasicTypes.h"
#include "output/OBLDocBaseSpreadsheetMinimal.h"

#include <string>

namespace ombrix {

// Indexes into the cellXfs list of xl/styles.xml.
enum TXLSXStyleIndex : int32_t {
  xlsxStyleDefault = 0,
  xlsxStyleLeft = 1,
  xlsxStyleCenter = 2,
  xlsxStyleRight = 3,
  xlsxStyleJustify = 4,
  xlsxStylePercent = 5, // number format 164 "0.00%"
};

class TDocXLSXMinimal : public TDocBaseSpreadsheetMinimal {
public:
  // Pairs (cell reference, target URL) of the last GetSheetXML, in cell
  // order; entry n (from 1) is the sheet's relationship "rId" n.
  const TStrStrArray &Hyperlinks() const { return hyperlinks_; }

  // Whether xl/styles.xml and the references to it are written.
  bool NeedsStyles() const { return ColumnSpecifications.NeedsStyles(); }

  // Writes the package: [Content_Types].xml, _rels/.rels, docProps/core.xml,
  // docProps/app.xml, xl/_rels/workbook.xml.rels, xl/workbook.xml,
  // xl/styles.xml (NeedsStyles), xl/worksheets/sheet1.xml and
  // xl/worksheets/_rels/sheet1.xml.rels (when there are hyperlinks), in this
  // order and deflated. False, with LastError, when the table is wider than
  // 702 columns or the package cannot be written; the old file then stays.
  bool SaveToFile(const std::string &fileName);
  const std::string &LastError() const { return lastError_; }

  // The parts. The sheet rebuilds Hyperlinks; it is false (with an empty
  // text) for a table wider than 702 columns, whose cells have no reference.
  bool GetSheetXML(std::string &text);
  void GetStylesXML(std::string &text) const;
  void GetContentTypesXML(std::string &text) const;
  void GetPackageRelsXML(std::string &text) const;
  void GetCoreXML(std::string &text) const;
  void GetAppXML(std::string &text) const;
  void GetWorkbookRelsXML(std::string &text) const;
  void GetWorkbookXML(std::string &text) const;
  void GetSheetRelsXML(std::string &text) const;

private:
  // The rows into rows, handed to spill whenever they pass a MiB (when spill
  // is given; false from it stops); then the text before and after them,
  // which needs the longest cells and the links. False for a table beyond
  // the sheet's columns (nothing written) or when spill failed.
  bool WriteSheet(std::string &head, std::string &rows, std::string &tail,
                  const std::function<bool(std::string &)> &spill);
  void AppendCell(std::string &out, const std::string &cell, bool marked, const std::string &columnLetters,
                  const std::string &rowNumber, TCSDataType dataType, TCSAlignment alignment);

  TStrStrArray hyperlinks_;
  std::string lastError_;
};

} // namespace ombrix
