/*
 * Shared header pieces: a caption label that calls OnPress on any mouse press, a rebuild of the
 * header row layout, and setters that update the label only on a change.
 */
#include "controls/PanelHeader.h"

#include <QHBoxLayout>
#include <QMouseEvent>

namespace ombrix {

TPanelCaptionLabel::TPanelCaptionLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TPanelCaptionLabel::mousePressEvent(QMouseEvent *event) {
  QLabel::mousePressEvent(event);
  event->accept();
  if (OnPress) OnPress();
}

void LayOutPanelHeader(QHBoxLayout *layout, QWidget *caption, QWidget *arrow, int32_t left, int32_t right,
                       int32_t top, int32_t bottom) {
  while (layout->count() > 0) delete layout->takeAt(0);
  layout->setContentsMargins(0, top, 0, bottom);
  layout->setSpacing(0);
  layout->addSpacing(left);
  layout->addWidget(caption);
  layout->addSpacing(left);
  // The stretch takes the spare width and pushes the arrow to the far end.
  layout->addStretch(1);
  layout->addSpacing(right);
  layout->addWidget(arrow);
  layout->addSpacing(right);
}

void SetPanelCaption(QLabel *label, std::string &caption, std::string_view value) {
  if (value == caption) return;
  caption = std::string(value);
  label->setText(QString::fromStdString(caption));
}

void SetPanelCaptionBold(QLabel *label, bool &bold, bool value) {
  if (value == bold) return;
  bold = value;
  QFont font = label->font();
  font.setBold(value);
  label->setFont(font);
}

} // namespace ombrix
