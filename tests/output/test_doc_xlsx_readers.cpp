// Whole XLSX files as users' software reads them: Python's zipfile, xmllint,
// openpyxl and LibreOffice.
#include "output/OBLDocXLSXMinimal.h"
#include "base/OBLFileURL.h"
#include "output_test_util.h"

#include <gtest/gtest.h>

using namespace ombrix;
using outtest::GridFile;
using outtest::Hex;
using outtest::kGridReader;

namespace {

struct TListFixture {
  // The path holds a space, an ampersand, a hash and a percent sign, so the URL needs escaping in
  // the hyperlink and in the XML; the same string is passed to Python as the expected link target
  // of A2.
  std::string url = FileURLFromPath("/srv/R&D/a b#%.txt");
  // Cells that a writer can get wrong: link markup, a control character, text that starts like a
  // formula, a newline, bytes outside ASCII, an empty cell and a number with leading zeros.
  TStrArray2D table = {
      {"Name", "Title", "Note"},
      {"<a href=\"" + url + "\">a b#%.txt</a>", " \x01Title", "=1+1"},
      {"<a href=\"" + FileURLFromPath("/srv/x.txt") + "\">x.txt</a>", "<a href=\"javascript:x\">tag</a>", "two\nlines"},
      {"\xC3\xBC\xE2\x82\xAC.txt", "", "0012"},
  };
  // What a reader shows: labels for the links, blanks for forbidden characters.
  TStrArray2D shown = {
      {"Name", "Title", "Note"},
      {"a b#%.txt", "  Title", "=1+1"},
      {"x.txt", "<a href=\"javascript:x\">tag</a>", "two\nlines"},
      {"\xC3\xBC\xE2\x82\xAC.txt", "", "0012"},
  };
  // Only column 0 of rows 1 and 2 is marked as a link, so the javascript markup in column 1 is not
  // turned into a link and shows as its literal text in shown.
  TBooleanArray2D mask = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 0}};

  // Three column specifications, one for each table column; the right alignment of the third is
  // checked as 'right' on C2, and freezing one row is read back by openpyxl as freeze_panes 'A2'.
  void Fill(TDocXLSXMinimal &doc) const {
    doc.SheetName = "File List";
    doc.DynamicColumnWidth = true;
    doc.CreateLinks = true;
    doc.FreezePositionVertical = 1;
    doc.ColumnSpecifications.AddColumn(csDataStr, csWidthDynamic, 0, csAlignLeft);
    doc.ColumnSpecifications.AddColumn(csDataStr, csWidthDynamic, 0, csAlignLeft);
    doc.ColumnSpecifications.AddColumn(csDataStr, csWidthDynamic, 0, csAlignRight);
    doc.SetData(table);
    doc.SetLinkMask(mask);
  }
};

} // namespace

// One saved file is checked four ways: zip entry names and their order, deflate compression of
// every entry, every part well-formed by xmllint, and openpyxl's view of title, grid, freeze pane,
// widths, alignment, links and cell types.
TEST(XLSXReaders, ZipfileXmllintAndOpenpyxlReadTheList) {
  OUTPUT_REQUIRE(outtest::HavePythonModule("openpyxl"), "python3-openpyxl");
  OUTPUT_REQUIRE(testutil::HaveTool("xmllint"), "xmllint (libxml2-utils)");
  const std::string folder = testutil::TestFolder("xlsxread");
  TListFixture fixture;
  TDocXLSXMinimal doc;
  fixture.Fill(doc);
  // SaveToFile reports failure by returning false, with the reason in LastError.
  ASSERT_TRUE(doc.SaveToFile(folder + "list.xlsx")) << doc.LastError();
  // The expected grid goes to a file in GridFile's format so that read_grid, defined in
  // kGridReader, loads it on the Python side.
  testutil::WriteBytes(folder + "want.txt", GridFile(fixture.shown));
  // The script gets the xlsx path, the grid file, the folder for its temporary part file and the
  // quoted URL; it prints ok or one line for each problem found.
  const std::string out = outtest::RunPython(folder, std::string(kGridReader) + R"(
import sys, zipfile, subprocess, warnings, openpyxl
warnings.simplefilter("ignore")  # the minimal styles part has no named cell style
path, want, folder, url = sys.argv[1], read_grid(sys.argv[2]), sys.argv[3], sys.argv[4]
problems = []
z = zipfile.ZipFile(path)
names = [i.filename for i in z.infolist()]
order = ['[Content_Types].xml', '_rels/.rels', 'docProps/core.xml', 'docProps/app.xml',
         'xl/_rels/workbook.xml.rels', 'xl/workbook.xml', 'xl/styles.xml', 'xl/worksheets/sheet1.xml',
         'xl/worksheets/_rels/sheet1.xml.rels']
if names != order: problems.append('entries %r' % names)
for i in z.infolist():
    if i.compress_type != zipfile.ZIP_DEFLATED: problems.append('stored ' + i.filename)
    part = folder + 'part.xml'
    open(part, 'wb').write(z.read(i.filename))
    r = subprocess.run(['xmllint', '--noout', part], capture_output=True, text=True)
    if r.returncode != 0: problems.append('xmllint %s: %s' % (i.filename, r.stderr))
wb = openpyxl.load_workbook(path)
ws = wb.active
if ws.title != 'File List': problems.append('title ' + ws.title)
grid = [['' if v is None else v for v in row] for row in ws.iter_rows(values_only=True)]
if grid != want: problems.append('grid %r' % grid)
if ws.freeze_panes != 'A2': problems.append('freeze %r' % ws.freeze_panes)
widths = [ws.column_dimensions[c].width for c in 'ABC']
if widths != [12, 12, 12]: problems.append('widths %r' % widths)
aligns = [ws.cell(2, c).alignment.horizontal for c in (1, 2, 3)]
if aligns != ['left', 'left', 'right']: problems.append('aligns %r' % aligns)
links = {c.coordinate: c.hyperlink.target for row in ws.iter_rows() for c in row if c.hyperlink}
if links != {'A2': url, 'A3': 'file:///srv/x.txt'}: problems.append('links %r' % links)
if ws['A2'].data_type != 's' or ws['C2'].data_type != 's': problems.append('types')
print('ok' if not problems else '\n'.join(problems))
)",
                                             folder + "list.xlsx " + folder + "want.txt " + folder + " " +
                                                 outtest::Quote(fixture.url));
  // print adds the newline, so a clean run gives exactly "ok\n".
  EXPECT_EQ(out, "ok\n");
}

// LibreOffice converts the same file to CSV, and that CSV must read as the same shown grid that
// openpyxl saw.
TEST(XLSXReaders, OfficeShowsTheSameGrid) {
  OUTPUT_REQUIRE(outtest::HaveOffice(), "soffice (libreoffice-calc-nogui)");
  const std::string folder = testutil::TestFolder("xlsxoffice");
  TListFixture fixture;
  TDocXLSXMinimal doc;
  fixture.Fill(doc);
  ASSERT_TRUE(doc.SaveToFile(folder + "list.xlsx")) << doc.LastError();
  const std::string csv = outtest::OfficeToCSV(folder, folder + "list.xlsx");
  // An empty string from OfficeToCSV means soffice produced no CSV.
  ASSERT_FALSE(csv.empty()) << "no conversion";
  EXPECT_EQ(outtest::CSVReadsAsGrid(folder, csv, fixture.shown), "same\n");
}

// No styles part when nothing needs one: 7 entries without links, 8 with.
TEST(XLSXReaders, PackageWithoutStylesOrLinks) {
  OUTPUT_REQUIRE(outtest::HavePythonModule("openpyxl"), "python3-openpyxl");
  const std::string folder = testutil::TestFolder("xlsxplain");
  TDocXLSXMinimal doc;
  // DynamicCellFormat makes "42" and "-7" numeric cells, which openpyxl returns as the ints 42 and
  // -7, while "n" and "x" stay strings.
  doc.DynamicCellFormat = true;
  doc.SetData({{"n", "42"}, {"x", "-7"}});
  ASSERT_TRUE(doc.SaveToFile(folder + "plain.xlsx")) << doc.LastError();
  const std::string out = outtest::RunPython(folder, R"(
import sys, zipfile, openpyxl
z = zipfile.ZipFile(sys.argv[1])
print(len(z.namelist()), 'xl/styles.xml' in z.namelist())
ws = openpyxl.load_workbook(sys.argv[1]).active
print([[c for c in r] for r in ws.iter_rows(values_only=True)])
)", folder + "plain.xlsx");
  // Seven entries and no xl/styles.xml: the nine-entry list above minus the styles part and the
  // sheet's rels part.
  EXPECT_EQ(out, "7 False\n[['n', 42], ['x', -7]]\n");
}
