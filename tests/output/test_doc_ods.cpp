// The ODS writer: its parts as exact XML, single cells by type, and whole
// files as zipfile, xmllint, odfpy and LibreOffice read them.
#include "output/OBLDocODSMinimal.h"
#include "base/OBLFileURL.h"
#include "output_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace ombrix;
using outtest::GridFile;
using outtest::Hex;
using outtest::kGridReader;

namespace {

// Checks the ODS writer part by part and as a whole package. Small tables go through SetData, an
// optional SetLinkMask and the column specifications; then GetContentXML, GetSettingsXML and
// GetManifestXML are compared with exact XML, while RowOf and StringCell cut out or build single
// cells. TODSFixture holds one input table with the grid a reader should show, and the file tests
// save it and hand it to zipfile, xmllint, odfpy, pandas or LibreOffice. kContentStart is the
// shared start of content.xml, ending just before the declarations that follow it, fo in the
// tables here and xlink where links are written.
const std::string kContentStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content office:version=\"1.2\" "
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" ";

// The cells of the only row of a one-row table, between the row tags.
std::string RowOf(const TDocODSMinimal &doc) {
  std::string content;
  doc.GetContentXML(content);
  // Only the first row is looked at; both tags are searched in the whole content.
  const size_t start = content.find("<table:table-row>");
  const size_t end = content.find("</table:table-row>");
  // A missing row gives "no row", which no expected cell text equals, so the comparison fails
  // instead of cutting at npos.
  if (start == std::string::npos || end == std::string::npos) return "no row";
  // 17 is the length of "<table:table-row>", so the result starts right after the opening tag.
  return content.substr(start + 17, end - start - 17);
}

// A text cell: the value, and the paragraph (the value unless given) for a
// text that is not empty.
std::string StringCell(const std::string &escaped, const std::string &paragraph = "\x01") {
  // The "\x01" default stands for "the paragraph is the escaped value"; cases with blanks, tabs or
  // line breaks pass their own paragraph markup, since those become elements there.
  const std::string start = "<table:table-cell office:value-type=\"string\" office:string-value=\"" + escaped;
  // An empty text gets a self-closing cell with no paragraph.
  if (escaped.empty()) return start + "\"/>";
  return start + "\"><text:p>" + (paragraph == "\x01" ? escaped : paragraph) + "</text:p></table:table-cell>";
}

} // namespace

TEST(DocODS, ManifestWithAndWithoutSettings) {
  TDocODSMinimal doc;
  std::string text;
  doc.GetManifestXML(text);
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
      "<manifest:file-entry manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\" "
      "manifest:version=\"1.2\" manifest:full-path=\"/\"/>"
      "<manifest:file-entry manifest:media-type=\"text/xml\" manifest:full-path=\"content.xml\"/>";
  EXPECT_EQ(text, head + "<manifest:file-entry manifest:media-type=\"text/xml\" manifest:full-path=\"settings.xml\"/>"
                         "</manifest:manifest>");
  // A default document lists settings.xml after content.xml; with Zoom at 0 NeedsSettings turns
  // false and the manifest ends after content.xml.
  doc.Zoom = 0;
  EXPECT_FALSE(doc.NeedsSettings());
  doc.GetManifestXML(text);
  EXPECT_EQ(text, head + "</manifest:manifest>");
}

TEST(DocODS, SettingsDefaultsAndFrozenRow) {
  TDocODSMinimal doc;
  doc.SheetName = "R&D <x>";
  std::string text;
  doc.GetSettingsXML(text);
  // The sheet name is written twice, as the map entry name and as ActiveTable, escaped both times;
  // every item defaults to 0 except ZoomValue, which is 100.
  const std::string items =
      "<config:config-item-map-entry config:name=\"R&amp;D &lt;x&gt;\">"
      "<config:config-item config:name=\"CursorPositionX\" config:type=\"int\">0</config:config-item>"
      "<config:config-item config:name=\"CursorPositionY\" config:type=\"int\">0</config:config-item>"
      "<config:config-item config:name=\"HorizontalSplitMode\" config:type=\"short\">0</config:config-item>"
      "<config:config-item config:name=\"VerticalSplitMode\" config:type=\"short\">0</config:config-item>"
      "<config:config-item config:name=\"HorizontalSplitPosition\" config:type=\"int\">0</config:config-item>"
      "<config:config-item config:name=\"VerticalSplitPosition\" config:type=\"int\">0</config:config-item>"
      "<config:config-item config:name=\"PositionLeft\" config:type=\"int\">0</config:config-item>"
      "<config:config-item config:name=\"PositionRight\" config:type=\"int\">0</config:config-item>"
      "<config:config-item config:name=\"PositionTop\" config:type=\"int\">0</config:config-item>"
      "<config:config-item config:name=\"PositionBottom\" config:type=\"int\">0</config:config-item>"
      "<config:config-item config:name=\"ZoomType\" config:type=\"short\">0</config:config-item>"
      "<config:config-item config:name=\"ZoomValue\" config:type=\"int\">100</config:config-item>"
      "</config:config-item-map-entry></config:config-item-map-named>"
      "<config:config-item config:name=\"ActiveTable\" config:type=\"string\">R&amp;D &lt;x&gt;</config:config-item>";
  EXPECT_EQ(text,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-settings "
            "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
            "xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\" "
            "xmlns:ooo=\"http://openoffice.org/2004/office\" office:version=\"1.2\">"
            "<office:settings><config:config-item-set config:name=\"ooo:view-settings\">"
            "<config:config-item-map-indexed config:name=\"Views\"><config:config-item-map-entry>"
            "<config:config-item-map-named config:name=\"Tables\">" +
                items +
                "</config:config-item-map-entry></config:config-item-map-indexed></config:config-item-set>"
                "</office:settings></office:document-settings>");
  // Freezing one row changes only the vertical items, split mode to 2 and split position and
  // PositionBottom to 1, while the horizontal ones stay 0.
  doc.FreezePositionVertical = 1;
  doc.GetSettingsXML(text);
  for (const char *want : {"\"VerticalSplitMode\" config:type=\"short\">2<", "\"VerticalSplitPosition\" config:type=\"int\">1<",
                           "\"PositionBottom\" config:type=\"int\">1<", "\"HorizontalSplitMode\" config:type=\"short\">0<",
                           "\"HorizontalSplitPosition\" config:type=\"int\">0<", "\"PositionRight\" config:type=\"int\">0<"})
    EXPECT_NE(text.find(want), std::string::npos) << want;
}

TEST(DocODS, WholeContentOfASmallTable) {
  TDocODSMinimal doc;
  doc.SheetName = "File List";
  doc.DynamicColumnWidth = true;
  doc.ColumnSpecifications.AddColumn(csDataStr, csWidthDynamic, 0, csAlignLeft);
  doc.ColumnSpecifications.AddColumn(csDataStr, csWidthDynamic, 0, csAlignRight);
  doc.SetData({{"Name", "Size"}, {"a.txt", "12 KB"}});
  std::string text;
  doc.GetContentXML(text);
  // With column specifications, content.xml gets one width style per column and all four alignment
  // cell styles, though only left and right are used; each table-column names its width style and
  // its default cell style.
  EXPECT_EQ(text,
            kContentStart +
                "xmlns:fo=\"http://www.w3.org/1999/XSL/Format\"><office:automatic-styles>"
                "<style:style style:name=\"col1\" style:family=\"table-column\"><style:table-column-properties "
                "style:column-width=\"2.5cm\" style:use-optimal-column-width=\"true\"/></style:style>"
                "<style:style style:name=\"col2\" style:family=\"table-column\"><style:table-column-properties "
                "style:column-width=\"2.5cm\" style:use-optimal-column-width=\"true\"/></style:style>"
                "<style:style style:name=\"cellalleft\" style:family=\"table-cell\"><style:paragraph-properties "
                "fo:text-align=\"start\"/></style:style>"
                "<style:style style:name=\"cellalcenter\" style:family=\"table-cell\"><style:paragraph-properties "
                "fo:text-align=\"center\"/></style:style>"
                "<style:style style:name=\"cellalright\" style:family=\"table-cell\"><style:paragraph-properties "
                "fo:text-align=\"end\"/></style:style>"
                "<style:style style:name=\"cellaljustify\" style:family=\"table-cell\"><style:paragraph-properties "
                "fo:text-align=\"justify\"/></style:style>"
                "</office:automatic-styles><office:body><office:spreadsheet><table:table table:name=\"File List\">"
                "<table:table-column table:style-name=\"col1\" table:default-cell-style-name=\"cellalleft\"/>"
                "<table:table-column table:style-name=\"col2\" table:default-cell-style-name=\"cellalright\"/>"
                "<table:table-row>" +
                StringCell("Name") + StringCell("Size") + "</table:table-row><table:table-row>" +
                StringCell("a.txt") + StringCell("12 KB") +
                "</table:table-row></table:table></office:spreadsheet></office:body></office:document-content>");
  // Without widths or alignments: no styles and no column elements.
  TDocODSMinimal plain;
  // Without column specifications the sheet name also falls back to "Sheet".
  plain.SetData({{"x"}});
  plain.GetContentXML(text);
  EXPECT_EQ(text, kContentStart + "xmlns:fo=\"http://www.w3.org/1999/XSL/Format\"><office:body><office:spreadsheet>"
                                  "<table:table table:name=\"Sheet\"><table:table-row>" +
                      StringCell("x") + "</table:table-row></table:table></office:spreadsheet></office:body>"
                                        "</office:document-content>");
}

// The dynamic cases fit 0.2 cm per character of the longest text with a floor of 2.5 cm: 10
// characters, 2 cm at that rate, show as 2.5, 17 give 3.4 and 20 give 4. The link is measured on
// its 13-character label, 2.6 cm, not on its markup. Fixed widths are written as given with no
// optimal-width flag, a negative one becomes 0cm, and a default-width column gets empty
// properties.
TEST(DocODS, ColumnWidthTable) {
  struct Case {
    TCSWidthType type;
    double width;
    std::string longest, want;
  } cases[] = {
      {csWidthDynamic, 0, std::string(10, 'x'), "style:column-width=\"2.5cm\" style:use-optimal-column-width=\"true\""},
      {csWidthDynamic, 0, std::string(20, 'x'), "style:column-width=\"4cm\" style:use-optimal-column-width=\"true\""},
      {csWidthDynamic, 0, std::string(17, 'x'), "style:column-width=\"3.4cm\" style:use-optimal-column-width=\"true\""},
      {csWidthDynamic, 0, "<a href=\"file:///x\">" + std::string(13, 'y') + "</a>", "style:column-width=\"2.6cm\""},
      {csWidthFixed, 2.6, "x", "style:column-width=\"2.6cm\"/>"},
      {csWidthFixed, -1, "x", "style:column-width=\"0cm\"/>"},
      {csWidthDefault, 0, "x", "<style:table-column-properties/>"},
  };
  // Each case gets a fresh one-column document, so its single cell is the longest text.
  for (const Case &c : cases) {
    TDocODSMinimal doc;
    doc.CreateLinks = true;
    doc.ColumnSpecifications.AddColumn(csDataStr, c.type, c.width, csAlignDefault);
    doc.DynamicColumnWidth = true;
    doc.SetData({{c.longest}});
    std::string text;
    doc.GetContentXML(text);
    EXPECT_NE(text.find(c.want), std::string::npos) << c.want << "\n" << text;
  }
}

// A text cell keeps its raw text, escaped, in office:string-value and its shown form in the
// paragraph: CR LF becomes two character references in the attribute but a paragraph break in the
// text, a tab becomes text:tab, a control byte a blank, an invalid byte a replacement sequence,
// and leading or doubled blanks text:s counts.
TEST(DocODS, CellTable) {
  // A typed column writes a typed cell only when the value parses: "12.5%" as percentage 0.125, a
  // real calendar day in year-month-day form as date, "1", "true" and "0" as boolean, and, in a
  // dynamic column, a whole number such as "42". Anything else, "=1+1" in a formula column
  // included, falls back to a text cell.
  struct Case {
    TCSDataType type;
    std::string value, want;
  } cases[] = {
      {csDataStr, "", StringCell("")},
      {csDataStr, "R&D <1> \"q\" 'a'", StringCell("R&amp;D &lt;1&gt; &quot;q&quot; &#39;a&#39;")},
      {csDataStr, "a\r\nb\tc", StringCell("a&#13;&#10;b&#9;c", "a</text:p><text:p>b<text:tab/>c")},
      {csDataStr, "x\x01y\xFF", StringCell("x y\xEF\xBF\xBD")},
      {csDataStr, "  two  blanks", StringCell("  two  blanks", "<text:s text:c=\"2\"/>two <text:s text:c=\"1\"/>blanks")},
      {csDataStr, "=1+1", StringCell("=1+1")},
      {csDataFormula, "=1+1", StringCell("=1+1")},
      {csDataDynamic, "42", "<table:table-cell office:value-type=\"float\" office:value=\"42\"/>"},
      {csDataDynamic, "4.2", StringCell("4.2")},
      {csDataDynamic, "", StringCell("")},
      {csDataNumber, "4.5", "<table:table-cell office:value-type=\"float\" office:value=\"4.5\"/>"},
      {csDataNumber, "abc", StringCell("abc")},
      {csDataPercentage, "12.5%", "<table:table-cell office:value-type=\"percentage\" office:value=\"0.125\"/>"},
      {csDataPercentage, "abc%", StringCell("abc%")},
      {csDataDate, "2024-01-31", "<table:table-cell office:value-type=\"date\" office:date-value=\"2024-01-31\"/>"},
      {csDataDate, "2024-02-30", StringCell("2024-02-30")},
      {csDataDate, "31.01.2024", StringCell("31.01.2024")},
      {csDataBoolean, "1", "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"true\"/>"},
      {csDataBoolean, "true", "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"true\"/>"},
      {csDataBoolean, "0", "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"false\"/>"},
      {csDataBoolean, "yes", StringCell("yes")},
  };
  // RowOf looks only at the cells of the single row, so column styles do not matter here.
  for (const Case &c : cases) {
    TDocODSMinimal doc;
    doc.ColumnSpecifications.AddColumn(c.type, csWidthDefault, 0, csAlignDefault);
    doc.SetData({{c.value}});
    EXPECT_EQ(RowOf(doc), c.want) << c.value;
  }
}

TEST(DocODS, LinksOnlyForMarkedCells) {
  TDocODSMinimal doc;
  doc.CreateLinks = true;
  // The href has backslashes and a blank; the written xlink:href has forward slashes, and "see "
  // before the tag stays in the same paragraph.
  doc.SetData({{"see <a href=\"file:///C:\\my dir\\x.txt\">x.txt</a>", "<a href=\"javascript:x\">tag</a>"}});
  // Only the first cell is marked, so the second, though it holds the same kind of markup, is
  // escaped as text and no link is written for it.
  doc.SetLinkMask({{1, 0}});
  std::string content;
  doc.GetContentXML(content);
  // The xlink namespace is declared in the content when a link is written.
  EXPECT_NE(content.find("xmlns:xlink=\"http://www.w3.org/1999/xlink\" "), std::string::npos);
  EXPECT_EQ(RowOf(doc), "<table:table-cell office:value-type=\"string\"><text:p>see <text:a "
                        "xlink:href=\"file:///C:/my dir/x.txt\">x.txt</text:a></text:p></table:table-cell>" +
                            StringCell("&lt;a href=&quot;javascript:x&quot;&gt;tag&lt;/a&gt;"));
  // Without CreateLinks the marked cell is text too.
  doc.CreateLinks = false;
  // RowOf rebuilds the content on each call, so the flag change takes effect without setting the
  // data again.
  EXPECT_EQ(RowOf(doc).find("text:a"), std::string::npos);
  // Labels keep their blanks, tabs and line breaks inside the paragraph.
  TDocODSMinimal spaced;
  spaced.CreateLinks = true;
  // Even a single leading blank in the label is written as text:s with count 1, and the inner
  // double blank as one blank plus text:s with count 1; "&" in the label is escaped.
  const std::string url = FileURLFromPath("/d/ a  b\tc\nd&.txt");
  spaced.SetData({{"<a href=\"" + url + "\"> a  b\tc\nd&.txt</a>"}});
  spaced.SetLinkMask({{1}});
  EXPECT_EQ(RowOf(spaced), "<table:table-cell office:value-type=\"string\"><text:p><text:a xlink:href=\"" + url +
                               "\"><text:s text:c=\"1\"/>a <text:s text:c=\"1\"/>b<text:tab/>c<text:line-break/>"
                               "d&amp;.txt</text:a></text:p></table:table-cell>");
}

TEST(DocODS, WidthTextIsTheGeneralForm) {
  // The width is printed in its shortest form: no trailing zeros for 4, 17 × 0.2 shown as 3.4
  // rather than its binary remainder, and a negative width as 0.
  EXPECT_EQ(TDocODSMinimal::WidthText(2.5), "2.5");
  EXPECT_EQ(TDocODSMinimal::WidthText(4), "4");
  EXPECT_EQ(TDocODSMinimal::WidthText(17 * 0.2), "3.4");
  EXPECT_EQ(TDocODSMinimal::WidthText(-3), "0");
}

// Whole files ------------------------------------------------------------

namespace {

// table is what the writer gets, and shown is what a reader should display for it: marked links
// show only their labels, while the unmarked "javascript:" markup in the Title column stays
// literal text.
struct TODSFixture {
  // The path holds a blank, "&", "#" and "%", so the href a reader sees must match
  // FileURLFromPath's output exactly.
  std::string url = FileURLFromPath("/srv/R&D/a b#%.txt");
  TStrArray2D table = {
      {"Name", "Title", "Note"},
      {"<a href=\"" + url + "\">a b#%.txt</a>", "Tom & Jerry", "=1+1"},
      {"<a href=\"" + FileURLFromPath("/srv/x.txt") + "\">x  y.txt</a>", "<a href=\"javascript:x\">tag</a>",
       "two\nlines"},
      {"\xC3\xBC\xE2\x82\xAC.txt", "", "0012"},
  };
  TStrArray2D shown = {
      {"Name", "Title", "Note"},
      {"a b#%.txt", "Tom & Jerry", "=1+1"},
      {"x  y.txt", "<a href=\"javascript:x\">tag</a>", "two\nlines"},
      {"\xC3\xBC\xE2\x82\xAC.txt", "", "0012"},
  };
  // One frozen row, dynamic widths, links allowed, and a right-aligned Note column, as in a file
  // list.
  void Fill(TDocODSMinimal &doc) const {
    doc.SheetName = "File List";
    doc.DynamicColumnWidth = true;
    doc.CreateLinks = true;
    doc.FreezePositionVertical = 1;
    for (TCSAlignment alignment : {csAlignLeft, csAlignLeft, csAlignRight})
      doc.ColumnSpecifications.AddColumn(csDataStr, csWidthDynamic, 0, alignment);
    doc.SetData(table);
    // Only column 0 of rows 1 and 2 is marked; the header and the non-ASCII name of row 3 are
    // never links.
    doc.SetLinkMask({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 0}});
  }
};

} // namespace

TEST(DocODSReaders, ZipfileXmllintAndOdfpyReadThePackage) {
  OUTPUT_REQUIRE(outtest::HavePythonModule("odf"), "python3-odf");
  OUTPUT_REQUIRE(testutil::HaveTool("xmllint"), "xmllint (libxml2-utils)");
  const std::string folder = testutil::TestFolder("odsread");
  TODSFixture fixture;
  TDocODSMinimal doc;
  fixture.Fill(doc);
  ASSERT_TRUE(doc.SaveToFile(folder + "list.ods")) << doc.LastError();
  testutil::WriteBytes(folder + "want.txt", GridFile(fixture.shown));
  // The script wants the entries in write order with mimetype first, stored, with no extra field
  // and at offset 0, so its text starts at byte 38 (a 30-byte local header plus the 8-byte name)
  // and runs 46 bytes; every other part must be deflated and pass xmllint. Cells are read from
  // office:string-value, else from their paragraphs, and exactly the two marked hrefs may appear.
  const std::string out = outtest::RunPython(folder, std::string(kGridReader) + R"(
import sys, zipfile, subprocess
from odf.opendocument import load
from odf import table, text, teletype
path, want, folder, url = sys.argv[1], read_grid(sys.argv[2]), sys.argv[3], sys.argv[4]
problems = []
z = zipfile.ZipFile(path)
infos = z.infolist()
names = [i.filename for i in infos]
if names != ['mimetype', 'content.xml', 'META-INF/manifest.xml', 'settings.xml']: problems.append('entries %r' % names)
first = infos[0]
if first.compress_type != zipfile.ZIP_STORED or first.extra != b'' or first.header_offset != 0:
    problems.append('mimetype entry')
raw = open(path, 'rb').read()
if raw[38:38 + 46] != b'application/vnd.oasis.opendocument.spreadsheet': problems.append('mimetype offset')
for i in infos[1:]:
    if i.compress_type != zipfile.ZIP_DEFLATED: problems.append('stored ' + i.filename)
    part = folder + 'part.xml'
    open(part, 'wb').write(z.read(i.filename))
    r = subprocess.run(['xmllint', '--noout', part], capture_output=True, text=True)
    if r.returncode != 0: problems.append('xmllint %s: %s' % (i.filename, r.stderr))
doc = load(path)
rows = []
for row in doc.spreadsheet.getElementsByType(table.TableRow):
    cells = []
    for cell in row.getElementsByType(table.TableCell):
        v = cell.getAttribute('stringvalue')
        if v is None:
            v = '\n'.join(teletype.extractText(p) for p in cell.getElementsByType(text.P))
        cells.append(v)
    rows.append(cells)
if rows != want: problems.append('rows %r' % rows)
links = [a.getAttribute('href') for a in doc.spreadsheet.getElementsByType(text.A)]
if links != [url, 'file:///srv/x.txt']: problems.append('links %r' % links)
print('ok' if not problems else '\n'.join(problems))
)",
                                             folder + "list.ods " + folder + "want.txt " + folder + " " +
                                                 outtest::Quote(fixture.url));
  // The script prints "ok" or one line per problem, so a failure shows what differed.
  EXPECT_EQ(out, "ok\n");
}

TEST(DocODSReaders, OfficeShowsTheSameGrid) {
  OUTPUT_REQUIRE(outtest::HaveOffice(), "soffice (libreoffice-calc-nogui)");
  const std::string folder = testutil::TestFolder("odsoffice");
  TODSFixture fixture;
  // LibreOffice's import of a link drops the blank and line-break elements
  // inside it (odfpy reads them); a plain label here.
  fixture.table[2][0] = "<a href=\"" + FileURLFromPath("/srv/x.txt") + "\">x y.txt</a>";
  // shown has to follow table, or the grid check would expect the two blanks.
  fixture.shown[2][0] = "x y.txt";
  TDocODSMinimal doc;
  fixture.Fill(doc);
  ASSERT_TRUE(doc.SaveToFile(folder + "list.ods")) << doc.LastError();
  const std::string csv = outtest::OfficeToCSV(folder, folder + "list.ods");
  ASSERT_FALSE(csv.empty()) << "no conversion";
  EXPECT_EQ(outtest::CSVReadsAsGrid(folder, csv, fixture.shown), "same\n");
}

// Readers that take a cell's paragraphs, not its value, read every text cell
// back (link labels, blanks, tabs, line breaks, non-ASCII, a number-like
// text): odfpy's paragraph text, and pandas' odf engine, which joins the
// paragraphs of a cell without a separator and drops tabs.
TEST(DocODSReaders, ParagraphReadersReadEveryCell) {
  OUTPUT_REQUIRE(outtest::HavePythonModule("pandas") && outtest::HavePythonModule("odf"),
                 "python3-pandas and python3-odf");
  const std::string folder = testutil::TestFolder("odspandas");
  TODSFixture fixture;
  // The added row has two leading blanks, a CR LF inside a cell that reads back as a single LF,
  // two inner blanks and a tab.
  fixture.table.push_back({"  lead", "a\r\nb  c", "x\ty"});
  fixture.shown.push_back({"  lead", "a\nb  c", "x\ty"});
  TDocODSMinimal doc;
  fixture.Fill(doc);
  ASSERT_TRUE(doc.SaveToFile(folder + "list.ods")) << doc.LastError();
  testutil::WriteBytes(folder + "want.txt", GridFile(fixture.shown));
  // odfpy's cell is its paragraphs joined by LF; pandas' grid is compared with flat, the want grid
  // with every LF and tab taken out.
  const std::string out = outtest::RunPython(folder, std::string(kGridReader) + R"(
import sys, pandas
from odf.opendocument import load
from odf import table, text, teletype
want = read_grid(sys.argv[2])
problems = []
doc = load(sys.argv[1])
rows = [['\n'.join(teletype.extractText(p) for p in cell.getElementsByType(text.P))
         for cell in row.getElementsByType(table.TableCell)]
        for row in doc.spreadsheet.getElementsByType(table.TableRow)]
if rows != want: problems.append('odfpy %r' % rows)
frame = pandas.read_excel(sys.argv[1], engine='odf', header=None, dtype=str, keep_default_na=False)
rows = [[str(v) for v in row] for row in frame.values.tolist()]
flat = [[c.replace('\n', '').replace('\t', '') for c in row] for row in want]
if rows != flat: problems.append('pandas %r' % rows)
print('ok' if not problems else '\n'.join(problems))
)",
                                             folder + "list.ods " + folder + "want.txt");
  EXPECT_EQ(out, "ok\n");
}

TEST(DocODS, FailureLeavesNoFileBehind) {
  const std::string folder = testutil::TestFolder("odsfail");
  TDocODSMinimal doc;
  doc.SetData({{"x"}});
  // A missing parent folder makes the save fail with a reason.
  EXPECT_FALSE(doc.SaveToFile(folder + "missing/list.ods"));
  EXPECT_FALSE(doc.LastError().empty());
  std::filesystem::create_directories(folder + "dir.ods");
  // A path that is a directory fails too, and the directory is left as it was.
  EXPECT_FALSE(doc.SaveToFile(folder + "dir.ods"));
  EXPECT_TRUE(std::filesystem::is_directory(folder + "dir.ods"));
  testutil::WriteBytes(folder + "old.ods", "old");
  size_t entries = 0;
  for (const auto &entry : std::filesystem::directory_iterator(folder)) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 2u); // dir.ods, old.ods: no temporary file
  EXPECT_EQ(testutil::ReadBytes(folder + "old.ods"), "old");
  // A normal save then replaces the old file's bytes.
  EXPECT_TRUE(doc.SaveToFile(folder + "old.ods")) << doc.LastError();
  EXPECT_NE(testutil::ReadBytes(folder + "old.ods"), "old");
}

TEST(DocODS, NoSettingsPartWithoutZoomOrFrozenPart) {
  OUTPUT_REQUIRE(testutil::HaveTool("unzip"), "unzip");
  const std::string folder = testutil::TestFolder("odsnosettings");
  TDocODSMinimal doc;
  doc.SetData({{"x"}});
  doc.Zoom = 0;
  ASSERT_TRUE(doc.SaveToFile(folder + "a.ods")) << doc.LastError();
  // unzip -Z1 lists entry names in stored order; settings.xml appears after the manifest only
  // while Zoom is not 0, since nothing is frozen here.
  EXPECT_EQ(testutil::RunCommand("unzip -Z1 " + outtest::Quote(folder + "a.ods")),
            "mimetype\ncontent.xml\nMETA-INF/manifest.xml\n");
  doc.Zoom = 100;
  ASSERT_TRUE(doc.SaveToFile(folder + "a.ods")) << doc.LastError();
  EXPECT_EQ(testutil::RunCommand("unzip -Z1 " + outtest::Quote(folder + "a.ods")),
            "mimetype\ncontent.xml\nMETA-INF/manifest.xml\nsettings.xml\n");
}
