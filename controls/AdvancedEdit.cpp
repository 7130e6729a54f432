#include "controls/AdvancedEdit.h"

#include <QKeyEvent>

namespace ombrix {

TAdvancedEdit::TAdvancedEdit(QWidget *parent) : QLineEdit(parent) {}

void TAdvancedEdit::keyPressEvent(QKeyEvent *event) {
  if (allowedCharacters_ == acOnlyDigits) {
    const QString text = event->text();
    // Control characters (backspace, delete, the Ctrl shortcuts) stay; a
    // printable character must be a digit.
    if (text.size() == 1 && text[0].unicode() >= 0x20 && text[0].unicode() != 0x7F &&
        !(text[0] >= u'0' && text[0] <= u'9') && !(event->modifiers() & Qt::ControlModifier)) {
      event->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
}

} // namespace ombrix
