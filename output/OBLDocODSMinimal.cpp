/*
 * Writes an OpenDocument spreadsheet package with one table, either saved as a zip file or, for
 * content.xml alone, built in memory. WriteContent runs over the rows first: it appends typed
 * cells through AppendCell and measures each cell. Only then does it build the text before the
 * rows, because the column widths depend on the longest cells; the closing text comes last.
 * SaveToFile hands the growing row text to a temporary rows file whenever it passes 1 MiB, then
 * packs mimetype, content.xml from head, file and tail, the manifest and, when NeedsSettings,
 * settings.xml. AppendParagraphText turns cell text into paragraph markup that keeps blanks, tabs
 * and line breaks.
 */
#include "output/OBLDocODSMinimal.h"

#include "base/OBLBasicNumbers.h"
#include "base/OBLDateTime.h"
#include "output/OBLMarkupEscape.h"
#include "output/OBLZipPackageWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ombrix {

namespace {

// The text of the mimetype part, which SaveToFile adds before any other part.
constexpr const char *kMimeType = "application/vnd.oasis.opendocument.spreadsheet";
constexpr const char *kNsXLink = "http://www.w3.org/1999/xlink";
constexpr const char *kNsXSLFO = "http://www.w3.org/1999/XSL/Format";
// Bound to the ooo prefix in settings.xml, whose item set is named ooo:view-settings.
constexpr const char *kNsOpenOfficeOffice = "http://openoffice.org/2004/office";

// std::to_chars writes the decimal form without a terminator; the widest int64_t, sign included,
// takes 20 of the 24 bytes.
void AppendInt(std::string &out, int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// Paragraph text: white space collapses inside <text:p>, so tabs, line
// breaks and runs of blanks get their own elements. A line break is written
// as lineBreak: a new paragraph where the text fills the cell alone (as
// office programs write it, and as paragraph readers join lines), an
// element inside a link.
void AppendParagraphText(std::string &out, std::string_view text,
                         std::string_view lineBreak = "<text:line-break/>") {
  // The loop below works on the escaped text, so blanks, tabs and line breaks are found after
  // markup characters are replaced. Worked run: "a   b" gives a, one literal blank, <text:s
  // text:c="2"/>, b; "  x" at the start gives <text:s text:c="2"/>x, since no literal blank is
  // kept there.
  std::string escaped = EscapeMarkupText(text);
  bool blankBefore = true; // a leading blank would be dropped too
  for (size_t i = 0; i < escaped.size(); ++i) {
    const char c = escaped[i];
    if (c == ' ') {
      size_t run = 1;
      while (i + run < escaped.size() && escaped[i + run] == ' ') ++run;
      size_t literal = blankBefore ? 0 : 1;
      if (literal) out.push_back(' ');
      if (run > literal) {
        out += "<text:s text:c=\"";
        AppendInt(out, static_cast<int64_t>(run - literal));
        out += "\"/>";
      }
      i += run - 1;
      blankBefore = true;
      continue;
    }
    blankBefore = false;
    if (c == '\t') {
      out += "<text:tab/>";
    } else if (c == '\r' || c == '\n') {
      // CR LF counts as a single break; a lone CR or LF is one break too.
      if (c == '\r' && i + 1 < escaped.size() && escaped[i + 1] == '\n') ++i;
      out += lineBreak;
      // After a break the next line starts fresh, so a blank that opens it is written as <text:s>
      // rather than dropped.
      blankBefore = true;
    } else {
      out.push_back(c);
    }
  }
}

// Names one of the four cell styles that WriteContent defines when ColumnSpecifications has custom
// alignments; any other alignment adds no attribute, leaving the reader's default.
const char *CellStyleOfAlignment(TCSAlignment alignment) {
  switch (alignment) {
  case csAlignLeft: return " table:default-cell-style-name=\"cellalleft\"";
  case csAlignCenter: return " table:default-cell-style-name=\"cellalcenter\"";
  case csAlignRight: return " table:default-cell-style-name=\"cellalright\"";
  case csAlignJustify: return " table:default-cell-style-name=\"cellaljustify\"";
  default: return "";
  }
}

} // namespace

// The negated comparison also catches NaN, so negative, NaN and infinite widths all become 0.
// Fifteen significant digits in general form drop trailing zeros: 2.5 gives "2.5", 4.0 gives "4".
std::string TDocODSMinimal::WidthText(double centimetres) {
  if (!(centimetres >= 0) || !std::isfinite(centimetres)) centimetres = 0;
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, centimetres, std::chars_format::general, 15);
  return std::string(buffer, result.ptr);
}

void TDocODSMinimal::GetManifestXML(std::string &text) const {
  text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
         "<manifest:file-entry manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\" "
         "manifest:version=\"1.2\" manifest:full-path=\"/\"/>"
         "<manifest:file-entry manifest:media-type=\"text/xml\" manifest:full-path=\"content.xml\"/>";
  if (NeedsSettings())
    text += "<manifest:file-entry manifest:media-type=\"text/xml\" manifest:full-path=\"settings.xml\"/>";
  text += "</manifest:manifest>";
}

// Builds one view for the table named SheetName. A count above zero sets its split mode to 2 and
// puts the split position and the right or bottom pane start at that count. Example:
// FreezePositionVertical 1 gives VerticalSplitMode 2, VerticalSplitPosition 1, PositionBottom 1,
// while the horizontal items stay 0.
void TDocODSMinimal::GetSettingsXML(std::string &text) const {
  // A negative position freezes nothing.
  const int32_t h = std::max(0, FreezePositionHorizontal);
  const int32_t v = std::max(0, FreezePositionVertical);
  auto item = [&text](const char *name, const char *type, int64_t value) {
    text += "<config:config-item config:name=\"";
    text += name;
    text += "\" config:type=\"";
    text += type;
    text += "\">";
    AppendInt(text, value);
    text += "</config:config-item>";
  };
  text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  text += std::string("<office:document-settings xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                      "xmlns:xlink=\"") +
          kNsXLink + "\" xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\" xmlns:ooo=\"" +
          kNsOpenOfficeOffice + "\" office:version=\"1.2\">";
  text += "<office:settings><config:config-item-set config:name=\"ooo:view-settings\">"
          "<config:config-item-map-indexed config:name=\"Views\"><config:config-item-map-entry>"
          "<config:config-item-map-named config:name=\"Tables\">";
  text += "<config:config-item-map-entry config:name=\"";
  // This entry's name and the ActiveTable value below must equal the table:name WriteContent
  // writes, so the view attaches to that table.
  AppendMarkupAttribute(text, SheetName);
  text += "\">";
  item("CursorPositionX", "int", 0);
  item("CursorPositionY", "int", 0);
  item("HorizontalSplitMode", "short", h > 0 ? 2 : 0);
  item("VerticalSplitMode", "short", v > 0 ? 2 : 0);
  item("HorizontalSplitPosition", "int", h);
  item("VerticalSplitPosition", "int", v);
  item("PositionLeft", "int", 0);
  item("PositionRight", "int", h);
  item("PositionTop", "int", 0);
  item("PositionBottom", "int", v);
  item("ZoomType", "short", 0);
  item("ZoomValue", "int", Zoom);
  text += "</config:config-item-map-entry></config:config-item-map-named>";
  text += "<config:config-item config:name=\"ActiveTable\" config:type=\"string\">";
  AppendMarkupText(text, SheetName);
  text += "</config:config-item>";
  text += "</config:config-item-map-entry></config:config-item-map-indexed></config:config-item-set>"
          "</office:settings></office:document-settings>";
}

// Without spill every row stays in text; head is built after the rows and so is put in front
// afterwards.
void TDocODSMinimal::GetContentXML(std::string &text) const {
  std::string head, tail;
  text.clear();
  WriteContent(head, text, tail, nullptr);
  text.insert(0, head);
  text += tail;
}

bool TDocODSMinimal::WriteContent(std::string &head, std::string &rows, std::string &tail,
                                  const std::function<bool(std::string &)> &spill) const {
  constexpr size_t kSpillBytes = size_t{1} << 20;
  const int32_t columnCount = ColumnCount();
  // Column styles and <table:table-column> elements are written only when some width or alignment
  // is not the default, or widths follow the content.
  const bool styled =
      DynamicColumnWidth || ColumnSpecifications.HasCustomWidths() || ColumnSpecifications.HasCustomAlignments();
  TCSDataTypeArr types;
  GetColumnDataTypes(types);
  // Per-column length of the longest cell, kept only when styled, because only the dynamic widths
  // in the head read it.
  std::vector<size_t> longest(styled ? static_cast<size_t>(columnCount) : 0, 0);
  // Turns false once spill or RowDone refuses; the callback then returns at once for every later
  // row, since it cannot end the loop itself.
  bool spilled = true;
  ForEachRow([&](size_t r, const TStrArray &cells, const TBooleanArray &links) {
    if (!spilled) return;
    rows += "<table:table-row>";
    // A cell past the last column type is dropped.
    for (size_t c = 0; c < cells.size() && c < types.size(); ++c) {
      AppendCell(rows, cells[c], c < links.size() && links[c], types[c]);
      MeasureCell(c, cells[c], longest);
    }
    rows += "</table:table-row>";
    if (spill && rows.size() >= kSpillBytes) spilled = spill(rows);
    // RowDone is asked after every row, also when nothing spills, so a stop takes effect between
    // rows.
    if (!RowDone(r)) spilled = false;
  });
  if (!spilled) return false;

  // Built only now because the automatic styles need the longest cells measured above.
  head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<office:document-content office:version=\"1.2\" "
         "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
         "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" ";
  if (CreateLinks) head += std::string("xmlns:xlink=\"") + kNsXLink + "\" ";
  head += std::string("xmlns:fo=\"") + kNsXSLFO + "\">";

  std::string columns;
  if (styled) {
    head += "<office:automatic-styles>";
    // Styles are named col1 to colN, 1-based, while ResolveColumnWidth and the alignment lookup
    // take the 0-based index.
    for (int32_t i = 1; i <= columnCount; ++i) {
      head += "<style:style style:name=\"col";
      AppendInt(head, i);
      head += "\" style:family=\"table-column\"><style:table-column-properties";
      TCSWidthType widthType = csWidthDefault;
      double width = 0;
      ResolveColumnWidth(i - 1, widthType, width);
      if (widthType == csWidthDynamic)
        width = std::max(2.5, static_cast<double>(std::min<size_t>(longest[static_cast<size_t>(i - 1)], INT32_MAX)) * 0.2);
      // A default width writes an empty properties element, leaving the width to the reader.
      if (widthType == csWidthDynamic || widthType == csWidthFixed) {
        head += " style:column-width=\"" + WidthText(width) + "cm\"";
        if (widthType == csWidthDynamic) head += " style:use-optimal-column-width=\"true\"";
      }
      head += "/></style:style>";
      // Column elements go into a separate string because they must come after the styles yet
      // before the rows, inside the table element.
      columns += "<table:table-column table:style-name=\"col";
      AppendInt(columns, i);
      columns += "\"";
      columns += CellStyleOfAlignment(ColumnSpecifications.GetColumnAlignment(i - 1, csAlignDefault));
      columns += "/>";
    }
    // The alignment cell styles named by CellStyleOfAlignment are defined only when some column
    // uses them.
    if (ColumnSpecifications.HasCustomAlignments())
      head += "<style:style style:name=\"cellalleft\" style:family=\"table-cell\">"
              "<style:paragraph-properties fo:text-align=\"start\"/></style:style>"
              "<style:style style:name=\"cellalcenter\" style:family=\"table-cell\">"
              "<style:paragraph-properties fo:text-align=\"center\"/></style:style>"
              "<style:style style:name=\"cellalright\" style:family=\"table-cell\">"
              "<style:paragraph-properties fo:text-align=\"end\"/></style:style>"
              "<style:style style:name=\"cellaljustify\" style:family=\"table-cell\">"
              "<style:paragraph-properties fo:text-align=\"justify\"/></style:style>";
    head += "</office:automatic-styles>";
  }

  head += "<office:body><office:spreadsheet><table:table table:name=\"";
  AppendMarkupAttribute(head, SheetName);
  head += "\">";
  head += columns;
  tail = "</table:table></office:spreadsheet></office:body></office:document-content>";
  return true;
}

// A link cell becomes a string cell with one paragraph: the text before, a text:a anchor around
// the label, then the rest. Each part goes through AppendParagraphText with line-break elements,
// since a paragraph break would split the anchor. Backslashes in the URL become slashes.
void TDocODSMinimal::AppendCell(std::string &out, const std::string &cell, bool marked, TCSDataType dataType) const {
  TLinkCellParts link;
  if (GetLinkCell(cell, marked, link)) {
    std::replace(link.URL.begin(), link.URL.end(), '\\', '/');
    out += "<table:table-cell office:value-type=\"string\"><text:p>";
    AppendParagraphText(out, link.Before);
    out += "<text:a xlink:href=\"";
    AppendMarkupAttribute(out, link.URL);
    out += "\">";
    AppendParagraphText(out, link.Label);
    out += "</text:a>";
    AppendParagraphText(out, link.Rest);
    out += "</text:p></table:table-cell>";
    return;
  }

  // value may be redirected to mapped, which owns converted text; a value that fails its column
  // type's test stays a string cell.
  std::string_view value = cell;
  std::string mapped;
  const char *type = "string";
  int32_t integer = 0;
  switch (dataType) {
  case csDataDynamic:
    // Only a text TryStrToInt accepts becomes a float; decimals and the empty cell stay strings.
    if (!value.empty() && TryStrToInt(value, integer)) type = "float";
    break;
  case csDataNumber:
    // office:value must hold a number; other texts stay strings.
    if (IsNumberText(value)) type = "float";
    break;
  case csDataPercentage:
    // CellTextToNumber leaves the number text in mapped, which then becomes the office:value of a
    // percentage cell.
    if (CellTextToNumber(value, mapped)) {
      value = mapped;
      type = "percentage";
    }
    break;
  case csDataDate:
    // A date keeps its own text as office:date-value once IsValidDateText accepts it with "-" as
    // separator.
    if (IsValidDateText(value, "-")) type = "date";
    break;
  case csDataBoolean:
    // 1 and 0 are mapped to true and false, so either spelling yields a boolean cell; any other
    // text stays a string.
    if (value == "1")
      value = "true";
    else if (value == "0")
      value = "false";
    if (value == "true" || value == "false") type = "boolean";
    break;
  default: break; // text, and formulas as the text of the formula
  }

  out += "<table:table-cell office:value-type=\"";
  out += type;
  out += "\" ";
  // The first letter of type picks the value attribute: s string, d date, b boolean, while float
  // and percentage share office:value.
  if (type[0] == 's')
    out += "office:string-value=\"";
  else if (type[0] == 'd')
    out += "office:date-value=\"";
  else if (type[0] == 'b')
    out += "office:boolean-value=\"";
  else
    out += "office:value=\"";
  AppendMarkupAttribute(out, value);
  // Readers that take a cell's paragraph rather than its value (odfpy,
  // pandas) see the text only through <text:p>, as office programs write it.
  if (type[0] == 's' && !value.empty()) {
    out += "\"><text:p>";
    AppendParagraphText(out, value, "</text:p><text:p>");
    out += "</text:p></table:table-cell>";
    return;
  }
  out += "\"/>";
}

// The mimetype part is added before anything else so it becomes the first entry of the zip.
bool TDocODSMinimal::SaveToFile(const std::string &fileName) {
  lastError_.clear();
  TZipPackageWriter package;
  package.SetFirstEntryStored(true);
  package.AddPart("mimetype", kMimeType);
  // Rows spill into rowsFile during WriteContent and Finish takes the rest, so content.xml is
  // packed from head, file and tail without holding all rows in memory. A failure in opening,
  // writing or finishing takes its message from rowsFile.
  TSheetRowsFile rowsFile;
  std::string head, rows, tail;
  if (!rowsFile.Open() || !WriteContent(head, rows, tail, [&](std::string &text) { return rowsFile.Spill(text); }) ||
      !rowsFile.Finish(rows)) {
    lastError_ = rowsFile.Error();
    return false;
  }
  package.AddPart("content.xml", std::move(head), rowsFile.File(), std::move(tail));
  std::string part;
  GetManifestXML(part);
  package.AddPart("META-INF/manifest.xml", std::move(part));
  if (NeedsSettings()) {
    GetSettingsXML(part);
    package.AddPart("settings.xml", std::move(part));
  }
  package.SetProgress([this](uint64_t done, uint64_t total) { return PackingDone(done, total); });
  if (package.SaveToFile(fileName)) return true;
  // A stop asked for through progress leaves LastError empty; otherwise the package writer's error
  // is kept.
  lastError_ = Stopped() ? std::string() : package.LastError();
  return false;
}

} // namespace ombrix
