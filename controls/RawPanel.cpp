/*
 * A container without focus whose OnClick runs after the base press handling, on every mouse
 * press.
 */
#include "controls/RawPanel.h"

#include <QMouseEvent>

namespace ombrix {

TRawPanel::TRawPanel(QWidget *parent) : QWidget(parent) {
  resize(100, 100);
  setFocusPolicy(Qt::NoFocus);
}

void TRawPanel::mousePressEvent(QMouseEvent *event) {
  QWidget::mousePressEvent(event);
  if (OnClick) OnClick(this);
}

} // namespace ombrix
