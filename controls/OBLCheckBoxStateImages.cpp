/*
 * Draws the two check-box state images by having the current style paint its check-box indicator
 * primitive, once unchecked and once checked, each into a white pixmap of the style's indicator
 * size, and appends them in that order.
 */
#include "controls/OBLCheckBoxStateImages.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

namespace ombrix {

void FillCheckBoxStateImages(QList<QPixmap> &images, const QWidget *widget) {
  QStyle *style = widget ? widget->style() : QApplication::style();
  const int width = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget);
  const int height = style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, widget);
  for (const QStyle::StateFlag checkState : {QStyle::State_Off, QStyle::State_On}) {
    QPixmap image(width, height);
    image.fill(Qt::white);
    QStyleOptionButton option;
    if (widget) option.initFrom(widget);
    option.rect = QRect(0, 0, width, height);
    // Only the enabled flag and the check flag remain, so state copied from the widget by
    // initFrom, such as focus or hover, does not show in either image.
    option.state = QStyle::State_Enabled | checkState;
    QPainter painter(&image);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, widget);
    painter.end();
    images.append(image);
  }
}

} // namespace ombrix
