#include "filelist/core/FileListDuplicates.h"

#include "filelist/core/FileListItem.h"

#include <algorithm>
#include <functional>

namespace ombrix {

namespace {

// An index table of at least this many slots moves into a grown one a few
// slots per add: moving a million slots at once stalls the walk for tens of
// milliseconds. Draining kSlotsPerAdd per add empties the old table long
// before the grown one (twice its size, filled to 3/8) reaches 3/4.
constexpr size_t kStepwiseSlots = size_t{1} << 16;
constexpr size_t kSlotsPerAdd = 16;
// Free slots written into a grown table per add before it takes over.
constexpr size_t kFillSlotsPerAdd = size_t{1} << 15;
// A Bloom filter refilled with more paths than this is filled a few paths per
// add; the old filter holds every path meanwhile, so it only answers "maybe"
// more often.
constexpr size_t kStepwiseBloomPaths = size_t{1} << 17;
constexpr size_t kBloomPathsPerAdd = 16;

} // namespace

TFileListDuplicateFilter::TFileListDuplicateFilter() : bloom_(kInitialBits), threshold_(kInitialThreshold) {}

uint32_t TFileListDuplicateFilter::HashOf(std::string_view path) {
  const size_t h = std::hash<std::string_view>{}(path);
  return static_cast<uint32_t>(h ^ (h >> 32));
}

size_t TFileListDuplicateFilter::FindSlot(const std::vector<TSlot> &table, std::string_view path, uint32_t hash,
                                          const TListArray<TFileListViewItem> &entries, uint64_t *comparisons,
                                          uint64_t *probes) {
  const size_t mask = table.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    if (probes) ++*probes;
    const TSlot &slot = table[i];
    if (slot.index < 0) return i;
    if (slot.hash == hash && static_cast<size_t>(slot.index) < entries.size()) {
      if (comparisons) ++*comparisons;
      if (entries[static_cast<size_t>(slot.index)].FullPath() == path) return i;
    }
  }
}

bool TFileListDuplicateFilter::InOldSlots(std::string_view path, uint32_t hash,
                                          const TListArray<TFileListViewItem> &entries, uint64_t *comparisons,
                                          uint64_t *probes) const {
  // The old table is left whole while it is emptied, so its probe runs stay
  // intact; a slot already moved is found in the new table first.
  return !oldSlots_.empty() && oldSlots_[FindSlot(oldSlots_, path, hash, entries, comparisons, probes)].index >= 0;
}

bool TFileListDuplicateFilter::Contains(std::string_view path, const TListArray<TFileListViewItem> &entries) {
  if (!bloom_.MayContain(path) || slots_.empty()) return false;
  const uint32_t hash = HashOf(path);
  if (slots_[FindSlot(slots_, path, hash, entries, &comparisons_, &probes_)].index >= 0) return true;
  return InOldSlots(path, hash, entries, &comparisons_, &probes_);
}

void TFileListDuplicateFilter::Insert(int32_t index, const TListArray<TFileListViewItem> &entries) {
  const std::string &path = entries[static_cast<size_t>(index)].FullPath();
  const uint32_t hash = HashOf(path);
  TSlot &slot = slots_[FindSlot(slots_, path, hash, entries, &comparisons_, &probes_)];
  // An earlier entry already stands for this path.
  if (slot.index >= 0 || InOldSlots(path, hash, entries, &comparisons_, &probes_)) return;
  slot = TSlot{hash, index};
  ++used_;
}

size_t TFileListDuplicateFilter::IndexSizeFor(size_t count) {
  // Load at most 3/4; the table size is a power of two.
  size_t size = 16;
  while (size * 3 < (count + 1) * 4) size *= 2;
  return size;
}

void TFileListDuplicateFilter::GrowIndex(const TListArray<TFileListViewItem> &entries) {
  const size_t size = IndexSizeFor(entries.size());
  if (size <= slots_.size() && oldSlots_.empty() && fillingSlots_.capacity() == 0) return;
  std::vector<TSlot>().swap(oldSlots_);
  std::vector<TSlot>().swap(fillingSlots_);
  oldNext_ = 0;
  slots_.assign(std::max(size, slots_.size()), TSlot{0, -1});
  used_ = 0;
  for (size_t i = 0; i < entries.size(); ++i) Insert(static_cast<int32_t>(i), entries);
}

void TFileListDuplicateFilter::PlaceSlot(std::vector<TSlot> &table, const TSlot &slot) {
  // The paths in the index are distinct, so a slot moves by its hash alone:
  // no path is read or hashed again.
  const size_t mask = table.size() - 1;
  size_t i = slot.hash & mask;
  while (table[i].index >= 0) i = (i + 1) & mask;
  table[i] = slot;
}

void TFileListDuplicateFilter::MoveSlots(size_t size) {
  if (slots_.size() < kStepwiseSlots) {
    std::vector<TSlot> grown(size, TSlot{0, -1});
    for (const TSlot &slot : slots_)
      if (slot.index >= 0) PlaceSlot(grown, slot);
    slots_.swap(grown);
    return;
  }
  // Writing 16 MiB of free slots at once took a tenth of a second (most of it
  // faulting the pages in): the grown table is written a part per add, while
  // the current one, a little fuller than usual, takes the new paths.
  fillingSlots_.clear();
  fillingSlots_.reserve(size);
  FillSomeSlots();
}

void TFileListDuplicateFilter::FillSomeSlots() {
  const size_t n = std::min(kFillSlotsPerAdd, fillingSlots_.capacity() - fillingSlots_.size());
  fillingSlots_.insert(fillingSlots_.end(), n, TSlot{0, -1});
  if (fillingSlots_.size() < fillingSlots_.capacity()) return;
  oldSlots_ = std::move(slots_);
  slots_ = std::move(fillingSlots_);
  fillingSlots_ = std::vector<TSlot>();
  oldNext_ = 0;
}

void TFileListDuplicateFilter::MoveSomeSlots(size_t count) {
  const size_t end = oldSlots_.size() - oldNext_ <= count ? oldSlots_.size() : oldNext_ + count;
  for (; oldNext_ < end; ++oldNext_)
    if (oldSlots_[oldNext_].index >= 0) PlaceSlot(slots_, oldSlots_[oldNext_]);
  if (oldNext_ >= oldSlots_.size()) {
    std::vector<TSlot>().swap(oldSlots_);
    oldNext_ = 0;
  }
}

void TFileListDuplicateFilter::FillPendingBloom(const TListArray<TFileListViewItem> &entries, bool all) {
  const size_t end = all || entries.size() - pendingNext_ <= kBloomPathsPerAdd ? entries.size()
                                                                                : pendingNext_ + kBloomPathsPerAdd;
  for (; pendingNext_ < end; ++pendingNext_) pendingBloom_->Add(entries[pendingNext_].FullPath());
  if (pendingNext_ >= entries.size()) {
    bloom_ = std::move(*pendingBloom_);
    pendingBloom_.reset();
    pendingNext_ = 0;
  }
}

void TFileListDuplicateFilter::Add(int32_t index, const TListArray<TFileListViewItem> &entries) {
  const std::string &path = entries[static_cast<size_t>(index)].FullPath();
  bloom_.Add(path);
  if (pendingBloom_) {
    FillPendingBloom(entries, false);
  } else if (bloom_.CountItemsAdded() > threshold_) {
    // A new filter of the grown size takes the paths of all entries in list
    // order (this one's included).
    const uint32_t size = bloom_.FilterSize() < 5000 ? 64937u : bloom_.FilterSize() * 3u + 13u;
    pendingBloom_.emplace(size); // may fail: the next add tries again
    threshold_ = static_cast<int32_t>(static_cast<double>(size) * 0.8);
    pendingNext_ = 0;
    FillPendingBloom(entries, entries.size() <= kStepwiseBloomPaths);
  }
  if (fillingSlots_.capacity() > 0)
    FillSomeSlots();
  else if (!oldSlots_.empty())
    MoveSomeSlots(kSlotsPerAdd);
  if ((used_ + 1) * 4 > slots_.size() * 3 && fillingSlots_.capacity() == 0) {
    if (slots_.empty()) {
      GrowIndex(entries); // the new entry is among entries already
      return;
    }
    MoveSomeSlots(oldSlots_.size()); // an earlier growth is finished first
    MoveSlots(std::max(IndexSizeFor(entries.size()), slots_.size() * 2));
  }
  Insert(index, entries);
}

void TFileListDuplicateFilter::Reindex(const TListArray<TFileListViewItem> &entries) {
  Reindex(entries, PrepareReindex(entries.size()));
}

TFileListDuplicateFilter::TReindexRoom TFileListDuplicateFilter::PrepareReindex(size_t count) const {
  TReindexRoom room;
  room.size_ = count == 0 ? 0 : IndexSizeFor(count);
  // The present table is reused when it is large enough.
  if (room.size_ > slots_.capacity()) {
    CheckArrayRoom(room.size_ * sizeof(TSlot));
    room.table_.reserve(room.size_);
  }
  if (pendingBloom_) room.pending_.emplace(pendingBloom_->FilterSize());
  return room;
}

void TFileListDuplicateFilter::Reindex(const TListArray<TFileListViewItem> &entries, TReindexRoom room) {
  if (entries.size() != 0 && IndexSizeFor(entries.size()) != room.size_) room = PrepareReindex(entries.size());
  if (entries.empty()) room.size_ = 0;
  if (room.table_.capacity() < room.size_) room.table_.swap(slots_);
  room.table_.assign(room.size_, TSlot{0, -1});
  slots_.swap(room.table_);
  std::vector<TSlot>().swap(oldSlots_);
  std::vector<TSlot>().swap(fillingSlots_);
  oldNext_ = 0;
  used_ = 0;
  for (size_t i = 0; i < entries.size(); ++i) Insert(static_cast<int32_t>(i), entries);
  // Positions changed: a filter still being filled starts over from the first entry.
  if (pendingBloom_) {
    if (!room.pending_) room.pending_.emplace(pendingBloom_->FilterSize());
    pendingBloom_.swap(room.pending_);
    pendingNext_ = 0;
    FillPendingBloom(entries, true);
  }
}

void TFileListDuplicateFilter::Reorder(const std::vector<int32_t> &newPosition) {
  for (std::vector<TSlot> *table : {&slots_, &oldSlots_})
    for (TSlot &slot : *table)
      if (slot.index >= 0 && static_cast<size_t>(slot.index) < newPosition.size())
        slot.index = newPosition[static_cast<size_t>(slot.index)];
  // The entries the filling has passed are no longer the first ones.
  if (pendingBloom_ && pendingNext_ > 0) {
    pendingBloom_->Clear();
    pendingNext_ = 0;
  }
}

void TFileListDuplicateFilter::Truncate(size_t count) {
  if (pendingBloom_ && pendingNext_ > count) pendingNext_ = count;
}

void TFileListDuplicateFilter::Clear() {
  if (pendingBloom_) {
    bloom_ = std::move(*pendingBloom_);
    pendingBloom_.reset();
    pendingNext_ = 0;
  }
  bloom_.Clear();
  slots_.clear();
  slots_.shrink_to_fit();
  std::vector<TSlot>().swap(oldSlots_);
  std::vector<TSlot>().swap(fillingSlots_);
  oldNext_ = 0;
  used_ = 0;
}

bool TFileListDuplicateFilter::IsConsistent(const TListArray<TFileListViewItem> &entries) const {
  size_t used = 0;
  // Each slot must be where its probe run leads; a second slot for the same
  // path would be found before or after it.
  auto slotIsFound = [&](const std::vector<TSlot> &table, size_t i) {
    const TSlot &slot = table[i];
    const size_t e = static_cast<size_t>(slot.index);
    if (e >= entries.size()) return false;
    const std::string &path = entries[e].FullPath();
    return slot.hash == HashOf(path) && FindSlot(table, path, slot.hash, entries, nullptr, nullptr) == i;
  };
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].index < 0) continue;
    ++used;
    if (!slotIsFound(slots_, i)) return false;
  }
  // Slots of the old table not moved yet are in no other slot.
  for (size_t i = oldNext_; i < oldSlots_.size(); ++i) {
    if (oldSlots_[i].index < 0) continue;
    ++used;
    if (!slotIsFound(oldSlots_, i)) return false;
    const std::string &path = entries[static_cast<size_t>(oldSlots_[i].index)].FullPath();
    if (!slots_.empty() && slots_[FindSlot(slots_, path, oldSlots_[i].hash, entries, nullptr, nullptr)].index >= 0)
      return false;
  }
  if (used != used_) return false;
  for (size_t e = 0; e < entries.size(); ++e) {
    const std::string &path = entries[e].FullPath();
    if (!bloom_.MayContain(path)) return false;
    if (pendingBloom_ && e < pendingNext_ && !pendingBloom_->MayContain(path)) return false;
    if (slots_.empty()) return false;
    const uint32_t hash = HashOf(path);
    if (slots_[FindSlot(slots_, path, hash, entries, nullptr, nullptr)].index < 0 &&
        !InOldSlots(path, hash, entries, nullptr, nullptr))
      return false;
  }
  return true;
}

} // namespace ombrix
