// The layout engine on a printer: a PDF printer read back with pdfinfo,
// pdftotext and pdftoppm.
#include "controls/OBLImageAndPrintObj.h"
#include "layout_test_util.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <regex>

using namespace ombrix;

namespace {

// Builds an A4 PDF printer at the given dpi whose full page is drawable, so the page size in
// pixels depends only on the resolution. The QPrinter is moved into the object, and the test font
// is set so that text heights follow from the font size alone.
std::unique_ptr<TImageAndPrintObj> PdfPrinter(const std::string &path, int resolution) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(QString::fromStdString(path));
  printer->setPageSize(QPageSize(QPageSize::A4));
  printer->setFullPage(true);
  printer->setResolution(resolution);
  auto obj = TImageAndPrintObj::CreatePrinter(std::move(printer), "Ombrix test");
  obj->SetFontName(layouttest::kFont);
  return obj;
}

// Reads the "Pages:" count from pdfinfo. It returns -1 when the output has no such line, so a
// missing or unreadable PDF fails the comparison instead of throwing in stoi.
int PdfPages(const std::string &path) {
  const std::string info = testutil::RunCommand("pdfinfo '" + path + "' 2>/dev/null");
  std::smatch m;
  if (!std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)"))) return -1;
  return std::stoi(m[1]);
}

// Passing the same page to -f and -l extracts exactly one page, and -layout keeps each table row
// on one text line, so "rowN " with its trailing blank can be searched for.
std::string PdfPageText(const std::string &path, int page) {
  const std::string p = std::to_string(page);
  return testutil::RunCommand("pdftotext -layout -f " + p + " -l " + p + " '" + path + "' - 2>/dev/null");
}

// A centimetre value that MeasureToPixels turns into exactly these pixels.
double Cm(int pixels, int dpi) { return pixels * 2.54 / dpi; }

} // namespace

TEST(LayoutPrinter, ConstructorTakesThePageSizeAndStartsTheJob) {
  const std::string dir = testutil::TestFolder("print_");
  auto obj = PdfPrinter(dir + "a.pdf", 1200);
  EXPECT_EQ(obj->Mode(), ipoModePrinter);
  EXPECT_TRUE(obj->Printing()) << obj->LastError();
  EXPECT_FALSE(obj->AutoSize);
  // A4 at 1200 dpi, full page.
  EXPECT_NEAR(obj->Width(), 9921, 10);
  EXPECT_NEAR(obj->Height(), 14031, 20);
  // Each margin is the centimetre value rounded to the nearest pixel: 1.5 / 2.54 × 1200 = 708.7
  // becomes 709, 1.3 cm gives 614.2 and 0.7 cm gives 330.7.
  EXPECT_EQ(obj->MarginTopPixels(), 709);  // 1.5 cm
  EXPECT_EQ(obj->MarginLeftPixels(), 614);  // 1.3 cm
  EXPECT_EQ(obj->ColSpacingPixels(), 331);  // 0.7 cm
  // A printer has no bitmap behind it, so saving a PNG fails.
  EXPECT_TRUE(obj->GetBitmap().isNull());
  EXPECT_FALSE(obj->SaveToPNG(dir + "a.png"));
  EXPECT_TRUE(obj->Finish());
  EXPECT_TRUE(obj->Finish());  // a second call does nothing
}

TEST(LayoutPrinter, PageBreakKeepsALineThatEndsAtTheBottomMargin) {
  LAYOUT_REQUIRE_FONT();
  OMBRIX_REQUIRE_TOOL("pdfinfo");
  const std::string dir = testutil::TestFolder("print_");
  struct Case {
    int startY;  // Y before the line; a line break leaves it 20 lower
    int pages;
  };
  // The limit is 1000 − 50 = 950. From 910, 910 + 20 + 20 = 950 reaches it exactly and stays on
  // one page. From 911 it is passed by one pixel, so a second page starts and Y returns to the top
  // margin, which equals startY.
  for (const Case &c : {Case{910, 1}, Case{911, 2}}) {
    const std::string pdf = dir + std::to_string(c.startY) + ".pdf";
    auto obj = PdfPrinter(pdf, 72);
    int size = 6;
    while (size < 40 && (obj->SetFontSize(size), obj->TextHeight()) != 20) ++size;
    if (obj->TextHeight() != 20) GTEST_SKIP() << "no font size gives lines of 20 pixels";
    obj->SetHeight(1000);
    // 50 × 2.54 / 72 = 1.764 cm, which converts back to 50 pixels at 72 dpi; the assert below
    // checks that the conversion really gives 50.
    obj->SetMarginBottom(Cm(50, 72));
    obj->SetMarginTop(Cm(c.startY, 72));
    ASSERT_EQ(obj->MarginBottomPixels(), 50);
    obj->ResetPosition();
    obj->AddTextLine("line", taLeftJustify, true);
    EXPECT_EQ(obj->PageNumber, c.pages);
    EXPECT_EQ(obj->Y(), c.pages == 1 ? c.startY + 20 : c.startY);
    ASSERT_TRUE(obj->Finish());
    EXPECT_EQ(PdfPages(pdf), c.pages);
  }
}

TEST(LayoutPrinter, LongTableGoesOnOverThreePagesWithoutRepeatedHeader) {
  LAYOUT_REQUIRE_FONT();
  OMBRIX_REQUIRE_TOOL("pdftotext");
  const std::string pdf = testutil::TestFolder("print_") + "table.pdf";
  auto obj = PdfPrinter(pdf, 300);
  // Rows that fit between the margins. With 2.5 pages of rows, the table needs a third page.
  const int perPage = (obj->Height() - obj->MarginTopPixels() - obj->MarginBottomPixels()) / obj->TextHeight();
  const int rows = perPage * 2 + perPage / 2;
  TStrArray2D cells;
  for (int i = 1; i <= rows; ++i) cells.push_back({"row" + std::to_string(i), std::to_string(i * 1000)});
  obj->AddTable(cells, {{taLeftJustify, "Name"}, {taRightJustify, "Size"}}, true);
  EXPECT_EQ(obj->PageNumber, 3);
  ASSERT_TRUE(obj->Finish());
  EXPECT_EQ(PdfPages(pdf), 3);
  const std::string p1 = PdfPageText(pdf, 1), p2 = PdfPageText(pdf, 2), p3 = PdfPageText(pdf, 3);
  EXPECT_NE(p1.find("Name"), std::string::npos);
  EXPECT_NE(p1.find("row1 "), std::string::npos);
  EXPECT_EQ(p2.find("Name"), std::string::npos);
  EXPECT_EQ(p3.find("Name"), std::string::npos);
  // The rows go on where the last page stopped; the first row on a page is at the top margin.
  const std::string lastOnP1 = "row" + std::to_string(perPage - 1) + " ";
  const std::string firstOnP2 = "row" + std::to_string(perPage) + " ";
  EXPECT_NE(p1.find(lastOnP1), std::string::npos);
  EXPECT_EQ(p1.find(firstOnP2), std::string::npos);
  EXPECT_NE(p2.find(firstOnP2), std::string::npos);
  EXPECT_NE(p3.find("row" + std::to_string(rows) + " "), std::string::npos);
}

TEST(LayoutPrinter, HeaderAndFooterCarryThePageNumber) {
  LAYOUT_REQUIRE_FONT();
  OMBRIX_REQUIRE_TOOL("pdftotext");
  const std::string pdf = testutil::TestFolder("print_") + "header.pdf";
  auto obj = PdfPrinter(pdf, 300);
  obj->Header = true;
  obj->HeaderTextLeft = "Page %PAGE_NUMBER% left";
  // The lowercase placeholder is left as it is, as the check on page 2 shows.
  obj->HeaderTextRight = "kept %page_number%";
  obj->Footer = true;
  obj->FooterTextCenter = "Footer %PAGE_NUMBER%";
  obj->AddTextLine("body of page one", taLeftJustify, true);
  obj->NewPage();
  obj->AddTextLine("body of page two", taLeftJustify, true);
  ASSERT_TRUE(obj->Finish());
  ASSERT_EQ(PdfPages(pdf), 2);
  const std::string p1 = PdfPageText(pdf, 1), p2 = PdfPageText(pdf, 2);
  EXPECT_NE(p1.find("Page 1 left"), std::string::npos) << p1;
  EXPECT_NE(p1.find("Footer 1"), std::string::npos) << p1;
  EXPECT_NE(p2.find("Page 2 left"), std::string::npos) << p2;
  EXPECT_NE(p2.find("kept %page_number%"), std::string::npos) << p2;
  EXPECT_NE(p2.find("Footer 2"), std::string::npos) << p2;
  EXPECT_NE(p2.find("body of page two"), std::string::npos) << p2;
}

TEST(LayoutPrinter, TwoRightAlignedHeaderGraphicsEndAtTheRightMargin) {
  LAYOUT_REQUIRE_FONT();
  OMBRIX_REQUIRE_TOOL("pdftoppm");
  const std::string dir = testutil::TestFolder("print_");
  // Red is twice as wide as high and blue is square. Both are scaled to the text height h, so red
  // should come out 2h wide and blue h wide.
  QImage red(40, 20, QImage::Format_RGB32), blue(20, 20, QImage::Format_RGB32);
  red.fill(Qt::red);
  blue.fill(Qt::blue);
  ASSERT_TRUE(red.save(QString::fromStdString(dir + "red.png")));
  ASSERT_TRUE(blue.save(QString::fromStdString(dir + "blue.PNG")));
  // The second case puts a missing file, a non-picture and a header-only GIF between the two
  // pictures. The checks are the same as in the first case, so those entries add no graphic and
  // leave no gap.
  testutil::WriteFile(dir + "broken.png", "not a picture");
  testutil::WriteFile(dir + "other.gif", "GIF89a");
  struct Case {
    std::string files;
  };
  for (const Case &c : {Case{dir + "red.png|" + dir + "blue.PNG"},
                        Case{dir + "red.png|" + dir + "missing.png|" + dir + "broken.png|" + dir + "other.gif|" + dir +
                             "blue.PNG"}}) {
    const std::string pdf = dir + "graphics.pdf";
    auto obj = PdfPrinter(pdf, 72);
    obj->Header = true;
    obj->HeaderLine = false;
    obj->HeaderTextLeft = "Header";
    obj->HeaderGraphicFile = c.files;
    const int h = obj->TextHeight();
    const int right = obj->Width() - obj->MarginRightPixels();
    // The expected top of the graphics row is the top margin less 0.5 cm and 0.2 cm, converted to
    // pixels, less one text height.
    const int top = obj->MarginTopPixels() - obj->MeasureToPixels(0.5, false) - obj->MeasureToPixels(0.2, false) - h;
    ASSERT_TRUE(obj->Finish());
    // Blue is the last graphic in the list, and it is h by h.
    EXPECT_EQ(obj->LastGraphicWidth(), h);
    EXPECT_EQ(obj->LastGraphicHeight(), h);
    testutil::RunCommand("pdftoppm -r 72 -png -singlefile '" + pdf + "' '" + dir + "page' 2>/dev/null");
    const QImage page(QString::fromStdString(dir + "page.png"));
    ASSERT_FALSE(page.isNull());
    // Unites every pixel within 40 per channel of the wanted colour into one bounding rectangle,
    // so smoothed edge pixels still count.
    auto bounds = [&](QRgb want) {
      QRect r;
      for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
          const QColor px(page.pixel(x, y));
          const QColor w(want);
          if (std::abs(px.red() - w.red()) < 40 && std::abs(px.green() - w.green()) < 40 &&
              std::abs(px.blue() - w.blue()) < 40)
            r = r.united(QRect(x, y, 1, 1));
        }
      return r;
    };
    const QRect r = bounds(qRgb(255, 0, 0)), b = bounds(qRgb(0, 0, 255));
    // The renderer smooths the scaled pictures' edges by about a pixel.
    EXPECT_NEAR(r.right() + 1, right, 1);
    EXPECT_NEAR(r.width(), 2 * h, 1);
    EXPECT_NEAR(r.height(), h, 2);
    EXPECT_NEAR(r.top(), top, 1);
    // Blue sits directly left of red, although it is listed after it. The graphics are placed
    // leftwards from the right margin.
    EXPECT_NEAR(b.right() + 1, r.left(), 1);
    EXPECT_NEAR(b.width(), h, 2);
    EXPECT_NEAR(b.top(), top, 1);
  }
}

TEST(LayoutPrinter, DestructorEndsTheJobWhenFinishWasNotCalled) {
  OMBRIX_REQUIRE_TOOL("pdfinfo");
  const std::string pdf = testutil::TestFolder("print_") + "quiet.pdf";
  {
    auto obj = PdfPrinter(pdf, 300);
    obj->Footer = true;
    obj->FooterTextLeft = "footer";
    obj->AddTextLine("text", taLeftJustify, true);
  }
  EXPECT_EQ(PdfPages(pdf), 1);
  // pdftotext is optional here; only the page count needs pdfinfo.
  if (testutil::HaveTool("pdftotext")) {
    EXPECT_NE(PdfPageText(pdf, 1).find("footer"), std::string::npos);
  }
}

TEST(LayoutPrinter, NoPrinterGivesAClearResult) {
  // The test runs only where no printer is installed, so the named printer cannot be found.
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed here";
  auto obj = TImageAndPrintObj::CreatePrinter(false, "title", "no such printer");
  EXPECT_EQ(obj->Mode(), ipoModePrinter);
  EXPECT_FALSE(obj->Printing());
  EXPECT_FALSE(obj->LastError().empty());
  // After the failed start, these calls are still accepted, and Finish reports that nothing was
  // printed.
  obj->AddTextLine("nothing to print on", taLeftJustify, true);
  obj->AddTable({{"a"}}, {{taLeftJustify, "A"}}, true);
  obj->NewPage();
  EXPECT_FALSE(obj->Finish());
}
