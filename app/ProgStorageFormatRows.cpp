/*
 * A constant table holds one record per storage format: its settings key, caption, extension,
 * preview kind and fonts, encoding options, file writer, overwrite rule, print flag and clipboard
 * kind. The writers are captureless lambdas that fit the table's function-pointer types, and the
 * text formats copy through WriteSyntax. A second array sets the order in which the combo offers
 * the formats. Two compile-time checks keep the table in id order and make the combo order a
 * permutation of the ids, which lets the look-ups index the table by id directly.
 */
#include "app/ProgStorageFormatRows.h"

#include "app/ProgExportOptionsData.h"
#include "output/OBLFileListExportSpreadsheet.h"
#include "output/OBLFileListExportText.h"
#include "output/OBLFileListImage.h"
#include "texts/SprTextIds.h"

#include <array>

namespace ombrix {

namespace {

using L = const TFileListExportSource &;
using F = const std::string &;
using N = const TStorageFileEncoding &;
using P = const TOutputProgress &;
using S = const TTextPieceSink &;
using Id = TStorageFormatId;
using Preview = TStorageFormatPreview;
using Clipboard = TStorageFormatClipboard;
using Overwrite = TStorageFormatOverwrite;

// The syntax is a template argument so that each syntax yields its own function, whose address
// fits TStorageTextWriter; a plain function pointer could not carry the syntax otherwise.
template <int32_t Syntax> bool WriteSyntax(L list, S put, P progress) {
  return WriteExportText(list, Syntax, put, progress);
}

// clang-format off
constexpr std::array<TStorageFormatRec, kStorageFormatCount> kRows{{
  {.Id = Id::TXT, .Key = "txt", .CaptionTextId = txTextFileTXT, .Extension = "TXT", .SpacedDefaultName = true,
   .Preview = Preview::Text, .PreviewSyntax = etsTXT, .PreviewFontOption = eo::TXTPreviewFont,
   .PreviewFontSizeOption = eo::TXTPreviewFontSize,
   .CodePageOption = eo::TXTEncoding, .BOMOption = eo::TXTBOM,
   .Writer = [](L l, F f, N n, std::string *e, P p) { return SaveAsTXT(l, f, n.CodePage, n.BOM, e, p); },
   .Overwrite = Overwrite::Ask, .Clipboard = Clipboard::Text, .ClipboardText = WriteSyntax<etsTXT>},
  {.Id = Id::CSV, .Key = "csv", .CaptionTextId = txCommaSeparatedValuesCSV, .Extension = "CSV",
   .Preview = Preview::Text, .PreviewSyntax = etsCSV, .PreviewFontOption = eo::CSVPreviewFont,
   .PreviewFontSizeOption = eo::CSVPreviewFontSize,
   .CodePageOption = eo::CSVEncoding, .BOMOption = eo::CSVBOM,
   .Writer = [](L l, F f, N n, std::string *e, P p) { return SaveAsCSV(l, f, n.CodePage, n.BOM, e, p); },
   .Overwrite = Overwrite::Ask, .Clipboard = Clipboard::Text, .ClipboardText = WriteSyntax<etsCSV>},
  {.Id = Id::HTML, .Key = "html", .CaptionTextId = txWebPageHTML, .Extension = "HTML",
   .Preview = Preview::Text, .PreviewSyntax = etsHTML,
   .PreviewFontOption = eo::HTMLPreviewFont, .PreviewFontSizeOption = eo::HTMLPreviewFontSize,
   .Writer = [](L l, F f, N, std::string *e, P p) { return SaveAsHTML(l, f, e, p); },
   .Overwrite = Overwrite::Ask, .Clipboard = Clipboard::Text, .ClipboardText = WriteSyntax<etsHTML>},
  // An existing picture is replaced without a question.
  {.Id = Id::BMP, .Key = "bmp", .CaptionTextId = txImageBMP, .Extension = "BMP", .Preview = Preview::Picture,
   .Writer = [](L l, F f, N, std::string *e, P p) { return SaveAsBMP(l, f, e, p); },
   .Overwrite = Overwrite::Replace, .Clipboard = Clipboard::Picture},
  {.Id = Id::PNG, .Key = "png", .CaptionTextId = txImagePNG, .Extension = "PNG", .Preview = Preview::Picture,
   .Writer = [](L l, F f, N, std::string *e, P p) { return SaveAsPNG(l, f, e, p); },
   .Overwrite = Overwrite::Replace, .Clipboard = Clipboard::Picture},
  {.Id = Id::JPG, .Key = "jpg", .CaptionTextId = txImageJPG, .Extension = "JPG", .Preview = Preview::Picture,
   .Writer = [](L l, F f, N, std::string *e, P p) { return SaveAsJPG(l, f, e, p); },
   .Overwrite = Overwrite::Replace, .Clipboard = Clipboard::Picture},
  // Spreadsheets copy the tab-separated text.
  {.Id = Id::XLSX, .Key = "xlsx", .CaptionTextId = txExcelSpreadsheetXLSX, .Extension = "XLSX",
   .Preview = Preview::Grid, .Writer = [](L l, F f, N, std::string *e, P p) { return SaveAsXLSX(l, f, e, p); },
   .Overwrite = Overwrite::Ask, .Clipboard = Clipboard::Text, .ClipboardText = WriteTabSeparatedText},
  {.Id = Id::ODS, .Key = "ods", .CaptionTextId = txOpenDocumentSpreadsheetODS, .Extension = "ODS",
   .Preview = Preview::Grid, .Writer = [](L l, F f, N, std::string *e, P p) { return SaveAsODS(l, f, e, p); },
   .Overwrite = Overwrite::Ask, .Clipboard = Clipboard::Text, .ClipboardText = WriteTabSeparatedText},
  // DIF previews in the text file's font.
  {.Id = Id::DIF, .Key = "dif", .CaptionTextId = txDataInterchangeFormatDIF, .Extension = "DIF",
   .Preview = Preview::Text, .PreviewSyntax = etsDIF, .PreviewFontOption = eo::TXTPreviewFont,
   .PreviewFontSizeOption = eo::TXTPreviewFontSize,
   .Writer = [](L l, F f, N, std::string *e, P p) { return SaveAsDIF(l, f, e, p); },
   .Overwrite = Overwrite::Ask, .Clipboard = Clipboard::Text, .ClipboardText = WriteSyntax<etsDIF>},
  {.Id = Id::Print, .Key = "print", .CaptionTextId = txPrintExport, .Preview = Preview::PrintedPage,
   .Prints = true, .Clipboard = Clipboard::PrintedPage},
}};
// clang-format on

constexpr std::array<TStorageFormatId, kStorageFormatCount> kComboOrder{
    Id::TXT, Id::HTML, Id::CSV, Id::XLSX, Id::ODS, Id::DIF, Id::PNG, Id::JPG, Id::BMP, Id::Print,
};

// The look-up indexes by id, and the combo offers every format once.
constexpr bool RowsInIdOrder() {
  // Row i must carry id i. Swapping the CSV and HTML rows, for example, puts id 2 at index 1, so
  // the check fails and the build stops.
  for (size_t i = 0; i < kRows.size(); ++i)
    if (static_cast<size_t>(kRows[i].Id) != i) return false;
  return true;
}
static_assert(RowsInIdOrder());
// Counts how often each id appears in the combo order. Because that array holds exactly
// kStorageFormatCount entries, each count must be 1. A second TXT in place of PNG gives TXT a
// count of 2 and PNG a count of 0, and the build fails.
constexpr bool ComboHasEveryFormatOnce() {
  std::array<int, kStorageFormatCount> seen{};
  for (TStorageFormatId id : kComboOrder) ++seen[static_cast<size_t>(id)];
  for (int count : seen)
    if (count != 1) return false;
  return true;
}
static_assert(ComboHasEveryFormatOnce());

} // namespace

// The span views a namespace-scope constant, so it stays valid for the whole run.
std::span<const TStorageFormatRec> StorageFormatRows() { return kRows; }

// Ids 0 to 9 index the table directly, which holds because of the id-order check. Any other id,
// such as -1, 10 or a stale stored value, gives null, so callers must test the result.
const TStorageFormatRec *StorageFormatRec(int32_t id) {
  return id >= 0 && id < kStorageFormatCount ? &kRows[static_cast<size_t>(id)] : nullptr;
}

std::span<const TStorageFormatId> StorageFormatComboOrder() { return kComboOrder; }

// An id outside the table counts as not printing. Within the table, only the Print row sets
// Prints.
bool StorageFormatPrints(int32_t id) {
  const TStorageFormatRec *row = StorageFormatRec(id);
  return row && row->Prints;
}

} // namespace ombrix
