#pragma once
// The list's large arrays (entries, per-category records): contiguous like a
// vector, but a large one never moves.
//
// A vector that doubles moves all its elements inside one add: at half a
// million entries of 152 bytes that add took 40 to 100 ms, long enough to be
// felt in the window. Here a small array lives on the heap and doubles like a
// vector; from kMappedFromBytes on it moves once (a megabyte) into address
// space reserved for it, which is made writable a step at a time as the array
// fills: the elements stay where they are, and no add copies more than one
// element. Only what is made writable counts against the machine's memory,
// and only the pages written are resident, so an array holds about what it
// needs (a step and a few pages more).
//
// The kernel is asked to map the pages just past the end 64 KiB at a time
// (MADV_POPULATE_WRITE, writing nothing): one call per 64 KiB costs less than
// a fault per page. Where address space cannot be reserved (a process limit
// such as `ulimit -v`), the array goes on doubling on the heap, in smaller
// steps where a doubling no longer fits.
//
// A failed allocation throws std::bad_alloc and leaves the array as it was.
#include "base/OBLRoomCheck.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define OMBRIX_LSAN_ROOTS 1
#endif

namespace ombrix {

// From this size on an array lives in reserved address space.
inline constexpr size_t kMappedFromBytes = size_t{1} << 20;

// Address space reserved for one array: far beyond any list this machine can
// hold, and a small part of what a process may address.
inline constexpr size_t kReservedBytes = size_t{1} << 36;

// Mapped ahead at a time: few calls, short ones.
inline constexpr size_t kPreparedStepBytes = size_t{64} << 10;

inline size_t SystemPageSize() {
  static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  return page;
}

// Has the kernel map the pages that [begin, end) lies on, as a write would,
// without writing. Kernels before 5.14 know no MADV_POPULATE_WRITE: the
// writes fault by themselves then.
inline void MapPagesAhead(const void *begin, const void *end) {
  const uintptr_t page = SystemPageSize();
  const uintptr_t first = reinterpret_cast<uintptr_t>(begin) & ~(page - 1);
  const uintptr_t last = (reinterpret_cast<uintptr_t>(end) + page - 1) & ~(page - 1);
  if (last > first) ::madvise(reinterpret_cast<void *>(first), last - first, MADV_POPULATE_WRITE);
}

// The capacity a heap array of this capacity grows to.
inline size_t GrownCapacity(size_t capacity) { return std::max<size_t>(capacity * 2, 64); }

// What a heap array of records that copy as bytes grows with: realloc, or in
// tests one that fails as realloc does, leaving the block as it was.
using TArrayRealloc = void *(*)(void *block, size_t bytes);
inline TArrayRealloc &ArrayRealloc() {
  static TArrayRealloc grow = [](void *block, size_t bytes) { return std::realloc(block, bytes); };
  return grow;
}

template <class T> class TListArray {
  static_assert(std::is_nothrow_move_constructible_v<T>, "elements move when a small array grows");
  // Records that copy as bytes grow on the heap through realloc, which
  // extends a block where it lies or has the kernel move a mapped one
  // (mremap): no copy, and its pages are not faulted in anew. Where every
  // block from 1 MiB on is mapped (an address-space limit) a doubling would
  // otherwise fault in the whole array again at each step.
  static constexpr bool kGrowsInPlace =
      std::is_trivially_copyable_v<T> && alignof(T) <= alignof(std::max_align_t);

public:
  using value_type = T;
  using size_type = size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T &;
  using const_reference = const T &;
  using pointer = T *;
  using const_pointer = const T *;
  using iterator = T *;
  using const_iterator = const T *;

  TListArray() = default;
  TListArray(const TListArray &) = delete;
  TListArray &operator=(const TListArray &) = delete;
  TListArray(TListArray &&other) noexcept { swap(other); }
  TListArray &operator=(TListArray &&other) noexcept {
    if (this != &other) {
      Free();
      swap(other);
    }
    return *this;
  }
  ~TListArray() { Free(); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  size_t capacity() const { return capacity_; }
  T *data() { return data_; }
  const T *data() const { return data_; }
  T &operator[](size_t i) { return data_[i]; }
  const T &operator[](size_t i) const { return data_[i]; }
  T &front() { return data_[0]; }
  const T &front() const { return data_[0]; }
  T &back() { return data_[size_ - 1]; }
  const T &back() const { return data_[size_ - 1]; }
  T *begin() { return data_; }
  T *end() { return data_ + size_; }
  const T *begin() const { return data_; }
  const T *end() const { return data_ + size_; }
  const T *cbegin() const { return data_; }
  const T *cend() const { return data_ + size_; }

  // Whether the array lives in reserved address space (it no longer moves).
  bool IsMapped() const { return reserved_ != 0; }

  void reserve(size_t count) {
    if (count > capacity_) GrowTo(count);
  }

  template <class... A> T &emplace_back(A &&...args) {
    if (size_ == capacity_) GrowTo(size_ + 1);
    if (reserved_ != 0) MapAhead();
    T *made = ::new (static_cast<void *>(data_ + size_)) T(std::forward<A>(args)...);
    ++size_;
    return *made;
  }
  void push_back(const T &value) { emplace_back(value); }
  void push_back(T &&value) { emplace_back(std::move(value)); }

  void pop_back() { std::destroy_at(data_ + --size_); }

  T *erase(T *first, T *last) {
    if (first == last) return first;
    T *kept = std::move(last, end(), first);
    std::destroy(kept, end());
    size_ = static_cast<size_t>(kept - data_);
    return first;
  }

  // Shorter: the rest destroyed, the room kept. Longer: default elements.
  void resize(size_t count) {
    if (count < size_) {
      std::destroy(data_ + count, data_ + size_);
      size_ = count;
      return;
    }
    reserve(count);
    while (size_ < count) emplace_back();
  }

  // Empty, and the room given back: an emptied list keeps none.
  void clear() { Free(); }

  void swap(TListArray &other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    std::swap(reserved_, other.reserved_);
    std::swap(writable_, other.writable_);
    std::swap(mappedUpTo_, other.mappedUpTo_);
  }

  // Bytes of room the array holds (made writable, or allocated on the heap).
  size_t RoomBytes() const { return reserved_ != 0 ? writable_ : capacity_ * sizeof(T); }

private:
  void GrowTo(size_t count) {
    if (count > kReservedBytes / sizeof(T)) throw std::bad_alloc();
    if (reserved_ != 0) {
      MakeWritable(count);
      return;
    }
    const size_t grown = std::max(count, GrownCapacity(capacity_));
    if (grown * sizeof(T) >= kMappedFromBytes && MoveToReserved(count)) return;
    // Where no space could be reserved (an address-space limit) a move needs
    // the old room and the new at once: when a doubling does not fit, a
    // half, a quarter and an eighth of the present size more may.
    for (size_t more = grown - capacity_;; more /= 2) {
      const size_t want = std::max(count, capacity_ + more);
      try {
        MoveToHeap(want);
        return;
      } catch (const std::bad_alloc &) {
        if (want == count || more / 2 < capacity_ / 8) throw;
      }
    }
  }

  // Writable room for count elements in the reserved space: a step of an
  // eighth of what is there (at least 256 KiB, at most 64 MiB) past the need,
  // so that the calls stay few.
  void MakeWritable(size_t count) {
    const size_t page = SystemPageSize();
    const size_t step = std::clamp<size_t>(writable_ / 8, size_t{256} << 10, size_t{64} << 20);
    size_t want = std::max(count * sizeof(T), writable_ + step);
    want = std::min((want + page - 1) & ~(page - 1), reserved_);
    if (want < count * sizeof(T)) throw std::bad_alloc();
    CheckArrayRoom(want - writable_);
    char *base = reinterpret_cast<char *>(data_);
    if (::mprotect(base + writable_, want - writable_, PROT_READ | PROT_WRITE) != 0) throw std::bad_alloc();
    writable_ = want;
    capacity_ = writable_ / sizeof(T);
  }

  // Moves the elements into newly reserved address space with room for
  // count; false where no space can be reserved.
  bool MoveToReserved(size_t count) {
    void *space = ::mmap(nullptr, kReservedBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (space == MAP_FAILED) return false;
    TListArray moved;
    moved.data_ = static_cast<T *>(space);
    moved.reserved_ = kReservedBytes;
#ifdef OMBRIX_LSAN_ROOTS
    // The elements' own heap blocks are reachable only from here.
    __lsan_register_root_region(space, kReservedBytes);
#endif
    moved.MakeWritable(std::max(count, size_)); // throws: moved unmaps the space
    std::uninitialized_move(data_, data_ + size_, moved.data_);
    moved.size_ = size_;
    swap(moved);
    return true;
  }

  void MoveToHeap(size_t grown) {
    CheckArrayRoom(grown * sizeof(T));
    if constexpr (kGrowsInPlace) {
      void *room = ArrayRealloc()(data_, grown * sizeof(T));
      if (room == nullptr) throw std::bad_alloc();
      data_ = static_cast<T *>(room);
      capacity_ = grown;
      return;
    }
    T *room = std::allocator<T>().allocate(grown);
    std::uninitialized_move(data_, data_ + size_, room);
    const size_t count = size_;
    Free();
    data_ = room;
    size_ = count;
    capacity_ = grown;
  }

  void MapAhead() {
    if ((size_ + 1) * sizeof(T) <= mappedUpTo_) return;
    const size_t from = std::max((size_ + 1) * sizeof(T), mappedUpTo_);
    mappedUpTo_ = std::min(writable_, from + kPreparedStepBytes);
    char *base = reinterpret_cast<char *>(data_);
    MapPagesAhead(base + from, base + mappedUpTo_);
  }

  void Free() {
    std::destroy(data_, data_ + size_);
    if (reserved_ != 0) {
#ifdef OMBRIX_LSAN_ROOTS
      __lsan_unregister_root_region(data_, reserved_);
#endif
      ::munmap(data_, reserved_);
    } else if constexpr (kGrowsInPlace) {
      std::free(data_);
    } else if (data_ != nullptr) {
      std::allocator<T>().deallocate(data_, capacity_);
    }
    data_ = nullptr;
    size_ = capacity_ = 0;
    reserved_ = writable_ = mappedUpTo_ = 0;
  }

  T *data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
  // Reserved address space in bytes (0: on the heap), the writable part of
  // it, and how far pages were mapped ahead.
  size_t reserved_ = 0;
  size_t writable_ = 0;
  size_t mappedUpTo_ = 0;
};

} // namespace ombrix
