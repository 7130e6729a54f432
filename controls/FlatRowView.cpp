/*
 * Draws the rows of the model's root index as one flat list under its own horizontal header, with
 * every row as tall as the first. Geometry, hit testing, scrolling and painting all derive from
 * rowHeight_ and the vertical scroll bar, whose value counts rows in ScrollPerItem mode and pixels
 * otherwise. The header holds the column order, widths, hidden state and horizontal offset;
 * updateGeometries places it above the viewport and sizes both scroll bars. Model changes that can
 * touch row 0 measure the height again, dataChanged narrows repaints to the rows in view, and
 * painting visits only the rows under the paint rectangle.
 */
#include "controls/FlatRowView.h"

#include "controls/CellTexts.h"
#include "controls/IsolatedTextDelegate.h"

#include <QEvent>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <climits>

namespace ombrix {

namespace {

// Clamps to half the int range so that adding a viewport height or width afterwards cannot
// overflow, e.g. row 100000000 at height 30 gives 3e9, which becomes INT_MAX / 2.
int ClampToInt(qint64 value) { return static_cast<int>(std::clamp<qint64>(value, INT_MIN / 2, INT_MAX / 2)); }

} // namespace

// Rows are selected whole, one at a time. Horizontal scrolling goes by pixels so that wide columns
// can be shown in part.
TFlatRowView::TFlatRowView(QWidget *parent) : QAbstractItemView(parent), header_(new QHeaderView(Qt::Horizontal, this)) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setItemDelegate(new TIsolatedTextDelegate(this));
  CopyWholeCellTexts(*this, [this] {
    if (OnCopyMemoryRanOut) OnCopyMemoryRanOut();
  });
  // Columns other than the first can be dragged into a new order.
  header_->setSectionsMovable(true);
  header_->setFirstSectionMovable(false);
  header_->setStretchLastSection(true);
  header_->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Any change in column size, order or count moves cells, so the scroll ranges are recomputed and
  // the viewport is repainted.
  auto relayout = [this] {
    updateGeometries();
    viewport()->update();
  };
  connect(header_, &QHeaderView::sectionResized, this, relayout);
  connect(header_, &QHeaderView::sectionMoved, this, relayout);
  connect(header_, &QHeaderView::sectionCountChanged, this, relayout);
  // updateGeometries guards itself with inGeometries_, because placing the header can raise
  // geometriesChanged again.
  connect(header_, &QHeaderView::geometriesChanged, this, &TFlatRowView::updateGeometries);
  connect(header_, &QHeaderView::sectionHandleDoubleClicked, this, &TFlatRowView::resizeColumnToContents);
  // Also runs with no model; MeasureRowHeight then falls back to the height of a text line.
  MeasureRowHeight();
}

TFlatRowView::~TFlatRowView() {
  // Hiding the children on the way out makes the header signal a view that
  // is no longer whole.
  disconnect(header_, nullptr, this, nullptr);
}

void TFlatRowView::setModel(QAbstractItemModel *model) {
  // Setting the same model again is a no-op, so its rowsRemoved connection is not doubled.
  if (model == this->model()) return;
  // Drops the removal handler of the previous model before switching.
  if (this->model() != nullptr) disconnect(this->model(), &QAbstractItemModel::rowsRemoved, this, nullptr);
  QAbstractItemView::setModel(model);
  header_->setModel(model);
  if (model != nullptr)
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &parent, int start, int) {
      if (parent != rootIndex()) return;
      // A removal that starts at row 0 gives the list a new first row, and that row decides the
      // height of every row.
      if (start == 0) MeasureRowHeight();
      updateGeometries();
      viewport()->update();
    });
  MeasureRowHeight();
  updateGeometries();
}

// --- Columns -------------------------------------------------------------------

int TFlatRowView::columnWidth(int column) const { return header_->sectionSize(column); }

void TFlatRowView::setColumnWidth(int column, int width) { header_->resizeSection(column, width); }

bool TFlatRowView::isColumnHidden(int column) const { return header_->isSectionHidden(column); }

void TFlatRowView::setColumnHidden(int column, bool hide) { header_->setSectionHidden(column, hide); }

// Measures only the rows from the first visible row through FullyVisibleRows further on, not the
// whole list. For example, scrolled to row 40 with 20 full rows, rows 40 to 60 are measured,
// capped at the last row. It returns -1 with no model or a column out of range, and 0 with no
// rows.
int TFlatRowView::sizeHintForColumn(int column) const {
  QAbstractItemModel *m = model();
  if (m == nullptr || column < 0 || column >= m->columnCount(rootIndex())) return -1;
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const int rows = m->rowCount(rootIndex());
  const int first = FirstVisibleRow();
  const int last = std::min(rows - 1, first + FullyVisibleRows());
  int width = 0;
  for (int row = first; row <= last; ++row) {
    const QModelIndex index = m->index(row, column, rootIndex());
    width = std::max(width, itemDelegateForIndex(index)->sizeHint(option, index).width());
  }
  return width;
}

void TFlatRowView::resizeColumnToContents(int column) {
  if (column < 0 || column >= header_->count()) return;
  const int content = sizeHintForColumn(column);
  // A hidden header adds nothing to the width; otherwise the column is never made narrower than
  // its header text.
  const int header = header_->isHidden() ? 0 : header_->sectionSizeHint(column);
  header_->resizeSection(column, std::max(content, header));
}

// --- Rows ----------------------------------------------------------------------

void TFlatRowView::initViewItemOption(QStyleOptionViewItem *option) const {
  QAbstractItemView::initViewItemOption(option);
  // A selected row is highlighted across its icon as well.
  if (selectionBehavior() == QAbstractItemView::SelectRows) option->showDecorationSelected = true;
  // Set here for measuring; DrawRow gives each cell its own position within the row.
  option->viewItemPosition = QStyleOptionViewItem::OnlyOne;
}

// Takes the tallest delegate height among the shown columns of row 0. The result is at least 1,
// because every row and scroll computation divides by rowHeight_.
void TFlatRowView::MeasureRowHeight() {
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  int height = 0;
  QAbstractItemModel *m = model();
  if (m != nullptr && m->rowCount(rootIndex()) > 0) {
    const int columns = m->columnCount(rootIndex());
    for (int column = 0; column < columns; ++column) {
      if (header_->isSectionHidden(column)) continue;
      const QModelIndex index = m->index(0, column, rootIndex());
      height = std::max(height, itemDelegateForIndex(index)->sizeHint(option, index).height());
    }
  }
  if (height <= 0) {
    // No row to measure: the height of a line of text.
    option.features = QStyleOptionViewItem::HasDisplay;
    // A one-line sample text, measured by the style as an item.
    option.text = QStringLiteral("Xg");
    height = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height();
  }
  rowHeight_ = std::max(1, height);
}

int TFlatRowView::RowHeight() const { return rowHeight_; }

int TFlatRowView::FirstVisibleRow() const {
  const int value = verticalScrollBar()->value();
  // In pixel mode a partly hidden row counts too, e.g. value 95 at height 20 gives row 4.
  return verticalScrollMode() == QAbstractItemView::ScrollPerItem ? value : value / rowHeight_;
}

// At least 1, so paging and scrolling always move.
int TFlatRowView::FullyVisibleRows() const { return std::max(1, viewport()->height() / rowHeight_); }

// Adds the scroll offset in pixels to the viewport y. For example, per item with value 10, height
// 20 and y 45, pos is 245, which is row 12. Returns -1 above row 0, past the last row, or with no
// model.
int TFlatRowView::RowAtY(int y) const {
  QAbstractItemModel *m = model();
  if (m == nullptr) return -1;
  const qint64 pos = qint64(y) + (verticalScrollMode() == QAbstractItemView::ScrollPerItem
                                      ? qint64(verticalScrollBar()->value()) * rowHeight_
                                      : verticalScrollBar()->value());
  if (pos < 0) return -1;
  const qint64 row = pos / rowHeight_;
  return row < m->rowCount(rootIndex()) ? static_cast<int>(row) : -1;
}

void TFlatRowView::RowsInView(int &first, int &last) const {
  first = 0;
  last = -1;
  QAbstractItemModel *m = model();
  const int height = viewport()->height();
  if (m == nullptr || height <= 0) return;
  const int top = RowAtY(0);
  // Scrolled past the last row (the list just got shorter): none in view.
  if (top < 0) return;
  const int bottom = RowAtY(height - 1);
  first = top;
  // A bottom edge below the last row ends the range at the last row.
  last = bottom >= 0 ? bottom : m->rowCount(rootIndex()) - 1;
}

// Gives the row's top in viewport coordinates, e.g. row 12 per item with value 10 and height 20 is
// at 40. The rectangle spans the full viewport width, whatever the columns are.
QRect TFlatRowView::RowRect(int row) const {
  const qint64 top = verticalScrollMode() == QAbstractItemView::ScrollPerItem
                         ? qint64(row - verticalScrollBar()->value()) * rowHeight_
                         : qint64(row) * rowHeight_ - verticalScrollBar()->value();
  return QRect(0, ClampToInt(top), viewport()->width(), rowHeight_);
}

void TFlatRowView::UpdateRow(int row) {
  if (row < 0) return;
  const QRect band = RowRect(row);
  // Only a row that overlaps the viewport is repainted.
  if (band.intersects(viewport()->rect())) viewport()->update(band);
}

QModelIndex TFlatRowView::indexAt(const QPoint &point) const {
  const int row = RowAtY(point.y());
  if (row < 0) return {};
  // The header maps x through its offset and column order; -1 means a point beyond every column.
  const int column = header_->logicalIndexAt(point.x());
  if (column < 0) return {};
  return model()->index(row, column, rootIndex());
}

QRect TFlatRowView::visualRect(const QModelIndex &index) const {
  // Cells of hidden columns or of another parent have no rectangle.
  if (!index.isValid() || index.parent() != rootIndex() || isIndexHidden(index)) return {};
  const QRect band = RowRect(index.row());
  return QRect(header_->sectionViewportPosition(index.column()), band.y(), header_->sectionSize(index.column()),
               band.height());
}

// ScrollBar::setValue clamps to the range set in UpdateScrollBars, so the targets below may fall
// outside it.
void TFlatRowView::scrollTo(const QModelIndex &index, ScrollHint hint) {
  if (!index.isValid() || index.parent() != rootIndex() || model() == nullptr) return;
  QScrollBar *bar = verticalScrollBar();
  const int row = index.row();
  if (verticalScrollMode() == QAbstractItemView::ScrollPerItem) {
    const int top = bar->value();
    const int full = FullyVisibleRows();
    switch (hint) {
    case PositionAtTop: bar->setValue(row); break;
    case PositionAtBottom: bar->setValue(row - full + 1); break;
    case PositionAtCenter: bar->setValue(row - (full - 1) / 2); break;
    default:
      // EnsureVisible moves only when needed. For example, row 30 with top 10 and 15 full rows
      // gives 30 >= 25, so the value becomes 16 and row 30 is the last full row.
      if (row < top)
        bar->setValue(row);
      else if (row >= top + full)
        bar->setValue(row - full + 1);
      break;
    }
  } else {
    // Pixel mode: the same cases worked out on the row's y, e.g. row 30 at height 20 is at y 600.
    const qint64 y = qint64(row) * rowHeight_;
    const int height = viewport()->height();
    const int top = bar->value();
    switch (hint) {
    case PositionAtTop: bar->setValue(ClampToInt(y)); break;
    case PositionAtBottom: bar->setValue(ClampToInt(y + rowHeight_ - height)); break;
    case PositionAtCenter: bar->setValue(ClampToInt(y - (height - rowHeight_) / 2)); break;
    default:
      if (y < top)
        bar->setValue(ClampToInt(y));
      else if (y + rowHeight_ > qint64(top) + height)
        bar->setValue(ClampToInt(y + rowHeight_ - height));
      break;
    }
  }
  // The cell's column comes into view too, as far as it fits.
  const int column = index.column();
  if (header_->isSectionHidden(column)) return;
  QScrollBar *across = horizontalScrollBar();
  const int width = viewport()->width();
  const int position = header_->sectionPosition(column);
  const int size = header_->sectionSize(column);
  // A column left of the view or wider than it is aligned to its start; one sticking out on the
  // right is aligned to its end, e.g. position 500, size 100, width 400 gives 200.
  if (hint == PositionAtCenter)
    across->setValue(position - (width - size) / 2);
  else if (position - header_->offset() < 0 || size > width)
    across->setValue(position);
  else if (position - header_->offset() + size > width)
    across->setValue(position - width + size);
}

void TFlatRowView::reset() {
  QAbstractItemView::reset();
  // A reset model may have a different first row.
  MeasureRowHeight();
  updateGeometries();
}

void TFlatRowView::doItemsLayout() {
  // Measured before the base lays out, so the layout uses the current height.
  MeasureRowHeight();
  QAbstractItemView::doItemsLayout();
}

void TFlatRowView::rowsInserted(const QModelIndex &parent, int start, int end) {
  if (parent == rootIndex()) {
    // An insertion at row 0 replaces the first row, which decides the height.
    if (start == 0) MeasureRowHeight();
    updateGeometries();
    viewport()->update();
  }
  QAbstractItemView::rowsInserted(parent, start, end);
}

void TFlatRowView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
  QAbstractItemModel *m = model();
  // Changes outside the root rows, or with invalid corners, get the base handling unchanged.
  if (m == nullptr || !topLeft.isValid() || !bottomRight.isValid() || topLeft.parent() != rootIndex()) {
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    return;
  }
  // The first row gives every row its height.
  if (topLeft.row() == 0) {
    const int old = rowHeight_;
    MeasureRowHeight();
    if (old != rowHeight_) {
      updateGeometries();
      viewport()->update();
    }
  }
  // Qt unites the rectangle of every cell of a changed range, so a change over
  // a whole long list would cost the list's length each time. Only the rows in
  // view show the change now; the others are asked anew when they come into view.
  int first = 0, last = -1;
  RowsInView(first, last);
  // A range no longer than the rows in view goes to the base as it is. A longer one is clipped to
  // the view, e.g. view 100 to 130 and change 0 to 9999 gives 100 to 130.
  if (bottomRight.row() - topLeft.row() <= std::max(last - first, 0)) {
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    return;
  }
  first = std::max(first, topLeft.row());
  last = std::min(last, bottomRight.row());
  // A long range that misses the view repaints nothing.
  if (first > last) return;
  QAbstractItemView::dataChanged(m->index(first, topLeft.column(), rootIndex()),
                                 m->index(last, bottomRight.column(), rootIndex()), roles);
}

void TFlatRowView::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
  // The focus frame spans the whole row.
  if (previous.isValid()) UpdateRow(previous.row());
  if (current.isValid()) UpdateRow(current.row());
  QAbstractItemView::currentChanged(current, previous);
}

void TFlatRowView::changeEvent(QEvent *event) {
  QAbstractItemView::changeEvent(event);
  // A new font or style changes the item height, so it is measured again.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    MeasureRowHeight();
    updateGeometries();
  }
}

// --- Navigation and selection ------------------------------------------------------

QModelIndex TFlatRowView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers) {
  QAbstractItemModel *m = model();
  // With no model, no rows or no columns, there is nowhere to move.
  if (m == nullptr) return {};
  const int rows = m->rowCount(rootIndex());
  if (rows == 0 || header_->count() == 0) return {};
  const QModelIndex current = currentIndex();
  // With no current index the cursor lands on row 0 in the first column of the header's order.
  int column = current.isValid() ? current.column() : header_->logicalIndex(0);
  if (!current.isValid()) return m->index(0, column, rootIndex());
  int row = current.row();
  const int page = FullyVisibleRows();
  switch (cursorAction) {
  case MoveUp:
  case MovePrevious: row = std::max(0, row - 1); break;
  case MoveDown:
  case MoveNext: row = std::min(rows - 1, row + 1); break;
  case MovePageUp: row = std::max(0, row - page); break;
  case MovePageDown: row = std::min(rows - 1, row + page); break;
  case MoveHome: row = 0; break;
  case MoveEnd: row = rows - 1; break;
  case MoveLeft:
  case MoveRight: {
    // In right-to-left layout the keys swap, so Right moves towards the first column.
    const bool towardsStart = (cursorAction == MoveLeft) != isRightToLeft();
    if (selectionBehavior() == QAbstractItemView::SelectItems) {
      // The neighbouring shown column, in the header's order.
      int visual = header_->visualIndex(column);
      do
        visual += towardsStart ? -1 : 1;
      while (visual >= 0 && visual < header_->count() && header_->isSectionHidden(header_->logicalIndex(visual)));
      // At the first or last shown column the cursor stays where it is.
      if (visual >= 0 && visual < header_->count()) column = header_->logicalIndex(visual);
    } else {
      // Whole rows: the keys scroll the columns.
      QScrollBar *bar = horizontalScrollBar();
      // The row and column stay the same; only the view scrolls.
      bar->setValue(bar->value() + (towardsStart ? -bar->singleStep() : bar->singleStep()));
    }
    break;
  }
  }
  return m->index(row, column, rootIndex());
}

int TFlatRowView::horizontalOffset() const { return header_->offset(); }

int TFlatRowView::verticalOffset() const {
  const int value = verticalScrollBar()->value();
  // Per item, the value counts rows, so it is turned into pixels.
  return verticalScrollMode() == QAbstractItemView::ScrollPerItem ? ClampToInt(qint64(value) * rowHeight_) : value;
}

bool TFlatRowView::isIndexHidden(const QModelIndex &index) const { return header_->isSectionHidden(index.column()); }

void TFlatRowView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) {
  QItemSelectionModel *selection = selectionModel();
  QAbstractItemModel *m = model();
  if (selection == nullptr || m == nullptr) return;
  const QRect area = rect.normalized();
  // In right-to-left layout the right edge is where the row starts, so the corners are swapped.
  const QPoint start(isRightToLeft() ? area.right() : area.left(), area.top());
  const QPoint end(isRightToLeft() ? area.left() : area.right(), area.bottom());
  QModelIndex topLeft = indexAt(start);
  QModelIndex bottomRight = indexAt(end);
  if (!topLeft.isValid() && !bottomRight.isValid()) {
    // A rectangle off every cell only clears, and only when the command asks for Clear.
    if (command & QItemSelectionModel::Clear) selection->clear();
    return;
  }
  const int rows = m->rowCount(rootIndex());
  const int columns = m->columnCount(rootIndex());
  if (rows == 0 || columns == 0) return;
  // A corner off the rows or columns falls back to the list's first or last cell.
  if (!topLeft.isValid()) topLeft = m->index(0, header_->logicalIndex(0), rootIndex());
  if (!bottomRight.isValid()) bottomRight = m->index(rows - 1, header_->logicalIndex(header_->count() - 1), rootIndex());
  const int top = std::min(topLeft.row(), bottomRight.row());
  const int bottom = std::max(topLeft.row(), bottomRight.row());
  int left = 0;
  int right = columns - 1;
  // With whole-row selection every column is taken, whatever columns the rectangle covered.
  if (selectionBehavior() != QAbstractItemView::SelectRows) {
    left = std::min(topLeft.column(), bottomRight.column());
    right = std::max(topLeft.column(), bottomRight.column());
  }
  // One range for the whole band, however many rows it spans.
  const QItemSelection band(m->index(top, left, rootIndex()), m->index(bottom, right, rootIndex()));
  selection->select(band, command);
}

// Each range becomes one band from its top row to its bottom row across the whole viewport,
// clipped to the view.
QRegion TFlatRowView::visualRegionForSelection(const QItemSelection &selection) const {
  QRegion region;
  const QRect view = viewport()->rect();
  for (const QItemSelectionRange &range : selection) {
    if (!range.isValid() || range.parent() != rootIndex()) continue;
    const QRect top = RowRect(range.top());
    const QRect bottom = RowRect(range.bottom());
    const QRect band = QRect(top.topLeft(), bottom.bottomRight()).intersected(view);
    if (!band.isEmpty()) region += band;
  }
  return region;
}

// --- Geometry and painting -------------------------------------------------------

void TFlatRowView::UpdateScrollBars() {
  QAbstractItemModel *m = model();
  const int rows = m != nullptr ? m->rowCount(rootIndex()) : 0;
  const int height = viewport()->height();
  QScrollBar *bar = verticalScrollBar();
  if (verticalScrollMode() == QAbstractItemView::ScrollPerItem) {
    const int full = FullyVisibleRows();
    bar->setSingleStep(1);
    bar->setPageStep(full);
    // Per item the range stops where the last row is the last full row, e.g. 100 rows with 15 full
    // gives 0 to 85.
    bar->setRange(0, std::max(0, rows - full));
  } else {
    bar->setSingleStep(rowHeight_);
    bar->setPageStep(height);
    // Pixel mode: the range ends where the last row's bottom meets the viewport's bottom.
    bar->setRange(0, ClampToInt(std::max<qint64>(0, qint64(rows) * rowHeight_ - height)));
  }
  const int width = viewport()->width();
  QScrollBar *across = horizontalScrollBar();
  across->setPageStep(width);
  // One step is a share of the width per column, with at least 2 pixels, e.g. width 600 and 5
  // columns gives 100.
  across->setSingleStep(std::max(width / (header_->count() + 1), 2));
  across->setRange(0, std::max(0, header_->length() - width));
}

void TFlatRowView::updateGeometries() {
  // Guards against re-entry: the header's geometry changes emit geometriesChanged, which is
  // connected back here.
  if (inGeometries_) return;
  inGeometries_ = true;
  const int headerHeight = header_->isHidden() ? 0 : header_->sizeHint().height();
  // The top margin makes room for the header, which is placed in that margin just above the
  // viewport.
  setViewportMargins(0, headerHeight, 0, 0);
  const QRect area = viewport()->geometry();
  header_->setGeometry(area.left(), area.top() - headerHeight, area.width(), headerHeight);
  // Called by name, because QHeaderView's updateGeometries is protected.
  QMetaObject::invokeMethod(header_, "updateGeometries");
  UpdateScrollBars();
  // Set after the ranges, since a shorter range may have moved the scroll value.
  header_->setOffset(horizontalScrollBar()->value());
  inGeometries_ = false;
  // The base runs after the flag is cleared, so signals it raises can lay out again.
  QAbstractItemView::updateGeometries();
}

void TFlatRowView::scrollContentsBy(int dx, int dy) {
  if (dx != 0) header_->setOffset(horizontalScrollBar()->value());
  // Rows are cheap to paint: the viewport is drawn again rather than moved.
  if (dx != 0 || dy != 0) viewport()->update();
}

// Cells are visited in the header's visual order between the first and last shown columns; hidden
// columns and cells off the viewport are skipped.
void TFlatRowView::DrawRow(QPainter &painter, const QStyleOptionViewItem &base, int row, int firstVisual,
                           int lastVisual) const {
  QAbstractItemModel *m = model();
  const QModelIndex current = currentIndex();
  const QItemSelectionModel *selection = selectionModel();
  const QRect band = RowRect(row);
  QStyleOptionViewItem option = base;
  // Odd rows get the alternate background when alternating colours are on.
  if (alternatingRowColors() && (row & 1) != 0) option.features |= QStyleOptionViewItem::Alternate;
  bool rowSelected = false;
  for (int visual = firstVisual; visual <= lastVisual; ++visual) {
    const int column = header_->logicalIndex(visual);
    if (header_->isSectionHidden(column)) continue;
    const QModelIndex index = m->index(row, column, rootIndex());
    const int left = header_->sectionViewportPosition(column);
    const int width = header_->sectionSize(column);
    if (left + width <= 0 || left >= viewport()->width()) continue;
    option.rect = QRect(left, band.y(), width, band.height());
    // Restored for each cell so that one cell's disabled or selected state does not carry over to
    // the next.
    option.state = base.state;
    const bool selected = selection != nullptr && selection->isSelected(index);
    rowSelected = rowSelected || selected;
    if (!(m->flags(index) & Qt::ItemIsEnabled)) option.state &= ~QStyle::State_Enabled;
    option.palette.setCurrentColorGroup(option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled);
    // The position uses the first and last shown columns, so the style joins the cells into one
    // row.
    if (visual == firstVisual && visual == lastVisual)
      option.viewItemPosition = QStyleOptionViewItem::OnlyOne;
    else if (visual == firstVisual)
      option.viewItemPosition = QStyleOptionViewItem::Beginning;
    else if (visual == lastVisual)
      option.viewItemPosition = QStyleOptionViewItem::End;
    else
      option.viewItemPosition = QStyleOptionViewItem::Middle;
    // The row's own background (alternate colours); the delegate paints the selection.
    style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
    if (selected) option.state |= QStyle::State_Selected;
    itemDelegateForIndex(index)->paint(&painter, option, index);
  }
  // The frame is drawn only on the current row, and only while the view has focus.
  if (hasFocus() && current.isValid() && current.row() == row && current.parent() == rootIndex()) {
    QStyleOptionFocusRect frame;
    // Shown once the keyboard moved the focus (the style looks at the state).
    frame.QStyleOption::operator=(base);
    const QPalette::ColorGroup group = base.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    // Over a selected row the frame is drawn against the highlight colour.
    frame.backgroundColor = base.palette.color(group, rowSelected ? QPalette::Highlight : QPalette::Window);
    const QRect across(-header_->offset(), band.y(), header_->length(), band.height());
    // Mirrored in right-to-left layout; the frame covers the header's full length shifted by its
    // offset.
    frame.rect = QStyle::visualRect(layoutDirection(), viewport()->rect(), across);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
  }
}

void TFlatRowView::paintEvent(QPaintEvent *event) {
  QAbstractItemModel *m = model();
  // Nothing is drawn when there is no model, no column, or every column is hidden.
  if (m == nullptr || header_->count() == 0 || header_->hiddenSectionCount() == header_->count()) return;
  const int rows = m->rowCount(rootIndex());
  if (rows == 0) return;
  const QRect area = event->rect();
  // Below the last row there is nothing to draw.
  const int first = RowAtY(std::max(0, area.top()));
  if (first < 0) return;
  // A paint area reaching below the last row ends at the last row.
  int last = RowAtY(area.bottom());
  if (last < 0) last = rows - 1;
  int firstVisual = 0;
  while (firstVisual < header_->count() && header_->isSectionHidden(header_->logicalIndex(firstVisual))) ++firstVisual;
  int lastVisual = header_->count() - 1;
  while (lastVisual > firstVisual && header_->isSectionHidden(header_->logicalIndex(lastVisual))) --lastVisual;
  QPainter painter(viewport());
  QStyleOptionViewItem base;
  initViewItemOption(&base);
  for (int row = first; row <= last; ++row) DrawRow(painter, base, row, firstVisual, lastVisual);
}

} // namespace ombrix
