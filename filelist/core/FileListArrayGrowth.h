#pragma once
// Growth of the list's large arrays (entries, per-category records) one
// element at a time during adding, without a long stop when they are large.
//
// Small arrays double into fresh memory. An array that outgrows
// kHugePageAdviceBytes is moved once more, into room for kReservedBytes, and
// not again before it fills that room: moving half a million entries at once
// stalled the walk for a third of a second. Room not yet written costs
// address space, no resident memory, so neither form holds more than growing
// by a quarter did.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <vector>

namespace ombrix {

// From this size on, arrays live in memory the kernel may back with huge
// pages: at a million entries, faulting every 4 KiB of each new array cost
// more than filling the entries.
inline constexpr size_t kHugePageAdviceBytes = size_t{8} << 20;
inline constexpr size_t kReservedBytes = size_t{1} << 30;

template <class T> void AdviseHugePages(std::vector<T> &array) {
  // madvise needs a page-aligned start; the allocation's head stays as it is.
  const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(array.data()) + page - 1) & ~(page - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(array.data() + array.capacity()) & ~(page - 1);
  if (end > begin) ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}

// Makes room for one more element.
template <class T> void ReserveForOneMore(std::vector<T> &array) {
  if (array.size() < array.capacity()) return;
  const size_t doubled = std::max<size_t>(array.capacity() * 2, 64);
  const bool large = doubled * sizeof(T) >= kHugePageAdviceBytes;
  std::vector<T> bigger;
  try {
    bigger.reserve(large ? std::max(doubled, kReservedBytes / sizeof(T)) : doubled);
  } catch (const std::bad_alloc &) {
    // Address space refused: doubling asks for less of it.
    bigger.reserve(doubled);
  }
  if (large) AdviseHugePages(bigger);
  bigger.insert(bigger.end(), std::make_move_iterator(array.begin()), std::make_move_iterator(array.end()));
  array.swap(bigger);
}

} // namespace ombrix
