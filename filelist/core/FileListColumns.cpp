// The column registry operations, the visible columns and the column rebuild.
#include "filelist/core/FileListColumnRegistry.h"
#include "filelist/core/FileListCore.h"

namespace ombrix {

// Finds or creates the info for (type, subIndex) and then overwrites its settings. Adding a pair
// that already exists therefore updates that info instead of adding a second one. The returned
// value is its index into columnInfos_.
int32_t TFileListCore::AddColumn(TFileListViewColumnType type, int32_t subIndex, const std::string &caption,
                                 int32_t width, int32_t columnId, TAlignment alignment,
                                 TFileListViewEditType editType, TFileListViewFormatType formatType,
                                 const TStrArray &dropDownValues, bool defaultColumn, bool visible) {
  // With create set, FindColumnInfo never returns -1, so the indexing below stays inside the
  // vector.
  const int32_t index = FindColumnInfo(type, subIndex, true);
  TFileListViewColumnInfo &info = columnInfos_[static_cast<size_t>(index)];
  info.ColumnType = type;
  info.SubIndex = subIndex;
  SetColumnInfo(index, caption, width, columnId, alignment, editType, formatType, dropDownValues, defaultColumn,
                visible);
  return index;
}

// Searches linearly for the first info with both the same type and the same subIndex. With create
// false, a miss returns -1. Otherwise a fresh info with default settings is appended and its
// index, the new last one, is returned. visibleColumns_ and columnOrder_ hold these indices, and
// this function only appends.
int32_t TFileListCore::FindColumnInfo(TFileListViewColumnType type, int32_t subIndex, bool create) {
  for (size_t i = 0; i < columnInfos_.size(); ++i)
    if (columnInfos_[i].ColumnType == type && columnInfos_[i].SubIndex == subIndex) return static_cast<int32_t>(i);
  if (!create) return -1;
  TFileListViewColumnInfo info;
  info.ColumnType = type;
  info.SubIndex = subIndex;
  columnInfos_.push_back(std::move(info));
  return static_cast<int32_t>(columnInfos_.size()) - 1;
}

bool TFileListCore::SetColumnInfo(int32_t index, const std::string &caption, int32_t width, int32_t columnId,
                                  TAlignment alignment, TFileListViewEditType editType,
                                  TFileListViewFormatType formatType, const TStrArray &dropDownValues,
                                  bool defaultColumn, bool visible) {
  // An index outside columnInfos_ changes nothing and reports false.
  if (index < 0 || index >= static_cast<int32_t>(columnInfos_.size())) return false;
  TFileListViewColumnInfo &info = columnInfos_[static_cast<size_t>(index)];
  info.Alignment = alignment;
  info.Caption = caption;
  // Width and visibility are written both as defaults and as current values, so ResetSettings
  // later restores widths to exactly this value.
  info.DefaultWidth = width;
  info.Width = width;
  info.DefaultVisible = visible;
  info.Visible = visible;
  info.ColumnID = columnId;
  info.DefaultColumn = defaultColumn;
  info.EditType = editType;
  info.FormatType = formatType;
  info.DropDownValues = dropDownValues;
  return true;
}

bool TFileListCore::ClearAll() {
  if (IsSearching()) return false;
  // Counted as a change before anything is emptied, so an output comparing ChangeCount learns that
  // the list is gone.
  NoteChange();
  entries_.clear();
  ForgetListsRead();
  // The Bloom filter keeps its paths; the exact index must not point past the end.
  duplicates_.Reindex(entries_);
  // columnInfos_ is kept; only the lists of indices into it and the view's columns are emptied.
  visibleColumns_.clear();
  columnOrder_.clear();
  viewColumns_.clear();
  if (services_.Notifier) services_.Notifier->HeaderChanged(viewColumns_);
  // The arrays go too: results of running readers must not reach new slots.
  if (services_.Readers) services_.Readers->ListEmptied();
  // With no entries left, RefreshItemCount also empties every per-category array and the custom
  // values, then reports the new row count.
  RefreshItemCount();
  return true;
}

// Each pair is found or created, so an unknown (type, subIndex) gets a new hidden-by-default info.
// A pair given twice shows twice. A full rebuild of captions, widths and structure follows.
void TFileListCore::SetVisibleColumns(const TFileListViewColumnTypeIndexRecArr &pairs) {
  visibleColumns_.clear();
  for (const TFileListViewColumnTypeIndexRec &pair : pairs)
    visibleColumns_.push_back(FindColumnInfo(pair.ColumnType, pair.SubIndex, true));
  RebuildColumns(true, true, true);
}

void TFileListCore::SetVisibleColumnTypes(const TFileListViewColumnTypeArr &types) {
  TFileListViewColumnTypeIndexRecArr pairs;
  // Types alone always mean subIndex 0.
  for (TFileListViewColumnType type : types) pairs.push_back({type, 0});
  SetVisibleColumns(pairs);
}

void TFileListCore::SetVisibleColumnTypeList(TFileListViewColumnType t1, TFileListViewColumnType t2,
                                             TFileListViewColumnType t3, TFileListViewColumnType t4,
                                             TFileListViewColumnType t5, TFileListViewColumnType t6,
                                             TFileListViewColumnType t7, TFileListViewColumnType t8,
                                             TFileListViewColumnType t9) {
  TFileListViewColumnTypeArr types;
  // flvColNone arguments are dropped, so the defaulted trailing ones add nothing. For example,
  // (flvColName, flvColDate) yields two visible columns.
  for (TFileListViewColumnType t : {t1, t2, t3, t4, t5, t6, t7, t8, t9})
    if (t != flvColNone) types.push_back(t);
  SetVisibleColumnTypes(types);
}

// Position i in order becomes OrderIndex i even when earlier entries were skipped, so OrderIndex
// can have gaps. columnOrder_ receives every valid index, while visibleColumns_ receives only the
// visible ones, in the same order.
void TFileListCore::SetColumnOrder(const TFileListViewColumnVisInfoArray &order, bool rebuild, bool startReadOuts) {
  columnOrder_.clear();
  visibleColumns_.clear();
  for (size_t i = 0; i < order.size(); ++i) {
    const TFileListViewColumnVisInfoRec &pair = order[i];
    // Indices outside columnInfos_ are skipped without error.
    if (pair.ColumnInfoIndex < 0 || pair.ColumnInfoIndex >= static_cast<int32_t>(columnInfos_.size())) continue;
    columnOrder_.push_back(pair.ColumnInfoIndex);
    TFileListViewColumnInfo &info = columnInfos_[static_cast<size_t>(pair.ColumnInfoIndex)];
    info.Visible = pair.Visible;
    info.OrderIndex = static_cast<int32_t>(i);
    if (pair.Visible) visibleColumns_.push_back(pair.ColumnInfoIndex);
  }
  if (rebuild) RebuildColumns(true, true, true);
  if (startReadOuts) StartNeededReadOuts();
}

bool TFileListCore::GetColumnTypeAt(int32_t viewColumn, TFileListViewColumnType &type, int32_t &subIndex) const {
  // A view column outside the visible list resets both outputs to flvColNone and 0 and reports
  // false.
  if (viewColumn < 0 || viewColumn >= static_cast<int32_t>(visibleColumns_.size())) {
    type = flvColNone;
    subIndex = 0;
    return false;
  }
  const TFileListViewColumnInfo &info = columnInfos_[static_cast<size_t>(visibleColumns_[static_cast<size_t>(viewColumn)])];
  type = info.ColumnType;
  subIndex = info.SubIndex;
  return true;
}

bool TFileListCore::IsColumnVisible(TFileListViewColumnType type) const {
  for (int32_t index : visibleColumns_)
    if (columnInfos_[static_cast<size_t>(index)].ColumnType == type) return true;
  return false;
}

// Sets one bit per checksum slot of a visible column; types whose slot is negative add nothing.
// For example, visible columns in slots 0 and 2 give mask 5.
uint32_t TFileListCore::VisibleCheckSumColumnsMask() const {
  uint32_t mask = 0;
  for (int32_t index : visibleColumns_) {
    const int32_t slot = CheckSumSlotOfColumnType(columnInfos_[static_cast<size_t>(index)].ColumnType);
    if (slot >= 0) mask |= 1u << slot;
  }
  return mask;
}

void TFileListCore::RebuildColumns(bool captions, bool widths, bool structure) {
  // While suppressed, nothing happens at all: no header notice and no checksum start.
  if (ColumnRebuildSuppressed) return;
  auto infoAt = [&](size_t i) -> const TFileListViewColumnInfo & {
    return columnInfos_[static_cast<size_t>(visibleColumns_[i])];
  };
  // Grows by appending captions from the infos; the width starts at 0 when widths are set below
  // anyway.
  if (structure && viewColumns_.size() != visibleColumns_.size()) {
    while (viewColumns_.size() < visibleColumns_.size()) {
      const TFileListViewColumnInfo &info = infoAt(viewColumns_.size());
      viewColumns_.push_back({info.Caption, widths ? 0 : info.Width, info.Alignment});
    }
    // The while loop has already brought the size up, so this resize only ever shrinks.
    viewColumns_.resize(visibleColumns_.size()); // deletes from the last one down
  }
  // Without a structure rebuild the two lists can differ in length; only their common prefix is
  // updated.
  const size_t shown = std::min(viewColumns_.size(), visibleColumns_.size());
  TIntArray storedWidths;
  for (size_t i = 0; i < shown; ++i) {
    const TFileListViewColumnInfo &info = infoAt(i);
    if (captions) viewColumns_[i].Caption = info.Caption;
    if (structure) viewColumns_[i].Alignment = info.Alignment;
    if (widths) {
      // With auto-size, the stored widths are collected and scaled together, because each scaled
      // width depends on the sum of all of them.
      if (columnAutoSize_)
        storedWidths.push_back(info.Width);
      else
        viewColumns_[i].Width = info.Width;
    }
  }
  if (widths && columnAutoSize_) {
    // AutoSizeColumnWidths returns as many widths as it was given, so scaled[i] exists for every i
    // below shown.
    const TIntArray scaled = AutoSizeColumnWidths(storedWidths, clientWidth_);
    for (size_t i = 0; i < shown; ++i) viewColumns_[i].Width = scaled[i];
  }
  if (services_.Notifier) services_.Notifier->HeaderChanged(viewColumns_);
  // A checksum start rehashes what it does not hold yet; ask for one only when
  // a checksum column became visible that was not there at the last start.
  if (switches_.CheckSums) {
    const uint32_t visible = VisibleCheckSumColumnsMask();
    // Bits visible now but absent at the last start: last 0b01 and now 0b11 give 0b10, which
    // starts the checksum reader from the start.
    if ((visible & ~checkSumColumnsAtLastStart_) != 0) StartReader(flrcCheckSums, true);
  }
}

void TFileListCore::SetColumnAutoSize(bool value) {
  columnAutoSize_ = value;
  // Only widths change, so captions and structure are left alone.
  RebuildColumns(false, true, false);
}

void TFileListCore::SetClientWidth(int32_t width) {
  // An unchanged width skips the rebuild.
  if (width == clientWidth_) return;
  clientWidth_ = width;
  RebuildColumns(false, true, false);
}

} // namespace ombrix
