#pragma once
// Scratch files, file contents and outside tools for the tests of every folder.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace testutil {

// Runs body in a child process as user nobody (root ignores permissions);
// returns its exit code, or -1 when that cannot be done.
inline int RunAsNobody(const std::function<int()> &body) {
  if (::geteuid() != 0) return body();
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An empty folder below the test program's scratch folder (no trailing "/").
inline std::string FreshFolder(const std::string &name) {
  std::string dir = std::string(OMBRIX_TEST_TMP) + "/" + name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// A fresh folder per test, with a trailing "/": ctest runs the tests of one
// program in parallel.
inline std::string TestFolder(const std::string &prefix) {
  return FreshFolder(prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name()) + "/";
}

// A path directly in the scratch folder, which is made when missing.
inline std::string ScratchPath(const std::string &name) {
  std::filesystem::create_directories(OMBRIX_TEST_TMP);
  return std::string(OMBRIX_TEST_TMP) + "/" + name;
}

inline void WriteBytes(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// WriteBytes after making the folders the path names.
inline void WriteFile(const std::string &path, const std::string &bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  WriteBytes(path, bytes);
}

inline std::string ReadBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What a command of the test's own (paths from fixture and scratch folders)
// writes to stdout.
inline std::string RunCommand(const std::string &command) {
  std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return {};
  std::string out;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0) out.append(buf.data(), n);
  return out;
}

inline bool HaveTool(const std::string &name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Debian's interpreter, which sees the python3-* packages; "python3" on the
// PATH may be another one.
inline const std::string kPython = "/usr/bin/python3";

// The module imports in Debian's interpreter.
inline bool HavePythonModule(const std::string &module) {
  return std::system((kPython + " -c 'import " + module + "' >/dev/null 2>&1").c_str()) == 0;
}

// Under CI (CI=true) the install script provides every oracle.
inline bool OnCI() {
  const char *ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

} // namespace testutil

// Ends a test whose oracle (outside tool, Python module, reference library) is
// missing: a skip with the message, but a failure under CI, where a skip would
// leave the run green without anything checked.
#define OMBRIX_ORACLE_MISSING(message)                                                                       \
  do {                                                                                                       \
    if (::testutil::OnCI()) {                                                                                \
      GTEST_FAIL() << message << " (needed under CI=true)";                                                  \
    } else {                                                                                                 \
      GTEST_SKIP() << message;                                                                               \
    }                                                                                                        \
  } while (0)

// Skips the test when an outside tool is missing; under CI the install script
// must have provided it (tools/reference-tools.txt names its package).
#define OMBRIX_REQUIRE_TOOL(tool)                                                                            \
  do {                                                                                                       \
    if (!::testutil::HaveTool(tool)) OMBRIX_ORACLE_MISSING(tool << " is not installed");                     \
  } while (0)
