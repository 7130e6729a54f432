/*
 * Reads the user's RLIMIT_NPROC soft limit and tests whether a stack-sized anonymous mapping can
 * be made right now.
 */
#include "base/OBLThreadLimit.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace ombrix {

uint64_t UserProcessLimit() {
  rlimit limit{};
  // Root, an unreadable limit and an unlimited one all report 0.
  if (::getuid() == 0 || ::getrlimit(RLIMIT_NPROC, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
  return limit.rlim_cur;
}

bool StackFindsRoom(size_t bytes) {
  // An untouched mapping, given back at once.
  void *room = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (room == MAP_FAILED) return false;
  ::munmap(room, bytes);
  return true;
}

} // namespace ombrix
