/*
 * Escapes text for HTML and XML output and filters values for CSS. AppendEscaped walks the text
 * once using a 256-entry table of byte classes. Runs of bytes that need no change are copied in
 * one append. The five markup characters and the C0 controls are replaced one at a time. Bytes
 * from 0x80 on are decoded, so valid UTF-8 passes unchanged while invalid bytes, U+FFFE and U+FFFF
 * are replaced. The four public escape functions differ only in the attribute flag and in whether
 * they append or return a new string. The two CSS helpers are separate filters that keep or reject
 * characters.
 */
#include "output/OBLMarkupEscape.h"

#include "base/OBLUnicode.h"

#include <array>

namespace ombrix {

namespace {

// 0 copy, 1 entity or blank decided per byte, 2 start of a multi-byte sequence.
constexpr std::array<uint8_t, 256> MakeByteClasses() {
  // Built at compile time; every byte from 0x20 to 0x7F other than the five markup characters
  // stays class 0 and is copied unchanged, DEL included.
  std::array<uint8_t, 256> classes{};
  for (int c = 0; c < 0x20; ++c) classes[c] = 1;
  for (unsigned char c : {'&', '<', '>', '\'', '"'}) classes[c] = 1;
  for (int c = 0x80; c < 0x100; ++c) classes[c] = 2;
  return classes;
}
constexpr std::array<uint8_t, 256> kByteClasses = MakeByteClasses();

void AppendEscaped(std::string &out, std::string_view text, bool attribute) {
  const size_t n = text.size();
  // runStart marks the first byte not yet written, and flush copies runStart..pos in one append:
  // for "a<b" it writes "a", then "&lt;" is added, and the final flush writes "b".
  size_t runStart = 0;
  size_t pos = 0;
  auto flush = [&] { out.append(text.data() + runStart, pos - runStart); };
  while (pos < n) {
    const auto c = static_cast<unsigned char>(text[pos]);
    const uint8_t cls = kByteClasses[c];
    if (cls == 0) {
      ++pos;
      continue;
    }
    if (cls == 2) {
      size_t length = 1;
      const int32_t cp = UTF8DecodeAt(text, pos, length);
      // A valid sequence stays in the pending run; only a failed decode or one of the two
      // noncharacters ends the run.
      if (cp >= 0 && cp != 0xFFFE && cp != 0xFFFF) {
        pos += length;
        continue;
      }
      flush();
      // Invalid bytes read as U+FFFD here as in every other output.
      if (cp < 0)
        UTF8Append(out, 0xFFFD);
      else
        out.push_back(' ');
      // The replacement stands for the length bytes the decoder reported, so the next pass starts
      // after them.
      pos += length;
      runStart = pos;
      continue;
    }
    flush();
    switch (c) {
    case '&': out.append("&amp;"); break;
    case '<': out.append("&lt;"); break;
    case '>': out.append("&gt;"); break;
    // Not "&apos;": HTML 4 has no such entity, and LibreOffice's HTML import
    // shows it as it is written.
    case '\'': out.append("&#39;"); break;
    case '"': out.append("&quot;"); break;
    case '\t': out.append(attribute ? "&#9;" : "\t"); break;
    case '\n': out.append(attribute ? "&#10;" : "\n"); break;
    case '\r': out.append(attribute ? "&#13;" : "\r"); break;
    default: out.push_back(' '); break; // a control character XML does not allow
    }
    ++pos;
    runStart = pos;
  }
  flush();
}

} // namespace

void AppendMarkupText(std::string &out, std::string_view text) { AppendEscaped(out, text, false); }

void AppendMarkupAttribute(std::string &out, std::string_view text) { AppendEscaped(out, text, true); }

std::string EscapeMarkupText(std::string_view text) {
  std::string out;
  // Reserving the input size covers text with no escapes; entities only make the output longer.
  out.reserve(text.size());
  AppendEscaped(out, text, false);
  return out;
}

std::string EscapeMarkupAttribute(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendEscaped(out, text, true);
  return out;
}

std::string CSSFontFamilyValue(std::string_view text) {
  std::string out;
  size_t doubleQuotes = 0, singleQuotes = 0;
  // Walks by character: a multi-byte sequence is copied whole when it decodes and skipped
  // otherwise, and ASCII outside the kept set (";", "{", "}", ":", "\\" and the like) is dropped.
  for (size_t pos = 0; pos < text.size();) {
    const auto c = static_cast<unsigned char>(text[pos]);
    size_t length = 1;
    if (c >= 0x80) {
      if (UTF8DecodeAt(text, pos, length) >= 0) out.append(text.substr(pos, length));
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
               c == '_' || c == ',') {
      out.push_back(static_cast<char>(c));
    } else if (c == '"' || c == '\'') {
      out.push_back(static_cast<char>(c));
      ++(c == '"' ? doubleQuotes : singleQuotes);
    }
    pos += length;
  }
  // An open string would run on over the declarations that follow.
  if (doubleQuotes % 2 != 0) std::erase(out, '"');
  if (singleQuotes % 2 != 0) std::erase(out, '\'');
  return out;
}

std::string CSSSizeValue(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // Only blanks are trimmed; a tab or any other space character makes the value fail further on.
  if (text.empty() || text.size() > 32) return {};
  size_t pos = 0;
  auto digits = [&] {
    const size_t start = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    return pos > start;
  };
  // Trace of ".8em": no digits at the start, the "." and "8" make it a number, "em" is the unit,
  // and pos reaches the end, so the text is returned as it is; "." alone fails at the check below.
  bool number = digits();
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    if (!digits() && !number) return {};
    number = true;
  }
  const size_t unitStart = pos;
  while (pos < text.size() && ((text[pos] >= 'a' && text[pos] <= 'z') || (text[pos] >= 'A' && text[pos] <= 'Z')))
    ++pos;
  // A percent sign counts only straight after a number with no letters: "120%" passes, "12px%" and
  // "%" do not.
  if (number && pos == unitStart && pos < text.size() && text[pos] == '%') ++pos;
  // Trailing characters fail here, as in "12px;", and so does a text with neither a number nor
  // letters.
  if (pos != text.size() || (!number && pos == unitStart)) return {};
  return std::string(text);
}

} // namespace ombrix
