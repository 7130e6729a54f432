// The folder walker on a generated tree of 300,000 files in 30,000 folders,
// next to find(1) and fd (fdfind, single-threaded) on the same tree in the
// same run, with the page cache warm. Every run checks that all three report
// the same number of files. The tree is made at first use in a temporary
// folder and removed when the program ends.
#include "base/OBLFileFinderObjects.h"
#include "bench_tree_util.h"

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

using namespace benchtree;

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
