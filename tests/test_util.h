#pragma once
// Scratch files, file contents and outside tools for the tests of every folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <csignal>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testutil {

// A number as tools write it, with a decimal point, in any locale (0 where
// the text holds none).
inline double ToolNumber(const std::string &text) {
  const char *begin = text.data(), *end = begin + text.size();
  while (begin < end && (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r')) ++begin;
  double value = 0;
  std::from_chars(begin, end, value);
  return value;
}

// Removes a folder and everything below it, opening first the folders a test
// locked, so that a user without root rights can remove them too. Symbolic
// links are removed, never followed.
inline void RemoveTree(const std::string &path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::function<void(const fs::path &)> open = [&](const fs::path &dir) {
    ::chmod(dir.c_str(), 0700);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_directory(ec) && !it->is_symlink(ec)) open(it->path());
    ec.clear();
  };
  if (fs::is_directory(fs::symlink_status(path, ec))) open(path);
  fs::remove_all(path, ec);
}

// A new folder made from pattern (ending in "XXXXXX"); ends the process when
// none can be made, since no test could run without it.
inline std::string MakeUniqueFolder(std::string pattern) {
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror(("cannot make a scratch folder " + pattern).c_str());
    std::abort();
  }
  return pattern;
}

// The scratch folder of this test process below the build tree's scratch
// folder: unique to the process, so that two runs of the suite or a test
// program started beside ctest never meet, and removed when the process ends
// (not by a forked child that calls exit). ctest runs each test in a process
// of its own, so each test has its own.
class TScratchRoot {
public:
  TScratchRoot() : owner_(::getpid()) {
    std::filesystem::create_directories(OMBRIX_TEST_TMP);
    path_ = MakeUniqueFolder(std::string(OMBRIX_TEST_TMP) + "/run_" + std::to_string(owner_) + "_XXXXXX");
  }
  ~TScratchRoot() {
    if (::getpid() == owner_) RemoveTree(path_);
  }
  TScratchRoot(const TScratchRoot &) = delete;
  TScratchRoot &operator=(const TScratchRoot &) = delete;
  const std::string &Path() const { return path_; }

private:
  pid_t owner_;
  std::string path_;
};

// The process's scratch folder (no trailing "/"), made on first use.
inline const std::string &ScratchRoot() {
  static const TScratchRoot root;
  return root.Path();
}

// An empty folder below the process's scratch folder (no trailing "/").
inline std::string FreshFolder(const std::string &name) {
  std::string dir = ScratchRoot() + "/" + name;
  RemoveTree(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// A fresh folder named after the running test, with a trailing "/".
inline std::string TestFolder(const std::string &prefix) {
  return FreshFolder(prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name()) + "/";
}

// A path directly in the process's scratch folder.
inline std::string ScratchPath(const std::string &name) { return ScratchRoot() + "/" + name; }

// User nobody, whom a test running as root becomes to meet file permissions.
inline constexpr uid_t kNobodyUid = 65534;
inline constexpr gid_t kNobodyGid = 65534;

// A folder of the test's own under /tmp, outside the clone and with a short
// path: unique to the name and the process, removed with everything in it
// when the holder goes.
class TTmpFolder {
public:
  explicit TTmpFolder(const std::string &name)
      : path_(MakeUniqueFolder("/tmp/ombrix_" + name + "_" + std::to_string(::getpid()) + "_XXXXXX")) {}
  ~TTmpFolder() { RemoveTree(path_); }
  TTmpFolder(const TTmpFolder &) = delete;
  TTmpFolder &operator=(const TTmpFolder &) = delete;
  // No trailing "/".
  const std::string &Path() const { return path_; }

private:
  std::string path_;
};

// A folder under /tmp for a test that runs something as user nobody, who
// owns it when the test runs as root (mode 0755): nothing of it depends on
// the clone's path being open to that user.
class TNobodyFolder : public TTmpFolder {
public:
  explicit TNobodyFolder(const std::string &name) : TTmpFolder(name) {
    ::chmod(Path().c_str(), 0755);
    if (::geteuid() == 0 && ::chown(Path().c_str(), kNobodyUid, kNobodyGid) != 0)
      std::perror(("cannot give " + Path() + " to user nobody").c_str());
  }
};

// Runs body in a child process as user nobody (root ignores permissions);
// returns its exit code, or -1 when that cannot be done. The child works in
// folder; 98 says it could not even enter it. Without root rights body runs
// here, as the user who runs the test.
inline int RunAsNobody(const TNobodyFolder &folder, const std::function<int()> &body) {
  if (::geteuid() != 0) return body();
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (::setgid(kNobodyGid) != 0 || ::setuid(kNobodyUid) != 0) ::_exit(99);
    if (::access(folder.Path().c_str(), X_OK) != 0) ::_exit(98);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// While it lives, the calling thread meets file permissions as user nobody
// (its file-system user and group ids; Linux keeps them per thread, so other
// threads stay root): a walk on the main thread then meets what nobody meets,
// without a child process. Without root rights nothing changes: the user
// meets the permissions already. Active() tells whether the switch held.
class TFileAccessAsNobody {
public:
  TFileAccessAsNobody() : root_(::geteuid() == 0) {
    if (!root_) return;
    ::syscall(SYS_setfsgid, kNobodyGid);
    ::syscall(SYS_setfsuid, kNobodyUid);
  }
  ~TFileAccessAsNobody() {
    if (!root_) return;
    ::syscall(SYS_setfsuid, 0);
    ::syscall(SYS_setfsgid, 0);
  }
  TFileAccessAsNobody(const TFileAccessAsNobody &) = delete;
  TFileAccessAsNobody &operator=(const TFileAccessAsNobody &) = delete;
  // An invalid id changes nothing and returns the current one.
  bool Active() const { return !root_ || ::syscall(SYS_setfsuid, -1) == static_cast<long>(kNobodyUid); }

private:
  bool root_;
};

inline void WriteBytes(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// WriteBytes after making the folders the path names.
inline void WriteFile(const std::string &path, const std::string &bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  WriteBytes(path, bytes);
}

// Sets a file's access and modification times to a local time; false when
// the system refuses.
inline bool SetLocalFileTime(const std::string &path, int year, int month, int day, int hour, int minute,
                             int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  const timespec stamp{std::mktime(&tm), 0};
  const timespec times[2] = {stamp, stamp};
  return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

inline std::string ReadBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The threads of this process now.
inline size_t ThreadCount() {
  std::error_code ec;
  size_t count = 0;
  for (std::filesystem::directory_iterator it("/proc/self/task", ec), end; !ec && it != end; it.increment(ec))
    ++count;
  return count;
}

// Programs by their process ids, put in the order they started: the system
// hands out ids in increasing order, starting again from the bottom once it
// reaches its highest (pid_max), so a run that spans that turn continues
// after the widest gap between ids.
template <class T> std::vector<T> InOrderOfStart(std::vector<std::pair<long long, T>> started) {
  std::sort(started.begin(), started.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
  long long pidMax = 4194304;
  std::ifstream("/proc/sys/kernel/pid_max") >> pidMax;
  size_t first = 0;
  long long widest = -1;
  for (size_t i = 0; i < started.size(); ++i) {
    const long long next = i + 1 < started.size() ? started[i + 1].first : started[0].first + pidMax;
    if (next - started[i].first > widest) {
      widest = next - started[i].first;
      first = (i + 1) % started.size();
    }
  }
  std::vector<T> order;
  for (size_t i = 0; i < started.size(); ++i) order.push_back(started[(first + i) % started.size()].second);
  return order;
}

// A word for the shell that keeps every character of text literal.
inline std::string ShellQuote(const std::string &text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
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

// Points TMPDIR at a folder while it lives, and puts it back as it was.
class TScopedTmpDir {
public:
  explicit TScopedTmpDir(const std::string &dir) {
    if (const char *old = std::getenv("TMPDIR")) saved_ = old, had_ = true;
    ::setenv("TMPDIR", dir.c_str(), 1);
  }
  ~TScopedTmpDir() {
    if (had_) {
      ::setenv("TMPDIR", saved_.c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }
  TScopedTmpDir(const TScopedTmpDir &) = delete;
  TScopedTmpDir &operator=(const TScopedTmpDir &) = delete;

private:
  std::string saved_;
  bool had_ = false;
};

// Writes beyond limit bytes fail with EFBIG while it lives, as a full disk
// fails a write; the process goes on (SIGXFSZ ignored).
class TFileSizeLimit {
public:
  explicit TFileSizeLimit(rlim_t limit) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit lower = {limit, old_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &lower);
  }
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldSignal_);
  }
  TFileSizeLimit(const TFileSizeLimit &) = delete;
  TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;

private:
  struct rlimit old_ {};
  void (*oldSignal_)(int) = SIG_DFL;
};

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
