/*
 * Writes a picture to a file as BMP, PNG or JPEG from rows handed over in blocks, so the whole
 * picture never has to be in memory. Create picks one of three writers. Each expects Begin, then
 * Rows calls from the top row down, then End, and reports through the base class's error_ and
 * again_. The BMP writer puts each block at its bottom-up place with WriteAt, and the JPEG writer
 * streams rows through libjpeg into a 64 KiB buffer. The PNG writer streams through libpng and may
 * ask for a second pass once every colour is known. Each call into libpng or libjpeg goes through
 * a small setjmp wrapper that turns a library error into false.
 */
#include "controls/OBLPictureRowWriter.h"

#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

namespace ombrix {

namespace {

// ---- BMP -------------------------------------------------------------------

void PutLE(std::vector<char> &out, uint32_t value, int bytes) {
  // Low bytes first: value 54 with bytes 4 gives 0x36, 0, 0, 0.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The rows of a BMP go bottom-up: each block of rows is written at its place
// in the file, which the temporary beside the target allows.
class TBMPRowWriter : public TPictureRowWriter {
public:
  // Each row is padded to a multiple of four bytes: width 5 gives 15 bytes, rounded up to 16.
  TBMPRowWriter(TFileReplacer &file, int32_t width, int32_t height, int dotsPerMeter)
      : file_(file), width_(width), height_(height), dotsPerMeter_(dotsPerMeter),
        rowBytes_((static_cast<size_t>(width) * 3 + 3) & ~size_t{3}) {}

  bool Begin() override {
    next_ = 0;
    const uint64_t pixelBytes = static_cast<uint64_t>(rowBytes_) * static_cast<uint64_t>(height_);
    // The header's size fields are 32 bits, so the pixel bytes plus the 54 header bytes must fit;
    // a larger picture is refused before anything is written.
    if (pixelBytes + kHeaderBytes > UINT32_MAX) {
      error_ = "The picture is too large for a BMP file.";
      return false;
    }
    // The 14-byte file header followed by the 40-byte info header: total size, pixel offset,
    // width, height, planes 1, 24 bits per pixel, image size and the same resolution both ways;
    // the last two zeros leave the colour counts unset.
    std::vector<char> header;
    header.push_back('B');
    header.push_back('M');
    PutLE(header, static_cast<uint32_t>(kHeaderBytes + pixelBytes), 4);
    PutLE(header, 0, 4);  // reserved
    PutLE(header, kHeaderBytes, 4);
    PutLE(header, 40, 4);  // BITMAPINFOHEADER
    PutLE(header, static_cast<uint32_t>(width_), 4);
    PutLE(header, static_cast<uint32_t>(height_), 4);  // positive: bottom-up, what every reader takes
    PutLE(header, 1, 2);
    PutLE(header, 24, 2);
    PutLE(header, 0, 4);  // no compression
    PutLE(header, static_cast<uint32_t>(pixelBytes), 4);
    PutLE(header, static_cast<uint32_t>(dotsPerMeter_), 4);
    PutLE(header, static_cast<uint32_t>(dotsPerMeter_), 4);
    PutLE(header, 0, 4);
    PutLE(header, 0, 4);
    return file_.Write(header.data(), header.size());
  }

  bool Rows(const uchar *rows, qsizetype stride, int32_t count) override {
    if (count <= 0) return true;
    // Rows beyond the height are dropped.
    if (count > height_ - next_) count = height_ - next_;
    // Zero-filled, so the padding bytes at each row's end are zero.
    block_.assign(rowBytes_ * static_cast<size_t>(count), 0);
    for (int32_t r = 0; r < count; ++r) {
      const auto *from = reinterpret_cast<const QRgb *>(rows + r * stride);
      // Within the block the rows turn round: row r of the block goes to slot count-1-r, so the
      // block's first row lands last.
      auto *to = reinterpret_cast<uchar *>(block_.data() + static_cast<size_t>(count - 1 - r) * rowBytes_);
      // Each pixel is stored as blue, green, red; the alpha byte is dropped.
      for (int32_t x = 0; x < width_; ++x) {
        *to++ = static_cast<uchar>(qBlue(from[x]));
        *to++ = static_cast<uchar>(qGreen(from[x]));
        *to++ = static_cast<uchar>(qRed(from[x]));
      }
    }
    // The block's place counted from the file's bottom end. With height 10, nothing written yet
    // and 3 rows, the offset is 54 + 7 * rowBytes, which is the last three rows of the file.
    const uint64_t offset = kHeaderBytes + static_cast<uint64_t>(height_ - next_ - count) * rowBytes_;
    next_ += count;
    return file_.WriteAt(block_.data(), block_.size(), offset);
  }

  bool End() override {
    // Complete only when exactly height rows arrived across all Rows calls.
    if (next_ == height_) return true;
    error_ = "The picture ended early.";
    return false;
  }

private:
  static constexpr uint32_t kHeaderBytes = 54;
  TFileReplacer &file_;
  const int32_t width_, height_;
  const int dotsPerMeter_;
  const size_t rowBytes_;
  // Rows received so far, counted from the picture's top.
  int32_t next_ = 0;
  std::vector<char> block_;
};

// ---- PNG -------------------------------------------------------------------

// The colours of a picture, up to 256 of them, in an open-addressed table
// (a list picture has a few dozen: text shades on the background).
class TPaletteTable {
public:
  // -1 marks an empty slot; used indices run from 0 to 255, which an int16 holds.
  TPaletteTable() { std::fill(std::begin(index_), std::end(index_), int16_t{-1}); }
  // The colour's palette index; -1 when a 257th colour would be needed.
  int Find(QRgb colour) {
    // A multiplicative hash that keeps the top nine bits of the 32-bit product, giving one of 512
    // slots. With at most 256 colours the table is never more than half full, so probing always
    // reaches the colour or an empty slot.
    size_t slot = ((colour * 2654435761u) >> 23) & (kSlots - 1);
    for (;;) {
      if (index_[slot] < 0) {
        // Full at 256 colours: a new colour gets -1 and is not stored, while colours already
        // stored are still found.
        if (colours_.size() == 256) return -1;
        key_[slot] = colour;
        index_[slot] = static_cast<int16_t>(colours_.size());
        colours_.push_back(colour);
        return index_[slot];
      }
      if (key_[slot] == colour) return index_[slot];
      // Linear probing, wrapping from slot 511 to slot 0.
      slot = (slot + 1) & (kSlots - 1);
    }
  }
  const std::vector<QRgb> &Colours() const { return colours_; }

private:
  static constexpr size_t kSlots = 512;
  // Parallel arrays: the colour held in a slot and its palette index.
  QRgb key_[kSlots] = {};
  int16_t index_[kSlots] = {};
  std::vector<QRgb> colours_;
};

// libpng reports errors by a long jump: each call into it is made from a
// function of its own that holds nothing with a destructor.
[[noreturn]] void PngError(png_structp png, png_const_charp message) {
  // The error pointer is the writer's error_ string given to png_create_write_struct; the jump
  // lands in whichever wrapper below was calling into libpng.
  auto *error = static_cast<std::string *>(png_get_error_ptr(png));
  if (error) *error = std::string("PNG: ") + message;
  std::longjmp(png_jmpbuf(png), 1);
}

// Warnings are dropped.
void PngWarning(png_structp, png_const_charp) {}

bool PngHeader(png_structp png, png_infop info, int32_t width, int32_t height, int colourType, const png_color *palette,
               int colours, int dotsPerMeter) {
  // A library error jumps back here and the call gives false, with error_ already holding the
  // message.
  if (setjmp(png_jmpbuf(png))) return false;
  // Bit depth 8 for every colour type and no interlacing, so rows go out one at a time in order.
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colourType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (palette) png_set_PLTE(png, info, palette, colours);
  // The physical resolution chunk is written only for a positive resolution.
  if (dotsPerMeter > 0)
    png_set_pHYs(png, info, static_cast<png_uint_32>(dotsPerMeter), static_cast<png_uint_32>(dotsPerMeter),
                 PNG_RESOLUTION_METER);
  png_write_info(png, info);
  return true;
}

bool PngRow(png_structp png, png_bytep row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_write_row(png, row);
  return true;
}

bool PngFinish(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_write_end(png, info);
  return true;
}

class TPNGRowWriter : public TPictureRowWriter {
public:
  // The row buffer holds three bytes per pixel, the most any of the three formats needs.
  TPNGRowWriter(TFileReplacer &file, int32_t width, int32_t height, int dotsPerMeter)
      : file_(file), width_(width), height_(height), dotsPerMeter_(dotsPerMeter),
        row_(static_cast<size_t>(width) * 3) {}
  ~TPNGRowWriter() override { StopPng(); }

  bool Begin() override {
    // Drops the libpng state of any earlier pass; on the second pass kind_ was already chosen by
    // End.
    StopPng();
    again_ = false;
    writing_ = true;
    rows_ = 0;
    return StartPng();
  }

  bool Rows(const uchar *rows, qsizetype stride, int32_t count) override {
    // rows_ counts the pass's rows; rows beyond the height are ignored.
    for (int32_t r = 0; r < count && rows_ < height_; ++r, ++rows_) {
      const auto *line = reinterpret_cast<const QRgb *>(rows + r * stride);
      // Only the first pass classifies; on the second pass known_ is set.
      if (!known_) {
        Classify(line);
        // A colour ends the grey file: its colours are learnt to the end first.
        if (writing_ && !grey_) {
          // The grey stream is dropped before this row is written, and the file is rewound; from
          // here until End the rows are only classified.
          StopPng();
          writing_ = false;
          // A failure here is the file's own: the replacer knows why.
          if (!file_.Rewind()) return false;
        }
      }
      if (!writing_) continue;
      if (!PngRow(png_, Converted(line))) return false;
      // A failed file write shows up through writeFailed_, which the output callback sets, not
      // through libpng.
      if (writeFailed_) return false;
    }
    return true;
  }

  bool End() override {
    if (!writing_) {
      // The colours are known now: the rows once more, in the smallest format.
      known_ = true;
      // A palette when the colours fitted in 256, else RGB. A grey picture never reaches this
      // point, because it was finished in the first pass.
      kind_ = indexed_ ? TKind::Palette : TKind::RGB;
      again_ = true;
      // False with again_ set tells the caller to call Begin and send every row once more.
      return false;
    }
    // Needs all three: every row given, the trailer written, and no failed file write.
    const bool ok = rows_ == height_ && PngFinish(png_, info_) && !writeFailed_;
    StopPng();
    // error_ may already hold a libpng message; a failed file write leaves it empty.
    if (!ok && error_.empty() && !writeFailed_) error_ = "The picture ended early.";
    return ok;
  }

private:
  enum class TKind { Grey, Palette, RGB };

  // libpng's output callback, whose io pointer is this writer. After the first failure, later
  // bytes are discarded and writeFailed_ stays set.
  static void Write(png_structp png, png_bytep data, size_t size) {
    auto *self = static_cast<TPNGRowWriter *>(png_get_io_ptr(png));
    if (!self->writeFailed_ && !self->file_.Write(reinterpret_cast<const char *>(data), size))
      self->writeFailed_ = true;
  }
  // Bytes go straight to the file, so there is nothing to flush.
  static void Flush(png_structp) {}

  bool StartPng() {
    // error_ is passed as the error pointer, so PngError writes the message there.
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error_, PngError, PngWarning);
    if (png_) info_ = png_create_info_struct(png_);
    if (!png_ || !info_) {
      error_ = TextTable[txThereIsNotEnoughMemoryTo];
      return false;
    }
    png_set_write_fn(png_, this, Write, Flush);
    std::vector<png_color> palette;
    // kind_ is Grey on the first pass, so every picture is first tried as grey.
    int colourType = PNG_COLOR_TYPE_GRAY;
    if (kind_ == TKind::Palette) {
      colourType = PNG_COLOR_TYPE_PALETTE;
      for (const QRgb c : palette_.Colours())
        palette.push_back({static_cast<png_byte>(qRed(c)), static_cast<png_byte>(qGreen(c)),
                           static_cast<png_byte>(qBlue(c))});
    } else if (kind_ == TKind::RGB) {
      colourType = PNG_COLOR_TYPE_RGB;
    }
    // Palette entries are in the order the colours were first met; a null palette leaves the PLTE
    // chunk out.
    return PngHeader(png_, info_, width_, height_, colourType, palette.empty() ? nullptr : palette.data(),
                     static_cast<int>(palette.size()), dotsPerMeter_) &&
           !writeFailed_;
  }

  void StopPng() {
    // Frees both structs; info_ is passed only when it exists, which it does not after a failed
    // create.
    if (png_) png_destroy_write_struct(&png_, info_ ? &info_ : nullptr);
    png_ = nullptr;
    info_ = nullptr;
  }

  // Grey when every pixel is grey, a palette with at most 256 colours, else
  // RGB; the palette in the order the colours first appear.
  void Classify(const QRgb *line) {
    // Nothing is left to learn once both grey and palette are ruled out.
    if (!grey_ && !indexed_) return;
    // The complement's RGB bits can never equal the pixel's, so the first pixel is always
    // examined.
    QRgb last = ~line[0];
    for (int32_t x = 0; x < width_; ++x) {
      // Alpha is forced to 0xFF, so pixels that differ only in alpha count as one colour; a run of
      // equal pixels is looked at once.
      const QRgb p = line[x] | 0xFF000000u;
      if (p == last) continue;
      last = p;
      // Grey means red, green and blue are equal: 0xFF808080 is grey, 0xFF808081 is not.
      if (grey_ && (qRed(p) != qBlue(p) || qGreen(p) != qBlue(p))) grey_ = false;
      // Find also stores the colour, so the palette is built here during the first pass.
      if (indexed_ && palette_.Find(p) < 0) indexed_ = false;
      if (!grey_ && !indexed_) return;
    }
  }

  png_bytep Converted(const QRgb *line) {
    uchar *to = row_.data();
    switch (kind_) {
    case TKind::Grey:
      // The pixels are grey, so any channel gives the grey level; blue is taken.
      for (int32_t x = 0; x < width_; ++x) to[x] = static_cast<uchar>(qBlue(line[x]));
      break;
    case TKind::Palette: {
      QRgb last = ~line[0];
      uchar index = 0;
      for (int32_t x = 0; x < width_; ++x) {
        const QRgb p = line[x] | 0xFF000000u;
        if (p != last) {
          last = p;
          // Every colour was stored during classification, so Find returns its index, never -1.
          index = static_cast<uchar>(palette_.Find(p));
        }
        to[x] = index;
      }
      break;
    }
    case TKind::RGB:
      for (int32_t x = 0; x < width_; ++x) {
        *to++ = static_cast<uchar>(qRed(line[x]));
        *to++ = static_cast<uchar>(qGreen(line[x]));
        *to++ = static_cast<uchar>(qBlue(line[x]));
      }
      break;
    }
    return row_.data();
  }

  TFileReplacer &file_;
  const int32_t width_, height_;
  const int dotsPerMeter_;
  std::vector<uchar> row_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  // Set by the output callback at the first failed file write and never cleared.
  bool writeFailed_ = false;
  bool writing_ = false;
  int32_t rows_ = 0;
  bool known_ = false;  // the format is decided from every pixel
  TKind kind_ = TKind::Grey;
  // Both start true and only Classify clears them; End reads indexed_ to choose the second pass's
  // format.
  bool grey_ = true, indexed_ = true;
  TPaletteTable palette_;
};

// ---- JPEG ------------------------------------------------------------------

struct TJpegError {
  // The library's error manager comes first, so info->err can be cast back to this struct.
  jpeg_error_mgr pub;
  // Where JpegErrorExit returns to, next to the text of the last error.
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JpegErrorExit(j_common_ptr info) {
  // Formats the library's message into the struct's buffer, then jumps back to the wrapper that
  // was running.
  auto *error = reinterpret_cast<TJpegError *>(info->err);
  (*info->err->format_message)(info, error->message);
  std::longjmp(error->jump, 1);
}

// Messages and warnings are dropped.
void JpegOutputMessage(j_common_ptr) {}

struct TJpegDestination {
  jpeg_destination_mgr pub;
  TFileReplacer *file;
  bool failed;
  // Output is collected here and handed to the file 64 KiB at a time.
  JOCTET buffer[64 * 1024];
};

void JpegInitDestination(j_compress_ptr info) {
  auto *dest = reinterpret_cast<TJpegDestination *>(info->dest);
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = sizeof dest->buffer;
}

// Called when the buffer is full, and the whole buffer goes to the file. After a failed write the
// data is dropped but the buffer is still reset, so compression runs to its end and the failure
// shows in failed.
boolean JpegEmptyBuffer(j_compress_ptr info) {
  auto *dest = reinterpret_cast<TJpegDestination *>(info->dest);
  if (!dest->failed && !dest->file->Write(reinterpret_cast<const char *>(dest->buffer), sizeof dest->buffer))
    dest->failed = true;
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = sizeof dest->buffer;
  return TRUE;
}

void JpegTermDestination(j_compress_ptr info) {
  auto *dest = reinterpret_cast<TJpegDestination *>(info->dest);
  // Only the bytes filled since the last reset remain to be written.
  const size_t used = sizeof dest->buffer - dest->pub.free_in_buffer;
  if (!dest->failed && used > 0 && !dest->file->Write(reinterpret_cast<const char *>(dest->buffer), used))
    dest->failed = true;
}

// The settings Qt's JPEG writer uses, so that the files decode alike: the
// library's defaults, the density in dots per inch or per centimetre,
// whichever is nearer, and the quality limited to baseline tables.
bool JpegStart(jpeg_compress_struct *info, TJpegError *error, jpeg_destination_mgr *dest, int32_t width,
               int32_t height, int dotsPerMeter, int quality) {
  // An error in any call below returns here, and the call gives false with the message in error.
  if (setjmp(error->jump)) return false;
  jpeg_create_compress(info);
  info->dest = dest;
  info->image_width = static_cast<JDIMENSION>(width);
  info->image_height = static_cast<JDIMENSION>(height);
  // Four bytes per pixel with the fourth ignored, so the caller's rows are taken as they are.
  info->input_components = 4;
  info->in_color_space = JCS_EXT_BGRX;  // RGB32 as it lies in memory
  jpeg_set_defaults(info);
  // The unit is whichever one rounds with less error, with the centimetre error scaled by 2.54 to
  // compare in inches. 3780 per metre is 96.012 per inch (error 0.024) and 37.8 per cm (error
  // 1.016), giving 96 per inch. 4000 per metre is 101.6 per inch (error 0.8) and 40 per cm (error
  // 0), giving 40 per cm. Ties, such as 0, go to centimetres.
  const double perInch = dotsPerMeter * 2.54 / 100.0, perCm = dotsPerMeter / 100.0;
  const double offInch = 2 * std::abs(perInch - std::round(perInch));
  const double offCm = 2 * std::abs(perCm - std::round(perCm)) * 2.54;
  if (offInch < offCm) {
    info->density_unit = 1;
    info->X_density = info->Y_density = static_cast<UINT16>(std::lround(perInch));
  } else {
    info->density_unit = 2;
    // Rounded to the nearest whole number per centimetre: 4049 gives 40 and 4050 gives 41.
    info->X_density = info->Y_density = static_cast<UINT16>((dotsPerMeter + 50) / 100);
  }
  // Quality is clamped to 0..100; TRUE keeps the quantisation tables within baseline limits.
  jpeg_set_quality(info, std::clamp(quality, 0, 100), TRUE);
  // TRUE writes a complete stream with all its tables.
  jpeg_start_compress(info, TRUE);
  return true;
}

bool JpegRows(jpeg_compress_struct *info, TJpegError *error, JSAMPROW *rows, int32_t count) {
  if (setjmp(error->jump)) return false;
  jpeg_write_scanlines(info, rows, static_cast<JDIMENSION>(count));
  return true;
}

bool JpegFinish(jpeg_compress_struct *info, TJpegError *error) {
  if (setjmp(error->jump)) return false;
  jpeg_finish_compress(info);
  return true;
}

class TJPEGRowWriter : public TPictureRowWriter {
public:
  TJPEGRowWriter(TFileReplacer &file, int32_t width, int32_t height, int dotsPerMeter, int quality)
      : width_(width), height_(height), dotsPerMeter_(dotsPerMeter), quality_(quality) {
    // Zeroed, so the message buffer starts as an empty string.
    std::memset(&info_, 0, sizeof info_);
    std::memset(&error_mgr_, 0, sizeof error_mgr_);
    // The destination and its 64 KiB buffer live in a separate allocation, whose address goes to
    // the compressor.
    dest_ = std::make_unique<TJpegDestination>();
    dest_->pub.init_destination = JpegInitDestination;
    dest_->pub.empty_output_buffer = JpegEmptyBuffer;
    dest_->pub.term_destination = JpegTermDestination;
    dest_->file = &file;
    dest_->failed = false;
  }
  ~TJPEGRowWriter() override {
    if (created_) jpeg_destroy_compress(&info_);
  }

  bool Begin() override {
    // The error manager is set before JpegStart creates the compressor.
    info_.err = jpeg_std_error(&error_mgr_.pub);
    error_mgr_.pub.error_exit = JpegErrorExit;
    error_mgr_.pub.output_message = JpegOutputMessage;
    // Set before starting, so the destructor releases the compressor even when JpegStart failed.
    created_ = true;
    return Check(JpegStart(&info_, &error_mgr_, &dest_->pub, width_, height_, dotsPerMeter_, quality_));
  }

  bool Rows(const uchar *rows, qsizetype stride, int32_t count) override {
    pointers_.resize(static_cast<size_t>(std::max(count, 0)));
    // One pointer per row into the caller's memory, with no copy; the const_cast is there only
    // because the library's row type is not const.
    for (int32_t r = 0; r < count; ++r) pointers_[static_cast<size_t>(r)] = const_cast<JSAMPROW>(rows + r * stride);
    // A call with no rows asks nothing of the library.
    return count <= 0 || Check(JpegRows(&info_, &error_mgr_, pointers_.data(), count));
  }

  bool End() override {
    // next_scanline counts the rows the compressor has taken; fewer than the height means the pass
    // is incomplete.
    if (info_.next_scanline != info_.image_height) {
      error_ = "The picture ended early.";
      return false;
    }
    return Check(JpegFinish(&info_, &error_mgr_));
  }

private:
  bool Check(bool ok) {
    // The library's message is used only when a wrapper gave false; a failed file write gives
    // false and leaves error_ unchanged.
    if (!ok) error_ = std::string("JPEG: ") + error_mgr_.message;
    return ok && !dest_->failed;
  }

  const int32_t width_, height_;
  const int dotsPerMeter_, quality_;
  jpeg_compress_struct info_;
  TJpegError error_mgr_;
  std::unique_ptr<TJpegDestination> dest_;
  std::vector<JSAMPROW> pointers_;
  bool created_ = false;
};

} // namespace

std::unique_ptr<TPictureRowWriter> TPictureRowWriter::Create(TPictureFileFormat format, TFileReplacer &file,
                                                             int32_t width, int32_t height, int dotsPerMeter,
                                                             int quality) {
  switch (format) {
  case pffBMP:
    return std::make_unique<TBMPRowWriter>(file, width, height, dotsPerMeter);
  case pffPNG:
    return std::make_unique<TPNGRowWriter>(file, width, height, dotsPerMeter);
  case pffJPEG:
    return std::make_unique<TJPEGRowWriter>(file, width, height, dotsPerMeter, quality);
  }
  // Any value outside the three formats gives null.
  return nullptr;
}

} // namespace ombrix
