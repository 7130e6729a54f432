// In-place cell editing of the virtual list view.
#include "controls/VirtualListView.h"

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

#include <algorithm>
#include <charconv>

namespace ombrix {

const std::string TVirtualListView::kNoValue(1, '\0');

namespace {

int32_t ReadIndex(const std::string &text) {
  int32_t value = -1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return -1;
  return value;
}

} // namespace

void TVirtualListView::SetUpEditing() {
  // Scrolling and dragging a header divider drop the edit without storing it.
  auto drop = [this] {
    if (editing_) EndCellEdit();
  };
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, drop);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, drop);
  header()->viewport()->installEventFilter(this);
}

TVirtualListViewCellInfo TVirtualListView::GetCellInfo(int32_t position, int32_t listColumn) const {
  TVirtualListViewCellInfo cell;
  const int32_t index = model_->RowIndexOfPosition(position);
  if (position < 0 || position >= model_->rowCount() || index < 0) return cell;
  const TVirtualListViewItem &item = model_->Item(index);
  cell.HasRow = true;
  cell.ItemIndex = position;
  cell.ID = item.ID;
  cell.Data = item.Data;
  const TVirtualListViewColumnInfo *info = model_->ColumnInfoOfListColumn(listColumn);
  if (info == nullptr) return cell;
  cell.ColumnIndex = listColumn;
  cell.ColumnInfoIndex = model_->ColumnMap()[size_t(listColumn)];
  cell.ColumnID = info->ColumnID;
  cell.ColumnType = info->ColumnType;
  cell.EditType = info->EditType;
  cell.Format = info->Format;
  cell.Content = model_->GetCellText(index, listColumn);
  return cell;
}

TVirtualListViewCellInfo TVirtualListView::GetCellInfoAt(int x, int y) const {
  const int p = std::max(0, horizontalScrollBar()->value());
  const int visibleRight = header()->length() - p;
  if (visibleRight <= 0) return {};
  // The row hit test needs a point inside some column.
  const QModelIndex hit = indexAt(QPoint(std::clamp(x, 0, visibleRight - 1), y));
  if (!hit.isValid()) return {};
  int right = -p;
  for (int visual = 0; visual < header()->count(); ++visual) {
    const int logical = header()->logicalIndex(visual);
    right += header()->sectionSize(logical);
    if (right > x) return GetCellInfo(hit.row(), logical);
  }
  return GetCellInfo(hit.row(), -1);
}

TVirtualListViewCellInfo TVirtualListView::GetNextRowCellInfo(const TVirtualListViewCellInfo &cell) const {
  if (!cell.HasRow || cell.ItemIndex + 1 >= model_->rowCount()) return {};
  return GetCellInfo(cell.ItemIndex + 1, cell.ColumnIndex);
}

TVirtualListViewCellInfo TVirtualListView::GetNextColumnCellInfo(const TVirtualListViewCellInfo &cell) const {
  if (!cell.HasRow || cell.ColumnIndex + 1 >= model_->ListColumnCount()) return {};
  return GetCellInfo(cell.ItemIndex, cell.ColumnIndex + 1);
}

TVirtualListViewCellInfo TVirtualListView::GetPrevColumnCellInfo(const TVirtualListViewCellInfo &cell) const {
  if (!cell.HasRow || cell.ColumnIndex <= 0) return {};
  return GetCellInfo(cell.ItemIndex, cell.ColumnIndex - 1);
}

TVirtualListViewCellInfo TVirtualListView::GetFirstCellInfoOfRow(int32_t position) const {
  return GetCellInfo(position, 0);
}

TVirtualListViewCellInfo TVirtualListView::GetLastCellInfoOfRow(int32_t position) const {
  return GetCellInfo(position, model_->ListColumnCount() - 1);
}

void TVirtualListView::ScrollColumnIntoView(int32_t listColumn) {
  QScrollBar *bar = horizontalScrollBar();
  const int32_t count = model_->ListColumnCount();
  if (listColumn < 0 || listColumn >= count) return;
  if (listColumn == 0) {
    bar->setValue(0);
    return;
  }
  if (listColumn == count - 1) {
    bar->setValue(bar->maximum());
    return;
  }
  const int p = std::max(0, bar->value());
  const int left = header()->sectionPosition(listColumn);
  const int right = left + header()->sectionSize(listColumn);
  const int width = viewport()->width();
  if (right > p + width)
    bar->setValue(p + (right - width - p + 50));
  else if (left <= p)
    bar->setValue(p + (left - p));
}

QRect TVirtualListView::GetCellRect(int32_t position, int32_t listColumn, bool scroll) {
  if (position < 0 || position >= model_->rowCount() || listColumn < 0 || listColumn >= model_->ListColumnCount())
    return {};
  if (scroll) ScrollColumnIntoView(listColumn);
  return visualRect(model_->index(position, listColumn));
}

void TVirtualListView::CellDone(const TVirtualListViewCellInfo &cell) {
  if (OnCellChangeDone) OnCellChangeDone(*this, cell);
  if (model_->OnChange) model_->OnChange(*model_);
}

void TVirtualListView::BeginCellEdit(const TVirtualListViewCellInfo &cell) {
  if (cell.EditType == vlvEditNone || !cell.HasRow) return;
  const int32_t index = model_->RowIndexOfPosition(cell.ItemIndex);
  if (index < 0 || !model_->Item(index).Enabled) return;
  std::string value = model_->GetCellText(index, cell.ColumnIndex);
  bool canChange = true;
  bool showEditInput = true;
  if (OnCellChangeInit) OnCellChangeInit(*this, cell, cell.ItemIndex, cell.ID, value, canChange, showEditInput);
  if (value == kNoValue || !canChange) return;
  if (!showEditInput) {
    if (value == cell.Content) return;
    bool accept = true;
    if (OnCellChange) OnCellChange(*this, cell, cell.ItemIndex, cell.ID, cell.Content, value, accept);
    if (!accept) return;
    model_->SetCellText(index, cell.ColumnIndex, value);
    viewport()->update();
    CellDone(cell);
    return;
  }
  const TVirtualListViewColumnInfo &info = *model_->ColumnInfoOfListColumn(cell.ColumnIndex);
  std::string text = value;
  if (cell.Format == vlvFormatShowOption) {
    if (cell.ColumnType == vlvColCustomInt) {
      const int32_t option = ReadIndex(value);
      if (option >= 0 && size_t(option) < info.Options.size()) text = info.Options[size_t(option)];
    } else {
      text = info.OptionMap.GetValue(value, value);
    }
  }
  QWidget *editor = nullptr;
  if (cell.EditType == vlvEditText) {
    auto *edit = new QLineEdit(viewport());
    edit->setText(QString::fromStdString(text));
    edit->setAlignment(info.Alignment | Qt::AlignVCenter);
    editor = edit;
  } else {
    auto *combo = new QComboBox(viewport());
    combo->setMaxVisibleItems(16);
    combo->setEditable(cell.EditType == vlvEditDropDown);
    for (const auto &option : info.Options) combo->addItem(QString::fromStdString(option));
    const QString shown = QString::fromStdString(text);
    if (combo->isEditable())
      combo->setEditText(shown);
    else
      combo->setCurrentIndex(combo->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive));
    if (combo->lineEdit() != nullptr) combo->lineEdit()->installEventFilter(this);
    editor = combo;
  }
  editor->setGeometry(GetCellRect(cell.ItemIndex, cell.ColumnIndex, true));
  editor->installEventFilter(this);
  editor_ = editor;
  currentCell_ = cell;
  editing_ = true;
  editor->show();
  editor->setFocus(Qt::OtherFocusReason);
}

void TVirtualListView::EditorExit() {
  pendingCommit_ = false;
  if (!editing_) return;
  const TVirtualListViewCellInfo cell = currentCell_;
  std::string newValue = kNoValue;
  const std::string &oldValue = cell.Content;
  bool canChange = true;
  if (auto *edit = qobject_cast<QLineEdit *>(editor_))
    newValue = edit->text().toStdString();
  else if (auto *combo = qobject_cast<QComboBox *>(editor_))
    newValue = combo->currentText().toStdString();
  const TVirtualListViewColumnInfo *info = model_->ColumnInfoOfListColumn(cell.ColumnIndex);
  if (info != nullptr && cell.Format == vlvFormatShowOption && newValue != kNoValue) {
    if (cell.ColumnType == vlvColCustomInt) {
      const auto found = std::find(info->Options.begin(), info->Options.end(), newValue);
      newValue = found == info->Options.end() ? kNoValue : std::to_string(found - info->Options.begin());
    } else {
      // A typed text that is no caption stores nothing (not the empty text).
      std::string key = kNoValue;
      for (const auto &pair : info->OptionMap.Items)
        if (pair.Value == newValue) {
          key = pair.Key;
          break;
        }
      newValue = key;
    }
  }
  if (newValue != kNoValue && newValue != oldValue) {
    if (OnCellChange) OnCellChange(*this, cell, cell.ItemIndex, cell.ID, oldValue, newValue, canChange);
    if (canChange) {
      model_->SetCellText(model_->RowIndexOfPosition(cell.ItemIndex), cell.ColumnIndex, newValue);
      currentCell_.Content = model_->GetCellText(model_->RowIndexOfPosition(cell.ItemIndex), cell.ColumnIndex);
    }
  }
  if (canChange) CellDone(cell);
}

void TVirtualListView::EndCellEdit() {
  pendingCommit_ = false;
  if (!editing_) return;
  QWidget *editor = editor_;
  editor_ = nullptr;
  editing_ = false;
  currentCell_ = TVirtualListViewCellInfo();
  if (editor != nullptr) {
    editor->removeEventFilter(this);
    if (auto *combo = qobject_cast<QComboBox *>(editor); combo != nullptr && combo->lineEdit() != nullptr)
      combo->lineEdit()->removeEventFilter(this);
    const bool hadFocus = editor->isAncestorOf(QApplication::focusWidget()) || editor->hasFocus();
    editor->hide();
    editor->deleteLater();
    if (hadFocus) setFocus(Qt::OtherFocusReason);
  }
  viewport()->update();
}

void TVirtualListView::EditorEnter() {
  const TVirtualListViewCellInfo below = GetNextRowCellInfo(currentCell_);
  EditorExit();
  EndCellEdit();
  viewport()->update();
  if (!below.HasRow) return;
  const int32_t after = std::min(below.ItemIndex + 1, model_->rowCount() - 1);
  scrollTo(model_->index(after, std::max(0, below.ColumnIndex)));
  BeginCellEdit(GetCellInfo(below.ItemIndex, below.ColumnIndex));
}

void TVirtualListView::EditorTab(bool backward) {
  TVirtualListViewCellInfo cell = currentCell_;
  auto step = [&](const TVirtualListViewCellInfo &from) {
    return backward ? GetPrevColumnCellInfo(from) : GetNextColumnCellInfo(from);
  };
  do {
    cell = step(cell);
  } while (cell.HasRow && cell.ColumnIndex >= 0 && cell.EditType == vlvEditNone);
  const bool rowEnded = !cell.HasRow || cell.ColumnIndex < 0;
  const int32_t position = currentCell_.ItemIndex;
  EditorExit();
  EndCellEdit();
  viewport()->update();
  if (rowEnded) {
    // The search goes on in at most one neighbouring row.
    const int32_t next = backward ? position - 1 : position + 1;
    if (next < 0 || next >= model_->rowCount()) return;
    cell = backward ? GetLastCellInfoOfRow(next) : GetFirstCellInfoOfRow(next);
    while (cell.HasRow && cell.ColumnIndex >= 0 && cell.EditType == vlvEditNone) cell = step(cell);
    if (!cell.HasRow || cell.ColumnIndex < 0) return;
  }
  BeginCellEdit(cell);
}

bool TVirtualListView::eventFilter(QObject *watched, QEvent *event) {
  if (watched == header()->viewport()) {
    if (editing_ && event->type() == QEvent::MouseButtonPress) {
      // A press on a divider starts resizing the column.
      const int x = static_cast<QMouseEvent *>(event)->position().toPoint().x();
      const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, header());
      if (header()->logicalIndexAt(x - grip) != header()->logicalIndexAt(x + grip)) EndCellEdit();
      else if (pendingCommit_) EditorExit();
    }
    return QTreeView::eventFilter(watched, event);
  }
  const bool ours = editor_ != nullptr && (watched == editor_ || editor_->isAncestorOf(qobject_cast<QWidget *>(watched)));
  if (!ours) return QTreeView::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Escape:
      EndCellEdit();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      EditorEnter();
      return true;
    case Qt::Key_Tab:
      EditorTab(key->modifiers().testFlag(Qt::ShiftModifier));
      return true;
    case Qt::Key_Backtab:
      EditorTab(true);
      return true;
    default:
      break;
    }
  } else if (event->type() == QEvent::FocusOut) {
    // Committed on leaving; the editor stays until a click or key ends it.
    const auto reason = static_cast<QFocusEvent *>(event)->reason();
    QWidget *now = QApplication::focusWidget();
    if (reason != Qt::PopupFocusReason && !(now != nullptr && editor_->isAncestorOf(now)) && now != editor_) {
      // The focus moves before the press that took it is delivered: a press
      // on a header divider must still be able to drop the text, a click on
      // the list commits it first (mousePressEvent).
      pendingCommit_ = true;
      QTimer::singleShot(0, this, [this] {
        if (pendingCommit_) EditorExit();
        pendingCommit_ = false;
      });
    }
  }
  return QTreeView::eventFilter(watched, event);
}

void TVirtualListView::mouseDoubleClickEvent(QMouseEvent *event) {
  if (pendingCommit_) EditorExit();
  EndCellEdit();
  const QPoint pos = event->position().toPoint();
  const TVirtualListViewCellInfo cell = GetCellInfoAt(pos.x(), pos.y());
  // The view's own handling may turn the double click into a press, which
  // would close a fresh editor: it runs first.
  QTreeView::mouseDoubleClickEvent(event);
  if (cell.HasRow && cell.EditType != vlvEditNone) BeginCellEdit(cell);
}

} // namespace ombrix
