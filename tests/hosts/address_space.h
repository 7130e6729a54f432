#pragma once
// What the memory-limit hosts measure of themselves.
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <string>

// The process's address space in bytes, as the limit counts it.
inline size_t AddressSpaceBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return static_cast<size_t>(std::atoll(line.c_str() + 7)) << 10;
  return 0;
}
