#pragma once
// The entry of the file list and the records of its per-category arrays.
//
// An entry is held to a little over a hundred bytes beyond its path text,
// since lists of some hundred thousand entries are common: the name is an
// offset into the full path, extension and search folder are shared texts,
// path length and folder level are computed when asked, the flags are bits,
// custom column values live in a side table of the core (only when custom
// columns exist) and sort keys live in the sort's own vectors.
#include "base/OBLDateTime.h"

#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

namespace ombrix {

// A text shared by many records (extensions, search folders, volume names,
// link targets); its pool keeps it alive as long as the core lives.
class TPooledString {
public:
  TPooledString() : text_(&Empty()) {}
  const std::string &str() const { return *text_; }
  operator const std::string &() const { return *text_; }
  bool empty() const { return text_->empty(); }
  friend bool operator==(const TPooledString &a, const TPooledString &b) { return *a.text_ == *b.text_; }

  static const std::string &Empty() {
    static const std::string empty;
    return empty;
  }

private:
  friend class TFileListStringPool;
  explicit TPooledString(const std::string *text) : text_(text) {}
  const std::string *text_;
};

// Hands out one shared copy per distinct text. Texts are never removed while
// the pool lives, so handed-out values stay valid.
class TFileListStringPool {
public:
  TPooledString Intern(std::string_view text);
  size_t Count() const { return texts_.size(); }

private:
  struct THash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_set<std::string, THash, std::equal_to<>> texts_;
};

// Slot codes of the nine category fields of an entry (see TFileListViewItem).
// A value of 0 or more is an index into the category's array.
constexpr int32_t kSlotNone = -1;    // category does not apply / no record yet
constexpr int32_t kSlotPending = -2; // category applies, not read yet

// File categories of extensions; folders are always 0.
constexpr int32_t fcFolder = 0;
constexpr int32_t fcText = 1;
constexpr int32_t fcImage = 2;
constexpr int32_t fcAudio = 3;
constexpr int32_t fcVideo = 4;
constexpr int32_t fcDocument = 5;
constexpr int32_t fcSpreadsheet = 6;
constexpr int32_t fcWebsite = 7;
constexpr int32_t fcFont = 8;
constexpr int32_t fcExecutable = 9;
constexpr int32_t fcArchive = 10;
constexpr int32_t fcPlaylist = 11;
constexpr int32_t fcOther = 12;
constexpr int32_t kFileCategoryCount = 13;

class TFileListViewItem {
public:
  // The caller's number, passed back as AID in the events.
  int32_t ID = 0;
  // From the listing; for a counted folder, the total size of its content.
  int64_t Size = 0;
  // Last-write time of the listing, local time.
  TDateTime FileDate = 0;
  // With ReadOutDates, local times; else 0.
  TDateTime DateCreated = 0;
  TDateTime DateAccessed = 0;
  TDateTime DateModified = 0;
  int32_t IconIndex = -1;
  int32_t FolderInfoIndex = kSlotNone;
  int32_t VolumeInfoIndex = kSlotNone;
  int32_t TextInfoIndex = kSlotNone;
  int32_t AudioInfoIndex = kSlotNone;
  int32_t VideoInfoIndex = kSlotNone;
  int32_t ImageInfoIndex = kSlotNone;
  int32_t DocumentInfoIndex = kSlotNone;
  int32_t AttributeInfoIndex = kSlotNone;
  int32_t CheckSumInfoIndex = kSlotNone;
  // Row of the core's custom-column table; -1 when the entry has none.
  int32_t CustomIndex = -1;
  // Index into the status texts; nothing in this program changes it after adding.
  int16_t Status = 0;
  int8_t FileCategory = fcOther;
  bool Hidden : 1 = false;
  bool ReadOnly : 1 = false;
  bool IsFolder : 1 = false;
  bool Checked : 1 = false;
  // The status could not be read (listed, but refused): Size, the four dates
  // and ReadOnly are unknown and hold no value. Cells, sort keys, sums and
  // outputs read them through the column accessors, which know this.
  bool StatusUnknown : 1 = false;

  // The path as it was added, bytes unchanged; the duplicate key.
  const std::string &FullPath() const { return fullPath_; }
  // The part after the last "/" (empty for a path that ends in "/").
  std::string_view FileName() const { return std::string_view(fullPath_).substr(fileNameOffset_); }
  // Upper-case extension without the dot; "DIR" for folders.
  const std::string &Ext() const { return ext_; }
  // With SaveBaseDir, the searched folder the entry was found in.
  const std::string &BaseDir() const { return baseDir_; }
  // Code points of the full path; a byte that is no valid UTF-8 counts as one.
  int32_t PathLength() const;
  // Folders below the root that hold the entry ("/" count minus one, at least 0).
  int32_t FolderLevel() const;

  void SetFullPath(std::string path);
  // For an entry that is being removed: its path, moved out.
  std::string TakeFullPath() noexcept { return std::move(fullPath_); }
  void SetExt(TPooledString ext) { ext_ = ext; }
  void SetBaseDir(TPooledString dir) { baseDir_ = dir; }

private:
  std::string fullPath_;
  TPooledString ext_;
  TPooledString baseDir_;
  uint32_t fileNameOffset_ = 0;
};

// Per-category records. The path is not repeated in them: a reader's work
// list takes it from the entry that holds the slot.
struct TFileListViewFolderInfo {
  int32_t FileCountAll = 0;
  int32_t FileCountDirect = 0;
  int32_t FolderCountAll = 0;
  int32_t FolderCountDirect = 0;
  int32_t FolderDeepness = 0;
};

struct TFileListViewVolumeInfo {
  TPooledString VolumeName;
  bool IsRead = false;
};

struct TFileListViewTextInfo {
  uint32_t Encoding = 0;
  uint32_t LineBreak = 0;
  int32_t Lines = 0;
  int32_t Chars = 0;
  int32_t Words = 0;
  bool BOM = false;
  bool IsRead = false;
};

// Channels: 0 mono, 1 stereo, 2 multi-channel, 3 unknown.
struct TFileListViewAudioInfo {
  std::string Artist, Title, Album, Track, DiscNumber, Year, Genre, Comment;
  double Duration = 0;
  int32_t Channels = 3;
  int32_t SampleRate = 0;
  int32_t BitRate = 0;
  bool IsRead = false;
};

struct TFileListViewVideoInfo {
  double Duration = 0;
  double AspectRatioFactor = 0;
  double FramesPerSecond = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Bitrate = 0;
  bool IsRead = false;
};

// ResolutionUnit: 0 none, 1 dots per inch, 2 dots per centimetre.
struct TFileListViewImageInfo {
  double AspectRatioFactor = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t BitsPerPixel = 0;
  int32_t FrameCount = 0;
  int32_t ResolutionX = 0;
  int32_t ResolutionY = 0;
  int32_t ResolutionUnit = 0;
  bool IsRead = false;
};

struct TFileListViewDocumentInfo {
  std::string Author;
  std::string Title;
  int32_t PageCount = 0;
  bool IsRead = false;
};

struct TFileListViewAttributeInfo {
  TPooledString Link;
  int32_t Rating = 0;
  bool IsRead = false;
};

// Slots 0..7: MD5, CRC32, CRC32B, SHA1, SHA224, SHA256, SHA384, SHA512; an empty
// text is a checksum not computed yet.
constexpr int32_t kCheckSumSlotCount = 8;
using TFileListViewCheckSumInfo = std::array<std::string, kCheckSumSlotCount>;

// Values of the custom columns of one entry.
struct TFileListViewCustomValues {
  TStrArray Str;
  TInt64Array Int;
};

} // namespace ombrix
