// DIF text and file; LibreOffice's DIF import reads it back.
#include "base/OBLTextFiles.h"
#include "output/OBLDocDIF.h"
#include "output_test_util.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace ombrix;

namespace {

// Checks the DIF writer's exact text, its saving in a chosen code page, what a failed write leaves
// behind, and a round trip through LibreOffice's DIF import. JoinCRLF builds the expected text by
// putting CR LF between lines and none after the last, so every expectation ends at "EOD" with no
// line break. Each test fills a TDocDIF through SheetName and SetData, then compares GetText, the
// saved bytes or what the office reads back.
std::string JoinCRLF(const std::vector<std::string> &lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += lines[i] + (i + 1 < lines.size() ? "\r\n" : "");
  return out;
}

} // namespace

TEST(DocDIF, TwoRowsGiveTheTwentySixLines) {
  TDocDIF dif;
  dif.SheetName = "List";
  dif.SetData({{"Name", "Size"}, {"a.txt", "12"}});
  std::string text;
  dif.GetText(text);
  // The 26 lines are twelve of header (TABLE, VECTORS with 2 columns, TUPLES with 2 rows, DATA,
  // each as a keyword, a "0,n" pair and a quoted string), six per row ("-1,0", BOT, then "1,0" and
  // the quoted value for each of two cells), and the closing "-1,0" and EOD: 12 + 2 × 6 + 2 = 26.
  EXPECT_EQ(text, JoinCRLF({"TABLE", "0,1", "\"List\"", "VECTORS", "0,2", "\"\"", "TUPLES", "0,2", "\"\"", "DATA",
                            "0,0", "\"\"", "-1,0", "BOT", "1,0", "\"Name\"", "1,0", "\"Size\"", "-1,0", "BOT", "1,0",
                            "\"a.txt\"", "1,0", "\"12\"", "-1,0", "EOD"}));
}

TEST(DocDIF, EdgeCases) {
  TDocDIF dif;
  std::string text;
  // An empty document still writes the whole header, with the sheet name "Sheet" and zero columns
  // and rows.
  dif.GetText(text);
  EXPECT_EQ(text, JoinCRLF({"TABLE", "0,1", "\"Sheet\"", "VECTORS", "0,0", "\"\"", "TUPLES", "0,0", "\"\"", "DATA",
                            "0,0", "\"\"", "-1,0", "EOD"}));
  dif.SheetName = "My \"List\"";
  // Inner quotes are doubled, as in the sheet name, and each LF, CR LF or bare CR becomes one
  // blank, so the second cell is written as "a b c d".
  dif.SetData({{"say \"hi\" now", "a\nb\r\nc\rd"}, {"x"}});
  dif.GetText(text);
  EXPECT_NE(text.find("\"My \"\"List\"\"\"\r\n"), std::string::npos);
  EXPECT_NE(text.find("1,0\r\n\"say \"\"hi\"\" now\"\r\n1,0\r\n\"a b c d\"\r\n"), std::string::npos);
  // The short row was widened.
  EXPECT_NE(text.find("BOT\r\n1,0\r\n\"x\"\r\n1,0\r\n\"\"\r\n-1,0\r\nEOD"), std::string::npos);
}

TEST(DocDIF, SavesInTheChosenCodePageWithoutSignature) {
  const std::string folder = testutil::TestFolder("dif");
  TDocDIF dif;
  dif.SetData({{"\xC3\xA4"}});
  std::string text;
  dif.GetText(text);
  ASSERT_TRUE(dif.SaveToFile(folder + "u8.dif"));
  // With the default Encoding the file holds exactly the GetText bytes, with nothing put before
  // them.
  EXPECT_EQ(testutil::ReadBytes(folder + "u8.dif"), text);
  dif.Encoding = 1200;
  ASSERT_TRUE(dif.SaveToFile(folder + "u16.dif"));
  EXPECT_EQ(testutil::ReadBytes(folder + "u16.dif"), EncodeText(text, 1200, false));
  // The 16-bit file starts with the "T" of TABLE and a zero byte, so no signature precedes the
  // text.
  EXPECT_EQ(testutil::ReadBytes(folder + "u16.dif").substr(0, 2), std::string("T\0", 2));
}

TEST(DocDIF, FailedWritesSayWhyAndKeepTheOldFile) {
  const std::string folder = testutil::TestFolder("diffail");
  TDocDIF dif;
  dif.SetData({{"new"}});
  // A folder path cannot be written as a file, and the failure leaves a reason in LastError.
  EXPECT_FALSE(dif.SaveToFile(folder));
  EXPECT_FALSE(dif.LastError().empty());
  // Skipped for root, whose writes are not stopped by the directory's 0555 mode.
  if (::geteuid() != 0) {
    std::filesystem::create_directories(folder + "ro");
    testutil::WriteBytes(folder + "ro/old.dif", "old");
    ::chmod((folder + "ro").c_str(), 0555);
    EXPECT_FALSE(dif.SaveToFile(folder + "ro/old.dif"));
    EXPECT_FALSE(dif.LastError().empty());
    ::chmod((folder + "ro").c_str(), 0755);
    EXPECT_EQ(testutil::ReadBytes(folder + "ro/old.dif"), "old");
    // One entry remains: the failed save left no temporary or partial file beside the old one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder + "ro"), {}), 1);
  }
}

// LibreOffice's DIF import gives the same cells, quotes included, and one row
// per row written: a line break inside a cell reads as the blank written for
// it, and a name cannot forge rows with DIF keywords of its own.
TEST(DocDIF, OfficeReadsTheSameCells) {
  OUTPUT_REQUIRE(outtest::HaveOffice(), "soffice (libreoffice-calc-nogui)");
  OUTPUT_REQUIRE(outtest::HavePythonModule("csv"), "python3");
  const std::string folder = testutil::TestFolder("difoffice");
  TDocDIF dif;
  dif.SheetName = "File List";
  // The cells try "&", "#" and "%", a leading "=", leading zeros, and bare CR, LF and CR LF, two
  // of them laid out as DIF row markers.
  const TStrArray2D table = {{"Name", "Size", "Note"},
                             {"R&D/a b#%.txt", "12", "say \"hi\""},
                             {"=1+1", "0012", "two\nlines"},
                             {"inj\"\r\n-1,0\r\nBOT\r\n1,0\r\n\"forged", "1", "cr\rlf\r\n"},
                             {"q\"\n-1,0\nBOT\n1,0\n\"x", "\r\n", "\n\nend"},
                             {"\xC3\xBC\xE2\x82\xAC", "", "x"}};
  dif.SetData(table);
  ASSERT_TRUE(dif.SaveToFile(folder + "list.dif"));
  const std::string csv = outtest::OfficeToCSV(folder, folder + "list.dif", "DIF:76"); // 76: read as UTF-8
  ASSERT_FALSE(csv.empty()) << "no conversion";
  // Each break reads as one blank, a CR LF pair counted once: "cr\rlf\r\n" reads as "cr lf " and
  // "\n\nend" as "  end", and the forged markers stay inside their own cell.
  const TStrArray2D want = {{"Name", "Size", "Note"},
                            {"R&D/a b#%.txt", "12", "say \"hi\""},
                            {"=1+1", "0012", "two lines"},
                            {"inj\" -1,0 BOT 1,0 \"forged", "1", "cr lf "},
                            {"q\" -1,0 BOT 1,0 \"x", " ", "  end"},
                            {"\xC3\xBC\xE2\x82\xAC", "", "x"}};
  EXPECT_EQ(outtest::CSVReadsAsGrid(folder, csv, want), "same\n");
}
