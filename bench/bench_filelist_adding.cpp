// A folder search into the file-list core as the main window runs it
// (ReadOutDates on, duplicates tested, icons through a cached lookup), on the
// generated tree of 300,000 files in 30,000 folders, next to
// find -printf '%s %T@ %p\n' in the same run. Reports entries per second, the
// peak memory and the heap bytes per entry beyond the path text (duplicate
// index included; the entry array's room not yet written left out).
#include "bench_tree_util.h"
#include "filelist/core/FileListCore.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <unordered_map>

using namespace ombrix;
using namespace benchtree;

namespace {

// Heap in use, the mapped large blocks (the entry and record arrays) included.
size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// The icon cache per type as the widget layer keeps it: one hash look-up.
class THashIcons : public TFileListIconIndex {
public:
  int32_t FolderIconIndex() override { return 0; }
  int32_t FileIconIndex(const std::string &, const std::string &ext) override {
    auto it = cache_.find(ext);
    if (it == cache_.end()) it = cache_.emplace(ext, static_cast<int32_t>(cache_.size()) + 1).first;
    return it->second;
  }

private:
  std::unordered_map<std::string, int32_t> cache_;
};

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

} // namespace
