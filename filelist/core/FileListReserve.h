#pragma once
// Room held back while an adding runs, so that memory running out ends the
// adding and not the program: an adding takes this room first, in proportion
// to the list, and gives it up when it ends. Whatever stops the adding (an
// allocation refused, or this room refused), at least this much is free
// afterwards for the window and for the commands that work on the whole list.
//
// The room is an anonymous mapping that is never written. It counts against
// an address-space limit (`ulimit -v`) and, under strict overcommit, against
// the commit limit, as the allocations it stands for will; since no page of
// it is touched it costs no resident memory.
#include "base/OBLThreadLimit.h"
#include "filelist/core/FileListArray.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <initializer_list>
#include <new>
#include <string_view>

namespace ombrix {

class TMemoryReserve {
public:
  TMemoryReserve() = default;
  TMemoryReserve(const TMemoryReserve &) = delete;
  TMemoryReserve &operator=(const TMemoryReserve &) = delete;
  ~TMemoryReserve() { Release(); }

  // Holds at least bytes; throws std::bad_alloc, holding what it held, when
  // the system (or the tests' ArrayRoomCheck) refuses more.
  void Hold(size_t bytes) {
    const size_t page = SystemPageSize();
    bytes = (bytes + page - 1) & ~(page - 1);
    if (bytes <= bytes_) return;
    CheckArrayRoom(bytes - bytes_);
    // An untouched mapping moves without copying anything.
    void *room = room_ ? ::mremap(room_, bytes_, bytes, MREMAP_MAYMOVE)
                       : ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (room == MAP_FAILED) throw std::bad_alloc();
    room_ = room;
    bytes_ = bytes;
  }

  void Release() {
    if (room_) ::munmap(room_, bytes_);
    room_ = nullptr;
    bytes_ = 0;
  }

  size_t Bytes() const { return bytes_; }

private:
  void *room_ = nullptr;
  size_t bytes_ = 0;
};

// The room an output's drawing needs free before it starts and while it runs.
// Qt's text layout and painting do not survive an allocation that fails (a
// refused allocation there can end the program), so they never run at the
// last MiB: an output fails with the memory message instead.
inline constexpr size_t kDrawingRoomBytes = size_t{24} << 20;

// The room a print holds back while it draws, for ending its job when
// memory runs out: Qt's PDF engine writes the document's end even then.
inline constexpr size_t kPrintEndRoomBytes = size_t{8} << 20;

// Throws std::bad_alloc when bytes of room cannot be had now (or the tests'
// ArrayRoomCheck refuses them); holds nothing afterwards.
inline void CheckFreeRoom(size_t bytes) {
  TMemoryReserve probe;
  probe.Hold(bytes);
}

// Whether the system refused a thread for want of memory: any error but
// EAGAIN, and EAGAIN where the stack finds no room (StackFindsRoom), or the
// tests' ArrayRoomCheck refuses it. EAGAIN with room for the stack was the
// process limit (or the system's bound on threads).
inline bool ThreadRefusedForMemory(int error, size_t stackBytes) {
  if (error != EAGAIN) return true;
  try {
    CheckArrayRoom(stackBytes);
  } catch (const std::bad_alloc &) {
    return true;
  }
  return !StackFindsRoom(stackBytes);
}

// The stack of a thread that names no size of its own (std::thread's), with
// its guard.
inline size_t DefaultThreadStackBytes() {
  size_t stack = size_t{8} << 20;
  pthread_attr_t attr;
  if (pthread_getattr_default_np(&attr) == 0) {
    size_t size = 0;
    if (pthread_attr_getstacksize(&attr, &size) == 0 && size > 0) stack = size;
    pthread_attr_destroy(&attr);
  }
  return stack + (size_t{64} << 10);
}

inline bool AddressSpaceIsLimited() {
  rlimit limit{};
  return ::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

// Gives the heap's free pages back where the address space is limited: a
// single heap keeps what a large command freed, and the next command, Qt's
// window buffers and the threads' stacks would find the room taken.
inline void GiveBackFreedMemoryWhereAddressSpaceIsLimited() {
  if (AddressSpaceIsLimited()) ::malloc_trim(0);
}

// Where the address space is limited, a block from this size on is mapped
// on its own and goes back to the system when freed. glibc would otherwise
// raise this bound after a large buffer is freed (a picture's band, say), and
// the next output's large buffers would come from the heap, where a small
// block still in use above them keeps their room taken for good.
inline constexpr size_t kLimitedMmapThresholdBytes = size_t{1} << 20;
// The heap's free top beyond which freeing gives it back there: twice the
// mapping bound, as glibc sets it when it moves that bound itself. At glibc's
// first 128 KiB a reader's block of a little more, freed at the top after
// every file, was given back and taken and faulted in again for the next.
inline constexpr size_t kLimitedTrimThresholdBytes = 2 * kLimitedMmapThresholdBytes;

// glibc's bounds as this program fixed them (FixedHeapBounds().fixed false:
// glibc moves them itself).
struct THeapBounds {
  bool fixed = false;
  size_t mmapThreshold = 0, trimThreshold = 0;
};
inline THeapBounds &FixedHeapBounds() {
  static THeapBounds bounds;
  return bounds;
}

// Bounds the user set for glibc in its environment, through its tunables or
// the older variables, are left as they are.
inline bool GlibcBoundSetByUser(std::initializer_list<const char *> variables,
                                std::initializer_list<std::string_view> tunableNames) {
  for (const char *variable : variables)
    if (std::getenv(variable) != nullptr) return true;
  const char *tunables = std::getenv("GLIBC_TUNABLES");
  if (!tunables) return false;
  const std::string_view set(tunables);
  for (std::string_view name : tunableNames)
    if (set.find(name) != std::string_view::npos) return true;
  return false;
}
// Where blocks are mapped and the heap given back.
inline bool HeapBoundsSetByUser() {
  return GlibcBoundSetByUser({"MALLOC_MMAP_THRESHOLD_", "MALLOC_TRIM_THRESHOLD_", "MALLOC_TOP_PAD_", "MALLOC_MMAP_MAX_"},
                             {"glibc.malloc.mmap_threshold", "glibc.malloc.trim_threshold", "glibc.malloc.top_pad",
                              "glibc.malloc.mmap_max"});
}
// How many heaps the threads may have.
inline bool HeapCountSetByUser() { return GlibcBoundSetByUser({"MALLOC_ARENA_MAX"}, {"glibc.malloc.arena_max"}); }

// glibc's bounds while a print writes its pages. Qt's PDF engine takes two
// 16 MiB buffers for every page it packs and frees them again: with glibc's
// own bounds they are mapped anew, or the heap's top given back, and their
// pages faulted in again on every page. While this lives they come from the
// heap and stay there; at its end the bounds are as before and the heap's
// free top goes back to the system. Bounds the user set are left alone.
class TPrintHeapBounds {
public:
  static constexpr size_t kMmapThresholdBytes = size_t{32} << 20;
  static constexpr size_t kTrimThresholdBytes = size_t{64} << 20;

  TPrintHeapBounds() {
    if (HeapBoundsSetByUser()) return;
    // Under a limit only with room for what the heap may keep beside the
    // drawing's: otherwise the buffers stay mapped page by page.
    if (AddressSpaceIsLimited()) {
      void *room = ::mmap(nullptr, kTrimThresholdBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
      if (room == MAP_FAILED) return;
      ::munmap(room, kTrimThresholdBytes);
    }
    active_ = true;
    if (FixedHeapBounds().fixed) {
      set_ = true;
      ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMmapThresholdBytes));
      ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(kTrimThresholdBytes));
      return;
    }
    // Fixing a bound would stop glibc moving them for good. It raises them
    // itself when a mapped block below 32 MiB is freed, as after any large
    // buffer: one just below, never written, takes them there.
    void *volatile block = std::malloc(kMmapThresholdBytes - (size_t{64} << 10));
    std::free(block);
  }
  ~TPrintHeapBounds() {
    if (set_) {
      ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(FixedHeapBounds().mmapThreshold));
      ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(FixedHeapBounds().trimThreshold));
    }
    if (active_) ::malloc_trim(0);
  }
  TPrintHeapBounds(const TPrintHeapBounds &) = delete;
  TPrintHeapBounds &operator=(const TPrintHeapBounds &) = delete;

private:
  bool active_ = false, set_ = false;
};

// The stack of a thread that names no size of its own where the address
// space is limited.
inline constexpr size_t kLimitedThreadStackBytes = size_t{2} << 20;

// Where the address space is limited, every thread shares the one heap:
// glibc gives each further thread that allocates a heap of its own and
// reserves 64 MiB of address space for it, so a few threads (the walk's,
// the readers', the painting's) would take the room an adding holds back.
// Small blocks still come from each thread's own cache. Threads that name
// no stack size (Qt's painting pool, its event and bus threads) get a small
// stack instead of the 8 MiB of the usual stack limit: the pool alone would
// take one per core, and under a tight limit Qt cannot start them and waits
// for them for ever. Large blocks are mapped on their own
// (kLimitedMmapThresholdBytes). A heap count or bounds the user set stay.
inline void ShareHeapWhereAddressSpaceIsLimited() {
  if (!AddressSpaceIsLimited()) return;
  if (!HeapCountSetByUser()) ::mallopt(M_ARENA_MAX, 1);
  if (!HeapBoundsSetByUser() && ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLimitedMmapThresholdBytes)) == 1 &&
      ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(kLimitedTrimThresholdBytes)) == 1)
    FixedHeapBounds() = {true, kLimitedMmapThresholdBytes, kLimitedTrimThresholdBytes};
  pthread_attr_t attr;
  if (::pthread_getattr_default_np(&attr) != 0) return;
  size_t stack = 0;
  if (::pthread_attr_getstacksize(&attr, &stack) == 0 && stack > kLimitedThreadStackBytes &&
      ::pthread_attr_setstacksize(&attr, kLimitedThreadStackBytes) == 0)
    ::pthread_setattr_default_np(&attr);
  ::pthread_attr_destroy(&attr);
}

} // namespace ombrix
