/*
 * Turns an export source into plain string rows: ExportTableRows builds a TContentTable with
 * GetExportTable, passing its flags and optional link mask through unchanged, and RowsOf copies
 * each row out with GetRow.
 */
#pragma once
// The content table as plain rows, for comparing with expected rows.
#include "output/OBLFileListExport.h"

namespace outtest {

inline ombrix::TStrArray2D RowsOf(const ombrix::TContentTable &table) {
  // One empty row per table row, so GetRow can fill each in place.
  ombrix::TStrArray2D rows(table.size());
  for (size_t r = 0; r < table.size(); ++r) table.GetRow(r, rows[r]);
  return rows;
}

inline ombrix::TStrArray2D ExportTableRows(const ombrix::TFileListExportSource &list, bool withHeader,
                                           bool withSummary, bool withGroupColumnHeaders, bool withLinks,
                                           ombrix::TBooleanArray2D *linkMask = nullptr) {
  ombrix::TContentTable table;
  ombrix::GetExportTable(list, table, withHeader, withSummary, withGroupColumnHeaders, withLinks, linkMask);
  return RowsOf(table);
}

} // namespace outtest
