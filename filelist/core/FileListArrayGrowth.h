#pragma once
// Growth of the list's large arrays (entries, per-category records) one
// element at a time during adding.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace ombrix {

// Large arrays are moved into memory the kernel may back with huge pages: at a
// million entries, faulting every 4 KiB of each new array cost more than
// filling the entries.
inline constexpr size_t kHugePageAdviceBytes = size_t{8} << 20;

template <class T> void AdviseHugePages(std::vector<T> &array) {
  // madvise needs a page-aligned start; the allocation's head stays as it is.
  const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(array.data()) + page - 1) & ~(page - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(array.data() + array.capacity()) & ~(page - 1);
  if (end > begin) ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}

// Makes room for one more element by doubling into fresh memory. Capacity
// not yet written costs no resident memory, so doubling holds no more than
// growing by a quarter did, and moves each entry fewer times.
template <class T> void ReserveForOneMore(std::vector<T> &array) {
  if (array.size() < array.capacity()) return;
  const size_t capacity = std::max<size_t>(array.capacity() * 2, 64);
  std::vector<T> bigger;
  bigger.reserve(capacity);
  if (capacity * sizeof(T) >= kHugePageAdviceBytes) AdviseHugePages(bigger);
  bigger.insert(bigger.end(), std::make_move_iterator(array.begin()), std::make_move_iterator(array.end()));
  array.swap(bigger);
}

} // namespace ombrix
