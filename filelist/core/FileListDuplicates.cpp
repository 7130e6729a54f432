#include "filelist/core/FileListDuplicates.h"

#include "filelist/core/FileListItem.h"

#include <algorithm>
#include <functional>

namespace ombrix {

TFileListDuplicateFilter::TFileListDuplicateFilter() : bloom_(kInitialBits), threshold_(kInitialThreshold) {}

uint32_t TFileListDuplicateFilter::HashOf(std::string_view path) {
  const size_t h = std::hash<std::string_view>{}(path);
  return static_cast<uint32_t>(h ^ (h >> 32));
}

size_t TFileListDuplicateFilter::FindSlot(std::string_view path, uint32_t hash,
                                          const std::vector<TFileListViewItem> &entries, uint64_t *comparisons,
                                          uint64_t *probes) const {
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    if (probes) ++*probes;
    const TSlot &slot = slots_[i];
    if (slot.index < 0) return i;
    if (slot.hash == hash && static_cast<size_t>(slot.index) < entries.size()) {
      if (comparisons) ++*comparisons;
      if (entries[static_cast<size_t>(slot.index)].FullPath() == path) return i;
    }
  }
}

bool TFileListDuplicateFilter::Contains(std::string_view path, const std::vector<TFileListViewItem> &entries) {
  if (!bloom_.MayContain(path) || slots_.empty()) return false;
  return slots_[FindSlot(path, HashOf(path), entries, &comparisons_, &probes_)].index >= 0;
}

void TFileListDuplicateFilter::Insert(int32_t index, const std::vector<TFileListViewItem> &entries) {
  const std::string &path = entries[static_cast<size_t>(index)].FullPath();
  const uint32_t hash = HashOf(path);
  TSlot &slot = slots_[FindSlot(path, hash, entries, &comparisons_, &probes_)];
  if (slot.index >= 0) return; // an earlier entry already stands for this path
  slot = TSlot{hash, index};
  ++used_;
}

size_t TFileListDuplicateFilter::IndexSizeFor(size_t count) {
  // Load at most 3/4; the table size is a power of two.
  size_t size = 16;
  while (size * 3 < (count + 1) * 4) size *= 2;
  return size;
}

void TFileListDuplicateFilter::GrowIndex(const std::vector<TFileListViewItem> &entries) {
  const size_t size = IndexSizeFor(entries.size());
  if (size <= slots_.size()) return;
  slots_.assign(size, TSlot{0, -1});
  used_ = 0;
  for (size_t i = 0; i < entries.size(); ++i) Insert(static_cast<int32_t>(i), entries);
}

void TFileListDuplicateFilter::MoveSlots(size_t size) {
  // The paths in the index are distinct, so their slots move by their hashes
  // alone: no path is read or hashed again.
  std::vector<TSlot> old(size, TSlot{0, -1});
  old.swap(slots_);
  const size_t mask = size - 1;
  for (const TSlot &slot : old) {
    if (slot.index < 0) continue;
    size_t i = slot.hash & mask;
    while (slots_[i].index >= 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

void TFileListDuplicateFilter::Add(int32_t index, const std::vector<TFileListViewItem> &entries) {
  const std::string &path = entries[static_cast<size_t>(index)].FullPath();
  bloom_.Add(path);
  if (bloom_.CountItemsAdded() > threshold_) {
    const uint32_t size = bloom_.FilterSize() < 5000 ? 64937u : bloom_.FilterSize() * 3u + 13u;
    bloom_ = TBloomFilter(size);
    for (const TFileListViewItem &entry : entries) bloom_.Add(entry.FullPath());
    threshold_ = static_cast<int32_t>(static_cast<double>(size) * 0.8);
  }
  if ((used_ + 1) * 4 > slots_.size() * 3) {
    if (slots_.empty()) {
      GrowIndex(entries); // the new entry is among entries already
      return;
    }
    MoveSlots(std::max(IndexSizeFor(entries.size()), slots_.size() * 2));
  }
  Insert(index, entries);
}

void TFileListDuplicateFilter::Reindex(const std::vector<TFileListViewItem> &entries) {
  slots_.clear();
  used_ = 0;
  if (!entries.empty()) GrowIndex(entries);
}

void TFileListDuplicateFilter::Reorder(const std::vector<int32_t> &order) {
  std::vector<int32_t> newPosition(order.size());
  for (size_t k = 0; k < order.size(); ++k) newPosition[static_cast<size_t>(order[k])] = static_cast<int32_t>(k);
  for (TSlot &slot : slots_)
    if (slot.index >= 0 && static_cast<size_t>(slot.index) < newPosition.size())
      slot.index = newPosition[static_cast<size_t>(slot.index)];
}

void TFileListDuplicateFilter::Clear() {
  bloom_.Clear();
  slots_.clear();
  slots_.shrink_to_fit();
  used_ = 0;
}

bool TFileListDuplicateFilter::IsConsistent(const std::vector<TFileListViewItem> &entries) const {
  size_t used = 0;
  for (size_t i = 0; i < slots_.size(); ++i) {
    const TSlot &slot = slots_[i];
    if (slot.index < 0) continue;
    ++used;
    const size_t e = static_cast<size_t>(slot.index);
    if (e >= entries.size()) return false;
    const std::string &path = entries[e].FullPath();
    // A second slot for the same path would be found before or after this one.
    if (slot.hash != HashOf(path) || FindSlot(path, slot.hash, entries, nullptr, nullptr) != i) return false;
  }
  if (used != used_) return false;
  for (const TFileListViewItem &entry : entries) {
    const std::string &path = entry.FullPath();
    if (!bloom_.MayContain(path)) return false;
    if (slots_.empty() || slots_[FindSlot(path, HashOf(path), entries, nullptr, nullptr)].index < 0) return false;
  }
  return true;
}

} // namespace ombrix
