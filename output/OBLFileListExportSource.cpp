/*
 * Both sources answer the list output's queries: the core source forwards each one to the list
 * core unchanged, and the head source forwards everything to another source except the entries and
 * the format settings. The head source passes on only the first maxItems entries. When that leaves
 * entries out, it answers with its own copy of the format settings in which the six summary
 * switches are off. Otherwise it returns the list's own settings.
 */
#include "output/OBLFileListExportSource.h"

#include "filelist/core/FileListCore.h"

#include <algorithm>

namespace ombrix {

std::span<const TFileListViewItem> TFileListCoreExportSource::Items() const { return core_.Items(); }
std::span<const TFileListViewFolderInfo> TFileListCoreExportSource::FolderInfos() const {
  return core_.FolderInfos();
}
std::span<const TFileListViewVolumeInfo> TFileListCoreExportSource::VolumeInfos() const {
  return core_.VolumeInfos();
}
std::span<const TFileListViewTextInfo> TFileListCoreExportSource::TextInfos() const { return core_.TextInfos(); }
std::span<const TFileListViewAudioInfo> TFileListCoreExportSource::AudioInfos() const { return core_.AudioInfos(); }
std::span<const TFileListViewVideoInfo> TFileListCoreExportSource::VideoInfos() const { return core_.VideoInfos(); }
std::span<const TFileListViewImageInfo> TFileListCoreExportSource::ImageInfos() const { return core_.ImageInfos(); }
std::span<const TFileListViewDocumentInfo> TFileListCoreExportSource::DocumentInfos() const {
  return core_.DocumentInfos();
}
std::span<const TFileListViewAttributeInfo> TFileListCoreExportSource::AttributeInfos() const {
  return core_.AttributeInfos();
}
std::span<const TFileListViewCheckSumInfo> TFileListCoreExportSource::CheckSumInfos() const {
  return core_.CheckSumInfos();
}
const TFileListViewStrRes &TFileListCoreExportSource::Texts() const { return core_.Texts(); }
std::string TFileListCoreExportSource::GetFileCategoryCaption(int32_t category, bool plural) const {
  return core_.GetFileCategoryCaption(category, plural);
}
std::string TFileListCoreExportSource::GetStatusText(int32_t status) const { return core_.GetStatusText(status); }
const TFileListViewColumnTypeIndexRecArr &TFileListCoreExportSource::ExportColumns() const {
  return core_.ExportColumns;
}
bool TFileListCoreExportSource::ExportGroupOn() const { return core_.ExportGroupOn; }
const TFileListViewColumnTypeArr &TFileListCoreExportSource::ExportGroupColumns() const {
  return core_.ExportGroupColumns();
}
int32_t TFileListCoreExportSource::ExportGroupSortOrder() const { return core_.ExportGroupSortOrder; }
const TFileListViewExportFormatInfo &TFileListCoreExportSource::ExportFormatInfo() const {
  return core_.ExportFormatInfo();
}

// A negative maxItems counts as 0. With 10 entries, maxItems 4 gives count_ 4 and cut_ true, while
// maxItems 20 gives count_ 10 and cut_ false. cut_ reads count_, so count_ must stay declared
// before it.
TFileListExportSourceHead::TFileListExportSourceHead(const TFileListExportSource &list, int32_t maxItems)
    : list_(list), count_(std::min(list.Items().size(), static_cast<size_t>(std::max(maxItems, 0)))),
      cut_(count_ < list.Items().size()) {
  // Without a cut, info_ stays default and is never returned.
  if (!cut_) return;
  // The settings are copied once here, so later changes to the list's settings do not show while
  // the head is cut.
  info_ = list.ExportFormatInfo();
  info_.SummaryFileCount = info_.SummaryTotalSize = info_.SummaryDuration = false;
  info_.SummaryLines = info_.SummaryCharacters = info_.SummaryWords = false;
}

// A view into the list's own entry array, taken anew on each call.
std::span<const TFileListViewItem> TFileListExportSourceHead::Items() const { return list_.Items().first(count_); }

const TFileListViewExportFormatInfo &TFileListExportSourceHead::ExportFormatInfo() const {
  return cut_ ? info_ : list_.ExportFormatInfo();
}

} // namespace ombrix
