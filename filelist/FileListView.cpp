/*
 * Puts the file list on screen as a flat row view whose entries, columns and commands live in an
 * owned TFileListCore, read through TFileListModel. The constructor wires the core's icon,
 * progress and desktop services to members of the view, then builds the model over the core and
 * sets up the header, drag and drop and cell editing. Property setters write the core's switches
 * and repaint the rows. View rows differ from entry indices while the view filter is on, so every
 * selection, cell, mouse and drag step maps rows through RowToEntryIndex before it touches an
 * entry. Commands started by keys, header clicks, double clicks and drops run inside the core's
 * RunCommand under a caption.
 */
#include "filelist/FileListView.h"

#include "filelist/core/FileListLanguage.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"

#include "controls/OBLCheckBoxStateImages.h"
#include "controls/OBLRowRearranging.h"
#include "filelist/core/FileListReaderThreads.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace ombrix {

// The progress window and the desktop dialogs get this view as their owner and parent; both are
// declared before core_, so they exist when the core takes their addresses.
TFileListView::TFileListView(QWidget *parent) : TFlatRowView(parent), progress_(this), desktop_(this) {
  TFileListServices services;
  services.Icons = &icons_;
  services.Progress = &progress_;
  services.Desktop = &desktop_;
  // core_ is declared after icons_, progress_ and desktop_, so it is destroyed before the services
  // it points to; the model reads the core, so it is made second.
  core_ = std::make_unique<TFileListCore>(services);
  model_ = std::make_unique<TFileListModel>(*core_, &icons_);
  // A null factory selects the Qt dialogs; dialogs_ is used by the open-many confirmation below.
  SetDialogFactory(nullptr);
  // Opening many entries at once starts as many programs: the user is asked.
  core_->OnConfirmOpenMany = [this](TFileListCore &, int32_t count) { return dialogs_->ConfirmOpenMany(count); };
  // Read at each opening of the properties dialog, so a later change of the core's DateFormat
  // applies to the next dialog.
  desktop_.DateFormat = [this] { return core_->DateFormat; };
  // A cell's copy (the copy key) that memory cannot hold is told as the
  // list's commands are.
  OnCopyMemoryRanOut = [this] { core_->CommandMemoryRanOut(core_->Texts().CopyToClipboard); };
  // Readers hand their results over through the model: one dataChanged each.
  TFileListReaderThreads::Attach(*core_);

  // The model must exist and be set before the header is configured, since header() shows the
  // model's columns.
  setModel(model_.get());
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setIconSize(QSize(TSysIconsImageList::kIconSize, TSysIconsImageList::kIconSize));
  QHeaderView *head = header();
  head->setStretchLastSection(false);
  head->setSectionsMovable(false);
  head->setSectionResizeMode(QHeaderView::Interactive);
  head->setSectionsClickable(true);
  // No sort arrow is shown; sorting runs through ColClick and the core.
  head->setSortIndicatorShown(false);
  head->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  // Drags start only while rearranging is allowed; drops are accepted at widget level but filtered
  // by DragOverRearrange.
  setDragEnabled(core_->AllowItemRearranging);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDropIndicatorShown(false);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);

  connect(head, &QHeaderView::sectionClicked, this, &TFileListView::ColClick);
  connect(model_.get(), &TFileListModel::HeaderApplied, this, &TFileListView::ApplyHeader);
  connect(model_.get(), &TFileListModel::RowCountApplied, this, &TFileListView::AfterRowCountChanged);
  // Scrolling or dragging a column divider ends an edit without applying it
  // (the editor sees to the scroll bars and the dividers); so does a header
  // click, which sorts the rows under the editor, and any column resize.
  SetUpCellEditing();
  // A header press or resize without an open editor does nothing.
  auto endEdit = [this] {
    if (IsEditingCell()) EndCellEdit();
  };
  connect(head, &QHeaderView::sectionPressed, this, endEdit);
  connect(head, &QHeaderView::sectionResized, this, endEdit);
  // Applies the model's column widths once, since HeaderApplied may have been emitted before the
  // connection above.
  ApplyHeader();
}

TFileListView::~TFileListView() {
  // An open editor goes first, without applying.
  cellEditor_->Close();
  // The model goes before the core it reads; the item view notices its
  // model's destruction and falls back to an empty one.
  model_.reset();
}

// --- Properties --------------------------------------------------------------

void TFileListView::SetAllowItemRearranging(bool value) {
  // An unchanged value returns early, so the drag setting is touched only on a real change.
  if (value == core_->AllowItemRearranging) return;
  core_->AllowItemRearranging = value;
  setDragEnabled(value);
}

void TFileListView::SetShowFileIcons(bool value) {
  core_->ShowFileIcons = value;
  // Repaints every row so the icons appear or vanish.
  model_->RowsChanged(0, model_->rowCount() - 1);
}

void TFileListView::SetCheckboxes(bool value) {
  if (value == core_->Checkboxes) return;
  core_->Checkboxes = value;
  // The images are cleared first, so with check boxes off StateImages stays empty; turning them on
  // refills the two images.
  stateImages_.clear();
  if (value) FillCheckBoxStateImages(stateImages_, this);
  model_->RowsChanged(0, model_->rowCount() - 1);
}

void TFileListView::SetColumnAutoSize(bool value) {
  if (value == core_->ColumnAutoSize()) return;
  // The core gets the current viewport width before the switch, since resizeEvent passes widths
  // only while auto size is on.
  core_->SetClientWidth(viewport()->width());
  core_->SetColumnAutoSize(value);
}

void TFileListView::SetFileLimit(int32_t value) { core_->SetFileLimit(value); }

bool TFileListView::MultiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }

void TFileListView::SetMultiSelect(bool value) {
  // Off gives single selection, the constructor's mode.
  setSelectionMode(value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TFileListView::Loaded() { core_->Loaded(); }

// --- Model notifications -------------------------------------------------------

void TFileListView::ApplyHeader() {
  const TFileListViewHeader &columns = model_->Header();
  // Header section i takes the width of the model's column i.
  for (size_t i = 0; i < columns.size(); ++i) header()->resizeSection(static_cast<int>(i), columns[i].Width);
}

void TFileListView::AfterRowCountChanged(int32_t oldCount, int32_t newCount) {
  // Rows went: the remaining rows hold other entries now, so no selection
  // may stay on them.
  if (newCount < oldCount) clearSelection();
}

// --- Selection -------------------------------------------------------------------

TIntArray TFileListView::SelectedIndices() const {
  std::vector<std::pair<int, int>> spans;
  // One span per selection range; a select-all is one span.
  for (const QItemSelectionRange &range : selectionModel()->selection()) spans.emplace_back(range.top(), range.bottom());
  std::sort(spans.begin(), spans.end());
  // Rows are entries only while the view filter is off: each row is mapped.
  TIntArray indices;
  // next skips rows an earlier span already covered, so each row is counted once: spans (2,5) and
  // (4,7) give rows 2 to 5, then 6 and 7.
  int next = 0;
  for (const auto &[top, bottom] : spans)
    for (int row = std::max(top, next); row <= bottom; ++row) {
      next = row + 1;
      const int32_t index = core_->RowToEntryIndex(row);
      // A row without an entry ends only the span it is in.
      if (index < 0) break;
      indices.push_back(index);
    }
  // The filtered rows are in list order, but say so rather than rely on it.
  std::sort(indices.begin(), indices.end());
  return indices;
}

// The focused row counts only while it is selected and shows an entry.
int32_t TFileListView::SelectedRow() const {
  const QModelIndex current = currentIndex();
  if (current.isValid() && selectionModel()->isRowSelected(current.row(), QModelIndex()) &&
      core_->RowToEntryIndex(current.row()) >= 0)
    return current.row();
  // Otherwise the smallest top of any range; with no selection first stays -1, and the result is
  // -1 whenever RowToEntryIndex refuses the row.
  int32_t first = -1;
  for (const QItemSelectionRange &range : selectionModel()->selection())
    if (first < 0 || range.top() < first) first = range.top();
  return core_->RowToEntryIndex(first) >= 0 ? first : -1;
}

bool TFileListView::GetSelectedItemInfo(std::string &fullPath, int32_t &id, int32_t &index, QModelIndex &item) const {
  // Every output is reset first, so on false they hold an empty path, id 0, index -1 and an
  // invalid item.
  fullPath.clear();
  id = 0;
  index = -1;
  item = QModelIndex();
  const int32_t row = SelectedRow();
  if (row < 0) return false;
  index = core_->RowToEntryIndex(row);
  fullPath = core_->Item(index).FullPath();
  id = core_->Item(index).ID;
  item = model_->index(row, 0);
  return true;
}

void TFileListView::ReportSelection(const QItemSelection &ranges, bool selected) {
  // Walk the changed ranges, each row once; a select-all is one range.
  std::vector<std::pair<int, int>> spans;
  for (const QItemSelectionRange &range : ranges) spans.emplace_back(range.top(), range.bottom());
  std::sort(spans.begin(), spans.end());
  // The same once-per-row span walk as SelectedIndices.
  int next = 0;
  for (const auto &[top, bottom] : spans)
    for (int row = std::max(top, next); row <= bottom; ++row) {
      next = row + 1;
      const int32_t index = core_->RowToEntryIndex(row);
      // The first row without an entry, or a missing handler, ends the whole report.
      if (index < 0 || index >= core_->ItemCount() || !OnSelectFileListItem) return;
      const TFileListViewItem &entry = core_->Item(index);
      OnSelectFileListItem(*this, model_->index(row, 0), selected, index, entry.ID, entry.FullPath());
    }
}

void TFileListView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) {
  TFlatRowView::selectionChanged(selected, deselected);
  if (!OnSelectFileListItem) return;
  // Deselected rows are reported before selected ones, so a handler sees the old row leave before
  // the new one arrives.
  ReportSelection(deselected, false);
  ReportSelection(selected, true);
}

// The second argument inverts the choice: false removes the selected entries, true keeps only
// them.
bool TFileListView::RemoveSelectedItems() { return core_->RemoveSelected(SelectedIndices(), false); }

bool TFileListView::RemoveNotSelectedItems() { return core_->RemoveSelected(SelectedIndices(), true); }

bool TFileListView::RemoveAll() { return core_->RemoveAll(); }

void TFileListView::OpenSelectedFiles() { core_->OpenSelectedFiles(SelectedIndices()); }

void TFileListView::OpenSelectedFolders() { core_->OpenSelectedFolders(SelectedIndices()); }

void TFileListView::CopySelectedToClipboard() { core_->CopySelectedToClipboard(SelectedIndices()); }

void TFileListView::ShowSelectedProperties() { core_->ShowSelectedProperties(SelectedIndices()); }

// --- Cells -----------------------------------------------------------------------

std::string TFileListView::GetCellText(int32_t row, int32_t column) const {
  TFileListViewColumnType type = flvColNone;
  int32_t subIndex = 0;
  // A view column the core cannot map gives an empty text; the row is mapped to its entry index.
  if (!core_->GetColumnTypeAt(column, type, subIndex)) return {};
  return GetCellContent(core_->RowToEntryIndex(row), type, subIndex);
}

int32_t TFileListView::RowAt(int y) const {
  // Without columns no point hits a row.
  if (model_->columnCount() == 0) return -1;
  const int row = RowAtY(y);
  // A point below the last entry gives -1.
  return row >= 0 && core_->RowToEntryIndex(row) >= 0 ? row : -1;
}

void TFileListView::FillCellColumn(TFileListViewCellInfo &cell, int32_t column) const {
  // View columns index VisibleColumns, whose values index ColumnInfos; an out-of-range step at
  // either level leaves the cell's column fields at their defaults.
  const TIntArray &visible = core_->VisibleColumns();
  if (column < 0 || column >= static_cast<int32_t>(visible.size())) return;
  const int32_t info = visible[static_cast<size_t>(column)];
  if (info < 0 || info >= static_cast<int32_t>(core_->ColumnInfos().size())) return;
  const TFileListViewColumnInfo &columnInfo = core_->ColumnInfos()[static_cast<size_t>(info)];
  cell.Column = column;
  cell.ColumnInfoIndex = info;
  cell.ColumnID = columnInfo.ColumnID;
  cell.ColumnType = columnInfo.ColumnType;
  cell.EditType = columnInfo.EditType;
  cell.FormatType = columnInfo.FormatType;
  // Content uses cell.Row, so callers set Row before calling.
  cell.Content = GetCellText(cell.Row, column);
}

TFileListViewCellInfo TFileListView::GetCellInfoAt(int x, int y) const {
  TFileListViewCellInfo cell;
  const int32_t row = RowAt(y);
  if (row < 0) return cell;
  cell.Row = row;
  cell.ID = RowEntry(row).ID;
  cell.Item = model_->index(row, 0);
  // The view knows where its columns stand: scrolled, moved and mirrored.
  const QModelIndex hit = indexAt(QPoint(x, y));
  // A point past the last column keeps the row but leaves Column at -1; the cell still exists,
  // since Item is valid.
  if (hit.isValid()) FillCellColumn(cell, hit.column());
  return cell;
}

TFileListViewCellInfo TFileListView::GetCellBelow(const TFileListViewCellInfo &from) const {
  TFileListViewCellInfo cell;
  // From the last row, or from no row, the result is an empty cell whose Exists is false.
  if (from.Row < 0 || core_->RowToEntryIndex(from.Row + 1) < 0) return cell;
  // The column fields are copied from the given cell; only the row-dependent fields are renewed.
  cell = from;
  cell.Row = from.Row + 1;
  cell.ID = RowEntry(cell.Row).ID;
  cell.Item = model_->index(cell.Row, 0);
  cell.Content = from.Column >= 0 ? GetCellText(cell.Row, from.Column) : std::string();
  return cell;
}

TFileListViewCellInfo TFileListView::GetCellLeft(const TFileListViewCellInfo &from) const {
  TFileListViewCellInfo cell;
  // Left of column 0 there is no cell; right of the last visible column likewise below.
  if (core_->RowToEntryIndex(from.Row) < 0 || from.Column <= 0) return cell;
  cell.Row = from.Row;
  cell.ID = from.ID;
  cell.Item = model_->index(from.Row, 0);
  FillCellColumn(cell, from.Column - 1);
  return cell;
}

TFileListViewCellInfo TFileListView::GetCellRight(const TFileListViewCellInfo &from) const {
  TFileListViewCellInfo cell;
  if (core_->RowToEntryIndex(from.Row) < 0 || from.Column < 0 ||
      from.Column + 1 >= static_cast<int32_t>(core_->VisibleColumns().size()))
    return cell;
  cell.Row = from.Row;
  cell.ID = from.ID;
  cell.Item = model_->index(from.Row, 0);
  FillCellColumn(cell, from.Column + 1);
  return cell;
}

TFileListViewCellInfo TFileListView::GetFirstCellOfRow(int32_t row) const {
  TFileListViewCellInfo cell;
  // A row with no visible columns has no first or last cell.
  if (core_->RowToEntryIndex(row) < 0 || core_->VisibleColumns().empty()) return cell;
  cell.Row = row;
  cell.ID = RowEntry(row).ID;
  cell.Item = model_->index(row, 0);
  FillCellColumn(cell, 0);
  return cell;
}

TFileListViewCellInfo TFileListView::GetLastCellOfRow(int32_t row) const {
  TFileListViewCellInfo cell;
  if (core_->RowToEntryIndex(row) < 0 || core_->VisibleColumns().empty()) return cell;
  cell.Row = row;
  cell.ID = RowEntry(row).ID;
  cell.Item = model_->index(row, 0);
  FillCellColumn(cell, static_cast<int32_t>(core_->VisibleColumns().size()) - 1);
  return cell;
}

// --- Columns ---------------------------------------------------------------------

void TFileListView::StoreColumnWidths() {
  TIntArray widths;
  // Widths go in header section order, the same order ApplyHeader uses.
  for (int i = 0; i < header()->count(); ++i) widths.push_back(header()->sectionSize(i));
  core_->StoreColumnWidths(widths);
}

void TFileListView::SyncColumnVisibleFlags() { core_->SyncColumnVisibleFlags(); }

void TFileListView::ColClick(int column) {
  // The focused row stays; only the selection goes, on every header click.
  // The core sorts, alternating its one direction flag (descending first).
  selectionModel()->clearSelection();
  const std::string caption = model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
  // The sort runs under the core's RunCommand, named after the clicked column's caption.
  core_->RunCommand(TextTable[txSortBy] + ": " + caption, [&] { core_->ColumnHeaderClicked(column); });
}

// --- Keys and mouse --------------------------------------------------------------

void TFileListView::keyPressEvent(QKeyEvent *event) {
  // The modifier set must match exactly; the keypad flag is no modifier.
  const Qt::KeyboardModifiers mods =
      event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  // Ctrl+A or Meta+A selects every row.
  if (event->key() == Qt::Key_A && (mods == Qt::ControlModifier || mods == Qt::MetaModifier)) {
    selectAll();
  } else if (event->key() == Qt::Key_Delete && core_->AllowDelKey) {
    const TFileListViewStrRes &t = core_->Texts();
    if (mods == Qt::ShiftModifier)
      core_->RunCommand(t.RemoveNotSelected, [this] { RemoveNotSelectedItems(); });
    else if (mods == Qt::ControlModifier)
      core_->RunCommand(t.RemoveAll, [this] { RemoveAll(); });
    else
      core_->RunCommand(t.RemoveSelected, [this] { RemoveSelectedItems(); });
  }
  // Not consumed: the row view sees every key as well.
  TFlatRowView::keyPressEvent(event);
}

void TFileListView::mousePressEvent(QMouseEvent *event) {
  // Reset on every press, so only the release belonging to a double click is skipped.
  releaseAfterDoubleClick_ = false;
  TFlatRowView::mousePressEvent(event);
  // The check-box click, for any button, measured from the viewport's leading
  // edge (the right one in a right-to-left list, where the boxes stand).
  const QPoint pos = event->position().toPoint();
  // For example, in a right-to-left list 300 pixels wide a click at x 290 gives fromEdge 9, inside
  // the 18-pixel box zone.
  const int fromEdge = isRightToLeft() ? viewport()->width() - 1 - pos.x() : pos.x();
  if (!core_->Checkboxes || fromEdge < 0 || fromEdge >= kCheckBoxClickWidth) return;
  const int32_t row = RowAt(pos.y());
  const int32_t index = row < 0 ? -1 : core_->RowToEntryIndex(row);
  if (index < 0 || index >= core_->ItemCount()) return;
  // The entry is changed in place; the handler receives the new check state.
  TFileListViewItem &entry = core_->ItemRef(index);
  entry.Checked = !entry.Checked;
  if (OnCheckItem) OnCheckItem(*this, model_->index(row, 0), entry.Checked, index, entry.ID, entry.FullPath());
  // The changed row is repainted through the model.
  if (row < core_->ItemCount()) model_->RowsChanged(row, row);
  viewport()->update();
}

void TFileListView::mouseReleaseEvent(QMouseEvent *event) {
  TFlatRowView::mouseReleaseEvent(event);
  // Only left-button releases touch the editor or fire OnClick.
  if (event->button() != Qt::LeftButton) return;
  if (releaseAfterDoubleClick_) {
    releaseAfterDoubleClick_ = false;
  } else {
    // The editor lost the focus to this click: its text is applied first.
    cellEditor_->FlushPendingCommit();
    EndCellEdit();
  }
  if (OnClick) OnClick(*this);
}

void TFileListView::mouseDoubleClickEvent(QMouseEvent *event) {
  // A pending edit is applied and the editor closed before the double click can open another one.
  cellEditor_->FlushPendingCommit();
  EndCellEdit();
  releaseAfterDoubleClick_ = event->button() == Qt::LeftButton;
  const QPoint pos = event->position().toPoint();
  const TFileListViewCellInfo cell = GetCellInfoAt(pos.x(), pos.y());
  // A double click on an editable cell starts editing there instead of opening the file.
  const bool editing = cell.Exists() && cell.EditType != flvEditNone;
  if (editing) {
    BeginCellEdit(cell);
  }
  // Opening and the double-click event use the selected row, not necessarily the row under the
  // pointer.
  const int32_t row = SelectedRow();
  const int32_t index = row < 0 ? -1 : core_->RowToEntryIndex(row);
  // A file or folder deleted meanwhile is skipped without a word.
  if (!editing && core_->OpenFileOnDoubleClick && index >= 0)
    core_->RunCommand(core_->Texts().Open, [this, index] { core_->OpenSelectedFiles({index}); });
  // OnDblClickItem fires whether or not an editor opened.
  if (OnDblClickItem && index >= 0) {
    const TFileListViewItem &entry = core_->Item(index);
    OnDblClickItem(*this, model_->index(row, 0), index, entry.ID, entry.FullPath());
  }
  TFlatRowView::mouseDoubleClickEvent(event);
}

void TFileListView::resizeEvent(QResizeEvent *event) {
  TFlatRowView::resizeEvent(event);
  // Keeps the core's width in step only while columns size themselves.
  if (core_->ColumnAutoSize()) core_->SetClientWidth(viewport()->width());
}

// --- Drag rearranging --------------------------------------------------------------

bool TFileListView::DragOverRearrange(const QObject *source) const {
  // Only drags that started in this view or its viewport count; any other source is refused.
  return core_->AllowItemRearranging && (source == this || source == viewport());
}

void TFileListView::DragDropRearrange(const QObject *source, const QPoint &pos) {
  if (!DragOverRearrange(source)) return;
  const int32_t count = core_->ItemCount();
  // One flag per entry index; SelectedIndices returns entry indices, never rows.
  TBooleanArray selected(static_cast<size_t>(count), 0);
  for (int32_t index : SelectedIndices()) selected[static_cast<size_t>(index)] = 1;
  const int32_t targetRow = RowAt(pos.y());
  // A drop below the last row gives target -1.
  const int32_t target = targetRow < 0 ? -1 : core_->RowToEntryIndex(targetRow);
  core_->ApplyEntryOrder(RearrangedRowOrder(count, selected, target));
  // The rows now show other entries, so the old selection is dropped before the count is
  // refreshed.
  clearSelection();
  core_->RefreshItemCount();
  // The done hook runs after the new order and count are in place.
  if (core_->OnRearrangingDone) core_->OnRearrangingDone(*core_);
}

void TFileListView::dragEnterEvent(QDragEnterEvent *event) {
  if (DragOverRearrange(event->source())) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void TFileListView::dragMoveEvent(QDragMoveEvent *event) {
  // The row view scrolls near the edges; acceptance is ours.
  TFlatRowView::dragMoveEvent(event);
  if (DragOverRearrange(event->source())) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void TFileListView::dropEvent(QDropEvent *event) {
  if (!DragOverRearrange(event->source())) {
    event->ignore();
    return;
  }
  // The move runs under the core's RunCommand with the rearrange caption.
  core_->RunCommand(TextTable[txRearrangeList],
                    [&] { DragDropRearrange(event->source(), event->position().toPoint()); });
  // The entries moved already; the model removes no rows for a move.
  event->setDropAction(Qt::MoveAction);
  event->accept();
  // The base dropEvent is not called, so the view's auto-scroll and drag state are ended here.
  stopAutoScroll();
  setState(NoState);
  viewport()->update();
}

TFileListViewSpr::TFileListViewSpr(QWidget *parent) : TFileListView(parent) {
  // Column group captions come from the text table.
  Core().SetColumnGroupCaptionFunction(GetColumnGroupCaptionSpr);
}

void TFileListViewSpr::SetLanguage() {
  // Without a loaded language nothing changes, custom captions included.
  if (!ApplyFileListLanguage(Core())) return;
  // Only items with a text ID are re-read; the others keep the caller's caption.
  for (TFileListViewPopUpCustomItemRec &item : PopUpCustomItems)
    if (item.TextID > 0) item.Caption = TextTable[item.TextID];
  RefreshPopUpMenuCaptions();
}

} // namespace ombrix
