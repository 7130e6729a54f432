/*
 * Sizes a push button to its caption's text width and line height plus padding on each side.
 * Changing a padding updates the geometry and, when no layout manages the button, resizes it.
 */
#include "controls/PaddingButton.h"

#include <QFontMetrics>
#include <QLayout>

namespace ombrix {

TPaddingButton::TPaddingButton(QWidget *parent) : QPushButton(parent) {}

TPaddingButton::TPaddingButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent) {
  adjustSize();
}

void TPaddingButton::SetPaddingHorizontal(int32_t value) {
  if (value == paddingHorizontal_) return;
  paddingHorizontal_ = value;
  Resize();
}

void TPaddingButton::SetPaddingVertical(int32_t value) {
  if (value == paddingVertical_) return;
  paddingVertical_ = value;
  Resize();
}

QSize TPaddingButton::sizeHint() const {
  const QFontMetrics metrics(font());
  // Example: a caption 50 pixels wide on a 16-pixel line, with paddings 12 and 3, gives 74 by 22.
  return {metrics.horizontalAdvance(text()) + 2 * paddingHorizontal_, metrics.height() + 2 * paddingVertical_};
}

void TPaddingButton::Resize() {
  updateGeometry();
  // A layout sizes a managed button itself; a free one follows its hint.
  const QWidget *owner = parentWidget();
  if (!owner || !owner->layout() || owner->layout()->indexOf(this) < 0) adjustSize();
}

} // namespace ombrix
