#pragma once
// TVirtualListView: a flat report list over a TVirtualListViewModel, which
// owns the rows, columns, formats, sorting and string tables. The view adds
// what needs a widget: column widths (with automatic sizing), check boxes
// toggled by the mouse, keys, header clicks, drag rearranging, the selection
// report and the highlight of empty cells of a selected row.
//
// Main thread only.
#include "controls/InPlaceCellEditor.h"
#include "controls/VirtualListViewModel.h"

#include <QColor>
#include <QTreeView>

#include <functional>

namespace ombrix {

class TVirtualListView;

using TVirtualListViewSelectItemProc =
    std::function<void(TVirtualListView &sender, int32_t position, bool selected, int32_t index, int32_t id)>;
using TVirtualListViewCheckItemProc =
    std::function<void(TVirtualListView &sender, int32_t position, bool checked, int32_t index, int32_t id)>;
using TVirtualListViewViewNotify = std::function<void(TVirtualListView &sender)>;

// One cell of the view as the editing steps pass it around.
struct TVirtualListViewCellInfo {
  int32_t ID = -1;
  int32_t ColumnID = -1;
  int32_t Data = 0;
  int32_t ItemIndex = -1;       // list position
  int32_t ColumnIndex = -1;     // list column
  int32_t ColumnInfoIndex = -1;
  bool HasRow = false;
  TVirtualListViewColumnType ColumnType = vlvColNone;
  TVirtualListViewEditType EditType = vlvEditNone;
  TVirtualListViewFormatType Format = vlvFormatDefault;
  std::string Content;
};

using TVirtualListViewCellChangeInitProc =
    std::function<void(TVirtualListView &sender, const TVirtualListViewCellInfo &cell, int32_t itemIndex, int32_t id,
                       std::string &value, bool &canChange, bool &showEditInput)>;
using TVirtualListViewCellChangeProc =
    std::function<void(TVirtualListView &sender, const TVirtualListViewCellInfo &cell, int32_t itemIndex, int32_t id,
                       const std::string &oldContent, const std::string &newContent, bool &canChange)>;
using TVirtualListViewCellChangeDoneProc =
    std::function<void(TVirtualListView &sender, const TVirtualListViewCellInfo &cell)>;

class TVirtualListView : public QTreeView {
  Q_OBJECT
public:
  // Pixels from the row's left edge in which a click toggles the check box.
  static constexpr int kCheckBoxClickWidth = 18;
  // Auto-sized columns share the control width less this.
  static constexpr int kAutoSizeReserve = 30;

  explicit TVirtualListView(QWidget *parent = nullptr);
  ~TVirtualListView() override;

  TVirtualListViewModel &Model() { return *model_; }
  const TVirtualListViewModel &Model() const { return *model_; }

  // --- Properties --------------------------------------------------------
  bool AllowItemRearranging() const { return allowItemRearranging_; }
  void SetAllowItemRearranging(bool value);
  bool AllowDelKey = true;
  bool AllowSortingColumnHeaders = true;
  bool CheckboxViaRow = false;
  bool ShowIcons() const { return model_->ShowIcons(); }
  void SetShowIcons(bool value) { model_->SetShowIcons(value); }
  bool Checkboxes() const { return model_->Checkboxes(); }
  void SetCheckboxes(bool value);
  bool ColumnAutoSize() const { return columnAutoSize_; }
  void SetColumnAutoSize(bool value);
  bool DefaultDraw() const { return model_->DefaultDraw(); }
  void SetDefaultDraw(bool value) { model_->SetDefaultDraw(value); }
  // Fill of the empty cells of selected rows while the view has the focus.
  QColor ColorHighlight;
  // Extended selection when on; single selection after construction.
  bool MultiSelect() const;
  void SetMultiSelect(bool value);
  // True: the next header click sorts ascending.
  bool NextHeaderClickAscending() const { return nextAscending_; }

  // --- Events ------------------------------------------------------------
  TVirtualListViewSelectItemProc OnSelectVirtualListItem;
  TVirtualListViewCheckItemProc OnCheckItem;
  TVirtualListViewViewNotify OnCopy;
  TVirtualListViewViewNotify OnPaste;

  // --- Rows and columns that need the view -------------------------------
  // Columns are added to the model; the view takes their widths.
  int32_t AddColumn(TVirtualListViewColumnType type, int32_t typeIndex, const std::string &caption, int32_t width,
                    int32_t columnId = 0, Qt::Alignment alignment = Qt::AlignLeft,
                    TVirtualListViewEditType editType = vlvEditNone, TVirtualListViewFormatType format = vlvFormatDefault,
                    const TStrArray &options = {});
  bool HasSelectedItems() const;
  // Selection flags by list position.
  TBooleanArray SelectedFlags() const;
  void DeleteSelectedItems();
  void DeleteUnselectedItems();
  void BeginUpdate();
  void EndUpdate();
  // Header captions and/or widths from the column settings.
  void UpdateColumns(bool captions, bool widths);
  // The header click: clears the selection, sorts by the column's cell.
  void ColClick(int column);
  // Drag rearranging: accepted only from this view while rearranging is on;
  // --- In-place editing (points and rectangles in viewport pixels) ---------
  // The one-character NUL string: "no value" throughout the editing steps.
  static const std::string kNoValue;
  TVirtualListViewCellInfo GetCellInfoAt(int x, int y) const;
  TVirtualListViewCellInfo GetCellInfo(int32_t position, int32_t listColumn) const;
  TVirtualListViewCellInfo GetNextRowCellInfo(const TVirtualListViewCellInfo &cell) const;
  TVirtualListViewCellInfo GetNextColumnCellInfo(const TVirtualListViewCellInfo &cell) const;
  TVirtualListViewCellInfo GetPrevColumnCellInfo(const TVirtualListViewCellInfo &cell) const;
  TVirtualListViewCellInfo GetFirstCellInfoOfRow(int32_t position) const;
  TVirtualListViewCellInfo GetLastCellInfoOfRow(int32_t position) const;
  QRect GetCellRect(int32_t position, int32_t listColumn, bool scroll);
  void ScrollColumnIntoView(int32_t listColumn);
  void BeginCellEdit(const TVirtualListViewCellInfo &cell);
  void EditorExit();
  void EndCellEdit();
  bool IsEditing() const { return cellEditor_->IsOpen(); }
  // The open editor (a QLineEdit or a QComboBox), null when not editing.
  QWidget *Editor() const { return cellEditor_->Widget(); }
  const TVirtualListViewCellInfo &CurrentCell() const { return currentCell_; }

  TVirtualListViewCellChangeInitProc OnCellChangeInit;
  TVirtualListViewCellChangeProc OnCellChange;
  TVirtualListViewCellChangeDoneProc OnCellChangeDone;

  // pos in viewport coordinates.
  bool DragOverAccepts(const QObject *source) const;
  void DropAt(const QObject *source, const QPoint &pos);

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;
  void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
  void ReportSelection(const QItemSelection &range, bool selected);
  void SetUpEditing();
  void EditorTab(bool backward);
  void EditorEnter();
  void CellDone(const TVirtualListViewCellInfo &cell);

  TInPlaceCellEditor *cellEditor_ = nullptr;
  TVirtualListViewCellInfo currentCell_;

  TVirtualListViewModel *model_ = nullptr;
  bool allowItemRearranging_ = true;
  bool columnAutoSize_ = false;
  bool nextAscending_ = true;
};

} // namespace ombrix
