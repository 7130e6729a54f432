// In-place cell editing of the file list. The list writes values back only
// into custom string and custom number columns; for any other column the
// owner applies the change in OnCellChange.
#include "filelist/FileListView.h"

#include "base/OBLBasicNumbers.h"

#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

namespace ombrix {

namespace {

// Drop-down types keep their kind; every other edit type opens a text editor.
TCellEditorKind EditorKind(TFileListViewEditType type) {
  switch (type) {
  case flvEditDropDown: return TCellEditorKind::DropDown;
  case flvEditDropDownList: return TCellEditorKind::DropDownList;
  default: return TCellEditorKind::Text;
  }
}

// Left justification and any unknown value map to left alignment.
Qt::Alignment QtAlignment(TAlignment alignment) {
  switch (alignment) {
  case taRightJustify: return Qt::AlignRight;
  case taCenter: return Qt::AlignHCenter;
  default: return Qt::AlignLeft;
  }
}

} // namespace

void TFileListView::SetUpCellEditing() {
  TInPlaceCellEditor::THandlers handlers;
  // The editor reports back through these handlers, so committing, cancelling, Enter and Tab all
  // run through the view's own methods.
  handlers.Commit = [this] { CommitCellEdit(); };
  handlers.Cancel = [this] { EndCellEdit(); };
  handlers.Enter = [this] { EditorEnter(); };
  handlers.Tab = [this](bool backward) { EditorTab(backward); };
  cellEditor_ = new TInPlaceCellEditor(this, header(), std::move(handlers));
}

std::string TFileListView::GetCellContent(int32_t index, TFileListViewColumnType type, int32_t subIndex) const {
  return core_->GetCellEditingText(index, type, subIndex);
}

bool TFileListView::SetCellValue(int32_t row, int32_t column, const std::string &value) {
  TFileListViewColumnType type = flvColNone;
  int32_t subIndex = 0;
  // The list column is turned into a type and sub-index, and the view row into an entry index; a
  // column without a type stores nothing and returns false.
  if (!core_->GetColumnTypeAt(column, type, subIndex)) return false;
  return core_->SetCustomCellValue(core_->RowToEntryIndex(row), type, subIndex, value);
}

std::string TFileListView::GetOptionCaption(int32_t index, int32_t columnInfoIndex) const {
  const TFileListViewColumnInfos &infos = core_->ColumnInfos();
  if (columnInfoIndex >= 0 && static_cast<size_t>(columnInfoIndex) < infos.size()) {
    const TStrArray &values = infos[static_cast<size_t>(columnInfoIndex)].DropDownValues;
    if (index >= 0 && static_cast<size_t>(index) < values.size()) return values[static_cast<size_t>(index)];
  }
  // Out-of-range indexes fall back to the number as text; for example, option 5 of a three-entry
  // list shows "5".
  return std::to_string(index);
}

int32_t TFileListView::GetOptionIndex(const std::string &caption, int32_t columnInfoIndex) const {
  const TFileListViewColumnInfos &infos = core_->ColumnInfos();
  if (columnInfoIndex < 0 || static_cast<size_t>(columnInfoIndex) >= infos.size()) return -1;
  const TStrArray &values = infos[static_cast<size_t>(columnInfoIndex)].DropDownValues;
  const auto found = std::find(values.begin(), values.end(), caption);
  // Returns the first exact caption match, or -1 when none matches or the setting index is out of
  // range.
  return found == values.end() ? -1 : static_cast<int32_t>(found - values.begin());
}

void TFileListView::ScrollToColumn(int32_t column) {
  ScrollColumnIntoViewForEditing(*this, *header(), column, header()->count());
}

QRect TFileListView::GetCellRect(int32_t row, int32_t column, bool scrollIntoView) {
  // Scrolling comes first so the rectangle is measured at the scrolled position.
  if (scrollIntoView) ScrollToColumn(column);
  if (row < 0 || row >= model_->rowCount() || column < 0 || column >= header()->count()) return {};
  return visualRect(model_->index(row, column));
}

bool TFileListView::IsOptionCell(const TFileListViewCellInfo &cell) const {
  // Such cells store an option index as text, while the editor shows and takes the caption.
  return cell.FormatType == flvFormatShowOption &&
         (cell.ColumnType == flvColCustomInt || cell.ColumnType == flvColCustomStr);
}

void TFileListView::BeginCellEdit(const TFileListViewCellInfo &cell) {
  if (cell.EditType == flvEditNone || !cell.Exists()) return;
  std::string value = GetCellText(cell.Row, cell.Column);
  bool canChange = true;
  bool showEditInput = true;
  const int32_t index = core_->RowToEntryIndex(cell.Row);
  // The handler may veto, replace the value or skip the editor; kCellNoValue also cancels.
  if (OnCellChangeInit) OnCellChangeInit(*this, cell, index, cell.ID, value, canChange, showEditInput);
  if (value == kCellNoValue || !canChange) return;
  // Without an editor, the value from the handler is applied at once, after OnCellChange, and only
  // when it differs from the shown content.
  if (!showEditInput) {
    if (value == cell.Content) return;
    if (OnCellChange) OnCellChange(*this, cell, index, cell.ID, cell.Content, value, canChange);
    if (!canChange) return;
    SetCellValue(cell.Row, cell.Column, value);
    viewport()->update();
    if (OnCellChangeDone) OnCellChangeDone(*this);
    return;
  }
  std::string text = value;
  if (IsOptionCell(cell)) {
    // A stored value that is not a number becomes -1, which shows as "-1" because no option has
    // that index.
    text = GetOptionCaption(StrToIntDef(value, -1), cell.ColumnInfoIndex);
  }
  const TFileListViewColumnInfos &infos = core_->ColumnInfos();
  // Without a valid column setting no editor opens.
  if (cell.ColumnInfoIndex < 0 || static_cast<size_t>(cell.ColumnInfoIndex) >= infos.size()) return;
  const TFileListViewColumnInfo &info = infos[static_cast<size_t>(cell.ColumnInfoIndex)];
  const QRect rect = GetCellRect(cell.Row, cell.Column, true);
  cellEditor_->Open(EditorKind(cell.EditType), text, QtAlignment(info.Alignment), info.DropDownValues, rect);
  editedCell_ = cell;
}

void TFileListView::CommitCellEdit() {
  if (!IsEditingCell()) return;
  const TFileListViewCellInfo cell = editedCell_;
  std::string newValue = cellEditor_->Text();
  bool canChange = true;
  if (IsOptionCell(cell)) {
    // The caption is turned back into its index; a caption not in the list gives kCellNoValue, and
    // nothing is stored.
    const int32_t option = GetOptionIndex(newValue, cell.ColumnInfoIndex);
    newValue = option != -1 ? std::to_string(option) : kCellNoValue;
  }
  if (newValue != kCellNoValue && newValue != cell.Content) {
    if (OnCellChange)
      OnCellChange(*this, cell, core_->RowToEntryIndex(cell.Row), cell.ID, cell.Content, newValue, canChange);
    if (canChange) {
      SetCellValue(cell.Row, cell.Column, newValue);
      // A later commit of the same editor compares with what is stored now.
      editedCell_.Content = GetCellText(cell.Row, cell.Column);
      viewport()->update();
    }
  }
  // Fires also when nothing was stored, but not after a veto; the editor stays open.
  if (canChange && OnCellChangeDone) OnCellChangeDone(*this);
}

void TFileListView::EndCellEdit() {
  if (!IsEditingCell()) return;
  ClearCellInfo(editedCell_);
  cellEditor_->Close();
  viewport()->update();
}

void TFileListView::EditorEnter() {
  // The cell below is taken before committing because EndCellEdit clears editedCell_.
  const TFileListViewCellInfo next = GetCellBelow(editedCell_);
  CommitCellEdit();
  EndCellEdit();
  viewport()->update();
  if (!next.Exists()) return;
  ScrollEditRowIntoView(*this, next.Row, next.Column);
  BeginCellEdit(next);
}

void TFileListView::EditorTab(bool backward) {
  TCellWalk<TFileListViewCellInfo> walk;
  walk.Step = [this](const TFileListViewCellInfo &from, bool back) {
    return back ? GetCellLeft(from) : GetCellRight(from);
  };
  walk.IsCell = [](const TFileListViewCellInfo &cell) { return cell.Exists() && cell.Column >= 0; };
  walk.Editable = [](const TFileListViewCellInfo &cell) { return cell.EditType != flvEditNone; };
  // RowEnd gives a row's last cell when going back and its first cell when going forward.
  walk.RowEnd = [this](int32_t row, bool back) { return back ? GetLastCellOfRow(row) : GetFirstCellOfRow(row); };
  walk.RowCount = core_->RowCount();
  // Copied because the callback passed to Next ends the edit and clears editedCell_.
  const TFileListViewCellInfo from = editedCell_;
  const TFileListViewCellInfo next = walk.Next(from, from.Row, backward, [this] {
    CommitCellEdit();
    EndCellEdit();
    viewport()->update();
  });
  if (next.Exists()) BeginCellEdit(next);
}

} // namespace ombrix
