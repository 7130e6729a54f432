/*
 * Writes a minimal SpreadsheetML workbook with one worksheet as a zip package. SaveToFile first
 * runs WriteSheet, which appends each row's cells through AppendCell, measures them, records link
 * cells in hyperlinks_ and hands the row text to a temporary rows file whenever it passes 1 MiB.
 * The sheet's head, with views and column widths, is built after the rows because the widths need
 * the longest cells. The fixed parts come from the Get…XML methods, and NeedsStyles adds
 * styles.xml together with its content type and workbook relationship. GetSheetRelsXML reads
 * hyperlinks_, so its text matches a sheet only after WriteSheet has run.
 */
#include "output/OBLDocXLSXMinimal.h"

#include "base/OBLBasicNumbers.h"
#include "output/OBLMarkupEscape.h"
#include "output/OBLZipPackageWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ombrix {

namespace {

// Namespaces and relationship types of ECMA-376 (Part 1 transitional, Part 2
// packaging), Dublin Core and XML Schema, as the standards spell them.
constexpr const char *kNsContentTypes = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr const char *kNsPackageRels = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char *kNsCoreProperties = "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
constexpr const char *kNsDcElements = "http://purl.org/dc/elements/1.1/";
constexpr const char *kNsDcTerms = "http://purl.org/dc/terms/";
constexpr const char *kNsDcmiType = "http://purl.org/dc/dcmitype/";
constexpr const char *kNsXsi = "http://www.w3.org/2001/XMLSchema-instance";
constexpr const char *kNsExtendedProperties =
    "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
constexpr const char *kNsDocPropsVTypes = "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes";
constexpr const char *kNsSpreadsheetML = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char *kNsOfficeDocRels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char *kRelOfficeDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
constexpr const char *kRelCoreProperties =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
constexpr const char *kRelExtendedProperties =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties";
constexpr const char *kRelWorksheet = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
constexpr const char *kRelStyles = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
constexpr const char *kRelHyperlink = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";

// Decimal digits of value appended without a terminator; 24 bytes hold any int64_t.
void AppendInt(std::string &out, int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// Leading or trailing white space (a blank made of a forbidden character
// included) is kept only under xml:space="preserve".
bool EscapedNeedsPreserve(std::string_view escaped) {
  // Works on the escaped text: true when it starts with a blank or any character reference, or
  // ends with a blank or the reference of a TAB, LF or CR. Examples: " a" and "a&#10;" need
  // preserve, "a b" does not, and the empty text never does.
  if (escaped.empty()) return false;
  if (escaped.front() == ' ' || escaped.compare(0, 2, "&#") == 0) return true;
  if (escaped.back() == ' ') return true;
  for (std::string_view ref : {"&#9;", "&#10;", "&#13;"})
    if (escaped.size() >= ref.size() && escaped.compare(escaped.size() - ref.size(), ref.size(), ref) == 0)
      return true;
  return false;
}

// The numbers are indexes into cellXfs of GetStylesXML, where 1 to 4 hold the left, center, right
// and justify alignments; no attribute means index 0.
const char *StyleAttributeForAlignment(TCSAlignment alignment) {
  switch (alignment) {
  case csAlignLeft: return " s=\"1\"";
  case csAlignCenter: return " s=\"2\"";
  case csAlignRight: return " s=\"3\"";
  case csAlignJustify: return " s=\"4\"";
  default: return "";
  }
}

} // namespace

// The xml and rels defaults cover the relationship parts, the sheet's hyperlink relationships
// included, and styles.xml gets its override under the same NeedsStyles test that adds the part.
void TDocXLSXMinimal::GetContentTypesXML(std::string &text) const {
  text = "<?xml version=\"1.0\" encoding=\"utf-8\"?><Types xmlns=\"";
  text += kNsContentTypes;
  text += "\"><Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\" />"
          "<Override PartName=\"/xl/workbook.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
          "<Override PartName=\"/docProps/app.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
          "<Override PartName=\"/docProps/core.xml\" "
          "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>";
  if (NeedsStyles())
    text += "<Override PartName=\"/xl/styles.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
  text += "</Types>";
}

// Ids rId1 to rId3 lead from the package root to the workbook and the two property parts.
void TDocXLSXMinimal::GetPackageRelsXML(std::string &text) const {
  text = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>";
  text += std::string("<Relationships xmlns=\"") + kNsPackageRels + "\">";
  text += std::string("<Relationship Id=\"rId1\" Type=\"") + kRelOfficeDocument + "\" Target=\"xl/workbook.xml\"/>";
  text += std::string("<Relationship Id=\"rId2\" Type=\"") + kRelCoreProperties + "\" Target=\"docProps/core.xml\"/>";
  text +=
      std::string("<Relationship Id=\"rId3\" Type=\"") + kRelExtendedProperties + "\" Target=\"docProps/app.xml\"/>";
  text += "</Relationships>";
}

// The core properties part holds only its namespace declarations and no properties.
void TDocXLSXMinimal::GetCoreXML(std::string &text) const {
  text = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>";
  text += std::string("<cp:coreProperties xmlns:cp=\"") + kNsCoreProperties + "\" xmlns:dc=\"" + kNsDcElements +
          "\" xmlns:dcterms=\"" + kNsDcTerms + "\" xmlns:dcmitype=\"" + kNsDcmiType + "\" xmlns:xsi=\"" + kNsXsi +
          "\">";
  text += "</cp:coreProperties>";
}

// TitlesOfParts lists the one sheet, so the vector size is fixed at 1.
void TDocXLSXMinimal::GetAppXML(std::string &text) const {
  text = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>";
  text += std::string("<Properties xmlns=\"") + kNsExtendedProperties + "\" xmlns:vt=\"" + kNsDocPropsVTypes + "\">";
  text += "<TotalTime>0</TotalTime><DocSecurity>0</DocSecurity><TitlesOfParts>"
          "<vt:vector size=\"1\" baseType=\"lpstr\"><vt:lpstr>";
  AppendMarkupText(text, SheetName);
  text += "</vt:lpstr></vt:vector></TitlesOfParts></Properties>";
}

// rId1 must match the r:id of the sheet in GetWorkbookXML; rId2 for styles is added only when
// NeedsStyles, as in GetContentTypesXML.
void TDocXLSXMinimal::GetWorkbookRelsXML(std::string &text) const {
  text = std::string("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?><Relationships xmlns=\"") +
         kNsPackageRels + "\">";
  text += std::string("<Relationship Id=\"rId1\" Type=\"") + kRelWorksheet + "\" Target=\"worksheets/sheet1.xml\"/>";
  if (NeedsStyles())
    text += std::string("<Relationship Id=\"rId2\" Type=\"") + kRelStyles + "\" Target=\"styles.xml\"/>";
  text += "</Relationships>";
}

// A single sheet with sheetId 1, reached through relationship rId1 of the workbook relationships.
void TDocXLSXMinimal::GetWorkbookXML(std::string &text) const {
  text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
  text += std::string("<workbook xmlns=\"") + kNsSpreadsheetML + "\" xmlns:r=\"" + kNsOfficeDocRels + "\">";
  text += "<bookViews><workbookView/></bookViews><sheets><sheet name=\"";
  AppendMarkupAttribute(text, SheetName);
  text += "\" sheetId=\"1\" r:id=\"rId1\" /></sheets></workbook>";
}

// One external relationship per entry of hyperlinks_, numbered from rId1 in the order WriteSheet
// uses for the r:id of each hyperlink element. Blanks in the URL become %20, so "a b.txt" gives
// "a%20b.txt"; every other character is only markup-escaped.
void TDocXLSXMinimal::GetSheetRelsXML(std::string &text) const {
  text = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Relationships xmlns=\"") +
         kNsPackageRels + "\">";
  for (size_t n = 0; n < hyperlinks_.size(); ++n) {
    text += "<Relationship Id=\"rId";
    AppendInt(text, static_cast<int64_t>(n) + 1);
    text += std::string("\" Type=\"") + kRelHyperlink + "\" Target=\"";
    std::string url;
    for (char c : hyperlinks_[n].second) {
      if (c == ' ')
        url += "%20";
      else
        url.push_back(c);
    }
    AppendMarkupAttribute(text, url);
    text += "\" TargetMode=\"External\"/>";
  }
  text += "</Relationships>";
}

// cellXfs holds six formats in a fixed order that AppendCell relies on: 0 default, 1 to 4 the
// alignments, 5 the percentage format. Id 164 is the first id free for custom number formats, and
// each count attribute matches the elements that follow.
void TDocXLSXMinimal::GetStylesXML(std::string &text) const {
  text = std::string("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?><styleSheet xmlns=\"") +
         kNsSpreadsheetML + "\">";
  text += "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.00%\"/></numFmts>"
          "<fonts count=\"1\"><font /> </fonts>"
          "<fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills>"
          "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
          "<cellStyleXfs count=\"1\"><xf /></cellStyleXfs>"
          "<cellXfs count=\"6\"><xf />"
          "<xf applyAlignment=\"1\"><alignment horizontal=\"left\"/></xf>"
          "<xf applyAlignment=\"1\"><alignment horizontal=\"center\"/></xf>"
          "<xf applyAlignment=\"1\"><alignment horizontal=\"right\"/></xf>"
          "<xf applyAlignment=\"1\"><alignment horizontal=\"justify\"/></xf>"
          "<xf numFmtId=\"164\" applyNumberFormat=\"1\"/>"
          "</cellXfs></styleSheet>";
}

// Builds the whole sheet in memory, without spilling, and like WriteSheet it refills hyperlinks_.
// False, with an empty text, when the table has too many columns or the frozen columns reach past
// the last one.
bool TDocXLSXMinimal::GetSheetXML(std::string &text) {
  std::string head, tail;
  text.clear();
  if (!WriteSheet(head, text, tail, nullptr)) {
    text.clear();
    return false;
  }
  text.insert(0, head);
  text += tail;
  return true;
}

bool TDocXLSXMinimal::WriteSheet(std::string &head, std::string &rows, std::string &tail,
                                 const std::function<bool(std::string &)> &spill) {
  constexpr size_t kSpillBytes = size_t{1} << 20;
  // Emptied first so that repeated calls collect the links of this run only.
  hyperlinks_.clear();
  const int32_t columnCount = ColumnCount();
  // Both limits are checked before any row is written, so a refused table costs no row work.
  if (columnCount > kMaxSpreadsheetColumns) return false;
  const int32_t frozenColumns = std::max(0, FreezePositionHorizontal);
  const int32_t frozenRows = std::max(0, FreezePositionVertical);
  const bool frozen = frozenColumns > 0 || frozenRows > 0;
  // The first unfrozen column, frozenColumns + 1, must still exist, as it names topLeftCell.
  if (frozen && frozenColumns + 1 > kMaxSpreadsheetColumns) return false;
  // The long form writes row numbers with spans and a <cols> element; otherwise rows are bare and
  // the cells alone carry their references.
  const bool longForm = DynamicColumnWidth || ColumnSpecifications.HasCustomWidths() ||
                        ColumnSpecifications.HasCustomAlignments();

  TCSDataTypeArr types;
  TCSAlignmentArr alignments;
  GetColumnDataTypes(types);
  GetColumnAlignments(alignments);
  // Column letters are computed once, 1-based, and reused for every cell reference.
  std::vector<std::string> letters(static_cast<size_t>(columnCount));
  for (int32_t i = 0; i < columnCount; ++i) letters[static_cast<size_t>(i)] = SpreadsheetColumnName(i + 1);
  std::vector<size_t> longest(longForm ? static_cast<size_t>(columnCount) : 0, 0);

  rows += "<sheetData>";
  std::string rowNumber;
  bool spilled = true;
  ForEachRow([&](size_t r, const TStrArray &row, const TBooleanArray &links) {
    if (!spilled) return;
    // Rows are numbered from 1, and the same text serves the row element and each cell reference.
    rowNumber = std::to_string(r + 1);
    if (longForm) {
      // spans is "1:n", n being the number of cells the row holds.
      rows += "<row r=\"" + rowNumber + "\" spans=\"1:";
      AppendInt(rows, static_cast<int64_t>(row.size()));
      rows += "\">";
    } else {
      rows += "<row>";
    }
    // Cells past columnCount are dropped.
    for (size_t c = 0; c < row.size() && c < letters.size(); ++c) {
      AppendCell(rows, row[c], c < links.size() && links[c], letters[c], rowNumber, types[c], alignments[c]);
      MeasureCell(c, row[c], longest);
    }
    rows += "</row>";
    // Row text goes to spill once it reaches 1 MiB; a false from spill or RowDone turns spilled
    // off, and later rows return at once.
    if (spill && rows.size() >= kSpillBytes) spilled = spill(rows);
    if (!RowDone(r)) spilled = false;
  });
  if (!spilled) return false;
  // The closing sheetData belongs to the row text, so it reaches the rows file through Finish.
  rows += "</sheetData>";

  // Built only now, because dynamic column widths need the longest cells measured above.
  head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
  head += std::string("<worksheet xmlns=\"") + kNsSpreadsheetML + "\" xmlns:r=\"" + kNsOfficeDocRels + "\">";
  // A sheet view is written when something is frozen or a zoom is set; xSplit and ySplit are the
  // frozen column and row counts.
  if (frozen || Zoom > 0) {
    head += "<sheetViews><sheetView tabSelected=\"1\" zoomScale=\"";
    AppendInt(head, Zoom);
    head += "\" zoomScaleNormal=\"";
    AppendInt(head, Zoom);
    head += "\" workbookViewId=\"0\">";
    if (frozen) {
      head += "<pane xSplit=\"";
      AppendInt(head, frozenColumns);
      head += "\" ySplit=\"";
      AppendInt(head, frozenRows);
      // topLeftCell is named from frozenColumns + 1 and frozenRows + 1, the first column and row
      // outside the frozen part.
      head += "\" topLeftCell=\"" + SpreadsheetCellName(frozenColumns + 1, frozenRows + 1) +
              "\" activePane=\"bottomRight\" state=\"frozen\"/>";
    }
    head += "</sheetView></sheetViews>";
  }
  // An empty <cols> is against the schema, so a table without columns has none.
  if (longForm && columnCount > 0) {
    head += "<cols>";
    // One col element per column, min and max both its 1-based number.
    for (int32_t i = 1; i <= columnCount; ++i) {
      head += "<col min=\"";
      AppendInt(head, i);
      head += "\" max=\"";
      AppendInt(head, i);
      head += "\"";
      TCSWidthType widthType = csWidthDefault;
      double width = 0;
      ResolveColumnWidth(i - 1, widthType, width);
      if (widthType != csWidthDefault) {
        double w = 0;
        // Dynamic width is the longest cell length times 1.1, truncated, at least 12: 20
        // characters give 22, 5 give 5 and so 12. A fixed width is five times its value,
        // truncated: 2.5 gives 12.
        if (widthType == csWidthDynamic)
          w = std::max(12.0, std::trunc(static_cast<double>(std::min<size_t>(longest[static_cast<size_t>(i - 1)], INT32_MAX)) * 1.1));
        else if (widthType == csWidthFixed)
          w = std::trunc(width * 5);
        // Excel's widest column is 255 characters.
        if (!(w >= 0)) w = 0;
        w = std::min(w, 255.0);
        head += " width=\"";
        AppendInt(head, static_cast<int64_t>(w));
        head += "\" customWidth=\"1\"";
      }
      head += "/>";
    }
    head += "</cols>";
  }

  tail.clear();
  // Written only when links were found and CreateLinks is set, the same test SaveToFile uses for
  // the sheet relationships, so rId k names the k-th relationship of GetSheetRelsXML. The list
  // follows sheetData inside the worksheet.
  if (CreateLinks && !hyperlinks_.empty()) {
    tail += "<hyperlinks>";
    for (size_t n = 0; n < hyperlinks_.size(); ++n) {
      tail += "<hyperlink ref=\"" + hyperlinks_[n].first + "\" r:id=\"rId";
      AppendInt(tail, static_cast<int64_t>(n) + 1);
      tail += "\"/>";
    }
    tail += "</hyperlinks>";
  }
  tail += "</worksheet>";
  return true;
}

// A link cell is written as an inline string of its text before, label and rest joined, while its
// cell reference and URL go to hyperlinks_; its column type is then ignored.
void TDocXLSXMinimal::AppendCell(std::string &out, const std::string &cell, bool marked,
                                 const std::string &columnLetters, const std::string &rowNumber, TCSDataType dataType,
                                 TCSAlignment alignment) {
  std::string_view value = cell;
  std::string mapped;
  // Every cell starts as an inline string and changes type only when its text passes the test of
  // the column type.
  const char *type = "inlineStr";
  const char *style = nullptr;

  TLinkCellParts link;
  if (GetLinkCell(cell, marked, link)) {
    mapped = link.Before + link.Label + link.Rest;
    value = mapped;
    hyperlinks_.push_back({columnLetters + rowNumber, std::move(link.URL)});
  } else {
    int32_t integer = 0;
    switch (dataType) {
    case csDataDynamic:
      // Only what TryStrToInt accepts becomes a number; the empty cell and decimals stay strings.
      if (!value.empty() && TryStrToInt(value, integer)) type = "n";
      break;
    case csDataNumber:
      // Excel reads a number only from <v>; anything else there breaks the file.
      if (IsNumberText(value)) type = "n";
      break;
    case csDataPercentage:
      // The converted number text replaces the cell text, and style 5 applies the percentage
      // format in place of any alignment style.
      if (CellTextToNumber(value, mapped)) {
        value = mapped;
        type = "n";
        style = " s=\"5\"";
      }
      break;
    case csDataBoolean:
      // true and false map to 1 and 0, so both spellings give a boolean; other text stays a
      // string.
      if (value == "true")
        value = "1";
      else if (value == "false")
        value = "0";
      if (value == "0" || value == "1") type = "b";
      break;
    // A formula cell carries its text as the formula in an <f> element.
    case csDataFormula: type = "str"; break;
    // Dates and text stay inline strings.
    default: break;
    }
  }
  // Alignment comes from the column, unless a percentage style already took the s attribute.
  if (!style) style = StyleAttributeForAlignment(alignment);

  out += "<c r=\"";
  out += columnLetters;
  out += rowNumber;
  out += "\" t=\"";
  out += type;
  out += "\"";
  out += style;
  out += ">";
  // The first letter of type picks the body: i inline string, s formula, n and b a <v> value.
  if (type[0] == 'i') {
    out += "<is><t>";
    // start is where the escaped text begins, so start - 1 is the '>' of <t>; inserting there puts
    // the attribute inside the tag, giving <t xml:space="preserve">.
    const size_t start = out.size();
    // The attribute form keeps TAB, LF and CR through any XML parser.
    AppendMarkupAttribute(out, value);
    if (EscapedNeedsPreserve(std::string_view(out).substr(start)))
      out.insert(start - 1, " xml:space=\"preserve\"");
    out += "</t></is>";
  } else if (type[0] == 's') {
    out += "<f>";
    AppendMarkupText(out, value);
    out += "</f>";
  } else {
    out += "<v>";
    AppendMarkupText(out, value);
    out += "</v>";
  }
  out += "</c>";
}

// The rows file is opened before the sheet, so a failure there stops before any row is built.
bool TDocXLSXMinimal::SaveToFile(const std::string &fileName) {
  lastError_.clear();
  TSheetRowsFile rowsFile;
  std::string head, rows, tail;
  if (!rowsFile.Open()) {
    lastError_ = rowsFile.Error();
    return false;
  }
  if (!WriteSheet(head, rows, tail, [&](std::string &text) { return rowsFile.Spill(text); })) {
    // The message is chosen in order: empty for a stop asked for by the caller, the rows file's
    // error, the column limit, and otherwise the frozen columns.
    lastError_ = Stopped()                     ? std::string()
                 : !rowsFile.Error().empty() ? rowsFile.Error()
                 : ColumnCount() > kMaxSpreadsheetColumns
                     ? "The table has " + std::to_string(ColumnCount()) + " columns; a sheet holds at most " +
                           std::to_string(kMaxSpreadsheetColumns) + "."
                     : "The frozen columns reach beyond the last column of a sheet.";
    return false;
  }
  // Finish takes the remaining row text, ending with the closing sheetData.
  if (!rowsFile.Finish(rows)) {
    lastError_ = rowsFile.Error();
    return false;
  }
  // Parts are added as content types, relationships, properties, workbook, styles when needed,
  // then the sheet.
  TZipPackageWriter package;
  std::string part;
  GetContentTypesXML(part);
  package.AddPart("[Content_Types].xml", std::move(part));
  GetPackageRelsXML(part);
  package.AddPart("_rels/.rels", std::move(part));
  GetCoreXML(part);
  package.AddPart("docProps/core.xml", std::move(part));
  GetAppXML(part);
  package.AddPart("docProps/app.xml", std::move(part));
  GetWorkbookRelsXML(part);
  package.AddPart("xl/_rels/workbook.xml.rels", std::move(part));
  GetWorkbookXML(part);
  package.AddPart("xl/workbook.xml", std::move(part));
  if (NeedsStyles()) {
    GetStylesXML(part);
    package.AddPart("xl/styles.xml", std::move(part));
  }
  package.AddPart("xl/worksheets/sheet1.xml", std::move(head), rowsFile.File(), std::move(tail));
  // Same test as the <hyperlinks> element in WriteSheet's tail, so every r:id there has its
  // relationship.
  if (CreateLinks && !hyperlinks_.empty()) {
    GetSheetRelsXML(part);
    package.AddPart("xl/worksheets/_rels/sheet1.xml.rels", std::move(part));
  }
  package.SetProgress([this](uint64_t done, uint64_t total) { return PackingDone(done, total); });
  if (package.SaveToFile(fileName)) return true;
  // A stop asked for through progress leaves LastError empty; otherwise the package writer's error
  // is kept.
  lastError_ = Stopped() ? std::string() : package.LastError();
  return false;
}

} // namespace ombrix
