#include "controls/AdvancedMemo.h"

#include "controls/ClipboardText.h"
#include "controls/OBLControlHelpers.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>
#include <QWheelEvent>

#include <cmath>
#include <new>

namespace ombrix {

TAdvancedMemo::TAdvancedMemo(QWidget *parent) : QPlainTextEdit(parent) {}

std::string TAdvancedMemo::Text() const {
  QString text = document()->toRawText();
  text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
  text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
  return text.toStdString();
}

void TAdvancedMemo::SetText(std::string_view text) {
  QString q = ToQ(text);
  q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  q.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  setPlainText(q);
}

void TAdvancedMemo::NotifyCaretChange() {
  if (!OnCaretChange) return;
  // The selection start, not the moving end of a selection.
  QTextCursor cursor = textCursor();
  cursor.setPosition(cursor.selectionStart());
  const QString before = cursor.block().text().left(cursor.positionInBlock());
  // Columns count characters, not UTF-16 units.
  const auto pos = int32_t(before.toUcs4().size());
  OnCaretChange(this, cursor.blockNumber(), pos);
}

void TAdvancedMemo::NotifyFirstVisibleLineChange() {
  if (!OnFirstVisibleLineChange) return;
  const int32_t line = firstVisibleBlock().blockNumber();
  if (line == lastFirstVisibleLine_) return;
  lastFirstVisibleLine_ = line;
  OnFirstVisibleLineChange(this, line);
}

bool TAdvancedMemo::AskCopyHook(std::string &replacement) {
  replacement.clear();
  if (!OnCopyToClipboard) return true;
  bool canCopy = true;
  OnCopyToClipboard(this, replacement, canCopy);
  return canCopy;
}

bool TAdvancedMemo::CopyOut(const std::string &replacement) {
  if (replacement.empty() && !textCursor().hasSelection()) return false;
  try {
    PutTextOnClipboard(replacement.empty() ? SelectedPlainText() : ToQ(replacement));
    return true;
  } catch (const std::bad_alloc &) {
    // The selection's copies are free again here, for the message.
  }
  if (OnCopyMemoryRanOut) OnCopyMemoryRanOut(this);
  return false;
}

void TAdvancedMemo::CopyToClipboard() {
  std::string replacement;
  if (AskCopyHook(replacement)) CopyOut(replacement);
}

void TAdvancedMemo::CutToClipboard() {
  std::string replacement;
  if (!AskCopyHook(replacement)) return;
  // A read-only memo's own cut copies nothing, as Qt's does.
  if (replacement.empty() && isReadOnly()) return;
  if (!CopyOut(replacement) || isReadOnly()) return;
  QTextCursor cursor = textCursor();
  cursor.removeSelectedText();
  setTextCursor(cursor);
}

void TAdvancedMemo::keyPressEvent(QKeyEvent *event) {
  if (event == QKeySequence::Copy) {
    CopyToClipboard();
    event->accept();
    return;
  }
  if (event == QKeySequence::Cut) {
    CutToClipboard();
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void TAdvancedMemo::keyReleaseEvent(QKeyEvent *event) {
  NotifyCaretChange();
  if (DoFirstVisibleLineChangeNotificationOnKeyUp) NotifyFirstVisibleLineChange();
  QPlainTextEdit::keyReleaseEvent(event);
}

void TAdvancedMemo::mousePressEvent(QMouseEvent *event) {
  if (DoFirstVisibleLineChangeNotificationOnMouseDown) NotifyFirstVisibleLineChange();
  NotifyCaretChange();
  QPlainTextEdit::mousePressEvent(event);
}

void TAdvancedMemo::wheelEvent(QWheelEvent *event) {
  if (!AllowFontSizeChangeWithMouseWheel || !(event->modifiers() & Qt::ControlModifier)) {
    QPlainTextEdit::wheelEvent(event);
    return;
  }
  event->accept();
  QFont f = font();
  int size = f.pointSize();
  if (size <= 0) size = int(std::lround(f.pixelSize() * 72.0 / logicalDpiY()));
  const QPoint delta = event->angleDelta();
  const int steps = delta.y() != 0 ? delta.y() : delta.x();
  size += steps > 0 ? 1 : -1;
  if (size <= 0) return;
  f.setPointSize(size);
  setFont(f);
  if (OnZoom) OnZoom(this, size);
}

void TAdvancedMemo::SetLinesDirection(Qt::LayoutDirection direction) {
  linesDirection_ = direction;
  ApplyLinesDirection();
}

void TAdvancedMemo::ApplyLinesDirection() {
  QTextOption option = document()->defaultTextOption();
  if (option.textDirection() == linesDirection_) return;
  option.setTextDirection(linesDirection_);
  document()->setDefaultTextOption(option);
}

void TAdvancedMemo::changeEvent(QEvent *event) {
  QPlainTextEdit::changeEvent(event);
  // The edit may set its lines to a new layout direction; a chosen one stays.
  if (event->type() == QEvent::LayoutDirectionChange && linesDirection_ != Qt::LayoutDirectionAuto)
    ApplyLinesDirection();
}

QString TAdvancedMemo::SelectedPlainText() const {
  QString text = textCursor().selectedText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  if (IsolationMarksPaintedOnly)
    text.removeIf([](QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2069; });
  return text;
}

// A drag and the X selection that a mouse selection sets take this too: Qt's
// own mime data would make its texts when another program asks for them.
QMimeData *TAdvancedMemo::createMimeDataFromSelection() const {
  try {
    return TextMimeData(SelectedPlainText()).release();
  } catch (const std::bad_alloc &) {
  }
  // An empty one: a drag carries nothing and the X selection is given up (a
  // drag may not start without mime data).
  try {
    return new QMimeData;
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}

void TAdvancedMemo::contextMenuEvent(QContextMenuEvent *event) {
  QPointer<QMenu> menu = createStandardContextMenu(event->pos());
  // The menu's copy and cut go through the hook like the keys do.
  for (QAction *action : menu->actions()) {
    if (action->objectName() == QLatin1String("edit-copy")) {
      QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
      connect(action, &QAction::triggered, this, &TAdvancedMemo::CopyToClipboard);
    } else if (action->objectName() == QLatin1String("edit-cut")) {
      QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
      connect(action, &QAction::triggered, this, &TAdvancedMemo::CutToClipboard);
    }
  }
  menu->exec(event->globalPos());
  delete menu;
}

} // namespace ombrix
