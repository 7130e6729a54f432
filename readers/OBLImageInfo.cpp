#include "readers/OBLImageInfo.h"

#include "base/OBLBasic.h"
#include "readers/OBLFileReader.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace ombrix {

namespace {

bool IsRegularFile(const std::string &path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Values read as unsigned 32-bit that do not fit the signed fields count as
// unusable (0) rather than turning negative.
int32_t ToField(uint32_t v) { return v > 0x7FFFFFFFu ? 0 : static_cast<int32_t>(v); }

// Reads up to count bytes from the start; the rest of the buffer stays zero,
// so header fields past the end of a short file read as 0.
size_t ReadHead(TFileReader &f, uint8_t *buf, size_t count) {
  std::memset(buf, 0, count);
  if (!f.Seek(0)) return 0;
  return f.Read(buf, count);
}

bool IsPNGSignature(const uint8_t *p) {
  static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return std::memcmp(p, sig, 8) == 0;
}

// Bit depth times samples per pixel of a PNG header chunk.
int32_t PNGBitsPerPixel(uint8_t bitDepth, uint8_t colourType) {
  switch (colourType) {
  case 0:
  case 3: return bitDepth;
  case 2: return bitDepth * 3;
  case 4: return bitDepth * 2;
  case 6: return bitDepth * 4;
  default: return bitDepth;
  }
}

// One image of an icon or cursor file.
struct TIconImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;
};

// Reads the directory of an icon or cursor file and the header of every image
// it names. False for anything a decoder could not load: no entries, a short
// directory, an image outside the file or an unknown image header.
bool ReadIconDirectory(TFileReader &f, std::vector<TIconImage> &images) {
  images.clear();
  uint8_t head[6];
  if (!f.Seek(0) || !f.ReadExact(head, 6)) return false;
  const uint16_t type = GetU16LE(head + 2);
  const uint16_t count = GetU16LE(head + 4);
  if (GetU16LE(head) != 0 || (type != 1 && type != 2) || count == 0) return false;
  if (f.Remaining() < int64_t(count) * 16) return false;
  std::vector<uint8_t> dir;
  if (!f.ReadBytes(dir, size_t(count) * 16)) return false;
  images.reserve(count);
  for (uint16_t i = 0; i < count; ++i) {
    const uint8_t *e = dir.data() + size_t(i) * 16;
    const uint32_t offset = GetU32LE(e + 12);
    uint8_t img[26];
    if (int64_t(offset) + 16 > f.Size() || !f.Seek(offset)) return false;
    const size_t got = f.Read(img, sizeof img);
    TIconImage out;
    if (got >= 8 && IsPNGSignature(img)) {
      if (got < 26) return false;
      out.width = ToField(GetU32BE(img + 16));
      out.height = ToField(GetU32BE(img + 20));
      out.bitsPerPixel = PNGBitsPerPixel(img[24], img[25]);
    } else {
      // A device-independent bitmap; the directory's size bytes hold 0 for 256.
      const uint32_t headerSize = GetU32LE(img);
      if (headerSize < 12) return false;
      out.width = e[0] == 0 ? 256 : e[0];
      out.height = e[1] == 0 ? 256 : e[1];
      const uint16_t bits = headerSize == 12 ? GetU16LE(img + 10) : GetU16LE(img + 14);
      switch (bits) {
      case 1: case 4: case 8: case 15: case 16: case 24: case 32: out.bitsPerPixel = bits; break;
      default: out.bitsPerPixel = 0;
      }
    }
    images.push_back(out);
  }
  return true;
}

// ---- Signatures of the first bytes -------------------------------------------

// The portable anymap family: "P" and a digit or letter naming the variant.
bool IsAnymapHead(std::span<const uint8_t> head, std::string_view variants) {
  return head.size() >= 2 && head[0] == 'P' && variants.find(char(head[1])) != std::string_view::npos;
}

bool IsJPEGHead(std::span<const uint8_t> head) { return HeadStartsWith(head, "\xFF\xD8"); }
bool IsPNGHead(std::span<const uint8_t> head) { return head.size() >= 8 && IsPNGSignature(head.data()); }
bool IsBMPHead(std::span<const uint8_t> head) { return HeadStartsWith(head, "BM"); }
bool IsGIFHead(std::span<const uint8_t> head) {
  return HeadStartsWith(head, "GIF8") && head.size() >= 6 && (head[4] == '7' || head[4] == '9') && head[5] == 'a';
}
bool IsTIFFHead(std::span<const uint8_t> head) {
  return HeadStartsWith(head, std::string_view("II\x2A\x00", 4)) ||
         HeadStartsWith(head, std::string_view("MM\x00\x2A", 4));
}
bool IsICOHead(std::span<const uint8_t> head) { return HeadStartsWith(head, std::string_view("\x00\x00\x01\x00", 4)); }
bool IsCURHead(std::span<const uint8_t> head) { return HeadStartsWith(head, std::string_view("\x00\x00\x02\x00", 4)); }
bool IsPSDHead(std::span<const uint8_t> head) { return HeadStartsWith(head, "8BPS"); }
bool IsWebPHead(std::span<const uint8_t> head) {
  return HeadStartsWith(head, "RIFF") && HeadStartsWith(head, "WEBP", 8);
}
bool IsPBMHead(std::span<const uint8_t> head) { return IsAnymapHead(head, "14"); }
bool IsPGMHead(std::span<const uint8_t> head) { return IsAnymapHead(head, "25"); }
bool IsPPMHead(std::span<const uint8_t> head) { return IsAnymapHead(head, "36"); }
bool IsPAMHead(std::span<const uint8_t> head) { return IsAnymapHead(head, "7"); }
bool IsPFMHead(std::span<const uint8_t> head) { return IsAnymapHead(head, "Ff"); }

// One row per format, in the order the extensions were always tested. The
// signatures exclude each other, so the fallback finds at most one row. TGA
// has a read function, but neither its extension nor a signature selects it,
// so it has no row.
constexpr std::array<TImageReaderRow, 14> kImageRows{{
    {.Format = iifWEBP, .Extensions = "WEBP", .Signature = IsWebPHead, .Read = &TImageInfo::ReadWebP},
    {.Format = iifTIFF, .Extensions = "TIFF TIF", .Signature = IsTIFFHead, .Read = &TImageInfo::ReadTIFF},
    // PDD is the Photoshop format of PhotoDeluxe.
    {.Format = iifPSD, .Extensions = "PSD PDD", .Signature = IsPSDHead, .Read = &TImageInfo::ReadPSD},
    // PNM names any member of the family; the reader finds which one.
    {.Format = iifPPM, .Extensions = "PPM PNM", .Signature = IsPPMHead, .Read = &TImageInfo::ReadPNM},
    {.Format = iifPNG, .Extensions = "PNG", .Signature = IsPNGHead, .Read = &TImageInfo::ReadPNG},
    {.Format = iifPGM, .Extensions = "PGM", .Signature = IsPGMHead, .Read = &TImageInfo::ReadPNM},
    // PFM files are read by name, but a list files .pfm as a font (printer
    // font metrics), so it never hands them over.
    {.Format = iifPFM, .UnclaimedExtensions = "PFM", .Signature = IsPFMHead, .Read = &TImageInfo::ReadPNM},
    {.Format = iifPBM, .Extensions = "PBM", .Signature = IsPBMHead, .Read = &TImageInfo::ReadPNM},
    {.Format = iifPAM, .Extensions = "PAM", .Signature = IsPAMHead, .Read = &TImageInfo::ReadPNM},
    {.Format = iifJPG, .Extensions = "JPG JPEG JPE JIF JFIF", .Signature = IsJPEGHead, .Read = &TImageInfo::ReadJPEG},
    {.Format = iifICO, .Extensions = "ICO", .Signature = IsICOHead, .Read = &TImageInfo::ReadICO},
    {.Format = iifGIF, .Extensions = "GIF", .Signature = IsGIFHead, .Read = &TImageInfo::ReadGIF},
    {.Format = iifBMP, .Extensions = "DIB BMP", .Signature = IsBMPHead, .Read = &TImageInfo::ReadBMP},
    {.Format = iifCUR, .Extensions = "CUR", .Signature = IsCURHead, .Read = &TImageInfo::ReadICO},
}};
static_assert(RowsAreWhole(std::span<const TImageReaderRow>(kImageRows)));

} // namespace

TImageInfoFormat DetectImageFormat(const std::string &path) {
  const TImageReaderRow *row = RowOfSignature(ImageReaderRows(), path);
  return row != nullptr ? row->Format : iifUnknow;
}

std::span<const TImageReaderRow> ImageReaderRows() { return kImageRows; }

TImageInfo::TImageInfo(const std::string &AFileName) {
  tag_ = 0;
  Clear();
  if (!AFileName.empty()) LoadFromFile(AFileName);
}

void TImageInfo::Clear() {
  fileName_.clear();
  resolutionUnit_ = 0;
  width_ = 0;
  height_ = 0;
  aspectRatioFactor_ = 0.0;
  aspectRatioStr_.clear();
  bitsPerPixel_ = 0;
  format_ = iifUnknow;
  resolutionX_ = 0;
  resolutionY_ = 0;
  frameCount_ = 0;
  quality_ = 0;
}

bool TImageInfo::LoadFromFile(const std::string &AFileName) {
  Clear();
  const std::string ext = AsciiUpperCase(ExtractFileExtNoDot(AFileName));
  if (!IsRegularFile(AFileName)) return false;
  fileName_ = AFileName;

  bool ran = false, result = false;
  auto run = [&](const TImageReaderRow *row) {
    if (row == nullptr) return;
    ran = true;
    result = row->Read(*this, AFileName);
  };
  run(RowOfExtension(ImageReaderRows(), ext));
  if (!ran || !result) run(RowOfSignature(ImageReaderRows(), AFileName));

  if (width_ > 0 && height_ > 0) {
    aspectRatioFactor_ = double(std::max(width_, height_)) / double(std::min(width_, height_));
    aspectRatioStr_ = FormatRatio(width_, height_, 2, true, ":");
  }
  return ran && result;
}

bool TImageInfo::ReadPNG(const std::string &path) {
  TFileReader f;
  if (!f.Open(path)) return false;
  uint8_t b[26];
  if (ReadHead(f, b, sizeof b) < 8 || !IsPNGSignature(b)) return false;
  width_ = ToField(GetU32BE(b + 16));
  height_ = ToField(GetU32BE(b + 20));
  bitsPerPixel_ = PNGBitsPerPixel(b[24], b[25]);
  frameCount_ = 1;
  if (width_ >= 1 && height_ >= 1) {
    format_ = iifPNG;
    return true;
  }
  return false;
}

bool TImageInfo::ReadBMP(const std::string &path) {
  TFileReader f;
  if (!f.Open(path)) return false;
  uint8_t fileHeader[14];
  if (!f.ReadExact(fileHeader, 14) || fileHeader[0] != 'B' || fileHeader[1] != 'M') return false;
  uint8_t info[40];
  std::memset(info, 0, sizeof info);
  const size_t got = f.Read(info, sizeof info);
  int64_t w = 0, h = 0;
  if (got >= 12 && GetU32LE(info) == 12) {
    // The 12-byte core header of OS/2 and Windows 2 files keeps 16-bit sizes;
    // read as a 40-byte header it would mix width, height and pixel data.
    w = GetU16LE(info + 4);
    h = GetU16LE(info + 6);
    bitsPerPixel_ = GetU16LE(info + 10);
  } else {
    if (got < 40) return false;
    w = static_cast<int32_t>(GetU32LE(info + 4));
    h = static_cast<int32_t>(GetU32LE(info + 8));
    bitsPerPixel_ = GetU16LE(info + 14);
  }
  // Top-down bitmaps store the height negative; -2^31 has no positive twin.
  h = h < 0 ? -h : h;
  width_ = static_cast<int32_t>(w);
  height_ = h > 0x7FFFFFFF ? 0 : static_cast<int32_t>(h);
  format_ = iifBMP;
  frameCount_ = 1;
  quality_ = 100;
  return true;
}

bool TImageInfo::ReadGIF(const std::string &path) {
  TFileReader f;
  if (!f.Open(path)) return false;
  uint8_t b[13];
  ReadHead(f, b, sizeof b);
  if (std::memcmp(b, "GIF89a", 6) != 0 && std::memcmp(b, "GIF87a", 6) != 0) return false;
  const uint8_t packed = b[10];
  bitsPerPixel_ = (packed & 7) + 1;
  width_ = GetU16LE(b + 6);
  height_ = GetU16LE(b + 8);
  int64_t start = 13;
  if (packed & 0x80) start += 3 * (int64_t(1) << ((packed & 7) + 1));

  // Counts image separators at left position 0 (2C 00 00) in the rest of the
  // file, streamed in blocks so that memory stays small for any file size.
  quality_ = 100;
  int64_t frames = 0;
  if (start < f.Size() && f.Seek(start)) {
    std::vector<uint8_t> buf(64 * 1024);
    uint8_t prev2 = 0xFF, prev1 = 0xFF; // no separator can start before the data
    for (;;) {
      const size_t n = f.Read(buf.data(), buf.size());
      if (n == 0) break;
      for (size_t i = 0; i < n; ++i) {
        const uint8_t c = buf[i];
        if (prev2 == 0x2C && prev1 == 0 && c == 0) ++frames;
        prev2 = prev1;
        prev1 = c;
      }
    }
  }
  frameCount_ = static_cast<int32_t>(std::min<int64_t>(frames, 0x7FFFFFFF));
  if (width_ >= 1 && height_ >= 1) {
    format_ = iifGIF;
    return true;
  }
  return false;
}

bool TImageInfo::ReadPSD(const std::string &path) {
  TFileReader f;
  if (!f.Open(path) || f.Size() < 26) return false;
  uint8_t b[26];
  if (!f.ReadExact(b, sizeof b) || std::memcmp(b, "8BPS", 4) != 0) return false;
  height_ = ToField(GetU32BE(b + 14));
  width_ = ToField(GetU32BE(b + 18));
  bitsPerPixel_ = GetU16BE(b + 22);
  frameCount_ = 1;
  format_ = iifPSD;
  return true;
}

bool TImageInfo::ReadWebP(const std::string &path) {
  TFileReader f;
  if (!f.Open(path) || f.Size() < 32) return false;
  uint8_t b[32];
  if (!f.ReadExact(b, sizeof b)) return false;
  if (std::memcmp(b, "RIFF", 4) != 0 || GetU32LE(b + 4) == 0 || std::memcmp(b + 8, "WEBP", 4) != 0) return false;
  if (std::memcmp(b + 12, "VP8X", 4) == 0) {
    width_ = 1 + int32_t(b[24] | (b[25] << 8) | (b[26] << 16));
    height_ = 1 + int32_t(b[27] | (b[28] << 8) | (b[29] << 16));
  } else if (std::memcmp(b + 12, "VP8L", 4) == 0) {
    const uint32_t v = GetU32LE(b + 21);
    width_ = 1 + int32_t(v & 0x3FFF);
    height_ = 1 + int32_t((v >> 14) & 0x3FFF);
  } else if (std::memcmp(b + 12, "VP8 ", 4) == 0) {
    width_ = GetU16LE(b + 26) & 0x3FFF;
    height_ = GetU16LE(b + 28) & 0x3FFF;
  } else {
    return false;
  }
  bitsPerPixel_ = 24;
  quality_ = 100;
  format_ = iifWEBP;
  frameCount_ = 1;
  return true;
}

bool TImageInfo::ReadICO(const std::string &path) {
  const TImageInfoFormat kind = DetectImageFormat(path);
  if (kind != iifICO && kind != iifCUR) return false;
  TFileReader f;
  if (!f.Open(path)) return false;
  std::vector<TIconImage> images;
  if (!ReadIconDirectory(f, images)) return false;
  size_t best = 0;
  for (size_t i = 1; i < images.size(); ++i)
    if (images[i].width > images[best].width) best = i;
  width_ = images[best].width;
  height_ = images[best].height;
  bitsPerPixel_ = images[best].bitsPerPixel;
  format_ = kind;
  frameCount_ = static_cast<int32_t>(images.size());
  quality_ = 100;
  return true;
}

bool TImageInfo::ReadTGA(const std::string &) { return false; }

} // namespace ombrix
