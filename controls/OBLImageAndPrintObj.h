#pragma once
// Layout engine: lines of text and tables laid out top to bottom on one
// surface, a bitmap, a printer's pages, or a bitmap that looks like a page.
//
// Modes and measures:
//   ipoModeBitmap     measures in pixels, the surface is a QImage (RGB32, 96 dpi)
//   ipoModePrinter    measures in centimetres, pages of a QPrinter
//   ipoModePageLayout measures in centimetres at 28.35 px/cm (a 72 dpi QImage)
//
// Use: a factory, the setters, ResetPosition, AddText / AddTextLine / AddTable,
// then GetBitmap or a Save*, and Finish() (draws a pending header and footer and
// ends the print job). The destructor calls Finish() quietly when it was not
// called. Nothing here throws; failures leave LastError().
//
// Size limit: a bitmap side may reach kMaxSurfaceSide pixels and the whole
// bitmap kMaxSurfacePixels pixels. A growth past either, or an allocation that
// fails, leaves the bitmap at its last good size, sets LastError() and marks the
// surface failed: every later save returns false (the picture is incomplete).
#include "base/OBLBasicTypes.h"
#include "base/OBLColors.h"
#include "controls/OBLPictureRowWriter.h"
#include "controls/SprAlignment.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QPrinter;

namespace ombrix {

enum TIPOOutputMode : int32_t {
  ipoModeBitmap = 0,
  ipoModePrinter = 1,
  ipoModePageLayout = 2,
};

struct TIPOColumnInfoRec {
  int32_t Alignment = taLeftJustify;
  std::string Caption;
};
using TIPOColumnInfoRecArr = std::vector<TIPOColumnInfoRec>;

struct TIPOTableRec {
  TStrArray Header;
  TStrArray2D Cells;
  int32_t Tag = 0;
};
using TIPOTableRecArr = std::vector<TIPOTableRec>;

// Why a picture of that size is refused, or could not be made for want of
// memory, in the user's words.
std::string PictureTooLargeText(int64_t width, int64_t height);
std::string PictureNoMemoryText(int64_t width, int64_t height);

class TImageAndPrintObj {
public:
  static constexpr int32_t kMaxSurfaceSide = 1 << 20;
  static constexpr int64_t kMaxSurfacePixels = int64_t{1} << 29;  // 2 GiB at 4 bytes a pixel
  static constexpr double kPageLayoutPixelsPerCm = 28.35;
  // The band of rows a picture is drawn into while it is saved.
  static constexpr int64_t kStripBytes = int64_t{16} << 20;

  // Mode 0: a width x height bitmap filled with the background colour.
  static std::unique_ptr<TImageAndPrintObj> CreateBitmap(int32_t width, int32_t height, TColor background);
  // preview True: mode 2 (a 1 x 1 page-layout bitmap that grows). preview False:
  // mode 1 on the named printer (the default one when the name is empty or not
  // known) with the print job started. When no job can start, Printing() is
  // false, LastError() says why and the drawing calls draw nothing.
  static std::unique_ptr<TImageAndPrintObj> CreatePrinter(bool preview, const std::string &title,
                                                          const std::string &printerName);
  // Mode 1 on a printer the caller set up (a PDF file, say); the object owns it.
  static std::unique_ptr<TImageAndPrintObj> CreatePrinter(std::unique_ptr<QPrinter> printer,
                                                          const std::string &title);
  ~TImageAndPrintObj();
  TImageAndPrintObj(const TImageAndPrintObj &) = delete;
  TImageAndPrintObj &operator=(const TImageAndPrintObj &) = delete;

  // Draws the header and footer of the current page where not drawn yet and ends
  // the print job. Returns false when the print job failed. Later calls do nothing.
  bool Finish();
  // After a failure: ends a print job as a stopped one (its output is to be
  // thrown away). Ending it writes the document's end, which takes memory
  // and may throw std::bad_alloc; Abandon() is then what is left.
  void Discard();
  // Ends the drawing without finishing anything and needs no memory: a print
  // job's document gets no end, its engine keeps its output open (a few
  // bytes of it stay allocated for good), and the output is incomplete. The
  // destructor does this instead of Finish() while an exception passes.
  // Later calls of either, and of Finish(), do nothing.
  void Abandon();

  TIPOOutputMode Mode() const { return mode_; }
  bool Printing() const;
  const std::string &LastError() const { return lastError_; }
  // False once the bitmap could not grow to what was drawn.
  bool SurfaceOk() const { return surfaceOk_; }

  // Asked every few rows or lines of a long drawing and while a picture is
  // written; false stops: nothing more is drawn, no save writes a file, and
  // Finish() withdraws the print job where the printer allows it.
  std::function<bool()> KeepGoing;
  // Told, before a table is drawn, how many bands its columns take on the
  // printer: its rows are drawn once per band, and progress counts them all.
  std::function<void(size_t bands)> OnTableBands;
  bool Stopped() const { return stopped_; }

  // Plain fields.
  bool AutoSize = false;
  int32_t PageNumber = 1;
  bool Header = false;
  bool HeaderLine = true;
  std::string HeaderTextLeft, HeaderTextCenter, HeaderTextRight;
  std::string HeaderGraphicFile;  // one file, or several separated by "|"
  TAlignment HeaderGraphicPosition = taRightJustify;
  bool Footer = false;
  bool FooterLine = true;
  std::string FooterTextLeft, FooterTextCenter, FooterTextRight;
  // Stored only; nothing draws with them.
  TColor TableAdvHeaderColorBackground = 0xC47244;
  TColor TableAdvHeaderColorText = 0xFFFFFF;
  TColor TableAdvDataColorBackground = 0xF3E2D9;
  TColor TableAdvDataColorText = 0;
  TColor TableAdvBorderColor = 0xC47244;

  // Font of the canvas.
  const std::string &FontName() const { return fontName_; }
  void SetFontName(const std::string &value);
  int32_t FontSize() const { return fontSize_; }
  void SetFontSize(int32_t value);
  TColor FontColor() const { return fontColor_; }
  void SetFontColor(TColor value);
  bool FontBold() const { return fontBold_; }
  void SetFontBold(bool value);
  bool FontItalic() const { return fontItalic_; }
  void SetFontItalic(bool value);
  bool FontUnderline() const { return fontUnderline_; }
  void SetFontUnderline(bool value);
  bool FontStrikeOut() const { return fontStrikeOut_; }
  void SetFontStrikeOut(bool value);
  TColor ColorBackground() const { return colorBackground_; }
  void SetColorBackground(TColor value);

  // Surface size in pixels. In the bitmap modes growing fills the new strip
  // with ColorBackground; on the printer only the number changes.
  int32_t Width() const { return width_; }
  void SetWidth(int32_t value);
  int32_t Height() const { return height_; }
  void SetHeight(int32_t value);

  // Measures: pixels in bitmap mode, centimetres otherwise.
  double LineSpacing() const { return lineSpacing_.value; }
  void SetLineSpacing(double value);
  double ColSpacing() const { return colSpacing_.value; }
  void SetColSpacing(double value);
  double MarginTop() const { return marginTop_.value; }
  void SetMarginTop(double value);
  double MarginRight() const { return marginRight_.value; }
  void SetMarginRight(double value);
  double MarginBottom() const { return marginBottom_.value; }
  void SetMarginBottom(double value);
  double MarginLeft() const { return marginLeft_.value; }
  void SetMarginLeft(double value);
  // The pixel values of the measures.
  int32_t LineSpacingPixels() const { return lineSpacing_.pixels; }
  int32_t ColSpacingPixels() const { return colSpacing_.pixels; }
  int32_t MarginTopPixels() const { return marginTop_.pixels; }
  int32_t MarginRightPixels() const { return marginRight_.pixels; }
  int32_t MarginBottomPixels() const { return marginBottom_.pixels; }
  int32_t MarginLeftPixels() const { return marginLeft_.pixels; }
  double RemainingSpaceToMarginBottom() const;

  int32_t MeasureToPixels(double value, bool horizontal) const;
  double PixelsToCmY(int32_t pixels) const;

  // Drawing position: X the left edge of the next text, Y the top of the next line.
  int32_t X() const { return x_; }
  int32_t Y() const { return y_; }
  void ResetPosition();

  // One line, no line-break processing, between X and the right margin.
  void AddTextLine(std::string_view text, int32_t alignment, bool newLine);
  // Lines separated by CR LF (a lone CR or LF is no break). With newLine False
  // Y ends where the block began.
  void AddText(std::string_view text, int32_t alignment, bool newLine);
  // One entry of columns per cell of the first row; rows shorter than the first
  // leave their missing cells empty.
  void AddTable(const TStrArray2D &cells, const TIPOColumnInfoRecArr &columns, bool headerRow);
  // The same for rows made when asked for: rowAt(r) gives row r, valid until
  // the next call. Rows are asked for more than once (measured, then drawn
  // once per band), so a long table is never held whole.
  using TTableRowSource = std::function<const TStrArray &(size_t row)>;
  // What a table's drawing needs of its measuring: the columns' widths, the
  // captions' (in bold) and, on the printer, the widest values that fit the
  // page; and the first rows' cell widths, kept up to a bound, so that the
  // drawing does not shape their texts again.
  struct TTableMeasure {
    // What it was made of, so that another table's is not taken.
    const TImageAndPrintObj *Engine = nullptr;
    QString FontKey;
    size_t Rows = 0, Columns = 0;
    bool CaptionRow = false;
    int64_t Available = 0;
    std::vector<int64_t> Widths, CaptionWidths, FitWidths;
    int32_t CaptionHeight = 0;
    size_t KeptRows = 0;
    std::vector<uint16_t> CellWidths;
  };
  // Measures the table as AddTable does; false (and an empty measure) for a
  // table that draws nothing, and once stopped.
  bool MeasureTable(size_t rowCount, const TTableRowSource &rowAt, const TIPOColumnInfoRecArr &columns, bool headerRow,
                    TTableMeasure &measure);
  // measure: this engine's measure of the same table in the same font, which
  // the drawing then takes instead of measuring again; any other is ignored.
  void AddTable(size_t rowCount, const TTableRowSource &rowAt, const TIPOColumnInfoRecArr &columns, bool headerRow,
                const TTableMeasure *measure = nullptr);
  void DrawHorizontalLine();
  void NewLine();
  void NewPage();
  void DrawHeader();
  void DrawFooter();
  std::string ReplacePageNumber(std::string_view text) const;
  void DrawGraphicFile(const std::string &fileName, int32_t x, int32_t y, int32_t width, int32_t height,
                       int32_t alignment);
  void DrawGraphic(const QImage &graphic, int32_t x, int32_t y, int32_t width, int32_t height,
                   int32_t alignment);
  int32_t LastGraphicWidth() const { return lastGraphicWidth_; }
  int32_t LastGraphicHeight() const { return lastGraphicHeight_; }

  // lines x the height of "Wg" + (lines - 1) x the line spacing; fontSize 0
  // measures in the current size.
  int32_t GetTextBlockHeight(int32_t lines, int32_t fontSize);
  static int32_t CountTextLines(std::string_view text);
  int32_t TextWidth(std::string_view text);
  // How many texts TextWidth shaped, not finding their widths kept.
  int64_t TextsShaped() const { return textsShaped_; }
  // Hears the length (UTF-16 units) of every text an engine hands to the
  // font's layout to measure, elide or draw, for tests that bound it. Main
  // thread only, as the engines are.
  static inline std::function<void(qsizetype length)> TextLaidOut;
  int32_t TextHeight();  // of "Wg" in the current font

  // A copy of the bitmap (null on the printer).
  QImage GetBitmap() const;
  // Each returns false for an empty name, a failed surface, a read-only
  // target or a failed write, with LastError() saying why (but for the
  // empty name); the file is written as ReplaceFileContent writes, keeping
  // the old file's owner, mode and extended attributes.
  bool SaveToBMP(const std::string &fileName);
  bool SaveToPNG(const std::string &fileName);
  bool SaveToJPG(const std::string &fileName);
  bool SaveToGIF(const std::string &fileName);
  // Saves a picture of width x height pixels that draw() draws on this
  // object, top to bottom, as it would on a bitmap of that size, without
  // holding the picture: the drawing goes into a band of about stripBytes
  // that moves down the picture, and the rows it leaves are written. The
  // pixels are those of drawing on the bitmap and saving it. draw() may run
  // twice (a PNG with colours learns them first), each time from the same
  // position and font. Bitmap mode only; false as the saves above, and the
  // bitmap stays as it was.
  bool SaveDrawn(const std::string &fileName, TPictureFileFormat format, int32_t width, int32_t height,
                 const std::function<void()> &draw, int64_t stripBytes = kStripBytes);

  const TIPOTableRecArr &Tables() const { return tables_; }

private:
  // The three page-numbered texts of a header or footer, each from top with its
  // alignment (AddText when multiLine, else AddTextLine); Y ends at top.
  void DrawAlignedTexts(const std::string &left, const std::string &center, const std::string &right, int32_t top,
                        bool multiLine);
  struct Measure {
    double value = 0;
    int32_t pixels = 0;
  };
  // Metrics and text widths of one font, kept while the object lives; the
  // widths only up to a bound (TextWidth), so that a long list's distinct
  // names are not all kept.
  struct FontMetricsCache {
    std::unique_ptr<QFontMetrics> fm;
    int32_t lineHeight = 0;
    int32_t ascent = 0;
    std::unordered_map<std::string, int32_t> widths;
    size_t widthBytes = 0;
  };

  explicit TImageAndPrintObj(TIPOOutputMode mode);
  void StartPrinter(std::unique_ptr<QPrinter> printer, const std::string &title);
  void SetMeasure(Measure &measure, double value, bool horizontal);
  void ApplyFont();
  void UpdateFontStyle();
  FontMetricsCache &Metrics();
  void DrawTextLine(std::string_view text, int32_t left, int32_t right, int32_t alignment, bool newLine);
  void CheckPageBreak(int32_t lineHeight);
  // Every kRowsPerAsk-th row asks KeepGoing; false once stopped.
  bool Going(size_t row);
  void DrawTable(size_t rowCount, const TTableRowSource &rowAt, const TIPOColumnInfoRecArr &columns, bool headerRow,
                 const TTableMeasure *given);
  // Whether measure is this engine's of such a table in the current font.
  bool Measures(const TTableMeasure &measure, size_t rowCount, size_t colCount, bool headerRow) const;
  // From X to the right margin.
  int64_t AvailableWidth() const;
  bool EnsureCapacity(int32_t width, int32_t height);
  void FillRect(int32_t left, int32_t top, int32_t width, int32_t height, TColor color);
  using TRowSink = std::function<bool(const uchar *rows, qsizetype stride, int32_t count)>;
  bool Save(const std::string &fileName, TPictureFileFormat format);
  // The file through the format's row writer; produce hands it the rows
  // (once more when the writer asks again).
  bool WritePicture(const std::string &fileName, TPictureFileFormat format, int32_t width, int32_t height,
                    const std::function<bool(const TRowSink &)> &produce);
  // Rows to the sink in blocks, asking KeepGoing between them.
  bool EmitRows(const uchar *rows, qsizetype stride, int32_t count, const TRowSink &sink);
  void BeginPainter(QImage &target, const QPen &pen);
  // While a picture is drawn in strips: makes the band hold the rows from
  // top to bottom and a line's height around them, writing the rows above.
  bool Reach(int32_t top, int32_t bottom);
  bool MoveBand(int64_t newTop);
  bool GrowBand(int64_t rows);
  // Fills band rows with the background; false once stopped.
  bool ClearBandRows(int32_t first, int32_t count);
  QPaintDevice *Device() const;

  TIPOOutputMode mode_;
  std::unique_ptr<QPrinter> printer_;
  // Bitmap modes: a view over our own buffer, which can be larger than Width x
  // Height, so that growing line by line does not copy the picture every line.
  struct FreeDeleter {
    void operator()(uchar *p) const { std::free(p); }
  };
  std::unique_ptr<uchar, FreeDeleter> buffer_;
  // The band of a picture drawn in strips: picture row top is band row 0.
  struct TStrips {
    std::unique_ptr<uchar, FreeDeleter> buffer;
    QImage image;
    int32_t top = 0, rows = 0;
    TRowSink sink;
    bool failed = false;
  };
  std::unique_ptr<TStrips> strips_;
  size_t emitted_ = 0;  // row blocks written by the current save
  int32_t capWidth_ = 0, capHeight_ = 0;
  QImage image_;
  QPainter painter_;
  int dotsPerMeter_ = 3780;
  bool finished_ = false;
  bool finishedOk_ = false;
  bool surfaceOk_ = true;
  bool inHeaderFooter_ = false;
  bool stopped_ = false;
  std::string lastError_;

  std::string fontName_;
  int32_t fontSize_ = 0;
  TColor fontColor_ = 0;
  bool fontBold_ = false, fontItalic_ = false, fontUnderline_ = false, fontStrikeOut_ = false;
  TColor colorBackground_ = 0;
  QFont font_;
  std::map<QString, FontMetricsCache> metricsByFont_;
  FontMetricsCache *metrics_ = nullptr;
  int64_t textsShaped_ = 0;

  int32_t width_ = 0, height_ = 0;
  Measure lineSpacing_, colSpacing_, marginTop_, marginRight_, marginBottom_, marginLeft_;
  int32_t x_ = 0, y_ = 0;
  bool firstLine_ = true;
  bool footerDone_ = false, headerDone_ = false;
  int32_t lastGraphicWidth_ = 0, lastGraphicHeight_ = 0;
  TIPOTableRecArr tables_;
};

} // namespace ombrix
