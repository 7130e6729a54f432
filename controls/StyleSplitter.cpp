/*
 * Paints splitter handles in one of four looks and provides a splitter that makes its handles as
 * such painters. The host keeps one style, pushes it into every existing handle when it changes,
 * and hands it to each handle it creates in createHandle.
 */
#include "controls/StyleSplitter.h"

#include <QPainter>

namespace ombrix {

namespace {
// Where the orthogonal line stands, whatever the bar's length.
constexpr int kOrthLineOffset = 45;
constexpr int kDotCount = 5;
constexpr int kDotStep = 3;
} // namespace

TStyleSplitter::TStyleSplitter(Qt::Orientation orientation, QSplitter *parent)
    : QSplitterHandle(orientation, parent) {}

void TStyleSplitter::paintEvent(QPaintEvent *event) {
  switch (style_) {
  case ssStyleNone:
    return;
  case ssStyleDefault:
    QSplitterHandle::paintEvent(event);
    return;
  case ssStyleDots: {
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, palette().color(backgroundRole()));
    // The centre rounds up: for a bar 5 pixels wide, from 0 to 4, it is 2.
    const int cx = (r.left() + r.right() + 1) / 2;
    const int cy = (r.top() + r.bottom() + 1) / 2;
    const int dx = IsVerticalBar() ? 0 : kDotStep;
    const int dy = IsVerticalBar() ? kDotStep : 0;
    painter.setPen(palette().color(QPalette::Dark));
    // Offsets from -2 to 2 times the step place the five dots 3 pixels apart along the bar's
    // length, at -6, -3, 0, 3 and 6 from the centre.
    for (int i = 0; i < kDotCount; ++i) painter.drawPoint(cx + (i - 2) * dx, cy + (i - 2) * dy);
    return;
  }
  case ssStyleOrthLine: {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    if (IsVerticalBar()) {
      // A bar no longer than the offset gets no line.
      if (height() > kOrthLineOffset) painter.drawLine(0, kOrthLineOffset, width() - 1, kOrthLineOffset);
    } else if (width() > kOrthLineOffset) {
      painter.drawLine(kOrthLineOffset, 0, kOrthLineOffset, height() - 1);
    }
    return;
  }
  }
}

TStyleSplitterHost::TStyleSplitterHost(Qt::Orientation orientation, QWidget *parent)
    : QSplitter(orientation, parent) {}

void TStyleSplitterHost::SetHandleStyle(TStyleSplitterStyle style) {
  handleStyle_ = style;
  for (int i = 0; i < count(); ++i) {
    // The cast skips any handle that is not a TStyleSplitter; update is needed because SetStyle
    // only stores.
    if (auto *bar = qobject_cast<TStyleSplitter *>(handle(i))) {
      bar->SetStyle(style);
      bar->update();
    }
  }
}

QSplitterHandle *TStyleSplitterHost::createHandle() {
  auto *bar = new TStyleSplitter(orientation(), this);
  bar->SetStyle(handleStyle_);
  return bar;
}

} // namespace ombrix
