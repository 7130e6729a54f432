#include "controls/EscapeOrder.h"

#include "controls/OBLProgressDialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace ombrix {

namespace {

class TEscapeOrderFilter final : public QObject {
public:
  using QObject::QObject;

protected:
  // The first delivery of the override goes to the popup's window, before
  // the popup has done anything with the key.
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() != QEvent::ShortcutOverride) return false;
    if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape) return false;
    if (QApplication::activePopupWidget() == nullptr && !TRunningWork::Instance().Any()) return false;
    // Accepted: no shortcut runs, and the key press follows to the popup or
    // to the focus widget.
    event->accept();
    return true;
  }
};

} // namespace

void LetOpenPopupsTakeEscapeFirst() {
  static QPointer<TEscapeOrderFilter> filter;
  if (filter || qApp == nullptr) return;
  filter = new TEscapeOrderFilter(qApp);
  qApp->installEventFilter(filter);
}

} // namespace ombrix
