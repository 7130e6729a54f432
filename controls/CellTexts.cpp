/*
 * Turns cell texts into one-line display strings and makes an item view's copy key take a cell's
 * whole text. CellTextInLine hands back the UTF-8 as it is, or its UTF8ShownInLine form where the
 * text cannot be shown on one line as it stands. CopyWholeCellTexts puts a view-owned event filter
 * in front of the view; on the copy key, the filter reads WholeTextRole, falls back to
 * DisplayRole, and puts the result on the clipboard.
 */
#include "controls/CellTexts.h"

#include "base/OBLUnicodeShown.h"
#include "controls/ClipboardText.h"

#include <QAbstractItemView>
#include <QKeyEvent>

#include <new>
#include <utility>

namespace ombrix {

QString CellTextInLine(std::string_view text) {
  // The check skips building a second string for the common text that is already shown as it is.
  if (!UTF8ShownInLineAsIs(text)) return QString::fromStdString(UTF8ShownInLine(text));
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

namespace {

// Takes the copy key before the view's own handler, which copies DisplayRole.
class TWholeCellCopy : public QObject {
public:
  TWholeCellCopy(QObject *parent, std::function<void()> memoryRanOut)
      : QObject(parent), memoryRanOut_(std::move(memoryRanOut)) {}

  bool eventFilter(QObject *watched, QEvent *event) override {
    auto *view = qobject_cast<QAbstractItemView *>(watched);
    // Every other event, and any object that is not an item view, passes on untouched.
    if (view == nullptr || event->type() != QEvent::KeyPress) return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key != QKeySequence::Copy) return false;
    key->accept();
    const QModelIndex current = view->currentIndex();
    // The key is accepted and consumed even with no current cell, so the view's own DisplayRole
    // copy never runs.
    if (!current.isValid()) return true;
    bool ranOut = false;
    try {
      QVariant text = current.data(WholeTextRole);
      if (!text.isValid()) text = current.data(Qt::DisplayRole);
      if (text.canConvert<QString>()) PutTextOnClipboard(text.toString());
    } catch (const std::bad_alloc &) {
      // The text of millions of characters and its bytes are free again
      // here, for the message.
      ranOut = true;
    }
    if (ranOut && memoryRanOut_) memoryRanOut_();
    return true;
  }

private:
  std::function<void()> memoryRanOut_;
};

} // namespace

void CopyWholeCellTexts(QAbstractItemView &view, std::function<void()> memoryRanOut) {
  // The view is the filter's parent, so the filter is deleted with the view.
  view.installEventFilter(new TWholeCellCopy(&view, std::move(memoryRanOut)));
}

} // namespace ombrix
