/*
 * Shows TVirtualListViewModel's rows in a QTreeView set up as a flat list that selects whole rows
 * and does not edit through the view, with a delegate that fills the empty cells of a selected
 * row. The view turns its events into model and handler calls: header clicks sort through the
 * model, left clicks toggle check boxes, drops rearrange the selected rows, and selection changes
 * are reported per row together with the item index the model maps each list position to. Column
 * widths come from the model's stored widths, shared out over the control width when automatic
 * sizing is on, and are recomputed on resizes and column inserts. The model reaches back into the
 * view only through ClearViewSelection, which the constructor sets and the destructor clears.
 */
#include "controls/VirtualListView.h"

#include "controls/OBLCheckBoxStateImages.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <set>

namespace ombrix {

namespace {

// Empty cells of a selected row take ColorHighlight while the view has the
// focus; everything else is the style's drawing.
class TVirtualListViewDelegate : public QStyledItemDelegate {
public:
  explicit TVirtualListViewDelegate(TVirtualListView &view) : QStyledItemDelegate(&view), view_(view) {}

  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    // Fills only when default drawing is off, the row is selected, the view has the focus and the
    // cell's text is empty.
    const bool fill = !view_.DefaultDraw() && (option.state & QStyle::State_Selected) && view_.hasFocus() &&
                      index.data(Qt::DisplayRole).toString().isEmpty();
    if (!fill) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    painter->fillRect(option.rect, view_.ColorHighlight);
    // The cell is then drawn as unselected, so the style's own selection background does not cover
    // the fill.
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_Selected;
    QStyledItemDelegate::paint(painter, plain, index);
  }

private:
  TVirtualListView &view_;
};

} // namespace

TVirtualListView::TVirtualListView(QWidget *parent) : QTreeView(parent) {
  model_ = new TVirtualListViewModel(this);
  model_->SetBaseFont(font());
  setModel(model_);
  setItemDelegate(new TVirtualListViewDelegate(*this));
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSortingEnabled(false);
  header()->setStretchLastSection(false);
  header()->setSectionsClickable(true);
  header()->setSectionsMovable(false);
  ColorHighlight = palette().color(QPalette::Active, QPalette::Highlight);
  SetAllowItemRearranging(true);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDropIndicatorShown(false);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);

  // Lets the model clear the view's selection; the destructor removes this callback again.
  model_->ClearViewSelection = [this] { clearSelection(); };
  connect(header(), &QHeaderView::sectionClicked, this, [this](int section) { ColClick(section); });
  SetUpEditing();
  // New columns take their widths at once.
  connect(model_, &QAbstractItemModel::columnsInserted, this, [this] { UpdateColumns(false, true); });
  SetShowIcons(false);
}

TVirtualListView::~TVirtualListView() {
  // An open editor goes first, without committing.
  cellEditor_->Close();
  // The model is a child of this view and is deleted after this body runs, so a callback that
  // captures this must not remain set.
  model_->ClearViewSelection = nullptr;
}

void TVirtualListView::SetAllowItemRearranging(bool value) {
  allowItemRearranging_ = value;
  // Drops are not switched here; DragOverAccepts checks the flag on every drag event.
  setDragEnabled(value);
}

void TVirtualListView::SetCheckboxes(bool value) {
  if (value == model_->Checkboxes()) return;
  QList<QPixmap> images;
  // The state images are built only when turning check boxes on; turning them off passes an empty
  // list.
  if (value) FillCheckBoxStateImages(images, this);
  model_->SetCheckboxes(value, images);
}

void TVirtualListView::SetColumnAutoSize(bool value) {
  if (value == columnAutoSize_) return;
  columnAutoSize_ = value;
  // Turning automatic sizing off keeps the current widths until the next UpdateColumns.
  if (value) UpdateColumns(false, true);
}

bool TVirtualListView::MultiSelect() const {
  return selectionMode() == QAbstractItemView::ExtendedSelection;
}

void TVirtualListView::SetMultiSelect(bool value) {
  setSelectionMode(value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

int32_t TVirtualListView::AddColumn(TVirtualListViewColumnType type, int32_t typeIndex, const std::string &caption,
                                    int32_t width, int32_t columnId, Qt::Alignment alignment,
                                    TVirtualListViewEditType editType, TVirtualListViewFormatType format,
                                    const TStrArray &options) {
  return model_->AddColumn(type, typeIndex, caption, width, columnId, alignment, editType, format, options);
}

void TVirtualListView::UpdateColumns(bool captions, bool widths) {
  const TVirtualListViewModel &m = *model_;
  // Uses the smaller of the model's and the header's column counts, so no section beyond either
  // count is resized.
  const int32_t columns = std::min(m.ListColumnCount(), static_cast<int32_t>(header()->count()));
  if (captions) model_->UpdateHeaderCaptions();
  if (!widths) return;
  int64_t sum = 0;
  // Shares are always computed from the stored widths, so repeated resizes do not drift.
  for (int32_t c = 0; c < columns; ++c) sum += m.ColumnInfoOfListColumn(c)->Width;
  const int64_t room = static_cast<int64_t>(width()) - kAutoSizeReserve;
  // With nothing to share or no room the stored widths stay.
  const bool share = columnAutoSize_ && sum > 0 && room > 0;
  for (int32_t c = 0; c < columns; ++c) {
    const int64_t stored = m.ColumnInfoOfListColumn(c)->Width;
    // Each share is the stored width scaled by room/sum and truncated. Widths 100 and 300 in a
    // 230-pixel control give room 200 and sum 400, so the columns get 50 and 150.
    header()->resizeSection(c, static_cast<int>(share ? stored * room / sum : stored));
  }
}

bool TVirtualListView::HasSelectedItems() const {
  return selectionModel() && selectionModel()->hasSelection();
}

TBooleanArray TVirtualListView::SelectedFlags() const {
  // One flag per row by list position, set to 1 where the row is selected; rows outside the
  // model's count are skipped.
  TBooleanArray flags(static_cast<size_t>(model_->rowCount()), 0);
  if (!selectionModel()) return flags;
  for (const QModelIndex &index : selectionModel()->selectedRows())
    if (index.row() >= 0 && static_cast<size_t>(index.row()) < flags.size()) flags[static_cast<size_t>(index.row())] = 1;
  return flags;
}

void TVirtualListView::DeleteSelectedItems() {
  model_->DeleteItems(SelectedFlags(), true);
}

void TVirtualListView::DeleteUnselectedItems() {
  model_->DeleteItems(SelectedFlags(), false);
}

void TVirtualListView::BeginUpdate() {
  // Painting stops before the model's batch starts and resumes only after it ends, so nothing
  // half-updated is drawn.
  setUpdatesEnabled(false);
  model_->BeginUpdate();
}

void TVirtualListView::EndUpdate() {
  model_->EndUpdate();
  setUpdatesEnabled(true);
}

void TVirtualListView::ColClick(int column) {
  // The selection is cleared whether or not a sort follows.
  clearSelection();
  TVirtualListViewColumnType type = vlvColNone;
  int32_t typeIndex = 0;
  // An unknown column, a column with no type, or header sorting turned off means no sort, and the
  // direction is not flipped.
  if (model_->GetColumnTypeAndIndex(column, type, typeIndex) && type != vlvColNone && AllowSortingColumnHeaders) {
    model_->SortByColumn(type, typeIndex, !nextAscending_);
    // One direction flag for all columns: a dynamic column sorts nothing but flips it.
    nextAscending_ = !nextAscending_;
  }
}

// --- Keys and mouse -------------------------------------------------------------------

void TVirtualListView::keyPressEvent(QKeyEvent *event) {
  // Matches only Ctrl with no other modifier, so Ctrl+Shift+A goes to the base class.
  if (event->modifiers() == Qt::ControlModifier) {
    switch (event->key()) {
    case Qt::Key_A:
      selectAll();
      // selectAll does nothing in single selection, so the full range of rows and columns is
      // selected directly.
      if (selectionMode() == QAbstractItemView::SingleSelection && selectionModel() && model_->rowCount() > 0)
        selectionModel()->select(QItemSelection(model_->index(0, 0),
                                                model_->index(model_->rowCount() - 1, model_->columnCount() - 1)),
                                 QItemSelectionModel::Select);
      event->accept();
      return;
    case Qt::Key_C:
      // Ctrl+C and Ctrl+V are accepted even with no handler set, so the base class never sees
      // them.
      if (OnCopy) OnCopy(*this);
      event->accept();
      return;
    case Qt::Key_V:
      if (OnPaste) OnPaste(*this);
      event->accept();
      return;
    default:
      break;
    }
  }
  // Delete acts only without modifiers, and the key is then consumed.
  if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && AllowDelKey) {
    DeleteSelectedItems();
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

void TVirtualListView::mousePressEvent(QMouseEvent *event) {
  // A pending edit is committed and the editor closed before the base class moves the current cell
  // and the selection.
  cellEditor_->FlushPendingCommit();
  EndCellEdit();
  QTreeView::mousePressEvent(event);
  if (!model_->Checkboxes() || event->button() != Qt::LeftButton) return;
  const QPoint pos = event->position().toPoint();
  const QModelIndex index = indexAt(pos);
  if (!index.isValid()) return;
  // The check box zone is measured from column 0's left edge in the viewport, which follows
  // horizontal scrolling.
  const QRect rowStart = visualRect(model_->index(index.row(), 0));
  // With CheckboxViaRow, a left click anywhere on the row toggles the box; otherwise only a click
  // within the first kCheckBoxClickWidth pixels does.
  if (!CheckboxViaRow && pos.x() - rowStart.left() >= kCheckBoxClickWidth) return;
  // The list position is mapped to an item index; a position with no item, or a disabled item, is
  // left alone.
  const int32_t row = model_->RowIndexOfPosition(index.row());
  if (row < 0 || !model_->Item(row).Enabled) return;
  const bool checked = !model_->Item(row).Checked;
  model_->SetChecked(row, checked);
  // The handler gets both the list position and the item index.
  if (OnCheckItem) OnCheckItem(*this, index.row(), checked, row, model_->Item(row).ID);
}

void TVirtualListView::resizeEvent(QResizeEvent *event) {
  QTreeView::resizeEvent(event);
  if (columnAutoSize_) UpdateColumns(false, true);
}

void TVirtualListView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) {
  QTreeView::selectionChanged(selected, deselected);
  // Deselections are reported first, so a handler sees a moved selection as off, then on.
  ReportSelection(deselected, false);
  ReportSelection(selected, true);
}

void TVirtualListView::ReportSelection(const QItemSelection &range, bool selected) {
  if (!OnSelectVirtualListItem) return;
  std::set<int> rows;
  // The range holds one index per cell; the set reports each row once, in ascending position.
  for (const QModelIndex &index : range.indexes()) rows.insert(index.row());
  for (int position : rows) {
    const int32_t row = model_->RowIndexOfPosition(position);
    if (row >= 0) OnSelectVirtualListItem(*this, position, selected, row, model_->Item(row).ID);
  }
}

// --- Drag rearranging ------------------------------------------------------------------

bool TVirtualListView::DragOverAccepts(const QObject *source) const {
  return allowItemRearranging_ && source == this;
}

void TVirtualListView::DropAt(const QObject *source, const QPoint &pos) {
  if (!DragOverAccepts(source)) return;
  const QModelIndex target = indexAt(pos);
  // A drop on empty space passes -1 to the model.
  model_->RearrangeItems(SelectedFlags(), target.isValid() ? target.row() : -1);
}

void TVirtualListView::dragEnterEvent(QDragEnterEvent *event) {
  if (DragOverAccepts(event->source())) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void TVirtualListView::dragMoveEvent(QDragMoveEvent *event) {
  // The base class scrolls near the edges.
  QTreeView::dragMoveEvent(event);
  // The source check then overrides whatever the base class accepted or ignored.
  if (DragOverAccepts(event->source())) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void TVirtualListView::dropEvent(QDropEvent *event) {
  if (!DragOverAccepts(event->source())) {
    event->ignore();
    return;
  }
  DropAt(event->source(), event->position().toPoint());
  // The base drop handler is not called; the model's RearrangeItems has already done the move.
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

} // namespace ombrix
