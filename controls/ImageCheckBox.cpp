/*
 * Implements a check box drawn only as a glyph. A left-button press flips the state through
 * SetChecked, which runs OnChange and then schedules a repaint. paintEvent draws the current
 * glyph, iconSize_ pixels wide, centred in the widget. Each setter returns early on an unchanged
 * value, so OnChange fires only on a real change. SetIconSize also calls updateGeometry so that
 * layouts read the new sizeHint.
 */
#include "controls/ImageCheckBox.h"

#include <QMouseEvent>
#include <QPainter>

namespace ombrix {

TImageCheckBox::TImageCheckBox(QWidget *parent) : QWidget(parent) {
  resize(25, 25);
  // The box never takes the keyboard focus, by click or by Tab.
  setFocusPolicy(Qt::NoFocus);
}

void TImageCheckBox::SetChecked(bool value) {
  if (value == checked_) return;
  checked_ = value;
  if (OnChange) OnChange(this);
  update();
}

void TImageCheckBox::SetIconType(TImageCheckBoxIconType value) {
  if (value == iconType_) return;
  iconType_ = value;
  update();
}

void TImageCheckBox::SetIconSize(int32_t value) {
  if (value == iconSize_) return;
  iconSize_ = value;
  updateGeometry();
  update();
}

QSize TImageCheckBox::sizeHint() const { return QSize(iconSize_ + 2, iconSize_ + 2); }

void TImageCheckBox::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setPen(QPen(Qt::black, 1));
  const int w = width();
  const int h = height();
  const int s = iconSize_;
  const int x0 = (w - s) / 2;
  const int y0 = (h - s) / 2;
  // A horizontal line from (x, y) that is `length` pixels long.
  auto line = [&painter](int x, int y, int length) { painter.drawLine(x, y, x + length - 1, y); };
  switch (iconType_) {
  case itArrow: {
    // Unchecked points down, checked points up; lines shrink by 2 per row.
    const int step = checked_ ? -1 : 1;
    // With s = 11 and h = 25, unchecked starts at row 10 and walks down, and checked starts at row
    // 15 and walks up. Lengths 11, 9, 7, 5, 3, 1 give 6 rows either way, so both arrows cover rows
    // 10 to 15, and x moving right by 1 per row keeps each line centred.
    int y = h / 2 - s / 4 + (checked_ ? s / 2 : 0);
    for (int x = x0, length = s; length > 0; ++x, y += step, length -= 2) line(x, y, length);
    break;
  }
  case itSquare:
    if (checked_)
      painter.fillRect(QRect(x0, y0, s, s), Qt::black);
    else
      painter.drawRect(QRect(x0, y0, s, s));
    break;
  case itCircle:
    painter.setRenderHint(QPainter::Antialiasing);
    if (checked_) {
      painter.setBrush(Qt::black);
      painter.setPen(Qt::NoPen);
    }
    painter.drawEllipse(QRect(x0, y0, s, s));
    break;
  }
}

void TImageCheckBox::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) SetChecked(!checked_);
  event->accept();
}

} // namespace ombrix
