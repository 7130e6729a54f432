/*
 * Converts, measures and case-maps UTF-8 text, and prepares it for display within one line. Each
 * routine walks the text through UTF8DecodeAt, which wraps ICU's U8_NEXT and gives -1 with length
 * 1 on a byte that starts no valid sequence. Invalid bytes are therefore counted, kept or replaced
 * one at a time, and the walk never stops at them. Case mapping hands only the valid stretches to
 * ICU's CaseMap. The display functions replace control characters, cut long text at a grapheme
 * boundary and wrap the result in isolate marks.
 */
#include "base/OBLUnicode.h"
#include "base/OBLUnicodeShown.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/uchar.h>
#include <unicode/ubrk.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>

#include <vector>

namespace ombrix {

namespace {

// Invalid UTF-8 cannot be case-mapped by ICU without loss; such runs are kept
// byte for byte and only the valid stretches between them are mapped.
template <typename MapFn>
void AppendMappedCase(std::string &out, std::string_view text, MapFn map) {
  out.reserve(out.size() + text.size());
  size_t start = 0;
  // Maps the valid run from start up to end through ICU; when ICU reports a failure, the run is
  // appended as it stands.
  auto flush = [&](size_t end) {
    if (end <= start) return;
    icu::StringByteSink<std::string> sink(&out);
    UErrorCode status = U_ZERO_ERROR;
    map(text.substr(start, end - start), sink, status);
    if (U_FAILURE(status)) out.append(text.substr(start, end - start));
  };
  size_t pos = 0;
  while (pos < text.size()) {
    size_t len = 0;
    // An invalid byte closes the current valid run: the run is mapped, the byte is copied
    // unchanged, and the next run starts after it. For example, "a\xFFb" maps "a", copies 0xFF,
    // then maps "b" in the final flush.
    if (UTF8DecodeAt(text, pos, len) < 0) {
      flush(pos);
      out.push_back(text[pos]);
      pos += 1;
      start = pos;
    } else {
      pos += len;
    }
  }
  flush(text.size());
}

template <typename MapFn>
std::string MapCase(std::string_view text, MapFn map) {
  std::string out;
  AppendMappedCase(out, text, map);
  return out;
}

// Uses the root locale (empty name) and no edit tracking; this is the map AppendMappedCase uses
// for the full lower-case path.
void FullLowerCase(std::string_view s, icu::ByteSink &sink, UErrorCode &status) {
  icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(s.data(), static_cast<int32_t>(s.size())), sink, nullptr,
                            status);
}

} // namespace

std::string UTF8UpperCase(std::string_view text) {
  // Upper case always takes the full ICU mapping, because one code point can become several.
  return MapCase(text, [](std::string_view s, icu::ByteSink &sink, UErrorCode &status) {
    icu::CaseMap::utf8ToUpper("", 0, icu::StringPiece(s.data(), static_cast<int32_t>(s.size())), sink,
                              nullptr, status);
  });
}

std::string UTF8LowerCase(std::string_view text) {
  std::string out;
  AppendUTF8LowerCase(out, text);
  return out;
}

void AppendUTF8LowerCase(std::string &out, std::string_view text) {
  // The root locale's full lower case is the simple one of each code point
  // but for U+0130 (two code points) and U+03A3 (final or not by its
  // neighbours): texts with either, or with bytes that are no UTF-8, take
  // the full mapping; the others are mapped a code point at a time.
  const size_t start = out.size();
  out.reserve(start + text.size());
  for (size_t pos = 0; pos < text.size();) {
    const char c = text[pos];
    // ASCII is lowered directly, without a decode.
    if (static_cast<unsigned char>(c) < 0x80) {
      out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c);
      ++pos;
      continue;
    }
    size_t length = 0;
    const int32_t codePoint = UTF8DecodeAt(text, pos, length);
    // An invalid byte, U+0130 or U+03A3 discards everything appended since start and redoes the
    // whole text through the full mapping; content of out before start is kept.
    if (codePoint < 0 || codePoint == 0x130 || codePoint == 0x3A3) {
      out.resize(start);
      AppendMappedCase(out, text, FullLowerCase);
      return;
    }
    // u_tolower is ICU's simple one-to-one mapping; for example, U+00C4 becomes U+00E4.
    UTF8Append(out, static_cast<uint32_t>(u_tolower(codePoint)));
    pos += length;
  }
}

int32_t UTF8DecodeAt(std::string_view text, size_t pos, size_t &length) {
  // length is set to 1 before any check, so an out-of-range pos and an invalid sequence both leave
  // the caller stepping a single byte.
  length = 1;
  if (pos >= text.size()) return -1;
  const auto *s = reinterpret_cast<const uint8_t *>(text.data());
  int32_t i = static_cast<int32_t>(pos);
  // ICU's macro works on int32_t lengths; clamp the window for huge inputs.
  const size_t window = std::min<size_t>(text.size() - pos, 4);
  const int32_t end = static_cast<int32_t>(pos + window);
  UChar32 c;
  // U8_NEXT advances i past the sequence and sets c below 0 when it is invalid; in that case
  // length stays 1, however many bytes U8_NEXT consumed.
  U8_NEXT(s, i, end, c);
  if (c < 0) return -1;
  // For example, "é" (C3 A9) at pos 0 leaves i at 2, so length is 2.
  length = static_cast<size_t>(i) - pos;
  return c;
}

void UTF8Append(std::string &out, uint32_t cp) {
  // Values above U+10FFFF append nothing. As an example, U+20AC takes the three-byte branch and
  // gives E2 82 AC.
  if (cp > 0x10FFFF) return;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

size_t UTF8Length(std::string_view text) {
  size_t count = 0;
  for (size_t pos = 0; pos < text.size();) {
    size_t len = 0;
    // The returned code point is ignored; only length decides the step.
    UTF8DecodeAt(text, pos, len);
    pos += len;
    ++count;
  }
  return count;
}

bool IsValidUTF8(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    // ASCII bytes skip the decode; the first invalid sequence ends the scan with false.
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    size_t len = 0;
    if (UTF8DecodeAt(text, pos, len) < 0) return false;
    pos += len;
  }
  return true;
}

std::vector<size_t> UTF8CodePointStarts(std::string_view text) {
  std::vector<size_t> starts;
  for (size_t pos = 0; pos < text.size();) {
    starts.push_back(pos);
    size_t len = 1;
    UTF8DecodeAt(text, pos, len);
    pos += len;
  }
  return starts;
}

std::string UTF8OrReplaced(std::string_view bytes) {
  // Valid input takes a single copy, with no second pass.
  if (IsValidUTF8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  for (size_t pos = 0; pos < bytes.size();) {
    size_t len = 1;
    // Each invalid byte becomes its own U+FFFD; for example, "\xC3\x28" gives U+FFFD followed by
    // "(".
    if (UTF8DecodeAt(bytes, pos, len) < 0)
      UTF8Append(out, 0xFFFD);
    else
      out.append(bytes.substr(pos, len));
    pos += len;
  }
  return out;
}

namespace {

constexpr uint32_t kFirstStrongIsolate = 0x2068;
constexpr uint32_t kPopDirectionalIsolate = 0x2069;
constexpr uint32_t kLeftToRightIsolate = 0x2066;

// U+202A to U+202E are the embeddings and overrides; U+2066 to U+2069 are the isolates.
bool IsBidiControl(int32_t cp) { return (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069); }

// C1 controls (NEL among them) and the line and paragraph separators break
// lines as CR and LF do.
bool IsLineControl(int32_t cp) { return (cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029; }

// True at the first byte that UTF8ShownInLine would change: an ASCII control or DEL, an invalid
// sequence, a bidirectional control or a line control.
bool ShownChanges(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    const auto b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
      if (b < 0x20 || b == 0x7F) return true;
      ++pos;
      continue;
    }
    size_t len = 1;
    const int32_t cp = UTF8DecodeAt(text, pos, len);
    if (cp < 0 || IsBidiControl(cp) || IsLineControl(cp)) return true;
    pos += len;
  }
  return false;
}

} // namespace

bool UTF8ShownInLineAsIs(std::string_view text) { return !ShownChanges(text); }

std::string UTF8ShownInLine(std::string_view text) {
  if (!ShownChanges(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t pos = 0; pos < text.size();) {
    const auto b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
      // ASCII controls and DEL each become a single blank.
      out.push_back(b < 0x20 || b == 0x7F ? ' ' : static_cast<char>(b));
      ++pos;
      continue;
    }
    size_t len = 1;
    const int32_t cp = UTF8DecodeAt(text, pos, len);
    // Invalid bytes and bidirectional controls become U+FFFD; line controls become a blank, as
    // ASCII controls do.
    if (cp < 0 || IsBidiControl(cp))
      UTF8Append(out, 0xFFFD);
    else if (IsLineControl(cp))
      out.push_back(' ');
    else
      out.append(text.substr(pos, len));
    pos += len;
  }
  return out;
}

namespace {

std::string UTF8Isolated(std::string_view shown, uint32_t opening) {
  std::string out;
  // The extra 6 bytes cover the two marks, each three bytes in UTF-8.
  out.reserve(shown.size() + 6);
  UTF8Append(out, opening);
  out += shown;
  UTF8Append(out, kPopDirectionalIsolate);
  return out;
}

} // namespace

namespace {

// The last grapheme cluster boundary at or before cut; 0 when there is
// none or ICU cannot tell. The text after cut is looked at only as far as
// the rules need to see.
size_t GraphemeBoundaryAtOrBefore(std::string_view text, size_t cut) {
  constexpr size_t kLookAheadBytes = 64;
  // ICU sees at most 64 bytes after cut, which is enough context for the break rules without
  // scanning a huge text.
  const std::string_view window = text.substr(0, std::min(text.size(), cut + kLookAheadBytes));
  UErrorCode status = U_ZERO_ERROR;
  UText *utext = utext_openUTF8(nullptr, window.data(), static_cast<int64_t>(window.size()), &status);
  UBreakIterator *breaks = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
  // A failed open leaves status set, so setUText and the boundary lookup are skipped and boundary
  // stays 0.
  if (U_SUCCESS(status)) ubrk_setUText(breaks, utext, &status);
  int32_t boundary = 0;
  if (U_SUCCESS(status)) {
    const auto at = static_cast<int32_t>(cut);
    // A cut that already falls on a boundary is kept. Otherwise the preceding boundary is taken;
    // ICU gives -1 when there is none, and that becomes 0 below.
    boundary = ubrk_isBoundary(breaks, at) ? at : ubrk_preceding(breaks, at);
  }
  ubrk_close(breaks);
  utext_close(utext);
  return boundary > 0 ? static_cast<size_t>(boundary) : 0;
}

} // namespace

std::string_view UTF8ShownPart(std::string_view text) {
  // A byte is at most one code point: a short text needs no count.
  if (text.size() <= kShownPartCodePoints) return text;
  size_t cut = 0;
  // Steps over kShownPartCodePoints code points, each invalid byte counting as one, to find the
  // byte offset of the cut.
  for (size_t n = 0; n < kShownPartCodePoints && cut < text.size(); ++n) {
    size_t length = 1;
    UTF8DecodeAt(text, cut, length);
    cut += std::max<size_t>(length, 1);
  }
  // The text has fewer code points than the bound, so nothing is cut.
  if (cut >= text.size()) return text;
  const size_t boundary = GraphemeBoundaryAtOrBefore(text, cut);
  // A boundary of 0 means no cluster ends before cut, as with one cluster longer than the bound,
  // so the text is cut between code points.
  return text.substr(0, boundary > 0 ? boundary : cut);
}

std::string UTF8IsolatedForPainting(std::string_view shown) { return UTF8Isolated(shown, kFirstStrongIsolate); }

std::string UTF8IsolatedLeftToRight(std::string_view shown) { return UTF8Isolated(shown, kLeftToRightIsolate); }

std::string UTF8ShownInMessage(std::string_view pathOrName) {
  // A message lays out what it is handed, while the window waits: a path of
  // millions of characters is handed over as its shown part.
  const std::string_view part = UTF8ShownPart(pathOrName);
  std::string shown = UTF8ShownInLine(part);
  if (part.size() < pathOrName.size()) shown += "\xE2\x80\xA6"; // "…"
  return UTF8IsolatedForPainting(shown);
}

void UTF8IsolatesClosedPerLine(TStrArray &lines) {
  // The marks that open an isolate (LRI, RLI, FSI), still open at the end
  // of the line before.
  std::vector<int32_t> open;
  // Each line first reopens, in order, the marks still open from the line before; then the line's
  // own marks update open, and every mark still open is closed at the line's end. For example, ["a
  // RLI b", "c PDI d"] becomes ["a RLI b PDI", "RLI c PDI d"].
  for (std::string &line : lines) {
    std::string start;
    for (int32_t mark : open) UTF8Append(start, static_cast<uint32_t>(mark));
    for (size_t pos = 0; pos < line.size();) {
      size_t len = 1;
      // ASCII is read as code point 0 without a decode; a PDI with nothing open is left as it is
      // and changes nothing.
      const int32_t cp = static_cast<unsigned char>(line[pos]) < 0x80 ? 0 : UTF8DecodeAt(line, pos, len);
      if (cp >= 0x2066 && cp <= 0x2068)
        open.push_back(cp);
      else if (cp == static_cast<int32_t>(kPopDirectionalIsolate) && !open.empty())
        open.pop_back();
      pos += len;
    }
    // Lines that neither inherit nor leave an open isolate stay untouched.
    if (start.empty() && open.empty()) continue;
    line.insert(0, start);
    for (size_t i = 0; i < open.size(); ++i) UTF8Append(line, kPopDirectionalIsolate);
  }
}

size_t UTF8ShownLength(std::string_view text) {
  size_t count = 0;
  for (size_t pos = 0; pos < text.size();) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      ++count;
      continue;
    }
    size_t len = 1;
    const int32_t cp = UTF8DecodeAt(text, pos, len);
    // Only isolate marks are skipped; an invalid byte's -1 falls below 0x2066 and counts as one.
    if (cp < 0x2066 || cp > 0x2069) ++count;
    pos += len;
  }
  return count;
}

std::u16string UTF8ToUTF16(std::string_view text) {
  std::u16string out;
  // A code point never needs more UTF-16 units than it has UTF-8 bytes, so text.size() bounds the
  // result.
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    size_t len = 1;
    int32_t cp = UTF8DecodeAt(text, pos, len);
    pos += len;
    if (cp < 0) cp = 0xFFFD;
    // Code points from U+10000 up split into a surrogate pair; for example, U+1F600 gives D83D
    // DE00.
    if (cp >= 0x10000) {
      const uint32_t c = static_cast<uint32_t>(cp) - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string UTF16ToUTF8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t c = units[i];
    // A high surrogate followed by a low one combines into one code point and consumes both units;
    // D83D DE00 gives U+1F600.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    UTF8Append(out, c);
  }
  return out;
}

} // namespace ombrix
