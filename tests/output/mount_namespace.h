#pragma once
// Small file systems for the tests of full disks: a forked child with a
// mount namespace of its own mounts them, so that nothing outside it sees
// them and nothing is left mounted when it ends.
#include "test_util.h"

#include <sys/mount.h>
#include <sys/wait.h>
#include <sched.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace outtest {

// The child's exit code for "mounting is not permitted here".
inline constexpr int kCannotMount = 77;

// Runs body in a child in a mount namespace of its own and gives its exit
// code; kCannotMount when mounting is not permitted, -1 when it did not exit.
inline int RunWithMounts(const std::function<int()> &body) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      ::_exit(kCannotMount);
    ::_exit(body());
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A tmpfs of the size ("64k", "1m") on the folder.
inline bool MountTmpfs(const std::string &dir, const std::string &size) {
  return ::mount("tmpfs", dir.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
}

// Fills the file system of the folder to the last block.
inline void FillUp(const std::string &dir) { testutil::WriteBytes(dir + "/filler", std::string(size_t{1} << 20, 'x')); }

inline bool MountFullTmpfs(const std::string &dir) {
  if (!MountTmpfs(dir, "64k")) return false;
  FillUp(dir);
  return true;
}

} // namespace outtest
