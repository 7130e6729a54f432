#include "output/OBLFileListExportSpreadsheet.h"

#include "output/OBLDocDIF.h"
#include "output/OBLDocODSMinimal.h"
#include "output/OBLDocXLSXMinimal.h"
#include "output/OBLFileListExport.h"

namespace ombrix {

namespace {

// The options, the column specification and the table with its link mask,
// the same for both package writers.
void FillSpreadsheet(const TFileListExportSource &list, TDocBaseSpreadsheetMinimal &doc) {
  const TFileListViewExportFormatInfo &info = list.ExportFormatInfo();
  doc.ColumnSpecifications.Assign(GetExportColumnSpecification(list));
  doc.DynamicCellFormat = false;
  doc.DynamicColumnWidth = true;
  doc.CreateLinks = info.LinkSpreadsheet;
  doc.SheetName = kSpreadsheetSheetName;
  if (info.ShowColumnHeaders && info.FreezeColumnHeaders) doc.FreezePositionVertical = 1;
  // A plain list streams its rows into the writer; a grouped one is built
  // as a table first.
  size_t rows = 0, columns = 0;
  TExportRowFiller fill;
  if (GetExportTableRows(list, true, false, true, rows, columns, fill)) {
    doc.SetRowSource(rows, columns, std::move(fill));
    return;
  }
  TStrArray2D table;
  TBooleanArray2D mask;
  GetExportTable(list, table, true, false, true, true, &mask);
  doc.SetData(std::move(table));
  doc.SetLinkMask(mask);
}

bool Finish(bool ok, const std::string &lastError, std::string *error) {
  if (error) *error = ok ? std::string() : lastError;
  return ok;
}

} // namespace

TColumnSpecificationObj GetExportColumnSpecification(const TFileListExportSource &list) {
  TFileListViewExportColumnFormatInfoArray formats;
  GetExportColumnFormatInfo(list, formats);
  TColumnSpecificationObj specification;
  for (const auto &format : formats)
    specification.AddColumn(csDataStr, csWidthDynamic, 0, CSAlignmentFromAlignment(format.Alignment));
  return specification;
}

// Syntax 4 of GetExportText.
void GetListAsDIF(const TFileListExportSource &list, std::string &text) {
  text.clear();
  if (list.ItemCount() == 0) return;
  TStrArray2D table;
  // Plain: no caption row; grouped: captions per group as the settings say.
  GetExportTable(list, table, false, false, true, false);
  TDocDIF doc;
  doc.SheetName = list.Texts().FileList;
  doc.SetData(table);
  doc.GetText(text);
}

bool SaveAsXLSX(const TFileListExportSource &list, const std::string &fileName, std::string *error) {
  TDocXLSXMinimal doc;
  FillSpreadsheet(list, doc);
  const bool ok = doc.SaveToFile(fileName);
  return Finish(ok, doc.LastError(), error);
}

bool SaveAsODS(const TFileListExportSource &list, const std::string &fileName, std::string *error) {
  TDocODSMinimal doc;
  FillSpreadsheet(list, doc);
  const bool ok = doc.SaveToFile(fileName);
  return Finish(ok, doc.LastError(), error);
}

bool SaveAsDIF(const TFileListExportSource &list, const std::string &fileName, std::string *error) {
  TDocDIF doc;
  doc.ColumnSpecifications.Assign(GetExportColumnSpecification(list));
  doc.SheetName = list.Texts().FileList;
  TStrArray2D table;
  GetExportTable(list, table, true, false, true, false);
  doc.SetData(table);
  const bool ok = doc.SaveToFile(fileName); // Encoding stays at UTF-8
  return Finish(ok, doc.LastError(), error);
}

} // namespace ombrix
