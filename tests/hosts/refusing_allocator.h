#pragma once
// malloc, calloc and realloc of a test program that makes memory run out for
// real: each asks the program's own NextAllocationFails() and fails with
// ENOMEM where it says so. Included once, by the program's main file.
#include <cerrno>
#include <cstddef>

extern "C" void *__libc_malloc(size_t size);
extern "C" void *__libc_calloc(size_t count, size_t size);
extern "C" void *__libc_realloc(void *block, size_t size);

namespace {
bool NextAllocationFails();
} // namespace

extern "C" void *malloc(size_t size) {
  if (NextAllocationFails()) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_malloc(size);
}

extern "C" void *calloc(size_t count, size_t size) {
  if (NextAllocationFails()) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_calloc(count, size);
}

extern "C" void *realloc(void *block, size_t size) {
  // realloc(block, 0) frees: nothing to refuse.
  if ((block == nullptr || size != 0) && NextAllocationFails()) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_realloc(block, size);
}
