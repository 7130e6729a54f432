#pragma once
// What the list output reads of the file list, as a small read-only
// interface: the entries in list order, the per-category records, the list's
// texts and its output settings. The real list answers through
// TFileListCoreExportSource; tests give a fake. The table, group and summary
// operations (OBLFileListExport.h, OBLFileListExportGroups.h) take it.
//
// Main thread only, like the list itself: the arrays change only through the
// readers' merges on that thread, so a table never sees a half-merged array.
#include "base/OBLBasicTypes.h"
#include "filelist/core/FileListExportSettings.h"
#include "filelist/core/FileListItem.h"
#include "filelist/core/FileListTexts.h"
#include "filelist/core/FileListTypes.h"

#include <cstdint>
#include <span>
#include <string>

namespace ombrix {

class TFileListCore;

class TFileListExportSource {
public:
  virtual ~TFileListExportSource() = default;

  // Entries in list order (= output order).
  virtual std::span<const TFileListViewItem> Items() const = 0;
  // The per-category arrays an entry's slot fields index into.
  virtual std::span<const TFileListViewFolderInfo> FolderInfos() const = 0;
  virtual std::span<const TFileListViewVolumeInfo> VolumeInfos() const = 0;
  virtual std::span<const TFileListViewTextInfo> TextInfos() const = 0;
  virtual std::span<const TFileListViewAudioInfo> AudioInfos() const = 0;
  virtual std::span<const TFileListViewVideoInfo> VideoInfos() const = 0;
  virtual std::span<const TFileListViewImageInfo> ImageInfos() const = 0;
  virtual std::span<const TFileListViewDocumentInfo> DocumentInfos() const = 0;
  virtual std::span<const TFileListViewAttributeInfo> AttributeInfos() const = 0;
  virtual std::span<const TFileListViewCheckSumInfo> CheckSumInfos() const = 0;

  // The list's texts: file, line, character and word words, "Colors", "File List".
  virtual const TFileListViewStrRes &Texts() const = 0;
  // Caption of a file category from the list's texts; empty outside 0..12.
  virtual std::string GetFileCategoryCaption(int32_t category, bool plural) const = 0;
  // "?" outside the status range.
  virtual std::string GetStatusText(int32_t status) const = 0;

  // Output settings.
  virtual const TFileListViewColumnTypeIndexRecArr &ExportColumns() const = 0;
  virtual bool ExportGroupOn() const = 0;
  virtual const TFileListViewColumnTypeArr &ExportGroupColumns() const = 0;
  virtual int32_t ExportGroupSortOrder() const = 0;
  virtual const TFileListViewExportFormatInfo &ExportFormatInfo() const = 0;

  // Conveniences over the above.
  int32_t ItemCount() const { return static_cast<int32_t>(Items().size()); }
  const TFileListViewItem &Item(int32_t index) const { return Items()[static_cast<size_t>(index)]; }
  // The record a slot field selects; nullptr for a negative slot (no
  // information, or not read yet) and for one past the array.
  const TFileListViewFolderInfo *FolderInfo(int32_t slot) const { return At(FolderInfos(), slot); }
  const TFileListViewVolumeInfo *VolumeInfo(int32_t slot) const { return At(VolumeInfos(), slot); }
  const TFileListViewTextInfo *TextInfo(int32_t slot) const { return At(TextInfos(), slot); }
  const TFileListViewAudioInfo *AudioInfo(int32_t slot) const { return At(AudioInfos(), slot); }
  const TFileListViewVideoInfo *VideoInfo(int32_t slot) const { return At(VideoInfos(), slot); }
  const TFileListViewImageInfo *ImageInfo(int32_t slot) const { return At(ImageInfos(), slot); }
  const TFileListViewDocumentInfo *DocumentInfo(int32_t slot) const { return At(DocumentInfos(), slot); }
  const TFileListViewAttributeInfo *AttributeInfo(int32_t slot) const { return At(AttributeInfos(), slot); }
  const TFileListViewCheckSumInfo *CheckSumInfo(int32_t slot) const { return At(CheckSumInfos(), slot); }
  // Grouping is in force only when switched on and with group columns.
  bool GroupingInForce() const { return ExportGroupOn() && !ExportGroupColumns().empty(); }

private:
  template <typename T> static const T *At(std::span<const T> array, int32_t slot) {
    return slot >= 0 && static_cast<size_t>(slot) < array.size() ? &array[static_cast<size_t>(slot)] : nullptr;
  }
};

// The real list behind the interface. It holds a reference: the core must
// outlive it.
class TFileListCoreExportSource : public TFileListExportSource {
public:
  explicit TFileListCoreExportSource(const TFileListCore &core) : core_(core) {}

  std::span<const TFileListViewItem> Items() const override;
  std::span<const TFileListViewFolderInfo> FolderInfos() const override;
  std::span<const TFileListViewVolumeInfo> VolumeInfos() const override;
  std::span<const TFileListViewTextInfo> TextInfos() const override;
  std::span<const TFileListViewAudioInfo> AudioInfos() const override;
  std::span<const TFileListViewVideoInfo> VideoInfos() const override;
  std::span<const TFileListViewImageInfo> ImageInfos() const override;
  std::span<const TFileListViewDocumentInfo> DocumentInfos() const override;
  std::span<const TFileListViewAttributeInfo> AttributeInfos() const override;
  std::span<const TFileListViewCheckSumInfo> CheckSumInfos() const override;
  const TFileListViewStrRes &Texts() const override;
  std::string GetFileCategoryCaption(int32_t category, bool plural) const override;
  std::string GetStatusText(int32_t status) const override;
  const TFileListViewColumnTypeIndexRecArr &ExportColumns() const override;
  bool ExportGroupOn() const override;
  const TFileListViewColumnTypeArr &ExportGroupColumns() const override;
  int32_t ExportGroupSortOrder() const override;
  const TFileListViewExportFormatInfo &ExportFormatInfo() const override;

private:
  const TFileListCore &core_;
};

// The first entries of a list and nothing else, for the preview: every
// writer then does work in proportion to what the preview shows, whatever the
// list's length. When entries are left out the summary is switched off, as
// its totals would count only the entries shown. It holds a reference: the
// list must outlive it.
class TFileListExportSourceHead : public TFileListExportSource {
public:
  TFileListExportSourceHead(const TFileListExportSource &list, int32_t maxItems);

  // True when the list has more entries than are passed on.
  bool Cut() const { return cut_; }

  std::span<const TFileListViewItem> Items() const override;
  std::span<const TFileListViewFolderInfo> FolderInfos() const override { return list_.FolderInfos(); }
  std::span<const TFileListViewVolumeInfo> VolumeInfos() const override { return list_.VolumeInfos(); }
  std::span<const TFileListViewTextInfo> TextInfos() const override { return list_.TextInfos(); }
  std::span<const TFileListViewAudioInfo> AudioInfos() const override { return list_.AudioInfos(); }
  std::span<const TFileListViewVideoInfo> VideoInfos() const override { return list_.VideoInfos(); }
  std::span<const TFileListViewImageInfo> ImageInfos() const override { return list_.ImageInfos(); }
  std::span<const TFileListViewDocumentInfo> DocumentInfos() const override { return list_.DocumentInfos(); }
  std::span<const TFileListViewAttributeInfo> AttributeInfos() const override { return list_.AttributeInfos(); }
  std::span<const TFileListViewCheckSumInfo> CheckSumInfos() const override { return list_.CheckSumInfos(); }
  const TFileListViewStrRes &Texts() const override { return list_.Texts(); }
  std::string GetFileCategoryCaption(int32_t category, bool plural) const override {
    return list_.GetFileCategoryCaption(category, plural);
  }
  std::string GetStatusText(int32_t status) const override { return list_.GetStatusText(status); }
  const TFileListViewColumnTypeIndexRecArr &ExportColumns() const override { return list_.ExportColumns(); }
  bool ExportGroupOn() const override { return list_.ExportGroupOn(); }
  const TFileListViewColumnTypeArr &ExportGroupColumns() const override { return list_.ExportGroupColumns(); }
  int32_t ExportGroupSortOrder() const override { return list_.ExportGroupSortOrder(); }
  const TFileListViewExportFormatInfo &ExportFormatInfo() const override;

private:
  const TFileListExportSource &list_;
  size_t count_;
  bool cut_;
  TFileListViewExportFormatInfo info_;
};

} // namespace ombrix
