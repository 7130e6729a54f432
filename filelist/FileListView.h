#pragma once
// TFileListView: the file list as a widget. A flat QTreeView over
// TFileListModel; the entries, columns, adding, removal and sorting live in
// the TFileListCore it owns. This layer adds the icons, check boxes, keys and
// mouse, drag rearranging, the selection report, the cell queries and the
// wiring of the core's services to the desktop and the progress window.
//
// Main thread only.
#include "filelist/FileListModel.h"
#include "filelist/FileListServicesQt.h"
#include "filelist/OBLSysIcons.h"
#include "filelist/core/FileListCore.h"

#include <QList>
#include <QPixmap>
#include <QTreeView>

#include <functional>
#include <memory>
#include <string>

namespace ombrix {

class TFileListView;

// One cell as the editing events and the cell queries pass it. A cell exists
// when Item is valid.
struct TFileListViewCellInfo {
  int32_t ID = -1;
  int32_t ColumnID = -1;
  int32_t Row = -1;
  int32_t Column = -1;
  int32_t ColumnInfoIndex = -1;
  QModelIndex Item;
  TFileListViewColumnType ColumnType = flvColNone;
  TFileListViewEditType EditType = flvEditNone;
  TFileListViewFormatType FormatType = flvFormatDefault;
  std::string Content;
  bool Exists() const { return Item.isValid(); }
};

using TFileListViewSelectItemProc = std::function<void(TFileListView &sender, const QModelIndex &item, bool selected,
                                                       int32_t index, int32_t id, const std::string &fileName)>;
using TFileListViewCheckItemProc = std::function<void(TFileListView &sender, const QModelIndex &item, bool checked,
                                                      int32_t index, int32_t id, const std::string &fileName)>;
using TFileListViewDblClickItemProc = std::function<void(TFileListView &sender, const QModelIndex &item,
                                                         int32_t index, int32_t id, const std::string &fileName)>;
using TFileListViewNotify = std::function<void(TFileListView &sender)>;

class TFileListView : public QTreeView {
  Q_OBJECT
public:
  // Pixels from the left edge in which a click toggles the check mark.
  static constexpr int kCheckBoxClickWidth = 18;

  explicit TFileListView(QWidget *parent = nullptr);
  ~TFileListView() override;

  TFileListCore &Core() { return *core_; }
  const TFileListCore &Core() const { return *core_; }
  TFileListModel &FileListModel() { return *model_; }
  TSysIconsImageList &SysIcons() { return icons_; }
  TFileListDesktopAdapter &DesktopServices() { return desktop_; }
  TFileListProgressAdapter &ProgressWindow() { return progress_; }

  // --- Published properties with setters -----------------------------------
  bool AllowItemRearranging() const { return core_->AllowItemRearranging; }
  void SetAllowItemRearranging(bool value);
  bool ShowFileIcons() const { return core_->ShowFileIcons; }
  void SetShowFileIcons(bool value);
  bool Checkboxes() const { return core_->Checkboxes; }
  void SetCheckboxes(bool value);
  bool ColumnAutoSize() const { return core_->ColumnAutoSize(); }
  void SetColumnAutoSize(bool value);
  int32_t FileLimit() const { return core_->FileLimit; }
  void SetFileLimit(int32_t value);
  // Extended selection when on, single selection when off (off after construction).
  bool MultiSelect() const;
  void SetMultiSelect(bool value);
  // The two check-box images while Checkboxes is on (unchecked, checked).
  const QList<QPixmap> &StateImages() const { return stateImages_; }

  // The owner calls this once it has set the published properties (the end
  // of loading a stored layout): remembers the read-out switches.
  void Loaded();

  // Events.
  TFileListViewSelectItemProc OnSelectFileListItem;
  TFileListViewCheckItemProc OnCheckItem;
  TFileListViewDblClickItemProc OnDblClickItem;
  TFileListViewNotify OnClick;

  // --- Selection and entries -------------------------------------------------
  // Entry indices of the selected rows, ascending.
  TIntArray SelectedIndices() const;
  bool GetSelectedItemInfo(std::string &fullPath, int32_t &id, int32_t &index, QModelIndex &item) const;
  bool RemoveSelectedItems();
  bool RemoveNotSelectedItems();
  bool RemoveAll();
  void OpenSelectedFiles();
  void OpenSelectedFolders();
  void CopySelectedToClipboard();
  void ShowSelectedProperties();

  // --- Cells -----------------------------------------------------------------
  static void ClearCellInfo(TFileListViewCellInfo &cell) { cell = TFileListViewCellInfo(); }
  // x, y in viewport coordinates.
  TFileListViewCellInfo GetCellInfoAt(int x, int y) const;
  TFileListViewCellInfo GetCellBelow(const TFileListViewCellInfo &cell) const;
  TFileListViewCellInfo GetCellLeft(const TFileListViewCellInfo &cell) const;
  TFileListViewCellInfo GetCellRight(const TFileListViewCellInfo &cell) const;
  TFileListViewCellInfo GetFirstCellOfRow(int32_t row) const;
  TFileListViewCellInfo GetLastCellOfRow(int32_t row) const;
  // The editing text of a cell.
  virtual std::string GetCellText(int32_t row, int32_t column) const;

  // --- Columns ---------------------------------------------------------------
  // Widths the user dragged into the column infos.
  void StoreColumnWidths();
  void SyncColumnVisibleFlags();
  // The header click: clears the selection and sorts by the column.
  void ColClick(int column);

  // --- Drag rearranging ------------------------------------------------------
  bool DragOverRearrange(const QObject *source) const;
  // Moves the selected entries to the row at the point (viewport coordinates).
  void DragDropRearrange(const QObject *source, const QPoint &pos);

  // --- In-place editing hooks (filled by the editing layer) --------------------
  virtual bool IsEditingCell() const { return false; }
  virtual void BeginCellEdit(const TFileListViewCellInfo &cell) { (void)cell; }
  virtual void EndCellEdit() {}

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;
  void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
  void ApplyHeader();
  void AfterRowCountChanged(int32_t oldCount, int32_t newCount);
  void FillCellColumn(TFileListViewCellInfo &cell, int32_t column) const;
  int32_t SelectedEntryIndex() const;
  void ReportSelection(const QItemSelection &range, bool selected);
  int32_t RowAt(int y) const;

  TSysIconsImageList icons_;
  TFileListProgressAdapter progress_;
  TFileListDesktopAdapter desktop_;
  std::unique_ptr<TFileListCore> core_;
  std::unique_ptr<TFileListModel> model_;
  QList<QPixmap> stateImages_;
};

// The language-aware variant: keeps the text ids of its captions and re-reads
// them when the language changes (the language refresh is added later).
class TFileListViewSpr : public TFileListView {
  Q_OBJECT
public:
  explicit TFileListViewSpr(QWidget *parent = nullptr);
};

} // namespace ombrix
