/*
 * Keeps at most one in-place editor over a view's viewport and turns its keys, focus loss,
 * scrolling and header presses into calls to the view's handlers. Open always closes the previous
 * editor first. Close removes the filters before hiding the editor, so the hide commits nothing,
 * and deletes the widget later. A focus loss does not commit at once: it sets pendingCommit_ and
 * starts a zero-time timer. FlushPendingCommit commits on whichever comes first, the timer or a
 * press on the view or on the header, and a press on a header divider cancels instead.
 */
#include "controls/InPlaceCellEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QAbstractItemView>

#include <algorithm>

namespace ombrix {

TInPlaceCellEditor::TInPlaceCellEditor(QAbstractItemView *view, QHeaderView *header, THandlers handlers)
    : QObject(view), view_(view), header_(header), headerViewport_(header_->viewport()), handlers_(std::move(handlers)) {
  // Scrolling drops the edit without storing it: the editor would no longer
  // sit over its cell.
  auto drop = [this] {
    // Any value change, from the user or from code, drops an open edit.
    if (IsOpen()) handlers_.Cancel();
  };
  connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, drop);
  connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, drop);
  // The header viewport stays filtered for this object's whole life; presses there while no editor
  // is open are ignored.
  headerViewport_->installEventFilter(this);
}

void TInPlaceCellEditor::Open(TCellEditorKind kind, const std::string &text, Qt::Alignment alignment,
                              const TStrArray &items, const QRect &rect) {
  Close();
  pendingCommit_ = false;
  const QString shown = QString::fromStdString(text);
  if (kind == TCellEditorKind::Text) {
    auto *edit = new QLineEdit(view_->viewport());
    edit->setText(shown);
    edit->setAlignment(alignment | Qt::AlignVCenter);
    editor_ = edit;
  } else {
    auto *combo = new QComboBox(view_->viewport());
    combo->setMaxVisibleItems(16);
    combo->setEditable(kind == TCellEditorKind::DropDown);
    for (const std::string &item : items) combo->addItem(QString::fromStdString(item));
    // An editable combo takes any text. A fixed list selects the exact case-sensitive match, and
    // findText's -1 leaves no item selected.
    if (combo->isEditable())
      combo->setEditText(shown);
    else
      combo->setCurrentIndex(combo->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive));
    // Keys typed in an editable combo go to its inner line edit, so that widget needs the filter
    // too.
    if (combo->lineEdit() != nullptr) combo->lineEdit()->installEventFilter(this);
    editor_ = combo;
  }
  editor_->setGeometry(rect);
  editor_->installEventFilter(this);
  editor_->show();
  editor_->setFocus(Qt::OtherFocusReason);
}

void TInPlaceCellEditor::Close() {
  pendingCommit_ = false;
  QWidget *editor = editor_;
  if (editor == nullptr) return;
  editor_ = nullptr;
  // Without the filters, losing the focus while closing commits nothing.
  editor->removeEventFilter(this);
  if (auto *combo = qobject_cast<QComboBox *>(editor); combo != nullptr && combo->lineEdit() != nullptr)
    combo->lineEdit()->removeEventFilter(this);
  // Checked before the hide, which can move the focus away; only then does the view take the focus
  // back.
  const bool hadFocus = editor->hasFocus() || editor->isAncestorOf(QApplication::focusWidget());
  editor->hide();
  editor->deleteLater();
  if (hadFocus) view_->setFocus(Qt::OtherFocusReason);
}

std::string TInPlaceCellEditor::Text() const {
  if (auto *edit = qobject_cast<QLineEdit *>(editor_)) return edit->text().toStdString();
  if (auto *combo = qobject_cast<QComboBox *>(editor_)) return combo->currentText().toStdString();
  return kCellNoValue;
}

void TInPlaceCellEditor::FlushPendingCommit() {
  if (!pendingCommit_) return;
  pendingCommit_ = false;
  // Open and Close both clear the flag, so a commit still waiting for an editor that has since
  // gone is dropped.
  if (IsOpen()) handlers_.Commit();
}

void ScrollColumnIntoViewForEditing(QAbstractItemView &view, const QHeaderView &header, int32_t column,
                                    int32_t columnCount) {
  QScrollBar *bar = view.horizontalScrollBar();
  if (column < 0 || column >= columnCount) return;
  if (column == 0) {
    bar->setValue(0);
    return;
  }
  if (column == columnCount - 1) {
    bar->setValue(bar->maximum());
    return;
  }
  // A negative scroll value counts as 0 in the comparisons below.
  const int pos = std::max(0, bar->value());
  const int left = header.sectionPosition(column);
  const int right = left + header.sectionSize(column);
  const int width = view.viewport()->width();
  // A column cut off on the right sets the bar to right - width + 50. A column at 700..800 in a
  // 500-pixel viewport scrolled to 100 sets 350.
  if (pos + width < right)
    bar->setValue(pos + right - width - pos + 50);
  else if (pos >= left)
    bar->setValue(left);
}

void ScrollEditRowIntoView(QAbstractItemView &view, int32_t row, int32_t column) {
  const int32_t rows = view.model()->rowCount();
  if (row < 0 || row >= rows) return;
  view.scrollTo(view.model()->index(std::min(row + 1, rows - 1), std::max(0, column)));
}

bool TInPlaceCellEditor::OwnsObject(QObject *object) const {
  if (editor_ == nullptr) return false;
  auto *widget = qobject_cast<QWidget *>(object);
  // The editor itself or any of its children, such as a combo box's line edit.
  return widget != nullptr && (widget == editor_ || editor_->isAncestorOf(widget));
}

bool TInPlaceCellEditor::eventFilter(QObject *watched, QEvent *event) {
  // Compared by address only: the view may be half destroyed.
  if (watched == headerViewport_) {
    if (IsOpen() && event->type() == QEvent::MouseButtonPress) {
      // A press on a divider starts resizing a column.
      const int x = static_cast<QMouseEvent *>(event)->position().toPoint().x();
      // The sections just left and right of the press differ only on a divider. Away from one, a
      // waiting focus-out commit runs before the header handles the press.
      const int grip = view_->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, header_);
      if (header_->logicalIndexAt(x - grip) != header_->logicalIndexAt(x + grip))
        handlers_.Cancel();
      else
        FlushPendingCommit();
    }
    // The header always gets the press as well.
    return false;
  }
  if (!OwnsObject(watched)) return false;
  if (event->type() == QEvent::ShortcutOverride) {
    // The editor's keys are its own: a window's shortcut on Escape (Exit)
    // must not take them from under it. Accepted, they come as key presses.
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      event->accept();
      return true;
    default:
      return false;
    }
  }
  if (event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    // Each key handled here is consumed, so neither the editor nor the view sees it; other keys
    // reach the editor as usual.
    switch (key->key()) {
    case Qt::Key_Escape:
      handlers_.Cancel();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      handlers_.Enter();
      return true;
    case Qt::Key_Tab:
      handlers_.Tab(key->modifiers().testFlag(Qt::ShiftModifier));
      return true;
    case Qt::Key_Backtab:
      handlers_.Tab(true);
      return true;
    default:
      break;
    }
  } else if (event->type() == QEvent::FocusOut) {
    const auto reason = static_cast<QFocusEvent *>(event)->reason();
    QWidget *now = QApplication::focusWidget();
    // A popup opening, or the focus moving within the editor, commits nothing.
    if (reason != Qt::PopupFocusReason && !OwnsObject(now)) {
      // The focus moves before the press that took it is delivered: a press
      // on a header divider must still be able to drop the text, and a press
      // on the list commits it first (FlushPendingCommit).
      pendingCommit_ = true;
      QTimer::singleShot(0, this, [this] { FlushPendingCommit(); });
    }
  }
  // The editor still gets its focus-out event.
  return false;
}

} // namespace ombrix
