#pragma once
// The limit of a user's processes and threads (`ulimit -u`): where it is
// reached, the system refuses a new thread (EAGAIN) however much memory is
// free, until another process or thread of the user ends.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>

namespace ombrix {

// How long a start that the limit refuses waits for a place before the user
// hears of it: a program that holds one may run as long as what it opened.
inline constexpr std::chrono::milliseconds kProcessLimitPatience{10000};

// The limit of the user's processes and threads; 0 where none holds (the
// system does not hold root to it).
uint64_t UserProcessLimit();

// Whether a thread's stack of bytes finds room now: glibc refuses a thread
// with EAGAIN both where its stack finds none and where the limit is
// reached, and with room for the stack it was the limit.
bool StackFindsRoom(size_t bytes);

// Thrown where the system refused a thread while there was room for its
// stack: the process limit, not memory (std::bad_alloc), kept it.
struct TThreadRefused : std::exception {
  const char *what() const noexcept override { return "the system refused a new thread"; }
};

} // namespace ombrix
