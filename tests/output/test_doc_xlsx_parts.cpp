// The XLSX parts as exact XML, whole and element by element.
#include "output/OBLDocODSMinimal.h"
#include "output/OBLDocXLSXMinimal.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace ombrix;

namespace {

// Checks every XLSX part the writer makes against exact XML: the fixed package parts, the styles
// part and its references, the worksheet with its views, widths, cells and hyperlinks, and the
// sheet relationships. Tests set SheetName, column specifications, SetData and SetLinkMask, then
// call the Get…XML methods; each link test reads Hyperlinks() and the sheet relationships after
// GetSheetXML has run. Sheet, SheetData and OneCell wrap GetSheetXML and cut out the data or a
// single cell. The last test checks that rows handed over one by one through SetRowSource give the
// same XLSX and ODS parts as a held table.
const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const std::string kRels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const std::string kPkgRels = "http://schemas.openxmlformats.org/package/2006/relationships";
// Every worksheet starts with this, declaring the main and relationship namespaces.
const std::string kSheetHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?><worksheet xmlns=\"" + kMain +
                               "\" xmlns:r=\"" + kRels + "\">";
// The view written by default: Zoom 100 and nothing frozen.
const std::string kDefaultView =
    "<sheetViews><sheetView tabSelected=\"1\" zoomScale=\"100\" zoomScaleNormal=\"100\" workbookViewId=\"0\">"
    "</sheetView></sheetViews>";

std::string Sheet(TDocXLSXMinimal &doc) {
  std::string text;
  // EXPECT_TRUE records a refused sheet as a failure but still returns the text.
  EXPECT_TRUE(doc.GetSheetXML(text));
  return text;
}

// The text between <sheetData> and </sheetData>.
std::string SheetData(TDocXLSXMinimal &doc) {
  const std::string text = Sheet(doc);
  // 11 is the length of "<sheetData>".
  const size_t b = text.find("<sheetData>") + 11;
  return text.substr(b, text.find("</sheetData>") - b);
}

// The one cell of a one-cell table in a column of the given type.
std::string OneCell(const std::string &value, TCSDataType type, TCSAlignment alignment = csAlignDefault) {
  TDocXLSXMinimal doc;
  doc.ColumnSpecifications.AddColumn(type, csWidthDefault, 0, alignment);
  doc.SetData({{value}});
  const std::string data = SheetData(doc);
  const size_t b = data.find("<c ");
  // 4 is the length of "</c>", so the result ends with the cell's closing tag.
  return data.substr(b, data.rfind("</c>") + 4 - b);
}

} // namespace

TEST(XLSXParts, FixedPartsWholeAndExact) {
  TDocXLSXMinimal doc;
  doc.SheetName = "R&D <list>";
  std::string text;
  doc.GetContentTypesXML(text);
  // The default content types list the sheet, the workbook and both property parts; styles.xml is
  // added only once NeedsStyles is true.
  EXPECT_EQ(text,
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><Types "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"xml\" "
            "ContentType=\"application/xml\"/><Default Extension=\"rels\" "
            "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Override "
            "PartName=\"/xl/worksheets/sheet1.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\" /><Override "
            "PartName=\"/xl/workbook.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/><Override "
            "PartName=\"/docProps/app.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/><Override "
            "PartName=\"/docProps/core.xml\" "
            "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/></Types>");
  doc.GetPackageRelsXML(text);
  EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?><Relationships xmlns=\"" + kPkgRels +
                      "\"><Relationship Id=\"rId1\" "
                      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                      "Target=\"xl/workbook.xml\"/><Relationship Id=\"rId2\" "
                      "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
                      "Target=\"docProps/core.xml\"/><Relationship Id=\"rId3\" "
                      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties\" "
                      "Target=\"docProps/app.xml\"/></Relationships>");
  doc.GetCoreXML(text);
  EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?><cp:coreProperties "
                  "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                  "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
                  "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
                  "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"></cp:coreProperties>");
  doc.GetAppXML(text);
  // app.xml names the only sheet, escaped, as its single title.
  EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?><Properties "
                  "xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
                  "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
                  "<TotalTime>0</TotalTime><DocSecurity>0</DocSecurity><TitlesOfParts><vt:vector size=\"1\" "
                  "baseType=\"lpstr\"><vt:lpstr>R&amp;D &lt;list&gt;</vt:lpstr></vt:vector></TitlesOfParts>"
                  "</Properties>");
  doc.GetWorkbookRelsXML(text);
  EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?><Relationships xmlns=\"" + kPkgRels +
                      "\"><Relationship Id=\"rId1\" "
                      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                      "Target=\"worksheets/sheet1.xml\"/></Relationships>");
  doc.GetWorkbookXML(text);
  EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"utf-8\"?><workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRels +
                      "\"><bookViews><workbookView/></bookViews><sheets><sheet name=\"R&amp;D &lt;list&gt;\" "
                      "sheetId=\"1\" r:id=\"rId1\" /></sheets></workbook>");
  doc.GetStylesXML(text);
  // The cellXfs order fixes the style numbers cells use: 0 plain, 1 to 4 left, center, right and
  // justify, and 5 the "0.00%" format numbered 164.
  EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?><styleSheet xmlns=\"" + kMain +
                      "\"><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.00%\"/></numFmts>"
                      "<fonts count=\"1\"><font /> </fonts><fills count=\"1\"><fill><patternFill "
                      "patternType=\"none\"/></fill></fills><borders count=\"1\"><border><left/><right/><top/>"
                      "<bottom/><diagonal/></border></borders><cellStyleXfs count=\"1\"><xf /></cellStyleXfs>"
                      "<cellXfs count=\"6\"><xf /><xf applyAlignment=\"1\"><alignment horizontal=\"left\"/></xf>"
                      "<xf applyAlignment=\"1\"><alignment horizontal=\"center\"/></xf><xf applyAlignment=\"1\">"
                      "<alignment horizontal=\"right\"/></xf><xf applyAlignment=\"1\"><alignment "
                      "horizontal=\"justify\"/></xf><xf numFmtId=\"164\" applyNumberFormat=\"1\"/></cellXfs>"
                      "</styleSheet>");
}

TEST(XLSXParts, StylesAreReferencedOnlyWhenNeeded) {
  TDocXLSXMinimal doc;
  doc.ColumnSpecifications.AddColumn(csDataStr, csWidthDynamic, 0, csAlignDefault);
  // A default alignment needs no style, so a column with only a dynamic width leaves the styles
  // part out.
  EXPECT_FALSE(doc.NeedsStyles());
  doc.ColumnSpecifications.AddColumn(csDataStr, csWidthDynamic, 0, csAlignRight);
  // One right-aligned column is enough; the styles override then ends the content types and the
  // styles relationship takes rId2 after the worksheet's rId1.
  EXPECT_TRUE(doc.NeedsStyles());
  std::string text;
  doc.GetContentTypesXML(text);
  EXPECT_NE(text.find("<Override PartName=\"/xl/styles.xml\" "
                      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
                      "</Types>"),
            std::string::npos);
  doc.GetWorkbookRelsXML(text);
  EXPECT_NE(text.find("<Relationship Id=\"rId2\" "
                      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                      "Target=\"styles.xml\"/></Relationships>"),
            std::string::npos);
}

TEST(XLSXParts, WholeSheetOfASmallList) {
  TDocXLSXMinimal doc;
  doc.SheetName = "File List";
  doc.DynamicColumnWidth = true;
  doc.CreateLinks = true;
  doc.FreezePositionVertical = 1;
  doc.ColumnSpecifications.AddColumn(csDataStr, csWidthDynamic, 0, csAlignLeft);
  doc.ColumnSpecifications.AddColumn(csDataStr, csWidthDynamic, 0, csAlignRight);
  doc.SetData({{"Name", "Size"}, {"<a href=\"file:///t/a%20b.txt\">a b.txt</a>", "12 KB"}});
  doc.SetLinkMask({{0, 0}, {1, 0}});
  // With column specifications rows carry r and spans; freezing one row gives ySplit 1 and
  // top-left cell A2, both dynamic columns with short texts get width 12, and the linked cell
  // shows only its label while its hyperlink points at rId1 in the sheet relationships.
  EXPECT_EQ(Sheet(doc),
            kSheetHead +
                "<sheetViews><sheetView tabSelected=\"1\" zoomScale=\"100\" zoomScaleNormal=\"100\" "
                "workbookViewId=\"0\"><pane xSplit=\"0\" ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomRight\" "
                "state=\"frozen\"/></sheetView></sheetViews>"
                "<cols><col min=\"1\" max=\"1\" width=\"12\" customWidth=\"1\"/><col min=\"2\" max=\"2\" "
                "width=\"12\" customWidth=\"1\"/></cols>"
                "<sheetData><row r=\"1\" spans=\"1:2\"><c r=\"A1\" t=\"inlineStr\" s=\"1\"><is><t>Name</t></is></c>"
                "<c r=\"B1\" t=\"inlineStr\" s=\"3\"><is><t>Size</t></is></c></row>"
                "<row r=\"2\" spans=\"1:2\"><c r=\"A2\" t=\"inlineStr\" s=\"1\"><is><t>a b.txt</t></is></c>"
                "<c r=\"B2\" t=\"inlineStr\" s=\"3\"><is><t>12 KB</t></is></c></row></sheetData>"
                "<hyperlinks><hyperlink ref=\"A2\" r:id=\"rId1\"/></hyperlinks></worksheet>");
  ASSERT_EQ(doc.Hyperlinks().size(), 1u);
  // Each pair is the linked cell's reference and its URL as given in the href.
  EXPECT_EQ(doc.Hyperlinks()[0], (TStrStrPair{"A2", "file:///t/a%20b.txt"}));
  std::string rels;
  doc.GetSheetRelsXML(rels);
  EXPECT_EQ(rels, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Relationships xmlns=\"" + kPkgRels +
                      "\"><Relationship Id=\"rId1\" "
                      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" "
                      "Target=\"file:///t/a%20b.txt\" TargetMode=\"External\"/></Relationships>");
}

TEST(XLSXParts, SheetViewsAndPane) {
  TDocXLSXMinimal doc;
  doc.SetData({{"a"}});
  // Without column specifications rows are a bare <row> and cells carry no style.
  EXPECT_EQ(Sheet(doc), kSheetHead + kDefaultView + "<sheetData><row><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is>"
                                                    "</c></row></sheetData></worksheet>");
  doc.Zoom = 0;
  // Zoom 0 with nothing frozen drops sheetViews entirely; a freeze brings it back, with zoomScale
  // 0.
  EXPECT_EQ(Sheet(doc).find("<sheetViews>"), std::string::npos);
  doc.FreezePositionVertical = 1;
  EXPECT_NE(Sheet(doc).find("<sheetView tabSelected=\"1\" zoomScale=\"0\" zoomScaleNormal=\"0\" workbookViewId=\"0\">"
                            "<pane xSplit=\"0\" ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomRight\" "
                            "state=\"frozen\"/></sheetView>"),
            std::string::npos);
  doc.Zoom = 150;
  doc.FreezePositionVertical = 0;
  // Column 27 counted from zero is the 28th, so the top-left cell is AB1: A to Z are 1 to 26, AA
  // is 27 and AB 28.
  doc.FreezePositionHorizontal = 27;
  EXPECT_NE(Sheet(doc).find("zoomScale=\"150\" zoomScaleNormal=\"150\" workbookViewId=\"0\"><pane xSplit=\"27\" "
                            "ySplit=\"0\" topLeftCell=\"AB1\""),
            std::string::npos);
}

TEST(XLSXParts, ColumnWidths) {
  TDocXLSXMinimal doc;
  doc.DynamicColumnWidth = true;
  doc.ColumnSpecifications.AddColumn(csDataStr, csWidthDynamic, 0, csAlignDefault);
  doc.ColumnSpecifications.AddColumn(csDataStr, csWidthDynamic, 0, csAlignDefault);
  doc.ColumnSpecifications.AddColumn(csDataStr, csWidthFixed, 2.5, csAlignDefault);
  doc.ColumnSpecifications.AddColumn(csDataStr, csWidthDefault, 0, csAlignDefault);
  // Five cells but four specifications, so the fifth column has none.
  doc.SetData({{"12345", std::string(20, 'x'), "", "", ""}});
  const std::string text = Sheet(doc);
  // 5 characters give width 12 and 20 give 22; the fixed 2.5 column and the unspecified fifth,
  // both with empty cells, also get 12, and only the default-width column has no width.
  EXPECT_NE(text.find("<cols><col min=\"1\" max=\"1\" width=\"12\" customWidth=\"1\"/>"
                      "<col min=\"2\" max=\"2\" width=\"22\" customWidth=\"1\"/>"
                      "<col min=\"3\" max=\"3\" width=\"12\" customWidth=\"1\"/>"
                      "<col min=\"4\" max=\"4\"/>"
                      "<col min=\"5\" max=\"5\" width=\"12\" customWidth=\"1\"/></cols>"),
            std::string::npos);
  // Without rows there are no columns, and no empty <cols> either.
  doc.SetData({});
  EXPECT_EQ(Sheet(doc), kSheetHead + kDefaultView + "<sheetData></sheetData></worksheet>");
  // The short row form without widths or alignments.
  TDocXLSXMinimal plain;
  plain.SetData({{"a"}, {"b"}});
  EXPECT_EQ(Sheet(plain).find("<cols>"), std::string::npos);
  // Row 2's cell still carries its reference A2 though the row element has none.
  EXPECT_NE(Sheet(plain).find("<row><c r=\"A2\""), std::string::npos);
}

TEST(XLSXParts, CellsByColumnType) {
  struct TCase {
    std::string value;
    TCSDataType type;
    std::string cell;
  };
  // xml:space="preserve" appears only with a blank or break at an end: " " and "end\n" get it,
  // "a\r\nb" does not, and a control byte turns into a blank. Dynamic columns take "42" but leave
  // "4.2" and the 11-digit "99999999999" as text; booleans take "true" and "0" and leave "yes" and
  // "TRUE" as text; dates stay text; a formula column writes the escaped value as <f> with
  // t="str".
  const TCase cases[] = {
      {"R&D <1>", csDataStr, "<c r=\"A1\" t=\"inlineStr\"><is><t>R&amp;D &lt;1&gt;</t></is></c>"},
      {"", csDataStr, "<c r=\"A1\" t=\"inlineStr\"><is><t></t></is></c>"},
      {"=1+1", csDataStr, "<c r=\"A1\" t=\"inlineStr\"><is><t>=1+1</t></is></c>"},
      {" ", csDataStr, "<c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> </t></is></c>"},
      {"\x01title", csDataStr, "<c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> title</t></is></c>"},
      {"a\r\nb", csDataStr, "<c r=\"A1\" t=\"inlineStr\"><is><t>a&#13;&#10;b</t></is></c>"},
      {"end\n", csDataStr, "<c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">end&#10;</t></is></c>"},
      {"42", csDataDynamic, "<c r=\"A1\" t=\"n\"><v>42</v></c>"},
      {"4.2", csDataDynamic, "<c r=\"A1\" t=\"inlineStr\"><is><t>4.2</t></is></c>"},
      {"", csDataDynamic, "<c r=\"A1\" t=\"inlineStr\"><is><t></t></is></c>"},
      {"99999999999", csDataDynamic, "<c r=\"A1\" t=\"inlineStr\"><is><t>99999999999</t></is></c>"},
      {"4.25", csDataNumber, "<c r=\"A1\" t=\"n\"><v>4.25</v></c>"},
      {"n/a", csDataNumber, "<c r=\"A1\" t=\"inlineStr\"><is><t>n/a</t></is></c>"},
      {"12.5%", csDataPercentage, "<c r=\"A1\" t=\"n\" s=\"5\"><v>0.125</v></c>"},
      {"lots", csDataPercentage, "<c r=\"A1\" t=\"inlineStr\"><is><t>lots</t></is></c>"},
      {"2024-01-31", csDataDate, "<c r=\"A1\" t=\"inlineStr\"><is><t>2024-01-31</t></is></c>"},
      {"true", csDataBoolean, "<c r=\"A1\" t=\"b\"><v>1</v></c>"},
      {"0", csDataBoolean, "<c r=\"A1\" t=\"b\"><v>0</v></c>"},
      {"yes", csDataBoolean, "<c r=\"A1\" t=\"inlineStr\"><is><t>yes</t></is></c>"},
      {"TRUE", csDataBoolean, "<c r=\"A1\" t=\"inlineStr\"><is><t>TRUE</t></is></c>"},
      {"SUM(1,2)&\"x\"", csDataFormula, "<c r=\"A1\" t=\"str\"><f>SUM(1,2)&amp;&quot;x&quot;</f></c>"},
  };
  // OneCell builds a fresh one-column document for each value, so every cell is A1.
  for (const TCase &c : cases) EXPECT_EQ(OneCell(c.value, c.type), c.cell) << c.value;
}

TEST(XLSXParts, AlignmentStyles) {
  const std::pair<TCSAlignment, std::string> cases[] = {
      {csAlignDefault, ""}, {csAlignLeft, " s=\"1\""}, {csAlignCenter, " s=\"2\""},
      {csAlignRight, " s=\"3\""}, {csAlignJustify, " s=\"4\""}};
  // The style numbers follow the cellXfs order, and the default alignment writes no s attribute.
  for (const auto &[alignment, style] : cases)
    EXPECT_EQ(OneCell("x", csDataStr, alignment), "<c r=\"A1\" t=\"inlineStr\"" + style + "><is><t>x</t></is></c>");
  // The percent style wins over the alignment.
  EXPECT_EQ(OneCell("50%", csDataPercentage, csAlignRight), "<c r=\"A1\" t=\"n\" s=\"5\"><v>0.5</v></c>");
}

TEST(XLSXParts, OnlyMarkedCellsBecomeLinks) {
  const std::string name = "<a href=\"file:///C:/my%20dir/x.txt\">x.txt</a>";
  const std::string tag = "<a href=\"javascript:alert(1)\">click</a>";
  TDocXLSXMinimal doc;
  doc.CreateLinks = true;
  // The second row's label comes out as "a</a>b", running to the last "</a>"; its empty B2 has no
  // mask entry.
  doc.SetData({{name, tag}, {"<a href=\"file:///R%26D/q.txt\">a</a>b</a>", ""}});
  doc.SetLinkMask({{1, 0}, {1}});
  const std::string data = SheetData(doc);
  EXPECT_NE(data.find("<c r=\"A1\" t=\"inlineStr\"><is><t>x.txt</t></is></c>"), std::string::npos);
  EXPECT_NE(data.find("<c r=\"B1\" t=\"inlineStr\"><is><t>&lt;a href=&quot;javascript:alert(1)&quot;&gt;click&lt;"
                      "/a&gt;</t></is></c>"),
            std::string::npos);
  EXPECT_NE(data.find("<c r=\"A2\" t=\"inlineStr\"><is><t>a&lt;/a&gt;b</t></is></c>"), std::string::npos);
  // A1 and A2 are links; B1 is escaped text because it is not marked.
  ASSERT_EQ(doc.Hyperlinks().size(), 2u);
  EXPECT_EQ(doc.Hyperlinks()[1], (TStrStrPair{"A2", "file:///R%26D/q.txt"}));
  std::string rels;
  doc.GetSheetRelsXML(rels);
  EXPECT_NE(rels.find("Target=\"file:///C:/my%20dir/x.txt\" TargetMode=\"External\"/>"), std::string::npos);
  // The second link takes rId2.
  EXPECT_NE(rels.find("<Relationship Id=\"rId2\""), std::string::npos);

  // A URL with blanks and "&" (not from the list) is still a valid attribute.
  TDocXLSXMinimal raw;
  raw.CreateLinks = true;
  // This href is not percent-encoded; in the relationship target the blank becomes %20 and "&"
  // becomes &amp;.
  raw.SetData({{"<a href=\"file:///C:/my dir/R&D.txt\">x.txt</a>"}});
  raw.SetLinkMask({{1}});
  std::string text;
  // The sheet is built before the relationships are read, as in the other link tests.
  ASSERT_TRUE(raw.GetSheetXML(text));
  raw.GetSheetRelsXML(rels);
  EXPECT_NE(rels.find("Target=\"file:///C:/my%20dir/R&amp;D.txt\""), std::string::npos);

  // Without CreateLinks the markup is text.
  doc.CreateLinks = false;
  // SheetData rebuilds the sheet, so turning CreateLinks off also empties Hyperlinks and drops the
  // hyperlinks element.
  EXPECT_NE(SheetData(doc).find("<t>&lt;a href=&quot;file:///C:/my%20dir/x.txt&quot;&gt;x.txt&lt;/a&gt;</t>"),
            std::string::npos);
  EXPECT_TRUE(doc.Hyperlinks().empty());
  EXPECT_EQ(Sheet(doc).find("<hyperlinks>"), std::string::npos);
}

TEST(XLSXParts, TablesWiderThanTwoLettersAreRefused) {
  TDocXLSXMinimal doc;
  // 702 columns end at ZZ: 26 one-letter names plus 26 × 26 two-letter ones.
  doc.SetData({TStrArray(702, "x")});
  std::string text;
  ASSERT_TRUE(doc.GetSheetXML(text));
  EXPECT_NE(text.find("<c r=\"ZZ1\""), std::string::npos);
  doc.SetData({TStrArray(703, "x")});
  // One column more is refused: GetSheetXML returns false and leaves the text empty, and
  // SaveToFile writes no file and names the count in LastError.
  EXPECT_FALSE(doc.GetSheetXML(text));
  EXPECT_TRUE(text.empty());
  EXPECT_FALSE(doc.SaveToFile(testutil::ScratchRoot() + "/never-written.xlsx"));
  EXPECT_NE(doc.LastError().find("703"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(testutil::ScratchRoot() + "/never-written.xlsx"));
  doc.SetData({{"x"}});
  doc.FreezePositionHorizontal = 702; // the first free column would be past "ZZ"
  EXPECT_FALSE(doc.GetSheetXML(text));
  EXPECT_FALSE(doc.SaveToFile(testutil::ScratchRoot() + "/never-written.xlsx"));
  // The error then names the frozen position.
  EXPECT_NE(doc.LastError().find("frozen"), std::string::npos);
}

// Rows made one at a time while the package is written give the very sheet
// and content of the held table, links and widths included; the saved parts
// (rows spilled to a temporary file past a MiB, then packed between the text
// before and after them) are those texts byte for byte.
TEST(XLSXParts, RowSourceWritesWhatTheTableWrites) {
  OMBRIX_REQUIRE_TOOL("unzip");
  TStrArray2D table = {{"Name", "Size", "Share"}};
  TBooleanArray2D mask = {{0, 0, 0}};
  // 30000 rows push the sheet past 2 MiB, checked below, so the save writes its rows through the
  // spill path.
  for (int r = 0; r < 30000; ++r) {
    // Every seventh row, from row 0 on, gets a longer name with "&" and "<>" to escape.
    const std::string name = "file " + std::to_string(r) + (r % 7 ? ".txt" : " & <more> longer name.txt");
    // Every third row, from row 0 on, is a link, and mask marks exactly those rows.
    table.push_back({r % 3 ? name : "<a href=\"file:///d/" + name + "\">" + name + "</a>", std::to_string(r * 13),
                     std::to_string(r % 100) + "%"});
    mask.push_back({static_cast<uint8_t>(r % 3 ? 0 : 1), 0, 0});
  }
  // configure takes the shared base type, so the XLSX and ODS pairs get identical settings.
  auto configure = [](TDocBaseSpreadsheetMinimal &doc) {
    doc.CreateLinks = true;
    doc.DynamicColumnWidth = true;
    doc.FreezePositionVertical = 1;
    doc.ColumnSpecifications.AddColumn(csDataStr, csWidthDynamic, 0, csAlignLeft);
    doc.ColumnSpecifications.AddColumn(csDataNumber, csWidthDynamic, 0, csAlignRight);
    doc.ColumnSpecifications.AddColumn(csDataPercentage, csWidthFixed, 3, csAlignCenter);
  };
  // fill copies a row of the held table; it serves both Sheet(made) and the later save, so it must
  // give the same row each time it is asked.
  auto fill = [&](size_t row, TStrArray &cells, TBooleanArray &links) {
    cells = table[row];
    links = mask[row];
  };
  const std::string folder = testutil::TestFolder("rowsource");
  auto part = [&](const std::string &file, const char *name) {
    return testutil::RunCommand("unzip -p '" + folder + file + "' '" + name + "'");
  };

  TDocXLSXMinimal held, made;
  configure(held);
  configure(made);
  held.SetData(table);
  held.SetLinkMask(mask);
  // made gets only the row count, the column count and fill, never SetData.
  made.SetRowSource(table.size(), 3, fill);
  EXPECT_EQ(made.ColumnCount(), 3);
  const std::string sheet = Sheet(held);
  // size_t{2} << 20 is 2 MiB.
  EXPECT_GT(sheet.size(), size_t{2} << 20);
  EXPECT_EQ(Sheet(made), sheet);
  // The links found while rows are made equal those of the held table.
  EXPECT_EQ(made.Hyperlinks(), held.Hyperlinks());
  ASSERT_TRUE(made.SaveToFile(folder + "list.xlsx")) << made.LastError();
  EXPECT_EQ(part("list.xlsx", "xl/worksheets/sheet1.xml"), sheet);
  std::string rels;
  held.GetSheetRelsXML(rels);
  EXPECT_EQ(part("list.xlsx", "xl/worksheets/_rels/sheet1.xml.rels"), rels);

  TDocODSMinimal heldOds, madeOds;
  configure(heldOds);
  configure(madeOds);
  heldOds.SetData(table);
  heldOds.SetLinkMask(mask);
  // The ODS writer takes the same row source and must give the same content.xml.
  madeOds.SetRowSource(table.size(), 3, fill);
  std::string content, madeContent;
  heldOds.GetContentXML(content);
  madeOds.GetContentXML(madeContent);
  EXPECT_EQ(madeContent, content);
  ASSERT_TRUE(madeOds.SaveToFile(folder + "list.ods")) << madeOds.LastError();
  EXPECT_EQ(part("list.ods", "content.xml"), content);
}
