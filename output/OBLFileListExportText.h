#pragma once
// The list as one text: aligned plain text (TXT), CSV, an HTML page or DIF.
// The save and copy commands write the text in the chosen code page or put it
// on the clipboard. Every syntax gives the empty text for a list without
// entries; with grouping in force the grouped form is written.
//
// Widths and fill texts count Unicode code points. Lines end with CR LF.
#include "base/OBLBasicTypes.h"
#include "base/OBLTextFiles.h"
#include "output/OBLFileListExport.h"
#include "output/OBLFileListExportSource.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ombrix {

enum TExportTextSyntax : int32_t {
  etsTXT = 0,
  etsCSV = 1,
  // 2 has no writer and gives the empty text, like any other value.
  etsHTML = 3,
  etsDIF = 4,
};

// The text of the whole list in a syntax; the empty text for 2 and any value
// outside the four syntaxes.
void GetExportText(const TFileListExportSource &list, std::string &text, int32_t syntax);
void GetListAsTXT(const TFileListExportSource &list, std::string &text);
void GetListAsCSV(const TFileListExportSource &list, std::string &text);
void GetListAsHTML(const TFileListExportSource &list, std::string &text);
// The same text handed to put in pieces (GetExportText's bytes when joined),
// so that it is never held whole: for the syntaxes TXT, CSV, HTML and DIF,
// nothing for a list without entries. progress hears of the rows written;
// false from it or from put stops the text, and the result is then false.
bool WriteExportText(const TFileListExportSource &list, int32_t syntax, const TTextPieceSink &put,
                     const TOutputProgress &progress = {});

// The files of the save command: the text of GetListAsTXT, GetListAsCSV or
// GetListAsHTML in the code page (HTML: UTF-8 without signature), written in
// pieces through the atomic replace (WriteTextFileInPieces). False when the
// file could not be written (error says why) or progress stopped the save
// (error stays empty); the old file then stays as it was.
bool SaveAsTXT(const TFileListExportSource &list, const std::string &fileName, int32_t codePage, bool withBOM,
               std::string *error = nullptr, const TOutputProgress &progress = {});
bool SaveAsCSV(const TFileListExportSource &list, const std::string &fileName, int32_t codePage, bool withBOM,
               std::string *error = nullptr, const TOutputProgress &progress = {});
bool SaveAsHTML(const TFileListExportSource &list, const std::string &fileName, std::string *error = nullptr,
                const TOutputProgress &progress = {});

// CSV with TAB as separator and quoting only where needed (the quote as set),
// the text form for spreadsheet programs on the clipboard. The list's
// settings are read, never changed.
void GetListAsTabSeparatedText(const TFileListExportSource &list, std::string &text);
// The same in pieces, as WriteExportText.
bool WriteTabSeparatedText(const TFileListExportSource &list, const TTextPieceSink &put,
                           const TOutputProgress &progress = {});

// The text of a syntax as a screen paints it (previews, pictures): every line
// shown as the list shows a name (UTF8ShownInLine; TAB kept) and every cell
// isolated for painting (UTF8IsolatedForPainting), so that no name breaks a
// line, reverses text or moves its neighbours. TXT and CSV isolate their
// cells, HTML the text between its tags, DIF (one value a line) nothing more;
// DIF is the file's text, with the caption row that GetListAsDIF leaves out.
// Lines end with CR LF. Never for a file or the clipboard: the isolation marks
// are characters of their own.
void GetExportTextForPainting(const TFileListExportSource &list, std::string &text, int32_t syntax);
// The same made row by row with progress hearing of the rows (TXT and CSV;
// the other syntaxes are made at once); false when progress stopped it.
bool GetExportTextForPainting(const TFileListExportSource &list, std::string &text, int32_t syntax,
                              const TOutputProgress &progress);

// The plain (ungrouped) TXT, CSV or HTML text over a table already built by
// GetExportTable(list, table, false, false, false, false); GetExportText
// builds that table itself. Other syntaxes give the empty text.
void GetPlainExportTextFromTable(const TFileListExportSource &list, const TContentTable &table, std::string &text,
                                 int32_t syntax);

// The pieces of the writers, for tests and the image output.

// The first count code points of text (a byte that starts no valid sequence
// counts as one); all of it when it is shorter.
std::string_view FirstCodePoints(std::string_view text, size_t count);
// A text filled up to width code points by the alignment (0 left, 1 right,
// 2 center) with the padding text, which starts again for every cell. A text
// at least as wide stays as it is; another alignment gives the empty text.
std::string FillTextToWidth(std::string_view text, int32_t width, int32_t alignment, std::string_view padding);
// A separator line exactly width code points long made of the separator
// text, followed by CR LF; a separator at least that long stands alone.
std::string TXTSeparatorLine(std::string_view separator, int32_t width);
// One CSV cell: quoted (quote doubled inside) when alwaysQuote is set or the
// cell holds the quote, the separator, a CR or an LF; otherwise unchanged.
// Invalid UTF-8 becomes U+FFFD (UTF8OrReplaced). A cell that a spreadsheet
// would read as a formula (CSVCellReadAsFormula) is always quoted and gets a
// leading apostrophe inside the quotes: "'=1+1".
void AppendCSVCell(std::string &out, std::string_view cell, std::string_view separator, std::string_view quote,
                   bool alwaysQuote);
// The cell begins with "=", "+", "-", "@", TAB or CR and is no signed number.
bool CSVCellReadAsFormula(std::string_view cell);
// The grouped HTML column share: w / total * 100 with two decimals and a
// point, whatever the locale says.
std::string HTMLWidthPercentage(int32_t width, int32_t total);

} // namespace ombrix
