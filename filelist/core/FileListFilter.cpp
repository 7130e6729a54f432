// Whether entries would still be admitted under the current switches and filters.
#include "base/OBLBasicPaths.h"
#include "base/OBLTextFiles.h"
#include "filelist/core/FileListCore.h"

namespace ombrix {

bool TFileListCore::ItemMatchesFilter(int32_t index) const {
  if (index < 0 || index >= ItemCount()) return false;
  const TFileListViewItem &e = Item(index);
  if (e.IsFolder ? !AddFolders : !AddFiles) return false;
  if (!nameFilter_.AllowAllNames && !nameFilter_.Matches(e.FullPath())) return false;
  if (!e.IsFolder && !extFilter_.AllowAllExtensions &&
      !extFilter_.Matches(ExtractFileExtNoDot(e.FileName()), false))
    return false;
  if (!AddHiddenFiles && e.Hidden) return false;
  // A folder or a vanished file reads as empty text and passes.
  if (AddOnlyTextFiles && !e.IsFolder && FileHasBinaryChars(e.FullPath())) return false;
  return true;
}

bool TFileListCore::AnyItemFailsFilter() const {
  for (int32_t i = 0; i < ItemCount(); ++i)
    if (!ItemMatchesFilter(i)) return true;
  return false;
}

} // namespace ombrix
