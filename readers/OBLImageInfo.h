#pragma once
// Image information: pixel size, colour depth, resolution, frame count and a
// quality estimate of one image file, read from its header without decoding
// pixels. The format reader is picked by extension, with a signature test of
// the first bytes as fallback.
#include "readers/OBLReaderRows.h"

#include <cstdint>
#include <span>
#include <string>

namespace ombrix {

// Ordinal values are stored by callers; keep them fixed.
enum TImageInfoFormat : int32_t {
  iifUnknow = 0,
  iifJPG = 1,
  iifPNG = 2,
  iifBMP = 3,
  iifGIF = 4,
  iifTIFF = 5,
  iifICO = 6,
  iifCUR = 7,
  iifPSD = 8,
  iifTGA = 9,
  iifWEBP = 10,
  iifPBM = 11,
  iifPGM = 12,
  iifPPM = 13,
  iifPAM = 14,
  iifPFM = 15,
};

// Format from the first 12 bytes of the file; iifUnknow for shorter or
// unreadable files. Never gives iifTGA.
TImageInfoFormat DetectImageFormat(const std::string &path);

class TImageInfo {
public:
  // Create: Tag 0, every field cleared, and the file read when the name is
  // not empty.
  explicit TImageInfo(const std::string &AFileName = std::string());

  // Every field but Tag back to its empty value.
  void Clear();
  // Clears (never Tag) and reads the file; bad input never throws, memory that
  // runs out throws std::bad_alloc. The result is that of the last format
  // reader that ran, false when none ran.
  bool LoadFromFile(const std::string &AFileName);

  // Format readers: each fills the fields it reads and sets Format on success.
  bool ReadJPEG(const std::string &path);
  bool ReadTIFF(const std::string &path);
  bool ReadPNG(const std::string &path);
  bool ReadBMP(const std::string &path);
  bool ReadGIF(const std::string &path);
  bool ReadPSD(const std::string &path);
  bool ReadWebP(const std::string &path);
  bool ReadICO(const std::string &path);
  bool ReadTGA(const std::string &path);
  bool ReadPNM(const std::string &path);

  const std::string &FileName() const { return fileName_; }
  int32_t ResolutionUnit() const { return resolutionUnit_; } // 0 none, 1 dpi, 2 dots per cm
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  double AspectRatioFactor() const { return aspectRatioFactor_; }
  const std::string &AspectRatioStr() const { return aspectRatioStr_; }
  int32_t BitsPerPixel() const { return bitsPerPixel_; }
  TImageInfoFormat Format() const { return format_; }
  int32_t ResolutionX() const { return resolutionX_; }
  int32_t ResolutionY() const { return resolutionY_; }
  int32_t FrameCount() const { return frameCount_; }
  int32_t Quality() const { return quality_; }

  int32_t Tag() const { return tag_; }
  void SetTag(int32_t value) { tag_ = value; }

private:
  std::string fileName_;
  int32_t resolutionUnit_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  double aspectRatioFactor_ = 0.0;
  std::string aspectRatioStr_;
  int32_t bitsPerPixel_ = 0;
  TImageInfoFormat format_ = iifUnknow;
  int32_t resolutionX_ = 0;
  int32_t resolutionY_ = 0;
  int32_t frameCount_ = 0;
  int32_t quality_ = 0;
  int32_t tag_ = 0;
};

using TImageReaderRow = TReaderRow<TImageInfo, TImageInfoFormat>;
// The formats LoadFromFile reads, one row each (see OBLReaderRows.h).
std::span<const TImageReaderRow> ImageReaderRows();

} // namespace ombrix
