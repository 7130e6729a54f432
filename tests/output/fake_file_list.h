/*
 * Gives the output tests an export source whose entries and per-category record vectors the test
 * fills directly, exposed as spans through the TFileListExportSource overrides. Add appends an
 * entry and derives its extension and category from the path. Each record adder then appends one
 * record and stores its index in the last entry, so a record must be added right after its entry.
 * Columns, grouping and date formats are public members with defaults a test can overwrite.
 * TScopedSeparators swaps the decimal and thousands separators in the global format settings for
 * the lifetime of one object.
 */
#pragma once
// A file list for the output tests: entries and per-category records set up
// directly, settings as plain members, texts with their English defaults.
#include "filelist/core/FileListCategories.h"
#include "output/OBLFileListExportSource.h"

#include <string>
#include <vector>

namespace outtest {

using namespace ombrix;

class TFakeFileList : public TFileListExportSource {
public:
  TFakeFileList() : texts(DefaultFileListTexts()), status(DefaultStatusTexts()) {
    // All four date kinds get the same pattern, so the expected date texts do not depend on the
    // column.
    format.DateFormatModified = format.DateFormatCreated = format.DateFormatAccessed = format.DateFormatDate =
        "yyyy-mm-dd hh:nn:ss";
  }

  // Adds a file (or folder) entry with the extension and category taken from
  // the path; no category record.
  TFileListViewItem &Add(const std::string &path, int64_t size = 0, bool folder = false) {
    TFileListViewItem item;
    item.SetFullPath(path);
    item.IsFolder = folder;
    item.Size = size;
    if (folder) {
      item.SetExt(pool.Intern("DIR"));
      item.FileCategory = fcFolder;
    } else {
      std::string ext;
      // When there is no slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is the
      // name; "a/b.tar.gz" gives the name "b.tar.gz".
      const std::string name = path.substr(path.rfind('/') + 1);
      const size_t dot = name.rfind('.');
      // Only the part after the last dot counts ("b.tar.gz" gives "gz"); dot > 0 leaves a name
      // like ".profile" without an extension, and "x." gives an empty one.
      if (dot != std::string::npos && dot > 0) ext = name.substr(dot + 1);
      // Only ASCII letters are upper-cased, so "gz" becomes "GZ" and other bytes stay as they are.
      for (char &c : ext)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      item.SetExt(pool.Intern(ext));
      item.FileCategory = static_cast<int8_t>(GetFileCategory(ext));
    }
    items.push_back(std::move(item));
    // The reference points into the vector and is valid only until the next Add reallocates it.
    return items.back();
  }
  TFileListViewItem &Last() { return items.back(); }

  // Record adders: append the record and point the last entry at it.
  TFileListViewAudioInfo &AddAudio(const TFileListViewAudioInfo &info = {}) {
    audio.push_back(info);
    // The entry keeps the record's position in its vector, not a pointer, so later pushes cannot
    // leave it dangling.
    items.back().AudioInfoIndex = static_cast<int32_t>(audio.size() - 1);
    return audio.back();
  }
  TFileListViewVideoInfo &AddVideo(const TFileListViewVideoInfo &info = {}) {
    video.push_back(info);
    items.back().VideoInfoIndex = static_cast<int32_t>(video.size() - 1);
    return video.back();
  }
  TFileListViewImageInfo &AddImage(const TFileListViewImageInfo &info = {}) {
    image.push_back(info);
    items.back().ImageInfoIndex = static_cast<int32_t>(image.size() - 1);
    return image.back();
  }
  TFileListViewTextInfo &AddText(const TFileListViewTextInfo &info = {}) {
    text.push_back(info);
    items.back().TextInfoIndex = static_cast<int32_t>(text.size() - 1);
    return text.back();
  }
  TFileListViewDocumentInfo &AddDocument(const TFileListViewDocumentInfo &info = {}) {
    document.push_back(info);
    items.back().DocumentInfoIndex = static_cast<int32_t>(document.size() - 1);
    return document.back();
  }
  // The rating and the link are the only fields set; the link text is interned in the list's own
  // pool.
  TFileListViewAttributeInfo &AddAttributes(int32_t rating, const std::string &link) {
    TFileListViewAttributeInfo info;
    info.Rating = rating;
    info.Link = pool.Intern(link);
    attributes.push_back(info);
    items.back().AttributeInfoIndex = static_cast<int32_t>(attributes.size() - 1);
    return attributes.back();
  }
  TFileListViewFolderInfo &AddFolderInfo(const TFileListViewFolderInfo &info) {
    folders.push_back(info);
    items.back().FolderInfoIndex = static_cast<int32_t>(folders.size() - 1);
    return folders.back();
  }
  void AddVolume(const std::string &name) {
    TFileListViewVolumeInfo info;
    info.VolumeName = pool.Intern(name);
    volumes.push_back(info);
    items.back().VolumeInfoIndex = static_cast<int32_t>(volumes.size() - 1);
  }
  TFileListViewCheckSumInfo &AddCheckSums() {
    // A default record is appended and returned for the test to fill in.
    checksums.emplace_back();
    items.back().CheckSumInfoIndex = static_cast<int32_t>(checksums.size() - 1);
    return checksums.back();
  }
  void SetColumns(std::initializer_list<TFileListViewColumnType> types) {
    columns.clear();
    // Each column is stored with 0 as its second field.
    for (auto t : types) columns.push_back({t, 0});
  }

  std::span<const TFileListViewItem> Items() const override { return items; }
  std::span<const TFileListViewFolderInfo> FolderInfos() const override { return folders; }
  std::span<const TFileListViewVolumeInfo> VolumeInfos() const override { return volumes; }
  std::span<const TFileListViewTextInfo> TextInfos() const override { return text; }
  std::span<const TFileListViewAudioInfo> AudioInfos() const override { return audio; }
  std::span<const TFileListViewVideoInfo> VideoInfos() const override { return video; }
  std::span<const TFileListViewImageInfo> ImageInfos() const override { return image; }
  std::span<const TFileListViewDocumentInfo> DocumentInfos() const override { return document; }
  std::span<const TFileListViewAttributeInfo> AttributeInfos() const override { return attributes; }
  std::span<const TFileListViewCheckSumInfo> CheckSumInfos() const override { return checksums; }
  const TFileListViewStrRes &Texts() const override { return texts; }
  std::string GetFileCategoryCaption(int32_t category, bool plural) const override {
    // Only categories 0 to 12 are looked up; any other value gives an empty caption.
    if (category < 0 || category > 12) return {};
    return plural ? texts.CategoryPlural[size_t(category)] : texts.CategorySingular[size_t(category)];
  }
  std::string GetStatusText(int32_t s) const override {
    // A status outside the table gives "?" rather than failing.
    return s < 0 || size_t(s) >= status.size() ? "?" : status[size_t(s)];
  }
  const TFileListViewColumnTypeIndexRecArr &ExportColumns() const override { return columns; }
  bool ExportGroupOn() const override { return groupOn; }
  const TFileListViewColumnTypeArr &ExportGroupColumns() const override { return groupColumns; }
  int32_t ExportGroupSortOrder() const override { return groupSortOrder; }
  const TFileListViewExportFormatInfo &ExportFormatInfo() const override { return format; }

  TFileListStringPool pool;
  std::vector<TFileListViewItem> items;
  std::vector<TFileListViewFolderInfo> folders;
  std::vector<TFileListViewVolumeInfo> volumes;
  std::vector<TFileListViewTextInfo> text;
  std::vector<TFileListViewAudioInfo> audio;
  std::vector<TFileListViewVideoInfo> video;
  std::vector<TFileListViewImageInfo> image;
  std::vector<TFileListViewDocumentInfo> document;
  std::vector<TFileListViewAttributeInfo> attributes;
  std::vector<TFileListViewCheckSumInfo> checksums;
  TFileListViewStrRes texts;
  TStrArray status;
  // By default the export has the name, size, date and path columns.
  TFileListViewColumnTypeIndexRecArr columns{{flvColName, 0}, {flvColSize, 0}, {flvColDate, 0}, {flvColPath, 0}};
  bool groupOn = false;
  // Grouping is off by default; the group column is used only once groupOn is set.
  TFileListViewColumnTypeArr groupColumns{flvColType};
  int32_t groupSortOrder = 0;
  TFileListViewExportFormatInfo format;
};

// Sets base's locale value for one test and puts the old one back.
class TScopedSeparators {
public:
  // The current settings are copied first, so the destructor can put them back whole.
  TScopedSeparators(const std::string &decimal, const std::string &thousands) : saved_(FormatSettings()) {
    TFormatSettings s = saved_;
    s.numbers.decimalSeparator = decimal;
    s.numbers.thousandsSeparator = thousands;
    SetFormatSettings(s);
  }
  ~TScopedSeparators() { SetFormatSettings(saved_); }

private:
  TFormatSettings saved_;
};

} // namespace outtest
