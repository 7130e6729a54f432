#pragma once
// What the list hands to the spreadsheet and DIF writers: the column
// specification, the content table with its link mask, the sheet name and the
// frozen caption row; and the DIF form of the list as one text.
//
// The save commands call, per storage format: xlsx SaveAsXLSX, ods SaveAsODS,
// dif SaveAsDIF; the copy command and the preview take GetListAsDIF.
#include "base/OBLTextFiles.h"
#include "output/OBLColumnSpecificationObj.h"
#include "output/OBLFileListExport.h"
#include "output/OBLFileListExportSource.h"

#include <string>

namespace ombrix {

// The sheet name of XLSX and ODS files, the same in every language.
inline constexpr const char *kSpreadsheetSheetName = "File List";

// One text column per export column, dynamic width, aligned like the column.
TColumnSpecificationObj GetExportColumnSpecification(const TFileListExportSource &list);

// The DIF text (syntax 4 of GetExportText): the plain table without caption
// row, or the grouped table with group caption rows, blank rows and caption
// rows per group; the sheet is named by the list's translated "File List".
// The empty text for a list without entries.
void GetListAsDIF(const TFileListExportSource &list, std::string &text);

// The files. The XLSX and ODS sheets hold the caption row (when shown), file
// links on name cells with LinkSpreadsheet, and freeze the caption row with
// ShowColumnHeaders and FreezeColumnHeaders; the DIF file holds the caption
// row, no links, and is UTF-8 whatever the text options say. The result is
// the writer's: false when the file could not be written (error, when given,
// says why), and the old file then stays as it was.
// Every file is written in pieces (the rows are made one at a time, for a
// grouped list too); progress hears of the rows (and, for XLSX and ODS, of the
// packing), and false from it stops the save: false with an empty error.
bool SaveAsXLSX(const TFileListExportSource &list, const std::string &fileName, std::string *error,
                const TOutputProgress &progress);
bool SaveAsODS(const TFileListExportSource &list, const std::string &fileName, std::string *error,
               const TOutputProgress &progress);
bool SaveAsDIF(const TFileListExportSource &list, const std::string &fileName, std::string *error,
               const TOutputProgress &progress);
// Without progress.
bool SaveAsXLSX(const TFileListExportSource &list, const std::string &fileName, std::string *error = nullptr);
bool SaveAsODS(const TFileListExportSource &list, const std::string &fileName, std::string *error = nullptr);
bool SaveAsDIF(const TFileListExportSource &list, const std::string &fileName, std::string *error = nullptr);

// The DIF text of GetListAsDIF (withHeader false) or of the DIF file
// (withHeader true) handed to put in pieces; false when put or progress
// stops it.
bool WriteListAsDIF(const TFileListExportSource &list, bool withHeader, const TTextPieceSink &put,
                    const TOutputProgress &progress = {});

} // namespace ombrix
