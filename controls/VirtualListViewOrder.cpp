// Sorting, the row filter and rearranging of TVirtualListViewModel.
#include "controls/OBLRowRearranging.h"
#include "controls/VirtualListViewModel.h"

#include "base/OBLUnicode.h"

namespace ombrix {

namespace {

// Returns -1, 0 or 1 so the caller can flip the order by multiplying with -1; byOrigPos compares
// the saved positions instead of the keys.
int Compare(const TVirtualListViewItem &a, const TVirtualListViewItem &b, bool byOrigPos, bool stringKeys) {
  if (byOrigPos) return a.OrigPos < b.OrigPos ? -1 : (a.OrigPos > b.OrigPos ? 1 : 0);
  if (stringKeys) {
    const int c = a.SortKeyStr.compare(b.SortKeyStr);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  return a.SortKeyInt < b.SortKeyInt ? -1 : (a.SortKeyInt > b.SortKeyInt ? 1 : 0);
}

} // namespace

// Hoare's partition with the middle row as pivot; the right part is taken by
// the loop, the left by recursion.
void TVirtualListViewModel::QuickSort(int32_t lo, int32_t hi, bool byOrigPos, bool descending, bool stringKeys) {
  // Descending multiplies every comparison by -1, so the same scans sort in reverse.
  const int sign = descending ? -1 : 1;
  while (lo < hi) {
    // Only the key fields and OrigPos are copied: swaps move rows in and out of the middle slot,
    // and a fixed copy keeps the pivot from changing during the partition.
    TVirtualListViewItem pivot;
    const TVirtualListViewItem &middle = items_[static_cast<size_t>((lo + hi) / 2)];
    pivot.SortKeyStr = middle.SortKeyStr;
    pivot.SortKeyInt = middle.SortKeyInt;
    pivot.OrigPos = middle.OrigPos;
    int32_t i = lo;
    int32_t j = hi;
    do {
      while (sign * Compare(items_[static_cast<size_t>(i)], pivot, byOrigPos, stringKeys) < 0) ++i;
      while (sign * Compare(items_[static_cast<size_t>(j)], pivot, byOrigPos, stringKeys) > 0) --j;
      if (i <= j) {
        if (i != j) std::swap(items_[static_cast<size_t>(i)], items_[static_cast<size_t>(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (lo < j) QuickSort(lo, j, byOrigPos, descending, stringKeys);
    lo = i;
  }
}

void TVirtualListViewModel::SortByColumn(TVirtualListViewColumnType type, int32_t typeIndex, bool descending) {
  if (GetItemCount() < 2) return;
  const bool stringKeys = type == vlvColCustomStr;
  // Only custom string and integer columns can be sorted; any other type returns without events.
  if (type != vlvColCustomStr && type != vlvColCustomInt) return;
  if (typeIndex < 0) return;
  const size_t cell = static_cast<size_t>(typeIndex);
  for (size_t i = 0; i < items_.size(); ++i) {
    TVirtualListViewItem &item = items_[i];
    // A row without that cell sorts as an empty string or 0, so such rows come first when
    // ascending; string keys are upper-cased so case does not decide their order.
    if (stringKeys)
      item.SortKeyStr = cell < item.StrCells.size() ? UTF8UpperCase(item.StrCells[cell]) : std::string();
    else
      item.SortKeyInt = cell < item.IntCells.size() ? item.IntCells[cell] : 0;
    // OrigPos records each row's place before sorting, for the stable pass below.
    if (SortStable) item.OrigPos = static_cast<int32_t>(i);
  }
  const int32_t last = GetItemCount() - 1;
  QuickSort(0, last, false, descending, stringKeys);
  // Quicksort is not stable, so each run of equal keys is re-sorted by OrigPos, always ascending.
  // Example: keys B, A, B at positions 0, 1, 2 sort to A and then the two Bs in either order; the
  // run of Bs is put back as position 0, then 2.
  if (SortStable) {
    int32_t runStart = 0;
    // i runs one past the last row so that the final run is closed too.
    for (int32_t i = 1; i <= last + 1; ++i) {
      const bool runEnds = i > last || Compare(items_[static_cast<size_t>(i - 1)], items_[static_cast<size_t>(i)],
                                               false, stringKeys) != 0;
      if (!runEnds) continue;
      if (i - 1 > runStart) QuickSort(runStart, i - 1, true, false, stringKeys);
      runStart = i;
    }
  }
  // Sorting changes which row sits at each list position, so the filtered index list is rebuilt;
  // without the filter the count is unchanged and a repaint suffices.
  if (filterOn_)
    ApplyFilter();
  else
    Repaint();
  if (OnSortingDone) OnSortingDone(*this);
  Changed();
}

void TVirtualListViewModel::SetFilterOn(bool value) {
  if (filterOn_ == value) return;
  filterOn_ = value;
  // Turning the filter off keeps filtered_ but shows every row again by refreshing the count.
  if (value)
    ApplyFilter();
  else
    RefreshItemCount();
}

void TVirtualListViewModel::ApplyFilter() {
  filtered_.clear();
  for (size_t r = 0; r < items_.size(); ++r) {
    const TVirtualListViewItem &item = items_[r];
    // Each row starts unmatched; each rule that applies to it overwrites match, so the last
    // applicable rule decides, and a row that no rule applies to is left out.
    bool match = false;
    for (const TVirtualListViewFilterRec &rule : filterRules_) {
      if (rule.TypeIndex < 0) continue;
      const size_t cell = static_cast<size_t>(rule.TypeIndex);
      if (rule.Kind == 0 && rule.ColumnType == vlvColCustomStr && cell < item.StrCells.size()) {
        const std::string &text = item.StrCells[cell];
        switch (rule.Operation) {
        case 0: match = text == rule.Text; break;
        case 1: match = text != rule.Text; break;
        case 2: match = text.find(rule.Text) != std::string::npos; break;
        case 3: match = text.rfind(rule.Text, 0) == 0; break;
        default: break;
        }
      } else if (rule.Kind == 1 && rule.ColumnType == vlvColCustomInt && cell < item.IntCells.size()) {
        if (rule.Operation == 0) match = item.IntCells[cell] == rule.Value;
        if (rule.Operation == 1) match = item.IntCells[cell] != rule.Value;
      }
    }
    if (match) filtered_.push_back(static_cast<int32_t>(r));
  }
  if (filterOn_) RefreshItemCount();
}

void TVirtualListViewModel::RearrangeItems(const TBooleanArray &selected, int32_t targetPosition) {
  // order lists, for each new position, the row index that moves there; rows are moved into a new
  // array rather than swapped in place.
  const TIntArray order = RearrangedRowOrder(GetItemCount(), selected, targetPosition);
  TVirtualListViewItems moved;
  moved.reserve(items_.size());
  for (int32_t from : order) moved.push_back(std::move(items_[static_cast<size_t>(from)]));
  items_ = std::move(moved);
  // The selection is cleared because the view's selected positions would now point at other rows.
  if (ClearViewSelection) ClearViewSelection();
  RefreshItemCount();
  if (OnRearrangingDone) OnRearrangingDone(*this);
  Changed();
}

} // namespace ombrix
