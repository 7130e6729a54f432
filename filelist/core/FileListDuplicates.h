#pragma once
// The duplicate test of adding. A Bloom filter answers most questions at once
// (its sizes and growth rule are part of the list's behaviour: 4027 bits for
// 3500 paths, then 64937 bits, then three times the size plus 13, each time
// refilled in list order). A "maybe" is confirmed against an exact hash index
// of the entries' paths, so adding stays linear; the index holds entry
// numbers, not copies of the paths, and one slot per distinct path: copies of
// one path would share one hash and make every further copy probe past all of
// them. A large index grows a few slots per added path (its new table is
// first written a part per added path) while the old table still answers,
// and a large Bloom filter is refilled a few paths per added path while the
// old one answers, so that no single add of a walk stalls the window.
#include "base/OBLHashTables.h"
#include "filelist/core/FileListArray.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix {

class TFileListViewItem;

class TFileListDuplicateFilter {
public:
  static constexpr uint32_t kInitialBits = 4027;
  static constexpr int32_t kInitialThreshold = 3500;

  TFileListDuplicateFilter();

  // Whether an entry holds exactly this path (byte for byte).
  bool Contains(std::string_view path, const TListArray<TFileListViewItem> &entries);
  // Records the entry just appended at index (its path is entries[index]'s).
  void Add(int32_t index, const TListArray<TFileListViewItem> &entries);
  // Entries were removed or moved: the exact index is rebuilt; the Bloom filter
  // keeps every path it was given. A failed allocation (std::bad_alloc)
  // leaves the filter as it was.
  void Reindex(const TListArray<TFileListViewItem> &entries);
  // The same in two steps, for a removal that must not fail once its
  // entries have moved: the room for an index of count entries, taken while
  // nothing has changed (may throw std::bad_alloc), and the rebuild into it,
  // which allocates nothing when the entries are count.
  class TReindexRoom;
  TReindexRoom PrepareReindex(size_t count) const;
  void Reindex(const TListArray<TFileListViewItem> &entries, TReindexRoom room);
  // The same entries in a new order: newPosition[k] is the position the
  // entry at k went to. The paths are not hashed again, and nothing is
  // allocated.
  void Reorder(const std::vector<int32_t> &newPosition);
  // An Add that failed (out of memory) is taken back with its entry: count
  // entries remain. Add records the entry's path in the index last, after
  // everything that can fail, so only the filling of a grown Bloom filter
  // may have gone past them.
  void Truncate(size_t count);
  // The list became empty: both emptied, the Bloom filter keeps its size.
  void Clear();

  // The filter that answers; while a grown one is being filled, the old one.
  const TBloomFilter &Bloom() const { return bloom_; }
  int32_t GrowthThreshold() const { return threshold_; }
  // Full-path comparisons and index slots visited so far (for tests of the cost).
  uint64_t Comparisons() const { return comparisons_; }
  uint64_t Probes() const { return probes_; }
  // Bytes held by the exact index (both tables while it grows).
  size_t IndexBytes() const {
    return (slots_.capacity() + oldSlots_.capacity() + fillingSlots_.capacity()) * sizeof(TSlot);
  }
  // A grown index or Bloom filter is still being filled.
  bool IsGrowing() const { return !oldSlots_.empty() || fillingSlots_.capacity() > 0 || pendingBloom_.has_value(); }
  // The exact index holds each of the entries' paths exactly once.
  bool IsConsistent(const TListArray<TFileListViewItem> &entries) const;

private:
  struct TSlot {
    uint32_t hash;
    int32_t index; // -1: free
  };
  static uint32_t HashOf(std::string_view path);
  // Slot of table holding this path, or the free slot that ends its probe run.
  static size_t FindSlot(const std::vector<TSlot> &table, std::string_view path, uint32_t hash,
                         const TListArray<TFileListViewItem> &entries, uint64_t *comparisons, uint64_t *probes);
  void Insert(int32_t index, const TListArray<TFileListViewItem> &entries);
  static size_t IndexSizeFor(size_t count);
  void GrowIndex(const TListArray<TFileListViewItem> &entries);
  // A larger table (a power of two) for the same slots: moved at once while
  // small, else written a part per add (FillSomeSlots) and then filled a few
  // slots per add (MoveSomeSlots).
  void MoveSlots(size_t size);
  void FillSomeSlots();
  void MoveSomeSlots(size_t count);
  static void PlaceSlot(std::vector<TSlot> &table, const TSlot &slot);
  // Whether the old table of a growing index still holds the path.
  bool InOldSlots(std::string_view path, uint32_t hash, const TListArray<TFileListViewItem> &entries,
                  uint64_t *comparisons, uint64_t *probes) const;
  // The grown Bloom filter takes a few more entries' paths, in list order;
  // all of them when all is set.
  void FillPendingBloom(const TListArray<TFileListViewItem> &entries, bool all);

  TBloomFilter bloom_;
  int32_t threshold_;
  // A grown filter not yet holding every entry's path, and the next entry to add.
  std::optional<TBloomFilter> pendingBloom_;
  size_t pendingNext_ = 0;
  std::vector<TSlot> slots_;
  // A grown table still being written (its capacity is its size); empty else.
  std::vector<TSlot> fillingSlots_;
  // The table being emptied into slots_, and its next slot to move.
  std::vector<TSlot> oldSlots_;
  size_t oldNext_ = 0;
  // Distinct paths in both tables.
  size_t used_ = 0;
  uint64_t comparisons_ = 0;
  uint64_t probes_ = 0;
};

class TFileListDuplicateFilter::TReindexRoom {
  friend class TFileListDuplicateFilter;
  size_t size_ = 0;
  std::vector<TSlot> table_;
  std::optional<TBloomFilter> pending_;
};

} // namespace ombrix
