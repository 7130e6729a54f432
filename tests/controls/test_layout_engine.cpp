// The layout engine on bitmaps: measures, text lines, growth, tables, saving.
#include "controls/OBLControlHelpers.h"
#include "controls/OBLImageAndPrintObj.h"
#include "layout_test_util.h"

#include <QGuiApplication>
#include <QPalette>

#include <cstdio>
#include <filesystem>

using namespace ombrix;

namespace {

// White as a TColor; red sits in the low byte, as the 0x3366CC and 0xFF0000 values below show.
constexpr TColor kWhite = 0xFFFFFF;

// A bitmap object whose texts are all measured and drawn in layouttest::kFont.
std::unique_ptr<TImageAndPrintObj> PinnedBitmap(int32_t w, int32_t h, TColor background) {
  auto obj = TImageAndPrintObj::CreateBitmap(w, h, background);
  obj->SetFontName(layouttest::kFont);
  return obj;
}

// Converts a TColor to the QRgb that GetBitmap pixels hold, so expected colours can be compared
// with them.
QRgb Rgb(TColor c) { return TColorToQColor(c).rgb(); }

} // namespace

TEST(LayoutEngine, ConstructorsLeaveTheDocumentedDefaults) {
  // In bitmap mode measures are pixels: margins of 12 and column spacing of 15, with the cursor
  // starting at the margins and the surface filled with the background at once.
  auto bmp = TImageAndPrintObj::CreateBitmap(10, 20, 0x123456);
  EXPECT_EQ(bmp->Mode(), ipoModeBitmap);
  EXPECT_FALSE(bmp->AutoSize);
  EXPECT_EQ(bmp->FontSize(), 12);
  EXPECT_EQ(bmp->Width(), 10);
  EXPECT_EQ(bmp->Height(), 20);
  EXPECT_EQ(bmp->ColorBackground(), 0x123456u);
  EXPECT_EQ(bmp->MarginLeftPixels(), 12);
  EXPECT_EQ(bmp->MarginTopPixels(), 12);
  EXPECT_EQ(bmp->ColSpacingPixels(), 15);
  EXPECT_EQ(bmp->LineSpacingPixels(), 0);
  EXPECT_EQ(bmp->X(), 12);
  EXPECT_EQ(bmp->Y(), 12);
  EXPECT_EQ(bmp->PageNumber, 1);
  EXPECT_EQ(bmp->HeaderGraphicPosition, taRightJustify);
  EXPECT_TRUE(bmp->HeaderLine);
  EXPECT_EQ(bmp->TableAdvHeaderColorBackground, 0xC47244u);
  EXPECT_EQ(bmp->GetBitmap().pixel(5, 5), Rgb(0x123456));

  // Page layout starts at 1 x 1 with AutoSize on and a white background; its margins and spacing
  // are set in centimetres.
  auto page = TImageAndPrintObj::CreatePrinter(true, "t", "");
  EXPECT_EQ(page->Mode(), ipoModePageLayout);
  EXPECT_TRUE(page->AutoSize);
  EXPECT_EQ(page->Width(), 1);
  EXPECT_EQ(page->Height(), 1);
  EXPECT_EQ(page->ColorBackground(), kWhite);
  EXPECT_DOUBLE_EQ(page->MarginLeft(), 1.3);
  EXPECT_DOUBLE_EQ(page->ColSpacing(), 0.7);
}

TEST(LayoutEngine, MeasuresRoundHalfToEvenPerMode) {
  auto bmp = TImageAndPrintObj::CreateBitmap(10, 10, kWhite);
  auto page = TImageAndPrintObj::CreatePrinter(true, "t", "");
  struct Case {
    TImageAndPrintObj *obj;
    double value;
    int32_t pixels;
  };
  // Bitmap measures round halves to even: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2. Page-layout
  // measures are centimetres times 28.35, rounded: 1.3 x 28.35 = 36.855 gives 37, 1.5 gives 42.525
  // and so 43, 0.2 gives 5.67 and so 6.
  const Case cases[] = {
      {bmp.get(), 2.5, 2},   {bmp.get(), 3.5, 4},   {bmp.get(), 0.5, 0},     {bmp.get(), 0.2, 0},
      {bmp.get(), -2.5, -2}, {page.get(), 1.0, 28}, {page.get(), 1.3, 37},   {page.get(), 1.5, 43},
      {page.get(), 0.7, 20}, {page.get(), 0.5, 14}, {page.get(), 0.2, 6},
  };
  for (const Case &c : cases) EXPECT_EQ(c.obj->MeasureToPixels(c.value, true), c.pixels) << c.value;
  EXPECT_EQ(page->MarginLeftPixels(), 37);
  EXPECT_EQ(page->MarginTopPixels(), 43);
  EXPECT_EQ(page->ColSpacingPixels(), 20);
  // Page-layout pixels back to centimetres are whole numbers.
  page->SetHeight(400);
  EXPECT_DOUBLE_EQ(page->RemainingSpaceToMarginBottom(), 11.0);  // 314 px / 28.35, rounded
}

TEST(LayoutEngine, AutoSizeGrowsToTheTextAndFillsTheNewAreaWithTheBackground) {
  LAYOUT_REQUIRE_FONT();
  const TColor background = 0x3366CC;  // red 0xCC, green 0x66, blue 0x33
  auto obj = PinnedBitmap(10, 10, background);
  obj->AutoSize = true;
  // A text exactly 300 pixels wide where the font allows one.
  std::string text;
  // Searches for a text exactly 300 pixels wide, trying runs of up to 79 'x' each with a few
  // narrow or wide tails; if none hits, the last text is used and the 324 check below is skipped.
  for (int n = 1; n < 80 && obj->TextWidth(text) != 300; ++n) {
    text = std::string(static_cast<size_t>(n), 'x');
    for (const char *tail : {"", "i", "l", "t", "ii", "il", "W", "Wi"}) {
      if (obj->TextWidth(text + tail) == 300) {
        text += tail;
        break;
      }
    }
  }
  const int32_t w = obj->TextWidth(text);
  const int32_t h = obj->TextHeight();
  obj->AddTextLine(text, taLeftJustify, true);
  // Width grows to the text plus both 12-pixel margins, height to one line plus the top and bottom
  // margins, and Y rests one line below the top margin.
  EXPECT_EQ(obj->Width(), 12 + w + 12);
  if (w == 300) {
    EXPECT_EQ(obj->Width(), 324);
  }
  // Prints the measured width, which depends on the font installed.
  std::printf("[ info ] text width %d\n", w);
  EXPECT_EQ(obj->Height(), 12 + h + 12);
  EXPECT_EQ(obj->Y(), 12 + h);
  const QImage img = obj->GetBitmap();
  ASSERT_EQ(img.width(), obj->Width());
  ASSERT_EQ(img.height(), obj->Height());
  const QRgb bg = Rgb(background);
  // Everything but the text line carries the background, the old 10 x 10 corner too.
  EXPECT_EQ(layouttest::CountInk(img, QRect(0, 0, img.width(), 12), bg), 0);
  EXPECT_EQ(layouttest::CountInk(img, QRect(0, 12 + h, img.width(), 12), bg), 0);
  EXPECT_EQ(layouttest::CountInk(img, QRect(img.width() - 10, 0, 10, img.height()), bg), 0);
  // CountInk counts the pixels that differ from the given colour; the text line must have some.
  EXPECT_GT(layouttest::CountInk(img, QRect(12, 12, w, h), bg), 0);
  EXPECT_EQ(img.pixel(img.width() - 1, img.height() - 1), bg);
}

TEST(LayoutEngine, WithoutAutoSizeTextIsClippedAndTheSizeKept) {
  LAYOUT_REQUIRE_FONT();
  auto obj = PinnedBitmap(60, 20, kWhite);
  obj->AddTextLine("A rather long line of text that cannot fit", taLeftJustify, true);
  EXPECT_EQ(obj->Width(), 60);
  EXPECT_EQ(obj->Height(), 20);
  const QImage img = obj->GetBitmap();
  EXPECT_EQ(img.size(), QSize(60, 20));
  // The text runs up to the right edge.
  EXPECT_GT(layouttest::CountInk(img, QRect(50, 12, 10, 8), Rgb(kWhite)), 0);
}

TEST(LayoutEngine, TextBreaksOnlyAtCrLfAndKeepsOrMovesY) {
  LAYOUT_REQUIRE_FONT();
  struct Case {
    const char *text;
    bool newLine;
    int spacing;
    int lineBreaksAdded;   // Y moves by this many line heights (plus spacings)
    int spacingsAdded;     // and this many line spacings
    int inkedLines;        // lines that carry text
  };
  // A lone LF or CR does not break ("ab\ncd" inks one line), CR LF does. With newLine false Y
  // stays at 12 though two lines are drawn; an empty text with newLine moves one line; a trailing
  // CR LF moves two lines but inks one; a spacing of 5 is added once, between the two lines.
  const Case cases[] = {
      {"ab\r\ncd", false, 0, 0, 0, 2}, {"ab\r\ncd", true, 0, 2, 0, 2}, {"ab\ncd", true, 0, 1, 0, 1},
      {"ab\rcd", true, 0, 1, 0, 1},    {"", true, 0, 1, 0, 0},         {"ab\r\n", true, 0, 2, 0, 1},
      {"ab\r\ncd", true, 5, 2, 1, 2},  {"ab\r\ncd", false, 5, 0, 0, 2},
  };
  for (const Case &c : cases) {
    auto obj = PinnedBitmap(10, 10, kWhite);
    obj->AutoSize = true;
    obj->SetLineSpacing(c.spacing);
    const int32_t h = obj->TextHeight();
    obj->AddText(c.text, taLeftJustify, c.newLine);
    EXPECT_EQ(obj->Y(), 12 + c.lineBreaksAdded * h + c.spacingsAdded * c.spacing) << c.text;
    const QImage img = obj->GetBitmap();
    int inked = 0;
    // Counts which of the first three line slots carry ink; the slots are a line height plus the
    // spacing apart.
    for (int line = 0; line < 3; ++line)
      if (layouttest::CountInk(img, QRect(0, 12 + line * (h + c.spacing), img.width(), h), Rgb(kWhite)) > 0) ++inked;
    EXPECT_EQ(inked, c.inkedLines) << c.text;
  }
}

TEST(LayoutEngine, FirstLineHasNoSpacingEveryLaterLineHas) {
  LAYOUT_REQUIRE_FONT();
  auto obj = PinnedBitmap(10, 10, kWhite);
  obj->AutoSize = true;
  obj->SetLineSpacing(7);
  const int32_t h = obj->TextHeight();
  obj->AddTextLine("one", taLeftJustify, true);
  // The first line moves Y by h alone; the second adds the spacing before its height: 12 + h + 7 +
  // h.
  EXPECT_EQ(obj->Y(), 12 + h);
  obj->AddTextLine("two", taLeftJustify, true);
  EXPECT_EQ(obj->Y(), 12 + h + 7 + h);
  // Spacing is counted only between lines, 3 h + 2 x 7, and zero lines have zero height.
  EXPECT_EQ(obj->GetTextBlockHeight(3, 0), 3 * h + 2 * 7);
  EXPECT_EQ(obj->GetTextBlockHeight(0, 0), 0);
  EXPECT_GT(obj->GetTextBlockHeight(1, 30), h);
  // Adding lines and asking block heights leaves the font size and line height as they were.
  EXPECT_EQ(obj->FontSize(), 12);
  EXPECT_EQ(obj->TextHeight(), h);
}

TEST(LayoutEngine, AlignmentPlacesTheLineBetweenXAndTheRightMargin) {
  LAYOUT_REQUIRE_FONT();
  for (int32_t align : {taLeftJustify, taRightJustify, taCenter}) {
    auto obj = PinnedBitmap(300, 40, kWhite);
    const int32_t w = obj->TextWidth("IIII");
    obj->AddTextLine("IIII", align, true);
    const QImage img = obj->GetBitmap();
    const int right = layouttest::RightmostInk(img, img.rect(), Rgb(kWhite));
    // Left text ends at 12 + w, right text at the right margin 300 - 12, and centred text starts
    // half the free room after the left margin, 12 + (300 - 24 - w) / 2; each is checked within 3
    // pixels.
    const int expectedRight = align == taLeftJustify    ? 12 + w
                              : align == taRightJustify ? 300 - 12
                                                       : 12 + (300 - 24 - w) / 2 + w;
    EXPECT_NEAR(right, expectedRight, 3) << align;
  }
}

TEST(LayoutEngine, CountTextLinesCountsCrLfPairs) {
  struct Case {
    const char *text;
    int32_t lines;
  };
  // Only CR LF pairs separate lines: an empty text has none, a lone LF does not split, a trailing
  // pair adds an empty line, and two pairs give three.
  for (const Case &c : {Case{"", 0}, Case{"a", 1}, Case{"a\nb", 1}, Case{"a\r\nb", 2}, Case{"a\r\n", 2},
                        Case{"\r\n\r\n", 3}})
    EXPECT_EQ(TImageAndPrintObj::CountTextLines(c.text), c.lines) << c.text;
}

TEST(LayoutEngine, FontColorZeroRightAfterCreationDoesNotReachTheCanvas) {
  LAYOUT_REQUIRE_FONT();
  // The palette is changed for the whole application and put back before the checks run.
  const QPalette saved = QGuiApplication::palette();
  QPalette palette = saved;
  palette.setColor(QPalette::WindowText, QColor(0, 0x80, 0));
  QGuiApplication::setPalette(palette);
  // Finds the pixel with the lowest grey value and returns it without alpha.
  auto darkest = [](const QImage &img) {
    QRgb best = qRgb(255, 255, 255);
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (qGray(img.pixel(x, y)) < qGray(best)) best = img.pixel(x, y);
    return best & 0xFFFFFF;
  };
  auto draw = [](TColor color) {
    auto obj = PinnedBitmap(200, 80, kWhite);
    // A 40-point "IH" has broad stems, so the darkest pixel is the text colour itself.
    obj->SetFontSize(40);
    obj->SetFontColor(color);
    obj->AddTextLine("IH", taLeftJustify, true);
    return obj->GetBitmap();
  };
  // Colour 0 set right after creation leaves the canvas drawing in the palette's window text
  // colour, the green set above; 0xFF0000 draws pure blue because red sits in the low byte.
  const QRgb withZero = darkest(draw(0));
  const QRgb withBlue = darkest(draw(0xFF0000));
  QGuiApplication::setPalette(saved);
  EXPECT_EQ(withZero, qRgb(0, 0x80, 0) & 0xFFFFFF);  // the canvas default
  EXPECT_EQ(withBlue, qRgb(0, 0, 0xFF) & 0xFFFFFF);
}

TEST(LayoutEngine, TableSizeFollowsBoldCaptionsCellsAndSpacing) {
  LAYOUT_REQUIRE_FONT();
  const TStrArray2D cells = {{"a", "longer cell", "7"}};
  const TIPOColumnInfoRecArr cols = {{taLeftJustify, "Caption wider"}, {taLeftJustify, "N"}, {taRightJustify, "Size"}};
  auto obj = PinnedBitmap(10, 10, kWhite);
  obj->AutoSize = true;
  auto bold = PinnedBitmap(10, 10, kWhite);
  bold->SetFontBold(true);
  // Each column is as wide as its widest entry, with captions measured bold: c0 from the bold
  // caption, c1 from the cell "longer cell", c2 from the bold "Size".
  const int32_t c0 = bold->TextWidth("Caption wider");
  const int32_t c1 = obj->TextWidth("longer cell");
  const int32_t c2 = bold->TextWidth("Size");
  EXPECT_GT(c0, obj->TextWidth("Caption wider"));  // the column is as wide as the bold caption
  const int32_t h = obj->TextHeight();
  obj->AddTable(cells, cols, true);
  // Width is the two 12-pixel margins, the three columns and two spacings of 15; height holds the
  // caption row and one cell row.
  EXPECT_EQ(obj->Width(), 12 + c0 + 15 + c1 + 15 + c2 + 12);
  EXPECT_EQ(obj->Height(), 12 + 2 * h + 12);
  EXPECT_EQ(obj->Y(), 12 + 2 * h);
  // After its bold caption row the table returns to the regular font.
  EXPECT_FALSE(obj->FontBold());

  // Right alignment: caption and cell end at the column's right end.
  const QImage img = obj->GetBitmap();
  const int colRight = 12 + c0 + 15 + c1 + 15 + c2;
  const QRgb bg = Rgb(kWhite);
  // The search runs from the column's left to 12 pixels past its right end, first in the caption
  // row and then in the cell row.
  EXPECT_NEAR(layouttest::RightmostInk(img, QRect(colRight - c2, 12, c2 + 12, h), bg), colRight, 2);
  EXPECT_NEAR(layouttest::RightmostInk(img, QRect(colRight - c2, 12 + h, c2 + 12, h), bg), colRight, 2);
  // Bold header row: more ink than the same caption in the regular font.
  auto plain = PinnedBitmap(400, 60, kWhite);
  plain->AddTextLine("Caption wider", taLeftJustify, true);
  EXPECT_GT(layouttest::CountInk(img, QRect(12, 12, c0, h), bg),
            layouttest::CountInk(plain->GetBitmap(), QRect(12, 12, c0, h), bg) * 11 / 10);
}

// More distinct texts than the engine keeps widths of: every row's
// right-aligned cell still ends at its column's right end, the last rows'
// as the first rows'.
TEST(LayoutEngine, ALongTablesRightAlignedCellsEndAtTheColumnsRightEnd) {
  LAYOUT_REQUIRE_FONT();
  constexpr int kRows = 2400;
  TStrArray2D cells;
  // 2400 distinct sizes; the last row's "1" is the narrowest, and the middle row's six digits are
  // as wide as any.
  for (int r = 0; r < kRows; ++r) cells.push_back({"n" + std::to_string(r), std::to_string(int64_t{r} * 7919 % 100003)});
  cells.back()[1] = "1";  // the narrowest, far down
  cells[kRows / 2][1] = "100002";
  auto obj = PinnedBitmap(10, 10, kWhite);
  obj->AutoSize = true;
  const int32_t c0 = obj->TextWidth("n" + std::to_string(kRows - 1));
  obj->AddTable(cells, {{taLeftJustify, ""}, {taRightJustify, ""}}, false);
  // The right-aligned column ends at the bitmap's width less the 12-pixel right margin.
  const int32_t colRight = obj->Width() - 12;
  ASSERT_GT(colRight, 12 + c0 + 15);
  const QImage img = obj->GetBitmap();
  const int32_t h = obj->TextHeight();
  const QRgb bg = Rgb(kWhite);
  // Rows at the start, the middle and the end are each searched only within their own line and
  // column.
  for (const int r : {0, 1, kRows / 2, kRows - 2, kRows - 1}) {
    SCOPED_TRACE(r);
    EXPECT_NEAR(layouttest::RightmostInk(img, QRect(12 + c0 + 15, 12 + r * h, colRight - c0 - 15, h), bg), colRight, 2);
  }
}

// A table drawn with the measure made before it has the pixels of one that
// measures itself as it is drawn, and shapes no text again; a measure made
// in another font is not taken.
TEST(LayoutEngine, ATableDrawnWithItsMeasureHasThePixelsOfOneMeasuredAsItIsDrawn) {
  LAYOUT_REQUIRE_FONT();
  constexpr int kRows = 2400;
  TStrArray2D cells;
  for (int r = 0; r < kRows; ++r)
    cells.push_back({"a rather long name " + std::to_string(r), std::to_string(int64_t{r} * 7919 % 100003),
                     r % 3 ? "txt" : "jpeg"});
  const TIPOColumnInfoRecArr columns = {{taLeftJustify, "Name"}, {taRightJustify, "Size"}, {taCenter, "Type"}};
  // Hands out rows by index, so the table is read without being copied.
  const TImageAndPrintObj::TTableRowSource rowAt = [&cells](size_t r) -> const TStrArray & { return cells[r]; };
  struct Case {
    bool captionRow, boldWhenDrawn;
  } cases[] = {{true, false}, {false, false}, {true, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.captionRow) + std::to_string(c.boldWhenDrawn));
    auto measuring = PinnedBitmap(10, 10, kWhite);
    measuring->AutoSize = true;
    measuring->SetFontBold(c.boldWhenDrawn);
    measuring->AddTable(cells.size(), rowAt, columns, c.captionRow);
    auto measured = PinnedBitmap(10, 10, kWhite);
    measured->AutoSize = true;
    TImageAndPrintObj::TTableMeasure measure;
    ASSERT_TRUE(measured->MeasureTable(cells.size(), rowAt, columns, c.captionRow, measure));
    const int64_t shaped = measured->TextsShaped();
    measured->SetFontBold(c.boldWhenDrawn);
    measured->AddTable(cells.size(), rowAt, columns, c.captionRow, &measure);
    // The measure is used only in the font it was made in: drawn regular, no text is shaped again;
    // drawn bold, shaping happens anew.
    EXPECT_EQ(measured->TextsShaped() == shaped, !c.boldWhenDrawn);
    EXPECT_EQ(measured->Y(), measuring->Y());
    const QImage picture = measured->GetBitmap();
    ASSERT_EQ(picture.size(), measuring->GetBitmap().size());
    // The picture drawn with the measure equals the self-measuring one pixel for pixel.
    EXPECT_TRUE(picture == measuring->GetBitmap());
  }
}

// A table's measure keeps its first rows' cell widths for the drawing up to
// 1 MiB (16 bits a cell), however many rows the table has.
TEST(LayoutEngine, ATablesMeasureKeepsItsFirstRowsCellWidthsUpTo1MiB) {
  // At 16 bits a cell the 1 MiB bound holds 2^20 / 2 = 524288 widths: 65536 rows of 8 columns fill
  // it exactly, and with 3 columns 524288 / 3 rounds down to 174762 rows, which equals kBound / 6,
  // so the row past that is not kept.
  constexpr size_t kBound = size_t{1} << 20;
  struct Case {
    const char *name;
    size_t rows, columns, kept;
  } const cases[] = {
      {"a short table", 30, 3, 30},
      {"exactly the bound", kBound / 16, 8, kBound / 16},
      {"a row beyond it", kBound / 6 + 1, 3, kBound / 6},
  };
  const TStrArray texts = {"name.txt", "", "1,234", "jpeg", "a", "b", "c", "d"};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto obj = PinnedBitmap(10, 10, kWhite);
    const TStrArray row(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(c.columns));
    // Every row is the same, so each kept width must equal the width of its column's text.
    const TImageAndPrintObj::TTableRowSource rowAt = [&row](size_t) -> const TStrArray & { return row; };
    TImageAndPrintObj::TTableMeasure measure;
    ASSERT_TRUE(obj->MeasureTable(c.rows, rowAt, {}, false, measure));
    EXPECT_EQ(measure.KeptRows, c.kept);
    ASSERT_EQ(measure.CellWidths.size(), c.kept * c.columns);
    EXPECT_LE(measure.CellWidths.capacity() * sizeof(uint16_t), kBound);
    // Checks the first cell, the first row's last cell and the final kept cell.
    for (size_t k : {size_t{0}, c.columns - 1, measure.CellWidths.size() - 1})
      EXPECT_EQ(measure.CellWidths[k], obj->TextWidth(row[k % c.columns])) << k;
  }
}

TEST(LayoutEngine, TableEdgeCases) {
  LAYOUT_REQUIRE_FONT();
  auto obj = PinnedBitmap(10, 10, kWhite);
  obj->AutoSize = true;
  // With no rows not even the caption row is drawn, so width and Y keep their starting values.
  obj->AddTable({}, {{taLeftJustify, "Head"}}, true);  // no rows: nothing, not even the header
  EXPECT_EQ(obj->Width(), 10);
  EXPECT_EQ(obj->Y(), 12);
  // Short rows and too few column infos are drawn without reading past their ends.
  obj->AddTable({{"a", "b", "c"}, {"d"}, {}}, {{taRightJustify, "x"}}, false);
  EXPECT_EQ(obj->Y(), 12 + 3 * obj->TextHeight());
}

TEST(LayoutEngine, ReplacePageNumberIsCaseSensitive) {
  auto obj = TImageAndPrintObj::CreateBitmap(10, 10, kWhite);
  obj->PageNumber = 12;
  // Every occurrence of the marker is replaced, and the lower-case marker is left as it is.
  EXPECT_EQ(obj->ReplacePageNumber("p %PAGE_NUMBER% / %PAGE_NUMBER%"), "p 12 / 12");
  EXPECT_EQ(obj->ReplacePageNumber("%page_number%"), "%page_number%");
  EXPECT_EQ(obj->ReplacePageNumber("plain"), "plain");
}

TEST(LayoutEngine, SavesReadBackWithIdentify) {
  LAYOUT_REQUIRE_FONT();
  OMBRIX_REQUIRE_TOOL("identify");
  const std::string dir = testutil::TestFolder("layout_");
  auto obj = PinnedBitmap(10, 10, 0xEEEEEE);
  obj->AutoSize = true;
  obj->AddTextLine("Saved picture", taLeftJustify, true);
  const std::string size = std::to_string(obj->Width()) + " " + std::to_string(obj->Height());
  struct Case {
    const char *name;
    // The save member to call with the target path.
    bool (TImageAndPrintObj::*save)(const std::string &);
    std::string identified;
  };
  // identify prints format, width and height, and for JPEG also the quality: the BMP is written as
  // BMP3 and the JPEG at quality 100.
  const Case cases[] = {
      {"a.bmp", &TImageAndPrintObj::SaveToBMP, "BMP3 " + size},
      {"a.png", &TImageAndPrintObj::SaveToPNG, "PNG " + size},
      {"a.jpg", &TImageAndPrintObj::SaveToJPG, "JPEG " + size + " 100"},
  };
  for (const Case &c : cases) {
    const std::string path = dir + c.name;
    ASSERT_TRUE((obj.get()->*c.save)(path)) << c.name;
    const std::string fmt = std::string(c.name).ends_with(".jpg") ? "%m %w %h %Q" : "%m %w %h";
    EXPECT_EQ(testutil::RunCommand("identify -format '" + fmt + "' '" + path + "' 2>/dev/null"), c.identified);
  }
  // No temporary files are left beside the targets.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 3);
  // GIF is not written: the call fails and leaves no file.
  EXPECT_FALSE(obj->SaveToGIF(dir + "a.gif"));
  EXPECT_FALSE(std::filesystem::exists(dir + "a.gif"));
}

TEST(LayoutEngine, FailedSavesReturnFalseAndKeepTheOldFile) {
  const std::string dir = testutil::TestFolder("layout_");
  const std::string old = dir + "old.jpg";
  testutil::WriteFile(old, "previous content");
  auto obj = TImageAndPrintObj::CreateBitmap(10, 10, kWhite);
  // An empty path fails for every format.
  EXPECT_FALSE(obj->SaveToJPG(""));
  EXPECT_FALSE(obj->SaveToPNG(""));
  EXPECT_FALSE(obj->SaveToBMP(""));
  // A folder that cannot exist (its parent is a file).
  EXPECT_FALSE(obj->SaveToPNG(old + "/inner.png"));
  EXPECT_FALSE(obj->LastError().empty());
  // JPEG cannot hold a side this long: the writer fails after the file was opened.
  obj->SetWidth(70000);
  ASSERT_EQ(obj->Width(), 70000);
  EXPECT_FALSE(obj->SaveToJPG(old));
  EXPECT_EQ(testutil::ReadBytes(old), "previous content");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

// Once KeepGoing says no, a table stops where it is, later lines draw
// nothing and no save writes a file.
TEST(LayoutEngine, AStopFromKeepGoingEndsTheDrawingAndEverySave) {
  const std::string dir = testutil::TestFolder("layout_stop_");
  auto obj = PinnedBitmap(400, 2000, kWhite);
  TStrArray2D cells;
  for (int r = 0; r < 100; ++r) cells.push_back({"row " + std::to_string(r), std::to_string(r * 7)});
  int asks = 0;
  // KeepGoing answers yes on the first two calls and no on the third.
  obj->KeepGoing = [&asks] { return ++asks < 3; };
  obj->AddTable(cells, {{taLeftJustify, "Name"}, {taRightJustify, "Size"}}, true);
  EXPECT_TRUE(obj->Stopped());
  // After the stop it is not asked again, and the table has drawn fewer than its 100 rows.
  EXPECT_EQ(asks, 3);
  const int32_t y = obj->Y();
  EXPECT_LT(y, obj->TextHeight() * 100);
  obj->AddTextLine("after the stop", taLeftJustify, true);
  EXPECT_EQ(obj->Y(), y);
  // Each save fails and leaves the file written just before it unchanged.
  for (auto save : {&TImageAndPrintObj::SaveToBMP, &TImageAndPrintObj::SaveToPNG, &TImageAndPrintObj::SaveToJPG}) {
    const std::string file = dir + "stopped";
    testutil::WriteFile(file, "previous content");
    EXPECT_FALSE(((*obj).*save)(file));
    EXPECT_EQ(testutil::ReadBytes(file), "previous content");
  }
  EXPECT_EQ(asks, 3);
}

TEST(LayoutEngine, SurfaceBeyondTheLimitIsRefusedWithAReason) {
  const std::string dir = testutil::TestFolder("layout_");
  struct Case {
    int32_t width, height;
  };
  // The first two exceed one side by one pixel; the third has 2^20 x 2^10 = 2^30 pixels.
  const Case cases[] = {{10, TImageAndPrintObj::kMaxSurfaceSide + 1},
                        {TImageAndPrintObj::kMaxSurfaceSide + 1, 10},
                        {1 << 20, 1 << 10}};  // each side allowed, the area not
  for (const Case &c : cases) {
    auto obj = TImageAndPrintObj::CreateBitmap(10, 10, kWhite);
    EXPECT_TRUE(obj->SurfaceOk());
    obj->SetWidth(c.width);
    obj->SetHeight(c.height);
    EXPECT_FALSE(obj->SurfaceOk()) << c.width << "x" << c.height;
    // The refused size is not taken: the width times height that remains stays within
    // kMaxSurfacePixels, and LastError names the reason.
    EXPECT_LE(int64_t{obj->Width()} * obj->Height(), TImageAndPrintObj::kMaxSurfacePixels);
    EXPECT_NE(obj->LastError().find("more than a picture can hold"), std::string::npos);
    EXPECT_FALSE(obj->SaveToPNG(dir + "big.png"));
    EXPECT_FALSE(std::filesystem::exists(dir + "big.png"));
    // Drawing on a refused surface returns without failing.
    obj->AddTextLine("still no crash", taLeftJustify, true);
  }
  // Huge text growth through AutoSize stops the same way.
  auto obj = TImageAndPrintObj::CreateBitmap(10, 10, kWhite);
  obj->AutoSize = true;
  // Bitmap margins are pixels, so a bottom margin of three million makes the grown bitmap too
  // tall; growth is refused and the height stays 10.
  obj->SetMarginBottom(3.0e6);
  obj->AddTextLine("x", taLeftJustify, true);
  EXPECT_FALSE(obj->SurfaceOk());
  EXPECT_EQ(obj->Height(), 10);
}

TEST(LayoutEngine, PageLayoutBitmapHasItsMarginsAt72Dpi) {
  LAYOUT_REQUIRE_FONT();
  auto page = TImageAndPrintObj::CreatePrinter(true, "preview", "");
  page->SetFontName(layouttest::kFont);
  page->ResetPosition();
  // Page-layout margins of 1.3 cm and 1.5 cm put the cursor at X 37 and Y 43.
  EXPECT_EQ(page->X(), 37);
  EXPECT_EQ(page->Y(), 43);
  page->AddTextLine("Page layout", taLeftJustify, true);
  EXPECT_EQ(page->Height(), 43 + page->TextHeight() + 43);
  // 12 points at 72 dpi: a line about 14 pixels high.
  EXPECT_LE(page->TextHeight(), 16);
  const QImage img = page->GetBitmap();
  EXPECT_EQ(layouttest::CountInk(img, QRect(0, 0, 37, img.height()), qRgb(255, 255, 255)), 0);
  // The left margin is blank and the line's ink lies between the two side margins.
  EXPECT_GT(layouttest::CountInk(img, QRect(37, 43, img.width() - 74, page->TextHeight()), qRgb(255, 255, 255)), 0);
}

TEST(LayoutEngine, GrowingLineByLineKeepsEarlierLines) {
  LAYOUT_REQUIRE_FONT();
  auto obj = PinnedBitmap(10, 10, kWhite);
  obj->AutoSize = true;
  // Line i carries i % 7 extra 'm's, so the bitmap grows in width as well as in height.
  for (int i = 0; i < 300; ++i) obj->AddTextLine("line " + std::to_string(i) + std::string(i % 7, 'm'), 0, true);
  const int32_t h = obj->TextHeight();
  EXPECT_EQ(obj->Height(), 12 + 300 * h + 12);
  const QImage img = obj->GetBitmap();
  // The first, second, middle and last lines still have ink after 300 growths.
  for (int i : {0, 1, 150, 299})
    EXPECT_GT(layouttest::CountInk(img, QRect(12, 12 + i * h, 40, h), qRgb(255, 255, 255)), 0) << i;
  // The bottom margin below the last line holds only white.
  EXPECT_EQ(layouttest::CountInk(img, QRect(0, 12 + 300 * h, img.width(), 12), qRgb(255, 255, 255)), 0);
}

TEST(LayoutEngine, TextFarDownATallBitmapIsStillDrawn) {
  LAYOUT_REQUIRE_FONT();
  auto obj = PinnedBitmap(10, 10, kWhite);
  obj->AutoSize = true;
  // Bitmap margins are pixels: after ResetPosition the first line starts at y = 150000, and the
  // height is that plus one line and the 12-pixel bottom margin.
  obj->SetMarginTop(150000);
  obj->ResetPosition();
  obj->AddTextLine("far down", taLeftJustify, true);
  EXPECT_EQ(obj->Height(), 150000 + obj->TextHeight() + 12);
  const QImage img = obj->GetBitmap();
  EXPECT_GT(layouttest::CountInk(img, QRect(12, 150000, 80, obj->TextHeight()), qRgb(255, 255, 255)), 0);
}
