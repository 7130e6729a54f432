#include "filelist/core/FileListColumnOrder.h"

namespace ombrix {

namespace {

// One slot per position 0..N-1 (N the number of column infos); a later column
// info at the same position takes the slot, a position outside leaves the
// column out.
TFileListViewColumnVisInfoArray OrderByPosition(const TFileListViewColumnInfos &infos, bool byDefaultPosition) {
  const int32_t count = static_cast<int32_t>(infos.size());
  TIntArray byPosition(infos.size(), -1);
  for (int32_t i = 0; i < count; ++i) {
    const TFileListViewColumnInfo &info = infos[static_cast<size_t>(i)];
    if (!info.DefaultColumn) continue;
    const int32_t position = byDefaultPosition ? info.ListIndex : info.OrderIndex;
    if (position >= 0 && position < count) byPosition[static_cast<size_t>(position)] = i;
  }
  TFileListViewColumnVisInfoArray order;
  for (int32_t slot : byPosition) {
    if (slot < 0) continue;
    const TFileListViewColumnInfo &info = infos[static_cast<size_t>(slot)];
    order.push_back({slot, byDefaultPosition ? info.DefaultVisible : info.Visible});
  }
  return order;
}

} // namespace

TFileListViewColumnVisInfoArray GetColumnOrder(const TFileListCore &core) {
  return OrderByPosition(core.ColumnInfos(), false);
}

TFileListViewColumnVisInfoArray GetDefaultColumnOrder(const TFileListCore &core) {
  return OrderByPosition(core.ColumnInfos(), true);
}

bool TFileListCore::SetColumnListIndex(int32_t index, int32_t listIndex) {
  if (index < 0 || index >= static_cast<int32_t>(columnInfos_.size())) return false;
  columnInfos_[static_cast<size_t>(index)].ListIndex = listIndex;
  return true;
}

} // namespace ombrix
