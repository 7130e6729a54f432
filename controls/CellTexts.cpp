#include "controls/CellTexts.h"

#include "base/OBLUnicodeShown.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

#include <new>

namespace ombrix {

QString CellTextInLine(std::string_view text) {
  if (!UTF8ShownInLineAsIs(text)) return QString::fromStdString(UTF8ShownInLine(text));
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

namespace {

// Takes the copy key before the view's own handler, which copies DisplayRole.
class TWholeCellCopy : public QObject {
public:
  using QObject::QObject;

  bool eventFilter(QObject *watched, QEvent *event) override {
    auto *view = qobject_cast<QAbstractItemView *>(watched);
    if (view == nullptr || event->type() != QEvent::KeyPress) return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key != QKeySequence::Copy) return false;
    const QModelIndex current = view->currentIndex();
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (current.isValid() && clipboard != nullptr) {
      try {
        QVariant text = current.data(WholeTextRole);
        if (!text.isValid()) text = current.data(Qt::DisplayRole);
        if (text.canConvert<QString>()) clipboard->setText(text.toString());
      } catch (const std::bad_alloc &) {
        // No room for a copy of millions of characters: the clipboard keeps
        // what it held, as a copy that cannot be made leaves it.
      }
    }
    key->accept();
    return true;
  }
};

} // namespace

void CopyWholeCellTexts(QAbstractItemView &view) { view.installEventFilter(new TWholeCellCopy(&view)); }

} // namespace ombrix
