// The folder walker on a generated tree of 300,000 files in 30,000 folders,
// next to find(1) and fd (fdfind, single-threaded) on the same tree in the
// same run, with the page cache warm. Every run checks that all three report
// the same number of files. The tree is made at first use in a temporary
// folder and removed when the program ends.
#include "base/OBLFileFinderObjects.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace ombrix;
namespace fs = std::filesystem;

namespace {

constexpr int kTopFolders = 30;
constexpr int kSubFoldersPerTop = 999;    // 30 + 30 * 999 = 30,000 folders
constexpr int kFilesPerSubFolder = 10;    // 299,700 files
constexpr int kFilesPerTopFolder = 10;    // + 300 = 300,000 files
constexpr int64_t kFileCount = int64_t(kTopFolders) * (kSubFoldersPerTop * kFilesPerSubFolder + kFilesPerTopFolder);
constexpr int64_t kFolderCount = int64_t(kTopFolders) * (1 + kSubFoldersPerTop);

const char *const kExtensions[] = {".txt", ".jpg", ".mp3", ".pdf", ".flac", ".docx", ".png", ".html"};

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

const TBenchTree &Tree() {
  static TBenchTree tree;
  return tree;
}

int64_t PeakRssKiB(int who) {
  struct rusage usage {};
  ::getrusage(who, &usage);
  return usage.ru_maxrss;
}

// Runs a command through the shell and counts its output lines. The peak
// memory comes from /usr/bin/time when present: a spawned child inherits the
// high-water mark of this process, so wait4 here would report ours. The tree
// path has no quotes.
int64_t CountOutputLines(const std::string &command, int64_t &peakKiB) {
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

void ReportCounts(benchmark::State &state, int64_t files) {
  state.SetItemsProcessed(state.iterations() * (kFileCount + kFolderCount));
  state.counters["files"] = double(files);
  if (files != kFileCount) state.SkipWithError("wrong number of files");
}

// The walker as the file list runs it: no lists kept, one callback per file
// that takes the path and the search record.
void BM_WalkerFileListStyle(benchmark::State &state) {
  const std::string &root = Tree().Root();
  int64_t files = 0;
  size_t heapPeak = 0;
  for (auto _ : state) {
    TFileFinderObj finder(root, true);
    finder.KeepLists = false;
    std::vector<std::string> paths;
    paths.reserve(kFileCount);
    finder.OnFoundSearchRec = [&](TFileFinderObj &, const std::string &path, const TFileSearchRec &rec, int64_t,
                                  int64_t, int64_t, int64_t, int64_t, bool) {
      paths.push_back(path);
      benchmark::DoNotOptimize(rec.Size);
    };
    finder.Find();
    files = finder.FilesFound;
    heapPeak = std::max(heapPeak, mallinfo2().uordblks);
  }
  ReportCounts(state, files);
  state.counters["heap_MiB"] = double(heapPeak) / (1 << 20);
  state.counters["peak_rss_MiB"] = double(PeakRssKiB(RUSAGE_SELF)) / 1024;
}
BENCHMARK(BM_WalkerFileListStyle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The defaults: full paths and found-item records kept. bytes_per_file is
// what the lists hold per file beyond the path text (the goal: 256 at most).
void BM_WalkerDefaults(benchmark::State &state) {
  const std::string &root = Tree().Root();
  int64_t files = 0;
  size_t heapPeak = 0, heapOfLists = 0, pathText = 0;
  for (auto _ : state) {
    const size_t before = mallinfo2().uordblks;
    TFileFinderObj finder(root, true);
    finder.Find();
    files = int64_t(finder.FoundFiles.size());
    const size_t after = mallinfo2().uordblks;
    heapPeak = std::max(heapPeak, after);
    heapOfLists = after - before;
    pathText = 0;
    for (const std::string &path : finder.FoundFiles) pathText += path.size();
  }
  ReportCounts(state, files);
  state.counters["bytes_per_file"] = double(heapOfLists - pathText) / double(std::max<int64_t>(files, 1));
  state.counters["heap_MiB"] = double(heapPeak) / (1 << 20);
  state.counters["peak_rss_MiB"] = double(PeakRssKiB(RUSAGE_SELF)) / 1024;
}
BENCHMARK(BM_WalkerDefaults)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Only counting, the least the walker does (it still reads each file's size).
void BM_WalkerCountOnly(benchmark::State &state) {
  const std::string &root = Tree().Root();
  int64_t files = 0;
  for (auto _ : state) {
    TFileFinderObj finder(root, true);
    finder.KeepLists = false;
    finder.Find();
    files = finder.FilesFound;
  }
  ReportCounts(state, files);
}
BENCHMARK(BM_WalkerCountOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void RunCommand(benchmark::State &state, const std::string &command) {
  if (Tree().Root().empty()) {
    state.SkipWithError("no tree");
    return;
  }
  int64_t files = 0, peakKiB = 0;
  for (auto _ : state) files = CountOutputLines(command, peakKiB);
  ReportCounts(state, files);
  state.counters["peak_rss_MiB"] = double(peakKiB) / 1024;
}

void BM_FindPrint(benchmark::State &state) {
  RunCommand(state, "find '" + Tree().Root() + "' -mindepth 1 \\( -name '.*' -prune \\) -o -type f -print");
}
BENCHMARK(BM_FindPrint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// find reading every size as the walker does.
void BM_FindPrintSize(benchmark::State &state) {
  RunCommand(state,
             "find '" + Tree().Root() + "' -mindepth 1 \\( -name '.*' -prune \\) -o -type f -printf '%s %p\\n'");
}
BENCHMARK(BM_FindPrintSize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_FdFindSingleThread(benchmark::State &state) {
  if (std::system("command -v fdfind > /dev/null 2>&1") != 0) {
    state.SkipWithError("fdfind missing (apt-get install fd-find)");
    return;
  }
  RunCommand(state, "fdfind -j 1 --no-ignore --type f --color never . '" + Tree().Root() + "'");
}
BENCHMARK(BM_FdFindSingleThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
