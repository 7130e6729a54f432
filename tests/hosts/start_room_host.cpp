// The program as main() runs it, built without the sanitizers
// (tests/CMakeLists.txt), for the tests of its start under an address-space
// limit. With OMBRIX_LEAVE_ROOM=<bytes> set, the room left once the start's
// checks have passed is taken down to that many bytes before the window is
// built, as if something had taken it meanwhile; with OMBRIX_REFUSE_WINDOW
// set, the window's building meets std::bad_alloc at its start. Started with
// the one parameter --address-space, it prints the address space it takes at
// its start, in KiB, and ends.
#include "address_space.h"
#include "app/ProgStart.h"

#include <sys/mman.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

void LeaveRoom(size_t bytes) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
  const size_t used = AddressSpaceBytes();
  if (limit.rlim_cur <= used + bytes) return;
  const size_t take = (limit.rlim_cur - used - bytes) & ~size_t{4095};
  // Never touched: it takes address space and nothing else.
  ::mmap(nullptr, take, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
}

} // namespace

int main(int argc, char **argv) {
  if (argc == 2 && std::strcmp(argv[1], "--address-space") == 0) {
    std::printf("%zu\n", AddressSpaceBytes() >> 10);
    return 0;
  }
  ombrix::TProgramStartSeams seams;
  if (const char *leave = std::getenv("OMBRIX_LEAVE_ROOM"))
    seams.BeforeWindow = [bytes = std::strtoull(leave, nullptr, 10)] { LeaveRoom(bytes); };
  if (std::getenv("OMBRIX_REFUSE_WINDOW")) seams.BeforeWindow = [] { throw std::bad_alloc(); };
  return ombrix::RunProgram(argc, argv, seams);
}
