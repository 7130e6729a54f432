// The list as TXT, CSV and HTML text: exact texts for the layouts, and the
// readers users have (Python's csv, LibreOffice, html5lib, xmllint) on the
// texts that break naive writers.
#include "fake_file_list.h"
#include "output/OBLFileListExport.h"
#include "output/export_table_rows.h"
#include "output/OBLFileListExportSpreadsheet.h"
#include "output/OBLFileListExportText.h"
#include "base/OBLCodePages.h"
#include "base/OBLFileURL.h"
#include "base/OBLUnicode.h"
#include "base/OBLUnicodeShown.h"
#include "output_test_util.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace ombrix;
using outtest::GridFile;
using outtest::Hex;
using outtest::kGridReader;
using outtest::TFakeFileList;

namespace {

// Two entries, name and size columns, sizes as bare numbers, no summary.
void MakeSmallList(TFakeFileList &list) {
  list.SetColumns({flvColName, flvColSize});
  list.format.SizeIncludeUnit = false;
  list.format.SummaryFileCount = list.format.SummaryTotalSize = list.format.SummaryDuration = false;
  list.format.SummaryLines = list.format.SummaryCharacters = list.format.SummaryWords = false;
  list.Add("/d/a.txt", 12);
  list.Add("/d/long name.txt", 3);
}

void GroupByExt(TFakeFileList &list) {
  list.groupOn = true;
  list.groupColumns = {flvColExt};
}

std::string Text(const TFakeFileList &list, int32_t syntax) {
  std::string text = "stale";
  GetExportText(list, text, syntax);
  return text;
}

} // namespace

TEST(ExportText, EmptyListGivesEmptyTextInEverySyntax) {
  TFakeFileList list;
  list.format.ShowHeading = true;
  for (int32_t syntax : {0, 1, 2, 3, 4, 5, -1}) EXPECT_EQ(Text(list, syntax), "") << syntax;
  list.groupOn = true;
  for (int32_t syntax : {0, 1, 3, 4}) EXPECT_EQ(Text(list, syntax), "") << syntax;
  std::string text = "stale";
  GetListAsTabSeparatedText(list, text);
  EXPECT_EQ(text, "");
}

TEST(ExportText, SyntaxTwoAndUnknownGiveEmptyText) {
  TFakeFileList list;
  MakeSmallList(list);
  EXPECT_EQ(Text(list, 2), "");
  EXPECT_EQ(Text(list, 7), "");
  EXPECT_NE(Text(list, 0), "");
}

TEST(ExportText, FillTable) {
  struct Case {
    const char *text;
    int32_t width, alignment;
    const char *padding, *want;
  } cases[] = {
      {"xy", 5, 1, "ab", "abaxy"},       // the fill restarts for every cell
      {"xy", 5, 0, "ab", "xyaba"},
      {"xy", 5, 2, "ab", "axyab"},       // gap div 2 before, the rest after
      {"xy", 6, 2, "ab", "abxyab"},
      {"xy", 5, 3, "ab", ""},            // unknown alignment: no text
      {"xy", 5, -1, " ", ""},
      {"abcdef", 5, 1, " ", "abcdef"},   // wider than the column: unchanged
      {"xy", 2, 3, " ", "xy"},
      {"\xC3\xA9", 3, 1, "\xC3\xBC", "\xC3\xBC\xC3\xBC\xC3\xA9"}, // code points, not bytes
      {"x", 4, 0, "", "x"},              // no padding text: nothing to fill with
  };
  for (const Case &c : cases)
    EXPECT_EQ(FillTextToWidth(c.text, c.width, c.alignment, c.padding), c.want) << c.text << " " << c.alignment;
}

TEST(ExportText, SeparatorLineTable) {
  EXPECT_EQ(TXTSeparatorLine("=-", 5), "=-=-=\r\n");
  EXPECT_EQ(TXTSeparatorLine("-", 3), "---\r\n");
  EXPECT_EQ(TXTSeparatorLine("long", 2), "long\r\n");
  EXPECT_EQ(TXTSeparatorLine("long", 4), "long\r\n");
  EXPECT_EQ(TXTSeparatorLine("", 4), "\r\n");
  EXPECT_EQ(TXTSeparatorLine("\xE2\x80\x94", 3), "\xE2\x80\x94\xE2\x80\x94\xE2\x80\x94\r\n");
}

TEST(ExportText, OneColumnTXTHasNoLineBreak) {
  TFakeFileList list;
  MakeSmallList(list);
  list.SetColumns({flvColName});
  list.items.pop_back();
  list.format.ShowColumnHeaders = false;
  EXPECT_EQ(Text(list, etsTXT), "a.txt");
}

TEST(ExportText, PlainTXTLayout) {
  TFakeFileList list;
  MakeSmallList(list);
  list.format.ShowHeading = true;
  list.format.Heading = "My <List>";
  EXPECT_EQ(Text(list, etsTXT), "My <List>\r\n\r\n"
                                "Name           Size\r\n"
                                "-------------------\r\n"
                                "a.txt            12\r\n"
                                "long name.txt     3");
  list.format.SummaryFileCount = true;
  list.format.TXTSeparatorLines = false;
  list.format.ShowHeading = false;
  EXPECT_EQ(Text(list, etsTXT), "Name           Size\r\n"
                                "a.txt            12\r\n"
                                "long name.txt     3\r\n"
                                "2 Files");
}

TEST(ExportText, GroupedTXTLayout) {
  TFakeFileList list;
  MakeSmallList(list);
  list.items.pop_back();
  list.Add("/d/b.png", 5);
  GroupByExt(list);
  list.format.SummaryFileCount = true;
  EXPECT_EQ(Text(list, etsTXT), "PNG\r\n-----------\r\nName   Size\r\n-----------\r\nb.png     5\r\n"
                                "-----------\r\n1 File\r\n"
                                "\r\n"
                                "TXT\r\n-----------\r\nName   Size\r\n-----------\r\na.txt    12\r\n"
                                "-----------\r\n1 File\r\n"
                                "\r\n-----------\r\n2 Files");
  // One caption line on top instead of one per group.
  list.format.GroupColumnHeaders = false;
  list.format.SummaryFileCount = false;
  list.format.TXTSeparatorLines = false;
  EXPECT_EQ(Text(list, etsTXT), "Name   Size\r\n\r\nPNG\r\nb.png     5\r\n\r\nTXT\r\na.txt    12");
}

// Sizes that could not be read were summed as "0 Byte": the text outputs,
// plain and grouped, say how many are unknown instead, in the summary of
// each group and of the whole list.
TEST(ExportText, SummariesOfUnknownSizesSayHowMany) {
  TFakeFileList list;
  list.SetColumns({flvColName, flvColSize});
  list.format.SummaryFileCount = list.format.SummaryTotalSize = true;
  list.Add("/d/a.txt", 0);
  list.Last().StatusUnknown = true;
  list.Add("/d/b.png", 0);
  list.Last().StatusUnknown = true;
  list.Add("/d/c.txt", 0);
  list.Last().StatusUnknown = true;
  for (const bool grouped : {false, true}) {
    if (grouped) GroupByExt(list);
    // CSV and DIF carry no summary; the spreadsheets take the summary row.
    for (int32_t syntax : {etsTXT, etsHTML}) {
      SCOPED_TRACE(syntax);
      SCOPED_TRACE(grouped);
      const std::string text = Text(list, syntax);
      EXPECT_NE(text.find("3 Files - 3 of unknown size"), std::string::npos) << text;
      EXPECT_EQ(text.find("Byte"), std::string::npos) << text;
      if (grouped) {
        EXPECT_NE(text.find("2 Files - 2 of unknown size"), std::string::npos) << text;
        EXPECT_NE(text.find("1 File - 1 of unknown size"), std::string::npos) << text;
      }
    }
  }
}

TEST(ExportText, GroupedTXTIsTrimmedAtBothEnds) {
  TFakeFileList list;
  MakeSmallList(list);
  list.items.pop_back();
  list.Add("/d/b.png", 5);
  list.SetColumns({flvColSize, flvColName});
  GroupByExt(list);
  list.format.ShowColumnHeaders = list.format.GroupColumnHeaders = list.format.GroupCaptionRows = false;
  // " 5  b.png" loses its leading blank, the last CR LF goes too.
  EXPECT_EQ(Text(list, etsTXT), "5  b.png\r\n\r\n12  a.txt");
}

TEST(ExportText, CSVCellQuotingTable) {
  struct Case {
    const char *cell, *separator, *quote;
    bool always;
    const char *want;
  } cases[] = {
      {"a;b", ";", "\"", false, "\"a;b\""},
      {"5\"", ";", "\"", false, "\"5\"\"\""},
      {"plain", ";", "\"", false, "plain"},
      {"plain", ";", "\"", true, "\"plain\""},
      {"two\nlines", ";", "\"", false, "\"two\nlines\""}, // a lone LF quotes too
      {"cr\ronly", ";", "\"", false, "\"cr\ronly\""},
      {"a\r\nb", ";", "\"", false, "\"a\r\nb\""},
      {"=1+1", ";", "\"", false, "\"'=1+1\""},              // no formula in a spreadsheet
      {"=\"x\"", ";", "\"", true, "\"'=\"\"x\"\"\""},
      {"@x", ";", "'", false, "'''@x'"},                  // the apostrophe doubled as the quote
      {"-2+3", ",", "\"", false, "\"'-2+3\""},
      {"-1,234.5", ";", "\"", false, "-1,234.5"},           // a signed number stays a number
      {"+5", ";", "\"", false, "+5"},
      {"-", ";", "\"", false, "\"'-\""},
      {"\tx", ";", "\"", false, "\"'\tx\""},
      {"bad\xFF\xFEname", ";", "\"", false, "bad\xEF\xBF\xBD\xEF\xBF\xBDname"},
      {"it's", ",", "'", false, "'it''s'"},
      {"a\tb", "\t", "\"", false, "\"a\tb\""},
      {"", ";", "\"", true, "\"\""},
  };
  for (const Case &c : cases) {
    std::string out;
    AppendCSVCell(out, c.cell, c.separator, c.quote, c.always);
    EXPECT_EQ(out, c.want) << c.cell;
  }
}

TEST(ExportText, CSVLinesSeparatorPlaceholderAndEmptyQuote) {
  TFakeFileList list;
  MakeSmallList(list);
  EXPECT_EQ(Text(list, etsCSV), "Name;Size\r\na.txt;12\r\nlong name.txt;3\r\n");
  list.format.CSVSeparator = "%TAB%";
  EXPECT_EQ(Text(list, etsCSV), "Name\tSize\r\na.txt\t12\r\nlong name.txt\t3\r\n");
  list.format.CSVSeparator = ",";
  list.format.CSVQuoteOnlyIfNecessary = false;
  EXPECT_EQ(Text(list, etsCSV), "\"Name\",\"Size\"\r\n\"a.txt\",\"12\"\r\n\"long name.txt\",\"3\"\r\n");
  // An empty quote is a double quote, and only where needed.
  list.format.CSVQuote = "";
  list.items[0].SetFullPath("/d/a,b.txt");
  EXPECT_EQ(Text(list, etsCSV), "Name,Size\r\n\"a,b.txt\",12\r\nlong name.txt,3\r\n");
  list.format.CSVQuote = "%tab%";
  list.format.CSVQuoteOnlyIfNecessary = true;
  EXPECT_EQ(Text(list, etsCSV), "Name,Size\r\n\ta,b.txt\t,12\r\nlong name.txt,3\r\n");
}

TEST(ExportText, GroupedCSVQuotesTheGroupCaption) {
  TFakeFileList list;
  MakeSmallList(list);
  list.items.pop_back();
  list.Add("/d/x;y.png", 5);
  list.groupOn = true;
  list.groupColumns = {flvColName};
  list.format.GroupCaptionRows = false; // plays no part in CSV
  EXPECT_EQ(Text(list, etsCSV), "Name;Size\r\n\r\na\r\na.txt;12\r\n\r\n\"x;y\"\r\n\"x;y.png\";5\r\n");
}

TEST(ExportText, TabSeparatedTextLeavesTheSettingsAlone) {
  TFakeFileList list;
  MakeSmallList(list);
  list.items[0].SetFullPath("/d/a\tb.txt");
  list.format.CSVSeparator = ";";
  list.format.CSVQuote = "'";
  list.format.CSVQuoteOnlyIfNecessary = false;
  const TFileListViewExportFormatInfo before = list.format;
  std::string text;
  GetListAsTabSeparatedText(list, text);
  EXPECT_EQ(text, "Name\tSize\r\n'a\tb.txt'\t12\r\nlong name.txt\t3\r\n");
  EXPECT_EQ(list.format.CSVSeparator, before.CSVSeparator);
  EXPECT_EQ(list.format.CSVQuote, before.CSVQuote);
  EXPECT_EQ(list.format.CSVQuoteOnlyIfNecessary, before.CSVQuoteOnlyIfNecessary);
  // The same as the CSV writer under the two changed settings.
  TFakeFileList changed;
  MakeSmallList(changed);
  changed.items[0].SetFullPath("/d/a\tb.txt");
  changed.format.CSVSeparator = "\t";
  changed.format.CSVQuote = "'";
  changed.format.CSVQuoteOnlyIfNecessary = true;
  EXPECT_EQ(text, Text(changed, etsCSV));
}

TEST(ExportText, HTMLRawLevelHasNoStyles) {
  TFakeFileList list;
  MakeSmallList(list);
  list.format.HTMLStyle = hsRaw;
  list.format.SummaryFileCount = true;
  EXPECT_EQ(Text(list, etsHTML), "<!DOCTYPE HTML>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>File List</title>\r\n"
                                 "</head><body>\r\n<table>\r\n"
                                 "<tr><td>Name</td><td>Size</td></tr>\r\n"
                                 "<tr><td>a.txt</td><td>12</td></tr>\r\n"
                                 "<tr><td>long name.txt</td><td>3</td></tr>\r\n"
                                 "</table>\r\n<p>2 Files</p>\r\n</body></html>");
}

TEST(ExportText, HTMLFormattedLevelsAlignAndStyle) {
  TFakeFileList list;
  MakeSmallList(list);
  list.items.pop_back();
  list.format.HTMLStyle = hsMinimal;
  list.format.SummaryFileCount = true;
  list.format.ShowHeading = true;
  EXPECT_EQ(Text(list, etsHTML),
            "<!DOCTYPE HTML>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>File List</title>\r\n"
            "</head><body>\r\n<h1>File List</h1>\r\n<table style=\"width:100%\">\r\n"
            "<tr><td style=\"font-weight:bold\">Name</td><td style=\"text-align:right;font-weight:bold\">Size</td></tr>\r\n"
            "<tr><td>a.txt</td><td style=\"text-align:right\">12</td></tr>\r\n"
            "</table>\r\n<p style=\"font-style:italic\">1 File</p>\r\n</body></html>");
  list.format.HTMLStyle = hsStyleSheet;
  list.format.HTMLBackgroundColor = 0x563412; // BGR in memory, RRGGBB on the page
  const std::string text = Text(list, etsHTML);
  EXPECT_NE(text.find("<title>File List</title>\r\n<style type=\"text/css\">\r\n<!--\r\n"
                      "body{font-family:\"Arial\";font-size:12px;color:#000000;line-height:1.5;"
                      "background-color:#123456}\r\n-->\r\n</style> \r\n</head><body>\r\n"),
            std::string::npos)
      << text;
  // Centred columns.
  list.format.ColumnFormats[flvColName].Alignment = taCenter;
  EXPECT_NE(Text(list, etsHTML).find("<td style=\"text-align:center\">a.txt</td>"), std::string::npos);
}

TEST(ExportText, HTMLTitleFollowsLanguageHeadingFollowsSettings) {
  TFakeFileList list;
  MakeSmallList(list);
  list.texts.FileList = "Dateiliste";
  list.format.ShowHeading = true;
  list.format.Heading = "Fotos & Co";
  const std::string text = Text(list, etsHTML);
  EXPECT_NE(text.find("<title>Dateiliste</title>"), std::string::npos);
  EXPECT_NE(text.find("<h1>Fotos &amp; Co</h1>"), std::string::npos);
}

TEST(ExportText, GroupedHTMLPercentagesUseAPointUnderEveryLocale) {
  for (const char *decimal : {".", ","}) {
    outtest::TScopedSeparators separators(decimal, decimal[0] == ',' ? "." : ",");
    TFakeFileList list;
    MakeSmallList(list);
    list.items.clear();
    list.Add("/d/abc", 5);
    GroupByExt(list);
    list.format.TXTVerticalSeparator = "";
    list.format.ShowColumnHeaders = false; // captions do not count for the widths
    list.format.HTMLStyle = hsMinimal;
    EXPECT_EQ(Text(list, etsHTML),
              "<!DOCTYPE HTML>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>File List</title>\r\n"
              "</head><body>\r\n<h2></h2>\r\n<table style=\"width:100%\">\r\n"
              "<tr><td style=\"font-weight:bold;width:75.00%\">Name</td>"
              "<td style=\"text-align:right;font-weight:bold;width:25.00%\">Size</td></tr>\r\n"
              "<tr><td>abc</td><td style=\"text-align:right\">5</td></tr>\r\n"
              "</table>\r\n</body></html>")
        << decimal;
  }
  EXPECT_EQ(HTMLWidthPercentage(1, 3), "33.33");
  EXPECT_EQ(HTMLWidthPercentage(2, 3), "66.67");
}

TEST(ExportText, GroupedHTMLWithoutAnyWidthWritesNoPercentage) {
  TFakeFileList list;
  MakeSmallList(list);
  list.SetColumns({flvColAudioArtist});
  GroupByExt(list);
  list.format.ShowColumnHeaders = false;
  TFileListViewExportColumnFormatInfoArray formats;
  GetExportColumnFormatInfo(list, formats);
  const std::string text = Text(list, etsHTML);
  EXPECT_EQ(text.find(";width:"), std::string::npos);
  EXPECT_NE(text.find("<tr><td style=\"font-weight:bold\">" + formats[0].Caption + "</td></tr>"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("nan"), std::string::npos);
}

TEST(ExportText, HTMLLinksUseTheFileURLAndEscapedLabels) {
  TFakeFileList list;
  MakeSmallList(list);
  list.items.clear();
  list.Add("/d/a&b.txt", 1);
  list.format.LinkHTML = true;
  list.format.HTMLStyle = hsRaw;
  const std::string text = Text(list, etsHTML);
  EXPECT_NE(text.find("<tr><td><a href=\"file:///d/a%26b.txt\">a&amp;b.txt</a></td><td>1</td></tr>"),
            std::string::npos)
      << text;
  // Grouped rows link their own entries.
  list.Add("/e/b.png", 2);
  GroupByExt(list);
  const std::string grouped = Text(list, etsHTML);
  EXPECT_NE(grouped.find("<a href=\"file:///e/b.png\">b.png</a>"), std::string::npos);
  EXPECT_NE(grouped.find("<a href=\"file:///d/a%26b.txt\">a&amp;b.txt</a>"), std::string::npos);
}

// Hostile names and tags ------------------------------------------------

namespace {

// A list whose texts would break unescaped or unquoted output.
void MakeHostileList(TFakeFileList &list) {
  list.SetColumns({flvColName, flvColDocumentTitle, flvColSize});
  list.format.SizeIncludeUnit = false;
  list.Add("/d/a<b>&\"c.txt", 1);
  list.AddDocument({"", "</td><script>x</script>", 1, true});
  list.Add("/d/two\nlines;x.txt", 2);
  list.AddDocument({"", "=1+1", 1, true});
  list.Add("/d/\xC3\xBC\x01\xFF.txt", 3);
  list.AddDocument({"", "say \"hi\"", 1, true});
}

// Names a display output shows as they are spelt, one line each: direction
// controls (the name's own isolates too) as the mark, right-to-left names
// isolated.
const char *const kDisplayedNames[] = {
    "evil\xE2\x80\xAEtxt.exe",
    "own\xE2\x81\xA6iso\xE2\x81\xA9late.txt",
    "\xD9\x85\xD9\x84\xD9\x81 12.txt",
    "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D.txt",
    "tab\tand\rcr.txt",
    "nel\xC2\x85name.txt",
    "csi\xC2\x9B" "31m.txt",
    "ls\xE2\x80\xA8sep.txt",
};

// The content table with captions.
TStrArray2D Grid(const TFakeFileList &list) {
  TStrArray2D table;
  table = outtest::ExportTableRows(list, true, false, true, false);
  return table;
}

// The grid as a CSV reader gets it back: "=1+1" as the text "'=1+1".
TStrArray2D CSVGrid(TStrArray2D table) {
  for (TStrArray &row : table)
    for (std::string &cell : row)
      if (!cell.empty() && cell[0] == '=') cell = "'" + cell;
  return table;
}

} // namespace

TEST(ExportTextReaders, PythonCsvReadsTheTableBack) {
  const std::string folder = testutil::TestFolder("csvread");
  TFakeFileList list;
  MakeHostileList(list);
  list.items.pop_back(); // Python decodes the file as UTF-8
  const TStrArray2D want = CSVGrid(Grid(list));
  for (auto [separator, quote] : {std::pair{";", "\""}, {",", "'"}, {"%tab%", "\""}}) {
    list.format.CSVSeparator = separator;
    list.format.CSVQuote = quote;
    const std::string delimiter = std::string(separator) == "%tab%" ? "\t" : separator;
    EXPECT_EQ(outtest::CSVReadsAsGrid(folder, Text(list, etsCSV), want, false, delimiter, quote), "same\n")
        << separator;
  }
}

TEST(ExportTextReaders, OfficeReadsTheSameGridFromCSV) {
  OUTPUT_REQUIRE(outtest::HaveOffice(), "soffice (libreoffice-calc-nogui)");
  const std::string folder = testutil::TestFolder("csvoffice");
  TFakeFileList list;
  MakeHostileList(list);
  list.items.pop_back();
  list.format.CSVQuoteOnlyIfNecessary = false; // quoted cells are text to the import, "=1+1" too
  testutil::WriteBytes(folder + "list.csv", Text(list, etsCSV));
  // Separator ";" (59), quote '"' (34), UTF-8 (76), from line 1; quoted fields as text.
  const std::string csv =
      outtest::OfficeToCSV(folder, folder + "list.csv", "CSV:59,34,76,1,,0,true,false,true");
  ASSERT_FALSE(csv.empty()) << "no conversion";
  EXPECT_EQ(outtest::CSVReadsAsGrid(folder, csv, CSVGrid(Grid(list))), "same\n");
}

// LibreOffice Calc opens HTML tables: a name that reads as a formula stays
// the text the page shows (no formula cell, no live link), file links
// included.
TEST(ExportTextReaders, OfficeReadsHTMLCellsAsTheTextsShown) {
  OUTPUT_REQUIRE(outtest::HaveOffice(), "soffice (libreoffice-calc-nogui)");
  const std::string folder = testutil::TestFolder("htmloffice");
  const struct {
    const char *name, *read;
  } cases[] = {
      {"=1+1", "=1+1"},
      {"=HYPERLINK(\"http:\\evil.example\";\"click\")", "=HYPERLINK(\"http:\\evil.example\";\"click\")"},
      {"@SUM(1;2)", "@SUM(1;2)"},
      {"+1+1", "+1+1"},
      {"-1+1", "-1+1"},
      {" =2+2", "=2+2"},  // leading blanks are not kept by the import
      {"\t=3+3", "=3+3"},
      {"it's", "it's"},
      {"evil\xE2\x80\xAEtxt.exe", "evil\xEF\xBF\xBDtxt.exe"},
  };
  TFakeFileList list;
  MakeSmallList(list);
  list.items.clear();
  TStrArray2D want = {{"Name", "Size"}};
  for (const auto &c : cases) {
    list.Add(std::string("/d/") + c.name, 7);
    want.push_back({c.read, "7"});
  }
  OUTPUT_REQUIRE(outtest::HavePythonModule("openpyxl"), "python3-openpyxl");
  testutil::WriteBytes(folder + "want.txt", GridFile(want));
  list.format.HTMLStyle = hsStyleSheet;
  for (bool links : {false, true}) {
    list.format.LinkHTML = links;
    const std::string html = folder + (links ? "links.html" : "plain.html");
    testutil::WriteBytes(html, Text(list, etsHTML));
    // The sheet as Calc holds it, saved as XLSX: a formula keeps its formula there.
    const std::string xlsx = outtest::OfficeConvert(folder, html, "HTML (StarCalc)", "xlsx", "xlsx");
    ASSERT_TRUE(std::filesystem::exists(xlsx)) << "no conversion";
    EXPECT_EQ(outtest::RunPython(folder, std::string(kGridReader) + R"(
import sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).active
formulas = [c.coordinate for row in sheet.iter_rows() for c in row if c.data_type == 'f']
rows = [['' if c.value is None else str(c.value) for c in row] for row in sheet.iter_rows()]
want = read_grid(sys.argv[2])
print('formulas %r' % formulas if formulas else 'same' if rows == want else 'differs %r' % rows)
)",
                                   outtest::Quote(xlsx) + " " + folder + "want.txt"),
              "same\n")
        << "links " << links;
  }
}

TEST(ExportTextReaders, Html5libAndXmllintReadHostileTextsAsText) {
  OUTPUT_REQUIRE(outtest::HavePythonModule("html5lib"), "python3-html5lib");
  OUTPUT_REQUIRE(testutil::HaveTool("xmllint"), "xmllint (libxml2-utils)");
  const std::string folder = testutil::TestFolder("htmlread");
  for (THTMLStyle style : {hsRaw, hsStyleSheet}) {
    for (bool grouped : {false, true}) {
      TFakeFileList list;
      MakeHostileList(list);
      for (const char *name : kDisplayedNames) list.Add(std::string("/d/") + name, 4);
      list.format.HTMLStyle = style;
      list.format.ShowHeading = true;
      list.format.Heading = "<b>&heading</b>";
      list.format.LinkHTML = true;
      list.texts.FileList = "</title><script>t</script>";
      list.format.ShowColumnHeaders = false;
      // The cells of every entry row, in any order (groups sort them).
      testutil::WriteBytes(folder + "want.txt", GridFile(Grid(list)));
      if (grouped) {
        list.groupOn = true;
        list.groupColumns = {flvColDocumentTitle};
        list.format.GroupColumnHeaders = false;
        list.format.GroupCaptionRows = false;
      }
      testutil::WriteBytes(folder + "list.html", Text(list, etsHTML));
      std::string urls;
      for (const auto &item : list.items) urls += FileURLFromPath(item.FullPath()) + "\n";
      testutil::WriteBytes(folder + "urls.txt", urls);
      const std::string out = outtest::RunPython(folder, std::string(kGridReader) + R"(
import sys, subprocess, html5lib, unicodedata
doc = html5lib.parse(open(sys.argv[1], 'rb').read(), namespaceHTMLElements=False)
problems = []
if doc.find('.//script') is not None: problems.append('script element')
title = doc.find('.//title').text
if title != '</title><script>t</script>': problems.append('title %r' % title)
if doc.find('.//h1').text != '<b>&heading</b>' or doc.find('.//h1/b') is not None: problems.append('heading')
def text(td): return ''.join(td.itertext())
rows = [[text(td) for td in tr.findall('td')] for tr in doc.iter('tr')]
want = read_grid(sys.argv[2], 'replace')
def shown(s):  # the display rule: one line, direction controls as the mark
    return ''.join(' ' if ord(c) < 32 or 0x7F <= ord(c) <= 0x9F or c in '\u2028\u2029' else
                   '\ufffd' if 0x202A <= ord(c) <= 0x202E or 0x2066 <= ord(c) <= 0x2069 else c for c in s)
want = [[shown(c) for c in r] for r in want]
if sorted(rows) != sorted(want): problems.append('rows %r' % rows)
shownTexts = [text(e) for tag in ('td', 'h1', 'h2', 'p') for e in doc.iter(tag)] + [title]
unseen = [c for c in ''.join(shownTexts)
          if unicodedata.category(c) in ('Cc', 'Zl', 'Zp') or 0x202A <= ord(c) <= 0x202E or 0x2066 <= ord(c) <= 0x2069]
if unseen: problems.append('controls %r' % unseen)
for td in doc.iter('td'):  # right-to-left text isolated by markup
    if any(unicodedata.bidirectional(c) in ('R', 'AL') for c in text(td)) and td.find(".//span[@dir='auto']") is None:
        problems.append('not isolated %r' % text(td))
hrefs = sorted(a.get('href') for a in doc.iter('a'))
urls = sorted(open(sys.argv[3]).read().split('\n')[:-1])
if hrefs != urls: problems.append('hrefs %r' % hrefs)
r = subprocess.run(['xmllint', '--html', '--noout', sys.argv[1]], capture_output=True, text=True)
if r.returncode != 0 or r.stderr: problems.append('xmllint ' + r.stderr)
print('ok' if not problems else '\n'.join(problems))
)",
                                                 folder + "list.html " + folder + "want.txt " + folder + "urls.txt");
      EXPECT_EQ(out, "ok\n") << "style " << style << " grouped " << grouped;
    }
  }
}

// Qt's own HTML reader shows the page as the list shows the names: no
// control character, the override as a mark (so "evil<RLO>txt.exe" cannot read
// "evilexe.txt"). The picture is kept to look at.
TEST(ExportText, HTMLPageShowsNamesAsSpelt) {
  TFakeFileList list;
  MakeSmallList(list);
  list.items.clear();
  for (const char *name : kDisplayedNames) list.Add(std::string("/d/") + name, 4);
  list.Add("/d/=HYPERLINK(\"http:\\evil.example\";\"click\")", 5);
  list.Add("/d/it's \"quoted\".txt", 6);
  list.format.HTMLStyle = hsStyleSheet;
  list.format.LinkHTML = true;
  QTextDocument doc;
  doc.setHtml(QString::fromStdString(Text(list, etsHTML)));
  const QString plain = doc.toPlainText();
  for (const QChar c : plain) {
    const char16_t u = c.unicode();
    EXPECT_FALSE((u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u < 0x0A || (u > 0x0A && u < 0x20))
        << std::hex << static_cast<int>(u);
  }
  EXPECT_TRUE(plain.contains(QString::fromUtf8("evil\xEF\xBF\xBDtxt.exe"))) << plain.toStdString();
  EXPECT_TRUE(plain.contains(QString::fromUtf8("it's \"quoted\".txt"))) << plain.toStdString();
  doc.setTextWidth(640);
  QImage image(640, static_cast<int>(doc.size().height()) + 1, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  doc.drawContents(&painter);
  painter.end();
  QDir().mkpath(OMBRIX_SCREENSHOT_DIR);
  EXPECT_TRUE(image.save(QString::fromStdString(std::string(OMBRIX_SCREENSHOT_DIR) + "/list_html_page.png")));
}

// A name comes from outside: no spreadsheet may take it for a formula. The
// CSV file, the clipboard's tab-separated text and the grouped form alike.
TEST(ExportText, CSVTextCellsThatReadAsFormulasCarryAnApostrophe) {
  TFakeFileList list;
  MakeSmallList(list);
  list.items.clear();
  for (const char *name : {"=1+1", "+x", "-y", "@z"}) list.Add(std::string("/d/") + name, 1);
  list.SetColumns({flvColName});
  list.format.ShowColumnHeaders = false;
  EXPECT_EQ(Text(list, etsCSV), "\"'=1+1\"\r\n\"'+x\"\r\n\"'-y\"\r\n\"'@z\"\r\n");
  std::string tabbed;
  GetListAsTabSeparatedText(list, tabbed);
  EXPECT_EQ(tabbed, "\"'=1+1\"\r\n\"'+x\"\r\n\"'-y\"\r\n\"'@z\"\r\n");
  GroupByExt(list);
  list.Add("/d/=2.csv", 1);
  EXPECT_NE(Text(list, etsCSV).find("\"'=2.csv\""), std::string::npos) << Text(list, etsCSV);
}

// The same names in an HTML table: a browser shows them as they are, and
// the text format (sdnum) makes LibreOffice's HTML import read them as text.
TEST(ExportText, HTMLCellsThatReadAsFormulasCarryATextFormat) {
  const std::string asText = "<td sdnum=\"1033;0;@\">";
  const struct {
    const char *name;
    std::string cell;
  } cases[] = {
      {"=1+1", asText + "=1+1</td>"},
      {"+x", asText + "+x</td>"},
      {"@z", asText + "@z</td>"},
      {" =2", asText + " =2</td>"},   // the import skips leading blanks
      {"\t=3", asText + " =3</td>"}, // a tab is shown as a blank
      {"-5", "<td>-5</td>"},          // a number stays a number
      {"it's", "<td>it&#39;s</td>"},  // "&apos;" would stand as it is in LibreOffice
  };
  TFakeFileList list;
  MakeSmallList(list);
  list.items.clear();
  for (const auto &c : cases) list.Add(std::string("/d/") + c.name, 1);
  list.SetColumns({flvColName});
  list.format.ShowColumnHeaders = false;
  list.format.HTMLStyle = hsRaw;
  const std::string text = Text(list, etsHTML);
  for (const auto &c : cases) EXPECT_NE(text.find("<tr>" + c.cell + "</tr>"), std::string::npos) << c.name << "\n" << text;
  // Beside an alignment, and around a file link.
  list.format.HTMLStyle = hsMinimal;
  list.format.ColumnFormats[flvColName].Alignment = taCenter;
  list.format.LinkHTML = true;
  EXPECT_NE(Text(list, etsHTML).find("<td style=\"text-align:center\" sdnum=\"1033;0;@\"><a href=\"file:///d/%3D1%2B1\">"),
            std::string::npos)
      << Text(list, etsHTML);
}

// Invalid bytes read as U+FFFD, control characters (C0 and C1) and the line
// and paragraph separators as blanks in TXT, so each entry is one line; the
// columns stay aligned. Right-to-left names keep their own characters: the
// file holds no isolation marks.
TEST(ExportText, TXTShowsEachEntryOnOneLineAsValidUTF8) {
  TFakeFileList list;
  MakeSmallList(list);
  list.items.clear();
  list.Add("/d/line\nbreak", 1);
  list.Add("/d/bad\xFF\xFE", 22);
  list.Add("/d/\xE2\x80\xAETXT.exe", 333);
  list.Add("/d/\xD7\xA9\xD7\x9C.txt", 4);
  list.Add("/d/ls\xE2\x80\xA8ps\xE2\x80\xA9", 5);
  list.Add("/d/nel\xC2\x85" "csi\xC2\x9B", 6);
  EXPECT_EQ(Text(list, etsTXT), "Name        Size\r\n"
                                "----------------\r\n"
                                "line break     1\r\n"
                                "bad\xEF\xBF\xBD\xEF\xBF\xBD         22\r\n"
                                "\xEF\xBF\xBDTXT.exe     333\r\n"
                                "\xD7\xA9\xD7\x9C.txt         4\r\n"
                                "ls ps          5\r\n"
                                "nel csi        6");
}

namespace {

// Names that break lines, reverse text or run right to left, and a plain one.
const char *const kDisplayNames[] = {"line\xE2\x80\xA8sep.txt", "para\xE2\x80\xA9sep.txt", "nel\xC2\x85name.txt",
                                     "csi\xC2\x9B" "31m.txt",      "evil\xE2\x80\xAEtxt.exe",  "\xD9\x85\xD9\x84\xD9\x81.txt",
                                     "-rf.txt",                      "plain.txt"};

void MakeDisplayList(TFakeFileList &list) {
  MakeSmallList(list);
  list.items.clear();
  list.SetColumns({flvColName, flvColPath, flvColSize});
  for (const char *name : kDisplayNames) list.Add(std::string("/d/") + name, 7);
}

// Python's view of a text: its lines by str.splitlines and the characters a
// display must not hold.
const char *kLineOracle = R"(
import re, sys
text = open(sys.argv[1], encoding='utf-8', newline='').read()
lines = text.splitlines()
bad = sorted(set('%04X' % ord(c) for c in re.findall('[\x00-\x08\x0a-\x1f\x7f-\x9f\u2028\u2029\u202a-\u202e\u2066-\u2069]',
                                                      text.replace('\r\n', ''))))
crlf_lines = text.count('\r\n') + (0 if text.endswith('\r\n') else 1)
print(len(lines), 'ok' if len(lines) == crlf_lines else 'split', ' '.join(bad))
)";

std::string LinesSeenByPython(const std::string &folder, const std::string &text) {
  testutil::WriteBytes(folder + "text.txt", text);
  return outtest::RunPython(folder, kLineOracle, outtest::Quote(folder + "text.txt"));
}

// The text without the marks of the painting.
std::string WithoutIsolates(std::string text) {
  for (const char *mark : {"\xE2\x81\xA8", "\xE2\x81\xA9"})
    for (size_t at; (at = text.find(mark)) != std::string::npos;) text.erase(at, 3);
  return text;
}

} // namespace

// TXT is a display output: one line per entry for Python's splitlines, no
// isolation mark and no control that breaks lines or reverses text. CSV is a
// data output: Python's csv module reads every name back exactly (a name a
// spreadsheet would take for a formula with its apostrophe).
TEST(ExportTextReaders, TXTKeepsEntriesOnOneLineAndCSVKeepsTheNames) {
  OUTPUT_REQUIRE(testutil::HaveTool(testutil::kPython), "python3");
  const std::string folder = testutil::TestFolder("displaynames");
  TFakeFileList list;
  MakeDisplayList(list);
  // Caption, separator line and one line per entry.
  EXPECT_EQ(LinesSeenByPython(folder, Text(list, etsTXT)), std::to_string(std::size(kDisplayNames) + 2) + " ok \n");
  GroupByExt(list);
  const std::string grouped = LinesSeenByPython(folder, Text(list, etsTXT));
  EXPECT_TRUE(grouped.ends_with(" ok \n")) << grouped;
  list.groupOn = false;
  std::string csv;
  GetListAsCSV(list, csv);
  testutil::WriteBytes(folder + "list.csv", csv);
  std::string want;
  for (const char *name : kDisplayNames) want += std::string(name) + "\n";
  testutil::WriteBytes(folder + "want.txt", want);
  EXPECT_EQ(outtest::RunPython(folder, R"(
import csv, sys
rows = list(csv.reader(open(sys.argv[1], encoding='utf-8', newline=''), delimiter=';'))
want = open(sys.argv[2], encoding='utf-8', newline='').read().split('\n')[:-1]
got = [r[0] for r in rows[1:]]
paths = [r[1] for r in rows[1:]]
# The one change a name gets: the apostrophe that keeps it from being a formula.
names = ["'" + n if n.startswith('-') else n for n in want]
print('same' if got == names and paths == ['/d/' + n for n in want] else 'got %r' % got)
)",
                                   outtest::Quote(folder + "list.csv") + " " + outtest::Quote(folder + "want.txt")),
            "same\n");
}

// What a preview or picture paints: every syntax one line per entry, no
// control that breaks lines or reverses text; TXT and CSV isolate each cell
// with marks that are the only thing the painting adds to the shown text.
TEST(ExportTextReaders, PaintedTextsShowEveryLineAsTheListShowsANameAndIsolateEachCell) {
  OUTPUT_REQUIRE(testutil::HaveTool(testutil::kPython), "python3");
  const std::string folder = testutil::TestFolder("paintednames");
  TFakeFileList list;
  MakeDisplayList(list);
  const std::string fsi = "\xE2\x81\xA8", pdi = "\xE2\x81\xA9";
  for (int32_t syntax : {etsTXT, etsCSV, etsHTML, etsDIF}) {
    SCOPED_TRACE(syntax);
    std::string painted;
    GetExportTextForPainting(list, painted, syntax);
    std::string file = Text(list, syntax);
    // DIF paints what its file holds, the caption row too.
    if (syntax == etsDIF) {
      file.clear();
      WriteListAsDIF(list, true, [&file](std::string_view piece) {
        file += piece;
        return true;
      });
    }
    ASSERT_FALSE(painted.empty());
    // Every line of the file is one painted line; only the marks are left over.
    const std::string seen = LinesSeenByPython(folder, painted);
    size_t fileLines = file.ends_with("\r\n") ? 0 : 1;
    for (size_t at = 0; (at = file.find("\r\n", at)) != std::string::npos; at += 2) ++fileLines;
    EXPECT_EQ(seen, std::to_string(fileLines) + " ok " + (syntax == etsDIF ? "" : "2068 2069") + "\n");
    if (syntax == etsTXT) {
      EXPECT_EQ(WithoutIsolates(painted), file);
      EXPECT_NE(painted.find(fsi + "-rf.txt" + pdi), std::string::npos);
      EXPECT_NE(painted.find(fsi + "\xD9\x85\xD9\x84\xD9\x81.txt" + pdi), std::string::npos);
    }
    if (syntax == etsCSV) {
      // The file's cells, shown: the override a mark, the separators a blank.
      EXPECT_NE(painted.find(fsi + "evil\xEF\xBF\xBDtxt.exe" + pdi + ";"), std::string::npos) << painted;
      EXPECT_NE(painted.find(fsi + "line sep.txt" + pdi), std::string::npos);
      EXPECT_NE(painted.find(fsi + "/d/\xD9\x85\xD9\x84\xD9\x81.txt" + pdi), std::string::npos);
    }
  }
  // A TAB separator stays a TAB in the painted CSV.
  list.format.CSVSeparator = "%tab%";
  std::string tabbed;
  GetExportTextForPainting(list, tabbed, etsCSV);
  EXPECT_NE(tabbed.find(pdi + "\t" + fsi), std::string::npos);
}

// The style values of the settings cannot leave their CSS declarations.
TEST(ExportText, HTMLStyleValuesStayInsideTheirDeclarations) {
  struct Case {
    const char *font, *size, *lineHeight, *want;
  } cases[] = {
      {"Arial", "12px", "1.5", "body{font-family:\"Arial\";font-size:12px;color:#000000;line-height:1.5;"},
      {"x</style><script>alert(1)</script>", "12px", "1.5",
       "body{font-family:\"xstylescriptalert1script\";font-size:12px;"},
      {"Noto Sans, \"DejaVu Sans\"", ".8em", "normal",
       "body{font-family:\"Noto Sans, \"DejaVu Sans\"\";font-size:.8em;color:#000000;line-height:normal;"},
      {"a\"b;c}", "12px;color:red", "1;}</style>", "body{font-family:\"abc\";color:#000000;background"},
      {"Ünïcode Schrift_2", "120%", " 2 ",
       "body{font-family:\"Ünïcode Schrift_2\";font-size:120%;color:#000000;line-height:2;"},
      {"<>;{}", "", "1.2.3", "body{color:#000000;background"},
  };
  TFakeFileList list;
  MakeSmallList(list);
  list.format.HTMLStyle = hsStyleSheet;
  for (const Case &c : cases) {
    list.format.HTMLFontName = c.font;
    list.format.HTMLFontSize = c.size;
    list.format.HTMLLineHeight = c.lineHeight;
    const std::string text = Text(list, etsHTML);
    EXPECT_NE(text.find(c.want), std::string::npos) << c.font << "\n" << text;
    EXPECT_EQ(text.find("<script"), std::string::npos);
    EXPECT_EQ(text.find("</style>"), text.rfind("</style>"));
  }
}

// A title of 16 MiB: what a preview or picture paints holds its shown part,
// in every syntax and as a group's caption too, while the files and the
// clipboard's text hold all of it.
TEST(ExportText, ASixteenMebibyteTitleIsPaintedAsItsShownPartAndWrittenWhole) {
  std::string title;
  while (title.size() + 12 <= (size_t{16} << 20)) title += "Night Drive ";
  title.resize(size_t{16} << 20, 'x');
  const std::string folder = testutil::TestFolder("longtitle");
  for (const bool grouped : {false, true}) {
    SCOPED_TRACE(grouped ? "grouped by title" : "plain");
    TFakeFileList list;
    list.Add("/music/hostile.mp3", 1048576);
    list.AddAudio().Title = title;
    list.Add("/music/plain.mp3", 4000000);
    list.AddAudio().Title = "Night Drive";
    list.SetColumns({flvColName, flvColAudioTitle, flvColSize});
    list.groupOn = grouped;
    list.groupColumns = {flvColAudioTitle};
    for (const int32_t syntax : {etsTXT, etsCSV, etsHTML, etsDIF}) {
      SCOPED_TRACE(syntax);
      std::string whole, paced;
      GetExportTextForPainting(list, whole, syntax);
      ASSERT_TRUE(GetExportTextForPainting(list, paced, syntax, [](int64_t, int64_t) { return true; }));
      for (const std::string *painted : {&whole, &paced}) {
        size_t longest = 0;
        for (size_t start = 0;;) {
          const size_t end = painted->find("\r\n", start);
          longest = std::max(longest, UTF8Length(std::string_view(*painted).substr(start, end - start)));
          if (end == std::string::npos) break;
          start = end + 2;
        }
        // The part and the row's other cells, marks and markup.
        EXPECT_LE(longest, kShownPartCodePoints + 512);
        EXPECT_NE(painted->find("Night Drive Night Drive"), std::string::npos);
      }
    }
    if (grouped) continue; // the plain list's files are enough: no file cuts a cell
    std::string error;
    ASSERT_TRUE(SaveAsTXT(list, folder + "list.txt", cpUTF8, false, &error)) << error;
    ASSERT_TRUE(SaveAsCSV(list, folder + "list.csv", cpUTF8, false, &error)) << error;
    ASSERT_TRUE(SaveAsHTML(list, folder + "list.html", &error)) << error;
    // Found by its start: a search for the whole periodic title would take minutes.
    const auto holdsTitle = [&title](const std::string &text) {
      const size_t at = text.find(title.substr(0, 64));
      return at != std::string::npos && text.compare(at, title.size(), title) == 0;
    };
    for (const char *file : {"list.txt", "list.csv", "list.html"})
      EXPECT_TRUE(holdsTitle(testutil::ReadBytes(folder + file))) << file;
    std::string tabbed;
    GetListAsTabSeparatedText(list, tabbed);
    EXPECT_TRUE(holdsTitle(tabbed));
  }
}
