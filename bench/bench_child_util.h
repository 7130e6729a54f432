#pragma once
// Runs a piece of work in a forked child, so that its memory is measured on
// its own: the wall time, the peak resident size, and what the child added
// to the memory it started with (shared back through a page both see).
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace benchchild {

// A value of this process's /proc status, KiB; -1 when not found.
inline int64_t StatusKiB(const char *field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::atoll(line.c_str() + std::strlen(field));
  return -1;
}

// What the last child added to the memory it started with (its peak beyond
// the pages it inherited), MiB; -1 when not known.
inline double *BeyondStartMiB() {
  static double *shared = static_cast<double *>(
      mmap(nullptr, sizeof(double), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  return shared;
}

// Runs fn in a child; its wall time in seconds and its peak RSS in MB.
template <typename Fn> bool RunInChild(Fn fn, double &seconds, double &peakMB) {
  *BeyondStartMiB() = -1;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    const int64_t startKiB = StatusKiB("VmRSS:");
    const bool ok = fn();
    *BeyondStartMiB() = static_cast<double>(StatusKiB("VmHWM:") - startKiB) / 1024.0;
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

template <typename Fn> bool RunInChild(Fn fn, double &seconds) {
  double peakMB = 0;
  return RunInChild(fn, seconds, peakMB);
}

// For a child's work: becomes the program with its arguments; false only
// when it cannot start.
inline bool ExecProgram(const std::vector<std::string> &args) {
  std::vector<char *> argv;
  for (const std::string &arg : args) argv.push_back(const_cast<char *>(arg.c_str()));
  argv.push_back(nullptr);
  execve(argv[0], argv.data(), environ);
  return false;
}

// The same for a shell command line.
inline bool ExecShell(const std::string &command) { return ExecProgram({"/bin/sh", "-c", command}); }

} // namespace benchchild
