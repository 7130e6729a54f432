#pragma once
// The generated tree of the folder benchmarks (300,000 files in 30,000
// folders, made at first use in a temporary folder, removed at exit, page
// cache warmed), and a runner for outside commands on it.
#include "base/OBLFileFinderObjects.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace benchtree {

using namespace ombrix;
namespace fs = std::filesystem;


constexpr int kTopFolders = 30;
constexpr int kSubFoldersPerTop = 999;    // 30 + 30 * 999 = 30,000 folders
constexpr int kFilesPerSubFolder = 10;    // 299,700 files
constexpr int kFilesPerTopFolder = 10;    // + 300 = 300,000 files
constexpr int64_t kFileCount = int64_t(kTopFolders) * (kSubFoldersPerTop * kFilesPerSubFolder + kFilesPerTopFolder);
constexpr int64_t kFolderCount = int64_t(kTopFolders) * (1 + kSubFoldersPerTop);

inline const char *const kExtensions[] = {".txt", ".jpg", ".mp3", ".pdf", ".flac", ".docx", ".png", ".html"};

class TBenchTree {
public:
  TBenchTree() {
    std::string pattern = (fs::temp_directory_path() / "ombrix_bench_tree_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    root_ = pattern;
    for (int t = 0; t < kTopFolders; ++t) {
      const std::string top = root_ + "/Folder " + std::to_string(t);
      fs::create_directory(top);
      MakeFiles(top, kFilesPerTopFolder, t);
      for (int s = 0; s < kSubFoldersPerTop; ++s) {
        const std::string sub = top + "/album_" + std::to_string(s);
        fs::create_directory(sub);
        MakeFiles(sub, kFilesPerSubFolder, t * 1000 + s);
      }
    }
    // Warm the page cache once before anything is timed.
    TFileFinderObj warm(root_, true);
    warm.KeepLists = false;
    warm.Find();
  }
  ~TBenchTree() {
    if (!root_.empty()) {
      std::error_code ec;
      fs::remove_all(root_, ec);
    }
  }
  const std::string &Root() const { return root_; }

private:
  static void MakeFiles(const std::string &folder, int count, int salt) {
    for (int i = 0; i < count; ++i) {
      const std::string path = folder + "/" + std::to_string(i + 1) + " - Track title " + std::to_string(salt) +
                               kExtensions[(i + salt) % 8];
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0) continue;
      // Sizes without data blocks: only the metadata is walked.
      [[maybe_unused]] int r = ::ftruncate(fd, (salt * 7919 + i * 104729) % 9000000);
      ::close(fd);
    }
  }
  std::string root_;
};

inline const TBenchTree &Tree() {
  static TBenchTree tree;
  return tree;
}

inline int64_t PeakRssKiB(int who) {
  struct rusage usage {};
  ::getrusage(who, &usage);
  return usage.ru_maxrss;
}

// Runs a command through the shell and counts its output lines. The peak
// memory comes from /usr/bin/time when present: a spawned child inherits the
// high-water mark of this process, so wait4 here would report ours. The tree
// path has no quotes.
inline int64_t CountOutputLines(const std::string &command, int64_t &peakKiB) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  static const bool haveTime = ::access("/usr/bin/time", X_OK) == 0;
  const std::string memoryFile = fs::temp_directory_path() / ("ombrix_bench_rss_" + std::to_string(::getpid()));
  const std::string line =
      haveTime ? "exec /usr/bin/time -f %M -o '" + memoryFile + "' " + command : "exec " + command;
  char *argv[] = {const_cast<char *>("sh"), const_cast<char *>("-c"), const_cast<char *>(line.c_str()), nullptr};
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (spawned != 0) {
    ::close(fds[0]);
    return -1;
  }
  int64_t lines = 0;
  char buffer[1 << 16];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
    for (ssize_t i = 0; i < n; ++i) lines += buffer[i] == '\n';
  ::close(fds[0]);
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  if (haveTime) {
    if (FILE *f = std::fopen(memoryFile.c_str(), "r")) {
      long kib = 0;
      if (std::fscanf(f, "%ld", &kib) == 1) peakKiB = std::max<int64_t>(peakKiB, kib);
      std::fclose(f);
    }
    ::unlink(memoryFile.c_str());
  }
  return lines;
}

} // namespace benchtree
