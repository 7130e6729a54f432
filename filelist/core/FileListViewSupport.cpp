// What the widget asks of the core beyond adding and removal: the file limit,
// a new entry order from a drop, and the column state it hands back.
#include "filelist/core/FileListCore.h"

#include <algorithm>

namespace ombrix {

void TFileListCore::SetFileLimit(int32_t value) {
  if (value == FileLimit) return;
  FileLimit = value;
  if (value <= 0 || value >= ItemCount() || IsSearching()) return;
  // As after a removal the per-category records stay; the view must follow the
  // shorter list at once, or it would ask for rows that are gone.
  TFileListDuplicateFilter::TReindexRoom room = duplicates_.PrepareReindex(static_cast<size_t>(value));
  NoteChange();
  entries_.resize(static_cast<size_t>(value));
  duplicates_.Reindex(entries_, std::move(room));
  RefreshItemCount();
  if (services_.Readers) services_.Readers->EntriesRemoved();
}

bool TFileListCore::ApplyEntryOrder(const TIntArray &order) {
  // In place, as a sort moves them: no second array of entries, and memory
  // that runs out leaves the order as it was.
  if (!MoveEntriesToOrder(order)) return false;
  if (services_.Notifier) services_.Notifier->RowsReordered();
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
