#pragma once
// Growth of the list's large arrays (entries, per-category records) one
// element at a time during adding, without a long stop when they are large.
//
// An array doubles, so it holds at most twice what it needs. What made a
// doubling of a large array slow was not the copy but faulting in the pages
// of its new room inside that one add (half a million entries: a third of a
// second). TRoomAhead therefore makes the next room while the array fills the
// second half of its present one: a vector of the doubled capacity in which a
// few default elements per add are constructed, so that the kernel maps its
// pages a few at a time. When the array is full, its elements are moved onto
// those ready elements and the two change places: that add only copies.
//
// Pages are written only by constructing elements, never in a vector's spare
// capacity (undefined for the vector, and AddressSanitizer's container checks
// report it). The kernel is asked to map pages ahead, 64 KiB at a time, both
// past the array's end and ahead of the constructed part of the next room:
// one call per 64 KiB costs less than a fault per page, and the call writes
// nothing. The construction is still needed for the move's pages: on a
// virtual machine the first write at each page cost 5 us after the kernel
// had mapped it. The room is made in ordinary pages: a huge page is faulted
// in one piece, and on a busy machine the kernel compacted memory for it
// inside that one add (40 to 80 ms).
//
// A failed allocation throws std::bad_alloc and leaves the array as it was.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <vector>

namespace ombrix {

// From this size on the next room is made ahead: a move of less faults few
// enough pages to pay for them in one add.
inline constexpr size_t kPreparedMoveBytes = size_t{1} << 20;

// Mapped ahead at a time: few calls, short ones.
inline constexpr size_t kPreparedStepBytes = size_t{64} << 10;

// Has the kernel map the pages that [begin, end) lies on, as a write would,
// without writing. Kernels before 5.14 know no MADV_POPULATE_WRITE: the
// writes fault by themselves then.
inline void MapPagesAhead(const void *begin, const void *end) {
  static const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const uintptr_t first = reinterpret_cast<uintptr_t>(begin) & ~(page - 1);
  const uintptr_t last = (reinterpret_cast<uintptr_t>(end) + page - 1) & ~(page - 1);
  if (last > first) ::madvise(reinterpret_cast<void *>(first), last - first, MADV_POPULATE_WRITE);
}

// The capacity an array of this capacity grows to.
inline size_t GrownCapacity(size_t capacity) { return std::max<size_t>(capacity * 2, 64); }

// Tests put a failing allocation here: called before every allocation of an
// array's room with its size in bytes; it throws std::bad_alloc to refuse.
using TArrayRoomCheck = void (*)(size_t bytes);
inline TArrayRoomCheck &ArrayRoomCheck() {
  static TArrayRoomCheck check = nullptr;
  return check;
}

template <class T> void ReserveRoom(std::vector<T> &room, size_t capacity) {
  if (TArrayRoomCheck check = ArrayRoomCheck()) check(capacity * sizeof(T));
  room.reserve(capacity);
}

// The room ahead of one array, held beside it.
template <class T> class TRoomAhead {
public:
  // Makes room for one more element of array, and the next room ready a step
  // further.
  void ReserveForOneMore(std::vector<T> &array) {
    const size_t capacity = array.capacity();
    if (array.size() == capacity) {
      if (madeFor_ != 0 && madeFor_ == capacity && room_.size() == capacity) {
        std::move(array.begin(), array.end(), room_.begin());
        array.swap(room_);
      } else {
        std::vector<T> bigger;
        ReserveRoom(bigger, GrownCapacity(capacity));
        bigger.insert(bigger.end(), std::make_move_iterator(array.begin()), std::make_move_iterator(array.end()));
        array.swap(bigger);
      }
      Release();
      return;
    }
    if (capacity * sizeof(T) < kPreparedMoveBytes) return;
    MapAhead(array.data(), array.size(), capacity, arrayMapped_, arrayMappedUpTo_);
    if (array.size() < capacity / 2) {
      // Removals took the array back below half: no move soon.
      if (madeFor_ != 0) Release();
      return;
    }
    if (madeFor_ != capacity) {
      // First add of the second half, or the array was replaced meanwhile.
      Release();
      ReserveRoom(room_, GrownCapacity(capacity));
      madeFor_ = capacity;
    }
    // As many elements as the array holds by the time it is full: two per add.
    const size_t due = std::min(capacity, (array.size() + 1 - capacity / 2) * 2);
    if (room_.size() >= due) return;
    MapAhead(room_.data(), room_.size(), capacity, roomMapped_, roomMappedUpTo_);
    while (room_.size() < due) room_.emplace_back();
  }

  // Gives the next room back (an emptied list keeps none).
  void Release() {
    std::vector<T>().swap(room_);
    madeFor_ = 0;
    roomMapped_ = nullptr;
    roomMappedUpTo_ = 0;
  }

  // Bytes the next room holds (for tests of the memory it costs).
  size_t RoomBytes() const { return room_.capacity() * sizeof(T); }

private:
  // Maps the next step of storage once element count would reach past the
  // part mapped so far; limit: the elements that part may ever hold.
  static void MapAhead(const T *data, size_t count, size_t limit, const T *&mapped, size_t &upTo) {
    if (mapped != data) {
      mapped = data;
      upTo = 0;
    }
    if (count + 1 <= upTo) return;
    const size_t from = std::max(count, upTo);
    upTo = std::min(limit, from + std::max<size_t>(kPreparedStepBytes / sizeof(T), 1));
    MapPagesAhead(data + from, data + upTo);
  }

  std::vector<T> room_;
  // Capacity of the array the room was made for.
  size_t madeFor_ = 0;
  // Storage mapped ahead (by its start) and how many elements' worth.
  const T *arrayMapped_ = nullptr;
  size_t arrayMappedUpTo_ = 0;
  const T *roomMapped_ = nullptr;
  size_t roomMappedUpTo_ = 0;
};

} // namespace ombrix
