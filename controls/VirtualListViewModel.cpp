/*
 * Holds the list's items in a vector, each with string and integer cells, and presents them to Qt
 * as a flat table. Each list column maps through columnMap_ to a column info naming the cell array
 * and index it shows and how that cell is formatted and edited; several list columns may share one
 * info. The row count the view sees is shownCount_, which RefreshItemCount brings in line with the
 * items or the filtered_ positions by adding or removing rows at the end, and filtered_ maps view
 * positions to item indices. While updating_ is set, adding calls skip count refreshes and
 * notifications, which EndUpdate or the outermost add call then performs once.
 */
#include "controls/VirtualListViewModel.h"

#include "base/OBLBasicArrays.h"
#include "base/OBLBasicNumbers.h"
#include "base/OBLBasicStrings.h"
#include "base/OBLDateTime.h"
#include "base/OBLDosDateTime.h"
#include "controls/OBLControlHelpers.h"

#include <QColor>

#include <algorithm>
#include <charconv>

namespace ombrix {

namespace {


// "0.00" of value / 100, exactly: the cell is an integer count of hundredths.
std::string HundredthsText(int64_t value, const std::string &decimalSeparator) {
  const bool negative = value < 0;
  // Magnitude as unsigned so that the smallest 64-bit value does not overflow.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  // Splits into whole and hundredths parts, padding the fraction to two digits: -1234 gives "-12",
  // separator, "34", and 5 gives "0", separator, "05".
  std::string fraction = std::to_string(magnitude % 100);
  if (fraction.size() < 2) fraction.insert(0, 1, '0');
  return (negative ? "-" : "") + std::to_string(magnitude / 100) + decimalSeparator + fraction;
}

} // namespace

TVirtualListViewModel::TVirtualListViewModel(QObject *parent) : QAbstractTableModel(parent) {}

TVirtualListViewModel::~TVirtualListViewModel() = default;

void TVirtualListViewModel::Changed() {
  // Only OnChange is fired here; the other handlers are called by each operation itself.
  if (OnChange) OnChange(*this);
}

// --- Properties ----------------------------------------------------------------

void TVirtualListViewModel::SetDefaultDraw(bool value) {
  if (defaultDraw_ == value) return;
  defaultDraw_ = value;
  Repaint();
}

void TVirtualListViewModel::SetCheckboxes(bool value, const QList<QPixmap> &stateImages) {
  if (checkboxes_ == value) return;
  // Turning checkboxes on replaces the images with the given state images and shows icons, and
  // data() then picks image 0 or 1 by the item's Checked flag; turning them off drops all images
  // and hides icons.
  checkboxes_ = value;
  images_.clear();
  showIcons_ = false;
  if (value) {
    images_ = stateImages;
    showIcons_ = true;
  }
  Repaint();
}

void TVirtualListViewModel::SetShowIcons(bool value) {
  showIcons_ = value;
  Repaint();
}

void TVirtualListViewModel::SetItemLimit(int32_t value) {
  if (value == itemLimit_) return;
  // Only the stored value changes when the limit is 0 or not below the count; otherwise the items
  // past the limit, at the end, are dropped and the shown rows shrink to match.
  itemLimit_ = value;
  // 0 means no limit: nothing to cut.
  if (value > 0 && value < GetItemCount()) {
    items_.resize(static_cast<size_t>(value));
    RefreshItemCount();
  }
}

// --- Rows --------------------------------------------------------------------------

void TVirtualListViewModel::InsertItem(TVirtualListViewItem &&item, bool atTop, int32_t &index) {
  // On an empty list atTop appends, which gives index 0 as well.
  if (atTop && !items_.empty()) {
    items_.insert(items_.begin(), std::move(item));
    index = 0;
  } else {
    items_.push_back(std::move(item));
    index = GetItemCount() - 1;
  }
}

int32_t TVirtualListViewModel::NewItem(int32_t id, bool atTop) {
  TVirtualListViewItem item;
  item.ID = id;
  // New items get as many cells as the widest column added so far, so every column's type index
  // stays in range.
  item.StrCells.resize(static_cast<size_t>(strCellCount_));
  item.IntCells.resize(static_cast<size_t>(intCellCount_));
  int32_t index = -1;
  InsertItem(std::move(item), atTop, index);
  if (!updating_) RefreshItemCount();
  return index;
}

void TVirtualListViewModel::ApplyCells(TVirtualListViewItem &item, const TStrArray &strCells,
                                       const TIntArray &intCells) const {
  // A given array is copied only if it fits: a longer one is ignored entirely, and a shorter one
  // leaves the remaining cells as they were.
  if (strCells.size() <= static_cast<size_t>(strCellCount_))
    std::copy(strCells.begin(), strCells.end(), item.StrCells.begin());
  if (intCells.size() <= static_cast<size_t>(intCellCount_))
    std::copy(intCells.begin(), intCells.end(), item.IntCells.begin());
}

void TVirtualListViewModel::NotifyAdded(int32_t index) {
  RefreshItemCount();
  TIntArray added;
  // OnAddingDone gets a one-element array with the new item's index.
  SetIntArraySingle(added, index);
  if (OnAddingDone) OnAddingDone(*this, added);
  Changed();
}

int32_t TVirtualListViewModel::AddItemData(int32_t id, const TStrArray &strCells, const TIntArray &intCells,
                                           bool atTop) {
  // updating_ is forced on so NewItem does not refresh the count before the cells are filled; the
  // earlier value is restored so only the outermost call notifies, once, with a complete item.
  const bool wasUpdating = updating_;
  updating_ = true;
  const int32_t index = NewItem(id, atTop);
  updating_ = wasUpdating;
  ApplyCells(items_[static_cast<size_t>(index)], strCells, intCells);
  if (!updating_) NotifyAdded(index);
  return index;
}

int32_t TVirtualListViewModel::AddItem(int32_t id, int32_t data, const TStrArray &strCells, const TIntArray &intCells,
                                       bool atTop) {
  const bool wasUpdating = updating_;
  updating_ = true;
  // AddItemData sees updating_ set and stays silent, so the single notification below comes after
  // Data is set too.
  const int32_t index = AddItemData(id, strCells, intCells, atTop);
  updating_ = wasUpdating;
  items_[static_cast<size_t>(index)].Data = data;
  if (!updating_) NotifyAdded(index);
  return index;
}

int32_t TVirtualListViewModel::AddItemStrings(bool checked, int32_t id, const std::string &s0, const std::string &s1,
                                              const std::string &s2, const std::string &s3, const std::string &s4,
                                              const std::string &s5) {
  const bool wasUpdating = updating_;
  updating_ = true;
  const int32_t index = NewItem(id, false);
  updating_ = wasUpdating;
  TVirtualListViewItem &item = items_[static_cast<size_t>(index)];
  item.Checked = checked;
  // A cell is left as it is when its argument is kNotGivenMarker or its index is past the item's
  // string cells.
  auto put = [&item](size_t cell, const std::string &text) {
    if (text != kNotGivenMarker && cell < item.StrCells.size()) item.StrCells[cell] = text;
  };
  put(0, s0 == kNotGivenMarker ? std::string() : s0);
  put(1, s1);
  put(2, s2);
  // A marker in s3 skips s3 to s5 together.
  if (s3 != kNotGivenMarker) {
    put(3, s3);
    put(4, s4);
    put(5, s5);
  }
  // Unlike AddItemData, this path only refreshes the count and sends no OnAddingDone or OnChange.
  if (!updating_) RefreshItemCount();
  return index;
}

bool TVirtualListViewModel::SetItemByIndex(int32_t index, const TStrArray &strCells, const TIntArray &intCells) {
  if (index < 0 || index >= GetItemCount()) return false;
  TVirtualListViewItem &item = items_[static_cast<size_t>(index)];
  // Copies only the overlapping prefix of each array; extra values are ignored and missing ones
  // leave cells as they were.
  for (size_t i = 0; i < std::min(item.StrCells.size(), strCells.size()); ++i) item.StrCells[i] = strCells[i];
  for (size_t i = 0; i < std::min(item.IntCells.size(), intCells.size()); ++i) item.IntCells[i] = intCells[i];
  // The repaint waits for EndUpdate while updating, but the replace and change handlers fire at
  // once.
  if (!updating_) Repaint();
  if (OnReplacingDone) OnReplacingDone(*this, index);
  Changed();
  return true;
}

int32_t TVirtualListViewModel::SetItem(int32_t id, const TStrArray &strCells, const TIntArray &intCells, bool add) {
  // Replaces the item with this ID, or appends a new one when add is set; gives -1 when absent and
  // add is not set.
  const int32_t index = IndexOfID(id);
  if (index >= 0) {
    SetItemByIndex(index, strCells, intCells);
    return index;
  }
  return add ? AddItemData(id, strCells, intCells, false) : -1;
}

int32_t TVirtualListViewModel::IndexOfID(int32_t id) const {
  // Linear scan returning the first item with the ID.
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].ID == id) return static_cast<int32_t>(i);
  return -1;
}

int32_t TVirtualListViewModel::GetNextFreeID(int32_t start) const {
  int32_t result = start;
  for (const TVirtualListViewItem &item : items_)
    if (item.ID != INT32_MAX && item.ID + 1 > result) result = item.ID + 1;
  return result;
}

void TVirtualListViewModel::DeleteItems(const TBooleanArray &selected, bool deleteSelected) {
  const int32_t count = GetItemCount();
  // selected is indexed by item index; entries past its end count as not selected.
  auto isSelected = [&selected](int32_t i) {
    return static_cast<size_t>(i) < selected.size() && selected[static_cast<size_t>(i)] != 0;
  };
  // Without a per-item handler, the cases where nothing or everything goes are settled without
  // rebuilding: no selection removes all items only when unselected ones are to go, a full
  // selection only when selected ones are.
  if (!OnDeleteItem) {
    int32_t selectedCount = 0;
    for (int32_t i = 0; i < count; ++i) selectedCount += isSelected(i) ? 1 : 0;
    if (selectedCount == 0) {
      if (!deleteSelected) DeleteAllItems();
      return;
    }
    if (selectedCount == count) {
      if (deleteSelected) DeleteAllItems();
      return;
    }
  }
  bool applyToAllGiven = false;
  // Once the handler sets applyToAll, its canDelete answer is reused for every later candidate
  // without calling it again.
  bool applyToAllAnswer = true;
  TVirtualListViewItems kept;
  kept.reserve(items_.size());
  for (int32_t i = 0; i < count; ++i) {
    // deleteSelected chooses the side: true removes selected items, false removes the unselected
    // ones.
    bool remove = isSelected(i) == deleteSelected;
    if (remove && OnDeleteItem) {
      if (applyToAllGiven) {
        remove = applyToAllAnswer;
      } else {
        bool canDelete = true;
        bool applyToAll = false;
        OnDeleteItem(*this, i, items_[static_cast<size_t>(i)].ID, canDelete, applyToAll);
        remove = canDelete;
        if (applyToAll) {
          applyToAllGiven = true;
          applyToAllAnswer = canDelete;
        }
      }
    }
    // Survivors move into kept in their old order, so later indices shift down past each removed
    // item.
    if (!remove) kept.push_back(std::move(items_[static_cast<size_t>(i)]));
  }
  items_ = std::move(kept);
  // The view's selection is cleared because it is kept by position, which no longer matches the
  // rebuilt items.
  if (ClearViewSelection) ClearViewSelection();
  RefreshItemCount();
  if (OnDeletionDone) OnDeletionDone(*this);
  Changed();
}

void TVirtualListViewModel::DeleteAllItems() {
  items_.clear();
  RefreshItemCount();
  if (OnDeletionDone) OnDeletionDone(*this);
  Changed();
}

// Empties the list like DeleteAllItems but sends no deletion or change notification.
void TVirtualListViewModel::ClearItems() {
  items_.clear();
  RefreshItemCount();
}

void TVirtualListViewModel::ClearColumnsAndItems() {
  // A full model reset, since columns change as well as rows; zeroing shownCount_ inside it lets
  // later refreshes start from an empty view.
  beginResetModel();
  items_.clear();
  filtered_.clear();
  columnMap_.clear();
  columnInfos_.clear();
  headerCaptions_.clear();
  shownCount_ = 0;
  endResetModel();
}

void TVirtualListViewModel::SetChecked(int32_t index, bool checked) {
  if (index < 0 || index >= GetItemCount()) return;
  items_[static_cast<size_t>(index)].Checked = checked;
  Repaint();
}

// --- Update bracket ------------------------------------------------------------

void TVirtualListViewModel::EndUpdate() {
  updating_ = false;
  RefreshItemCount();
}

void TVirtualListViewModel::RefreshItemCount() {
  const int32_t wanted = filterOn_ ? static_cast<int32_t>(filtered_.size()) : GetItemCount();
  // Rows are added or taken at the end, as an owner-data list only learns a
  // count; the view keeps its selection by position.
  if (wanted > shownCount_) {
    // From 5 shown rows, a wanted count of 8 inserts rows 5 to 7 and a wanted count of 2 removes
    // rows 2 to 4; shownCount_ changes between begin and end so rowCount matches the announced
    // change.
    beginInsertRows(QModelIndex(), shownCount_, wanted - 1);
    shownCount_ = wanted;
    endInsertRows();
  } else if (wanted < shownCount_) {
    beginRemoveRows(QModelIndex(), wanted, shownCount_ - 1);
    shownCount_ = wanted;
    endRemoveRows();
  }
  // Kept positions may now show other items, so every row is repainted.
  Repaint();
}

int32_t TVirtualListViewModel::RowIndexOfPosition(int32_t position) const {
  if (position < 0) return -1;
  if (filterOn_) {
    // With the filter on, a position indexes filtered_, whose entry is the item index; a position
    // past either list gives -1.
    if (static_cast<size_t>(position) >= filtered_.size()) return -1;
    position = filtered_[static_cast<size_t>(position)];
  }
  return position < GetItemCount() ? position : -1;
}

void TVirtualListViewModel::Repaint() {
  // Announces the whole table as changed; with no rows or no columns there is no valid range to
  // announce.
  if (shownCount_ > 0 && !columnMap_.empty())
    emit dataChanged(index(0, 0), index(shownCount_ - 1, ListColumnCount() - 1));
}

// --- Columns -------------------------------------------------------------------

int32_t TVirtualListViewModel::IndexOfColumnInfo(TVirtualListViewColumnType type, int32_t typeIndex, bool create) {
  // Infos are keyed by column type and type index, so a second column for the same cell reuses the
  // existing info.
  for (size_t i = 0; i < columnInfos_.size(); ++i)
    if (columnInfos_[i].ColumnType == type && columnInfos_[i].TypeIndex == typeIndex) return static_cast<int32_t>(i);
  if (!create) return -1;
  TVirtualListViewColumnInfo info;
  info.ColumnType = type;
  info.TypeIndex = typeIndex;
  columnInfos_.push_back(std::move(info));
  return static_cast<int32_t>(columnInfos_.size()) - 1;
}

void TVirtualListViewModel::SetColumnInfo(int32_t index, int32_t columnId, TVirtualListViewColumnType type,
                                          const std::string &caption, int32_t typeIndex, int32_t width,
                                          Qt::Alignment alignment, TVirtualListViewFormatType format,
                                          TVirtualListViewEditType editType, const TStrArray &options) {
  if (index < 0 || index >= static_cast<int32_t>(columnInfos_.size())) return;
  TVirtualListViewColumnInfo &info = columnInfos_[static_cast<size_t>(index)];
  info.ColumnID = columnId;
  info.ColumnType = type;
  info.Caption = caption;
  info.TypeIndex = typeIndex;
  info.Width = width;
  info.Alignment = alignment;
  info.Format = format;
  info.EditType = editType;
  // An empty option list clears only the captions list.
  if (options.empty()) {
    info.Options.clear();
  } else if (type == vlvColCustomInt) {
    info.Options = options;
  } else if (type == vlvColCustomStr) {
    info.OptionMap.Items.clear();
    info.Options.clear();
    // Each entry is "key=text" with both sides trimmed, or one string used as both key and text:
    // "a = Apple" gives key "a" and caption "Apple". Options keeps the captions in entry order for
    // the drop-down.
    for (const std::string &entry : options) {
      const size_t eq = entry.find('=');
      const std::string key = eq == std::string::npos ? entry : Trim(std::string_view(entry).substr(0, eq));
      const std::string text = eq == std::string::npos ? entry : Trim(std::string_view(entry).substr(eq + 1));
      info.Options.push_back(text);
      info.OptionMap.Add(key, text);
    }
  }
  // A dynamic string column keeps the options it had.
}

int32_t TVirtualListViewModel::AddColumn(TVirtualListViewColumnType type, int32_t typeIndex,
                                         const std::string &caption, int32_t width, int32_t columnId,
                                         Qt::Alignment alignment, TVirtualListViewEditType editType,
                                         TVirtualListViewFormatType format, const TStrArray &options) {
  if (type == vlvColNone || typeIndex < 0) return -1;
  const int32_t setting = IndexOfColumnInfo(type, typeIndex, true);
  SetColumnInfo(setting, columnId, type, caption, typeIndex, width, alignment, format, editType, options);
  // The cell arrays grow to hold the new column's cell: type index 4 needs 5 cells. Every type
  // other than int columns is stored in the string cells.
  if (type == vlvColCustomInt)
    EnsureIntCellCount(typeIndex + 1);
  else
    EnsureStrCellCount(typeIndex + 1);
  // The new column is always appended, so its list column index is the old column count.
  const int32_t column = ListColumnCount();
  beginInsertColumns(QModelIndex(), column, column);
  columnMap_.push_back(setting);
  headerCaptions_.push_back(caption);
  endInsertColumns();
  return column;
}

void TVirtualListViewModel::SetColumnCaption(TVirtualListViewColumnType type, int32_t typeIndex,
                                             const std::string &caption) {
  const int32_t setting = IndexOfColumnInfo(type, typeIndex, false);
  if (setting < 0) return;
  columnInfos_[static_cast<size_t>(setting)].Caption = caption;
  UpdateHeaderCaptions();
}

void TVirtualListViewModel::UpdateHeaderCaptions() {
  // Captions are re-read from the infos for every list column, since several columns may share the
  // changed info.
  for (size_t c = 0; c < columnMap_.size(); ++c)
    headerCaptions_[c] = columnInfos_[static_cast<size_t>(columnMap_[c])].Caption;
  if (!columnMap_.empty()) emit headerDataChanged(Qt::Horizontal, 0, ListColumnCount() - 1);
}

bool TVirtualListViewModel::GetColumnTypeAndIndex(int32_t listColumn, TVirtualListViewColumnType &type,
                                                  int32_t &typeIndex) const {
  const TVirtualListViewColumnInfo *info = ColumnInfoOfListColumn(listColumn);
  // An unknown list column leaves type and typeIndex untouched and returns false.
  if (!info) return false;
  type = info->ColumnType;
  typeIndex = info->TypeIndex;
  return true;
}

const TVirtualListViewColumnInfo *TVirtualListViewModel::ColumnInfoOfListColumn(int32_t listColumn) const {
  if (listColumn < 0 || listColumn >= ListColumnCount()) return nullptr;
  const int32_t setting = columnMap_[static_cast<size_t>(listColumn)];
  // A map entry outside the infos is treated like an unknown column.
  if (setting < 0 || setting >= static_cast<int32_t>(columnInfos_.size())) return nullptr;
  return &columnInfos_[static_cast<size_t>(setting)];
}

void TVirtualListViewModel::EnsureStrCellCount(int32_t count) {
  // Zero empties every item's cells; any other count only grows them, so a smaller nonzero count
  // leaves the arrays as they are.
  if (count == 0) {
    strCellCount_ = 0;
    for (TVirtualListViewItem &item : items_) item.StrCells.clear();
  } else if (count > strCellCount_) {
    strCellCount_ = count;
    for (TVirtualListViewItem &item : items_) item.StrCells.resize(static_cast<size_t>(count));
  }
}

void TVirtualListViewModel::EnsureIntCellCount(int32_t count) {
  if (count == 0) {
    intCellCount_ = 0;
    for (TVirtualListViewItem &item : items_) item.IntCells.clear();
  } else if (count > intCellCount_) {
    intCellCount_ = count;
    for (TVirtualListViewItem &item : items_) item.IntCells.resize(static_cast<size_t>(count));
  }
}

// --- Cells ---------------------------------------------------------------------

std::string TVirtualListViewModel::GetCellText(int32_t index, int32_t listColumn) const {
  const TVirtualListViewColumnInfo *info = ColumnInfoOfListColumn(listColumn);
  // Gives the raw stored text used for editing, with int cells as decimal, and takes an item index
  // rather than a view position; "?" marks a bad row, column or missing cell.
  if (!info || info->ColumnType == vlvColNone || index < 0 || index >= GetItemCount()) return "?";
  const TVirtualListViewItem &item = items_[static_cast<size_t>(index)];
  const size_t cell = static_cast<size_t>(info->TypeIndex);
  if (info->ColumnType == vlvColCustomInt)
    return cell < item.IntCells.size() ? std::to_string(item.IntCells[cell]) : "?";
  return cell < item.StrCells.size() ? item.StrCells[cell] : "?";
}

bool TVirtualListViewModel::SetCellText(int32_t index, int32_t listColumn, const std::string &text) {
  const TVirtualListViewColumnInfo *info = ColumnInfoOfListColumn(listColumn);
  if (!info || info->ColumnType == vlvColNone || index < 0 || index >= GetItemCount()) return false;
  TVirtualListViewItem &item = items_[static_cast<size_t>(index)];
  const size_t cell = static_cast<size_t>(info->TypeIndex);
  if (info->ColumnType == vlvColCustomInt) {
    int32_t value = 0;
    // Int cells accept only text that parses as an integer after trimming; otherwise the cell
    // keeps its value and false is returned.
    if (cell >= item.IntCells.size() || !TryStrToInt(Trim(text), value)) return false;
    item.IntCells[cell] = value;
  } else {
    if (cell >= item.StrCells.size()) return false;
    item.StrCells[cell] = text;
  }
  return true;
}

std::string TVirtualListViewModel::FormatIntCell(const TVirtualListViewColumnInfo &info, int64_t value) const {
  // low is the lower 32 bits read as signed; bytes, percent and the default format use the full
  // 64-bit value instead.
  const int32_t low = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
  switch (info.Format) {
  case vlvFormatShowOption:
    // Shows the caption at the stored index, or the number itself when it lies outside the
    // options.
    if (low >= 0 && static_cast<size_t>(low) < info.Options.size()) return info.Options[static_cast<size_t>(low)];
    return std::to_string(low);
  case vlvFormatSecToHMS:
    return SecondsToHMS(low, ":");
  case vlvFormatSecToMSorHMS:
    return SecondsToMSOrHMS(low, ":");
  case vlvFormatBytesToBestUnit:
    return FormatFileSize(value);
  case vlvFormatFileDate: {
    TDateTime date = 0;
    // A packed value with fields out of range shows nothing.
    if (!DosDateTimeToDateTime(static_cast<uint32_t>(low), date)) return {};
    return FormatDateTimeByPattern("c", date);
  }
  case vlvFormat100To1Percent:
    // The stored value counts hundredths of a percent: 1250 shows as "12.50 %" with a '.'
    // separator.
    return HundredthsText(value, GetNumberFormat().decimalSeparator) + " %";
  case vlvFormatLeadingZeros2:
    return PadLeftUTF8(std::to_string(low), '0', 2);
  case vlvFormatLeadingZeros3:
    return PadLeftUTF8(std::to_string(low), '0', 3);
  case vlvFormatLeadingZeros4:
    return PadLeftUTF8(std::to_string(low), '0', 4);
  default:
    return std::to_string(value);
  }
}

std::string TVirtualListViewModel::GetCellDisplayText(int32_t index, int32_t listColumn) {
  const TVirtualListViewColumnInfo *info = ColumnInfoOfListColumn(listColumn);
  if (!info || index < 0 || index >= GetItemCount()) return {};
  TVirtualListViewItem &item = items_[static_cast<size_t>(index)];
  const size_t cell = static_cast<size_t>(info->TypeIndex);
  switch (info->ColumnType) {
  case vlvColCustomInt:
    // Int cells are formatted per the column's format; a missing cell shows empty.
    return cell < item.IntCells.size() ? FormatIntCell(*info, item.IntCells[cell]) : std::string();
  case vlvColCustomStr:
  case vlvColCustomStrDynamic: {
    std::string text = cell < item.StrCells.size() ? item.StrCells[cell] : std::string();
    // For dynamic columns the owner's handler supplies or changes the text, seeded with the stored
    // cell.
    if (info->ColumnType == vlvColCustomStrDynamic && OnFetchDynamicStrColumnContent) {
      int32_t id = item.ID;
      // The handler may touch the model; copy what is needed first.
      const TVirtualListViewFormatType format = info->Format;
      const int32_t typeIndex = info->TypeIndex;
      OnFetchDynamicStrColumnContent(*this, index, typeIndex, id, text);
      // The info pointer is re-read because the handler may have changed the column infos; option
      // lookup then applies only if the column was an option column before the call.
      info = ColumnInfoOfListColumn(listColumn);
      if (!info || format != vlvFormatShowOption) return text;
    }
    // The stored key is looked up in the option map, with the text itself given as the default.
    if (info->Format == vlvFormatShowOption) return info->OptionMap.GetValue(text, text);
    return text;
  }
  default:
    return {};
  }
}

TColor TVirtualListViewModel::CellFontColor(int32_t index, int32_t listColumn) const {
  const TVirtualListViewItem &item = items_[static_cast<size_t>(index)];
  // A per-column color exists only for list columns within ColumnFontColors; others use the row's
  // color.
  if (listColumn >= 0 && static_cast<size_t>(listColumn) < item.ColumnFontColors.size())
    return item.ColumnFontColors[static_cast<size_t>(listColumn)];
  return item.FontColor;
}

// --- Qt model --------------------------------------------------------------------

int TVirtualListViewModel::rowCount(const QModelIndex &parent) const {
  // The view sees shownCount_, not the item count, so rows appear only once RefreshItemCount
  // announces them.
  return parent.isValid() ? 0 : shownCount_;
}

int TVirtualListViewModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : ListColumnCount();
}

QVariant TVirtualListViewModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid()) return {};
  // Qt rows are view positions, mapped through the filter to item indices.
  const int32_t row = RowIndexOfPosition(index.row());
  const int32_t column = index.column();
  if (row < 0 || column >= ListColumnCount()) return {};
  const TVirtualListViewItem &item = items_[static_cast<size_t>(row)];
  switch (role) {
  case Qt::DisplayRole:
    // Dynamic columns call the owner's handler, which may change the model.
    return QString::fromStdString(const_cast<TVirtualListViewModel *>(this)->GetCellDisplayText(row, column));
  case Qt::DecorationRole: {
    // Icons appear only in the first column: with checkboxes the image is 0 or 1 by Checked,
    // otherwise the item's own image index, and an index outside images_ shows none.
    if (column != 0 || !showIcons_) return {};
    const int32_t image = checkboxes_ ? (item.Checked ? 1 : 0) : item.ImageIndex;
    if (image >= 0 && image < images_.size()) return images_[image];
    return {};
  }
  case Qt::TextAlignmentRole: {
    const TVirtualListViewColumnInfo *info = ColumnInfoOfListColumn(column);
    // Vertical centering is always added to the column's horizontal alignment.
    return QVariant::fromValue(Qt::Alignment((info ? info->Alignment : Qt::AlignLeft) | Qt::AlignVCenter));
  }
  case Qt::FontRole: {
    // A font is supplied only when custom drawing is on and the row has a style; each style flag
    // sets the matching attribute on a copy of baseFont_.
    if (defaultDraw_ || item.FontStyle == 0) return {};
    QFont font = baseFont_;
    font.setBold((item.FontStyle & vlvFontBold) != 0);
    font.setItalic((item.FontStyle & vlvFontItalic) != 0);
    font.setUnderline((item.FontStyle & vlvFontUnderline) != 0);
    font.setStrikeOut((item.FontStyle & vlvFontStrikeOut) != 0);
    return font;
  }
  case Qt::ForegroundRole:
    if (defaultDraw_) return {};
    return TColorToQColor(CellFontColor(row, column));
  default:
    return {};
  }
}

QVariant TVirtualListViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= ListColumnCount()) return {};
  // Captions come from headerCaptions_, kept in step by AddColumn and UpdateHeaderCaptions.
  if (role == Qt::DisplayRole) return QString::fromStdString(headerCaptions_[static_cast<size_t>(section)]);
  if (role == Qt::TextAlignmentRole) {
    const TVirtualListViewColumnInfo *info = ColumnInfoOfListColumn(section);
    return QVariant::fromValue(Qt::Alignment((info ? info->Alignment : Qt::AlignLeft) | Qt::AlignVCenter));
  }
  return {};
}

Qt::ItemFlags TVirtualListViewModel::flags(const QModelIndex &index) const {
  // The invalid index is the list background, which accepts drops; items can be selected and
  // dragged but never have children.
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

} // namespace ombrix
