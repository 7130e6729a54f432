// The list as a picture, a printed page and a clipboard picture: sizes
// against QFontMetrics, files read back with identify, PDF pages with
// pdfinfo, pdftotext, pdffonts and pdftoppm, the limits and the failures.
#include "fake_file_list.h"
#include "mount_namespace.h"
#include "test_util.h"
#include "refuse_room.h"

#include "base/OBLUnicodeShown.h"

#include "filelist/core/FileListArray.h"
#include "output/OBLFileListExport.h"
#include "output/export_table_rows.h"
#include "output/OBLFileListExportGroups.h"
#include "output/OBLFileListExportText.h"
#include "output/OBLFileListImage.h"

#include <QClipboard>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPageSize>
#include <QPrinter>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>

#include <csignal>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <regex>

using namespace ombrix;
using namespace outtest;

namespace {

const char *kSans = "DejaVu Sans";
const char *kMono = "DejaVu Sans Mono";

bool HaveFonts() {
  const QStringList families = QFontDatabase::families();
  return families.contains(kSans) && families.contains(kMono);
}

#define REQUIRE_FONTS()                                                                                         \
  do {                                                                                                          \
    if (!HaveFonts()) OMBRIX_ORACLE_MISSING("fonts DejaVu Sans and DejaVu Sans Mono missing (fonts-dejavu-core)"); \
  } while (0)

// A list of rows files with name, size, type and path columns, pinned fonts,
// a heading and the summary.
void FillList(TFakeFileList &list, int rows) {
  const char *exts[] = {"txt", "png", "mp3", "pdf"};
  for (int i = 0; i < rows; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "/home/user/files/report_%03d.%s", i + 1, exts[i % 4]);
    list.Add(name, int64_t{1000} + int64_t{i} * 7919 * (i % 5 + 1));
  }
  list.SetColumns({flvColName, flvColSize, flvColType, flvColPath});
  auto &f = list.format;
  f.ShowHeading = true;
  f.Heading = "Holiday pictures";
  f.ImageFontName = kSans;
  f.PrintFontName = kSans;
  f.MonospaceFontName = kMono;
}

// Metrics of the engine's bitmap (96 dpi) for a style of the font.
QFontMetrics Metrics(const char *family, int size, bool bold = false, bool italic = false, int dotsPerMeter = 3780) {
  static QImage device(1, 1, QImage::Format_RGB32);
  device.setDotsPerMeterX(dotsPerMeter);
  device.setDotsPerMeterY(dotsPerMeter);
  QFont font{QString::fromUtf8(family)};
  font.setPointSize(size);
  font.setBold(bold);
  font.setItalic(italic);
  return QFontMetrics(font, &device);
}

int Advance(const QFontMetrics &m, const std::string &text) { return m.horizontalAdvance(QString::fromStdString(text)); }

// The table layout's size computed from the cells: heading (bold) and an
// empty bold line, the bold caption row, the rows, the italic summary; no
// line spacing.
QSize ExpectedTableSize(const TFakeFileList &list, int rows) {
  const auto &f = list.format;
  const QFontMetrics regular = Metrics(kSans, f.ImageFontSize), bold = Metrics(kSans, f.ImageFontSize, true),
                     italic = Metrics(kSans, f.ImageFontSize, false, true);
  TStrArray2D table;
  table = outtest::ExportTableRows(list, false, false, true, false);
  TFileListViewExportColumnFormatInfoArray formats;
  GetExportColumnFormatInfo(list, formats);
  int tableWidth = 0;
  for (size_t c = 0; c < formats.size(); ++c) {
    int w = Advance(bold, formats[c].Caption);
    for (const auto &row : table) w = std::max(w, Advance(regular, row[c]));
    tableWidth += w + (c + 1 < formats.size() ? 15 : 0);  // the engine's column spacing
  }
  const int content = std::max({Advance(bold, f.Heading), tableWidth, Advance(italic, GetExportSummary(list))});
  const int height = 3 * bold.height() + rows * regular.height() + italic.height();
  return {f.ImageMarginLeft + content + f.ImageMarginRight, f.ImageMarginTop + height + f.ImageMarginBottom};
}

std::string Identify(const std::string &path) {
  std::string out = testutil::RunCommand("identify -format '%m %w %h %Q' '" + path + "' 2>/dev/null");
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

std::unique_ptr<QPrinter> PdfPrinter(const std::string &path) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(QString::fromStdString(path));
  printer->setPageSize(QPageSize(QPageSize::A4));
  printer->setFullPage(true);
  return printer;
}

std::string PdfText(const std::string &path, int page) {
  const std::string p = std::to_string(page);
  return testutil::RunCommand("pdftotext -layout -f " + p + " -l " + p + " '" + path + "' - 2>/dev/null");
}

int PdfPages(const std::string &path, std::string *size = nullptr) {
  const std::string info = testutil::RunCommand("pdfinfo '" + path + "' 2>/dev/null");
  std::smatch m;
  if (size && std::regex_search(info, m, std::regex("Page size:\\s+([^\\n]*)"))) *size = m[1];
  if (!std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)"))) return -1;
  return std::stoi(m[1]);
}

TStrArray NonEmptyLines(const std::string &text) {
  TStrArray lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (line.find_first_not_of(" \f\r") != std::string::npos) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

int CountLinesStartingWith(const std::string &text, const std::string &start) {
  int n = 0;
  for (const std::string &line : NonEmptyLines(text)) {
    const size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos && line.compare(first, start.size(), start) == 0) ++n;
  }
  return n;
}

bool OnlyColour(const QImage &image, QRect rect, QRgb colour) {
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF)) return false;
  return true;
}

// The rightmost column holding ink in the rows [top, bottom], -1 for none.
int RightmostInk(const QImage &image, int top, int bottom, QRgb background) {
  for (int x = image.width() - 1; x >= 0; --x)
    for (int y = top; y <= bottom; ++y)
      if ((image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF)) return x;
  return -1;
}

std::set<std::string> FilesIn(const std::string &dir) {
  std::set<std::string> names;
  for (const auto &e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

void SaveForLooking(const QImage &image, const std::string &name) {
  QDir().mkpath(OMBRIX_SCREENSHOT_DIR);
  image.save(QString::fromStdString(std::string(OMBRIX_SCREENSHOT_DIR) + "/" + name + ".png"));
}

} // namespace

TEST(ListImage, SavedPicturesAreMarginsPlusTheMeasuredTable) {
  REQUIRE_FONTS();
  OMBRIX_REQUIRE_TOOL("identify");
  TFakeFileList list;
  FillList(list, 30);
  list.format.ImageBackgroundColor = 0x336699;  // R 0x99, G 0x66, B 0x33
  const QSize expected = ExpectedTableSize(list, 30);
  const std::string dir = testutil::TestFolder("image_");
  const std::string w = std::to_string(expected.width()), h = std::to_string(expected.height());
  struct Case {
    const char *file;
    bool (*save)(const TFileListExportSource &, const std::string &, std::string *, const TOutputProgress &);
    std::string identify;
  } cases[] = {
      {"list.bmp", SaveAsBMP, "BMP3 " + w + " " + h},
      {"list.png", SaveAsPNG, "PNG " + w + " " + h},
      {"list.jpg", SaveAsJPG, "JPEG " + w + " " + h + " 100"},
  };
  for (const Case &c : cases) {
    std::string error;
    ASSERT_TRUE(c.save(list, dir + c.file, &error, {})) << c.file << ": " << error;
    std::string got = Identify(dir + c.file);
    if (std::string(c.file) != "list.jpg") got = got.substr(0, got.rfind(' '));  // %Q means nothing there
    EXPECT_EQ(got, c.identify) << c.file;
  }
  for (const char *lossless : {"list.bmp", "list.png"}) {
    const QImage image(QString::fromStdString(dir + lossless));
    ASSERT_EQ(image.size(), expected);
    const QRgb bg = qRgb(0x99, 0x66, 0x33);
    const auto &f = list.format;
    EXPECT_TRUE(OnlyColour(image, QRect(0, 0, image.width(), f.ImageMarginTop), bg)) << lossless;
    EXPECT_TRUE(OnlyColour(image, QRect(0, image.height() - f.ImageMarginBottom, image.width(), f.ImageMarginBottom), bg));
    EXPECT_TRUE(OnlyColour(image, QRect(0, 0, f.ImageMarginLeft, image.height()), bg));
    EXPECT_TRUE(OnlyColour(image, QRect(image.width() - f.ImageMarginRight, 0, f.ImageMarginRight, image.height()), bg));
    EXPECT_FALSE(OnlyColour(image, image.rect().adjusted(f.ImageMarginLeft, f.ImageMarginTop, -f.ImageMarginRight,
                                                         -f.ImageMarginBottom), bg));
  }
  EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"list.bmp", "list.png", "list.jpg"}));  // no temporary files
}

// The measurement before drawing equals the picture the engine ends with, for
// both styles, with and without line spacing, plain and grouped.
TEST(ListImage, MeasuredSizeEqualsTheDrawnPicture) {
  REQUIRE_FONTS();
  struct Case {
    bool asText, grouped, heading;
    int spacing;
    int maxRows;
  } cases[] = {
      {false, false, true, 0, 0}, {false, false, true, 3, 0}, {false, true, true, 0, 0}, {false, true, false, 4, 0},
      {true, false, true, 0, 0},  {true, true, true, 2, 0},   {false, false, true, 0, 5}, {true, false, true, 0, 5},
  };
  for (const Case &c : cases) {
    TFakeFileList list;
    FillList(list, 25);
    list.groupOn = c.grouped;
    list.format.ImageAsText = c.asText;
    list.format.ShowHeading = c.heading;
    list.format.ImageLineSpacing = c.spacing;
    auto probe = TImageAndPrintObj::CreateBitmap(10, 10, 0xFFFFFF);
    int64_t width = 0, height = 0;
    ASSERT_TRUE(MeasureListPicture(list, *probe, false, c.maxRows, width, height));
    TListPictureLimits limits;
    limits.MaxRows = c.maxRows;
    auto engine = CreateListImage(list, limImage, limits);
    ASSERT_TRUE(engine);
    EXPECT_EQ(engine->Width(), width) << c.asText << c.grouped << c.spacing << c.maxRows;
    EXPECT_EQ(engine->Height(), height) << c.asText << c.grouped << c.spacing << c.maxRows;
    EXPECT_EQ(engine->GetBitmap().size(), QSize(int(width), int(height)));
  }
}

TEST(ListImage, RowCapDrawsOnlyTheFirstRows) {
  REQUIRE_FONTS();
  TFakeFileList list;
  FillList(list, 40);
  const int line = Metrics(kSans, 12).height();
  TListPictureLimits limits;
  limits.MaxRows = 10;
  auto capped = CreateListImage(list, limImage, limits);
  auto full = CreateListImage(list, limImage);
  ASSERT_TRUE(capped && full);
  EXPECT_EQ(full->Height() - capped->Height(), 30 * line);
  // Text style: the first ten lines of the TXT text.
  list.format.ImageAsText = true;
  auto text = CreateListImage(list, limImage, limits);
  ASSERT_TRUE(text);
  const auto &f = list.format;
  EXPECT_EQ(text->Height(), f.ImageMarginTop + 10 * Metrics(kMono, 12).height() + f.ImageMarginBottom);
}

TEST(ListImage, TextStyleDrawsTheTXTLinesInTheMonospaceFont) {
  REQUIRE_FONTS();
  TFakeFileList list;
  FillList(list, 30);
  list.format.ImageAsText = true;
  std::string text;
  GetListAsTXT(list, text);
  TStrArray lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  const QFontMetrics mono = Metrics(kMono, 12), sans = Metrics(kSans, 12);
  int widest = 0;
  for (const auto &l : lines) widest = std::max(widest, Advance(mono, l));
  auto engine = CreateListImage(list, limImage);
  ASSERT_TRUE(engine);
  const QImage image = engine->GetBitmap();
  const auto &f = list.format;
  EXPECT_EQ(image.width(), f.ImageMarginLeft + widest + f.ImageMarginRight);
  EXPECT_EQ(image.height(), f.ImageMarginTop + int(lines.size()) * mono.height() + f.ImageMarginBottom);
  // The separator line under the captions: its ink ends where the monospace
  // advance says, not where the proportional font's would.
  size_t sep = 0;
  while (sep < lines.size() && (lines[sep].empty() || lines[sep].find_first_not_of('-') != std::string::npos)) ++sep;
  ASSERT_LT(sep, lines.size()) << text;
  const int top = f.ImageMarginTop + int(sep) * mono.height();
  const int right = RightmostInk(image, top, top + mono.height() - 1, qRgb(255, 255, 255));
  const int monoEnd = f.ImageMarginLeft + Advance(mono, lines[sep]);
  ASSERT_GT(std::abs(Advance(sans, lines[sep]) - Advance(mono, lines[sep])), 6);
  EXPECT_NEAR(right, monoEnd - 1, 2);
  SaveForLooking(image, "list_image_text_style");
}

TEST(ListImage, TableLayoutPictureToLookAt) {
  REQUIRE_FONTS();
  TFakeFileList list;
  FillList(list, 30);
  auto engine = CreateListImage(list, limImage);
  ASSERT_TRUE(engine);
  const QImage image = engine->GetBitmap();
  EXPECT_EQ(image.size(), ExpectedTableSize(list, 30));
  // The size column is right-aligned: its cells end on one column of pixels.
  SaveForLooking(image, "list_image_table_layout");
}

// A long list's picture shapes each cell's text once, though the engine
// keeps the widths of far fewer texts: its drawing takes the widths that its
// measuring found instead of measuring the table again.
TEST(ListImage, ALongListsPictureShapesEachCellOnce) {
  REQUIRE_FONTS();
  constexpr int kRows = 3000;
  for (const bool captions : {true, false}) {
    SCOPED_TRACE(captions ? "caption row" : "no caption row");
    TFakeFileList list;
    for (int i = 0; i < kRows; ++i)
      list.Add("/home/user/trip_" + std::to_string(i) + "/picture_" + std::to_string(i) + ".jpg", int64_t{i} * 7919 + 1);
    list.SetColumns({flvColName, flvColSize, flvColPath});
    list.format.ShowColumnHeaders = captions;
    list.format.ShowHeading = true;
    list.format.Heading = "Trips";
    list.format.ImageFontName = kSans;
    auto engine = CreateListImage(list, limImage);
    ASSERT_TRUE(engine);
    ASSERT_EQ(engine->Height(), ExpectedTableSize(list, kRows).height() - (captions ? 0 : Metrics(kSans, 12, true).height()));
    // Every cell, each caption, the heading, its empty line and the summary.
    const int64_t texts = int64_t{kRows} * 3 + (captions ? 3 : 0) + 3;
    EXPECT_LE(engine->TextsShaped(), texts);
    EXPECT_GT(engine->TextsShaped(), 2 * kRows);  // the names and paths differ
  }
}

TEST(ListImage, EmptyListDrawsHeadingAndSummaryOrNothing) {
  REQUIRE_FONTS();
  TFakeFileList list;
  FillList(list, 0);
  const auto &f = list.format;
  // Table layout: heading, empty line and summary; the table has no rows, so no caption row either.
  auto table = CreateListImage(list, limImage);
  ASSERT_TRUE(table);
  const QFontMetrics bold = Metrics(kSans, 12, true), italic = Metrics(kSans, 12, false, true);
  EXPECT_EQ(table->Height(), f.ImageMarginTop + 2 * bold.height() + italic.height() + f.ImageMarginBottom);
  EXPECT_EQ(table->Width(), f.ImageMarginLeft +
                                std::max(Advance(bold, f.Heading), Advance(italic, GetExportSummary(list))) +
                                f.ImageMarginRight);
  // Text style: the TXT text is empty, nothing is drawn and the bitmap keeps its start size.
  list.format.ImageAsText = true;
  auto text = CreateListImage(list, limImage);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->GetBitmap().size(), QSize(10, 10));
  EXPECT_TRUE(OnlyColour(text->GetBitmap(), QRect(0, 0, 10, 10), qRgb(255, 255, 255)));
}

TEST(ListImage, SettingsReachTheEngine) {
  TFakeFileList list;
  FillList(list, 3);
  auto &f = list.format;
  f.ImageFontSize = 15;
  f.ImageLineSpacing = 2;
  f.ImageMarginTop = 5;
  f.ImageMarginRight = 6;
  f.ImageMarginLeft = 7;
  f.ImageMarginBottom = 8;
  f.ImageBackgroundColor = 0x00FF00;
  f.PrintFontSize = 9;
  f.PrintMarginTop = 1.0f;
  f.PrintMarginLeft = 0.5f;
  auto image = CreateListImage(list, limImage);
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->AutoSize);
  EXPECT_EQ(image->FontSize(), 15);
  EXPECT_EQ(image->FontName(), kSans);
  EXPECT_EQ(image->LineSpacingPixels(), 2);
  EXPECT_EQ(image->ColorBackground(), 0x00FF00u);
  EXPECT_EQ(image->MarginTopPixels(), 5);
  EXPECT_EQ(image->MarginRightPixels(), 6);
  EXPECT_EQ(image->MarginLeftPixels(), 7);
  EXPECT_EQ(image->MarginBottomPixels(), 8);
  EXPECT_FALSE(image->FontBold());
  EXPECT_TRUE(image->FontItalic());  // the summary is the last thing drawn
  auto layout = CreateListImage(list, limPrintLayout);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->Mode(), ipoModePageLayout);
  EXPECT_EQ(layout->FontSize(), 9);
  EXPECT_EQ(layout->MarginTopPixels(), 28);   // 1 cm at 28.35 px/cm
  EXPECT_EQ(layout->MarginLeftPixels(), 14);  // 0.5 cm, half to even
  EXPECT_EQ(layout->ColorBackground(), 0xFFFFFFu);  // left as created
  // Text style: the monospace family, the other font settings stay.
  f.ImageAsText = true;
  auto text = CreateListImage(list, limImage);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->FontName(), kMono);
  EXPECT_EQ(text->FontSize(), 15);
  f.MonospaceFontName = kNotGiven;
  auto fallback = CreateListImage(list, limImage);
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback->FontName(), DefaultMonospaceFontName());
  // Mode 1 prints on the current printer; there is none here, so nothing starts.
  auto printer = CreateListImage(list, limPrinter);
  ASSERT_TRUE(printer);
  EXPECT_EQ(printer->Mode(), ipoModePrinter);
  std::string error;
  EXPECT_FALSE(CreateListImage(list, 3, {}, &error));
  EXPECT_FALSE(error.empty());
}

TEST(ListImage, MonospaceFallbackIsARealFamily) {
  const std::string fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family().toStdString();
  EXPECT_EQ(DefaultMonospaceFontName({"Arial", "Liberation Mono", "Courier"}), "Liberation Mono");
  const std::string none = DefaultMonospaceFontName(QStringList{"Arial"});
  EXPECT_FALSE(none.empty());
  EXPECT_NE(none, kNotGiven);
  if (!fixed.empty()) {
    EXPECT_EQ(none, fixed);
  }
  TFileListViewExportFormatInfo info;
  ASSERT_EQ(info.MonospaceFontName, kNotGiven);
  EXPECT_EQ(ListMonospaceFontName(info), DefaultMonospaceFontName());
  info.MonospaceFontName = "Courier 10 Pitch";
  EXPECT_EQ(ListMonospaceFontName(info), "Courier 10 Pitch");
  TListMonospaceFont service;
  const std::string answer = service.GetMonospaceFontName(kNotGiven);
  EXPECT_FALSE(answer.empty());
  EXPECT_NE(answer, kNotGiven);
}

TEST(ListImage, ClipboardHoldsThePicture) {
  REQUIRE_FONTS();
  TFakeFileList list;
  FillList(list, 12);
  QClipboard *clipboard = QGuiApplication::clipboard();
  ASSERT_NE(clipboard, nullptr);
  for (bool printLayout : {false, true}) {
    clipboard->clear();
    std::string error;
    ASSERT_TRUE(CopyImageToClipboard(list, printLayout, &error)) << error;
    auto engine = CreateListImage(list, printLayout ? limPrintLayout : limImage);
    ASSERT_TRUE(engine);
    EXPECT_EQ(clipboard->image().size(), engine->GetBitmap().size()) << printLayout;
    EXPECT_FALSE(clipboard->image().isNull());
  }
}

// Limits are checked before drawing: nothing is written, an old file stays,
// no temporary file is left.
TEST(ListImage, PictureBeyondTheLimitsIsRefused) {
  REQUIRE_FONTS();
  const std::string dir = testutil::TestFolder("image_");
  const std::string old = "old picture bytes";
  struct Case {
    const char *file;
    bool (*save)(const TFileListExportSource &, const std::string &, std::string *, const TOutputProgress &);
    int fontSize, rows;
    bool tooBigForAnyPicture;
  } cases[] = {
      // About 133 px lines: 500 rows are over 65,500 px high, too high for JPEG only.
      {"high.jpg", SaveAsJPG, 100, 500, false},
      // About 667 px lines and names some 10,000 px wide: within the sides, past 2^29 pixels.
      {"big.png", SaveAsPNG, 500, 100, true},
      {"big.bmp", SaveAsBMP, 500, 100, true},
  };
  for (const Case &c : cases) {
    TFakeFileList list;
    FillList(list, c.rows);
    list.format.ImageFontSize = c.fontSize;
    testutil::WriteBytes(dir + c.file, old);
    std::string error;
    EXPECT_FALSE(c.save(list, dir + c.file, &error, {})) << c.file;
    EXPECT_NE(error.find("pixels"), std::string::npos) << error;
    EXPECT_EQ(testutil::ReadBytes(dir + c.file), old) << c.file;
    if (c.tooBigForAnyPicture) {
      EXPECT_FALSE(CopyImageToClipboard(list, false)) << c.file;
      EXPECT_EQ(CreateListImage(list, limImage), nullptr);
    }
  }
  // The same high list fits a PNG (checked by measuring only: the picture itself would be large).
  TFakeFileList high;
  FillList(high, 500);
  high.format.ImageFontSize = 100;
  auto probe = TImageAndPrintObj::CreateBitmap(10, 10, 0xFFFFFF);
  int64_t w = 0, h = 0;
  ASSERT_TRUE(MeasureListPicture(high, *probe, false, 0, w, h));
  EXPECT_GT(h, kJPEGMaxSide);
  EXPECT_LE(h * w, TImageAndPrintObj::kMaxSurfacePixels);
  EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"high.jpg", "big.png", "big.bmp"}));
}

TEST(ListImage, SaversReportFailedWrites) {
  REQUIRE_FONTS();
  TFakeFileList list;
  FillList(list, 3);
  const std::string dir = testutil::TestFolder("image_");
  std::filesystem::create_directories(dir + "folder.png");
  std::string error;
  EXPECT_FALSE(SaveAsPNG(list, dir + "folder.png", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(std::filesystem::is_directory(dir + "folder.png"));
  EXPECT_FALSE(SaveAsJPG(list, dir + "missing/list.jpg"));
  EXPECT_FALSE(SaveAsBMP(list, ""));
  // No GIF writer: nothing written, False also over an existing file.
  testutil::WriteBytes(dir + "old.gif", "GIF89a");
  EXPECT_FALSE(SaveAsGIF(list, dir + "old.gif"));
  EXPECT_EQ(testutil::ReadBytes(dir + "old.gif"), "GIF89a");
  EXPECT_FALSE(SaveAsGIF(list, dir + "new.gif"));
  EXPECT_FALSE(std::filesystem::exists(dir + "new.gif"));
  EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"folder.png", "old.gif"}));
}

// A PNG takes the fewest bytes per pixel that hold the picture: grey for a
// list in black on white, a palette for a picture of at most 256 colours, RGB
// beyond. ImageMagick reads the same pixels from the PNG as from the BMP of
// the same drawing.
TEST(ListImage, PNGIsStoredInTheSmallestPixelFormatWithTheSamePixels) {
  REQUIRE_FONTS();
  OMBRIX_REQUIRE_TOOL("identify");
  OMBRIX_REQUIRE_TOOL("convert");
  TFakeFileList list;
  FillList(list, 20);
  const std::string dir = testutil::TestFolder("image_");
  auto pixels = [&](const std::string &file) {
    return testutil::RunCommand("convert '" + dir + file + "' -depth 8 rgb:- | sha256sum");
  };
  struct Case {
    const char *name;
    int colours;  // of a strip drawn on a blue bitmap; 0: the list on white
    std::string colourType;  // PNG IHDR colour type and bit depth
  } cases[] = {
      {"grey", 0, "0 8"},
      {"palette", 255, "3 8"},  // with the background, 256
      {"rgb", 256, "2 8"},
  };
  for (const Case &c : cases) {
    std::unique_ptr<TImageAndPrintObj> engine =
        c.colours == 0 ? CreateListImage(list, limImage) : TImageAndPrintObj::CreateBitmap(300, 40, 0x996633);
    ASSERT_TRUE(engine) << c.name;
    if (c.colours > 0) {
      QImage strip(c.colours, 1, QImage::Format_RGB32);
      for (int x = 0; x < c.colours; ++x) strip.setPixel(x, 0, qRgb(x, 255 - x, 7));
      engine->DrawGraphic(strip, 0, 10, 0, 0, taLeftJustify);
    }
    const std::string png = std::string(c.name) + ".png", bmp = std::string(c.name) + ".bmp";
    ASSERT_TRUE(engine->SaveToPNG(dir + png)) << engine->LastError();
    ASSERT_TRUE(engine->SaveToBMP(dir + bmp)) << engine->LastError();
    EXPECT_EQ(testutil::RunCommand("identify -format '%[png:IHDR.color-type-orig] %[png:IHDR.bit-depth-orig]' '" +
                                   dir + png + "'"),
              c.colourType)
        << c.name;
    EXPECT_EQ(pixels(png), pixels(bmp)) << c.name;
    EXPECT_EQ(pixels(png).size(), 68u) << "no pixels read";
  }
}

// A full disk is reported with the system's reason for every picture format.
// The disk: a 16 KiB tmpfs, which needs root (skipped otherwise).
TEST(ListImage, FullDiskIsReportedWithTheSystemsReason) {
  REQUIRE_FONTS();
  TFakeFileList list;
  FillList(list, 200);
  const std::string dir = testutil::TestFolder("image_full_");
  if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs (needs root): " << std::strerror(errno);
  struct Unmount {
    std::string dir;
    ~Unmount() { ::umount2(dir.c_str(), MNT_DETACH); }
  } unmount{dir};
  struct Case {
    const char *file;
    bool (*save)(const TFileListExportSource &, const std::string &, std::string *, const TOutputProgress &);
  } cases[] = {{"list.png", SaveAsPNG}, {"list.bmp", SaveAsBMP}, {"list.jpg", SaveAsJPG}};
  for (const Case &c : cases) {
    std::string error;
    EXPECT_FALSE(c.save(list, dir + c.file, &error, {})) << c.file;
    EXPECT_NE(error.find(std::strerror(ENOSPC)), std::string::npos) << c.file << ": " << error;
    EXPECT_EQ(FilesIn(dir), std::set<std::string>{}) << c.file;
  }
}

// 120 rows over three A4 pages: bold heading on page 1, rows going on
// without a caption row on the next page, the summary at the end.
TEST(ListPrint, PdfPagesHoldHeadingRowsAndSummary) {
  REQUIRE_FONTS();
  OMBRIX_REQUIRE_TOOL("pdfinfo");
  OMBRIX_REQUIRE_TOOL("pdftotext");
  OMBRIX_REQUIRE_TOOL("pdffonts");
  TFakeFileList list;
  FillList(list, 120);
  // The four columns at their full widths fit one band between these margins.
  list.format.PrintMarginLeft = list.format.PrintMarginRight = 1.5f;
  const std::string dir = testutil::TestFolder("print_");
  const std::string pdf = dir + "list.pdf";
  std::string error;
  ASSERT_TRUE(Print(list, PdfPrinter(pdf), "File List", &error)) << error;
  std::string size;
  const int pages = PdfPages(pdf, &size);
  EXPECT_EQ(pages, 3);
  EXPECT_NE(size.find("595 x 842 pts (A4)"), std::string::npos) << size;
  std::string all;
  int lastRow = 0;
  for (int page = 1; page <= pages; ++page) {
    const std::string text = PdfText(pdf, page);
    all += text;
    const TStrArray lines = NonEmptyLines(text);
    ASSERT_FALSE(lines.empty()) << page;
    if (page == 1) {
      EXPECT_NE(lines[0].find("Holiday pictures"), std::string::npos) << lines[0];
      EXPECT_EQ(CountLinesStartingWith(text, "Name"), 1);
    } else {
      EXPECT_EQ(CountLinesStartingWith(text, "Name"), 0) << "caption row repeated on page " << page;
    }
    // Rows continue where the page before stopped.
    int first = 0;
    for (const std::string &line : lines) {
      std::smatch m;
      if (!std::regex_search(line, m, std::regex("^\\s*report_(\\d+)\\."))) continue;
      const int row = std::stoi(m[1]);
      if (first == 0) first = row;
      EXPECT_EQ(row, lastRow + 1) << "page " << page;
      lastRow = row;
    }
    EXPECT_GT(first, 0) << page;
  }
  EXPECT_EQ(lastRow, 120);
  EXPECT_NE(NonEmptyLines(PdfText(pdf, pages)).back().find(GetExportSummary(list)), std::string::npos);
  const std::string fonts = testutil::RunCommand("pdffonts '" + pdf + "' 2>/dev/null");
  EXPECT_NE(fonts.find("DejaVuSans-Bold"), std::string::npos) << fonts;     // heading and captions
  EXPECT_NE(fonts.find("DejaVuSans-Oblique"), std::string::npos) << fonts;  // summary
  if (testutil::HaveTool("pdftoppm")) {
    testutil::RunCommand("pdftoppm -png -r 60 -f 2 -l 2 -singlefile '" + pdf + "' '" + dir + "page2'");
    const QImage page(QString::fromStdString(dir + "page2.png"));
    EXPECT_FALSE(page.isNull());
    SaveForLooking(page, "list_print_page2");
    testutil::RunCommand("pdftoppm -png -r 60 -f 1 -l 1 -singlefile '" + pdf + "' '" + dir + "page1'");
    SaveForLooking(QImage(QString::fromStdString(dir + "page1.png")), "list_print_page1");
  }
}

// Grouped: with GroupColumnHeaders each group has its caption row and none
// stands on top; without it one caption row on top. Text style: the TXT text
// with its group summaries.
TEST(ListPrint, GroupedCaptionRowsInsideOrOnTop) {
  REQUIRE_FONTS();
  OMBRIX_REQUIRE_TOOL("pdftotext");
  const std::string dir = testutil::TestFolder("print_");
  struct Case {
    bool groupHeaders;
    int captionRows;
  } cases[] = {{true, 4}, {false, 1}};
  for (const Case &c : cases) {
    TFakeFileList list;
    FillList(list, 8);
    list.format.PrintMarginLeft = list.format.PrintMarginRight = 1.5f;  // one band
    list.groupOn = true;  // by type: four kinds of file
    list.format.GroupColumnHeaders = c.groupHeaders;
    const std::string pdf = dir + (c.groupHeaders ? "inside.pdf" : "top.pdf");
    ASSERT_TRUE(Print(list, PdfPrinter(pdf), "t"));
    const std::string text = PdfText(pdf, 1);
    EXPECT_EQ(CountLinesStartingWith(text, "Name"), c.captionRows) << text;
    const TStrArray lines = NonEmptyLines(text);
    ASSERT_GE(lines.size(), 3u);
    const bool captionOnTop = lines[1].find("Name") != std::string::npos;
    EXPECT_EQ(captionOnTop, !c.groupHeaders) << text;
    EXPECT_NE(lines.back().find(GetExportSummary(list)), std::string::npos) << text;
    // Group summaries belong to the text style only.
    TFileListViewExportGroupArray groups;
    GetExportGroups(list, groups, false);
    EXPECT_EQ(text.find(GetExportGroupSummary(list, groups[0])), std::string::npos) << text;
  }
  // The text style prints the TXT lines, group summaries included.
  TFakeFileList list;
  FillList(list, 8);
  list.groupOn = true;
  list.format.PrintAsText = true;
  list.format.PrintFontSize = 10;  // lines within the page: a wider line would go on in a further line
  ASSERT_TRUE(Print(list, PdfPrinter(dir + "text.pdf"), "t"));
  const std::string text = PdfText(dir + "text.pdf", 1);
  std::string txt;
  GetListAsTXT(list, txt);
  EXPECT_EQ(NonEmptyLines(text).size(), NonEmptyLines(std::regex_replace(txt, std::regex("\r"), "")).size()) << text;
  TFileListViewExportGroupArray groups;
  GetExportGroups(list, groups, false);
  EXPECT_NE(text.find(GetExportGroupSummary(list, groups[0])), std::string::npos) << text;
}

// A name longer than the page (250 bytes) leaves no column out: the name
// column has the first band to itself, the name cut with an ellipsis at the
// page's width, and the other columns go on in bands on further pages; the
// text style goes on in further lines. Every caption is printed.
TEST(ListPrint, EveryColumnIsPrintedWhenANameIsLongerThanThePage) {
  REQUIRE_FONTS();
  OMBRIX_REQUIRE_TOOL("pdfinfo");
  OMBRIX_REQUIRE_TOOL("pdftotext");
  const std::string dir = testutil::TestFolder("print_");
  const std::string longName = std::string(240, 'n') + "_0123.txt";
  ASSERT_EQ(longName.size() + 1, 250u);
  const struct {
    const char *label;
    std::vector<TFileListViewColumnType> columns;
    int pages;  // 1 one page, -1 more than one, 0 any number
    bool asText = false;
  } cases[] = {
      {"few", {flvColName, flvColSize, flvColType, flvColPath}, -1},
      {"text", {flvColName, flvColSize, flvColType, flvColPath}, 0, true},
      {"many",
       {flvColName, flvColSize, flvColType, flvColPath, flvColExt, flvColDateModified, flvColDateCreated,
        flvColDateAccessed, flvColAttributeReadOnly, flvColAttributeHidden, flvColFolder, flvColPathLength,
        flvColFolderLevel, flvColImageWidth, flvColImageHeight, flvColAudioArtist, flvColAudioTitle,
        flvColDocumentTitle},
       -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    TFakeFileList list;
    FillList(list, 3);
    list.Add("/home/user/files/" + longName, 5);
    list.columns.clear();
    for (TFileListViewColumnType type : c.columns) list.columns.push_back({type, 0});
    list.format.PrintAsText = c.asText;
    const std::string pdf = dir + c.label + ".pdf";
    ASSERT_TRUE(Print(list, PdfPrinter(pdf), "File List"));
    const int pages = PdfPages(pdf);
    if (c.pages > 0) {
      EXPECT_EQ(pages, c.pages);
    } else if (c.pages < 0) {
      EXPECT_GT(pages, 1);
    }
    std::string all;
    for (int page = 1; page <= pages; ++page) all += PdfText(pdf, page);
    all = std::regex_replace(all, std::regex("\xEF\xAC\x81"), "fi");  // pdftotext keeps the ligature
    TFileListViewExportColumnFormatInfoArray formats;
    GetExportColumnFormatInfo(list, formats);
    ASSERT_EQ(formats.size(), c.columns.size());
    // A wrapped line may break inside a caption: the text style is read without blanks and breaks.
    auto solid = [&](std::string t) {
      if (c.asText) std::erase_if(t, [](char ch) { return ch == ' ' || ch == '\n' || ch == '\f'; });
      return t;
    };
    for (const auto &format : formats)
      EXPECT_NE(solid(all).find(solid(format.Caption)), std::string::npos) << format.Caption << "\n" << all;
    if (c.asText) {
      EXPECT_NE(solid(all).find("_0123.txt"), std::string::npos) << all;  // wrapped, all of it
    } else {
      EXPECT_NE(all.find(std::string(10, 'n') + "\xE2\x80\xA6"), std::string::npos) << all;  // cut with "…"
      EXPECT_EQ(all.find("_0123.txt"), std::string::npos);
    }
    if (testutil::HaveTool("pdftoppm"))
      for (int page = 1; page <= std::min(pages, 2); ++page) {
        const std::string png = dir + c.label + std::to_string(page);
        testutil::RunCommand("pdftoppm -png -r 60 -f " + std::to_string(page) + " -l " + std::to_string(page) +
                             " -singlefile '" + pdf + "' '" + png + "'");
        SaveForLooking(QImage(QString::fromStdString(png + ".png")),
                       std::string("list_print_long_name_") + c.label + std::to_string(page));
      }
  }
}

TEST(ListPrint, FailuresAreReported) {
  TFakeFileList list;
  FillList(list, 3);
  const std::string dir = testutil::TestFolder("print_");
  std::string error;
  EXPECT_FALSE(Print(list, PdfPrinter(dir + "no/such/folder/list.pdf"), "t", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(std::filesystem::exists(dir + "no"));
  // A native printer with no printer behind it.
  error.clear();
  EXPECT_FALSE(Print(list, std::make_unique<QPrinter>(), "t", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(Print(list, nullptr, "t"));
}

// A long picture or print hears of its rows and can be stopped at every step:
// making the cells, measuring, drawing and writing the file. A run that goes
// on draws exactly what a run without progress draws; a stopped run gives
// false with no error and leaves the old file and no temporary file behind.
TEST(ListImage, ProgressStopsEveryStepAndLeavesTheOldFile) {
  REQUIRE_FONTS();
  const std::string dir = testutil::TestFolder("image_stop_");
  const std::string temporary = dir + "tmp/";
  std::filesystem::create_directories(temporary);
  const testutil::TScopedTmpDir tmp(temporary);
  using TWrite = std::function<bool(const TFileListExportSource &, const std::string &, std::string *,
                                    const TOutputProgress &)>;
  struct Case {
    const char *file;
    TWrite write;
  } cases[] = {
      {"list.bmp", SaveAsBMP},
      {"list.png", SaveAsPNG},
      {"list.jpg", SaveAsJPG},
      {"list.pdf",
       [](const TFileListExportSource &list, const std::string &file, std::string *error,
          const TOutputProgress &progress) { return Print(list, PdfPrinter(file), "File List", error, progress); }},
  };
  for (const bool grouped : {false, true})
    for (const bool asText : {false, true})
      for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + (grouped ? " grouped" : "") + (asText ? " text style" : ""));
        TFakeFileList list;
        FillList(list, 80);
        list.groupOn = grouped;
        list.format.ImageAsText = list.format.PrintAsText = asText;
        const std::string file = dir + c.file;
        std::string error;
        ASSERT_TRUE(c.write(list, file, &error, {})) << error;
        const std::string unasked = testutil::ReadBytes(file);
        int64_t asks = 0, lastDone = 0, lastTotal = 0;
        ASSERT_TRUE(c.write(list, file, &error, [&](int64_t done, int64_t total) {
          ++asks;
          EXPECT_GE(done, lastDone);
          lastDone = done;
          lastTotal = total;
          return true;
        })) << error;
        // A PDF names the time it was made; the pictures are the same bytes.
        if (std::string(c.file) != "list.pdf") {
          EXPECT_TRUE(testutil::ReadBytes(file) == unasked);
        }
        EXPECT_GT(asks, 10);
        EXPECT_LE(lastDone, lastTotal);
        // Stopped at the first question, on the way and at the last one
        // (the picture's encoding, the print's last rows).
        for (const int64_t stopAt : {int64_t{1}, asks / 3, asks / 2, asks * 2 / 3, asks - 2, asks - 1, asks}) {
          SCOPED_TRACE("stopped at question " + std::to_string(stopAt) + " of " + std::to_string(asks));
          testutil::WriteBytes(file, "the old file");
          int64_t asked = 0;
          error.clear();
          EXPECT_FALSE(c.write(list, file, &error, [&](int64_t, int64_t) { return ++asked < stopAt; }));
          EXPECT_EQ(asked, stopAt);
          EXPECT_EQ(error, "");
          EXPECT_EQ(testutil::ReadBytes(file), "the old file");
          EXPECT_EQ(FilesIn(dir), (std::set<std::string>{c.file, "tmp"}));
          EXPECT_EQ(FilesIn(temporary), std::set<std::string>{});
        }
        std::filesystem::remove(file);
      }
}

namespace {

size_t OpenFiles() {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                           std::filesystem::directory_iterator()));
}

} // namespace

// Memory that runs out anywhere in a print or a picture save (each room it
// asks for refused in turn: at its start, while its rows are made, measured
// and drawn, and before a print's end is written) ends the call with
// std::bad_alloc for the command to report, in both layouts: the old file
// stays byte for byte, nothing is left beside it or open, and the same
// output then runs through.
TEST(ListImage, MemoryRunningOutAnywhereKeepsTheOldFile) {
  REQUIRE_FONTS();
  const std::string dir = testutil::TestFolder("image_memory_");
  const std::string temporary = dir + "tmp/";
  std::filesystem::create_directories(temporary);
  const testutil::TScopedTmpDir tmp(temporary);
  using TWrite = std::function<bool(const TFileListExportSource &, const std::string &, std::string *)>;
  struct Case {
    const char *file;
    TWrite write;
  } cases[] = {
      {"list.pdf",
       [](const TFileListExportSource &list, const std::string &file, std::string *error) {
         return Print(list, PdfPrinter(file), "File List", error);
       }},
      {"list.png", [](const TFileListExportSource &list, const std::string &file,
                      std::string *error) { return SaveAsPNG(list, file, error); }},
      {"list.jpg", [](const TFileListExportSource &list, const std::string &file,
                      std::string *error) { return SaveAsJPG(list, file, error); }},
  };
  for (const bool asText : {false, true})
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(c.file) + (asText ? " text style" : ""));
      TFakeFileList list;
      FillList(list, 300);
      list.format.ImageAsText = list.format.PrintAsText = asText;
      const std::string file = dir + c.file;
      std::string error;
      ASSERT_TRUE(c.write(list, file, &error)) << error;
      int k = 1;
      for (;; ++k) {
        SCOPED_TRACE("room " + std::to_string(k) + " refused");
        testutil::WriteBytes(file, "the old file");
        const size_t open = OpenFiles();
        bool written = false, ranOut = false;
        {
          const TRefuseRoom refusal(k);
          try {
            written = c.write(list, file, &error);
          } catch (const std::bad_alloc &) {
            ranOut = true;
          }
          if (!TRefuseRoom::refused) {
            EXPECT_TRUE(written) << error;
            EXPECT_FALSE(ranOut);
            break;
          }
        }
        EXPECT_TRUE(ranOut);
        EXPECT_FALSE(written);
        EXPECT_EQ(testutil::ReadBytes(file), "the old file");
        EXPECT_EQ(FilesIn(dir), (std::set<std::string>{c.file, "tmp"}));
        EXPECT_EQ(FilesIn(temporary), std::set<std::string>{});
        EXPECT_EQ(OpenFiles(), open);
      }
      // At the start, while the rows are made, measured and drawn.
      EXPECT_GT(k, 5);
      EXPECT_NE(testutil::ReadBytes(file), "the old file");
      std::filesystem::remove(file);
    }
}

// A picture copy stopped anywhere, while drawing too, leaves the clipboard
// as it was.
TEST(ListImage, AStoppedCopyLeavesTheClipboard) {
  REQUIRE_FONTS();
  TFakeFileList list;
  FillList(list, 80);
  QClipboard *clipboard = QGuiApplication::clipboard();
  ASSERT_NE(clipboard, nullptr);
  for (const bool printLayout : {false, true}) {
    SCOPED_TRACE(printLayout ? "printed page" : "picture");
    int64_t asks = 0;
    ASSERT_TRUE(CopyImageToClipboard(list, printLayout, nullptr, [&asks](int64_t, int64_t) { return ++asks > 0; }));
    for (const int64_t stopAt : {int64_t{1}, asks / 2, asks - 1, asks}) {
      SCOPED_TRACE("stopped at question " + std::to_string(stopAt) + " of " + std::to_string(asks));
      clipboard->setText("before");
      int64_t asked = 0;
      std::string error;
      EXPECT_FALSE(CopyImageToClipboard(list, printLayout, &error, [&](int64_t, int64_t) { return ++asked < stopAt; }));
      EXPECT_EQ(error, "");
      EXPECT_EQ(clipboard->text(), "before");
      EXPECT_TRUE(clipboard->image().isNull());
    }
  }
}

// A list whose rows alone are taller than a picture may be is refused before
// any cell is made: a million entries would otherwise take seconds and
// hundreds of megabytes only to be refused.
TEST(ListImage, AListTallerThanAPictureIsRefusedBeforeItsCellsAreMade) {
  REQUIRE_FONTS();
  TFakeFileList list;
  FillList(list, 100);
  int64_t asks = 0;
  const TOutputProgress progress = [&asks](int64_t, int64_t) { return ++asks > 0; };
  for (const bool asText : {false, true}) {
    SCOPED_TRACE(asText ? "text style" : "table");
    list.format.ImageAsText = asText;
    TListPictureLimits limits;
    limits.MaxSide = 1000;
    std::string error;
    asks = 0;
    EXPECT_EQ(CreateListImage(list, limImage, limits, &error, progress), nullptr);
    EXPECT_NE(error.find("pixels high, more than a picture can hold"), std::string::npos) << error;
    EXPECT_EQ(asks, 0);
    // A preview of the first rows fits.
    limits.MaxRows = 10;
    EXPECT_NE(CreateListImage(list, limImage, limits, &error, progress), nullptr) << error;
  }
}

// Eighteen columns go on in bands: every value that fits a page is printed
// whole (a SHA-1, a path of 74 characters), each band after the first begins
// with the list's first column (Name, or Number where it leads), and only a
// SHA-512, wider than the page alone, is cut with its ellipsis. The text
// style prints every value, the SHA-512 too.
TEST(ListPrint, BandsHoldWholeColumnsAndBeginWithTheFirstColumn) {
  REQUIRE_FONTS();
  OMBRIX_REQUIRE_TOOL("pdfinfo");
  OMBRIX_REQUIRE_TOOL("pdftotext");
  const std::string dir = testutil::TestFolder("print_bands_");
  const std::string sha1 = "a94a8fe5ccb19ba61c4c0873d391e987982fbbd3";
  std::string sha512;
  for (int i = 0; i < 8; ++i) sha512 += "ee26b0dd4af7e749";
  const std::string longPath = "/home/user/projects/2024/holiday-pictures/selected/beach/DSC_042_final.jpg";
  ASSERT_EQ(longPath.size(), 74u);
  const std::vector<TFileListViewColumnType> columns = {
      flvColName,         flvColCheckSumSHA1, flvColPath,         flvColSize,
      flvColType,         flvColExt,          flvColDateModified, flvColDateCreated,
      flvColDateAccessed, flvColFolder,       flvColPathLength,   flvColFolderLevel,
      flvColAttributeReadOnly, flvColAttributeHidden, flvColImageWidth, flvColImageHeight,
      flvColCheckSumSHA2_512};
  const struct {
    const char *label;
    bool numberLeads;
    bool asText;
  } cases[] = {{"name_leads", false, false}, {"number_leads", true, false}, {"text_style", false, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    TFakeFileList list;
    FillList(list, 3);
    list.Add(longPath, 123456);
    for (size_t i = 0; i < list.items.size(); ++i) {
      list.items[i].CheckSumInfoIndex = -1;
      list.items[i].FileDate = 45000.5 + double(i);
    }
    for (size_t i = 0; i < list.items.size(); ++i) {
      TFileListViewCheckSumInfo sums;
      sums[3] = sha1;
      sums[7] = sha512;
      list.checksums.push_back(sums);
      list.items[i].CheckSumInfoIndex = int32_t(i);
    }
    list.columns.clear();
    if (c.numberLeads) list.columns.push_back({flvColNumbering, 0});
    for (TFileListViewColumnType type : columns) list.columns.push_back({type, 0});
    if (!c.numberLeads) list.columns.push_back({flvColNumbering, 0});
    ASSERT_EQ(list.columns.size(), 18u);
    list.format.PrintAsText = c.asText;
    const std::string pdf = dir + c.label + ".pdf";
    // Landscape: the path leaves room for the first column beside it.
    auto printer = PdfPrinter(pdf);
    printer->setPageOrientation(QPageLayout::Landscape);
    std::string error;
    ASSERT_TRUE(Print(list, std::move(printer), "File List", &error)) << error;
    const int pages = PdfPages(pdf);
    ASSERT_GT(pages, 1);
    // pdftotext keeps the ligature.
    auto pageText = [&](int page) { return std::regex_replace(PdfText(pdf, page), std::regex("\xEF\xAC\x81"), "fi"); };
    std::string all;
    for (int page = 1; page <= pages; ++page) all += pageText(page);
    if (testutil::HaveTool("pdftoppm"))
      for (int page = 1; page <= pages; ++page) {
        const std::string png = dir + c.label + std::to_string(page);
        testutil::RunCommand("pdftoppm -png -r 60 -f " + std::to_string(page) + " -l " + std::to_string(page) +
                             " -singlefile '" + pdf + "' '" + png + "'");
        SaveForLooking(QImage(QString::fromStdString(png + ".png")),
                       std::string("list_print_bands_") + c.label + std::to_string(page));
      }
    TStrArray2D table;
    table = outtest::ExportTableRows(list, false, false, true, false);
    TFileListViewExportColumnFormatInfoArray formats;
    GetExportColumnFormatInfo(list, formats);
    ASSERT_EQ(table[3][c.numberLeads ? 3 : 2], longPath);
    if (c.asText) {
      // A line wider than the page goes on in the next: read without blanks and breaks.
      auto solid = [](std::string t) {
        std::erase_if(t, [](char ch) { return ch == ' ' || ch == '\n' || ch == '\f'; });
        return t;
      };
      for (const TStrArray &row : table)
        for (const std::string &cell : row) EXPECT_NE(solid(all).find(solid(cell)), std::string::npos) << cell;
      EXPECT_EQ(all.find("\xE2\x80\xA6"), std::string::npos);
      continue;
    }
    for (size_t col = 0; col < formats.size(); ++col) {
      for (const TStrArray &row : table) {
        if (row[col].empty() || row[col] == sha512) continue;
        EXPECT_NE(all.find(row[col]), std::string::npos) << formats[col].Caption << ": " << row[col];
      }
    }
    EXPECT_NE(all.find(sha1), std::string::npos);
    EXPECT_NE(all.find(longPath), std::string::npos);
    EXPECT_EQ(all.find(sha512), std::string::npos);
    EXPECT_NE(all.find(sha512.substr(0, 16)), std::string::npos);
    EXPECT_NE(all.find("\xE2\x80\xA6"), std::string::npos) << "the SHA-512 is cut with an ellipsis";
    // Each band on a page of its own (four rows), beginning with the first column.
    for (int page = 2; page <= pages; ++page) {
      const TStrArray lines = NonEmptyLines(pageText(page));
      ASSERT_GE(lines.size(), table.size() + 1) << page;
      auto begins = [](const std::string &line, const std::string &start) {
        const size_t first = line.find_first_not_of(' ');
        return first != std::string::npos && line.compare(first, start.size(), start) == 0;
      };
      EXPECT_TRUE(begins(lines[0], formats[0].Caption)) << "page " << page << ":\n" << pageText(page);
      for (size_t r = 0; r < table.size(); ++r)
        EXPECT_TRUE(begins(lines[r + 1], table[r][0])) << "page " << page << ": " << lines[r + 1];
    }
  }
}

// One path wider than the page among paths of 57 characters that fit it with
// room: the Path column takes a band of its own beside the Name column, so
// every other path is printed whole and only the long one is cut, with its
// ellipsis. The other columns keep their band, which begins with Name.
TEST(ListPrint, APathWiderThanThePageLeavesEveryOtherPathWhole) {
  REQUIRE_FONTS();
  OMBRIX_REQUIRE_TOOL("pdfinfo");
  OMBRIX_REQUIRE_TOOL("pdftotext");
  const std::string dir = testutil::TestFolder("print_wide_path_");
  TFakeFileList list;
  FillList(list, 0);
  std::vector<std::string> paths;
  for (int i = 1; i <= 60; ++i) {
    char path[80];
    std::snprintf(path, sizeof path, "/home/user/projects/2024/holiday/pics/beach/photo_%03d.jpg", i);
    paths.push_back(path);
  }
  ASSERT_EQ(paths[0].size(), 57u);
  const std::string longPath = "/home/user/projects/2024/holiday/pics/" + std::string(125, 'x') + "/photo_999.jpg";
  ASSERT_EQ(longPath.size(), 177u);
  for (size_t i = 0; i < paths.size(); ++i) {
    list.Add(paths[i], 1000 + int64_t(i));
    if (i == 29) list.Add(longPath, 5);
  }
  const std::string pdf = dir + "list.pdf";
  std::string error;
  ASSERT_TRUE(Print(list, PdfPrinter(pdf), "File List", &error)) << error;
  const int pages = PdfPages(pdf);
  ASSERT_GT(pages, 1);
  std::string all;
  for (int page = 1; page <= pages; ++page) all += PdfText(pdf, page) + "\f";
  for (const std::string &path : paths) EXPECT_NE(all.find(path), std::string::npos) << path << "\n" << all;
  EXPECT_EQ(all.find(longPath), std::string::npos);
  EXPECT_NE(all.find(std::string(10, 'x') + "\xE2\x80\xA6"), std::string::npos) << "the long path is cut with \"…\"";
  // Name, size and type are whole in the first band.
  for (const char *cell : {"photo_999.jpg", "photo_060.jpg", "1023 Byte", "Image"})
    EXPECT_NE(all.find(cell), std::string::npos) << cell;
  if (testutil::HaveTool("pdftoppm"))
    for (int page = 1; page <= pages; ++page) {
      const std::string png = dir + "page" + std::to_string(page);
      testutil::RunCommand("pdftoppm -png -r 60 -f " + std::to_string(page) + " -l " + std::to_string(page) +
                           " -singlefile '" + pdf + "' '" + png + "'");
      SaveForLooking(QImage(QString::fromStdString(png + ".png")), "list_print_wide_path" + std::to_string(page));
    }
}

// A PDF print whose disk fills up fails with the system's reason and leaves
// the old PDF byte for byte: on a full file system (the first write fails)
// and on one of 1 MiB with 128 KiB left (the first pages reach the disk),
// with and without progress. TMPDIR on such file systems plays no part: the
// print is whole. The file systems are tmpfs mounts in a child with a mount
// namespace of its own (skipped where mounting is refused).
TEST(ListPrint, AFullDiskFailsWithTheSystemsReasonAndKeepsTheOldPdf) {
  REQUIRE_FONTS();
  OMBRIX_REQUIRE_TOOL("pdfinfo");
  const std::string dir = testutil::TestFolder("print_full_");
  const std::string reasonFile = dir + "reason";
  TFakeFileList small;
  FillList(small, 3);
  ASSERT_TRUE(Print(small, PdfPrinter(dir + "old.pdf"), "File List"));
  const std::string old = testutil::ReadBytes(dir + "old.pdf");
  TFakeFileList large;  // about 190 KB of PDF
  FillList(large, 1500);
  const struct {
    const char *label;
    const char *size;
    int64_t left;  // bytes left free, -1 for none
    bool progress;
    bool tmpdir;  // the file system is TMPDIR's, not the target's
    const TFakeFileList *list;
  } cases[] = {{"full", "64k", -1, false, false, &small},
               {"small", "1m", 128 << 10, true, false, &large},
               {"full_tmpdir", "64k", -1, false, true, &small},
               {"small_tmpdir", "1m", 128 << 10, true, true, &large}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    const std::string mountPoint = dir + c.label;
    std::filesystem::create_directories(mountPoint);
    const int result = RunWithMounts([&] {
      if (!MountTmpfs(mountPoint, c.size)) return kCannotMount;
      const std::string target = c.tmpdir ? mountPoint + ".pdf" : mountPoint + "/y.pdf";
      testutil::WriteBytes(target, old);
      if (c.left < 0) {
        FillUp(mountPoint);
      } else {
        struct statvfs fs {};
        if (::statvfs(mountPoint.c_str(), &fs) != 0) return 5;
        const int64_t free = int64_t(fs.f_bavail) * int64_t(fs.f_frsize);
        testutil::WriteBytes(mountPoint + "/filler", std::string(size_t(std::max<int64_t>(0, free - c.left)), 'x'));
      }
      if (c.tmpdir) ::setenv("TMPDIR", mountPoint.c_str(), 1);
      std::string error;
      const bool printed = Print(*c.list, PdfPrinter(target), "File List", &error,
                                 c.progress ? TOutputProgress([](int64_t, int64_t) { return true; }) : TOutputProgress());
      testutil::WriteBytes(reasonFile, error);
      std::set<std::string> expected{"filler"};
      if (!c.tmpdir) expected.insert("y.pdf");
      if (FilesIn(mountPoint) != expected) return 4;
      // Whole: readable to its last page, which ends with the summary.
      if (c.tmpdir) {
        const int pages = PdfPages(target);
        return printed && pages >= 1 &&
                       PdfText(target, pages).find(GetExportSummary(*c.list)) != std::string::npos
                   ? 0
                   : 6;
      }
      if (printed) return 1;
      if (error.find(std::strerror(ENOSPC)) == std::string::npos) return 2;
      return testutil::ReadBytes(target) == old ? 0 : 3;
    });
    if (result == kCannotMount) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    EXPECT_EQ(result, 0) << testutil::ReadBytes(reasonFile);
  }
}

// A print killed half-way (SIGKILL, in a child) leaves the old PDF, and after
// the next print nothing but the new one: neither beside it nor in TMPDIR.
TEST(ListPrint, AKilledPrintLeavesNothingAfterTheNextPrint) {
  REQUIRE_FONTS();
  OMBRIX_REQUIRE_TOOL("pdfinfo");
  const std::string dir = testutil::TestFolder("print_killed_");
  const std::string out = dir + "out/", temporary = dir + "tmp/";
  std::filesystem::create_directories(out);
  std::filesystem::create_directories(temporary);
  const testutil::TScopedTmpDir tmp(temporary);
  TFakeFileList list;
  FillList(list, 400);
  const std::string pdf = out + "y.pdf";
  ASSERT_TRUE(Print(list, PdfPrinter(pdf), "File List"));
  const std::string old = testutil::ReadBytes(pdf);
  const int pages = PdfPages(pdf);
  ASSERT_GT(pages, 2);
  for (int kill = 0; kill < 3; ++kill) {
    const pid_t child = ::fork();
    if (child == 0) {
      int64_t asks = 0;
      Print(list, PdfPrinter(pdf), "File List", nullptr, [&asks](int64_t done, int64_t total) {
        if (++asks > 3 && done * 2 >= total) ::raise(SIGKILL);
        return true;
      });
      ::_exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_TRUE(testutil::ReadBytes(pdf) == old);
  }
  std::string error;
  ASSERT_TRUE(Print(list, PdfPrinter(pdf), "File List", &error)) << error;
  EXPECT_EQ(PdfPages(pdf), pages);
  EXPECT_EQ(FilesIn(out), std::set<std::string>{"y.pdf"});
  EXPECT_EQ(FilesIn(temporary), std::set<std::string>{});
}

// Saved pictures are drawn in bands of rows and written as each band is
// left, so that a long list's picture is never held whole. The files hold
// the pixels of the picture drawn whole: BMP and PNG exactly, JPEG as Qt's
// writer encodes the whole picture (the same library at the same settings).
// Bands of one row (grown to a line and its margins), of a few lines and of
// the usual size; a coloured list makes the PNG learn its palette first and
// draw a second time.
TEST(ListImage, PicturesWrittenInStripsHoldThePixelsOfTheWholePicture) {
  REQUIRE_FONTS();
  const std::string dir = testutil::TestFolder("image_strips_");
  struct Case {
    const char *name;
    bool grouped, asText;
    TColor fontColour;
    int spacing;
  } cases[] = {
      {"plain", false, false, 0, 0},
      {"grouped", true, false, 0, 3},
      {"text style", false, true, 0, 0},
      {"red", true, false, 0x0000C0, 1},
      {"blue text style", false, true, 0xFF0000, 0},
  };
  // The PNG colour type the pixels call for: 0 grey, 3 a palette, 2 RGB.
  auto colourType = [](const QImage &image) {
    bool grey = true;
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = reinterpret_cast<const QRgb *>(image.constScanLine(y))[x] | 0xFF000000u;
        grey = grey && qRed(p) == qBlue(p) && qGreen(p) == qBlue(p);
        colours.insert(p);
      }
    return grey ? 0 : colours.size() <= 256 ? 3 : 2;
  };
  std::set<int> colourTypes;
  auto decoded = [](const std::string &file) {
    return QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32);
  };
  for (const Case &c : cases) {
    TFakeFileList list;
    FillList(list, 40);
    list.groupOn = c.grouped;
    list.format.ImageAsText = c.asText;
    list.format.ImageFontColor = c.fontColour;
    list.format.ImageLineSpacing = c.spacing;
    auto engine = CreateListImage(list, limImage);
    ASSERT_TRUE(engine) << c.name;
    const QImage whole = engine->GetBitmap().convertToFormat(QImage::Format_RGB32);
    QImageWriter qtWriter(QString::fromStdString(dir + "qt.jpg"), "jpeg");
    qtWriter.setQuality(100);
    ASSERT_TRUE(qtWriter.write(whole));
    const QImage qtJpeg = decoded(dir + "qt.jpg");
    const int pngColourType = colourType(whole);
    colourTypes.insert(pngColourType);
    for (const int64_t stripBytes : {int64_t{1}, int64_t{whole.width()} * 4 * 50}) {
      for (const TPictureFileFormat format : {pffBMP, pffPNG, pffJPEG}) {
        SCOPED_TRACE(std::string(c.name) + ", format " + std::to_string(format) + ", band of " +
                     std::to_string(stripBytes) + " bytes");
        const std::string file = dir + "list" + std::to_string(format);
        std::string error;
        ASSERT_TRUE(SaveListPicture(list, file, format, stripBytes, &error)) << error;
        const QImage saved = decoded(file);
        ASSERT_EQ(saved.size(), whole.size());
        EXPECT_TRUE(saved == (format == pffJPEG ? qtJpeg : whole));
        if (format == pffPNG) {
          EXPECT_EQ(int(testutil::ReadBytes(file).at(25)), pngColourType);  // IHDR colour type
        }
      }
    }
  }
  EXPECT_EQ(colourTypes, (std::set<int>{0, 2, 3}));
  // A stop in the drawing, in the PNG's second drawing and in the writing
  // of its last band leaves the old file and no temporary.
  TFakeFileList list;
  FillList(list, 40);
  list.format.ImageFontColor = 0x0000C0;
  const int64_t stripBytes = 4096;
  int64_t asks = 0;
  ASSERT_TRUE(SaveListPicture(list, dir + "stop.png", pffPNG, stripBytes, nullptr,
                              [&asks](int64_t, int64_t) { return ++asks > 0; }));
  for (const int64_t stopAt : {asks / 3, asks * 3 / 4, asks}) {
    SCOPED_TRACE("stopped at question " + std::to_string(stopAt) + " of " + std::to_string(asks));
    testutil::WriteBytes(dir + "stop.png", "the old file");
    int64_t asked = 0;
    std::string error;
    EXPECT_FALSE(SaveListPicture(list, dir + "stop.png", pffPNG, stripBytes, &error,
                                 [&](int64_t, int64_t) { return ++asked < stopAt; }));
    EXPECT_EQ(asked, stopAt);
    EXPECT_EQ(error, "");
    EXPECT_EQ(testutil::ReadBytes(dir + "stop.png"), "the old file");
  }
  std::set<std::string> files = FilesIn(dir);
  EXPECT_EQ(files, (std::set<std::string>{"qt.jpg", "list0", "list1", "list2", "stop.png"}));
}

// --- Long values -------------------------------------------------------------------------------

namespace {

// Words up to 16 MiB, as a hostile tag's title holds them.
std::string SixteenMebibyteTitle() {
  std::string text;
  text.reserve(size_t{16} << 20);
  while (text.size() + 12 <= (size_t{16} << 20)) text += "Night Drive ";
  text.resize(size_t{16} << 20, 'x');
  return text;
}

// The longest text the engines hand to the font's layout while it lives.
class TLongestLaidOut {
public:
  TLongestLaidOut() {
    TImageAndPrintObj::TextLaidOut = [this](qsizetype length) { Longest = std::max(Longest, length); };
  }
  ~TLongestLaidOut() { TImageAndPrintObj::TextLaidOut = nullptr; }
  TLongestLaidOut(const TLongestLaidOut &) = delete;
  TLongestLaidOut &operator=(const TLongestLaidOut &) = delete;
  qsizetype Longest = 0;
};

} // namespace

// A picture, the printed page's preview and a print of a list whose title is
// 16 MiB lay out its shown part only, in the table and in the text style.
TEST(ListImage, ASixteenMebibyteTitleIsLaidOutAsItsShownPartInPicturesAndPrints) {
  REQUIRE_FONTS();
  OMBRIX_REQUIRE_TOOL("pdftotext");
  const std::string title = SixteenMebibyteTitle();
  const std::string dir = testutil::TestFolder("long_title_");
  // The part, its isolation marks and the row's other cells with their fill.
  const qsizetype bound = 2 * qsizetype{kShownPartCodePoints} + 512;
  for (const bool asText : {false, true}) {
    SCOPED_TRACE(asText ? "text style" : "table");
    TFakeFileList list;
    FillList(list, 2);
    list.Add("/music/hostile.mp3", 1048576);
    list.AddAudio().Title = title;
    list.Add("/music/plain.mp3", 4000000);
    list.AddAudio().Title = "Night Drive";
    list.SetColumns({flvColName, flvColAudioTitle, flvColSize});
    list.format.ImageAsText = list.format.PrintAsText = asText;
    {
      TLongestLaidOut seen;
      std::string error;
      ASSERT_TRUE(SaveAsPNG(list, dir + "list.png", &error)) << error;
      EXPECT_LE(seen.Longest, bound);
      EXPECT_GE(seen.Longest, qsizetype{kShownPartCodePoints});
      const QImage picture(QString::fromStdString(dir + "list.png"));
      ASSERT_FALSE(picture.isNull());
      SaveForLooking(picture.copy(0, 0, std::min(picture.width(), 1200), picture.height()),
                     asText ? "list_image_long_title_text_style" : "list_image_long_title");
    }
    {
      TLongestLaidOut seen;
      EXPECT_TRUE(CreateListImage(list, limPrintLayout));
      EXPECT_LE(seen.Longest, bound);
    }
    {
      TLongestLaidOut seen;
      std::string error;
      ASSERT_TRUE(Print(list, PdfPrinter(dir + "list.pdf"), "File List", &error)) << error;
      EXPECT_LE(seen.Longest, bound);
      // The text style's long lines go on over the following pages.
      const std::string printed = testutil::RunCommand("pdftotext '" + dir + "list.pdf' - 2>/dev/null");
      EXPECT_NE(printed.find("Night Drive Night"), std::string::npos);
    }
  }
}
