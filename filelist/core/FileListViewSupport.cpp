// What the widget asks of the core beyond adding and removal: the file limit,
// a new entry order from a drop, and the column state it hands back.
#include "filelist/core/FileListCore.h"

#include <algorithm>

namespace ombrix {

void TFileListCore::SetFileLimit(int32_t value) {
  if (value == FileLimit) return;
  FileLimit = value;
  if (value <= 0 || value >= ItemCount() || IsSearching()) return;
  NoteChange();
  // As after a removal the per-category records stay; the view must follow the
  // shorter list at once, or it would ask for rows that are gone.
  entries_.resize(static_cast<size_t>(value));
  duplicates_.Reindex(entries_);
  RefreshItemCount();
  if (services_.Readers) services_.Readers->EntriesRemoved();
}

bool TFileListCore::ApplyEntryOrder(const TIntArray &order) {
  if (order.size() != entries_.size()) return false;
  std::vector<uint8_t> seen(entries_.size(), 0);
  for (int32_t from : order) {
    if (from < 0 || static_cast<size_t>(from) >= entries_.size() || seen[static_cast<size_t>(from)]) return false;
    seen[static_cast<size_t>(from)] = 1;
  }
  NoteChange();
  TListArray<TFileListViewItem> reordered;
  reordered.reserve(entries_.size());
  for (int32_t from : order) reordered.push_back(std::move(entries_[static_cast<size_t>(from)]));
  entries_.swap(reordered);
  EntriesReordered();
  return true;
}

void TFileListCore::StoreColumnWidths(const TIntArray &viewWidths) {
  const size_t n = std::min(viewWidths.size(), visibleColumns_.size());
  for (size_t i = 0; i < n; ++i) {
    const int32_t info = visibleColumns_[i];
    if (info >= 0 && static_cast<size_t>(info) < columnInfos_.size())
      columnInfos_[static_cast<size_t>(info)].Width = viewWidths[i];
  }
}

void TFileListCore::SyncColumnVisibleFlags() {
  for (TFileListViewColumnInfo &info : columnInfos_) info.Visible = false;
  for (int32_t info : visibleColumns_)
    if (info >= 0 && static_cast<size_t>(info) < columnInfos_.size())
      columnInfos_[static_cast<size_t>(info)].Visible = true;
}

} // namespace ombrix
