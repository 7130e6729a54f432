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
  // The rows stream into the writer, plain or grouped.
  size_t rows = 0, columns = 0;
  TExportRowFiller fill;
  if (!GetExportTableRows(list, true, false, true, rows, columns, fill))
    GetExportGroupedTableRows(list, true, true, rows, columns, fill);
  doc.SetRowSource(rows, columns, std::move(fill));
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

// The DIF document of the list: the rows made one at a time, plain or grouped.
void FillDIF(const TFileListExportSource &list, bool withHeader, TDocDIF &doc) {
  doc.SheetName = list.Texts().FileList;
  size_t rows = 0, columns = 0;
  TExportRowFiller fill;
  if (!GetExportTableRows(list, withHeader, false, false, rows, columns, fill))
    GetExportGroupedTableRows(list, true, false, rows, columns, fill);
  doc.SetRowSource(rows, columns, [fill = std::move(fill), links = TBooleanArray()](size_t r, TStrArray &cells) mutable {
    fill(r, cells, links);
  });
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
  // Plain: no caption row; grouped: captions per group as the settings say.
  // The rows are made as the text grows: no table beside the text.
  TDocDIF doc;
  FillDIF(list, false, doc);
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
