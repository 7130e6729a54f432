#pragma once
// TSysIconsImageList: 16 x 16 icons for files and folders, fetched the first
// time they are needed and kept by image index. Ordinary files share one
// icon per extension (looked up in the MIME database by name alone, so no
// file is opened); executables, icon files and folders are asked for by path.
// Images are only ever appended, so an index stays valid for the list's life.
// Without an icon theme the style's standard file and folder icons stand in.
//
// Main thread only (it paints pixmaps).
#include "base/OBLHashTables.h"
#include "filelist/core/FileListInterfaces.h"

#include <QIcon>
#include <QPixmap>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QFileIconProvider;

namespace ombrix {

class TSysIconsImageList : public TFileListIconIndex {
public:
  static constexpr int32_t kIconSize = 16;
  static constexpr uint32_t kExtensionCacheBuckets = 263;

  TSysIconsImageList();
  ~TSysIconsImageList() override;

  // Mode 0: key is an upper-case extension without dot, cached per key.
  // Mode 1: key is the path of an existing file or folder, never cached.
  // Mode 2: the path's extension from the cache, else as mode 1.
  // -1 when no icon could be had.
  int32_t GetIconIndex(const std::string &keyOrPath, int32_t mode);
  // EXE and ICO files by path, every other file by extension ("" for none).
  int32_t GetFileIconIndex(const std::string &fileName);
  // The first folder asked for stands for every folder.
  int32_t GetFolderIconIndex(const std::string &folderPath);
  int32_t GetPathIconIndex(const std::string &path);

  // The published FolderIconIndex: -1 until the first folder icon was fetched.
  int32_t KnownFolderIconIndex() const { return folderIconIndex_; }
  int32_t Count() const { return static_cast<int32_t>(images_.size()); }
  // The image at index; a null pixmap outside the list.
  QPixmap Image(int32_t index) const;
  QIcon Icon(int32_t index) const;

  // TFileListIconIndex, for the core's entry fill.
  int32_t FolderIconIndex() override;
  int32_t FileIconIndex(const std::string &path, const std::string &ext) override;

  // Look-ups made so far, for tests: MIME database by name, path icons.
  int32_t MimeLookups() const { return mimeLookups_; }
  int32_t PathLookups() const { return pathLookups_; }

private:
  int32_t FetchByExtension(const std::string &ext);
  int32_t FetchByPath(const std::string &path);
  int32_t Append(const QIcon &icon, bool folder);

  TStrIntHashTable extensionCache_{kExtensionCacheBuckets};
  int32_t folderIconIndex_ = -1;
  std::vector<QPixmap> images_;
  std::vector<QIcon> icons_;
  std::unique_ptr<QFileIconProvider> provider_;
  int32_t mimeLookups_ = 0;
  int32_t pathLookups_ = 0;
};

} // namespace ombrix
