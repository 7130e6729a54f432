// Read-out switches, the slot creators and the folder counts.
#include "base/OBLBasicNumbers.h"
#include "base/OBLBasicPaths.h"
#include "base/OBLBasicStrings.h"
#include "base/OBLFileAndDirFuncs.h"
#include "filelist/core/FileListCategories.h"
#include "filelist/core/FileListColumnRegistry.h"
#include "filelist/core/FileListCore.h"

#include <algorithm>
#include <limits>

namespace ombrix {

namespace {

// Clamps into 0..INT32_MAX, so a negative count becomes 0 and 3,000,000,000 becomes 2,147,483,647.
int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
}

// A new record may move the array: readers of the list must know.
template <class T> int32_t AppendSlot(TFileListCore &core, TListArray<T> &array, T record) {
  core.NoteChange();
  array.push_back(std::move(record));
  // The new record is last, so its index is the old size: the first record gets 0.
  return static_cast<int32_t>(array.size()) - 1;
}

template <class T> void ReserveSlots(TFileListCore &core, TListArray<T> &array, size_t count) {
  // Free capacity already covers count, so nothing moves and no change is noted. For example,
  // capacity 100, size 90 and count 10 return here, and so does count 0.
  if (count <= array.capacity() - array.size()) return;
  core.NoteChange();
  array.reserve(array.size() + count);
}

} // namespace

// Picks, per reader category, whether an entry's slot is made now (kSlotCreate), left for a later
// reading (kSlotPending) or never made (kSlotNone).
TFileListSlotPlan PlanSlotCodes(bool isFolder, int32_t fileCategory, std::string_view upperExt,
                                const TFileListReadOutSwitches &switches) {
  // Categories that apply to some files: a record when read, pending when the
  // switch is off, none when it does not apply (or the reader cannot read it).
  auto some = [](bool applies, bool readable, bool on) {
    if (!applies) return kSlotNone;
    if (!on) return kSlotPending;
    // With the switch on, an extension the reader cannot read gets no slot at all, so it is never
    // left pending.
    return readable ? kSlotCreate : kSlotNone;
  };
  // Categories that apply to every entry get their record now only when off;
  // the reader start creates them otherwise.
  auto every = [](bool on) { return on ? kSlotNone : kSlotCreate; };
  // A folder is planned as fcFolder whatever fileCategory says, so its audio, video, image and
  // document codes are all none.
  const int32_t category = isFolder ? fcFolder : fileCategory;
  TFileListSlotPlan plan{};
  // The extension tables are asked only for the entries they can concern.
  const bool audio = category == fcAudio, video = category == fcVideo;
  plan.Audio = some(audio, audio && IsAudioReaderExtension(upperExt), switches.Audio);
  plan.Video = some(video, video && IsVideoReaderExtension(upperExt), switches.Video);
  // Images, documents and websites count as always readable.
  plan.Image = some(category == fcImage, true, switches.Image);
  plan.Document = some(category == fcDocument || category == fcWebsite, true, switches.Document);
  plan.Text = every(switches.Text);
  plan.Attributes = every(switches.Attributes);
  plan.Volume = every(switches.Volume);
  // Checksum slots are never planned here; BuildCheckSumWorkList makes them when a checksum run
  // starts.
  plan.CheckSums = kSlotNone;
  // The reverse of every(): a folder's record is made now only when the switch is on; otherwise it
  // stays pending until ReadFolderInfos fills it.
  plan.FolderInfo = isFolder ? (switches.FolderInfo ? kSlotCreate : kSlotPending) : kSlotNone;
  return plan;
}

// --- Slots ---------------------------------------------------------------------

int32_t TFileListCore::CreateAudioSlot(const std::string &path) {
  TFileListViewAudioInfo info;
  // Until the tags are read, "Artist - Title" in the file name stands in.
  const std::string baseName = ExtractFileNameOnly(path);
  // Only the first " - " splits the name. "Band - Song" gives Artist "Band" and Title "Song".
  const size_t dash = baseName.find(" - ");
  info.Title = baseName;
  if (dash != std::string::npos) {
    const TByteSet blanks = TByteSet().IncludeRange(0, 32);
    const std::string left = TrimCharSet(std::string_view(baseName).substr(0, dash), blanks);
    const std::string right = TrimCharSet(std::string_view(baseName).substr(dash + 3), blanks);
    int32_t number = 0;
    // A number on the left, as in "07 - Song", is taken as a track number, so Title keeps the
    // whole name and Artist stays empty. An empty left, as in " - Song", gives an empty Artist and
    // Title "Song".
    if (left.empty() || !TryStrToInt(left, number)) {
      info.Artist = left;
      info.Title = right;
    }
  }
  // The caller stores the returned index in the entry's slot field.
  return AppendSlot(*this, audioInfos_, std::move(info));
}

// These creators ignore the path and append a default record, which stays unread until a reader's
// result is merged into it.
int32_t TFileListCore::CreateVideoSlot(const std::string &) { return AppendSlot(*this, videoInfos_, {}); }
int32_t TFileListCore::CreateImageSlot(const std::string &) { return AppendSlot(*this, imageInfos_, {}); }
int32_t TFileListCore::CreateDocumentSlot(const std::string &) { return AppendSlot(*this, documentInfos_, {}); }
int32_t TFileListCore::CreateAttributeSlot(const std::string &) { return AppendSlot(*this, attributeInfos_, {}); }
int32_t TFileListCore::CreateTextSlot(const std::string &) { return AppendSlot(*this, textInfos_, {}); }
int32_t TFileListCore::CreateVolumeSlot(const std::string &) { return AppendSlot(*this, volumeInfos_, {}); }
int32_t TFileListCore::CreateCheckSumSlot() { return AppendSlot(*this, checkSumInfos_, {}); }

int32_t TFileListCore::CreateFolderSlot(int32_t fileCountAll, int32_t fileCountDirect, int32_t folderCountAll,
                                        int32_t folderCountDirect, int32_t folderDeepness) {
  // The counts are stored in parameter order.
  return AppendSlot(*this, folderInfos_, TFileListViewFolderInfo{fileCountAll, fileCountDirect, folderCountAll,
                                                          folderCountDirect, folderDeepness});
}

void TFileListCore::ReserveReaderSlots(TFileListReaderCategory category, size_t count) {
  // A category without a case here reserves nothing.
  switch (category) {
  case flrcAudio: return ReserveSlots(*this, audioInfos_, count);
  case flrcVideo: return ReserveSlots(*this, videoInfos_, count);
  case flrcImage: return ReserveSlots(*this, imageInfos_, count);
  case flrcText: return ReserveSlots(*this, textInfos_, count);
  case flrcDocument: return ReserveSlots(*this, documentInfos_, count);
  case flrcAttributes: return ReserveSlots(*this, attributeInfos_, count);
  case flrcVolume: return ReserveSlots(*this, volumeInfos_, count);
  case flrcCheckSums: return ReserveSlots(*this, checkSumInfos_, count);
  }
}

// --- Switches --------------------------------------------------------------------

void TFileListCore::StartReader(TFileListReaderCategory category, bool fromStart) {
  // Records the visible checksum columns at every checksum start, before the reader is asked to
  // start.
  if (category == flrcCheckSums) checkSumColumnsAtLastStart_ = VisibleCheckSumColumnsMask();
  // Without a scheduler, a start does nothing more.
  if (services_.Readers) services_.Readers->StartReader(category, fromStart);
}

void TFileListCore::SetReadOut(bool TFileListReadOutSwitches::*field, TFileListReaderCategory category,
                               bool value) {
  // An unchanged value returns early, so switching on twice does not restart the reader.
  if (switches_.*field == value) return;
  switches_.*field = value;
  // Switching off leaves a running reader alone; only switching on starts one, from the first
  // entry.
  if (value) StartReader(category, true);
}

void TFileListCore::SetReadOutAudioInfo(bool value) { SetReadOut(&TFileListReadOutSwitches::Audio, flrcAudio, value); }
void TFileListCore::SetReadOutVideoInfo(bool value) { SetReadOut(&TFileListReadOutSwitches::Video, flrcVideo, value); }
void TFileListCore::SetReadOutImageInfo(bool value) { SetReadOut(&TFileListReadOutSwitches::Image, flrcImage, value); }
void TFileListCore::SetReadOutDocumentInfo(bool value) {
  SetReadOut(&TFileListReadOutSwitches::Document, flrcDocument, value);
}
void TFileListCore::SetReadOutTextInfo(bool value) { SetReadOut(&TFileListReadOutSwitches::Text, flrcText, value); }
void TFileListCore::SetReadOutAttributes(bool value) {
  SetReadOut(&TFileListReadOutSwitches::Attributes, flrcAttributes, value);
}
void TFileListCore::SetReadOutCheckSums(bool value) {
  SetReadOut(&TFileListReadOutSwitches::CheckSums, flrcCheckSums, value);
}

void TFileListCore::SetReadOutVolumeInfo(bool value) {
  // Unlike SetReadOut, this has no early return, so each true value starts the volume reader
  // again.
  switches_.Volume = value;
  if (value) StartReader(flrcVolume, true);
}

void TFileListCore::SetReadOutFolderInfo(bool value) {
  switches_.FolderInfo = value;
  // Folder counts are read at once on this thread, on every true value.
  if (value) ReadFolderInfos();
}

// The switches at load become the floor that NeededReadOuts builds on.
void TFileListCore::Loaded() { loadedSwitches_ = switches_; }

TFileListReadOutSwitches TFileListCore::NeededReadOuts() const {
  TFileListReadOutSwitches needed = loadedSwitches_;
  // Each visible column ORs in what its type needs, so a switch that was on at load stays on even
  // when no column needs it.
  for (int32_t index : visibleColumns_) {
    const uint32_t needs = ColumnTypeNeeds(columnInfos_[static_cast<size_t>(index)].ColumnType);
    needed.FolderInfo |= (needs & flnFolderInfo) != 0;
    needed.Volume |= (needs & flnVolume) != 0;
    needed.Text |= (needs & flnText) != 0;
    needed.Image |= (needs & flnImage) != 0;
    needed.Audio |= (needs & flnAudio) != 0;
    needed.Video |= (needs & flnVideo) != 0;
    needed.Document |= (needs & flnDocument) != 0;
    needed.Attributes |= (needs & flnAttributes) != 0;
    needed.CheckSums |= (needs & flnCheckSums) != 0;
  }
  return needed;
}

void TFileListCore::StartNeededReadOuts() {
  // Each setter below may start its reader. FolderInfo is read synchronously, so it runs between
  // the asynchronous starts.
  const TFileListReadOutSwitches needed = NeededReadOuts();
  SetReadOutAttributes(needed.Attributes);
  SetReadOutTextInfo(needed.Text);
  SetReadOutImageInfo(needed.Image);
  SetReadOutAudioInfo(needed.Audio);
  SetReadOutVideoInfo(needed.Video);
  SetReadOutDocumentInfo(needed.Document);
  SetReadOutFolderInfo(needed.FolderInfo);
  SetReadOutCheckSums(needed.CheckSums);
  SetReadOutVolumeInfo(needed.Volume);
}

void TFileListCore::ReadFolderInfos() {
  // first and last bound the rows that changed; -1 means none did.
  int32_t first = -1, last = -1;
  for (int32_t i = 0; i < ItemCount(); ++i) {
    TFileListViewItem &entry = entries_[static_cast<size_t>(i)];
    // Only folders still pending are read, so an entry already filled is never recounted by a
    // later call.
    if (entry.FileCategory != fcFolder || entry.FolderInfoIndex != kSlotPending) continue;
    int64_t files = 0, directFiles = 0, folders = 0, directFolders = 0, size = 0;
    int32_t depth = 0;
    // When the directory cannot be read, the entry stays pending and is tried again at the next
    // call.
    if (!GetDirContentInfo(entry.FullPath(), files, directFiles, folders, directFolders, size, depth, false)) continue;
    // The depth is passed as it is; only the counts can exceed 32 bits and are clamped.
    entry.FolderInfoIndex = CreateFolderSlot(Clamp32(files), Clamp32(directFiles), Clamp32(folders),
                                             Clamp32(directFolders), depth);
    // The folder's total content size replaces the entry's size.
    entry.Size = size;
    if (first < 0) first = i;
    // The span also covers unchanged rows in between: updates at rows 2 and 7 notify rows 2 to 7.
    last = i;
  }
  // No event, but the model learns that counts and sizes changed.
  if (first >= 0) NotifyRowsChanged(first, last);
}

} // namespace ombrix
