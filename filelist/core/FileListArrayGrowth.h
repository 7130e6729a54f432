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
// The room is left in ordinary pages: it is written an element at a time, so
// its 4 KiB page faults are spread over the adds, while a huge page is
// faulted in one piece, and on a busy machine the kernel compacted memory for
// it inside that one add (40 to 80 ms).
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <new>
#include <vector>

namespace ombrix {

inline constexpr size_t kLargeArrayBytes = size_t{8} << 20;
inline constexpr size_t kReservedBytes = size_t{1} << 30;

// Gives room, an empty vector, the doubled capacity, or the large room when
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

} // namespace ombrix
