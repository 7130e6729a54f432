#include "base/OBLTextFiles.h"
#include "base/OBLBasic.h"
#include "base/OBLFileDescriptor.h"
#include "base/OBLFileReplace.h"

#include "base/OBLUnicode.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ombrix {

namespace {

constexpr size_t kChunkSize = 1 << 20;

// --- Files -------------------------------------------------------------------

// Opens a regular file read-only; FIFOs, devices and folders are refused
// (O_NONBLOCK keeps the open of a FIFO from waiting for a writer).
int OpenRegularFile(const std::string &fileName, uint64_t &size) {
  size = 0;
  if (fileName.empty()) return -1;
  int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  size = static_cast<uint64_t>(st.st_size);
  return fd;
}

// Reads up to count bytes; -1 on an error.
ssize_t ReadSome(int fd, void *buffer, size_t count) {
  for (;;) {
    ssize_t n = ::read(fd, buffer, count);
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

// The whole file, refused when larger than the cap (also when it grows past it).
bool ReadWholeFile(const std::string &fileName, std::string &out) {
  out.clear();
  uint64_t size = 0;
  TFd fd(OpenRegularFile(fileName, size));
  if (fd.get() < 0 || size > kMaxWholeFileRead) return false;
  out.resize(static_cast<size_t>(size));
  size_t have = 0;
  for (;;) {
    if (have == out.size()) {
      if (out.size() > kMaxWholeFileRead) {
        out.clear();
        return false;
      }
      out.resize(out.size() + 4096);
    }
    ssize_t n = ReadSome(fd.get(), out.data() + have, out.size() - have);
    if (n < 0) {
      out.clear();
      return false;
    }
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  out.resize(have);
  if (out.size() > kMaxWholeFileRead) {
    out.clear();
    return false;
  }
  return true;
}

// Calls onChunk(data, size) for consecutive pieces until it returns false or
// the file ends. False when the file cannot be opened or read.
template <typename F>
bool StreamFile(const std::string &fileName, F onChunk) {
  uint64_t size = 0;
  TFd fd(OpenRegularFile(fileName, size));
  if (fd.get() < 0) return false;
  // No more than the file needs: path lists and settings are read by the thousand.
  std::vector<uint8_t> buffer(static_cast<size_t>(std::clamp<uint64_t>(size + 1, 4096, kChunkSize)));
  for (;;) {
    ssize_t n = ReadSome(fd.get(), buffer.data(), buffer.size());
    if (n < 0) return false;
    if (n == 0) return true;
    if (!onChunk(buffer.data(), static_cast<size_t>(n))) return true;
  }
}

bool WriteAll(int fd, const char *data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// --- Small text helpers --------------------------------------------------------

// UTF-16 units to UTF-8, pairing surrogates across calls; a lone surrogate
// becomes U+FFFD.
struct TUnitSink {
  char16_t pendingHigh = 0;
  void Put(char16_t u, std::string &out) {
    if (pendingHigh != 0) {
      if (u >= 0xDC00 && u <= 0xDFFF) {
        UTF8Append(out, 0x10000 + ((uint32_t(pendingHigh) - 0xD800) << 10) + (uint32_t(u) - 0xDC00));
        pendingHigh = 0;
        return;
      }
      UTF8Append(out, 0xFFFD);
      pendingHigh = 0;
    }
    if (u >= 0xD800 && u <= 0xDBFF) pendingHigh = u;
    else if (u >= 0xDC00 && u <= 0xDFFF) UTF8Append(out, 0xFFFD);
    else UTF8Append(out, u);
  }
  void End(std::string &out) {
    if (pendingHigh != 0) UTF8Append(out, 0xFFFD);
    pendingHigh = 0;
  }
};

// --- UTF-7 (RFC 2152) -----------------------------------------------------------

constexpr char kBase64Chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

struct TUTF7Tables {
  std::array<int8_t, 256> base64Value{};
  std::array<bool, 128> direct{}; // written as itself: Set D, Set O and the four spaces
};

constexpr TUTF7Tables MakeUTF7Tables() {
  TUTF7Tables t{};
  for (auto &v : t.base64Value) v = -1;
  for (int i = 0; i < 64; ++i) t.base64Value[static_cast<uint8_t>(kBase64Chars[i])] = static_cast<int8_t>(i);
  constexpr char setD[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789'(),-./:?";
  constexpr char setO[] = "!\"#$%&*;<=>@[]^_`{|}";
  for (const char *p = setD; *p; ++p) t.direct[static_cast<uint8_t>(*p)] = true;
  for (const char *p = setO; *p; ++p) t.direct[static_cast<uint8_t>(*p)] = true;
  t.direct['\t'] = t.direct['\r'] = t.direct['\n'] = t.direct[' '] = true;
  return t;
}

// Fixed at compile time, so threads share nothing mutable.
constexpr TUTF7Tables kUTF7 = MakeUTF7Tables();

struct TUTF7Decoder {
  bool inShift = false;
  bool sawBase64 = false;
  uint32_t bits = 0;
  int nbits = 0;

  template <typename Emit>
  void Byte(uint8_t b, Emit emit) {
    if (inShift) {
      int v = kUTF7.base64Value[b];
      if (v >= 0) {
        bits = (bits << 6) | static_cast<uint32_t>(v);
        nbits += 6;
        sawBase64 = true;
        if (nbits >= 16) {
          nbits -= 16;
          emit(static_cast<char16_t>((bits >> nbits) & 0xFFFF));
        }
        bits &= (1u << nbits) - 1;
        return;
      }
      // Any other byte ends the sequence; left-over bits are dropped.
      inShift = false;
      if (b == '-') {
        if (!sawBase64) emit(u'+');
        return;
      }
    }
    if (b == '+') {
      inShift = true;
      sawBase64 = false;
      bits = 0;
      nbits = 0;
    } else {
      emit(static_cast<char16_t>(b));
    }
  }
};

// --- Single-byte code pages -------------------------------------------------------

const char *IcuName(int32_t codePage) {
  switch (codePage == cpWindowsANSI ? kSystemAnsiCodePage : codePage) {
  case cpWindows1250: return "windows-1250";
  case cpWindows1251: return "windows-1251";
  case cpWindows1252: return "windows-1252";
  case cpWindows1253: return "windows-1253";
  case cpLatin1: return "ISO-8859-1";
  case cpLatin2: return "ISO-8859-2";
  default: return nullptr;
  }
}

// Bytes that the published Windows tables leave undefined. ICU's tables fill
// some of them (C1 controls, and 0xAA as U+00AA in Windows-1253).
std::string_view UndefinedBytes(int32_t codePage) {
  switch (codePage == cpWindowsANSI ? kSystemAnsiCodePage : codePage) {
  case cpWindows1250: return "\x81\x83\x88\x90\x98";
  case cpWindows1251: return "\x98";
  case cpWindows1252: return "\x81\x8D\x8F\x90\x9D";
  case cpWindows1253: return "\x81\x88\x8A\x8C\x8D\x8E\x8F\x90\x98\x9A\x9C\x9D\x9E\x9F\xAA\xD2\xFF";
  default: return {};
  }
}

// The character of every byte value; -1 where the table leaves it undefined.
using TByteTable = std::array<int32_t, 256>;

// A code page's byte table and its reverse (character -> byte, sorted by
// character; of two bytes for one character the lower wins).
struct TSingleByteTables {
  bool ok = false;
  TByteTable forward;
  std::vector<std::pair<int32_t, uint8_t>> reverse;
};

bool BuildByteTable(int32_t codePage, TByteTable &table) {
  table.fill(-1);
  if (codePage == cpASCII || codePage == cpLatin1) {
    for (int b = 0; b < 256; ++b) table[b] = b;
    return true;
  }
  const char *name = IcuName(codePage);
  if (!name) return false;
  UErrorCode status = U_ZERO_ERROR;
  UConverter *conv = ucnv_open(name, &status);
  if (U_FAILURE(status)) return false;
  ucnv_setToUCallBack(conv, UCNV_TO_U_CALLBACK_SKIP, nullptr, nullptr, nullptr, &status);
  const std::string_view undefined = UndefinedBytes(codePage);
  for (int b = 0; b < 256; ++b) {
    char in = static_cast<char>(b);
    UChar units[4];
    status = U_ZERO_ERROR;
    ucnv_reset(conv);
    int32_t n = ucnv_toUChars(conv, units, 4, &in, 1, &status);
    if (U_SUCCESS(status) && n == 1 && undefined.find(in) == std::string_view::npos) table[b] = units[0];
  }
  ucnv_close(conv);
  return true;
}

TSingleByteTables MakeSingleByteTables(int32_t codePage) {
  TSingleByteTables t;
  t.ok = BuildByteTable(codePage, t.forward);
  if (!t.ok) return t;
  for (int b = 255; b >= 0; --b)
    if (t.forward[b] >= 0) t.reverse.emplace_back(t.forward[b], static_cast<uint8_t>(b));
  std::stable_sort(t.reverse.begin(), t.reverse.end(),
                   [](const auto &a, const auto &b) { return a.first < b.first; });
  return t;
}

// Built once per code page on first use (asking ICU for 256 bytes costs far
// more than decoding a short tag) and read-only after that, so threads may share
// them.
template <int32_t CodePage>
const TSingleByteTables &TablesOf() {
  static const TSingleByteTables tables = MakeSingleByteTables(CodePage);
  return tables;
}

// Null for a code page without a table.
const TSingleByteTables *SingleByteTables(int32_t codePage) {
  const TSingleByteTables *t = nullptr;
  switch (codePage == cpWindowsANSI ? kSystemAnsiCodePage : codePage) {
  case cpASCII: t = &TablesOf<cpASCII>(); break;
  case cpLatin1: t = &TablesOf<cpLatin1>(); break;
  case cpLatin2: t = &TablesOf<cpLatin2>(); break;
  case cpWindows1250: t = &TablesOf<cpWindows1250>(); break;
  case cpWindows1251: t = &TablesOf<cpWindows1251>(); break;
  case cpWindows1252: t = &TablesOf<cpWindows1252>(); break;
  case cpWindows1253: t = &TablesOf<cpWindows1253>(); break;
  default: break;
  }
  return t && t->ok ? t : nullptr;
}

// UTF-8 to a single-byte code page by the reverse of its byte table; what the
// code page lacks is dropped or becomes "?".
std::string EncodeSingleByte(std::string_view text, int32_t codePage, bool dropMissing) {
  const TSingleByteTables *tables = SingleByteTables(codePage);
  if (!tables) return {};
  const auto &reverse = tables->reverse;
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    size_t len = 1;
    int32_t cp = UTF8DecodeAt(text, pos, len);
    pos += len;
    auto it = std::lower_bound(reverse.begin(), reverse.end(), cp,
                               [](const auto &entry, int32_t value) { return entry.first < value; });
    if (cp >= 0 && it != reverse.end() && it->first == cp) out.push_back(static_cast<char>(it->second));
    else if (!dropMissing) out.push_back('?');
  }
  return out;
}

void AppendU16(std::string &out, char16_t u, bool bigEndian) {
  const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
  out.push_back(bigEndian ? hi : lo);
  out.push_back(bigEndian ? lo : hi);
}

void AppendU32(std::string &out, uint32_t v, bool bigEndian) {
  for (int i = 0; i < 4; ++i) {
    int shift = bigEndian ? 24 - 8 * i : 8 * i;
    out.push_back(static_cast<char>((v >> shift) & 0xFF));
  }
}

} // namespace

// --- Decoder ---------------------------------------------------------------------

struct TTextDecoder::TState {
  enum class TKind { Raw, Latin1, Table, UTF16, UTF32, UTF7 } kind = TKind::Raw;
  bool bigEndian = false;
  std::string signature; // skipped when the content starts with it
  bool headDone = false;
  std::string head;
  const TByteTable *table = nullptr; // shared, read-only
  TUnitSink sink;
  uint8_t carry[4] = {0, 0, 0, 0};
  size_t carryLen = 0;
  TUTF7Decoder utf7;

  void Process(const uint8_t *data, size_t size, std::string &out);
};

TTextDecoder::TTextDecoder(int32_t codePage) : state_(std::make_unique<TState>()) {
  using K = TState::TKind;
  auto &s = *state_;
  switch (codePage) {
  case cpUTF16LE: s.kind = K::UTF16; s.signature = "\xFF\xFE"; break;
  case cpUTF16BE: s.kind = K::UTF16; s.bigEndian = true; s.signature = "\xFE\xFF"; break;
  case cpUTF32LE: s.kind = K::UTF32; s.signature = std::string("\xFF\xFE\0\0", 4); break;
  case cpUTF32BE: s.kind = K::UTF32; s.bigEndian = true; s.signature = std::string("\0\0\xFE\xFF", 4); break;
  case cpUTF7ANSI:
  case cpUTF7: s.kind = K::UTF7; s.signature = "+/v8-"; break;
  case cpUTF8:
  case cpUTF8BOM: s.signature = "\xEF\xBB\xBF"; break;
  case cpASCII:
  case cpLatin1: s.kind = K::Latin1; break;
  case cpWindowsANSI:
  case cpWindows1250:
  case cpWindows1251:
  case cpWindows1252:
  case cpWindows1253:
  case cpLatin2:
    if (const TSingleByteTables *tables = SingleByteTables(codePage)) {
      s.table = &tables->forward;
      s.kind = K::Table;
    }
    break;
  default: break; // read byte for byte
  }
  s.headDone = s.signature.empty();
}

TTextDecoder::~TTextDecoder() = default;

void TTextDecoder::Feed(const uint8_t *data, size_t size, std::string &out) {
  auto &s = *state_;
  if (!s.headDone) {
    size_t take = std::min(size, s.signature.size() - s.head.size());
    s.head.append(reinterpret_cast<const char *>(data), take);
    data += take;
    size -= take;
    if (s.head.size() < s.signature.size()) return;
    s.headDone = true;
    if (s.head != s.signature) s.Process(reinterpret_cast<const uint8_t *>(s.head.data()), s.head.size(), out);
    s.head.clear();
  }
  s.Process(data, size, out);
}

void TTextDecoder::Finish(std::string &out) {
  auto &s = *state_;
  if (!s.headDone) {
    // Shorter than the signature: no signature, all of it is content.
    s.headDone = true;
    s.Process(reinterpret_cast<const uint8_t *>(s.head.data()), s.head.size(), out);
    s.head.clear();
  }
  // Trailing bytes of an incomplete unit are ignored.
  s.carryLen = 0;
  s.sink.End(out);
}

void TTextDecoder::TState::Process(const uint8_t *data, size_t size, std::string &out) {
  switch (kind) {
  case TKind::Raw: out.append(reinterpret_cast<const char *>(data), size); break;
  case TKind::Latin1:
    for (size_t i = 0; i < size; ++i) {
      uint8_t b = data[i];
      if (b < 0x80) {
        out.push_back(static_cast<char>(b));
      } else {
        out.push_back(static_cast<char>(0xC0 | (b >> 6)));
        out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
      }
    }
    break;
  case TKind::Table:
    for (size_t i = 0; i < size; ++i) {
      uint8_t b = data[i];
      if (b < 0x80) out.push_back(static_cast<char>(b));
      else if ((*table)[b] >= 0) UTF8Append(out, static_cast<uint32_t>((*table)[b]));
    }
    break;
  case TKind::UTF16:
  case TKind::UTF32: {
    const size_t unit = kind == TKind::UTF16 ? 2 : 4;
    size_t i = 0;
    while (i < size) {
      if (carryLen == 0 && size - i >= unit) {
        data += i;
        size -= i;
        i = 0;
        const uint8_t *p = data;
        const size_t n = size / unit;
        for (size_t k = 0; k < n; ++k, p += unit) {
          if (unit == 2) {
            sink.Put(static_cast<char16_t>(bigEndian ? (p[0] << 8) | p[1] : p[0] | (p[1] << 8)), out);
          } else {
            uint32_t cp = bigEndian ? (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]
                                    : uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                                          (uint32_t(p[3]) << 24);
            for (char16_t u : CodePointToUTF16(cp)) sink.Put(u, out);
          }
        }
        i = n * unit;
        continue;
      }
      carry[carryLen++] = data[i++];
      if (carryLen == unit) {
        carryLen = 0;
        Process(carry, unit, out);
      }
    }
    break;
  }
  case TKind::UTF7:
    for (size_t i = 0; i < size; ++i) utf7.Byte(data[i], [&](char16_t u) { sink.Put(u, out); });
    break;
  }
}

std::string DecodeText(std::string_view bytes, int32_t codePage) {
  std::string out;
  out.reserve(bytes.size());
  TTextDecoder decoder(codePage);
  decoder.Feed(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), out);
  decoder.Finish(out);
  return out;
}

// --- Encoder ---------------------------------------------------------------------

std::string EncodeText(std::string_view text, int32_t codePage, bool withSignature) {
  std::string out;
  switch (codePage) {
  case cpASCII:
    out.assign(text);
    for (char &c : out)
      if (static_cast<uint8_t>(c) > 127) c = '?';
    return out;
  case cpWindowsANSI:
  case cpLatin1:
  case cpLatin2: return EncodeSingleByte(text, codePage, false);
  case cpWindows1250:
  case cpWindows1251:
  case cpWindows1252:
  case cpWindows1253: return EncodeSingleByte(text, codePage, true);
  case cpUTF16LE:
  case cpUTF16BE: {
    const bool be = codePage == cpUTF16BE;
    std::u16string units = UTF8ToUTF16(text);
    out.reserve(units.size() * 2 + 2);
    if (withSignature) AppendU16(out, 0xFEFF, be);
    for (char16_t u : units) AppendU16(out, u, be);
    return out;
  }
  case cpUTF32LE:
  case cpUTF32BE: {
    const bool be = codePage == cpUTF32BE;
    out.reserve(text.size() * 4 + 4);
    if (withSignature) AppendU32(out, 0xFEFF, be);
    for (size_t pos = 0; pos < text.size();) {
      size_t len = 1;
      int32_t cp = UTF8DecodeAt(text, pos, len);
      pos += len;
      AppendU32(out, cp < 0 ? 0xFFFD : static_cast<uint32_t>(cp), be);
    }
    return out;
  }
  case cpUTF7ANSI: return UTF16ToUTF7(UTF8ToUTF16(text));
  case cpUTF7: {
    std::u16string units;
    if (withSignature) units.push_back(0xFEFF);
    units += UTF8ToUTF16(ReplaceCharsAboveCodePoint(text, 65536, "?"));
    return UTF16ToUTF7(units);
  }
  case cpUTF8:
  case cpUTF8BOM:
    if (withSignature) out = "\xEF\xBB\xBF";
    out.append(text);
    return out;
  default: return std::string(text);
  }
}

// --- UTF-7 and UTF-16 helpers -------------------------------------------------------

std::string UTF16ToUTF7(std::u16string_view units) {
  auto needsShift = [](char16_t u) { return u >= 128 || !kUTF7.direct[u]; };
  std::string out;
  out.reserve(units.size() * 7);
  bool inShift = false;
  uint32_t bits = 0;
  int nbits = 0;
  auto flushBits = [&] {
    if (nbits > 0) out.push_back(kBase64Chars[(bits << (6 - nbits)) & 0x3F]);
    bits = 0;
    nbits = 0;
  };
  for (char16_t u : units) {
    if (!needsShift(u)) {
      if (inShift) {
        flushBits();
        if (u == '-' || (u < 128 && kUTF7.base64Value[u] >= 0)) out.push_back('-');
        inShift = false;
      }
      out.push_back(static_cast<char>(u));
      continue;
    }
    if (!inShift) {
      if (u == '+') {
        out += "+-";
        continue;
      }
      out.push_back('+');
      inShift = true;
    }
    bits = (bits << 16) | u;
    nbits += 16;
    while (nbits >= 6) {
      nbits -= 6;
      out.push_back(kBase64Chars[(bits >> nbits) & 0x3F]);
    }
    bits &= (1u << nbits) - 1;
  }
  if (inShift) flushBits();
  out.shrink_to_fit();
  return out;
}

std::u16string UTF7ToUTF16(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  TUTF7Decoder decoder;
  for (char c : bytes) decoder.Byte(static_cast<uint8_t>(c), [&](char16_t u) { out.push_back(u); });
  return out;
}

void SwapUTF16ByteOrder(std::u16string &units) {
  for (char16_t &u : units) u = static_cast<char16_t>((u >> 8) | (u << 8));
}

std::u16string CodePointToUTF16(uint32_t codePoint) {
  if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return u"?";
  if (codePoint < 0x10000) return std::u16string(1, static_cast<char16_t>(codePoint));
  const uint32_t c = codePoint - 0x10000;
  return {static_cast<char16_t>(0xD800 + (c >> 10)), static_cast<char16_t>(0xDC00 + (c & 0x3FF))};
}

// --- Files -------------------------------------------------------------------------

int32_t DetectCodePage(const std::string &fileName, bool withSignatureOffset) {
  TCodePageDetector detector;
  bool ok = StreamFile(fileName, [&](const uint8_t *data, size_t size) {
    detector.Feed(data, size);
    return !detector.Done();
  });
  if (!ok) return cpASCII;
  bool bySignature = false;
  int32_t codePage = detector.Result(bySignature);
  if (bySignature && withSignatureOffset) codePage += kCodePageSignatureOffset;
  return codePage;
}

bool DetectCodePageAndBOM(const std::string &fileName, int32_t &codePage, bool &hasSignature) {
  codePage = DetectCodePage(fileName, true);
  hasSignature = codePage > kCodePageSignatureOffset;
  if (hasSignature) codePage -= kCodePageSignatureOffset;
  return true;
}

std::string ReadTextFileAsUTF8(const std::string &fileName, int32_t codePage) {
  std::string bytes;
  if (!ReadWholeFile(fileName, bytes)) return {};
  return DecodeText(bytes, codePage);
}

std::string ReadTextFileStartAutoDetect(const std::string &fileName, uint64_t maxBytes) {
  uint64_t size = 0;
  TFd fd(OpenRegularFile(fileName, size));
  if (fd.get() < 0) return {};
  std::string bytes(static_cast<size_t>(std::min<uint64_t>(maxBytes, std::max<uint64_t>(size, 4096))), '\0');
  size_t have = 0;
  while (have < bytes.size()) {
    const ssize_t n = ReadSome(fd.get(), bytes.data() + have, bytes.size() - have);
    if (n < 0) return {};
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  bytes.resize(have);
  bool bySignature = false;
  return DecodeText(bytes, DetectCodePageOfBytes(bytes, bySignature));
}

std::string ReadTextFileAutoDetect(const std::string &fileName) {
  std::string bytes;
  if (!ReadWholeFile(fileName, bytes)) return {};
  bool bySignature = false;
  return DecodeText(bytes, DetectCodePageOfBytes(bytes, bySignature));
}

bool FileHasBinaryChars(const std::string &fileName) {
  const int32_t codePage = DetectCodePage(fileName, false);
  TTextDecoder decoder(codePage);
  std::string text;
  bool binary = false;
  StreamFile(fileName, [&](const uint8_t *data, size_t size) {
    text.clear();
    decoder.Feed(data, size, text);
    binary = ContainsBinaryChars(text);
    return !binary;
  });
  if (!binary) {
    text.clear();
    decoder.Finish(text);
    binary = ContainsBinaryChars(text);
  }
  return binary;
}

namespace {

bool AppendToFile(const std::string &fileName, const std::string &bytes, TFileWriteFailure *failure) {
  const auto fail = [&](int code) {
    if (failure) *failure = {TFileWriteFailure::TKind::CannotWrite, fileName, code};
    return false;
  };
  int fd = ::open(fileName.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return fail(errno);
  TFd guard(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(errno);
  if (!S_ISREG(st.st_mode)) return fail(EINVAL);
  const off_t oldSize = st.st_size;
  if (::lseek(fd, 0, SEEK_END) < 0) return fail(errno);
  if (!WriteAll(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0) {
    const int code = errno;
    // Take back what got written, so the old content stays as it was.
    [[maybe_unused]] int cut = ::ftruncate(fd, oldSize);
    return fail(code);
  }
  return true;
}

} // namespace

namespace {

// A missing folder of a new file is made, as the text writers always did.
bool ResolveTextTarget(const std::string &fileName, TReplaceTarget &target, TFileWriteFailure *failure) {
  namespace fs = std::filesystem;
  if (!ResolveReplaceTarget(fileName, target, failure)) return false;
  if (!target.Exists) {
    std::error_code ec;
    const fs::path parent = fs::path(target.Path).parent_path();
    if (!parent.empty() && !fs::exists(parent, ec)) {
      fs::create_directories(parent, ec);
      if (ec) {
        if (failure) *failure = {TFileWriteFailure::TKind::CannotCreateFolder, parent.string(), ec.value()};
        return false;
      }
    }
  }
  return true;
}

} // namespace

bool WriteTextFile(std::string_view text, const std::string &fileName, int32_t codePage, bool withSignature,
                   bool append, TFileWriteFailure *failure) {
  TReplaceTarget target;
  if (!ResolveTextTarget(fileName, target, failure)) return false;
  const std::string bytes = EncodeText(text, codePage, withSignature);
  if (target.Exists && append) return AppendToFile(target.Path, bytes, failure);
  return ReplaceFileContent(target, FillWith(bytes), failure);
}

bool WriteTextFileInPieces(const std::string &fileName, int32_t codePage, bool withSignature,
                           const std::function<bool(const TTextPieceSink &put)> &produce, TFileWriteFailure *failure) {
  TReplaceTarget target;
  if (!ResolveTextTarget(fileName, target, failure)) return false;
  return ReplaceFileContent(
      target,
      [&](TFileReplacer &file) {
        bool first = true;
        auto put = [&](std::string_view piece) {
          // The signature goes with the first piece only; an empty text
          // still gets it.
          const std::string bytes = EncodeText(piece, codePage, withSignature && first);
          first = false;
          return file.Write(bytes.data(), bytes.size());
        };
        if (!produce(put)) return false;
        return !first || put(std::string_view());
      },
      failure);
}

} // namespace ombrix
