#pragma once
// The rows and columns of a virtual list view: a contiguous array of rows the
// model owns (the view only learns the row count and asks for the texts of
// the rows it paints), typed columns with display formats, sorting, the row
// filter, rearranging and the string-table export and import. The options
// panel's list control builds on the same model.
//
// Row count protocol: rowCount() is the count the view was last told
// (RefreshItemCount), not necessarily ItemCount(); while an update bracket
// is open, adding rows leaves it alone, so a caller adding many rows sets
// it once at EndUpdate.
//
// Main thread only.
#include "base/OBLArrayObjects.h"
#include "base/OBLBasicTypes.h"
#include "base/OBLColors.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QList>
#include <QPixmap>

#include <functional>
#include <string>
#include <vector>

namespace ombrix {

enum TVirtualListViewColumnType : int32_t {
  vlvColNone = 0,
  vlvColCustomStr = 1,
  vlvColCustomInt = 2,
  // A string cell whose text the owner may replace when it is shown.
  vlvColCustomStrDynamic = 3,
};

enum TVirtualListViewFormatType : int32_t {
  vlvFormatDefault = 0,
  vlvFormatShowOption = 1,
  vlvFormatSecToHMS = 2,
  vlvFormatSecToMSorHMS = 3,
  vlvFormatBytesToBestUnit = 4,
  vlvFormatFileDate = 5,
  vlvFormat100To1Percent = 6,
  vlvFormatLeadingZeros2 = 7,
  vlvFormatLeadingZeros3 = 8,
  vlvFormatLeadingZeros4 = 9,
};

enum TVirtualListViewEditType : int32_t {
  vlvEditNone = 0,
  vlvEditText = 1,
  vlvEditDropDown = 2,
  vlvEditDropDownList = 3,
};

// Font style bits of a row.
enum TVirtualListViewFontStyle : uint32_t {
  vlvFontBold = 1,
  vlvFontItalic = 2,
  vlvFontUnderline = 4,
  vlvFontStrikeOut = 8,
};

struct TVirtualListViewItem {
  int32_t ImageIndex = -1;
  int32_t ID = 0;
  int32_t Data = 0;
  TStrArray StrCells;
  TInt64Array IntCells;
  // Working fields of the sort.
  std::string SortKeyStr;
  int64_t SortKeyInt = 0;
  uint32_t FontStyle = 0;
  TColor FontColor = 0;
  // Stored for callers; nothing draws it.
  TColor BackColor = 0xFFFFFF;
  // Text colour per list column, before FontColor where present.
  std::vector<TColor> ColumnFontColors;
  int32_t OrigPos = 0;
  bool Enabled = true;
  bool Checked = false;
};
using TVirtualListViewItems = std::vector<TVirtualListViewItem>;

// A column setting is identified by (ColumnType, TypeIndex); several list
// columns may show the same setting.
struct TVirtualListViewColumnInfo {
  int32_t ColumnID = 0;
  TVirtualListViewColumnType ColumnType = vlvColNone;
  std::string Caption;
  int32_t TypeIndex = 0;
  // As given to AddColumn; the shown width differs with ColumnAutoSize.
  int32_t Width = 0;
  Qt::Alignment Alignment = Qt::AlignLeft;
  TVirtualListViewFormatType Format = vlvFormatDefault;
  TVirtualListViewEditType EditType = vlvEditNone;
  TStrArray Options;
  // Key to caption of a string column's options.
  TKeyValueArrayObj OptionMap;
};
using TVirtualListViewColumnInfos = std::vector<TVirtualListViewColumnInfo>;

// A filter rule. Nothing in the program adds rules; the filter stays empty.
struct TVirtualListViewFilterRec {
  int32_t ColumnType = vlvColNone;
  int32_t TypeIndex = 0;
  std::string Text;
  int32_t Value = 0;
  // 0 equal, 1 not equal, 2 contains, 3 begins with.
  int32_t Operation = 0;
  int32_t Reserved = 0;
  // 0 string rule, 1 integer rule.
  int32_t Kind = 0;
};
using TVirtualListViewFilterArray = std::vector<TVirtualListViewFilterRec>;

class TVirtualListViewModel;

using TVirtualListViewNotify = std::function<void(TVirtualListViewModel &sender)>;
using TVirtualListViewDeleteItemProc = std::function<void(TVirtualListViewModel &sender, int32_t index, int32_t id,
                                                          bool &canDelete, bool &applyToAll)>;
using TVirtualListViewAddingDoneProc =
    std::function<void(TVirtualListViewModel &sender, const TIntArray &recentlyAddedItems)>;
using TVirtualListViewReplacingDoneProc = std::function<void(TVirtualListViewModel &sender, int32_t itemIndexReplaced)>;
using TVirtualListViewFetchDynamicStrColumnContentProc = std::function<void(
    TVirtualListViewModel &sender, int32_t itemIndex, int32_t strColumnIndex, int32_t &id, std::string &content)>;

class TVirtualListViewModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TVirtualListViewModel(QObject *parent = nullptr);
  ~TVirtualListViewModel() override;

  // --- Events ------------------------------------------------------------
  TVirtualListViewDeleteItemProc OnDeleteItem;
  TVirtualListViewAddingDoneProc OnAddingDone;
  TVirtualListViewReplacingDoneProc OnReplacingDone;
  TVirtualListViewFetchDynamicStrColumnContentProc OnFetchDynamicStrColumnContent;
  TVirtualListViewNotify OnDeletionDone;
  TVirtualListViewNotify OnRearrangingDone;
  TVirtualListViewNotify OnSortingDone;
  // Follows every change of rows or cells that the user of the control
  // should hear about: adding (AddItemData, AddItem), replacing, deleting
  // with events, rearranging, sorting.
  TVirtualListViewNotify OnChange;
  // Set by the view: clears its selection where deletion and rearranging do.
  std::function<void()> ClearViewSelection;

  // --- Properties ----------------------------------------------------------
  // Stored only.
  bool AllowDublicates = false;
  bool SortStable = true;
  // False: rows show their own font style and colours.
  bool DefaultDraw() const { return defaultDraw_; }
  void SetDefaultDraw(bool value);
  bool Checkboxes() const { return checkboxes_; }
  // Fills or clears the images; the view sets the check-box glyphs.
  void SetCheckboxes(bool value, const QList<QPixmap> &stateImages);
  bool ShowIcons() const { return showIcons_; }
  void SetShowIcons(bool value);
  // The model's image list: the row images, or the two check-box glyphs.
  QList<QPixmap> &Images() { return images_; }
  // The font the row font styles are applied to (the view's font).
  void SetBaseFont(const QFont &font) { baseFont_ = font; }
  int32_t ItemLimit() const { return itemLimit_; }
  // 0 is no limit and keeps every row; a positive limit below the row count
  // cuts the rows beyond it and refreshes the row count (no event).
  void SetItemLimit(int32_t value);

  // --- Rows ----------------------------------------------------------------
  int32_t GetItemCount() const { return static_cast<int32_t>(items_.size()); }
  const TVirtualListViewItem &Item(int32_t index) const { return items_[static_cast<size_t>(index)]; }
  // For the caller's display attributes (font style, colours, Enabled).
  TVirtualListViewItem &ItemRef(int32_t index) { return items_[static_cast<size_t>(index)]; }
  const TVirtualListViewItems &Items() const { return items_; }
  int32_t StrCellCount() const { return strCellCount_; }
  int32_t IntCellCount() const { return intCellCount_; }

  int32_t NewItem(int32_t id, bool atTop);
  // String or integer cells beyond the cell count leave all of that kind empty.
  int32_t AddItemData(int32_t id, const TStrArray &strCells, const TIntArray &intCells, bool atTop);
  int32_t AddItem(int32_t id, int32_t data, const TStrArray &strCells, const TIntArray &intCells, bool atTop);
  // Cells 1 and 2 are set when given (not the not-given marker); cell 3
  // likewise, and only when cell 3 was given are cells 4 and 5 considered.
  int32_t AddItemStrings(bool checked, int32_t id, const std::string &s0, const std::string &s1 = kNotGivenMarker,
                         const std::string &s2 = kNotGivenMarker, const std::string &s3 = kNotGivenMarker,
                         const std::string &s4 = kNotGivenMarker, const std::string &s5 = kNotGivenMarker);
  bool SetItemByIndex(int32_t index, const TStrArray &strCells, const TIntArray &intCells);
  int32_t SetItem(int32_t id, const TStrArray &strCells, const TIntArray &intCells, bool add);
  int32_t IndexOfID(int32_t id) const;
  int32_t GetNextFreeID(int32_t start) const;
  // Deletes the rows whose list position's flag in selected equals
  // deleteSelected (missing flags count as unselected). Positions are row
  // indexes here, also while the filter is on.
  void DeleteItems(const TBooleanArray &selected, bool deleteSelected);
  void DeleteAllItems();
  void ClearItems();
  // Rows, filtered rows, columns and their settings go; cell counts stay.
  void ClearColumnsAndItems();
  // Sets the check mark and repaints; no event.
  void SetChecked(int32_t index, bool checked);

  // --- Update bracket ----------------------------------------------------
  // The bracket does not nest: the first EndUpdate ends it.
  void BeginUpdate() { updating_ = true; }
  void EndUpdate();
  bool IsUpdating() const { return updating_; }
  // The view's row count becomes the filtered count or the row count.
  void RefreshItemCount();
  // List position (view row) to row index; -1 when it shows no row.
  int32_t RowIndexOfPosition(int32_t position) const;

  // --- Columns -----------------------------------------------------------
  const TVirtualListViewColumnInfos &ColumnInfos() const { return columnInfos_; }
  // Setting index of every list column, in header order.
  const TIntArray &ColumnMap() const { return columnMap_; }
  int32_t ListColumnCount() const { return static_cast<int32_t>(columnMap_.size()); }
  // Index of the new list column; -1 for vlvColNone.
  int32_t AddColumn(TVirtualListViewColumnType type, int32_t typeIndex, const std::string &caption, int32_t width,
                    int32_t columnId = 0, Qt::Alignment alignment = Qt::AlignLeft,
                    TVirtualListViewEditType editType = vlvEditNone, TVirtualListViewFormatType format = vlvFormatDefault,
                    const TStrArray &options = {});
  int32_t IndexOfColumnInfo(TVirtualListViewColumnType type, int32_t typeIndex, bool create);
  void SetColumnInfo(int32_t index, int32_t columnId, TVirtualListViewColumnType type, const std::string &caption,
                     int32_t typeIndex, int32_t width, Qt::Alignment alignment, TVirtualListViewFormatType format,
                     TVirtualListViewEditType editType, const TStrArray &options);
  void SetColumnCaption(TVirtualListViewColumnType type, int32_t typeIndex, const std::string &caption);
  // Every header caption from its column setting.
  void UpdateHeaderCaptions();
  bool GetColumnTypeAndIndex(int32_t listColumn, TVirtualListViewColumnType &type, int32_t &typeIndex) const;
  // The setting a list column shows; null beyond the map.
  const TVirtualListViewColumnInfo *ColumnInfoOfListColumn(int32_t listColumn) const;
  void EnsureStrCellCount(int32_t count);
  void EnsureIntCellCount(int32_t count);

  // --- Cells -------------------------------------------------------------
  // Raw text: "?" without a setting, digits for integer cells.
  std::string GetCellText(int32_t index, int32_t listColumn) const;
  // Integer cells take a trimmed whole 32-bit number only.
  bool SetCellText(int32_t index, int32_t listColumn, const std::string &text);
  // The text a cell shows, by its column's display format.
  std::string GetCellDisplayText(int32_t index, int32_t listColumn);
  // The colour and font a cell is drawn with while DefaultDraw is off.
  TColor CellFontColor(int32_t index, int32_t listColumn) const;

  // --- Sorting, filter, rearranging ----------------------------------------
  void SortByColumn(TVirtualListViewColumnType type, int32_t typeIndex, bool descending);
  void SortAscending(TVirtualListViewColumnType type, int32_t typeIndex) { SortByColumn(type, typeIndex, false); }
  void SortDescending(TVirtualListViewColumnType type, int32_t typeIndex) { SortByColumn(type, typeIndex, true); }
  TVirtualListViewFilterArray &FilterRules() { return filterRules_; }
  const TIntArray &FilteredItems() const { return filtered_; }
  bool FilterOn() const { return filterOn_; }
  void SetFilterOn(bool value);
  void ApplyFilter();
  // Moves the rows flagged in selected (by list position) as one block to
  // the target position (-1: the end), see RearrangedRowOrder.
  void RearrangeItems(const TBooleanArray &selected, int32_t targetPosition);

  // --- String table --------------------------------------------------------
  void SaveToStrArray2D(TStrArray2D &table, bool withIds, bool withChecked, bool withHeader) const;
  void LoadFromStrArray2D(const TStrArray2D &table, bool withIds, bool withChecked, bool clear);

  // --- Qt model ------------------------------------------------------------
  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
  // Repaints every shown row.
  void Repaint();

  static inline const std::string kNotGivenMarker = std::string(1, '\0');

private:
  void Changed();
  // Outside an update bracket: recounts, reports the one added row, signals a change.
  void NotifyAdded(int32_t index);
  void InsertItem(TVirtualListViewItem &&item, bool atTop, int32_t &index);
  void ApplyCells(TVirtualListViewItem &item, const TStrArray &strCells, const TIntArray &intCells) const;
  std::string FormatIntCell(const TVirtualListViewColumnInfo &info, int64_t value) const;
  void QuickSort(int32_t lo, int32_t hi, bool byOrigPos, bool descending, bool stringKeys);

  TVirtualListViewItems items_;
  TVirtualListViewColumnInfos columnInfos_;
  TIntArray columnMap_;
  TStrArray headerCaptions_;
  TVirtualListViewFilterArray filterRules_;
  TIntArray filtered_;
  QList<QPixmap> images_;
  QFont baseFont_;
  int32_t strCellCount_ = 0;
  int32_t intCellCount_ = 0;
  int32_t shownCount_ = 0;
  int32_t itemLimit_ = 0;
  bool updating_ = false;
  bool filterOn_ = false;
  bool checkboxes_ = false;
  bool showIcons_ = false;
  bool defaultDraw_ = false;
};

} // namespace ombrix
