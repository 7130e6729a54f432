// In-place cell editing of the virtual list view.
#include "controls/VirtualListView.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <charconv>

namespace ombrix {

// One-character string holding a NUL byte, used as the "no value" marker. A handler that sets a
// cell value to it cancels the edit, and EditorExit produces it for a caption that matches no
// option, so nothing is written.
const std::string TVirtualListView::kNoValue(1, '\0');

namespace {

// Parses the whole text as a decimal int32 and returns -1 on any failure or leftover characters:
// "3" gives 3, while "3a", "" and out-of-range text give -1.
int32_t ReadIndex(const std::string &text) {
  int32_t value = -1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return -1;
  return value;
}

} // namespace

void TVirtualListView::SetUpEditing() {
  // Commit only writes the value back and leaves the editor open, while Cancel closes it without
  // writing; Enter and Tab write, close and then move to another cell.
  TInPlaceCellEditor::THandlers handlers;
  handlers.Commit = [this] { EditorExit(); };
  handlers.Cancel = [this] { EndCellEdit(); };
  handlers.Enter = [this] { EditorEnter(); };
  handlers.Tab = [this](bool backward) { EditorTab(backward); };
  cellEditor_ = new TInPlaceCellEditor(this, header(), std::move(handlers));
}

// position is a view row, mapped through the model's filter to an item index, yet ItemIndex
// records the position so callers can step by row with it. A valid row with an unknown column
// yields HasRow without column fields; a bad row yields an empty info.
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
  // ColumnInfoIndex is the column map's entry, the index into the model's column infos rather than
  // the list column.
  cell.ColumnInfoIndex = model_->ColumnMap()[size_t(listColumn)];
  cell.ColumnID = info->ColumnID;
  cell.ColumnType = info->ColumnType;
  cell.EditType = info->EditType;
  cell.Format = info->Format;
  cell.Content = model_->GetCellText(index, listColumn);
  return cell;
}

TVirtualListViewCellInfo TVirtualListView::GetCellInfoAt(int x, int y) const {
  // Section edges are computed in viewport coordinates, so the horizontal scroll offset p is
  // subtracted from each.
  const int p = std::max(0, horizontalScrollBar()->value());
  const int visibleRight = header()->length() - p;
  if (visibleRight <= 0) return {};
  // The row hit test needs a point inside some column.
  const QModelIndex hit = indexAt(QPoint(std::clamp(x, 0, visibleRight - 1), y));
  if (!hit.isValid()) return {};
  // Walks sections in visual order, adding widths until one ends past x. With no scroll and widths
  // 100 and 80, x = 150 passes the first edge at 100 and stops at 180, picking the second visual
  // section; x past every section falls through to column -1, which gives row info only.
  int right = -p;
  for (int visual = 0; visual < header()->count(); ++visual) {
    const int logical = header()->logicalIndex(visual);
    right += header()->sectionSize(logical);
    if (right > x) return GetCellInfo(hit.row(), logical);
  }
  return GetCellInfo(hit.row(), -1);
}

TVirtualListViewCellInfo TVirtualListView::GetNextRowCellInfo(const TVirtualListViewCellInfo &cell) const {
  // An empty info at the last row makes Enter there end editing without moving.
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
  ScrollColumnIntoViewForEditing(*this, *header(), listColumn, model_->ListColumnCount());
}

QRect TVirtualListView::GetCellRect(int32_t position, int32_t listColumn, bool scroll) {
  // Returns an empty rect for a row or column out of range; with scroll set, the column is
  // scrolled first so the rect reflects the new offset.
  if (position < 0 || position >= model_->rowCount() || listColumn < 0 || listColumn >= model_->ListColumnCount())
    return {};
  if (scroll) ScrollColumnIntoView(listColumn);
  return visualRect(model_->index(position, listColumn));
}

void TVirtualListView::CellDone(const TVirtualListViewCellInfo &cell) {
  // The view's owner is told first, then the model's change handler.
  if (OnCellChangeDone) OnCellChangeDone(*this, cell);
  if (model_->OnChange) model_->OnChange(*model_);
}

void TVirtualListView::BeginCellEdit(const TVirtualListViewCellInfo &cell) {
  if (cell.EditType == vlvEditNone || !cell.HasRow) return;
  // index is needed because GetCellText and SetCellText take item indices, while cell.ItemIndex is
  // a view position.
  const int32_t index = model_->RowIndexOfPosition(cell.ItemIndex);
  if (index < 0 || !model_->Item(index).Enabled) return;
  std::string value = model_->GetCellText(index, cell.ColumnIndex);
  bool canChange = true;
  bool showEditInput = true;
  // The handler may rewrite value, forbid the change, or ask for no input box; setting value to
  // kNoValue also cancels.
  if (OnCellChangeInit) OnCellChangeInit(*this, cell, cell.ItemIndex, cell.ID, value, canChange, showEditInput);
  if (value == kNoValue || !canChange) return;
  // Without an input box the handler's value is committed directly, after the same OnCellChange
  // check EditorExit uses.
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
  // The editor shows captions, not stored values: an int cell holding 2 with options A, B, C opens
  // with "C", a string cell's key is looked up in the option map, and an int value outside the
  // options is shown as is.
  if (cell.Format == vlvFormatShowOption) {
    if (cell.ColumnType == vlvColCustomInt) {
      const int32_t option = ReadIndex(value);
      if (option >= 0 && size_t(option) < info.Options.size()) text = info.Options[size_t(option)];
    } else {
      text = info.OptionMap.GetValue(value, value);
    }
  }
  // Any edit type other than text and drop-down opens a fixed drop-down list.
  const TCellEditorKind kind = cell.EditType == vlvEditText       ? TCellEditorKind::Text
                               : cell.EditType == vlvEditDropDown ? TCellEditorKind::DropDown
                                                                  : TCellEditorKind::DropDownList;
  const QRect rect = GetCellRect(cell.ItemIndex, cell.ColumnIndex, true);
  cellEditor_->Open(kind, text, info.Alignment, info.Options, rect);
  // currentCell_ keeps the cell's Content from before editing, which EditorExit compares the new
  // value against.
  currentCell_ = cell;
}

void TVirtualListView::EditorExit() {
  if (!IsEditing()) return;
  const TVirtualListViewCellInfo cell = currentCell_;
  std::string newValue = cellEditor_->Text();
  const std::string &oldValue = cell.Content;
  bool canChange = true;
  const TVirtualListViewColumnInfo *info = model_->ColumnInfoOfListColumn(cell.ColumnIndex);
  // Reverses the caption mapping of BeginCellEdit: an int cell stores the chosen caption's option
  // index as decimal text, a string cell the key whose caption matches; no match gives kNoValue.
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
  // Writes only when a value resulted and differs from the content at edit start; OnCellChange may
  // veto by clearing canChange.
  if (newValue != kNoValue && newValue != oldValue) {
    if (OnCellChange) OnCellChange(*this, cell, cell.ItemIndex, cell.ID, oldValue, newValue, canChange);
    if (canChange) {
      model_->SetCellText(model_->RowIndexOfPosition(cell.ItemIndex), cell.ColumnIndex, newValue);
      // Content is re-read from the model so later commits compare against what was actually
      // stored, e.g. an int column's " 7" read back as "7".
      currentCell_.Content = model_->GetCellText(model_->RowIndexOfPosition(cell.ItemIndex), cell.ColumnIndex);
    }
  }
  // CellDone runs even when nothing was written, unless the handler vetoed.
  if (canChange) CellDone(cell);
}

void TVirtualListView::EndCellEdit() {
  // Discards the editor's text; only EditorExit writes.
  if (!IsEditing()) return;
  currentCell_ = TVirtualListViewCellInfo();
  cellEditor_->Close();
  viewport()->update();
}

void TVirtualListView::EditorEnter() {
  // The cell below is taken before EndCellEdit resets currentCell_.
  const TVirtualListViewCellInfo below = GetNextRowCellInfo(currentCell_);
  EditorExit();
  EndCellEdit();
  viewport()->update();
  if (!below.HasRow) return;
  ScrollEditRowIntoView(*this, below.ItemIndex, below.ColumnIndex);
  BeginCellEdit(GetCellInfo(below.ItemIndex, below.ColumnIndex));
}

void TVirtualListView::EditorTab(bool backward) {
  TCellWalk<TVirtualListViewCellInfo> walk;
  walk.Step = [this](const TVirtualListViewCellInfo &from, bool back) {
    return back ? GetPrevColumnCellInfo(from) : GetNextColumnCellInfo(from);
  };
  // IsCell rejects infos without a row or column, such as the empty info returned past a row's
  // first or last column.
  walk.IsCell = [](const TVirtualListViewCellInfo &cell) { return cell.HasRow && cell.ColumnIndex >= 0; };
  walk.Editable = [](const TVirtualListViewCellInfo &cell) { return cell.EditType != vlvEditNone; };
  // RowEnd gives the first cell of a row for forward moves and the last cell for backward ones.
  walk.RowEnd = [this](int32_t position, bool back) {
    return back ? GetLastCellInfoOfRow(position) : GetFirstCellInfoOfRow(position);
  };
  walk.RowCount = model_->rowCount();
  // from is copied because the callback passed to Next ends the edit and resets currentCell_.
  const TVirtualListViewCellInfo from = currentCell_;
  const TVirtualListViewCellInfo next = walk.Next(from, from.ItemIndex, backward, [this] {
    EditorExit();
    EndCellEdit();
    viewport()->update();
  });
  if (next.HasRow) BeginCellEdit(next);
}

void TVirtualListView::mouseDoubleClickEvent(QMouseEvent *event) {
  cellEditor_->FlushPendingCommit();
  EndCellEdit();
  const QPoint pos = event->position().toPoint();
  // The cell is resolved from the event position before the base handler runs.
  const TVirtualListViewCellInfo cell = GetCellInfoAt(pos.x(), pos.y());
  // The view's own handling may turn the double click into a press, which
  // would close a fresh editor: it runs first.
  QTreeView::mouseDoubleClickEvent(event);
  if (cell.HasRow && cell.EditType != vlvEditNone) BeginCellEdit(cell);
}

} // namespace ombrix
