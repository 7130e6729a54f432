#pragma once
// The file list's section of a settings document, and two small helpers.
#include "filelist/core/FileListTypes.h"

#include <cstdint>

namespace ombrix {

// Appends the type and returns its index (the old length).
int32_t AddToColumnTypeArr(TFileListViewColumnTypeArr &arr, TFileListViewColumnType type);
// 0, 1 and 2 stay; anything else gives 0.
int32_t IntToGroupingSortOrder(int32_t value);
// Loaded column widths are kept within 0..kMaxStoredColumnWidth.
constexpr int32_t kMaxStoredColumnWidth = 10000;

} // namespace ombrix
