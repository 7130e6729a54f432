#pragma once
// Growth of the list's large arrays (entries, per-category records) one
// element at a time during adding, without a long stop when they are large.
//
// Small arrays double into fresh memory. An array that outgrows
// kLargeArrayBytes is moved once more, into room for kReservedBytes, and not
// again before it fills that room: moving half a million entries at once
// stalled the walk for a third of a second. Room not yet written costs
// address space, no resident memory, so neither form holds more than growing
// by a quarter did.
//
// The room is left in ordinary pages: a huge page is faulted in one piece,
// and on a busy machine the kernel compacted memory for it inside that one
// add (40 to 80 ms). TRoomAhead faults ordinary pages in ahead of need, a
// step at a time: one call per 64 KiB costs less than a fault per page, and
// a move that copies a whole array at once finds its room there already.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <vector>

namespace ombrix {

inline constexpr size_t kLargeArrayBytes = size_t{8} << 20;
inline constexpr size_t kReservedBytes = size_t{1} << 30;
// A move of less than this faults few enough pages to pay for them in one add.
inline constexpr size_t kPreparedMoveBytes = size_t{1} << 20;
// Faulted in at a time while a room is made ready: few calls, short ones.
inline constexpr size_t kPreparedStepBytes = size_t{64} << 10;

// Gives room an empty vector: the doubled capacity, or the large room when
// the doubled array would be large.
template <class T> void MakeNextRoom(std::vector<T> &room, size_t capacity) {
  const size_t doubled = std::max<size_t>(capacity * 2, 64);
  const bool large = doubled * sizeof(T) >= kLargeArrayBytes;
  try {
    room.reserve(large ? std::max(doubled, kReservedBytes / sizeof(T)) : doubled);
  } catch (const std::bad_alloc &) {
    // Address space refused: doubling asks for less of it.
    room.reserve(doubled);
  }
}

// Moves the elements of array into room, which takes its place; room is left
// with the old storage.
template <class T> void MoveIntoRoom(std::vector<T> &array, std::vector<T> &room) {
  room.insert(room.end(), std::make_move_iterator(array.begin()), std::make_move_iterator(array.end()));
  array.swap(room);
}

// Makes room for one more element.
template <class T> void ReserveForOneMore(std::vector<T> &array) {
  if (array.size() < array.capacity()) return;
  std::vector<T> bigger;
  MakeNextRoom(bigger, array.capacity());
  MoveIntoRoom(array, bigger);
}

// Faults in the pages that [begin, end) lies on, for writing: the kernel maps
// them in one call, and a write per page from here finishes the work, since on
// a virtual machine the first write at each page still cost 5 us after the
// kernel had mapped it (a fault a page cost 14 us, both steps together 6).
inline void FaultInForWriting(char *begin, char *end) {
  static const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  if (end <= begin) return;
  const uintptr_t first = reinterpret_cast<uintptr_t>(begin) & ~(page - 1);
  const uintptr_t last = (reinterpret_cast<uintptr_t>(end) + page - 1) & ~(page - 1);
  // Kernels before 5.14 know no MADV_POPULATE_WRITE: the writes alone fault.
  ::madvise(reinterpret_cast<void *>(first), last - first, MADV_POPULATE_WRITE);
  for (char *p = begin; p < end; p += page - (reinterpret_cast<uintptr_t>(p) & (page - 1)))
    *static_cast<volatile char *>(p) = 0;
}

// The room ahead of one array, held beside it: from kPreparedMoveBytes on,
// the pages just past its last element are faulted in a step ahead, and once
// it is half full, the room it moves into next is allocated and faulted in a
// part per add, so that the add that fills the present room only copies into
// memory already there.
template <class T> class TRoomAhead {
public:
  // Makes room for one more element of array, and the room ahead ready a step
  // further.
  void ReserveForOneMore(std::vector<T> &array) {
    const size_t capacity = array.capacity();
    if (array.size() == capacity) {
      if (madeFor_ != capacity) Release();
      if (room_.capacity() == 0) MakeNextRoom(room_, capacity);
      const size_t ready = readyBytes_;
      MoveIntoRoom(array, room_);
      Release();
      faultedIn_ = array.data();
      faultedBytes_ = ready;
      return;
    }
    const size_t bytes = capacity * sizeof(T);
    if (bytes < kPreparedMoveBytes) return;
    FaultInPastEnd(array);
    if (array.size() < capacity / 2) {
      // Removals took the array back below half: no move soon.
      if (madeFor_ != 0) Release();
      return;
    }
    if (madeFor_ != capacity) {
      // First add of the second half, or the array was replaced meanwhile.
      Release();
      MakeNextRoom(room_, capacity);
      madeFor_ = capacity;
    }
    // The whole move's worth by the time the array is full: two elements'
    // worth per add, a step at a time.
    const size_t due = std::min(bytes, (array.size() + 1 - capacity / 2) * 2 * sizeof(T));
    if (due <= readyBytes_) return;
    const size_t upTo = std::min(bytes, readyBytes_ + kPreparedStepBytes);
    char *start = reinterpret_cast<char *>(room_.data());
    FaultInForWriting(start + readyBytes_, start + upTo);
    readyBytes_ = upTo;
  }

  // Gives the next room back (an emptied list keeps none).
  void Release() {
    std::vector<T>().swap(room_);
    madeFor_ = 0;
    readyBytes_ = 0;
  }

private:
  // Faults in the next step past the array's end once the next element would
  // reach past the part faulted in.
  void FaultInPastEnd(std::vector<T> &array) {
    if (faultedIn_ != array.data()) {
      faultedIn_ = array.data();
      faultedBytes_ = 0;
    }
    const size_t end = array.size() * sizeof(T);
    if (end + sizeof(T) <= faultedBytes_) return;
    const size_t from = std::max(end, faultedBytes_);
    const size_t upTo = std::min(array.capacity() * sizeof(T), from + kPreparedStepBytes);
    char *start = reinterpret_cast<char *>(array.data());
    FaultInForWriting(start + from, start + upTo);
    faultedBytes_ = upTo;
  }

  std::vector<T> room_;
  // Capacity of the array the room was made for.
  size_t madeFor_ = 0;
  size_t readyBytes_ = 0;
  // The array's storage, and how much of it is faulted in from its start.
  const T *faultedIn_ = nullptr;
  size_t faultedBytes_ = 0;
};

} // namespace ombrix
