#pragma once
// Colour texts (six hexadecimal digits, red first) and fitting texts into a
// pixel width. Widths come from a measurer that the widget layer supplies.
#include "base/OBLBasicTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ombrix {

// Red in the lowest byte, then green, then blue.
using TColor = uint32_t;

bool IsHexColorText(std::string_view text);
std::string ColorToHexText(TColor color);
// Expects what IsHexColorText accepts; any other text gives 0 (black).
TColor HexTextToColor(std::string_view text);
TColor HexTextToColorDef(std::string_view text, TColor def);
TColor ContrastTextColor(TColor background);
TColor ShiftedContrastColor(TColor color);

// Measures the pixel width of a text in some font.
class TTextMeasurer {
public:
  virtual ~TTextMeasurer() = default;
  virtual int32_t TextWidth(std::string_view text) const = 0;
};

std::string ShortenTextToWidth(std::string_view text, int32_t width, const TTextMeasurer &surface,
                               std::string_view ending);
std::string ShortenTextMiddleToWidth(std::string_view text, int32_t width, const TTextMeasurer &surface,
                                     std::string_view middle);
TStrArray WrapTextToPixelWidth(std::string_view text, int32_t width, const TTextMeasurer &surface);
// Lines that fit a box width pixels wide and maxLines lines high (both at
// least 1). A line too wide breaks after the last "/" or at the last blank
// (which goes) that fits, else after the last character that fits (a path
// may hold neither); every piece holds at least one character. When more lines come out than
// fit, the middle ones give way to one line "…". Isolates stay whole on every
// line (UTF8IsolatesClosedPerLine).
TStrArray FitLinesToBox(const TStrArray &lines, int32_t width, int32_t maxLines, const TTextMeasurer &surface);

} // namespace ombrix
