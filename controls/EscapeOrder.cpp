#include "controls/EscapeOrder.h"

#include "controls/OBLProgressDialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace ombrix {

namespace {

// Running work holds back the Escape of its own window only: another
// window (a non-modal editor on top) keeps its Escape command meanwhile.
bool HeldByWork(QObject *receiver) {
  const TRunningWork &work = TRunningWork::Instance();
  if (!work.Any()) return false;
  const auto *widget = qobject_cast<const QWidget *>(receiver);
  return work.HoldsEscapeOf(widget ? widget->window() : nullptr);
}

class TEscapeOrderFilter final : public QObject {
public:
  using QObject::QObject;

protected:
  // The first delivery of the override goes to the popup's window, before
  // the popup has done anything with the key.
  bool eventFilter(QObject *receiver, QEvent *event) override {
    if (event->type() != QEvent::ShortcutOverride) return false;
    if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape) return false;
    if (QApplication::activePopupWidget() == nullptr && !HeldByWork(receiver)) return false;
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
