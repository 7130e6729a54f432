#include "base/OBLColors.h"

#include "base/OBLBasic.h"
#include "base/OBLBasicNumbers.h"
#include "base/OBLUnicode.h"
#include "base/OBLUnicodeShown.h"

#include <algorithm>
#include <vector>

namespace ombrix {

namespace {

std::string WithoutHashes(std::string_view text) {
  std::string s;
  for (char c : text)
    if (c != '#') s += c;
  return s;
}

} // namespace

bool IsHexColorText(std::string_view text) {
  const std::string s = WithoutHashes(text);
  if (s.size() != 6) return false;
  for (char c : s)
    if (HexDigitValue(c) < 0) return false;
  return true;
}

std::string ColorToHexText(TColor color) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s;
  for (int channel = 0; channel < 3; ++channel) {
    const unsigned v = (color >> (8 * channel)) & 0xFF;
    s += kDigits[v >> 4];
    s += kDigits[v & 15];
  }
  return s;
}

TColor HexTextToColor(std::string_view text) {
  if (!IsHexColorText(text)) return 0;
  const std::string s = WithoutHashes(text);
  TColor color = 0;
  for (int channel = 0; channel < 3; ++channel) {
    const unsigned v = static_cast<unsigned>(HexDigitValue(s[2 * channel]) * 16 + HexDigitValue(s[2 * channel + 1]));
    color |= v << (8 * channel);
  }
  return color;
}

TColor HexTextToColorDef(std::string_view text, TColor def) {
  return IsHexColorText(text) ? HexTextToColor(text) : def;
}

TColor ContrastTextColor(TColor background) {
  const float r = static_cast<float>(background & 0xFF);
  const float g = static_cast<float>((background >> 8) & 0xFF);
  const float b = static_cast<float>((background >> 16) & 0xFF);
  const float luminance = 0.25f * r + 0.625f * g + 0.125f * b;
  return luminance > 128.0f ? 0x000000u : 0xFFFFFFu;
}

TColor ShiftedContrastColor(TColor color) {
  TColor out = 0;
  for (int channel = 0; channel < 3; ++channel) {
    unsigned v = (color >> (8 * channel)) & 0xFF;
    v = v <= 50 ? v + 50 : v - 50;
    out |= v << (8 * channel);
  }
  return out;
}

std::string ShortenTextToWidth(std::string_view text, int32_t width, const TTextMeasurer &surface,
                               std::string_view ending) {
  std::string result(text);
  if (surface.TextWidth(text) < width) return result;
  const auto offsets = UTF8CodePointStarts(text);
  const size_t count = offsets.size();
  for (size_t i = count - (count > 0 ? 1 : 0); i >= 1 && count > 1; --i) {
    result = Trim(text.substr(0, offsets[i])) + std::string(ending);
    if (surface.TextWidth(result) <= width) break;
  }
  return result;
}

std::string ShortenTextMiddleToWidth(std::string_view text, int32_t width, const TTextMeasurer &surface,
                                     std::string_view middle) {
  std::string result(text);
  if (surface.TextWidth(text) < width) return result;
  const auto offsets = UTF8CodePointStarts(text);
  const size_t n = offsets.size();
  const size_t h = n / 2;
  for (size_t i = h >= 1 ? h - 1 : 0; i >= 1; --i) {
    result = Trim(text.substr(0, offsets[i])) + std::string(middle) +
             Trim(text.substr(offsets[n - i]));
    if (surface.TextWidth(result) <= width) break;
  }
  return result;
}

TStrArray WrapTextToPixelWidth(std::string_view text, int32_t width, const TTextMeasurer &surface) {
  TStrArray lines;
  if (text.empty()) return lines;
  TStrArray words;
  Explode(words, " ", text);
  std::string line;
  for (const auto &word : words) {
    if (line.empty()) {
      line = word;
    } else if (surface.TextWidth(line + " " + word) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line += " " + word;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

namespace {

// The pieces of one line, each at most width pixels wide where one character
// allows it.
void BreakLineToWidth(std::string_view line, int32_t width, const TTextMeasurer &surface, TStrArray &out) {
  std::vector<size_t> starts = UTF8CodePointStarts(line);
  starts.push_back(line.size());
  const size_t count = starts.size() - 1;
  size_t from = 0;
  while (from < count) {
    auto piece = [&](size_t to) { return line.substr(starts[from], starts[to] - starts[from]); };
    if (surface.TextWidth(piece(count)) <= width) {
      out.emplace_back(piece(count));
      return;
    }
    // The most characters that fit, found by halving: a line may be long.
    size_t low = from + 1, high = count;
    while (low < high) {
      const size_t mid = low + (high - low + 1) / 2;
      if (surface.TextWidth(piece(mid)) <= width)
        low = mid;
      else
        high = mid - 1;
    }
    // Break after a "/" or at a blank, which the break swallows.
    size_t to = low, next = low;
    for (size_t i = low; i > from; --i) {
      if (line[starts[i]] == ' ') {
        to = i;
        next = i + 1;
        break;
      }
      if (line[starts[i - 1]] == '/' && i > from + 1) {
        to = next = i;
        break;
      }
    }
    out.emplace_back(piece(to));
    from = next;
  }
}

} // namespace

TStrArray FitLinesToBox(const TStrArray &lines, int32_t width, int32_t maxLines, const TTextMeasurer &surface) {
  width = std::max<int32_t>(width, 1);
  maxLines = std::max<int32_t>(maxLines, 1);
  TStrArray fitted;
  for (const auto &line : lines) {
    if (line.empty())
      fitted.emplace_back();
    else
      BreakLineToWidth(line, width, surface, fitted);
  }
  // A path isolated for painting may now stand on two lines.
  UTF8IsolatesClosedPerLine(fitted);
  if (fitted.size() <= size_t(maxLines)) return fitted;
  const size_t tail = size_t(maxLines - 1) / 2;
  const size_t head = size_t(maxLines - 1) - tail;
  TStrArray result(fitted.begin(), fitted.begin() + ptrdiff_t(head));
  result.emplace_back("…");
  result.insert(result.end(), fitted.end() - ptrdiff_t(tail), fitted.end());
  return result;
}

} // namespace ombrix
