#pragma once
// The widget layer's text measurer: widths in pixels of a real font.
#include "base/OBLColors.h"

#include <QFont>
#include <QFontMetrics>

#include <cstdint>
#include <string_view>

namespace ombrix {

class TQtTextMeasurer final : public TTextMeasurer {
public:
  explicit TQtTextMeasurer(const QFont &font) : metrics_(font) {}
  explicit TQtTextMeasurer(const QFontMetrics &metrics) : metrics_(metrics) {}

  // Advance width of the UTF-8 text, as text is laid out on a line.
  int32_t TextWidth(std::string_view text) const override;
  // Height of a line of this font.
  int32_t TextHeight() const { return metrics_.height(); }
  const QFontMetrics &Metrics() const { return metrics_; }

private:
  QFontMetrics metrics_;
};

// Pixel width of the UTF-8 text in the font, whatever font a widget has.
int32_t TextWidthInFont(const QFont &font, std::string_view text);

} // namespace ombrix
