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

// The DIF document of the list: the plain rows made one at a time, the
// grouped table held.
void FillDIF(const TFileListExportSource &list, bool withHeader, TDocDIF &doc) {
  doc.SheetName = list.Texts().FileList;
  size_t rows = 0, columns = 0;
  TExportRowFiller fill;
  if (GetExportTableRows(list, withHeader, false, false, rows, columns, fill)) {
    doc.SetRowSource(rows, columns, [fill = std::move(fill), links = TBooleanArray()](size_t r, TStrArray &cells) mutable {
      fill(r, cells, links);
    });
    return;
  }
  TStrArray2D table;
  GetExportTable(list, table, withHeader, false, true, false);
  doc.SetData(table);
}

bool WriteListAsDIF(const TFileListExportSource &list, bool withHeader, const TTextPieceSink &put,
                    const TOutputProgress &progress) {
  TDocDIF doc;
  FillDIF(list, withHeader, doc);
  doc.Progress = progress;
  return doc.WriteText(put);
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

bool SaveAsXLSX(const TFileListExportSource &list, const std::string &fileName, std::string *error,
                const TOutputProgress &progress) {
  TDocXLSXMinimal doc;
  FillSpreadsheet(list, doc);
  doc.Progress = progress;
  const bool ok = doc.SaveToFile(fileName);
  return Finish(ok, doc.LastError(), error);
}

bool SaveAsODS(const TFileListExportSource &list, const std::string &fileName, std::string *error,
               const TOutputProgress &progress) {
  TDocODSMinimal doc;
  FillSpreadsheet(list, doc);
  doc.Progress = progress;
  const bool ok = doc.SaveToFile(fileName);
  return Finish(ok, doc.LastError(), error);
}

bool SaveAsDIF(const TFileListExportSource &list, const std::string &fileName, std::string *error,
               const TOutputProgress &progress) {
  TDocDIF doc;
  doc.ColumnSpecifications.Assign(GetExportColumnSpecification(list));
  FillDIF(list, true, doc);
  doc.Progress = progress;
  const bool ok = doc.SaveToFile(fileName); // Encoding stays at UTF-8
  return Finish(ok, doc.LastError(), error);
}

bool SaveAsXLSX(const TFileListExportSource &list, const std::string &fileName, std::string *error) {
  return SaveAsXLSX(list, fileName, error, {});
}

bool SaveAsODS(const TFileListExportSource &list, const std::string &fileName, std::string *error) {
  return SaveAsODS(list, fileName, error, {});
}

bool SaveAsDIF(const TFileListExportSource &list, const std::string &fileName, std::string *error) {
  return SaveAsDIF(list, fileName, error, {});
}

} // namespace ombrix
