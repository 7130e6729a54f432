// String-table export and import of TVirtualListViewModel: one table row per
// row, [ID, Data,] [checked,] string cells, integer cells.
#include "controls/VirtualListViewModel.h"

#include "base/OBLBasicNumbers.h"

namespace ombrix {

namespace {

// Number of leading columns: two for ID and Data, one for the check mark.
int32_t PrefixWidth(bool withIds, bool withChecked) {
  return (withIds ? 2 : 0) + (withChecked ? 1 : 0);
}

} // namespace

void TVirtualListViewModel::SaveToStrArray2D(TStrArray2D &table, bool withIds, bool withChecked,
                                             bool withHeader) const {
  const int32_t prefix = PrefixWidth(withIds, withChecked);
  // width is what each row must have to load back; the header row is this wide, while data rows
  // take their length from the row's own cells.
  const size_t width = static_cast<size_t>(prefix + strCellCount_ + intCellCount_);
  table.clear();
  table.reserve(items_.size() + (withHeader ? 1 : 0));
  if (withHeader) {
    TStrArray header(width);
    // Prefix columns of the header stay empty; captions go after them, and any caption beyond
    // width is dropped.
    for (size_t c = 0; c < headerCaptions_.size(); ++c)
      if (static_cast<size_t>(prefix) + c < width) header[static_cast<size_t>(prefix) + c] = headerCaptions_[c];
    table.push_back(std::move(header));
  }
  for (const TVirtualListViewItem &item : items_) {
    TStrArray row;
    row.reserve(width);
    if (withIds) {
      row.push_back(std::to_string(item.ID));
      row.push_back(std::to_string(item.Data));
    }
    if (withChecked) row.push_back(BoolToStr01(item.Checked));
    row.insert(row.end(), item.StrCells.begin(), item.StrCells.end());
    for (int64_t value : item.IntCells) row.push_back(std::to_string(value));
    table.push_back(std::move(row));
  }
}

void TVirtualListViewModel::LoadFromStrArray2D(const TStrArray2D &table, bool withIds, bool withChecked, bool clear) {
  const bool wasUpdating = updating_;
  // Opening the bracket keeps each added row from refreshing the count; the caller's own bracket
  // state is restored at the end.
  updating_ = true;
  if (clear) items_.clear();
  const size_t prefix = static_cast<size_t>(PrefixWidth(withIds, withChecked));
  const size_t strCount = static_cast<size_t>(strCellCount_);
  const size_t width = prefix + strCount + static_cast<size_t>(intCellCount_);
  for (const TStrArray &row : table) {
    // Rows shorter than width are skipped; cells beyond it are ignored.
    if (row.size() < width) continue;
    const int32_t index = NewItem(0, false);
    // The reference is taken after NewItem because adding a row can reallocate the array.
    TVirtualListViewItem &item = items_[static_cast<size_t>(index)];
    size_t p = 0;
    if (withIds) {
      item.ID = StrToIntDef(row[0], 0);
      item.Data = StrToIntDef(row[1], 0);
      p = 2;
    }
    // Only the exact text "1" counts as checked.
    if (withChecked) item.Checked = row[p++] == "1";
    for (size_t s = 0; s < strCount; ++s) item.StrCells[s] = row[p++];
    for (int64_t &value : item.IntCells)
      if (!TryStrToInt64(row[p++], value)) value = 0;
  }
  updating_ = wasUpdating;
  // The count is refreshed only when no outer bracket is open.
  if (!updating_) RefreshItemCount();
}

} // namespace ombrix
