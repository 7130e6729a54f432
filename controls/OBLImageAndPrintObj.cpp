/*
 * Draws text lines, tables, horizontal rules and header graphics onto one of three surfaces, and
 * saves the pictures as BMP, PNG or JPEG: a growable RGB32 bitmap measured in pixels, the same
 * bitmap measured in centimetres for a page layout preview, or a QPainter on a QPrinter. Drawing
 * moves a cursor (x_, y_) down the surface. In the bitmap modes AutoSize grows the buffer ahead of
 * each line, while printer mode breaks pages and draws headers and footers. SaveDrawn instead
 * replays a caller's drawing into a band of rows that slides down the picture, so the band's
 * finished rows go to a row writer and the whole picture never sits in memory; Reach moves or
 * grows that band before each draw. Long loops ask KeepGoing through Going, and once it says no,
 * or a band fails, drawing and saving stop; finished_ keeps Finish, Discard and the destructor
 * from ending a job twice.
 */
#include "controls/OBLImageAndPrintObj.h"

#include "base/OBLBasicNumbers.h"
#include "base/OBLBasicSplit.h"
#include "base/OBLBasicStrings.h"
#include "base/OBLFileReplace.h"
#include "controls/OBLControlHelpers.h"
#include "controls/TableBands.h"
#include "texts/SprFailureTexts.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>
#include <QPaintEngine>
#include <QPalette>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace ombrix {

namespace {

// Rows or lines drawn between two questions to KeepGoing: a few
// milliseconds of drawing at most.
constexpr size_t kRowsPerAsk = 16;

// The widths kept per font: a few hundred KiB at most.
constexpr size_t kWidthCacheEntries = 4096;
// 256 KiB of text keys per font, counted by the bytes of the texts themselves; the cached widths
// are not counted.
constexpr size_t kWidthCacheBytes = size_t{256} << 10;
// The cells' widths a table keeps from its measuring for its drawing.
constexpr size_t kRowWidthBytes = size_t{1} << 20;
// Marks a kept cell width that did not fit in 16 bits, so the drawing measures that cell again.
constexpr uint16_t kNotKept = UINT16_MAX;

constexpr int kBitmapDotsPerMeter = 3780;      // 96 dpi
constexpr int kPageLayoutDotsPerMeter = 2835;  // 72 dpi, 28.35 px/cm

// A picture of a long list takes a gigabyte and more, all of it filled with
// the background before the first line is drawn: faulting it in 4 KiB pages
// cost more than filling and drawing together, so large buffers ask the
// kernel for huge pages.
constexpr size_t kHugePageAdviceBytes = size_t{8} << 20;

// Only buffers of 8 MiB or more get the advice. The start is rounded up and the end rounded down
// to whole pages, so that only the pages that lie fully inside the allocation are named.
void AdviseHugePages(void *buffer, size_t bytes) {
  if (bytes < kHugePageAdviceBytes) return;
  // madvise needs a page-aligned start; the allocation's head stays as it is.
  const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  // With 4096-byte pages, a buffer at 0x1010 begins its advice at 0x2000.
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(buffer) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(buffer) + bytes) & ~(page - 1);
  // A buffer shorter than one whole page after rounding gets no advice; a failing madvise is
  // ignored, since the advice only affects speed.
  if (end > begin) ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}

// A text of the table that names a picture's size; a translation that
// parts the two numbers gets them one by one.
std::string PictureSizeText(int32_t id, int64_t width, int64_t height) {
  // The whole "<W> x <H>" pair is replaced first so that it gets the joined size text; a
  // translation that places the numbers apart still finds "<W>" and "<H>" on their own.
  return TextWith(id, {{"<W> x <H>", SizeInReason(width, height)},
                       {"<W>", std::to_string(width)},
                       {"<H>", std::to_string(height)}});
}

// Out-of-range results saturate rather than wrap: 3000000000 becomes INT32_MAX, and a value below
// INT32_MIN becomes INT32_MIN.
int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

std::string PictureTooLargeText(int64_t width, int64_t height) {
  return PictureSizeText(txThePictureWouldBeWX, width, height);
}

std::string PictureNoMemoryText(int64_t width, int64_t height) {
  return PictureSizeText(txThereIsNotEnoughMemoryFor, width, height);
}

// ---- construction --------------------------------------------------------

TImageAndPrintObj::TImageAndPrintObj(TIPOOutputMode mode) : mode_(mode) {
  // Page layout measures its picture in print points, and the bitmap in screen pixels; the value
  // is later written into every QImage this object creates.
  dotsPerMeter_ = mode == ipoModePageLayout ? kPageLayoutDotsPerMeter : kBitmapDotsPerMeter;
}

std::unique_ptr<TImageAndPrintObj> TImageAndPrintObj::CreateBitmap(int32_t width, int32_t height,
                                                                    TColor background) {
  std::unique_ptr<TImageAndPrintObj> obj(new TImageAndPrintObj(ipoModeBitmap));
  // A negative size counts as empty, but the buffer still gets at least 1x1, so that the painter
  // has a device to begin on.
  width = std::max(width, 0);
  height = std::max(height, 0);
  obj->colorBackground_ = background;
  // When the size is refused or memory runs short, width_ and height_ stay zero; surfaceOk_ and
  // lastError_ then hold the reason for Save.
  if (obj->EnsureCapacity(std::max(width, 1), std::max(height, 1))) {
    obj->width_ = width;
    obj->height_ = height;
    obj->FillRect(0, 0, width, height, background);
  }
  // Setting 10 first guarantees that the call with 12 differs from the stored size, so that 12
  // always reaches font_ and the painter, whatever fontSize_ held before.
  obj->SetFontSize(10);
  obj->SetFontSize(12);
  // In bitmap mode the measures are pixels: a 12 px margin on each side and 15 px between table
  // columns.
  obj->SetMarginTop(12);
  obj->SetMarginRight(12);
  obj->SetMarginBottom(12);
  obj->SetMarginLeft(12);
  obj->SetLineSpacing(0);
  obj->SetColSpacing(15);
  obj->ResetPosition();
  return obj;
}

std::unique_ptr<TImageAndPrintObj> TImageAndPrintObj::CreatePrinter(bool preview, const std::string &title,
                                                                     const std::string &printerName) {
  if (preview) {
    // A preview starts as a white 1x1 page-layout bitmap and relies on AutoSize to grow as lines
    // and tables are added; its margins are in centimetres.
    std::unique_ptr<TImageAndPrintObj> obj(new TImageAndPrintObj(ipoModePageLayout));
    obj->AutoSize = true;
    obj->colorBackground_ = 0xFFFFFF;
    if (obj->EnsureCapacity(1, 1)) {
      obj->width_ = 1;
      obj->height_ = 1;
      obj->FillRect(0, 0, 1, 1, 0xFFFFFF);
    }
    obj->SetFontSize(10);
    obj->SetFontSize(12);
    obj->SetMarginTop(1.5);
    obj->SetMarginBottom(1.5);
    obj->SetMarginLeft(1.3);
    obj->SetMarginRight(1.3);
    obj->SetLineSpacing(0);
    obj->SetColSpacing(0.7);
    obj->ResetPosition();
    return obj;
  }
  // An unknown name keeps the current (default) printer.
  QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (!printerName.empty()) {
    const QPrinterInfo named = QPrinterInfo::printerInfo(ToQ(printerName));
    if (!named.isNull()) info = named;
  }
  std::unique_ptr<QPrinter> printer;
  if (!info.isNull()) {
    printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  } else {
    printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  }
  return CreatePrinter(std::move(printer), title);
}

std::unique_ptr<TImageAndPrintObj> TImageAndPrintObj::CreatePrinter(std::unique_ptr<QPrinter> printer,
                                                                     const std::string &title) {
  std::unique_ptr<TImageAndPrintObj> obj(new TImageAndPrintObj(ipoModePrinter));
  // Starts the painter before the font size and measures are set, because centimetre measures are
  // converted with the printer's logical DPI.
  obj->StartPrinter(std::move(printer), title);
  obj->SetFontSize(10);
  obj->SetFontSize(12);
  obj->SetMarginTop(1.5);
  obj->SetMarginBottom(1.5);
  obj->SetMarginLeft(1.3);
  obj->SetMarginRight(1.3);
  obj->SetLineSpacing(0);
  obj->SetColSpacing(0.7);
  obj->colorBackground_ = 0xFFFFFF;  // the brush stays as it is
  obj->ResetPosition();
  return obj;
}

void TImageAndPrintObj::StartPrinter(std::unique_ptr<QPrinter> printer, const std::string &title) {
  printer_ = std::move(printer);
  // A null printer is replaced by a default high-resolution one, so that printer_ is never null in
  // printer mode.
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer_->setDocName(ToQ(title));
  // A PDF target needs an output file name and a real printer needs a name. Without one of these,
  // the painter is never begun, and every draw call then skips its drawing because painter_ is
  // inactive.
  const bool hasTarget = printer_->outputFormat() == QPrinter::PdfFormat ? !printer_->outputFileName().isEmpty()
                                                                          : !printer_->printerName().isEmpty();
  if (!hasTarget) {
    lastError_ = TextTable[txNoPrinterIsAvailable];
  } else if (!painter_.begin(printer_.get())) {
    lastError_ = TextTable[txThePrintJobCouldNotBe];
  }
  // Some printers report a zero size before the job is laid out; the page layout's paint rectangle
  // at the printer's resolution fills in whichever side is zero.
  width_ = printer_->width();
  height_ = printer_->height();
  if (width_ == 0 || height_ == 0) {
    const QRectF paper = printer_->pageLayout().paintRectPixels(printer_->resolution());
    if (width_ == 0) width_ = static_cast<int32_t>(paper.width());
    if (height_ == 0) height_ = static_cast<int32_t>(paper.height());
  }
  // The font starts as the painter's own font, so that later style changes build on what the
  // printer engine chose.
  font_ = painter_.isActive() ? painter_.font() : QFont();
  if (painter_.isActive()) painter_.setPen(QGuiApplication::palette().color(QPalette::WindowText));
}

TImageAndPrintObj::~TImageAndPrintObj() {
  // On the way out of a failure nothing is finished: memory may be short.
  if (!finished_ && std::uncaught_exceptions() == 0) {
    try {
      Finish();
    } catch (...) {
      // A destructor must not throw; Finish() has its own result for callers that ask.
    }
  }
  // A Finish() that failed half-way leaves the painter active: its own
  // destructor would end the job again, and may throw where it cannot.
  Abandon();
}

// Ends the job as failed without drawing any footer or header; a printer job is aborted before the
// painter ends.
void TImageAndPrintObj::Discard() {
  finished_ = true;
  finishedOk_ = false;
  stopped_ = true;
  if (mode_ == ipoModePrinter && painter_.isActive()) {
    printer_->abort();
    painter_.end();
  }
}

void TImageAndPrintObj::Abandon() {
  finished_ = true;
  // Only a painter still active needs releasing; when Finish succeeded this just marks the object
  // finished.
  if (!painter_.isActive()) return;
  finishedOk_ = false;
  stopped_ = true;
  // An engine that is no longer active is not ended: the painter only lets
  // go of it. The PDF engine would otherwise write the document's end.
  if (mode_ == ipoModePrinter)
    if (QPaintEngine *engine = painter_.paintEngine()) engine->setActive(false);
  painter_.end();
}

bool TImageAndPrintObj::Finish() {
  // A second call returns the first call's result and draws nothing.
  if (finished_) return finishedOk_;
  finished_ = true;
  // After KeepGoing said no, nothing more is drawn, and the result is false even when painting
  // could still end cleanly.
  if (stopped_) {
    // Qt's own print engines cannot withdraw a job (abort() gives false);
    // the caller's PDF file is a temporary one and is thrown away.
    if (mode_ == ipoModePrinter && painter_.isActive()) {
      printer_->abort();
      painter_.end();
    }
    return finishedOk_ = false;
  }
  // Draws the last page's footer and header if they were not drawn yet, so that a job that never
  // broke a page still gets them.
  if (!footerDone_) DrawFooter();
  if (!headerDone_) DrawHeader();
  // Bitmap and page-layout surfaces have no job to end: they succeed here and keep their painter
  // for GetBitmap and Save.
  if (mode_ != ipoModePrinter) return finishedOk_ = true;
  if (!painter_.isActive()) return finishedOk_ = false;
  const bool ended = painter_.end();
  // Either a failed end or a printer in its error state counts as a failed job, with one shared
  // failure text.
  if (!ended || printer_->printerState() == QPrinter::Error) {
    lastError_ = TextTable[txThePrintJobFailed];
    return finishedOk_ = false;
  }
  return finishedOk_ = true;
}

// The row number only spaces out the questions: KeepGoing is asked when row is a multiple of 16,
// so rows 0, 16, 32 and so on ask. Once stopped_ is set, or a band has failed, every later call
// answers false without asking again.
bool TImageAndPrintObj::Going(size_t row) {
  if (stopped_ || (strips_ && strips_->failed)) return false;
  if (row % kRowsPerAsk != 0 || !KeepGoing) return true;
  stopped_ = !KeepGoing();
  return !stopped_;
}

// True only while a print job's painter is running; bitmap modes always answer false.
bool TImageAndPrintObj::Printing() const { return mode_ == ipoModePrinter && painter_.isActive(); }

// Page layout draws on the same image_ as bitmap mode; only printer mode measures fonts against
// the printer.
QPaintDevice *TImageAndPrintObj::Device() const {
  if (mode_ == ipoModePrinter) return printer_.get();
  return const_cast<QImage *>(&image_);
}

// ---- surface ---------------------------------------------------------------

bool TImageAndPrintObj::EnsureCapacity(int32_t width, int32_t height) {
  // Growing never shrinks: a request within the current capacity succeeds at once.
  if (width <= capWidth_ && height <= capHeight_) return true;
  // The limits are checked on the requested size, before the growth is added, so that a size just
  // under the limit is not refused because of its spare capacity.
  if (width > kMaxSurfaceSide || height > kMaxSurfaceSide ||
      static_cast<int64_t>(width) * height > kMaxSurfacePixels) {
    surfaceOk_ = false;
    lastError_ = PictureTooLargeText(width, height);
    return false;
  }
  // Grow by half again, so that adding line after line reallocates only a
  // logarithmic number of times.
  auto grown = [](int32_t need, int32_t have) {
    if (need <= have) return have;
    // With 1000 columns of capacity, a need of 1001 gives max(1001, 1500) = 1500, capped at
    // kMaxSurfaceSide.
    return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(need, have + int64_t{have} / 2), kMaxSurfaceSide));
  };
  int32_t capW = grown(width, capWidth_);
  int32_t capH = grown(height, capHeight_);
  // When the grown area exceeds the pixel limit, the growth is dropped and exactly the needed
  // size, or the current capacity if larger, is used.
  if (static_cast<int64_t>(capW) * capH > kMaxSurfacePixels) {
    capW = std::max(width, capWidth_);
    capH = std::max(height, capHeight_);
  }
  // The painter is ended around the reallocation because it draws into the old buffer; its pen is
  // kept so that the text colour survives the move.
  const bool active = painter_.isActive();
  const QPen pen = active ? painter_.pen() : QPen(QGuiApplication::palette().color(QPalette::WindowText));
  if (active) painter_.end();
  image_ = QImage();  // the view must not outlive the buffer it shows
  const size_t rowBytes = static_cast<size_t>(capW) * 4;
  const size_t bytes = rowBytes * static_cast<size_t>(capH);
  bool ok = false;
  // When the row stride stays the same, rows keep their offsets, so realloc may move the block as
  // a whole.
  if (capW == capWidth_ && buffer_) {
    // Same rows, more of them: realloc can extend the block without copying it.
    if (void *grownBuffer = std::realloc(buffer_.get(), bytes)) {
      (void)buffer_.release();
      buffer_.reset(static_cast<uchar *>(grownBuffer));
      ok = true;
    }
  } else if (auto *next = static_cast<uchar *>(std::malloc(bytes))) {
    // Only the drawn area: pages of the spare capacity stay untouched, and so cost nothing.
    const size_t oldRow = static_cast<size_t>(capWidth_) * 4;
    // Width and height are clamped to the old capacity because only that much of the old buffer
    // exists to copy.
    const size_t used = static_cast<size_t>(std::min(width_, capWidth_)) * 4;
    const int32_t rows = std::min(height_, capHeight_);
    // With no old buffer the loop copies nothing, so a fresh surface starts uninitialised and its
    // callers fill it with the background.
    for (int32_t r = 0; r < rows && buffer_; ++r)
      std::memcpy(next + static_cast<size_t>(r) * rowBytes, buffer_.get() + static_cast<size_t>(r) * oldRow, used);
    buffer_.reset(next);
    ok = true;
  }
  if (ok) {
    AdviseHugePages(buffer_.get(), bytes);
    capWidth_ = capW;
    capHeight_ = capH;
  } else {
    // On failure the old buffer and capacity stay, and the view and painter below are rebuilt on
    // them, so drawing goes on at the old size.
    surfaceOk_ = false;
    lastError_ = PictureNoMemoryText(width, height);
  }
  if (buffer_) {
    // The QImage only views buffer_ and does not own it, which is why image_ must be reset before
    // any realloc or free.
    image_ = QImage(buffer_.get(), capWidth_, capHeight_, static_cast<qsizetype>(capWidth_) * 4, QImage::Format_RGB32);
    image_.setDotsPerMeterX(dotsPerMeter_);
    image_.setDotsPerMeterY(dotsPerMeter_);
    BeginPainter(image_, pen);
  }
  return ok;
}

// Every new device gets the same text antialiasing, the current font and the given pen, so that a
// surface change is not visible in the output.
void TImageAndPrintObj::BeginPainter(QImage &target, const QPen &pen) {
  painter_.begin(&target);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  painter_.setFont(font_);
  painter_.setPen(pen);
}

void TImageAndPrintObj::FillRect(int32_t left, int32_t top, int32_t width, int32_t height, TColor color) {
  // Drawing only happens while the painter is active; with no surface, the fill is skipped.
  if (width <= 0 || height <= 0 || !painter_.isActive()) return;
  // A picture of a long list is a gigabyte and more: filled in strips of
  // about 16 MiB, each asking KeepGoing, so that the window answers while the
  // memory is faulted in.
  const int32_t strip = std::max<int32_t>(1, static_cast<int32_t>((int64_t{16} << 20) / (int64_t{width} * 4)));
  for (int32_t done = 0; done < height; done += strip) {
    // Passing row 0 makes Going ask KeepGoing each time, which is the only way to stop between
    // strips.
    if (done > 0 && !Going(0)) return;
    painter_.fillRect(QRect(left, top + done, width, std::min(strip, height - done)), TColorToQColor(color));
  }
}

void TImageAndPrintObj::SetWidth(int32_t value) {
  value = std::max(value, 0);
  if (value == width_) return;
  // A printer page's size is only recorded; there is no buffer behind it.
  if (mode_ == ipoModePrinter) {
    width_ = value;
    return;
  }
  if (strips_) {
    // A picture written in strips has its size from the start.
    if (value > width_) {
      strips_->failed = true;
      lastError_ = "The picture grew while it was written.";
    }
    return;
  }
  // A zero height still reserves one row, so that a width can be set before any height.
  if (!EnsureCapacity(value, std::max(height_, 1))) return;
  const int32_t old = width_;
  width_ = value;
  // New columns hold uninitialised memory until they are filled with the background here.
  if (value > old && height_ > 0) FillRect(old, 0, value - old, height_, colorBackground_);
}

void TImageAndPrintObj::SetHeight(int32_t value) {
  value = std::max(value, 0);
  if (value == height_) return;
  if (mode_ == ipoModePrinter) {
    height_ = value;
    return;
  }
  if (strips_) {
    // A picture written in strips has its size from the start.
    if (value > height_) {
      strips_->failed = true;
      lastError_ = "The picture grew while it was written.";
    }
    return;
  }
  // The width is kept at least 1 for the same reason as in SetWidth.
  if (!EnsureCapacity(std::max(width_, 1), value)) return;
  const int32_t old = height_;
  height_ = value;
  // New rows at the bottom are filled with the background; a shrink only lowers height_ and keeps
  // the capacity.
  if (value > old && width_ > 0) FillRect(0, old, width_, value - old, colorBackground_);
}

QImage TImageAndPrintObj::GetBitmap() const {
  // A copy of only the used part: the capacity beyond width_ and height_ is left out.
  if (mode_ == ipoModePrinter || image_.isNull() || width_ <= 0 || height_ <= 0) return {};
  return image_.copy(0, 0, width_, height_);
}

namespace {

// A block of rows written between two questions to KeepGoing: a few
// milliseconds of encoding at most.
constexpr qsizetype kBlockBytes = qsizetype{64} << 10;

// The quality handed to the row writer for JPEG output.
constexpr int kJPEGQuality = 100;

} // namespace

bool TImageAndPrintObj::EmitRows(const uchar *rows, qsizetype stride, int32_t count, const TRowSink &sink) {
  // A block is 64 KiB of rows, at least one row: with a stride of 16000 bytes that is 4 rows per
  // call to the sink.
  const int32_t block = static_cast<int32_t>(std::max<qsizetype>(1, kBlockBytes / stride));
  for (int32_t done = 0; done < count; done += block) {
    // emitted_ counts blocks across the whole save, so KeepGoing is asked every 16 blocks whatever
    // pass or band they come from.
    if (!Going(emitted_++)) return false;
    // A sink that returns false stops the write at once; its reason is read from the writer by
    // WritePicture.
    if (!sink(rows + done * stride, stride, std::min(block, count - done))) return false;
  }
  return true;
}

bool TImageAndPrintObj::WritePicture(const std::string &fileName, TPictureFileFormat format, int32_t width,
                                     int32_t height, const std::function<bool(const TRowSink &)> &produce) {
  // Restarts the block count for this save, so that KeepGoing is asked from the first block on.
  emitted_ = 0;
  const auto fill = [&](TFileReplacer &file) {
    auto writer = TPictureRowWriter::Create(format, file, width, height, dotsPerMeter_, kJPEGQuality);
    const TRowSink sink = [&writer](const uchar *rows, qsizetype stride, int32_t count) {
      return writer->Rows(rows, stride, count);
    };
    // A stop through KeepGoing keeps lastError_ as it is; only a writer's own error text replaces
    // it.
    const auto failed = [&] {
      if (!stopped_ && !writer->Error().empty()) lastError_ = writer->Error();
      return false;
    };
    // Each pass opens the writer, runs produce to push every row, and closes it. When End fails,
    // Again tells whether the writer wants the rows once more, so produce must be able to repeat
    // its output from the start.
    for (;;) {
      if (!writer->Begin() || !produce(sink)) return failed();
      if (writer->End()) return true;
      if (!writer->Again()) return failed();
    }
  };
  // The same decisions as every other save: a read-only file is refused, the
  // old file's owner, mode and extended attributes are kept.
  TFileWriteFailure failure;
  // The file is replaced only when fill returns true; the reason for a failure is turned into
  // lastError_.
  const bool saved = ReplaceFileContent(fileName, fill, &failure);
  SetFailureText(&lastError_, failure);
  return saved;
}

bool TImageAndPrintObj::Save(const std::string &fileName, TPictureFileFormat format) {
  // Nothing is saved after KeepGoing has stopped the drawing, so that a partial picture never
  // reaches a file.
  if (fileName.empty() || stopped_) return false;
  if (!surfaceOk_) return false;  // LastError() tells why
  if (mode_ == ipoModePrinter || image_.isNull() || width_ <= 0 || height_ <= 0) {
    lastError_ = "There is no picture to save.";
    return false;
  }
  return WritePicture(fileName, format, width_, height_, [this](const TRowSink &sink) {
    // Rows are taken with the image's own stride, which spans the whole capacity, while the writer
    // was told width_, so the spare columns at the end of each row are not written.
    return EmitRows(image_.constBits(), image_.bytesPerLine(), height_, sink);
  });
}

bool TImageAndPrintObj::SaveDrawn(const std::string &fileName, TPictureFileFormat format, int32_t width,
                                  int32_t height, const std::function<void()> &draw, int64_t stripBytes) {
  if (fileName.empty() || stopped_) return false;
  // Only the pixel bitmap mode can be replayed into bands; page layout and printer are refused.
  if (mode_ != ipoModeBitmap || width <= 0 || height <= 0) {
    lastError_ = "There is no picture to save.";
    return false;
  }
  if (width > kMaxSurfaceSide || height > kMaxSurfaceSide || int64_t{width} * height > kMaxSurfacePixels) {
    lastError_ = PictureTooLargeText(width, height);
    return false;
  }
  // Each pass starts from the same drawing state.
  const int32_t x = x_, y = y_, pageNumber = PageNumber;
  const bool firstLine = firstLine_, headerDone = headerDone_, footerDone = footerDone_;
  const bool bold = fontBold_, italic = fontItalic_, underline = fontUnderline_, strikeOut = fontStrikeOut_;
  const QPen pen = painter_.isActive() ? painter_.pen() : QPen(QGuiApplication::palette().color(QPalette::WindowText));
  const TColor fontColor = fontColor_;
  const int32_t formerWidth = width_, formerHeight = height_;
  // Rows per band follow stripBytes: 64 MiB at a width of 2000 px (8000 bytes per row) gives 8388
  // rows, clamped to between 1 and the picture's height.
  const int32_t bandRows = static_cast<int32_t>(
      std::clamp<int64_t>(stripBytes / (int64_t{width} * 4), 1, height));

  const auto produce = [&](const TRowSink &sink) {
    x_ = x;
    y_ = y;
    PageNumber = pageNumber;
    firstLine_ = firstLine;
    headerDone_ = headerDone;
    footerDone_ = footerDone;
    SetFontBold(bold);
    SetFontItalic(italic);
    SetFontUnderline(underline);
    SetFontStrikeOut(strikeOut);
    fontColor_ = fontColor;
    // The painter on image_ is ended, because the band gets a painter of its own.
    if (painter_.isActive()) painter_.end();
    // width_ and height_ take the saved picture's size during the pass, so that margins, right
    // alignment and AutoSize measure against it.
    width_ = width;
    height_ = height;
    strips_ = std::make_unique<TStrips>();
    strips_->sink = sink;
    // The first band starts at row 0 and is filled with the background before any drawing.
    bool ok = GrowBand(bandRows);
    if (ok) {
      painter_.setPen(pen);
      draw();
      // MoveBand up to height pushes out every row still in the band; rows past the picture's end
      // are cut off there.
      ok = !stopped_ && !strips_->failed && MoveBand(height);
    }
    // Whatever the outcome, the band is dropped and the former size and painter on image_ come
    // back, so that the object can go on drawing as a bitmap.
    if (painter_.isActive()) painter_.end();
    strips_.reset();
    width_ = formerWidth;
    height_ = formerHeight;
    if (!image_.isNull()) BeginPainter(image_, pen);
    return ok;
  };
  return WritePicture(fileName, format, width, height, produce);
}

// ---- strips ------------------------------------------------------------------

bool TImageAndPrintObj::ClearBandRows(int32_t first, int32_t count) {
  // Rows from first to first + count must lie inside the band's buffer; the callers pass rows they
  // have just added or just freed.
  TStrips &s = *strips_;
  const QRgb background = TColorToQColor(colorBackground_).rgb();
  const size_t rowBytes = static_cast<size_t>(width_) * 4;
  // New memory is faulted in as it is filled, which can take long on a busy
  // machine: a block at a time, as rows are written.
  const int32_t block = static_cast<int32_t>(std::max<qsizetype>(1, kBlockBytes / static_cast<qsizetype>(rowBytes)));
  for (int32_t r = first; r < first + count; ++r) {
    // KeepGoing is asked at the start of each 64 KiB block, so that filling a large band does not
    // freeze the window.
    if ((r - first) % block == 0 && !Going(emitted_++)) return false;
    std::fill_n(reinterpret_cast<QRgb *>(s.buffer.get() + static_cast<size_t>(r) * rowBytes), width_, background);
  }
  return true;
}

bool TImageAndPrintObj::GrowBand(int64_t rows) {
  TStrips &s = *strips_;
  // A band never shrinks, so later growth calls only add rows.
  if (rows <= s.rows) return true;
  const size_t rowBytes = static_cast<size_t>(width_) * 4;
  const QPen pen = painter_.isActive() ? painter_.pen() : QPen();
  // The painter draws into the old buffer and the view wraps it, so both are let go before realloc
  // may move the block.
  if (painter_.isActive()) painter_.end();
  s.image = QImage();
  // The row count is capped at INT32_MAX because the QImage and s.rows take an int.
  if (rows > INT32_MAX) rows = INT32_MAX;
  // With no buffer yet, realloc behaves as malloc.
  auto *grown = static_cast<uchar *>(std::realloc(s.buffer.get(), rowBytes * static_cast<size_t>(rows)));
  if (!grown) {
    s.failed = true;
    lastError_ = PictureNoMemoryText(width_, rows);
    return false;
  }
  (void)s.buffer.release();
  s.buffer.reset(grown);
  const int32_t former = s.rows;
  s.rows = static_cast<int32_t>(rows);
  // Only the added rows are cleared: the rows kept by realloc still hold their drawing.
  if (!ClearBandRows(former, s.rows - former)) {
    s.failed = true;
    return false;
  }
  s.image = QImage(s.buffer.get(), width_, s.rows, static_cast<qsizetype>(rowBytes), QImage::Format_RGB32);
  s.image.setDotsPerMeterX(dotsPerMeter_);
  s.image.setDotsPerMeterY(dotsPerMeter_);
  BeginPainter(s.image, pen);
  // The translation makes drawing in picture coordinates land in the band: with s.top at 500,
  // picture row 510 is band row 10.
  painter_.setTransform(QTransform::fromTranslate(0, -s.top));
  return true;
}

bool TImageAndPrintObj::MoveBand(int64_t newTop) {
  TStrips &s = *strips_;
  const qsizetype stride = s.image.bytesPerLine();
  while (s.top < newTop) {
    // A move longer than the band is split into steps of at most one band, so that every row the
    // band passes over is written, blank rows included.
    const int64_t step = std::min<int64_t>(newTop - s.top, s.rows);
    // Rows below the picture's height are not emitted: with height 1000, top 950 and a step of
    // 100, only 50 rows are written.
    const int32_t rows = static_cast<int32_t>(std::clamp<int64_t>(std::min<int64_t>(step, height_ - s.top), 0, step));
    if (rows > 0 && !EmitRows(s.image.constBits(), stride, rows, s.sink)) {
      s.failed = true;
      return false;
    }
    const int64_t keep = s.rows - step;
    uchar *bits = s.buffer.get();
    // The rows that remain after the step slide up to the start of the buffer, and the freed tail
    // is cleared to the background for the rows below.
    if (keep > 0) std::memmove(bits, bits + step * stride, static_cast<size_t>(keep * stride));
    if (!ClearBandRows(static_cast<int32_t>(keep), static_cast<int32_t>(step))) {
      s.failed = true;
      return false;
    }
    s.top = static_cast<int32_t>(std::min<int64_t>(s.top + step, INT32_MAX));
  }
  // The translation is updated even when the band did not move, so that the painter always matches
  // s.top.
  painter_.setTransform(QTransform::fromTranslate(0, -s.top));
  return true;
}

bool TImageAndPrintObj::Reach(int32_t top, int32_t bottom) {
  // Outside SaveDrawn every row exists at once, so every draw is in reach.
  if (!strips_) return true;
  TStrips &s = *strips_;
  if (s.failed) return false;
  // A line's glyphs may stand out of its box: a line's height of room above
  // and below, so that the rows written are those the bitmap would show.
  const int64_t slack = std::max<int64_t>(int64_t{bottom} - top, 1);
  // For a line from 100 to 120, the slack is 20, so rows 80 to 140 must lie in the band.
  const int64_t low = top - slack, high = bottom + slack;
  // Already covered: nothing moves.
  if (high <= int64_t{s.top} + s.rows) return true;
  // The band moves down only when the needed rows begin below its top; rows above the band are
  // already written and are not drawn again.
  if (low > s.top && !MoveBand(low)) return false;
  // Moving to low does not shrink the band, so GrowBand only adds rows when the span from s.top to
  // high is larger than the band.
  return GrowBand(high - s.top);
}

bool TImageAndPrintObj::SaveToBMP(const std::string &fileName) { return Save(fileName, pffBMP); }
bool TImageAndPrintObj::SaveToPNG(const std::string &fileName) { return Save(fileName, pffPNG); }
bool TImageAndPrintObj::SaveToJPG(const std::string &fileName) { return Save(fileName, pffJPEG); }
// GIF is not written: this always fails and leaves lastError_ unchanged.
bool TImageAndPrintObj::SaveToGIF(const std::string &) { return false; }

// ---- font and colours ------------------------------------------------------

void TImageAndPrintObj::ApplyFont() {
  // Dropping the cached metrics pointer makes the next measurement look up the metrics of the new
  // font.
  metrics_ = nullptr;
  if (painter_.isActive()) painter_.setFont(font_);
}

void TImageAndPrintObj::SetFontName(const std::string &value) {
  if (value == fontName_) return;
  fontName_ = value;
  // The family is set even when the name is unknown to the system; Qt then picks a substitute.
  font_.setFamily(ToQ(value));
  ApplyFont();
}

void TImageAndPrintObj::SetFontSize(int32_t value) {
  if (value == fontSize_) return;
  fontSize_ = value;
  // A size of zero or less is stored but leaves the font's point size unchanged.
  if (value > 0) font_.setPointSize(value);
  ApplyFont();
}

void TImageAndPrintObj::SetFontColor(TColor value) {
  // A colour equal to the stored one does not reach the canvas, also right
  // after creation, where the canvas has its own default colour.
  if (value == fontColor_) return;
  fontColor_ = value;
  // With no active painter only the value is kept, and it reaches a later painter only through
  // SaveDrawn's restore; EnsureCapacity and GrowBand carry over the painter's current pen instead.
  if (painter_.isActive()) painter_.setPen(TColorToQColor(value));
}

void TImageAndPrintObj::UpdateFontStyle() {
  // All four styles are set each time because font_ may have been replaced, such as by the caption
  // font of a table.
  font_.setBold(fontBold_);
  font_.setItalic(fontItalic_);
  font_.setUnderline(fontUnderline_);
  font_.setStrikeOut(fontStrikeOut_);
  ApplyFont();
}

void TImageAndPrintObj::SetFontBold(bool value) {
  if (value == fontBold_) return;
  fontBold_ = value;
  UpdateFontStyle();
}

void TImageAndPrintObj::SetFontItalic(bool value) {
  if (value == fontItalic_) return;
  fontItalic_ = value;
  UpdateFontStyle();
}

void TImageAndPrintObj::SetFontUnderline(bool value) {
  if (value == fontUnderline_) return;
  fontUnderline_ = value;
  UpdateFontStyle();
}

void TImageAndPrintObj::SetFontStrikeOut(bool value) {
  if (value == fontStrikeOut_) return;
  fontStrikeOut_ = value;
  UpdateFontStyle();
}

void TImageAndPrintObj::SetColorBackground(TColor value) {
  // Text is drawn without a background box, so the brush colour is all there is to keep.
  colorBackground_ = value;
}

TImageAndPrintObj::FontMetricsCache &TImageAndPrintObj::Metrics() {
  if (metrics_) return *metrics_;
  // Metrics are kept per font key, so switching between the caption font and the cell font does
  // not rebuild them; a new entry is measured on Device(), the printer or the image.
  auto [it, added] = metricsByFont_.try_emplace(font_.key());
  if (added) {
    it->second.fm = std::make_unique<QFontMetrics>(font_, Device());
    it->second.lineHeight = it->second.fm->height();
    it->second.ascent = it->second.fm->ascent();
  }
  metrics_ = &it->second;
  return *metrics_;
}

int32_t TImageAndPrintObj::TextWidth(std::string_view text) {
  FontMetricsCache &m = Metrics();
  std::string key(text);
  auto it = m.widths.find(key);
  if (it != m.widths.end()) return it->second;
  const QString shaped = ToQ(text);
  // TextLaidOut is told the length in UTF-16 units of every text that is laid out, including the
  // ones measured for the cache.
  if (TextLaidOut) TextLaidOut(shaped.size());
  const int32_t w = m.fm->horizontalAdvance(shaped);
  ++textsShaped_;
  // A table's repeated values (sizes, dates, extensions) and a page's texts
  // fit many times over; a long list's names would not, and are measured
  // again after the cache starts anew.
  if (m.widths.size() >= kWidthCacheEntries || m.widthBytes + key.size() > kWidthCacheBytes) {
    m.widths.clear();
    m.widthBytes = 0;
  }
  m.widthBytes += key.size();
  m.widths.emplace(std::move(key), w);
  return w;
}

int32_t TImageAndPrintObj::TextHeight() { return Metrics().lineHeight; }

// ---- measures --------------------------------------------------------------

int32_t TImageAndPrintObj::MeasureToPixels(double value, bool horizontal) const {
  switch (mode_) {
  case ipoModeBitmap:
    // In bitmap mode a measure is already in pixels and is only rounded: 12.5 becomes 12 under
    // half-even rounding.
    return ClampToInt32(RoundHalfEven(value));
  case ipoModePrinter: {
    const int dpi = horizontal ? printer_->logicalDpiX() : printer_->logicalDpiY();
    // A centimetre value is converted with the printer's logical DPI: 1.5 cm at 600 dpi is 1.5 *
    // 600 / 2.54 = 354.3, so 354 px.
    return ClampToInt32(RoundHalfEven(dpi * value / 2.54));
  }
  case ipoModePageLayout:
    return ClampToInt32(RoundHalfEven(value * kPageLayoutPixelsPerCm));
  }
  return 0;
}

double TImageAndPrintObj::PixelsToCmY(int32_t pixels) const {
  // The reverse of the printer conversion, without rounding: 354 px at 600 dpi gives about 1.499
  // cm.
  if (mode_ == ipoModePrinter) return pixels * 2.54 / printer_->logicalDpiY();
  return static_cast<double>(RoundHalfEven(pixels / kPageLayoutPixelsPerCm));
}

double TImageAndPrintObj::RemainingSpaceToMarginBottom() const {
  // The room left is in centimetres and may be negative when y_ already lies past the bottom
  // margin.
  return PixelsToCmY(height_ - marginBottom_.pixels - y_);
}

void TImageAndPrintObj::SetMeasure(Measure &measure, double value, bool horizontal) {
  // Setting the same value again does not recompute the pixels, so a change in the printer's DPI
  // afterwards goes unseen until the value changes.
  if (value == measure.value) return;
  measure.value = value;
  measure.pixels = MeasureToPixels(value, horizontal);
}

void TImageAndPrintObj::SetLineSpacing(double value) { SetMeasure(lineSpacing_, value, false); }
void TImageAndPrintObj::SetColSpacing(double value) { SetMeasure(colSpacing_, value, true); }
void TImageAndPrintObj::SetMarginTop(double value) { SetMeasure(marginTop_, value, false); }
void TImageAndPrintObj::SetMarginRight(double value) { SetMeasure(marginRight_, value, true); }
void TImageAndPrintObj::SetMarginBottom(double value) { SetMeasure(marginBottom_, value, false); }
void TImageAndPrintObj::SetMarginLeft(double value) { SetMeasure(marginLeft_, value, true); }

// ---- text --------------------------------------------------------------------

void TImageAndPrintObj::ResetPosition() {
  // The cursor goes back to the top-left corner inside the margins; NewPage calls this after
  // drawing the header and footer.
  x_ = marginLeft_.pixels;
  y_ = marginTop_.pixels;
}

// The block's height is every line's height plus the spacing between lines, without spacing after
// the last: 3 lines of 20 px with a spacing of 4 give 3*20 + 2*4 = 68.
int32_t TImageAndPrintObj::GetTextBlockHeight(int32_t lines, int32_t fontSize) {
  if (lines <= 0) return 0;
  const int32_t former = fontSize_;
  // A non-zero fontSize measures with that size and then puts the former size back; zero uses the
  // current font.
  if (fontSize != 0) SetFontSize(fontSize);
  const int64_t h = static_cast<int64_t>(lines) * TextHeight() + static_cast<int64_t>(lines - 1) * lineSpacing_.pixels;
  if (fontSize != 0) SetFontSize(former);
  return ClampToInt32(h);
}

int32_t TImageAndPrintObj::CountTextLines(std::string_view text) {
  // Only CRLF separates lines: "a\r\nb\r\n" counts 3, the empty line after the last break
  // included, and a lone "\n" does not count.
  if (text.empty()) return 0;
  int32_t n = 1;
  for (size_t pos = text.find("\r\n"); pos != std::string_view::npos; pos = text.find("\r\n", pos + 2)) ++n;
  return n;
}

void TImageAndPrintObj::NewLine() {
  const int32_t h = TextHeight();
  // The move is added in 64 bits and clamped, so that a very long list stops at INT32_MAX instead
  // of wrapping.
  y_ = ClampToInt32(int64_t{y_} + h);
  // Only a printer breaks pages; bitmaps grow instead.
  if (mode_ == ipoModePrinter) CheckPageBreak(h);
  firstLine_ = false;
}

void TImageAndPrintObj::DrawTextLine(std::string_view text, int32_t left, int32_t right, int32_t alignment,
                                     bool newLine) {
  // Line spacing goes between lines, so the first line on the surface or page is not pushed down.
  if (!firstLine_) y_ = ClampToInt32(int64_t{y_} + lineSpacing_.pixels);
  int32_t textLeft = left;
  if (alignment == taRightJustify || alignment == taCenter) {
    const int32_t w = TextWidth(text);
    // Centring between 0 and 200 for a 50 px text gives 0 + (200 - 0 - 50) / 2 = 75; a text wider
    // than the space starts left of left.
    textLeft = alignment == taRightJustify ? right - w : left + (right - left - w) / 2;
  }
  // Empty texts are not drawn but still move the cursor; in strip mode Reach first brings the
  // line's rows into the band.
  if (painter_.isActive() && !text.empty() && Reach(y_, y_ + TextHeight())) {
    const QString drawn = ToQ(text);
    if (TextLaidOut) TextLaidOut(drawn.size());
    // drawText places the baseline, so the ascent is added to the line's top.
    painter_.drawText(QPoint(textLeft, y_ + Metrics().ascent), drawn);
  }
  if (newLine) NewLine();
}

void TImageAndPrintObj::AddTextLine(std::string_view text, int32_t alignment, bool newLine) {
  if (stopped_) return;
  // Growth happens before the draw: the width covers the text from x_, and the height covers one
  // line with spacing and the bottom margin.
  if (AutoSize && mode_ != ipoModePrinter) {
    const int64_t needW = int64_t{x_} + TextWidth(text) + marginRight_.pixels;
    if (needW > width_) SetWidth(ClampToInt32(needW));
    const int64_t needH = int64_t{y_} + TextHeight() + lineSpacing_.pixels + marginBottom_.pixels;
    if (needH > height_) SetHeight(ClampToInt32(needH));
  }
  // The right edge of the text space is the surface's width less the right margin.
  DrawTextLine(text, x_, width_ - marginRight_.pixels, alignment, newLine);
}

void TImageAndPrintObj::AddText(std::string_view text, int32_t alignment, bool newLine) {
  if (text.find("\r\n") == std::string_view::npos) {
    AddTextLine(text, alignment, newLine);
    return;
  }
  // Line by line out of the text itself: a long list's text is not copied
  // into lines.
  const int32_t startY = y_;
  if (AutoSize && mode_ != ipoModePrinter) {
    // The height of the whole block is reserved once, so that the bitmap grows one time rather
    // than once per line.
    const int64_t needH = int64_t{y_} + marginBottom_.pixels + GetTextBlockHeight(CountTextLines(text), 0);
    if (needH > height_) SetHeight(ClampToInt32(needH));
  }
  size_t start = 0;
  // Going is asked at every line index, and KeepGoing answers every 16 lines; stopping leaves the
  // rest of the text undrawn.
  for (size_t i = 0; Going(i); ++i) {
    const size_t end = text.find("\r\n", start);
    // Each line is a view into text, and a trailing CRLF gives a last, empty line that still moves
    // the cursor.
    AddTextLine(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start), alignment,
                true);
    if (end == std::string_view::npos) break;
    start = end + 2;
  }
  if (!newLine) y_ = startY;
}

void TImageAndPrintObj::DrawHorizontalLine() {
  // A line outside the picture in strip mode, or with no active painter, is skipped.
  if (!painter_.isActive() || !Reach(y_, y_ + 1)) return;
  const QPen textPen = painter_.pen();
  painter_.setPen(QPen(Qt::black, 1));
  // The line runs from the cursor to the right margin at the current y_, and the cursor does not
  // move.
  painter_.drawLine(QPoint(x_, y_), QPoint(width_ - marginRight_.pixels, y_));
  // The text pen is put back so that the line's black colour does not carry into later texts.
  painter_.setPen(textPen);
}

// ---- tables ------------------------------------------------------------------

namespace {

const std::string &CellAt(const TStrArray &row, size_t c) {
  // Short rows are allowed: a missing cell reads as an empty text.
  static const std::string kEmpty;
  return c < row.size() ? row[c] : kEmpty;
}

const std::string &CaptionAt(const TIPOColumnInfoRecArr &columns, size_t c) {
  static const std::string kEmpty;
  return c < columns.size() ? columns[c].Caption : kEmpty;
}

// Captions are bold and plain whatever the font's other styles.
QFont CaptionFont(QFont font) {
  font.setBold(true);
  font.setItalic(false);
  font.setUnderline(false);
  font.setStrikeOut(false);
  return font;
}

} // namespace

void TImageAndPrintObj::AddTable(const TStrArray2D &cells, const TIPOColumnInfoRecArr &columns, bool headerRow) {
  // With a plain 2D array there is no measure from an earlier call, so the table is always
  // measured first.
  DrawTable(cells.size(), [&cells](size_t r) -> const TStrArray & { return cells[r]; }, columns, headerRow, nullptr);
}

void TImageAndPrintObj::AddTable(size_t rowCount, const TTableRowSource &rowAt, const TIPOColumnInfoRecArr &columns,
                                 bool headerRow, const TTableMeasure *measure) {
  DrawTable(rowCount, rowAt, columns, headerRow, measure);
}

// Room from the cursor to the right margin, in 64 bits; it is negative when x_ already lies beyond
// it.
int64_t TImageAndPrintObj::AvailableWidth() const { return int64_t{width_} - marginRight_.pixels - x_; }

bool TImageAndPrintObj::MeasureTable(size_t rowCount, const TTableRowSource &rowAt, const TIPOColumnInfoRecArr &columns,
                                     bool headerRow, TTableMeasure &measure) {
  TTableMeasure &m = measure;
  // The measure is cleared first, so a false result always leaves it empty and never matching for
  // Measures.
  m = {};
  if (rowCount == 0 || stopped_) return false;
  // The first row decides the column count; later rows with fewer cells give empty texts, and
  // extra cells are not drawn.
  const size_t colCount = rowAt(0).size();
  if (colCount == 0) return false;
  // Printer pages have a fixed width: the columns go on in bands there, and
  // a column wider than the page needs the width of its widest value that
  // fits the page (FitWidths) to show every such value whole.
  const bool printer = mode_ == ipoModePrinter;
  const int64_t available = AvailableWidth();
  m.Widths.assign(colCount, 0);
  m.CaptionWidths.assign(colCount, 0);
  m.FitWidths.assign(colCount, 0);
  auto measured = [&](size_t c, int64_t w) {
    m.Widths[c] = std::max(m.Widths[c], w);
    // A value wider than the page's room is left out of FitWidths, so that the band fitting only
    // counts values that can be shown whole.
    if (printer && w <= available) m.FitWidths[c] = std::max(m.FitWidths[c], w);
  };
  if (headerRow) {
    const QFont formerFont = font_;
    // The captions are measured in the caption font, with the body font put back afterwards.
    font_ = CaptionFont(font_);
    ApplyFont();
    for (size_t c = 0; c < colCount; ++c) measured(c, m.CaptionWidths[c] = TextWidth(CaptionAt(columns, c)));
    m.CaptionHeight = TextHeight();
    font_ = formerFont;
    ApplyFont();
  }
  // The widths of the first rows' cells as measured, for the drawing: the
  // width cache keeps only so many texts, and a long list's would be shaped
  // again there. Kept in 16 bits each up to a bound, whatever the rows.
  const size_t keptRows = std::min(rowCount, kRowWidthBytes / (colCount * sizeof(uint16_t)));
  try {
    m.CellWidths.reserve(keptRows * colCount);
  } catch (const std::bad_alloc &) {
    // Then every width is measured again as it is drawn.
  }
  // When the reserve failed, no rows are kept and every cell is measured again while drawing;
  // push_back below never has to reallocate.
  m.KeptRows = m.CellWidths.capacity() >= keptRows * colCount ? keptRows : 0;
  for (size_t r = 0; r < rowCount; ++r) {
    if (!Going(r)) {
      // A stop in the middle leaves no half measure behind.
      m = {};
      return false;
    }
    const TStrArray &row = rowAt(r);
    for (size_t c = 0; c < colCount; ++c) {
      const int32_t w = TextWidth(CellAt(row, c));
      measured(c, w);
      // Widths from 0 to 65534 are kept as they are; wider ones become kNotKept.
      if (r < m.KeptRows) m.CellWidths.push_back(w >= 0 && w < kNotKept ? static_cast<uint16_t>(w) : kNotKept);
    }
  }
  // These keys let Measures tell whether a measure given to AddTable still fits this table and
  // this font.
  m.Engine = this;
  m.FontKey = font_.key();
  m.Rows = rowCount;
  m.Columns = colCount;
  m.CaptionRow = headerRow;
  m.Available = available;
  return true;
}

bool TImageAndPrintObj::Measures(const TTableMeasure &m, size_t rowCount, size_t colCount, bool headerRow) const {
  // Only the printer's measure depends on the room left on the line.
  return m.Engine == this && m.Rows == rowCount && m.Columns == colCount && m.CaptionRow == headerRow &&
         m.FontKey == font_.key() && (mode_ != ipoModePrinter || m.Available == AvailableWidth());
}

void TImageAndPrintObj::DrawTable(size_t rowCount, const TTableRowSource &rowAt, const TIPOColumnInfoRecArr &columns,
                                  bool headerRow, const TTableMeasure *given) {
  if (rowCount == 0 || stopped_) return;
  TTableMeasure own;
  // A given measure is used only when it matches; otherwise the table is measured here, which also
  // stops the drawing if KeepGoing says no.
  if (!given || !Measures(*given, rowCount, rowAt(0).size(), headerRow)) {
    if (!MeasureTable(rowCount, rowAt, columns, headerRow, own)) return;
    given = &own;
  }
  const TTableMeasure &m = *given;
  const size_t colCount = m.Columns;
  const std::vector<int64_t> &widths = m.Widths;
  auto alignment = [&](size_t c) { return c < columns.size() ? columns[c].Alignment : int32_t{taLeftJustify}; };
  auto cellWidth = [&](size_t r, size_t c, const std::string &text) -> int32_t {
    if (r < m.KeptRows && m.CellWidths[r * colCount + c] != kNotKept) return m.CellWidths[r * colCount + c];
    return TextWidth(text);
  };
  const QFont formerFont = font_;
  const QFont boldFont = CaptionFont(font_);
  const bool printer = mode_ == ipoModePrinter;
  const int64_t available = AvailableWidth();

  std::vector<TTableBand> bands;
  if (printer) {
    // The first column's copy in a later band needs room for its caption.
    const int64_t leastFirst = std::max<int64_t>(m.CaptionWidths[0], TextWidth("\xE2\x80\xA6"));
    // Printer mode splits the columns into bands that fit the room left on the line, each band
    // drawn on pages of its own.
    bands = FitTableBands(widths, m.FitWidths, colSpacing_.pixels, available, leastFirst);
  } else {
    // Bitmaps get one band with every column at its full width, since the picture grows instead.
    bands.emplace_back();
    for (size_t c = 0; c < colCount; ++c) bands.back().push_back({c, widths[c]});
  }
  // The callback learns how many bands, and so how many page runs, the table takes.
  if (OnTableBands) OnTableBands(bands.size());

  if (AutoSize && !printer) {
    // The width needed is the cursor, the sum of the columns, the spacing between them and the
    // right margin: at x 12 with widths 100 and 50, spacing 15 and margin 12, that is 12 + 150 +
    // 15 + 12 = 189.
    int64_t needW = int64_t{marginRight_.pixels} + x_ + static_cast<int64_t>(colCount - 1) * colSpacing_.pixels;
    for (int64_t w : widths) needW += w;
    if (width_ < needW) SetWidth(ClampToInt32(needW));
    // The caption row counts as one more line; the height is reserved once for the whole table.
    const int32_t lines = ClampToInt32(static_cast<int64_t>(rowCount) + (headerRow ? 1 : 0));
    const int64_t needH = int64_t{y_} + marginBottom_.pixels + GetTextBlockHeight(lines, 0);
    if (height_ < needH) SetHeight(ClampToInt32(needH));
  }
  // One cell in its band's column: left edge, width as drawn, and whether
  // its texts are cut there.
  struct TPlaced {
    size_t column;
    int32_t left, width;
    bool cut;
  };
  // textWidth: the text's whole width where it is cut or not left-aligned.
  auto drawCell = [&](const TPlaced &at, const std::string &text, int32_t textWidth) {
    // Empty cells and rows outside the band draw nothing; the cursor still moves per row in the
    // caller.
    if (!painter_.isActive() || text.empty() || !Reach(y_, y_ + TextHeight())) return;
    QString shown = ToQ(text);
    if (TextLaidOut) TextLaidOut(shown.size());
    // Only a cut column elides, and only a text wider than the column; the new width is measured
    // because the elided text is shorter.
    if (at.cut && textWidth > at.width) {
      shown = Metrics().fm->elidedText(shown, Qt::ElideRight, at.width);
      textWidth = Metrics().fm->horizontalAdvance(shown);
    }
    int32_t left = at.left;
    // For right alignment in a 100 px column at 300, a 40 px text starts at 300 + 100 - 40 = 360.
    if (alignment(at.column) == taRightJustify) left += at.width - textWidth;
    else if (alignment(at.column) == taCenter) left += (at.width - textWidth) / 2;
    painter_.drawText(QPoint(left, y_ + Metrics().ascent), shown);
  };

  const int32_t startY = y_;
  const bool startFirstLine = firstLine_;
  for (size_t b = 0; b < bands.size(); ++b) {
    if (b > 0) {
      // The next band on pages of its own, its rows at the heights of the first band's.
      NewPage();
      // Each later band starts at the same height as the first, so that its rows line up with the
      // first band's rows.
      y_ = startY;
      firstLine_ = startFirstLine;
    }
    // Left edges restart at X in every band.
    std::vector<TPlaced> placed;
    int64_t left = x_;
    for (const TTableBandColumn &entry : bands[b]) {
      // A band narrower than the column's full width marks it cut, so that its texts are elided.
      placed.push_back({entry.Column, ClampToInt32(left), ClampToInt32(entry.Width), entry.Width < widths[entry.Column]});
      left += entry.Width + colSpacing_.pixels;
    }
    if (headerRow) {
      font_ = boldFont;
      ApplyFont();
      // The caption row takes line spacing like any other line, except as the first line of the
      // surface.
      if (!firstLine_) y_ = ClampToInt32(int64_t{y_} + lineSpacing_.pixels);
      for (const TPlaced &at : placed)
        drawCell(at, CaptionAt(columns, at.column), ClampToInt32(m.CaptionWidths[at.column]));
      NewLine();
      font_ = formerFont;
      ApplyFont();
    }
    for (size_t r = 0; r < rowCount; ++r) {
      // A stop leaves the table half drawn; the font was put back after the caption row, so
      // nothing else needs restoring.
      if (!Going(r)) return;
      const TStrArray &row = rowAt(r);
      if (!firstLine_) y_ = ClampToInt32(int64_t{y_} + lineSpacing_.pixels);
      for (const TPlaced &at : placed) {
        const std::string &text = CellAt(row, at.column);
        // A left-aligned text that is not cut needs no width, so no measurement is made for it.
        const bool needed = at.cut || alignment(at.column) != taLeftJustify;
        drawCell(at, text, needed && !text.empty() ? cellWidth(r, at.column, text) : 0);
      }
      NewLine();
    }
  }
}

// ---- pages, header and footer ------------------------------------------------

void TImageAndPrintObj::CheckPageBreak(int32_t lineHeight) {
  // Header and footer lines never break the page they belong to.
  if (inHeaderFooter_) return;
  // A page breaks when the next line would reach below the bottom margin: at height 3500, a margin
  // of 354 and a line of 50, y_ 3100 still fits and 3101 breaks.
  if (int64_t{height_} - marginBottom_.pixels < int64_t{y_} + lineHeight) NewPage();
}

void TImageAndPrintObj::NewPage() {
  // After a stop no new page is started, so the job ends on the current page.
  if (stopped_) return;
  // The page being left gets its footer and header if they are still pending.
  if (!footerDone_) DrawFooter();
  if (!headerDone_) DrawHeader();
  ++PageNumber;
  if (mode_ == ipoModePrinter) {
    // A failed new page is only reported; the drawing goes on and Finish decides the job's result.
    if (painter_.isActive() && !printer_->newPage()) lastError_ = TextTable[txThePrinterCouldNotStartA];
    footerDone_ = false;
    headerDone_ = false;
  }
  // Footer and header of the new page are drawn at once, and ResetPosition afterwards puts the
  // cursor back below the top margin.
  DrawFooter();
  DrawHeader();
  ResetPosition();
}

std::string TImageAndPrintObj::ReplacePageNumber(std::string_view text) const {
  // "Page %PAGE_NUMBER%" on page 3 becomes "Page 3".
  return StrReplaceAll(text, "%PAGE_NUMBER%", std::to_string(PageNumber));
}

namespace {

// Loads a header graphic by its extension; a null image for anything else.
QImage LoadHeaderGraphic(const std::string &fileName) {
  // The extension decides the reader's format; the file's contents are not used to guess it.
  const QFileInfo info(QString::fromStdString(fileName));
  if (!info.isFile()) return {};
  const QString ext = info.suffix().toUpper();
  const char *format = nullptr;
  if (ext == "BMP") {
    format = "bmp";
  } else if (ext == "JPG" || ext == "JPEG") {
    format = "jpeg";
  } else if (ext == "PNG") {
    format = "png";
  } else {
    return {};
  }
  QImageReader reader(info.filePath(), format);
  return reader.read();
}

} // namespace

void TImageAndPrintObj::DrawHeader() {
  if (!Header) return;
  // inHeaderFooter_ keeps header lines from breaking pages while they are drawn above the top
  // margin.
  inHeaderFooter_ = true;
  x_ = marginLeft_.pixels;
  y_ = marginTop_.pixels;
  // The header grows upward from the top margin: first a gap of 0.5 in the mode's measure unit,
  // then the rule.
  y_ -= MeasureToPixels(0.5, false);
  if (HeaderLine) DrawHorizontalLine();
  y_ -= MeasureToPixels(0.2, false);
  const int32_t lines =
      std::max({CountTextLines(HeaderTextLeft), CountTextLines(HeaderTextCenter), CountTextLines(HeaderTextRight)});
  const int32_t blockHeight = GetTextBlockHeight(lines, 0);
  // The header's text block ends just above the rule and its small gap, so its top is found by
  // going up by the block's height.
  y_ -= blockHeight;
  const int32_t top = y_;
  DrawAlignedTexts(HeaderTextLeft, HeaderTextCenter, HeaderTextRight, top, true);

  if (!HeaderGraphicFile.empty()) {
    TStrArray files;
    // Several graphics are given in one string, separated by "|", and are drawn side by side.
    Explode(files, "|", HeaderGraphicFile);
    if (HeaderGraphicPosition == taCenter) {
      // The row of graphics is centred on the page as a whole.
      std::vector<QImage> images;
      int64_t total = 0;
      for (const std::string &f : files) {
        QImage img = LoadHeaderGraphic(f);
        if (img.isNull() || img.height() == 0) continue;
        // Each graphic is scaled to the block's height: a 200x100 image in a 50 px block is 200 /
        // (100 / 50) = 100 px wide.
        total += blockHeight > 0 ? RoundHalfEven(img.width() / (static_cast<double>(img.height()) / blockHeight))
                                 : img.width();
        images.push_back(std::move(img));
      }
      int64_t offset = 0;
      // The graphics are centred on the whole surface, margins included: 300 px of graphics on a
      // 1000 px page start at 350.
      const int64_t start = (int64_t{width_} - total) / 2;
      for (const QImage &img : images) {
        DrawGraphic(img, ClampToInt32(start + offset), top, 0, blockHeight, taLeftJustify);
        // Each graphic's drawn width, as left in lastGraphicWidth_ by DrawGraphic, moves the next
        // one to its right.
        offset += lastGraphicWidth_;
      }
    } else {
      int64_t offset = 0;
      for (const std::string &f : files) {
        // For right alignment the offset is measured from the right margin; DrawGraphic mirrors it
        // onto the page.
        const int64_t gx = (HeaderGraphicPosition == taLeftJustify ? marginLeft_.pixels : marginRight_.pixels) + offset;
        DrawGraphicFile(f, ClampToInt32(gx), top, 0, blockHeight, HeaderGraphicPosition);
        offset += lastGraphicWidth_;
      }
    }
  }
  // Set only at the end, so that a NewPage during the header would still see it as pending.
  headerDone_ = true;
  inHeaderFooter_ = false;
}

void TImageAndPrintObj::DrawAlignedTexts(const std::string &left, const std::string &center,
                                         const std::string &right, int32_t top, bool multiLine) {
  const std::pair<const std::string *, int32_t> texts[] = {
      {&left, taLeftJustify}, {&center, taCenter}, {&right, taRightJustify}};
  for (const auto &[text, align] : texts) {
    if (text->empty()) continue;
    // Each of the three texts starts at the same top, and the cursor is put back there at the end,
    // so the three columns overlap in height rather than following one another.
    y_ = top;
    if (multiLine)
      AddText(ReplacePageNumber(*text), align, false);
    else
      AddTextLine(ReplacePageNumber(*text), align, false);
  }
  y_ = top;
}

void TImageAndPrintObj::DrawFooter() {
  if (!Footer) return;
  inHeaderFooter_ = true;
  x_ = marginLeft_.pixels;
  // The footer grows downward from the bottom margin, into the margin itself.
  y_ = height_ - marginBottom_.pixels;
  y_ += MeasureToPixels(0.5, false);
  if (FooterLine) DrawHorizontalLine();
  y_ += MeasureToPixels(0.2, false);
  // Footer texts are drawn one line each, so a CRLF in them is not split into lines.
  DrawAlignedTexts(FooterTextLeft, FooterTextCenter, FooterTextRight, y_, false);
  footerDone_ = true;
  inHeaderFooter_ = false;
}

void TImageAndPrintObj::DrawGraphicFile(const std::string &fileName, int32_t x, int32_t y, int32_t width,
                                        int32_t height, int32_t alignment) {
  // The last size is reset first, so that a graphic that could not be loaded adds no offset in
  // DrawHeader.
  lastGraphicWidth_ = 0;
  lastGraphicHeight_ = 0;
  const QImage img = LoadHeaderGraphic(fileName);
  if (img.isNull()) return;
  DrawGraphic(img, x, y, width, height, alignment);
}

void TImageAndPrintObj::DrawGraphic(const QImage &graphic, int32_t x, int32_t y, int32_t width, int32_t height,
                                    int32_t alignment) {
  lastGraphicWidth_ = 0;
  lastGraphicHeight_ = 0;
  // An empty or unreadable graphic draws nothing, and its size stays zero.
  if (graphic.isNull() || graphic.width() <= 0 || graphic.height() <= 0) return;
  width = std::max(width, 0);
  height = std::max(height, 0);
  // With neither side given, the graphic is drawn at its own size; with one side given, the other
  // keeps the proportions.
  const bool natural = width == 0 && height == 0;
  if (natural) {
    width = graphic.width();
    height = graphic.height();
  } else if (height == 0) {
    // A 200x100 graphic given a width of 50 gets 100 / (200 / 50) = 25 px of height.
    height = ClampToInt32(RoundHalfEven(graphic.height() / (static_cast<double>(graphic.width()) / width)));
  } else if (width == 0) {
    width = ClampToInt32(RoundHalfEven(graphic.width() / (static_cast<double>(graphic.height()) / height)));
  }
  if (alignment == taRightJustify) {
    // For right alignment x counts from the page's right edge: on a 1000 px page, x 50 and width
    // 100 place it at 850.
    x = width_ - x - width;
  } else if (alignment == taCenter) {
    // For centring, x is the graphic's middle: x 500 and width 100 give a left edge of 450.
    x = ClampToInt32(x - RoundHalfEven(width * 0.5));
  }
  // In strip mode the graphic's rows are first brought into the band; outside it, the whole
  // picture is in reach.
  if (painter_.isActive() && Reach(y, y + height)) {
    if (natural) {
      painter_.drawImage(QPoint(x, y), graphic);
    } else {
      // A given size scales the image into that rectangle; the natural size is drawn unscaled.
      painter_.drawImage(QRect(x, y, width, height), graphic);
    }
  }
  // The size as computed is kept even when the graphic lay outside the band or the painter was
  // inactive, so that offsets stay the same between passes.
  lastGraphicWidth_ = width;
  lastGraphicHeight_ = height;
}

} // namespace ombrix
