#pragma once
// The editor of in-place cell editing, shared by the list views: a line edit
// or a combo box placed over one cell of the view's viewport. It hands the
// editor's Escape, Enter and Tab keys to the view, commits when the editor
// loses the focus (the editor stays open), and ends the edit without
// committing when either scroll bar moves or a header divider is pressed.
// What a value means, and where it goes, stays with the view.
//
// Main thread only.
#include "base/OBLBasicTypes.h"

#include <QObject>
#include <QRect>

#include <cstdint>
#include <functional>
#include <string>

class QAbstractItemView;
class QHeaderView;
class QWidget;

namespace ombrix {

// The one-character NUL string: "no value" wherever an edited value passes.
inline const std::string kCellNoValue(1, '\0');

enum class TCellEditorKind { Text, DropDown, DropDownList };

class TInPlaceCellEditor : public QObject {
  Q_OBJECT
public:
  // The view's side.
  struct THandlers {
    // Applies the editor's text; the editor stays open.
    std::function<void()> Commit;
    // The view's end of editing; never commits.
    std::function<void()> Cancel;
    std::function<void()> Enter;
    std::function<void(bool backward)> Tab;
  };

  // header: the view's column header.
  TInPlaceCellEditor(QAbstractItemView *view, QHeaderView *header, THandlers handlers);

  // Creates the editor at rect (viewport pixels), shows it and gives it the
  // focus. A drop-down list shows the text only when it is one of the items.
  void Open(TCellEditorKind kind, const std::string &text, Qt::Alignment alignment, const TStrArray &items,
            const QRect &rect);
  // Frees the editor; the view gets the focus back when the editor had it.
  void Close();
  bool IsOpen() const { return editor_ != nullptr; }
  // A QLineEdit or a QComboBox; null when closed.
  QWidget *Widget() const { return editor_; }
  // The edit's or the combo box's text; kCellNoValue when closed.
  std::string Text() const;
  // A press on the view: a focus-out commit still waiting runs first.
  void FlushPendingCommit();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  bool OwnsObject(QObject *object) const;

  QAbstractItemView *view_;
  QHeaderView *header_;
  QWidget *headerViewport_;
  THandlers handlers_;
  QWidget *editor_ = nullptr;
  bool pendingCommit_ = false;
};

// Scrolls a view's column into view for editing: the first column fully
// left, the last fully right; another column cut off on the right goes 50
// pixels past its right end, one whose left end is hidden (or at the scroll
// position) to its left end.
void ScrollColumnIntoViewForEditing(QAbstractItemView &view, const QHeaderView &header, int32_t column,
                                    int32_t columnCount);

// Enter moving the editor one row down to `row`: the row after it, or `row`
// itself when it is the last, is scrolled fully into view.
void ScrollEditRowIntoView(QAbstractItemView &view, int32_t row, int32_t column);

// The Tab walk of in-place editing over a view's cells. Next: from the edited
// cell along its row to the next (backward: previous) editable cell; then
// `between` runs (commit and close); when the row ended, the walk goes on
// from the first (backward: last) cell of at most one neighbouring row.
// Returns the cell to edit next, or an empty cell.
template <class Cell>
struct TCellWalk {
  std::function<Cell(const Cell &, bool backward)> Step;
  // A cell with a row and a column.
  std::function<bool(const Cell &)> IsCell;
  std::function<bool(const Cell &)> Editable;
  // First (backward: last) cell of a row.
  std::function<Cell(int32_t row, bool backward)> RowEnd;
  int32_t RowCount = 0;

  Cell Next(const Cell &from, int32_t fromRow, bool backward, const std::function<void()> &between) const {
    auto skip = [&](Cell cell) {
      while (IsCell(cell) && !Editable(cell)) cell = Step(cell, backward);
      return cell;
    };
    const Cell inRow = skip(Step(from, backward));
    between();
    if (IsCell(inRow)) return inRow;
    const int32_t row = fromRow + (backward ? -1 : 1);
    if (row < 0 || row >= RowCount) return Cell();
    const Cell found = skip(RowEnd(row, backward));
    return IsCell(found) ? found : Cell();
  }
};

} // namespace ombrix
