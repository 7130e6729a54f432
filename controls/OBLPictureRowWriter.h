#pragma once
// Picture files written row by row, so that no picture has to be held whole:
// BMP (24-bit, bottom-up), PNG (8-bit grey, an 8-bit palette or 24-bit RGB:
// the fewest bytes per pixel that keep every pixel) and JPEG (baseline,
// RGB, at the quality given). Rows come top to bottom as RGB32.
//
// A PNG's pixel format depends on every pixel, and its palette goes before
// its rows: the first pass writes grey for as long as the pixels are grey;
// a picture with colours is read to its end for them, and its rows are then
// asked for once more (End() gives false with Again()).
#include "base/OBLFileReplace.h"

#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <string>

namespace ombrix {

enum TPictureFileFormat : int32_t { pffBMP, pffPNG, pffJPEG };

class TPictureRowWriter {
public:
  // quality: JPEG only, 0..100.
  static std::unique_ptr<TPictureRowWriter> Create(TPictureFileFormat format, TFileReplacer &file, int32_t width,
                                                   int32_t height, int dotsPerMeter, int quality);
  virtual ~TPictureRowWriter() = default;
  TPictureRowWriter(const TPictureRowWriter &) = delete;
  TPictureRowWriter &operator=(const TPictureRowWriter &) = delete;

  // Starts a pass over the rows.
  virtual bool Begin() = 0;
  // The next count rows of the pass, stride bytes apart.
  virtual bool Rows(const uchar *rows, qsizetype stride, int32_t count) = 0;
  // After the last row of a pass: true when the file is complete. False
  // with Again() when the rows must come once more; else it failed, and
  // Error() says why unless the file's own write failed.
  virtual bool End() = 0;
  bool Again() const { return again_; }
  const std::string &Error() const { return error_; }

protected:
  TPictureRowWriter() = default;
  bool again_ = false;
  std::string error_;
};

} // namespace ombrix
