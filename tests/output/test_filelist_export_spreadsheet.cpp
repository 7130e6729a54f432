// What the list hands to the XLSX, ODS and DIF writers, checked in the files
// as openpyxl, zipfile and LibreOffice read them.
#include "fake_file_list.h"
#include "output/OBLDocDIF.h"
#include "output/OBLFileListExport.h"
#include "output/export_table_rows.h"
#include "output/OBLFileListExportGroups.h"
#include "output/OBLFileListExportSpreadsheet.h"
#include "output/OBLFileListExportText.h"
#include "base/OBLFileURL.h"
#include "output_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace ombrix;
using outtest::GridFile;
using outtest::Hex;
using outtest::kGridReader;
using outtest::TFakeFileList;

namespace {

// Three entries whose texts need care: "&" in a name, a line break, "=1+1",
// and a title holding anchor markup that must never become a link.
void MakeList(TFakeFileList &list) {
  // Name, document title and size columns. With SizeIncludeUnit off the size cells are bare
  // numbers, and LinkSpreadsheet lets the XLSX and ODS writers turn name cells into file links.
  list.SetColumns({flvColName, flvColDocumentTitle, flvColSize});
  list.format.SizeIncludeUnit = false;
  list.format.LinkSpreadsheet = true;
  list.Add("/d/R&D a.txt", 1);
  // A document record added right after an entry belongs to that entry. The first and second
  // entries get titles, while the third has none and shows an empty title cell.
  list.AddDocument({"", "<a href=\"file:///etc/passwd\">x</a>", 1, true});
  list.Add("/d/two\nlines.png", 2);
  list.AddDocument({"", "=1+1", 1, true});
  list.Add("/d/\xC3\xBC.txt", 3);
}

// The table as the sheet shows it: link cells by their labels.
TStrArray2D ShownGrid(const TFakeFileList &list) {
  // The first argument asks for the caption row, which ShowColumnHeaders can still suppress. The
  // last one, false, leaves link markup out, so a name cell holds just its label.
  TStrArray2D table;
  table = outtest::ExportTableRows(list, true, false, true, false);
  return table;
}

} // namespace

// The specification holds one record per shown column, in order. Every column is a string with
// dynamic width 0, and only the alignment varies, taken from the column's format: the size column
// is right-aligned by default, and the extension is set to centre here.
TEST(ExportSpreadsheet, ColumnSpecificationFollowsTheColumns) {
  TFakeFileList list;
  list.SetColumns({flvColName, flvColSize, flvColExt});
  list.format.ColumnFormats[flvColExt].Alignment = taCenter;
  const TColumnSpecificationObj spec = GetExportColumnSpecification(list);
  ASSERT_EQ(spec.Count(), 3);
  const TCSAlignment want[] = {csAlignLeft, csAlignRight, csAlignCenter};
  for (int32_t i = 0; i < 3; ++i) {
    const TCSColumnRec &c = spec.Columns()[size_t(i)];
    EXPECT_EQ(c.DataType, csDataStr);
    EXPECT_EQ(c.WidthType, csWidthDynamic);
    EXPECT_EQ(c.Width, 0);
    EXPECT_EQ(c.Alignment, want[i]);
  }
}

TEST(ExportSpreadsheet, DIFTextHasNoCaptionRowWhileTheFileHasOne) {
  TFakeFileList list;
  // Prefilled so the empty-list check shows the output is replaced, not left as it was.
  std::string text = "stale";
  GetListAsDIF(list, text);
  EXPECT_EQ(text, ""); // empty list
  list.SetColumns({flvColName});
  list.Add("/d/a.txt");
  // The text output takes this title as the table's name, the quoted string after TABLE.
  list.texts.FileList = "Dateiliste";
  GetListAsDIF(list, text);
  // Read as DIF, VECTORS 0,1 is one column and TUPLES 0,1 one row. In DATA each row opens with
  // -1,0 BOT and each cell is 1,0 with its quoted text; -1,0 EOD closes without a final line
  // break. The one tuple is the entry, so the text has no caption row.
  EXPECT_EQ(text, "TABLE\r\n0,1\r\n\"Dateiliste\"\r\nVECTORS\r\n0,1\r\n\"\"\r\nTUPLES\r\n0,1\r\n\"\"\r\n"
                  "DATA\r\n0,0\r\n\"\"\r\n-1,0\r\nBOT\r\n1,0\r\n\"a.txt\"\r\n-1,0\r\nEOD");
  std::string viaSyntax;
  // The syntax switch must route etsDIF to the same writer and give the same bytes.
  GetExportText(list, viaSyntax, etsDIF);
  EXPECT_EQ(viaSyntax, text);

  const std::string folder = testutil::TestFolder("diffile");
  ASSERT_TRUE(SaveAsDIF(list, folder + "list.dif"));
  const std::string file = testutil::ReadBytes(folder + "list.dif");
  // The saved file counts two tuples: the Name caption row first, then the entry.
  EXPECT_NE(file.find("TUPLES\r\n0,2\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("BOT\r\n1,0\r\n\"Name\"\r\n-1,0\r\nBOT\r\n1,0\r\n\"a.txt\""), std::string::npos);
}

TEST(ExportSpreadsheet, GroupedDIFTextHoldsGroupRows) {
  TFakeFileList list;
  list.SetColumns({flvColName});
  list.Add("/d/a.txt");
  list.Add("/d/b.png");
  list.groupOn = true;
  // Grouping is by extension. The expected rows below put the PNG group ahead of the TXT group,
  // although a.txt was added first.
  list.groupColumns = {flvColExt};
  std::string text;
  GetListAsDIF(list, text);
  TContentTable table;
  // The writer's text is rebuilt by hand and must match byte for byte. The groups are flattened
  // into one table and handed to a TDocDIF named after texts.FileList.
  FlattenExportGroups(list, table, [&] {
    TFileListViewExportGroupArray groups;
    GetExportGroups(list, groups, false);
    return groups;
  }(), true);
  TDocDIF doc;
  doc.SheetName = list.texts.FileList;
  doc.SetData(outtest::RowsOf(table));
  std::string want;
  doc.GetText(want);
  EXPECT_EQ(text, want);
  // Caption, column captions and row of each group, a blank row between.
  EXPECT_EQ(outtest::RowsOf(table), (TStrArray2D{{"PNG"}, {"Name"}, {"b.png"}, {""}, {"TXT"}, {"Name"}, {"a.txt"}}));
}

TEST(ExportSpreadsheet, DIFFileIsUTF8) {
  TFakeFileList list;
  MakeList(list);
  const std::string folder = testutil::TestFolder("difutf8");
  ASSERT_TRUE(SaveAsDIF(list, folder + "list.dif"));
  const std::string file = testutil::ReadBytes(folder + "list.dif");
  // The multi-byte name is written as its bytes, unchanged.
  EXPECT_NE(file.find("\"\xC3\xBC.txt\""), std::string::npos);
  EXPECT_NE(file.find("\"two lines.png\""), std::string::npos);  // a value keeps to its line
  // Quotes inside a value are doubled, so the anchor markup arrives as literal text.
  EXPECT_NE(file.find("\"<a href=\"\"file:///etc/passwd\"\">x</a>\""), std::string::npos); // no link made
  // No entry path turns up as a file URL, so LinkSpreadsheet adds no links to DIF.
  EXPECT_EQ(file.find("file:///d/"), std::string::npos);
}

TEST(ExportSpreadsheet, FailuresLeaveNoFileBehind) {
  TFakeFileList list;
  MakeList(list);
  const std::string folder = testutil::TestFolder("handofffail");
  using TSave = bool (*)(const TFileListExportSource &, const std::string &, std::string *);
  for (TSave save : std::initializer_list<TSave>{&SaveAsXLSX, &SaveAsODS, &SaveAsDIF}) {
    std::string error;
    if (save != static_cast<TSave>(&SaveAsDIF)) { // the text-file writer makes missing folders
      // A target inside a folder that does not exist must fail and report why.
      EXPECT_FALSE(save(list, folder + "missing/list.x", &error));
      EXPECT_FALSE(error.empty());
    }
    // A directory standing where the file should go makes each writer fail, and the directory must
    // not be removed or replaced.
    std::filesystem::create_directories(folder + "dir.x");
    EXPECT_FALSE(save(list, folder + "dir.x", &error));
    EXPECT_TRUE(std::filesystem::is_directory(folder + "dir.x"));
  }
  // Only dir.x may remain in the test folder. A missing/ folder, a leftover temporary or a partial
  // output would each add an entry.
  size_t entries = 0;
  for (const auto &entry : std::filesystem::directory_iterator(folder)) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1u); // no temporary file left
}

TEST(ExportSpreadsheetReaders, SheetsNamesFreezingAndLinks) {
  OUTPUT_REQUIRE(outtest::HavePythonModule("openpyxl"), "python3-openpyxl");
  OUTPUT_REQUIRE(outtest::HavePythonModule("odf"), "python3-odf");
  const std::string folder = testutil::TestFolder("handoff");
  // Four cases: headers frozen, headers hidden, headers shown but not frozen, and the grouped
  // table.
  struct Case {
    bool showHeaders, freeze, grouped;
  } cases[] = {{true, true, false}, {false, true, false}, {true, false, false}, {true, true, true}};
  for (const Case &c : cases) {
    TFakeFileList list;
    MakeList(list);
    // The German title is set, yet the script expects the sheet in both files to be named File
    // List, unlike the DIF text, which takes texts.FileList.
    list.texts.FileList = "Dateiliste"; // the sheet keeps its English name
    list.format.ShowColumnHeaders = c.showHeaders;
    list.format.FreezeColumnHeaders = c.freeze;
    if (c.grouped) {
      list.groupOn = true;
      list.groupColumns = {flvColExt};
    }
    ASSERT_TRUE(SaveAsXLSX(list, folder + "list.xlsx"));
    ASSERT_TRUE(SaveAsODS(list, folder + "list.ods"));
    // want.txt holds the expected grid with link labels. urls.txt holds one file URL per entry,
    // each ending in a line break; the script splits it and drops the empty last piece.
    testutil::WriteBytes(folder + "want.txt", GridFile(ShownGrid(list)));
    std::string urls;
    for (const auto &item : list.items) urls += FileURLFromPath(item.FullPath()) + "\n";
    testutil::WriteBytes(folder + "urls.txt", urls);
    // A freeze needs visible headers, so with ShowColumnHeaders off nothing is frozen. In XLSX a
    // freeze must sit at A2 and nowhere else.
    const bool frozen = c.showHeaders && c.freeze;
    // The script collects every mismatch and prints ok only when there is none. It checks sheet
    // names, freeze state and cell values, that links sit only in column 1 with exactly one per
    // entry, the ODS anchors, and the split in the ODS settings.
    const std::string out = outtest::RunPython(folder, std::string(kGridReader) + R"(
import sys, zipfile, warnings, openpyxl
from odf.opendocument import load
from odf import table, text, teletype
warnings.simplefilter("ignore")
folder, want, frozen = sys.argv[1], read_grid(sys.argv[2]), sys.argv[3] == '1'
urls = open(sys.argv[4]).read().split('\n')[:-1]
problems = []
wb = openpyxl.load_workbook(folder + 'list.xlsx')
ws = wb.active
if ws.title != 'File List': problems.append('xlsx title ' + ws.title)
if (ws.freeze_panes == 'A2') != frozen or (ws.freeze_panes not in (None, 'A2')): problems.append('xlsx freeze %r' % ws.freeze_panes)
grid = [['' if v is None else v for v in row] for row in ws.iter_rows(values_only=True)]
if grid != want: problems.append('xlsx grid %r' % grid)
links = [(c.column, c.hyperlink.target) for row in ws.iter_rows() for c in row if c.hyperlink]
if [l[0] for l in links] != [1] * len(urls) or sorted(l[1] for l in links) != sorted(urls): problems.append('xlsx links %r' % links)
doc = load(folder + 'list.ods')
t = doc.spreadsheet.getElementsByType(table.Table)[0]
if t.getAttribute('name') != 'File List': problems.append('ods name')
rows = []
for row in t.getElementsByType(table.TableRow):
    cells = []
    for cell in row.getElementsByType(table.TableCell):
        v = cell.getAttribute('stringvalue')
        if v is None: v = '\n'.join(teletype.extractText(p) for p in cell.getElementsByType(text.P))
        cells.append(v)
    rows.append(cells)
if rows != want: problems.append('ods grid %r' % rows)
hrefs = sorted(a.getAttribute('href') for a in t.getElementsByType(text.A))
if hrefs != sorted(urls): problems.append('ods links %r' % hrefs)
names = zipfile.ZipFile(folder + 'list.ods').namelist()
settings = zipfile.ZipFile(folder + 'list.ods').read('settings.xml').decode()
if ('"VerticalSplitPosition" config:type="int">1<' in settings) != frozen: problems.append('ods freeze')
print('ok' if not problems else '\n'.join(problems))
)",
                                               folder + " " + folder + "want.txt " + (frozen ? "1" : "0") + " " +
                                                   folder + "urls.txt");
    // On failure the three case flags show which case went wrong.
    EXPECT_EQ(out, "ok\n") << c.showHeaders << c.freeze << c.grouped;
  }
}

TEST(ExportSpreadsheetReaders, OfficeReadsTheSameGridFromODSAndDIF) {
  OUTPUT_REQUIRE(outtest::HaveOffice(), "soffice (libreoffice-calc-nogui)");
  const std::string folder = testutil::TestFolder("handoffoffice");
  TFakeFileList list;
  MakeList(list);
  list.groupOn = true;
  list.groupColumns = {flvColExt};
  // Links are read by openpyxl and odfpy above; LibreOffice would show a
  // line break inside a link label as nothing.
  list.format.LinkSpreadsheet = false;
  ASSERT_TRUE(SaveAsODS(list, folder + "list.ods"));
  ASSERT_TRUE(SaveAsDIF(list, folder + "other.dif"));
  // The grid LibreOffice should read, with names as plain text since links are off.
  TStrArray2D want = ShownGrid(list);
  // DIF writes a line break inside a value as a blank.
  TStrArray2D wantDIF = want;
  for (TStrArray &row : wantDIF)
    for (std::string &cell : row) std::replace(cell.begin(), cell.end(), '\n', ' ');
  // ODS is opened with no filter name and DIF with the DIF import filter. Each is converted to CSV
  // and compared cell by cell.
  for (auto [file, filter] : {std::pair{"list.ods", ""}, {"other.dif", "DIF:76"}}) {
    const std::string csv = outtest::OfficeToCSV(folder, folder + file, filter);
    ASSERT_FALSE(csv.empty()) << "no conversion of " << file;
    // ODS keeps line breaks inside cells, so it is compared with want; DIF is compared with the
    // copy whose breaks are blanks.
    EXPECT_EQ(outtest::CSVReadsAsGrid(folder, csv, std::string(file) == "list.ods" ? want : wantDIF, true), "same\n")
        << file;
  }
}
