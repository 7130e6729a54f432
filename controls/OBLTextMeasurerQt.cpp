/*
 * Measures UTF-8 text in pixels with Qt font metrics; an empty text is 0 without any call into Qt.
 */
#include "controls/OBLTextMeasurerQt.h"

#include <QString>

namespace ombrix {

int32_t TQtTextMeasurer::TextWidth(std::string_view text) const {
  if (text.empty()) return 0;
  return metrics_.horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

int32_t TextWidthInFont(const QFont &font, std::string_view text) { return TQtTextMeasurer(font).TextWidth(text); }

} // namespace ombrix
