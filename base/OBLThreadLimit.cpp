#include "base/OBLThreadLimit.h"

#include <sys/resource.h>
#include <unistd.h>

namespace ombrix {

uint64_t UserProcessLimit() {
  rlimit limit{};
  if (::getuid() == 0 || ::getrlimit(RLIMIT_NPROC, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
  return limit.rlim_cur;
}

} // namespace ombrix
