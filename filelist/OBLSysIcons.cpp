/*
 * Turns a file name, extension or path into an index in the icon list. A request goes to the
 * extension cache, to the MIME database by name, or to a fetch by path. Every picture found passes
 * through Append, which makes it one 16 x 16 pixmap and stores it in two parallel vectors, images_
 * and icons_, so one index serves both Image and Icon. Only extension results are cached, plus the
 * folder icon, which the first successful call of either folder method fixes for all later
 * folders.
 */
#include "filelist/OBLSysIcons.h"

#include "base/OBLBasicPaths.h"
#include "base/OBLUnicode.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>
#include <QStyle>

#include <sys/stat.h>

namespace ombrix {

namespace {

QString FromUtf8Path(const std::string &path) { return QString::fromUtf8(path.data(), qsizetype(path.size())); }

// Regular files only: a FIFO or a device would block or never end.
bool IsRegularFile(const std::string &path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool PathExists(const std::string &path, bool &isFolder) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  isFolder = S_ISDIR(st.st_mode);
  return true;
}

// An icon file's own picture, read with the image reader's allocation limit;
// the entry nearest 16 px when the file holds several.
QIcon IconFromIcoFile(const std::string &path) {
  if (!IsRegularFile(path)) return {};
  QImageReader reader(FromUtf8Path(path));
  QIcon icon;
  // Each frame read becomes one size of the icon, and QIcon::pixmap in Append later picks the size
  // to scale from. Reading stops at the first unreadable frame, when there is no next image, or
  // after 64 frames.
  for (int frame = 0; frame < 64; ++frame) {
    QImage image = reader.read();
    if (image.isNull()) break;
    icon.addPixmap(QPixmap::fromImage(image));
    if (!reader.jumpToNextImage()) break;
  }
  return icon;
}

} // namespace

TSysIconsImageList::TSysIconsImageList() : provider_(std::make_unique<QFileIconProvider>()) {}
TSysIconsImageList::~TSysIconsImageList() = default;

int32_t TSysIconsImageList::Append(const QIcon &icon, bool folder) {
  QPixmap pixmap;
  if (!icon.isNull()) pixmap = icon.pixmap(kIconSize, kIconSize);
  if (pixmap.isNull()) {
    // No icon theme: the style's own pictures.
    QStyle *style = QApplication::style();
    pixmap = style->standardIcon(folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon).pixmap(kIconSize, kIconSize);
  }
  if (pixmap.isNull()) return -1;
  // For example, a 32 x 32 picture is scaled to 16 x 16 and drawn at (0, 0), while a 10 x 12 one
  // is drawn unscaled at (3, 2).
  if (pixmap.width() != kIconSize || pixmap.height() != kIconSize) {
    // Always one 16 x 16 image, smaller pictures centred.
    QPixmap square(kIconSize, kIconSize);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    const QPixmap scaled = pixmap.width() > kIconSize || pixmap.height() > kIconSize
                               ? pixmap.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                               : pixmap;
    painter.drawPixmap((kIconSize - scaled.width()) / 2, (kIconSize - scaled.height()) / 2, scaled);
    painter.end();
    pixmap = square;
  }
  images_.push_back(pixmap);
  // The QIcon is built from the same finished pixmap, so Image and Icon agree at every index.
  icons_.emplace_back(pixmap);
  // Entries are only ever pushed, never removed, so this index stays valid for the list's life.
  return static_cast<int32_t>(images_.size()) - 1;
}

int32_t TSysIconsImageList::FetchByExtension(const std::string &ext) {
  ++mimeLookups_;
  // Built once and shared by every list in the process.
  static const QMimeDatabase database;
  // By name alone: "x." plus the extension never touches the file system.
  const QMimeType type =
      database.mimeTypeForFile(QStringLiteral("x.") + QString::fromUtf8(ext.data(), qsizetype(ext.size())).toLower(),
                               QMimeDatabase::MatchExtension);
  QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
  return Append(icon, false);
}

int32_t TSysIconsImageList::FetchByPath(const std::string &path) {
  ++pathLookups_;
  bool isFolder = false;
  if (path.empty() || !PathExists(path, isFolder)) return -1;
  // An unreadable icon file still gets the style's file picture from Append, so the provider below
  // is reached only when Append returns -1.
  if (!isFolder && UTF8UpperCase(ExtractFileExtNoDot(path)) == "ICO") {
    const int32_t index = Append(IconFromIcoFile(path), false);
    if (index >= 0) return index;
  }
  return Append(provider_->icon(QFileInfo(FromUtf8Path(path))), isFolder);
}

int32_t TSysIconsImageList::GetIconIndex(const std::string &keyOrPath, int32_t mode) {
  switch (mode) {
  case 0: {
    // A stored -1 counts as absent, so an extension that gave no icon is looked up again on the
    // next request.
    const int32_t cached = extensionCache_.GetValue(keyOrPath, -1);
    if (cached >= 0) return cached;
    const int32_t index = FetchByExtension(keyOrPath);
    extensionCache_.SetValue(keyOrPath, index);
    return index;
  }
  case 2: {
    // Mode 2 only reads the cache and never writes to it. Its key is upper-cased here to match the
    // keys that mode 0 stores.
    const int32_t cached = extensionCache_.GetValue(UTF8UpperCase(ExtractFileExtNoDot(keyOrPath)), -1);
    if (cached >= 0) return cached;
    return FetchByPath(keyOrPath);
  }
  default:
    return FetchByPath(keyOrPath);
  }
}

int32_t TSysIconsImageList::GetFileIconIndex(const std::string &fileName) {
  const std::string ext = UTF8UpperCase(ExtractFileExtNoDot(fileName));
  // "photo.jpg" is looked up once under the key "JPG"; "setup.exe" is fetched by path on every
  // call, uncached.
  if (ext == "EXE" || ext == "ICO") return GetIconIndex(fileName, 1);
  return GetIconIndex(ext, 0);
}

int32_t TSysIconsImageList::GetFolderIconIndex(const std::string &folderPath) {
  // Shared with FolderIconIndex: whichever succeeds first fixes the folder icon. A -1 result
  // leaves it unset, so the next call tries again.
  if (folderIconIndex_ == -1) folderIconIndex_ = GetIconIndex(folderPath, 1);
  return folderIconIndex_;
}

int32_t TSysIconsImageList::GetPathIconIndex(const std::string &path) { return GetIconIndex(path, 1); }

QPixmap TSysIconsImageList::Image(int32_t index) const {
  if (index < 0 || index >= Count()) return {};
  return images_[static_cast<size_t>(index)];
}

QIcon TSysIconsImageList::Icon(int32_t index) const {
  if (index < 0 || index >= Count()) return {};
  return icons_[static_cast<size_t>(index)];
}

int32_t TSysIconsImageList::FolderIconIndex() {
  // The core asks without a path; the folder icon is the same for every folder.
  if (folderIconIndex_ == -1) {
    ++pathLookups_;
    folderIconIndex_ = Append(provider_->icon(QAbstractFileIconProvider::Folder), true);
  }
  return folderIconIndex_;
}

int32_t TSysIconsImageList::FileIconIndex(const std::string &path, const std::string &ext) {
  // The core's entry fill passes the extension already upper-cased, so these keys match the ones
  // GetFileIconIndex builds.
  if (ext == "EXE" || ext == "ICO") return GetIconIndex(path, 1);
  return GetIconIndex(ext, 0);
}

} // namespace ombrix
