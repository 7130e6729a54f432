#include "output/OBLFileListImage.h"

#include "base/OBLFileReplace.h"
#include "base/OBLUnicode.h"
#include "base/OBLUnicodeShown.h"

#include "controls/OBLFontLookup.h"
#include "filelist/core/FileListReserve.h"
#include "output/OBLFileListExport.h"
#include "output/OBLFileListExportGroups.h"
#include "output/OBLFileListExportText.h"
#include "texts/SprFailureTexts.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPrinter>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ombrix {

namespace {

// A cell or caption as it is painted: one entry, one drawn line, in the
// order its characters really have, each cell in its own direction in
// either direction of the picture, and a long value as its shown part.
std::string Painted(std::string_view text) {
  if (text.empty()) return {};
  const std::string_view part = UTF8ShownPart(text);
  return UTF8IsolatedForPainting(UTF8ShownInLineAsIs(part) ? part : UTF8ShownInLine(part));
}

// What the list draws, prepared before anything is drawn, so that the
// picture can be measured first.
struct TListDrawing {
  bool AsText = false;
  // Text style: the TXT text, cut after MaxRows lines for a preview.
  std::string Text;
  // Table layout. Its rows are made when they are measured or drawn, each
  // time again: a long list's cells are never held whole.
  bool Heading = false;
  std::string HeadingText;
  size_t Rows = 0;
  TExportRowFiller Fill;
  TIPOColumnInfoRecArr Columns;
  bool CaptionRow = false;
  // The table as the picture's measuring found it, for its drawing.
  TImageAndPrintObj::TTableMeasure TableMeasure;
  bool Summary = false;
  bool EmptyLineBeforeSummary = false;
  std::string SummaryText;

  // Row r's cells as they are painted, valid until the next call.
  const TStrArray &RowAt(size_t r) {
    row_.clear();
    Fill(r, row_, links_);
    for (std::string &cell : row_) cell = Painted(cell);
    return row_;
  }
  TImageAndPrintObj::TTableRowSource RowSource() {
    return [this](size_t r) -> const TStrArray & { return RowAt(r); };
  }

private:
  TStrArray row_;
  TBooleanArray links_;
};

void SetError(std::string *error, const std::string &text) {
  if (error) *error = text;
}

// One run of progress over the steps of a picture: making its cells (a
// table's are made as they are measured and drawn), measuring them, drawing
// them (and writing the file), each about a row at a time. Without a progress function nothing is asked and nothing stops.
// Every few hundred rows it sees that the drawing's room is still free
// (CheckFreeRoom throws std::bad_alloc when it is not).
class TPicturePace {
public:
  TPicturePace(const TOutputProgress &progress, int64_t rows) : progress_(progress), total_(3 * rows) {}
  bool Asks() const { return static_cast<bool>(progress_); }
  bool Stopped() const { return stopped_; }
  // After rows more rows; false once stopped.
  bool Rows(int64_t rows) {
    if (stopped_) return false;
    done_ += rows;
    if (done_ - roomSeen_ >= kRowsPerRoomCheck) {
      roomSeen_ = done_;
      CheckFreeRoom(kDrawingRoomBytes);
    }
    if (!progress_ || done_ - asked_ < kRowsPerAsk) return true;
    asked_ = done_;
    stopped_ = !progress_(std::min(done_, total_), total_);
    return !stopped_;
  }
  // A step that is not taken: its rows leave the total.
  void WithoutStep(int64_t rows) { total_ = std::max<int64_t>(0, total_ - rows); }
  // One more question, where input can run; false once stopped.
  bool Ask() {
    if (stopped_) return false;
    if (progress_) stopped_ = !progress_(std::min(done_, total_), total_);
    return !stopped_;
  }
  // A table printed in bands draws its rows once per band: the drawing
  // step takes that many passes, and what is done keeps its share of the
  // whole, so the count reaches the total when the last band is drawn.
  void DrawPasses(int64_t passes) {
    if (passes <= 1) return;
    done_ *= passes;
    asked_ *= passes;
    roomSeen_ *= passes;
    total_ *= passes;
  }
  // The engine asks once per kRowsPerAsk rows of its own, also without a
  // progress function: the room is seen to as it draws.
  void Follow(TImageAndPrintObj &engine) {
    engine.KeepGoing = [this] { return Rows(kRowsPerAsk); };
    engine.OnTableBands = [this](size_t bands) { DrawPasses(static_cast<int64_t>(bands)); };
  }

private:
  static constexpr int64_t kRowsPerAsk = 16;
  static constexpr int64_t kRowsPerRoomCheck = 256;
  const TOutputProgress progress_;
  int64_t total_, done_ = 0, asked_ = 0, roomSeen_ = 0;
  bool stopped_ = false;
};

// Hands the engine to the pace while it lives, and takes it back.
class TFollowedEngine {
public:
  TFollowedEngine(TImageAndPrintObj &engine, TPicturePace &pace)
      : engine_(engine), keepGoing_(engine.KeepGoing), onTableBands_(engine.OnTableBands) {
    pace.Follow(engine);
  }
  ~TFollowedEngine() {
    engine_.KeepGoing = std::move(keepGoing_);
    engine_.OnTableBands = std::move(onTableBands_);
  }
  TFollowedEngine(const TFollowedEngine &) = delete;
  TFollowedEngine &operator=(const TFollowedEngine &) = delete;

private:
  TImageAndPrintObj &engine_;
  std::function<bool()> keepGoing_;
  std::function<void(size_t)> onTableBands_;
};

// The settings in the order the engine is given them; print leaves AutoSize
// and the background as created.
void HandOverSettings(const TFileListViewExportFormatInfo &info, TImageAndPrintObj &engine, bool withPrintSettings) {
  if (withPrintSettings) {
    engine.SetFontSize(info.PrintFontSize);
    engine.SetFontName(info.PrintFontName);
    engine.SetFontColor(info.PrintFontColor);
    engine.SetLineSpacing(info.PrintLineSpacing);
    engine.SetMarginTop(info.PrintMarginTop);
    engine.SetMarginRight(info.PrintMarginRight);
    engine.SetMarginLeft(info.PrintMarginLeft);
    engine.SetMarginBottom(info.PrintMarginBottom);
    return;
  }
  engine.AutoSize = true;
  engine.SetFontSize(info.ImageFontSize);
  engine.SetFontName(info.ImageFontName);
  engine.SetFontColor(info.ImageFontColor);
  engine.SetLineSpacing(info.ImageLineSpacing);
  engine.SetColorBackground(info.ImageBackgroundColor);
  engine.SetMarginTop(info.ImageMarginTop);
  engine.SetMarginRight(info.ImageMarginRight);
  engine.SetMarginLeft(info.ImageMarginLeft);
  engine.SetMarginBottom(info.ImageMarginBottom);
}

bool AsTextStyle(const TFileListViewExportFormatInfo &info, bool withPrintSettings) {
  return withPrintSettings ? info.PrintAsText : info.ImageAsText;
}

// The text up to (not including) the CR LF that ends its maxLines-th line.
void CutAfterLines(std::string &text, int32_t maxLines) {
  if (maxLines <= 0) return;
  size_t pos = 0;
  for (int32_t line = 0; line < maxLines; ++line) {
    pos = text.find("\r\n", pos);
    if (pos == std::string::npos) return;
    if (line + 1 < maxLines) pos += 2;
  }
  text.resize(pos);
}

// The table's rows, made when asked for: making them is no step of its own
// for progress.
void MakeTableRows(const TFileListExportSource &list, int32_t maxRows, TListDrawing &d, TPicturePace &pace) {
  size_t rows = 0, columns = 0;
  if (!GetExportTableRows(list, false, false, false, rows, columns, d.Fill))
    GetExportGroupedTableRows(list, true, false, rows, columns, d.Fill);
  if (maxRows > 0) rows = std::min(rows, static_cast<size_t>(maxRows));
  d.Rows = rows;
  pace.WithoutStep(list.ItemCount());
}

// False when progress stopped it.
bool PrepareDrawing(const TFileListExportSource &list, bool withPrintSettings, int32_t maxRows, TListDrawing &d,
                    TPicturePace &pace) {
  const TFileListViewExportFormatInfo &info = list.ExportFormatInfo();
  d.AsText = AsTextStyle(info, withPrintSettings);
  if (d.AsText) {
    // The TXT text with its cells isolated, as a screen paints it.
    if (!pace.Asks()) {
      GetExportTextForPainting(list, d.Text, etsTXT);
    } else if (!GetExportTextForPainting(list, d.Text, etsTXT, [&pace](int64_t, int64_t) { return pace.Rows(32); })) {
      return false;
    }
    CutAfterLines(d.Text, maxRows);
    return true;
  }
  const bool grouped = list.GroupingInForce();
  d.CaptionRow = info.ShowColumnHeaders && !(grouped && info.GroupColumnHeaders);
  d.Heading = info.ShowHeading && !info.Heading.empty();
  d.HeadingText = Painted(info.Heading);
  MakeTableRows(list, maxRows, d, pace);
  TFileListViewExportColumnFormatInfoArray formats;
  GetExportColumnFormatInfo(list, formats);
  d.Columns.reserve(formats.size());
  for (const auto &f : formats) d.Columns.push_back({f.Alignment, Painted(f.Caption)});
  d.Summary = HasExportSummary(list);
  if (d.Summary) {
    d.EmptyLineBeforeSummary = grouped;
    d.SummaryText = GetExportSummary(list);
  }
  return true;
}

// Follows the engine's growth rules (AutoSize) line by line without drawing.
// Widths are measured through the engine, whose cache the drawing then uses;
// a table's measure is the engine's own, which its drawing takes over.
class TPictureMeasure {
public:
  TPictureMeasure(TImageAndPrintObj &engine, TPicturePace &pace)
      : e_(engine), pace_(pace), width_(engine.Width()), height_(engine.Height()), y_(engine.MarginTopPixels()),
        x_(engine.MarginLeftPixels()), sp_(engine.LineSpacingPixels()), mr_(engine.MarginRightPixels()),
        mb_(engine.MarginBottomPixels()) {}

  void TextLine(std::string_view text) {
    Grow(x_ + e_.TextWidth(text) + mr_, y_ + e_.TextHeight() + sp_ + mb_);
    Advance(e_.TextHeight());
  }

  void Text(std::string_view text) {
    if (text.find("\r\n") == std::string_view::npos) {
      TextLine(text);
      return;
    }
    const int64_t lines = TImageAndPrintObj::CountTextLines(text);
    Grow(0, y_ + mb_ + lines * e_.TextHeight() + (lines - 1) * sp_);
    size_t start = 0;
    for (;;) {
      if (!pace_.Rows(1)) return;
      const size_t end = text.find("\r\n", start);
      TextLine(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
      if (end == std::string_view::npos) break;
      start = end + 2;
    }
  }

  void Table(size_t rowCount, const TImageAndPrintObj::TTableRowSource &rowAt, const TIPOColumnInfoRecArr &columns,
             bool captionRow, TImageAndPrintObj::TTableMeasure &measure) {
    {
      // The engine asks the pace as it measures the rows.
      const TFollowedEngine followed(e_, pace_);
      if (!e_.MeasureTable(rowCount, rowAt, columns, captionRow, measure)) return;
    }
    const size_t cols = measure.Columns;
    int64_t right = x_;
    for (size_t c = 0; c < cols; ++c) right += measure.Widths[c] + (c + 1 < cols ? e_.ColSpacingPixels() : 0);
    const int64_t lines = static_cast<int64_t>(rowCount) + (captionRow ? 1 : 0);
    const int64_t h = e_.TextHeight();
    Grow(right + mr_, y_ + mb_ + lines * h + (lines - 1) * sp_);
    if (captionRow) Advance(measure.CaptionHeight);
    // All rows at once: the first may follow the first-line rule, the rest add the spacing.
    Advance(h);
    y_ += (static_cast<int64_t>(rowCount) - 1) * (h + sp_);
  }

  void SetStyle(bool bold, bool italic, bool underline, bool strikeOut) {
    e_.SetFontBold(bold);
    e_.SetFontItalic(italic);
    e_.SetFontUnderline(underline);
    e_.SetFontStrikeOut(strikeOut);
  }

  int64_t Width() const { return width_; }
  int64_t Height() const { return height_; }

private:
  void Grow(int64_t w, int64_t h) {
    width_ = std::max(width_, w);
    height_ = std::max(height_, h);
  }
  void Advance(int64_t lineHeight) {
    if (!first_) y_ += sp_;
    y_ += lineHeight;
    first_ = false;
  }

  TImageAndPrintObj &e_;
  TPicturePace &pace_;
  int64_t width_, height_, y_;
  int64_t x_, sp_, mr_, mb_;
  // A fresh engine's first line has no spacing above it.
  bool first_ = true;
};

void MeasureDrawing(TImageAndPrintObj &engine, TListDrawing &d, int64_t &width, int64_t &height,
                    TPicturePace &pace) {
  TPictureMeasure m(engine, pace);
  if (d.AsText) {
    if (!d.Text.empty()) m.Text(d.Text);
  } else {
    const bool bold = engine.FontBold(), italic = engine.FontItalic();
    if (d.Heading) {
      m.SetStyle(true, italic, engine.FontUnderline(), engine.FontStrikeOut());
      m.TextLine(d.HeadingText);
      m.TextLine("");
      m.SetStyle(false, italic, engine.FontUnderline(), engine.FontStrikeOut());
    }
    m.Table(d.Rows, d.RowSource(), d.Columns, d.CaptionRow, d.TableMeasure);
    if (d.Summary) {
      if (d.EmptyLineBeforeSummary) m.TextLine("");
      m.SetStyle(engine.FontBold(), true, engine.FontUnderline(), engine.FontStrikeOut());
      m.TextLine(d.SummaryText);
    }
    m.SetStyle(bold, italic, engine.FontUnderline(), engine.FontStrikeOut());
  }
  width = m.Width();
  height = m.Height();
}

// Printer pages have a fixed width: a line of the text style wider than the
// page goes on in further lines instead of losing the columns past the edge.
// The text is monospace: the share of code points that fits is found once
// and only shortened where a piece is wider, so each piece is measured once.
std::string WrappedToPage(TImageAndPrintObj &engine, const std::string &text) {
  const int64_t available = int64_t{engine.Width()} - engine.MarginRightPixels() - engine.X();
  if (available <= 0) return text;
  std::string out;
  out.reserve(text.size());
  size_t perLine = 0;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find("\r\n", start);
    const std::string_view line(text.data() + start, (end == std::string::npos ? text.size() : end) - start);
    const int32_t width = engine.TextWidth(line);
    if (width <= available) {
      out += line;
    } else {
      std::vector<size_t> starts = UTF8CodePointStarts(line);
      const size_t count = starts.size();
      starts.push_back(line.size());
      if (perLine == 0)
        perLine = std::max<size_t>(1, static_cast<size_t>(static_cast<double>(count) * available / width));
      for (size_t i = 0; i < count;) {
        size_t n = std::min(perLine, count - i);
        auto piece = [&] { return line.substr(starts[i], starts[i + n] - starts[i]); };
        while (n > 1 && engine.TextWidth(piece()) > available) --n;
        out += piece();
        i += n;
        if (i < count) out += "\r\n";
      }
    }
    if (end == std::string::npos) break;
    out += "\r\n";
    start = end + 2;
  }
  return out;
}

void Draw(TImageAndPrintObj &engine, TListDrawing &d) {
  engine.ResetPosition();
  if (d.AsText) {
    // An empty list has an empty text: nothing to draw, not even an empty line.
    if (d.Text.empty()) return;
    if (engine.Mode() == ipoModePrinter) engine.AddText(WrappedToPage(engine, d.Text), taLeftJustify, true);
    else engine.AddText(d.Text, taLeftJustify, true);
    return;
  }
  if (d.Heading) {
    engine.SetFontBold(true);
    engine.AddTextLine(d.HeadingText, taLeftJustify, true);
    engine.AddTextLine("", taLeftJustify, true);
    engine.SetFontBold(false);
  }
  engine.AddTable(d.Rows, d.RowSource(), d.Columns, d.CaptionRow, &d.TableMeasure);
  if (d.Summary) {
    if (d.EmptyLineBeforeSummary) engine.AddTextLine("", taLeftJustify, true);
    engine.SetFontItalic(true);
    engine.AddTextLine(d.SummaryText, taLeftJustify, true);
  }
}

bool WithinLimits(int64_t width, int64_t height, const TListPictureLimits &limits) {
  return width <= limits.MaxSide && height <= limits.MaxSide && width * height <= limits.MaxPixels;
}

// The least height a picture of the list's rows can have: every entry takes
// a line. Checked before the cells are made, so that a list far beyond the
// limits is refused at once.
int64_t LeastPictureHeight(TImageAndPrintObj &engine, int64_t rows) {
  if (rows <= 0) return 0;
  return engine.MarginTopPixels() + rows * engine.TextHeight() + (rows - 1) * engine.LineSpacingPixels() +
         engine.MarginBottomPixels();
}

// Settings, content, measuring and the limit check: what every public
// operation does before drawing. For an engine that grows, width and height
// are the picture's size. False with error empty when progress stopped it.
bool Prepare(const TFileListExportSource &list, TImageAndPrintObj &engine, bool withPrintSettings,
             const TListPictureLimits &limits, std::string *error, TPicturePace &pace, TListDrawing &d,
             int64_t &width, int64_t &height) {
  // Measuring lays text out through Qt already.
  CheckFreeRoom(kDrawingRoomBytes);
  const TFileListViewExportFormatInfo &info = list.ExportFormatInfo();
  HandOverSettings(info, engine, withPrintSettings);
  if (AsTextStyle(info, withPrintSettings)) engine.SetFontName(ListMonospaceFontName(info));
  const bool grows = engine.AutoSize && engine.Mode() != ipoModePrinter;
  if (grows) {
    int64_t rows = list.ItemCount();
    if (limits.MaxRows > 0) rows = std::min<int64_t>(rows, limits.MaxRows);
    const int64_t least = LeastPictureHeight(engine, rows);
    if (least > limits.MaxSide) {
      SetError(error, TextWith(txThePictureWouldBeAtLeast, {{"<H>", std::to_string(least)}}));
      return false;
    }
  }
  if (!PrepareDrawing(list, withPrintSettings, limits.MaxRows, d, pace)) return false;
  if (grows) {
    MeasureDrawing(engine, d, width, height, pace);
    if (pace.Stopped()) return false;
    if (!WithinLimits(width, height, limits)) {
      SetError(error, PictureTooLargeText(width, height));
      return false;
    }
  }
  return true;
}

// Prepare and the drawing: the steps every operation but a save shares.
bool Render(const TFileListExportSource &list, TImageAndPrintObj &engine, bool withPrintSettings,
            const TListPictureLimits &limits, std::string *error, TPicturePace &pace) {
  TListDrawing d;
  int64_t width = 0, height = 0;
  if (!Prepare(list, engine, withPrintSettings, limits, error, pace, d, width, height)) return false;
  if (engine.AutoSize && engine.Mode() != ipoModePrinter) {
    // The final size at once: one allocation of exactly the picture instead
    // of growth steps that leave up to half as much again unused.
    engine.SetWidth(static_cast<int32_t>(width));
    engine.SetHeight(static_cast<int32_t>(height));
  }
  CheckFreeRoom(kDrawingRoomBytes);
  Draw(engine, d);
  if (engine.Stopped()) return false;
  if (!engine.SurfaceOk()) {
    SetError(error, engine.LastError());
    return false;
  }
  return true;
}

std::unique_ptr<TImageAndPrintObj> CreateEngine(const TFileListExportSource &list, int32_t mode) {
  switch (mode) {
  case limImage:
    return TImageAndPrintObj::CreateBitmap(10, 10, list.ExportFormatInfo().ImageBackgroundColor);
  case limPrinter:
    return TImageAndPrintObj::CreatePrinter(false, "", "");
  case limPrintLayout:
    return TImageAndPrintObj::CreatePrinter(true, "", "");
  default:
    return nullptr;
  }
}

// The engine of a mode with the list drawn on it; nullptr with the reason
// in error, or with error empty when progress stopped it.
std::unique_ptr<TImageAndPrintObj> RenderedEngine(const TFileListExportSource &list, int32_t mode,
                                                  const TListPictureLimits &limits, std::string *error,
                                                  TPicturePace &pace) {
  auto engine = CreateEngine(list, mode);
  if (!engine) {
    SetError(error, "Unknown picture layout " + std::to_string(mode) + ".");
    return nullptr;
  }
  const TFollowedEngine followed(*engine, pace);
  if (!Render(list, *engine, mode != limImage, limits, error, pace)) return nullptr;
  return engine;
}

// A picture file drawn in strips and written as they are done: a long
// list's picture is never held whole.
bool SavePicture(const TFileListExportSource &list, const std::string &fileName, TPictureFileFormat format,
                 int64_t stripBytes, std::string *error, const TOutputProgress &progress) {
  TListPictureLimits limits;
  limits.MaxSide = format == pffJPEG ? kJPEGMaxSide : TImageAndPrintObj::kMaxSurfaceSide;
  TPicturePace pace(progress, list.ItemCount());
  auto engine = CreateEngine(list, limImage);
  const TFollowedEngine followed(*engine, pace);
  TListDrawing d;
  int64_t width = 0, height = 0;
  if (!Prepare(list, *engine, false, limits, error, pace, d, width, height)) return false;
  CheckFreeRoom(kDrawingRoomBytes);
  const bool ok = engine->SaveDrawn(fileName, format, static_cast<int32_t>(width), static_cast<int32_t>(height),
                                    [&] { Draw(*engine, d); }, stripBytes);
  if (!ok && !engine->Stopped())
    SetError(error, engine->LastError().empty() ? TextTable[txThePictureCouldNotBeWritten] : engine->LastError());
  return ok;
}

// Qt's PDF engine writes a file it opens by name and takes no notice of a
// failed write. It gets a pipe instead (by its /proc name), and a thread
// hands what comes through to the file that replaces the target, where a
// failed write is seen. So a print goes where every save goes: into an
// unnamed file beside the target, or one named as its temporaries are, which
// the next save there removes when a killed print left it.
class TPrintPipe {
public:
  explicit TPrintPipe(TFileReplacer &file) : file_(file) {
    // Taken first, here: memory that runs out must not end the thread's body.
    buffer_.resize(size_t{1} << 18);
    int ends[2];
    if (::access("/proc/self/fd", X_OK) != 0 || ::pipe2(ends, O_CLOEXEC) != 0) {
      error_ = errno;
      return;
    }
    read_ = ends[0];
    write_ = ends[1];
    struct stat st {};
    if (::fstat(read_, &st) == 0) {
      device_ = st.st_dev;
      inode_ = st.st_ino;
    }
    // Fewer hand-overs; a system that allows less keeps its default.
    [[maybe_unused]] const int sized = ::fcntl(write_, F_SETPIPE_SZ, 1 << 20);
    try {
      name_ = "/proc/self/fd/" + std::to_string(write_);
      thread_ = std::thread([this] { Drain(); });
    } catch (const std::system_error &e) {
      name_.clear();
      error_ = e.code().value();
      threadRefused_ = !ThreadRefusedForMemory(error_, DefaultThreadStackBytes());
    } catch (...) {
      // Memory: no destructor runs after a constructor that throws.
      ::close(read_);
      ::close(write_);
      throw;
    }
  }
  ~TPrintPipe() { Finish(); }
  TPrintPipe(const TPrintPipe &) = delete;
  TPrintPipe &operator=(const TPrintPipe &) = delete;

  // The name the printer opens; empty, with Error(), when there is no pipe.
  const std::string &Name() const { return name_; }
  int Error() const { return error_; }
  // The system refused the thread while there was room for its stack: the
  // process limit, not the pipe, kept it.
  bool ThreadRefused() const { return threadRefused_; }
  // errno of a failed read of the pipe, 0 when none failed.
  int ReadError() const { return readError_; }
  // Set once a write or a read failed; the replacing file knows why a write failed.
  bool Failed() const { return failed_; }
  // Once the printer has its own end open (or could not open it): the pipe
  // then ends with the print.
  void CloseOurEnd() {
    if (write_ >= 0) ::close(write_);
    write_ = -1;
  }
  // For a print that failed: an engine that was abandoned unended keeps
  // its own end of the pipe open, which is closed here (found among
  // the open files without taking memory), so that the pipe ends.
  void Abandon() {
    CloseOurEnd();
    const int dir = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    alignas(8) char buffer[4096];
    for (;;) {
      const long n = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer);
      if (n <= 0) break;
      for (long at = 0; at < n;) {
        const auto *entry = reinterpret_cast<const dirent64 *>(buffer + at);
        at += entry->d_reclen;
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        struct stat st {};
        if (end == entry->d_name || *end != '\0' || fd == dir || fd == read_) continue;
        if (::fstat(static_cast<int>(fd), &st) == 0 && S_ISFIFO(st.st_mode) && st.st_dev == device_ &&
            st.st_ino == inode_)
          ::close(static_cast<int>(fd));
      }
    }
    ::close(dir);
  }
  // Waits until everything printed is written; false when a write failed.
  bool Finish() {
    CloseOurEnd();
    if (thread_.joinable()) thread_.join();
    if (read_ >= 0) ::close(read_);
    read_ = -1;
    return !failed_;
  }

private:
  // Reads to the end even after a failed write, so that the printer never
  // waits on a full pipe.
  void Drain() {
    for (;;) {
      const ssize_t n = ::read(read_, buffer_.data(), buffer_.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        // Not seen on a pipe of our own; said rather than lost.
        readError_ = errno;
        failed_ = true;
      }
      if (n <= 0) return;
      if (!failed_ && !file_.Write(buffer_.data(), static_cast<size_t>(n))) failed_ = true;
    }
  }

  TFileReplacer &file_;
  int read_ = -1, write_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  int error_ = 0, readError_ = 0;
  bool threadRefused_ = false;
  std::string name_;
  std::vector<char> buffer_;
  std::atomic<bool> failed_{false};
  std::thread thread_;
};

// Prints on the printer the caller set up (toFile: into a file that replaces
// the old one); afterStart runs once the print job has opened its output or
// failed to. Memory that runs out ends the job as a stopped one, in the room
// held back for it, and goes on to the caller (RunCommand); not even that
// room abandons the job unended.
bool PrintOn(const TFileListExportSource &list, std::unique_ptr<QPrinter> printer, const std::string &title,
             std::string *error, const TOutputProgress &progress, bool toFile,
             const std::function<void()> &afterStart = {}) {
  CheckFreeRoom(kDrawingRoomBytes);
  // Outlives the engine: the pages' buffers are free when it ends.
  const TPrintHeapBounds heapBounds;
  auto engine = TImageAndPrintObj::CreatePrinter(std::move(printer), title);
  if (afterStart) afterStart();
  if (!engine->Printing()) {
    SetError(error, engine->LastError());
    engine->Finish();
    return false;
  }
  TPicturePace pace(progress, list.ItemCount());
  bool drawn = false, ended = false;
  TMemoryReserve endRoom;
  try {
    endRoom.Hold(kPrintEndRoomBytes);
    {
      const TFollowedEngine followed(*engine, pace);
      drawn = Render(list, *engine, true, {}, error, pace);
    }
    // The document's end is written with room to spare.
    if (drawn) CheckFreeRoom(kDrawingRoomBytes);
    ended = engine->Finish();
  } catch (const std::bad_alloc &) {
    endRoom.Release();
    try {
      engine->Discard();
    } catch (const std::bad_alloc &) {
      engine->Abandon();
    }
    throw;
  }
  if (!ended) SetError(error, engine->LastError());
  if (!drawn || !ended) return false;
  // Freeing a long print's pages takes a step of its own. A stop there still
  // keeps the old file where one is written; a printer has the whole job.
  const bool stopped = !pace.Ask();
  return !(stopped && toFile);
}

} // namespace

std::unique_ptr<TImageAndPrintObj> CreateListImage(const TFileListExportSource &list, int32_t mode,
                                                   const TListPictureLimits &limits, std::string *error,
                                                   const TOutputProgress &progress) {
  TPicturePace pace(progress, list.ItemCount());
  return RenderedEngine(list, mode, limits, error, pace);
}

bool RenderToImageAndPrintObj(const TFileListExportSource &list, TImageAndPrintObj &engine, bool withPrintSettings,
                              const TListPictureLimits &limits, std::string *error) {
  TPicturePace pace({}, list.ItemCount());
  return Render(list, engine, withPrintSettings, limits, error, pace);
}

bool MeasureListPicture(const TFileListExportSource &list, TImageAndPrintObj &engine, bool withPrintSettings,
                        int32_t maxRows, int64_t &width, int64_t &height) {
  width = height = 0;
  const TFileListViewExportFormatInfo &info = list.ExportFormatInfo();
  HandOverSettings(info, engine, withPrintSettings);
  if (!engine.AutoSize || engine.Mode() == ipoModePrinter) return false;
  CheckFreeRoom(kDrawingRoomBytes);
  if (AsTextStyle(info, withPrintSettings)) engine.SetFontName(ListMonospaceFontName(info));
  TListDrawing d;
  TPicturePace pace({}, list.ItemCount());
  PrepareDrawing(list, withPrintSettings, maxRows, d, pace);
  MeasureDrawing(engine, d, width, height, pace);
  return true;
}

bool Print(const TFileListExportSource &list, std::unique_ptr<QPrinter> printer, const std::string &title,
           std::string *error, const TOutputProgress &progress) {
  if (!printer || printer->outputFormat() != QPrinter::PdfFormat || printer->outputFileName().isEmpty())
    return PrintOn(list, std::move(printer), title, error, progress, false);
  // A PDF file is written as every save writes: a stopped or failed print
  // keeps the old file. Not even the file and its pipe are set up without
  // the room a print starts with.
  CheckFreeRoom(kDrawingRoomBytes);
  const std::string target = printer->outputFileName().toStdString();
  TFileWriteFailure failure;
  const bool written = ReplaceFileContent(
      target,
      [&](TFileReplacer &file) {
        TPrintPipe pipe(file);
        if (pipe.Name().empty()) {
          SetError(error, pipe.ThreadRefused()
                              ? TextWith(txTheFileCouldNotBeWritten, {{"<C>", ThreadRefusalCause()}})
                              : TextWith(txCannotCreateATemporaryFileE, {{"<E>", SystemErrorText(pipe.Error())}}));
          return false;
        }
        printer->setOutputFileName(QString::fromStdString(pipe.Name()));
        // A failed write stops a print that hears of its progress.
        TOutputProgress watched;
        if (progress) watched = [&](int64_t done, int64_t total) { return !pipe.Failed() && progress(done, total); };
        bool printed = false;
        try {
          printed = PrintOn(list, std::move(printer), title, error, watched, true, [&pipe] { pipe.CloseOurEnd(); });
        } catch (const std::bad_alloc &) {
          // The old file stays: the replacing file goes with the pipe.
          pipe.Abandon();
          throw;
        }
        if (!pipe.Finish() && pipe.ReadError() != 0)
          SetError(error, TextWith(txCannotReadATemporaryFileE, {{"<E>", SystemErrorText(pipe.ReadError())}}));
        return !pipe.Failed() && printed;
      },
      &failure);
  SetFailureText(error, failure);
  return written;
}

bool CopyImageToClipboard(const TFileListExportSource &list, bool printLayout, std::string *error,
                          const TOutputProgress &progress) {
  auto engine = CreateListImage(list, printLayout ? limPrintLayout : limImage, {}, error, progress);
  if (!engine) return false;
  const QImage image = engine->GetBitmap();
  QClipboard *clipboard = QGuiApplication::clipboard();
  if (image.isNull()) {
    // Rendered whole, so only the copy's memory can be missing.
    SetError(error, PictureNoMemoryText(engine->Width(), engine->Height()));
    return false;
  }
  if (!clipboard) {
    SetError(error, "There is no clipboard.");
    return false;
  }
  clipboard->setImage(image);
  return true;
}

bool SaveListPicture(const TFileListExportSource &list, const std::string &fileName, TPictureFileFormat format,
                     int64_t stripBytes, std::string *error, const TOutputProgress &progress) {
  return SavePicture(list, fileName, format, stripBytes, error, progress);
}

bool SaveAsBMP(const TFileListExportSource &list, const std::string &fileName, std::string *error,
               const TOutputProgress &progress) {
  return SavePicture(list, fileName, pffBMP, TImageAndPrintObj::kStripBytes, error, progress);
}

bool SaveAsPNG(const TFileListExportSource &list, const std::string &fileName, std::string *error,
               const TOutputProgress &progress) {
  return SavePicture(list, fileName, pffPNG, TImageAndPrintObj::kStripBytes, error, progress);
}

bool SaveAsJPG(const TFileListExportSource &list, const std::string &fileName, std::string *error,
               const TOutputProgress &progress) {
  return SavePicture(list, fileName, pffJPEG, TImageAndPrintObj::kStripBytes, error, progress);
}

bool SaveAsGIF(const TFileListExportSource &, const std::string &) { return false; }

std::string DefaultMonospaceFontName() { return DefaultMonospaceFontName(QFontDatabase::families()); }

std::string DefaultMonospaceFontName(const QStringList &families) {
  std::string name = GetMonospaceFontName(std::string(), families);
  if (name.empty()) name = QFontDatabase::systemFont(QFontDatabase::FixedFont).family().toStdString();
  // Even without a font configuration the family must be a name.
  if (name.empty() || name == kNotGiven) name = "monospace";
  return name;
}

std::string ListMonospaceFontName(const TFileListViewExportFormatInfo &info) {
  if (info.MonospaceFontName.empty() || info.MonospaceFontName == kNotGiven) return DefaultMonospaceFontName();
  return info.MonospaceFontName;
}

std::string TListMonospaceFont::GetMonospaceFontName(const std::string &defaultName) {
  const std::string found = ombrix::GetMonospaceFontName(std::string(), QFontDatabase::families());
  if (!found.empty()) return found;
  if (!defaultName.empty() && defaultName != kNotGiven) return defaultName;
  return DefaultMonospaceFontName();
}

} // namespace ombrix
