#pragma once
// TFileListView: the file list as a widget. A flat row view over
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

#include "filelist/FileListDialogs.h"

#include "controls/FlatRowView.h"
#include "controls/InPlaceCellEditor.h"

#include <QAbstractButton>
#include <QAction>
#include <QList>
#include <QMenu>
#include <QPixmap>

#include <array>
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
// Before an editor opens: value starts as the cell's editing text; the
// handler may change it (kCellNoValue cancels), refuse, or ask for the value
// to be applied without an editor.
using TFileListViewCellChangeInitProc =
    std::function<void(TFileListView &sender, const TFileListViewCellInfo &cell, int32_t index, int32_t id,
                       std::string &value, bool &canChange, bool &showEditInput)>;
using TFileListViewCellChangeProc =
    std::function<void(TFileListView &sender, const TFileListViewCellInfo &cell, int32_t index, int32_t id,
                       const std::string &oldContent, const std::string &newContent, bool &canChange)>;

// A caller-defined popup item. Position 0: top of the menu; 1: bottom,
// after a separator; other values: not shown.
struct TFileListViewPopUpCustomItemRec {
  int32_t ID = 0;
  std::string Caption;
  // Above 0: the caption is read again from the text table at every language change.
  int32_t TextID = 0;
  int32_t Position = 0;
  bool NeedsSelection = false;
  bool NeedsEntries = false;
};
using TFileListViewPopUpCustomItemArray = std::vector<TFileListViewPopUpCustomItemRec>;
using TFileListViewPopUpClickProc =
    std::function<void(QAction *sender, int32_t popUpItemId, const QModelIndex &item, int32_t index, int32_t id,
                       const std::string &fileName)>;

// The separator rule of the popup menu: given each item's wish to be shown
// and whether it is a separator, a separator stays only with a shown item
// between it and the previous shown separator (or the top), and none ends
// the menu.
std::vector<bool> PopUpVisibility(const std::vector<bool> &wanted, const std::vector<bool> &separator);

class TFileListView : public TFlatRowView {
  Q_OBJECT
public:
  // Pixels from the leading edge (left, or right when right to left) in which
  // a click toggles the check mark.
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
  // The editing text of the cell in a view row and column.
  virtual std::string GetCellText(int32_t row, int32_t column) const;

  // --- Columns ---------------------------------------------------------------
  // Widths the user dragged into the column infos.
  void StoreColumnWidths();
  void SyncColumnVisibleFlags();
  // The header click: clears the selection and sorts by the column.
  void ColClick(int column);

  // --- Dialogs (forwarded to the list's dialog flows) --------------------------
  TFileListDialogs &Dialogs() { return *dialogs_; }
  // Tests answer the dialogs through a factory (not owned; null: Qt dialogs).
  void SetDialogFactory(TFileListDialogFactory *factory);
  void ShowAddFilesDialog();
  void ShowSearchFolderDialog();
  void ShowExportListDialog();
  void ShowImportListDialog();
  void ShowFilterOptionsDialog();
  // Runs the columns dialog; tests replace it through ColumnsDialogRunner.
  void ShowColumnsDialog();
  std::function<void(TFileListView &)> ColumnsDialogRunner;
  bool RemoveNonexistent();
  bool RemoveByStatus(int32_t status, bool equal);

  // --- Settings (the list's section of a settings document) --------------------
  void SaveSettings(TConfigSaver &ini, bool saveWidths, const std::string &section, bool onlyChanged);
  void LoadSettings(const TConfigSaver &ini, const std::string &section, bool builtInDefaults);
  void ResetSettings();

  // --- Popup menu ------------------------------------------------------------
  bool ShowStandardPopUpMenu() const { return popUp_ != nullptr; }
  void SetShowStandardPopUpMenu(bool value);
  QMenu *PopUpMenu() const { return popUp_; }
  QMenu *StatusSubMenu(bool equal) const { return equal ? statusMenu_ : otherStatusMenu_; }
  // Builds the menu afresh (an earlier one is freed).
  void BuildPopUpMenu();
  // Captions of the standard popup menu again from the list's texts.
  void RefreshPopUpMenuCaptions();
  // The menu's before-popup step: visibility of every item.
  void PopUpMenuPopup();
  TFileListViewPopUpCustomItemArray PopUpCustomItems;
  TFileListViewPopUpClickProc OnPopUpClick;

  // --- Bound menu items and buttons (not owned) --------------------------------
  // Binding another component, or none, leaves the old one unwired.
  QObject *BoundComponent(int which) const { return bound_[static_cast<size_t>(which)].Object; }
  void SetMenuItemAddFiles(QAction *item) { Bind(bcMenuAddFiles, item); }
  void SetMenuItemSearchFolder(QAction *item) { Bind(bcMenuSearchFolder, item); }
  void SetMenuItemRemoveAll(QAction *item) { Bind(bcMenuRemoveAll, item); }
  void SetMenuItemRemoveSelected(QAction *item) { Bind(bcMenuRemoveSelected, item); }
  void SetMenuItemRemoveNotSelected(QAction *item) { Bind(bcMenuRemoveNotSelected, item); }
  void SetMenuItemImport(QAction *item) { Bind(bcMenuImport, item); }
  void SetMenuItemExport(QAction *item) { Bind(bcMenuExport, item); }
  void SetButtonAddFiles(QAbstractButton *button) { Bind(bcButtonAddFiles, button); }
  void SetButtonSearchFolder(QAbstractButton *button) { Bind(bcButtonSearchFolder, button); }
  void SetButtonRemoveAll(QAbstractButton *button) { Bind(bcButtonRemoveAll, button); }
  void SetButtonFilter(QAbstractButton *button) { Bind(bcButtonFilter, button); }

  // --- Drag rearranging ------------------------------------------------------
  bool DragOverRearrange(const QObject *source) const;
  // Moves the selected entries to the row at the point (viewport coordinates).
  void DragDropRearrange(const QObject *source, const QPoint &pos);

  // --- In-place editing (FileListCellEdit.cpp) ----------------------------------
  // Rows and columns are the view's; the events get the entry index of the
  // row (they differ while the view filter is on).
  virtual bool IsEditingCell() const { return cellEditor_->IsOpen(); }
  virtual void BeginCellEdit(const TFileListViewCellInfo &cell);
  // Closes the editor without applying its text.
  virtual void EndCellEdit();
  // Applies the editor's text; the editor stays open.
  void CommitCellEdit();
  bool SetCellValue(int32_t row, int32_t column, const std::string &value);
  // The editing text of an entry (an entry index, not a row).
  std::string GetCellContent(int32_t index, TFileListViewColumnType type, int32_t subIndex) const;
  std::string GetOptionCaption(int32_t index, int32_t columnInfoIndex) const;
  int32_t GetOptionIndex(const std::string &caption, int32_t columnInfoIndex) const;
  // Viewport pixels.
  QRect GetCellRect(int32_t row, int32_t column, bool scrollIntoView);
  void ScrollToColumn(int32_t column);
  // The open editor (a QLineEdit or a QComboBox), null when not editing.
  QWidget *CellEditor() const { return cellEditor_->Widget(); }
  const TFileListViewCellInfo &EditedCell() const { return editedCell_; }
  TFileListViewCellChangeInitProc OnCellChangeInit;
  TFileListViewCellChangeProc OnCellChange;
  TFileListViewNotify OnCellChangeDone;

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
  void contextMenuEvent(QContextMenuEvent *event) override;

private:
  void ApplyHeader();
  void AfterRowCountChanged(int32_t oldCount, int32_t newCount);
  void FillCellColumn(TFileListViewCellInfo &cell, int32_t column) const;
  // The focused row when it is selected, else the first selected row; -1 for none.
  int32_t SelectedRow() const;
  // The entry a row shows (rows are entries only while the view filter is off);
  // the row must show one.
  const TFileListViewItem &RowEntry(int32_t row) const { return core_->Item(core_->RowToEntryIndex(row)); }
  void ReportSelection(const QItemSelection &range, bool selected);
  int32_t RowAt(int y) const;

public:
  enum TBoundComponent {
    bcMenuAddFiles, bcMenuSearchFolder, bcMenuRemoveAll, bcMenuRemoveSelected, bcMenuRemoveNotSelected,
    bcMenuImport, bcMenuExport, bcButtonAddFiles, bcButtonSearchFolder, bcButtonRemoveAll, bcButtonFilter,
    bcCount
  };
private:
  struct TBinding {
    QObject *Object = nullptr;
    QMetaObject::Connection Wire;
  };
  void Bind(TBoundComponent which, QObject *component);
  // A bound component's and a popup item's command, run under the list's
  // RunCommand with the component's caption as its name.
  void RunBound(TBoundComponent which);
  void RunBoundCommand(TBoundComponent which);
  void PopUpMenuClick(QAction *item);
  void RunPopUpItem(QAction *item);
  void SetUpCellEditing();
  void EditorEnter();
  void EditorTab(bool backward);
  bool IsOptionCell(const TFileListViewCellInfo &cell) const;

  TSysIconsImageList icons_;
  TFileListProgressAdapter progress_;
  TFileListDesktopAdapter desktop_;
  std::unique_ptr<TFileListCore> core_;
  std::unique_ptr<TFileListModel> model_;
  QList<QPixmap> stateImages_;
  std::unique_ptr<TFileListDialogs> dialogs_;
  QMenu *popUp_ = nullptr;
  QMenu *statusMenu_ = nullptr;
  QMenu *otherStatusMenu_ = nullptr;
  std::array<TBinding, bcCount> bound_;
  TInPlaceCellEditor *cellEditor_ = nullptr;
  TFileListViewCellInfo editedCell_;
  // The release that follows a double click must not close the editor the
  // double click opened.
  bool releaseAfterDoubleClick_ = false;
};

// The language-aware variant: group captions from the text table, and all
// texts copied again at every language change.
class TFileListViewSpr : public TFileListView {
  Q_OBJECT
public:
  explicit TFileListViewSpr(QWidget *parent = nullptr);
  // Copies the loaded language's texts; nothing while no language is loaded.
  void SetLanguage();
};

} // namespace ombrix
