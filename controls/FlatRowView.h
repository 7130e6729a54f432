#pragma once
// TFlatRowView: a flat list of rows of one height under a horizontal header,
// for models of any length. It keeps nothing per row: a row's place is its
// number times the row height, a painting asks the model only for the rows
// in the viewport, and a change of the row count costs the same for ten rows
// as for ten million. A change of more rows than the viewport shows repaints
// the rows in view only, so a change of every row costs what the viewport
// shows (Qt's own handler unites the rectangle of every changed cell).
// Selection ranges stay ranges (a Shift+End over a long list is one range).
// Columns are the header's sections: movable, resizable, clickable and right
// to left as the header is. Each cell's text is painted
// in its own direction (TIsolatedTextDelegate), whichever way the view runs.
// The copy key copies the current cell's whole text (CopyWholeCellTexts); a
// copy that memory cannot hold is told to OnCopyMemoryRanOut.
//
// Main thread only.
#include <QAbstractItemView>

#include <functional>

class QHeaderView;

namespace ombrix {

class TFlatRowView : public QAbstractItemView {
  Q_OBJECT
public:
  explicit TFlatRowView(QWidget *parent = nullptr);
  ~TFlatRowView() override;

  QHeaderView *header() const { return header_; }
  // The copy key's copy found no room; the clipboard is as it was.
  std::function<void()> OnCopyMemoryRanOut;
  void setModel(QAbstractItemModel *model) override;

  // What a tree view would say of this one: no branches, one row height.
  bool rootIsDecorated() const { return false; }
  bool uniformRowHeights() const { return true; }
  int columnWidth(int column) const;
  void setColumnWidth(int column, int width);
  bool isColumnHidden(int column) const;
  void setColumnHidden(int column, bool hide);
  // The height of every row, taken from the first row's size hint.
  int RowHeight() const;
  // The first row whose top is in the viewport, and the number of rows the
  // viewport shows in full (at least 1).
  int FirstVisibleRow() const;
  int FullyVisibleRows() const;

  QModelIndex indexAt(const QPoint &point) const override;
  QRect visualRect(const QModelIndex &index) const override;
  void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
  void reset() override;
  void doItemsLayout() override;
  // Measured over the rows in view only.
  int sizeHintForColumn(int column) const override;
  void resizeColumnToContents(int column);

protected:
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  int horizontalOffset() const override;
  int verticalOffset() const override;
  bool isIndexHidden(const QModelIndex &index) const override;
  void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
  QRegion visualRegionForSelection(const QItemSelection &selection) const override;
  void updateGeometries() override;
  void scrollContentsBy(int dx, int dy) override;
  void paintEvent(QPaintEvent *event) override;
  void rowsInserted(const QModelIndex &parent, int start, int end) override;
  void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                   const QList<int> &roles = QList<int>()) override;
  void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
  void initViewItemOption(QStyleOptionViewItem *option) const override;
  void changeEvent(QEvent *event) override;
  // Row number at a viewport y; -1 outside the rows.
  int RowAtY(int y) const;

private:
  // The rows the viewport shows in whole or in part; last < first when none.
  void RowsInView(int &first, int &last) const;
  // The band of a row across the viewport (viewport pixels).
  QRect RowRect(int row) const;
  void UpdateRow(int row);
  void MeasureRowHeight();
  void UpdateScrollBars();
  void DrawRow(QPainter &painter, const QStyleOptionViewItem &base, int row, int firstVisual, int lastVisual) const;

  QHeaderView *header_;
  int rowHeight_ = 1;
  bool inGeometries_ = false;
};

} // namespace ombrix
