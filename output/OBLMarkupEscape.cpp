#include "output/OBLMarkupEscape.h"

#include "base/OBLUnicode.h"

#include <array>

namespace ombrix {

namespace {

// 0 copy, 1 entity or blank decided per byte, 2 start of a multi-byte sequence.
constexpr std::array<uint8_t, 256> MakeByteClasses() {
  std::array<uint8_t, 256> classes{};
  for (int c = 0; c < 0x20; ++c) classes[c] = 1;
  for (unsigned char c : {'&', '<', '>', '\'', '"'}) classes[c] = 1;
  for (int c = 0x80; c < 0x100; ++c) classes[c] = 2;
  return classes;
}
constexpr std::array<uint8_t, 256> kByteClasses = MakeByteClasses();

void AppendEscaped(std::string &out, std::string_view text, bool attribute) {
  const size_t n = text.size();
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
      if (cp >= 0 && cp != 0xFFFE && cp != 0xFFFF) {
        pos += length;
        continue;
      }
      flush();
      out.push_back(' ');
      pos += length;
      runStart = pos;
      continue;
    }
    flush();
    switch (c) {
    case '&': out.append("&amp;"); break;
    case '<': out.append("&lt;"); break;
    case '>': out.append("&gt;"); break;
    case '\'': out.append("&apos;"); break;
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

} // namespace ombrix
