#pragma once
// The column orders the columns dialog shows: the current one and the
// default one. Only column infos with DefaultColumn set take part.
#include "filelist/core/FileListCore.h"

namespace ombrix {

// The columns by their OrderIndex, each with Visible.
TFileListViewColumnVisInfoArray GetColumnOrder(const TFileListCore &core);
// The columns by their ListIndex, each with DefaultVisible.
TFileListViewColumnVisInfoArray GetDefaultColumnOrder(const TFileListCore &core);

} // namespace ombrix
