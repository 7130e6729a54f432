// A folder search into the file-list core as the main window runs it
// (ReadOutDates on, duplicates tested, icons through a cached lookup), on the
// generated tree of 300,000 files in 30,000 folders, next to
// find -printf '%s %T@ %p\n' in the same run. Reports entries per second, the
// peak memory and the heap bytes per entry beyond the path text (duplicate
// index included; the entry array's room not yet written left out).
//
// Then a path list of the tree's files, four times over (1.2 million lines),
// imported as the main window imports it (duplicates refused), next to
// wc -l and LC_ALL=C sort on the same file: the time, the peak heap beyond
// what the entries keep, and the longest step between two redraws of the
// progress window.
#include "bench_tree_util.h"
#include "filelist/core/FileListCore.h"

#include "bench_filelist_util.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <fstream>
#include <unordered_map>

using namespace ombrix;
using namespace benchtree;

namespace {

// Heap in use, the mapped large blocks (the entry and record arrays) included.
size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

using benchfilelist::THashIcons;

void BM_FileListSearchFolder(benchmark::State &state) {
  const std::string &root = Tree().Root();
  int64_t entries = 0;
  double bytesPerEntry = 0;
  for (auto _ : state) {
    THashIcons icons;
    TFileListServices services;
    services.Icons = &icons;
    const size_t heapBefore = HeapInUse();
    auto core = std::make_unique<TFileListCore>(services);
    core->AllowDublicates = false;
    core->ReadOutDates = true;
    core->SearchFolder(root, true, true);
    entries = core->ItemCount();
    state.PauseTiming();
    size_t pathBytes = 0;
    for (const TFileListViewItem &e : core->Items()) pathBytes += e.FullPath().size();
    // Room of the entry array not written yet is address space, not memory.
    const size_t unwritten = (core->Items().capacity() - core->Items().size()) * sizeof(TFileListViewItem);
    const size_t heapAfter = HeapInUse() - unwritten;
    bytesPerEntry = (double(heapAfter) - double(heapBefore) - double(pathBytes)) / double(std::max<int64_t>(entries, 1));
    core.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * entries);
  state.counters["entries"] = double(entries);
  state.counters["bytes_per_entry_beyond_path"] = bytesPerEntry;
  state.counters["entries_per_s"] = benchmark::Counter(double(entries), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["peak_rss_MiB"] = double(PeakRssKiB(RUSAGE_SELF)) / 1024;
  if (entries != kFileCount) state.SkipWithError("wrong number of entries");
}
BENCHMARK(BM_FileListSearchFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_FileListFindPrintfSizeTime(benchmark::State &state) {
  int64_t lines = 0, peakKiB = 0;
  const std::string command = "find '" + Tree().Root() + "' -printf '%s %T@ %p\\n' >/dev/null";
  for (auto _ : state) lines = CountOutputLines(command, peakKiB);
  if (lines != 0) state.SkipWithError("find failed");
  state.counters["peak_rss_MiB"] = double(peakKiB) / 1024;
}
BENCHMARK(BM_FileListFindPrintfSizeTime)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

constexpr int kListCopies = 4;

// The path list, made once in a folder of its own (in the tree, the folder
// benchmarks would find it), removed at exit.
struct TListFolder {
  std::string path;
  TListFolder() {
    std::string pattern = (fs::temp_directory_path() / "ombrix_bench_list_XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~TListFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

const std::string &PathList() {
  static const TListFolder folder;
  static const std::string file = [] {
    const std::string name = folder.path + "/all.filelist";
    TFileFinderObj walker(Tree().Root(), true);
    walker.KeepLists = false;
    std::string text;
    walker.OnFoundSearchRec = [&](TFileFinderObj &, const std::string &path, const TFileSearchRec &, int64_t,
                                  int64_t, int64_t, int64_t, int64_t, bool isFolder) {
      if (!isFolder) text += path + "\r\n";
    };
    walker.Find();
    std::ofstream out(name, std::ios::binary);
    for (int i = 0; i < kListCopies; ++i) out << text;
    return name;
  }();
  return file;
}

// Samples the heap and times the gaps between redraws.
class TMeasuringProgress : public TFileListProgressSink {
public:
  void Open(const TFileListProgressTexts &) override { last_ = std::chrono::steady_clock::now(); }
  void SetCurrentFile(const std::string &) override {}
  void SetCurrentFolder(const std::string &) override {}
  void SetCounts(int64_t, int64_t) override {}
  void Refresh() override {
    const auto now = std::chrono::steady_clock::now();
    const double step = std::chrono::duration<double, std::milli>(now - last_).count();
    if (step > LongestStep) {
      LongestStep = step;
      EntriesAtLongestStep = Core ? Core->ItemCount() : 0;
    }
    last_ = now;
    if ((++calls_ & 1023) == 0) PeakHeap = std::max(PeakHeap, HeapInUse());
  }
  bool Canceled() const override { return false; }
  void Close() override {}
  double LongestStep = 0;
  // Where the longest step ended: tells the reading from the growth of the list.
  int32_t EntriesAtLongestStep = 0;
  size_t PeakHeap = 0;
  const TFileListCore *Core = nullptr;

private:
  std::chrono::steady_clock::time_point last_;
  uint64_t calls_ = 0;
};

void BM_FileListImportPathList(benchmark::State &state) {
  const std::string &list = PathList();
  int64_t entries = 0;
  double transientMiB = 0, keptMiB = 0, longestStep = 0, entriesAtLongestStep = 0;
  for (auto _ : state) {
    THashIcons icons;
    TMeasuringProgress progress;
    TFileListServices services;
    services.Icons = &icons;
    services.Progress = &progress;
    const size_t heapBefore = HeapInUse();
    auto core = std::make_unique<TFileListCore>(services);
    progress.Core = core.get();
    core->AllowDublicates = false;
    core->ReadOutDates = true;
    core->ImportFileList(list, true);
    entries = core->ItemCount();
    state.PauseTiming();
    const size_t heapAfter = HeapInUse();
    keptMiB = (double(heapAfter) - double(heapBefore)) / 1048576;
    transientMiB = std::max(0.0, (double(progress.PeakHeap) - double(heapAfter)) / 1048576);
    longestStep = progress.LongestStep;
    entriesAtLongestStep = progress.EntriesAtLongestStep;
    core.reset();
    state.ResumeTiming();
  }
  state.counters["lines"] = double(kFileCount * kListCopies);
  state.counters["entries"] = double(entries);
  state.counters["lines_per_s"] =
      benchmark::Counter(double(kFileCount * kListCopies), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["entries_MiB"] = keptMiB;
  state.counters["peak_heap_beyond_entries_MiB"] = transientMiB;
  state.counters["longest_step_ms"] = longestStep;
  state.counters["entries_at_longest_step"] = entriesAtLongestStep;
  state.counters["peak_rss_MiB"] = double(PeakRssKiB(RUSAGE_SELF)) / 1024;
  if (entries != kFileCount) state.SkipWithError("wrong number of entries");
}
BENCHMARK(BM_FileListImportPathList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_FileListPathListWcL(benchmark::State &state) {
  int64_t peakKiB = 0;
  const std::string command = "wc -l '" + PathList() + "'";
  for (auto _ : state)
    if (CountOutputLines(command, peakKiB) != 1) state.SkipWithError("wc failed");
  state.counters["peak_rss_MiB"] = double(peakKiB) / 1024;
}
BENCHMARK(BM_FileListPathListWcL)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_FileListPathListSort(benchmark::State &state) {
  int64_t peakKiB = 0;
  const std::string command = "env LC_ALL=C sort -o /dev/null '" + PathList() + "'";
  for (auto _ : state)
    if (CountOutputLines(command, peakKiB) != 0) state.SkipWithError("sort failed");
  state.counters["peak_rss_MiB"] = double(peakKiB) / 1024;
}
BENCHMARK(BM_FileListPathListSort)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
