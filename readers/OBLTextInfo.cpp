#include "readers/OBLTextInfo.h"
#include "base/OBLBasic.h"

#include "base/OBLCodePages.h"
#include "base/OBLLineBreaks.h"
#include "base/OBLReadPieces.h"
#include "base/OBLTextFiles.h"
#include "base/OBLUnicode.h"
#include "readers/OBLFileReader.h"

#include <algorithm>
#include <array>
#include <limits>
#include <sys/stat.h>

namespace ombrix {

namespace {

// Files up to this size are read once into memory; larger ones are streamed
// twice (detection, then decoding and counting) with bounded memory.
constexpr int64_t kInMemoryLimit = 16 * 1024 * 1024;
constexpr size_t kChunkSize = 1 << 20;
// Decoded a slice at a time, so that the decoded text stays far below the
// size from which blocks are mapped on their own.
constexpr size_t kDecodeSlice = 64 * 1024;
// Bytes of a UTF-16 or UTF-32 finding that must decode before it counts as text.
constexpr size_t kWideTextSample = 64 * 1024;

int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::min<int64_t>(v, std::numeric_limits<int32_t>::max())); }

enum : uint8_t { kPlain = 0, kSeparator = 1, kBreak = 2, kBinaryChar = 4 };

constexpr std::array<uint8_t, 128> MakeClasses() {
  std::array<uint8_t, 128> t{};
  for (int c = 0; c < 32; ++c) t[c] = kBinaryChar;
  for (int c : {9, 11, 12, 21, 26}) t[c] = kPlain;
  t['\v'] = t['\f'] = t[21] = kBreak;
  t['\n'] = t['\r'] = kSeparator | kBreak;
  t[' '] = t['.'] = t['?'] = t['!'] = kSeparator;
  return t;
}
constexpr std::array<uint8_t, 128> kClasses = MakeClasses();

// Length of the valid UTF-8 sequence at s (shortest forms, no surrogates, at
// most U+10FFFF), or 0 when the byte starts none.
size_t ValidSequenceLength(const uint8_t *s, size_t avail) {
  const uint8_t b = s[0];
  auto trail = [](uint8_t c) { return (c & 0xC0) == 0x80; };
  if (b < 0xC2) return 0;
  if (b <= 0xDF) return avail >= 2 && trail(s[1]) ? 2 : 0;
  if (b <= 0xEF) {
    if (avail < 3) return 0;
    const uint8_t lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
    return s[1] >= lo && s[1] <= hi && trail(s[2]) ? 3 : 0;
  }
  if (b <= 0xF4) {
    if (avail < 4) return 0;
    const uint8_t lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
    return s[1] >= lo && s[1] <= hi && trail(s[2]) && trail(s[3]) ? 4 : 0;
  }
  return 0;
}

// Whether a sample that detection took for UTF-16 or UTF-32 (codePage 1200,
// 1201, 12000 or 12001; bySignature when it began with the byte-order mark)
// decodes as such: every unit a code point up to U+10FFFF, no surrogates in
// UTF-32 and only paired ones in UTF-16, and control characters other than
// TAB, LF, VT, FF and CR at most one in a hundred. Zero bytes fall into the
// pattern of UTF-16 and UTF-32 text in many binary files (images, audio); such
// a file is no text. A unit or pair cut by the end of the sample counts as
// valid. Other code pages give true.
bool IsPlausibleWideText(const uint8_t *data, size_t size, int32_t codePage, bool bySignature) {
  const bool utf32 = codePage == cpUTF32LE || codePage == cpUTF32BE;
  const bool utf16 = codePage == cpUTF16LE || codePage == cpUTF16BE;
  if (!utf16 && !utf32) return true;
  const bool bigEndian = codePage == cpUTF16BE || codePage == cpUTF32BE;
  const size_t unit = utf32 ? 4 : 2;
  size_t pos = bySignature ? unit : 0;
  auto read = [&](size_t at) -> uint32_t {
    const uint8_t *p = data + at;
    if (utf32)
      return bigEndian ? (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]
                       : uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    return bigEndian ? (uint32_t(p[0]) << 8) | p[1] : uint32_t(p[0]) | (uint32_t(p[1]) << 8);
  };
  uint64_t codePoints = 0, controls = 0;
  while (pos + unit <= size) {
    const uint32_t cp = read(pos);
    pos += unit;
    if (utf32) {
      if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      if (cp >= 0xDC00) return false;   // a low surrogate without its high one
      if (pos + unit > size) break;     // the pair goes on after the sample
      const uint32_t low = read(pos);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      pos += unit;
    }
    ++codePoints;
    if ((cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\v' && cp != '\f' && cp != '\r') || cp == 0x7F) ++controls;
  }
  return controls * 100 <= codePoints;
}

} // namespace

// --- Counter ----------------------------------------------------------------------

void TTextCounter::Count(std::string &buffer, bool final) {
  if (binary_) {
    buffer.clear();
    return;
  }
  const auto *p = reinterpret_cast<const uint8_t *>(buffer.data());
  const size_t n = buffer.size();
  if (n > 0) any_ = true;
  size_t i = 0;
  int64_t chars = chars_, words = words_;
  bool inWord = inWord_, prevCR = prevCR_;
  while (i < n) {
    const uint8_t b = p[i];
    if (b < 0x80) {
      ++chars;
      const uint8_t cls = kClasses[b];
      ++i;
      if (cls == kPlain) {
        inWord = true;
        prevCR = false;
        continue;
      }
      if (cls & kBinaryChar) {
        binary_ = true;
        break;
      }
      if (cls & kSeparator) {
        if (inWord) ++words;
        inWord = false;
      } else {
        inWord = true;
      }
      switch (b) {
      case '\n':
        ++breaks_[1];
        if (prevCR) ++breaks_[0];
        break;
      case '\r': ++breaks_[2]; break;
      case 21: ++breaks_[3]; break;
      case '\f': ++breaks_[4]; break;
      case '\v': ++breaks_[8]; break;
      default: break;
      }
      prevCR = b == '\r';
      continue;
    }
    // A character that may go on in the next piece waits for it.
    if (!final && n - i < 4) break;
    const size_t len = ValidSequenceLength(p + i, n - i);
    ++chars;
    inWord = true;
    prevCR = false;
    if (len == 0) {
      ++i;
      continue;
    }
    if (len == 2 && b == 0xC2 && p[i + 1] == 0x85) ++breaks_[5];
    else if (len == 3 && b == 0xE2 && p[i + 1] == 0x80 && p[i + 2] == 0xA8) ++breaks_[6];
    else if (len == 3 && b == 0xE2 && p[i + 1] == 0x80 && p[i + 2] == 0xA9) ++breaks_[7];
    i += len;
  }
  chars_ = chars;
  if (final && inWord && !binary_) ++words;
  words_ = words;
  inWord_ = inWord;
  prevCR_ = prevCR;
  if (binary_) buffer.clear();
  else buffer.erase(0, i);
}

int32_t TTextCounter::LineBreak() const {
  constexpr int32_t kinds[9] = {lbCRLF, lbLF, lbCR, lbNL, lbFF, lbNEL, lbLS, lbPS, lbVT};
  for (int k = 0; k < 9; ++k)
    if (breaks_[k] > 0) return kinds[k];
  return lbUnknown;
}

int64_t TTextCounter::Lines() const {
  if (!any_) return 0;
  constexpr int32_t kinds[9] = {lbCRLF, lbLF, lbCR, lbNL, lbFF, lbNEL, lbLS, lbPS, lbVT};
  const int32_t kind = LineBreak();
  for (int k = 0; k < 9; ++k)
    if (kinds[k] == kind) return breaks_[k] + 1;
  return 1; // kind 0: no CR LF in the text either
}

// --- Reader -----------------------------------------------------------------------

TTextInfo::TTextInfo(const std::string &fileName) {
  if (!fileName.empty()) LoadFromFile(fileName);
}

void TTextInfo::Clear() {
  encoding_ = 0;
  lineBreak_ = 0;
  lines_ = 0;
  chars_ = 0;
  words_ = 0;
  bom_ = false;
}

bool TTextInfo::AnalyseText(std::string_view text) {
  chars_ = Clamp32(static_cast<int64_t>(UTF8Length(text)));
  words_ = CountWords(text);
  lineBreak_ = static_cast<uint32_t>(DetectLineBreak(text));
  lines_ = text.empty() ? 0 : Clamp32(int64_t(CountLineBreaks(text, static_cast<int32_t>(lineBreak_))) + 1);
  return true;
}

bool TTextInfo::LoadFromFile(const std::string &fileName) {
  struct stat st {};
  // Folders, FIFOs and devices are no files here: they could block or never end.
  if (fileName.empty() || ::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  Clear();
  TFileReader reader;
  if (!reader.Open(fileName)) return false;
  const int64_t size = reader.Size();

  // Pass 1: the code page. A small file is read once and kept; a larger one
  // goes through the same room a chunk at a time.
  const bool inMemory = size <= kInMemoryLimit;
  const TReadPiece room(inMemory ? static_cast<size_t>(size) : kChunkSize);
  TCodePageDetector detector;
  if (inMemory) {
    if (!reader.ReadExact(room.data(), room.size())) return false;
    detector.Feed(room.data(), room.size());
  } else {
    while (!detector.Done()) {
      const size_t got = reader.Read(room.data(), room.size());
      if (got == 0) break;
      detector.Feed(room.data(), got);
    }
    if (!detector.Done() && reader.Position() != size) return false; // read error
    if (!reader.Seek(0)) return false;
  }
  bool bySignature = false;
  const int32_t codePage = detector.Result(bySignature);
  bool wideTextChecked = false;
  // The first piece decides whether a UTF-16 or UTF-32 finding is text at all.
  auto binaryWideText = [&](const uint8_t *data, size_t got) {
    if (wideTextChecked) return false;
    wideTextChecked = true;
    return !IsPlausibleWideText(data, std::min(got, kWideTextSample), codePage, bySignature);
  };
  auto markBinary = [&] {
    encoding_ = cpBinary;
    bom_ = bySignature;
    lineBreak_ = lbBinary;
    return false;
  };

  // Pass 2: decode and count piece by piece.
  TTextDecoder decoder(codePage);
  TTextCounter counter;
  std::string text;
  text.reserve(kDecodeSlice * 2);
  auto decode = [&](const uint8_t *data, size_t got) {
    for (size_t off = 0; off < got && !counter.Binary(); off += kDecodeSlice) {
      decoder.Feed(data + off, std::min(kDecodeSlice, got - off), text);
      counter.Count(text, false);
    }
  };
  if (inMemory) {
    if (binaryWideText(room.data(), room.size())) return markBinary();
    decode(room.data(), room.size());
  } else {
    int64_t total = 0;
    while (!counter.Binary()) {
      const size_t got = reader.Read(room.data(), room.size());
      if (got == 0) break;
      if (binaryWideText(room.data(), got)) return markBinary();
      total += static_cast<int64_t>(got);
      decode(room.data(), got);
    }
    if (!counter.Binary() && total != size) return false; // read error or the file changed
  }
  if (!counter.Binary()) {
    decoder.Finish(text);
    counter.Count(text, true);
  }

  encoding_ = static_cast<uint32_t>(codePage);
  bom_ = bySignature;
  if (counter.Binary()) return markBinary();
  chars_ = Clamp32(counter.Chars());
  words_ = Clamp32(counter.Words());
  lineBreak_ = static_cast<uint32_t>(counter.LineBreak());
  lines_ = Clamp32(counter.Lines());
  return true;
}

std::string TTextInfo::EncodingAsStr() const {
  return CodePageToDisplayName(static_cast<int32_t>(encoding_), false);
}

std::string TTextInfo::LineBreakAsStr() const {
  // The short display names are the texts of this column; 0 and unknown kinds read "UNKOWN".
  return LineBreakToDisplayName(static_cast<int32_t>(lineBreak_), false);
}

std::string TTextInfo::LineBreakAsISOStr() const { return LineBreakToISOStr(lineBreak_); }


} // namespace ombrix
