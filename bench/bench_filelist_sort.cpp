// Sorting 300,000 file-list entries by name (lower-casing of every key
// included), and its key building and its reordering each on their own, next
// to LC_ALL=C sort -s on the same 300,000 lower-cased keys from a file to
// /dev/null, in the same run; and the cell texts of 1,000 rows by 10 columns,
// as a repaint of a tall view asks for them.
#include "bench_tree_util.h"
#include "filelist/core/FileListCore.h"
#include "filelist/core/FileListSort.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>

using namespace ombrix;

namespace {

constexpr int32_t kEntries = 300000;

// Names as folders of photos, music, documents and downloads hold them; one
// in twenty has letters beyond ASCII, which go through the Unicode mapping.
std::string RealisticName(std::mt19937 &rng, int32_t i) {
  static const char *const kWords[] = {"Report", "holiday", "Final", "draft", "Invoice", "Summer", "track",
                                       "Live",   "remix",   "Scan",  "notes", "Budget",  "Übersicht", "Café",
                                       "backup", "Meeting", "photo", "Résumé", "Setup",  "README"};
  static const char *const kExts[] = {".jpg", ".JPG", ".mp3", ".flac", ".pdf", ".docx", ".txt", ".png", ".zip", ".mkv"};
  std::string name;
  switch (rng() % 5) {
  case 0: name = "IMG_" + std::to_string(20150101 + rng() % 90000) + "_" + std::to_string(100000 + rng() % 90000); break;
  case 1: name = std::to_string(1 + rng() % 20) + " - " + kWords[rng() % 20] + " " + kWords[rng() % 20]; break;
  case 2: name = std::string(kWords[rng() % 20]) + " " + std::to_string(2000 + rng() % 25) + " (" + std::to_string(rng() % 9) + ")"; break;
  case 3: name = std::string(kWords[rng() % 20]) + "_" + kWords[rng() % 20] + "_v" + std::to_string(rng() % 30); break;
  default: name = "DSC" + std::to_string(i); break;
  }
  return name + kExts[rng() % 10];
}

// One list of 300,000 entries shared by the benchmarks. The entries are made
// from 3,000 real files, each added a hundred times, and then given their own
// paths: the sort reads names only, and 300,000 files would cost the run more
// than the sort. (Adding one file 300,000 times would make the exact
// duplicate index probe one long chain of equal paths.)
struct TSortList {
  std::unique_ptr<TFileListCore> core;
  std::string seed;
  TSortList() {
    seed = (std::filesystem::temp_directory_path() / ("ombrix_bench_sort_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(seed);
    for (int32_t f = 0; f < 3000; ++f) {
      const int fd = ::open((seed + "/" + std::to_string(f)).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd >= 0) ::close(fd);
    }
    core = std::make_unique<TFileListCore>();
    core->DateFormat = "dd.mm.yyyy hh:nn:ss";
    std::mt19937 rng(300000);
    for (int32_t i = 0; i < kEntries; ++i) core->AddFile(seed + "/" + std::to_string(i % 3000), false);
    core->AddingDone();
    for (int32_t i = 0; i < core->ItemCount(); ++i) {
      TFileListViewItem &e = core->ItemRef(i);
      e.SetFullPath("/home/user/Files/Folder " + std::to_string(i % 700) + "/" + RealisticName(rng, i));
      e.Size = int64_t(rng() % 50000000);
      e.FileDate = 40000 + (rng() % 8000000) / 1000.0;
      e.DateModified = e.FileDate;
    }
    core->EntriesReordered();
  }
  ~TSortList() {
    std::error_code ec;
    std::filesystem::remove_all(seed, ec);
  }
  void Shuffle(uint32_t round) {
    std::mt19937 rng(round);
    for (int32_t i = core->ItemCount() - 1; i > 0; --i)
      std::swap(core->ItemRef(i), core->ItemRef(int32_t(rng() % uint32_t(i + 1))));
    core->EntriesReordered();
  }
};

TSortList &List() {
  static TSortList list;
  return list;
}

void BM_FileListSortByName300k(benchmark::State &state) {
  TSortList &list = List();
  uint32_t round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    list.Shuffle(++round);
    state.ResumeTiming();
    if (!list.core->Sort(flvColName, 0, true)) state.SkipWithError("not sorted");
  }
  state.counters["entries"] = double(list.core->ItemCount());
}
// The machine is shared: the fastest of the repetitions is the figure to compare.
double Fastest(const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); }
BENCHMARK(BM_FileListSortByName300k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(5)->ComputeStatistics("min", Fastest);

// The sort's two steps that read every entry, each on its own: the name keys
// of the shuffled list (lower-casing included), and moving the entries into
// the order a sort by name gives.
void BM_FileListSortKeysByName300k(benchmark::State &state) {
  TSortList &list = List();
  list.Shuffle(1);
  size_t bytes = 0;
  for (auto _ : state) {
    const TFileListSortKeys keys = list.core->BuildSortKeys(flvColName, 0);
    bytes = keys.TextBytes.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["key_MiB"] = double(bytes) / (1 << 20);
}
BENCHMARK(BM_FileListSortKeysByName300k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(5)->ComputeStatistics("min", Fastest);

void BM_FileListSortReorder300k(benchmark::State &state) {
  TSortList &list = List();
  uint32_t round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    list.Shuffle(++round);
    const std::vector<int32_t> order = SortOrder(list.core->BuildSortKeys(flvColName, 0), true, true);
    state.ResumeTiming();
    if (!list.core->MoveEntriesToOrder(order)) state.SkipWithError("not moved");
  }
}
BENCHMARK(BM_FileListSortReorder300k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(5)->ComputeStatistics("min", Fastest);

// The same keys, lower-cased, one per line in the shuffled order, sorted by
// coreutils from a file to /dev/null.
void BM_FileListSortByNameCoreutils300k(benchmark::State &state) {
  TSortList &list = List();
  list.Shuffle(1);
  const std::string file = list.seed + "/keys.txt";
  {
    std::string lines;
    for (const auto &e : list.core->Items()) {
      AppendLowerCaseKey(lines, e.FileName());
      lines.push_back('\n');
    }
    FILE *f = std::fopen(file.c_str(), "wb");
    if (!f || std::fwrite(lines.data(), 1, lines.size(), f) != lines.size()) state.SkipWithError("cannot write keys");
    if (f) std::fclose(f);
  }
  int64_t peakKiB = 0;
  for (auto _ : state)
    if (benchtree::CountOutputLines("env LC_ALL=C sort -s '" + file + "' >/dev/null", peakKiB) != 0)
      state.SkipWithError("sort failed");
  ::unlink(file.c_str());
}
BENCHMARK(BM_FileListSortByNameCoreutils300k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(5)->ComputeStatistics("min", Fastest);

// Texts of 1,000 rows by 10 columns into one reused buffer.
void BM_FileListCellTexts1000x10(benchmark::State &state) {
  TSortList &list = List();
  TFileListCore &core = *list.core;
  const TFileListViewColumnTypeArr types = {flvColName, flvColDate, flvColSize, flvColPath, flvColExt,
                                      flvColType, flvColFolder, flvColPathLength, flvColStatus, flvColDateModified};
  core.SetVisibleColumnTypes(types);
  std::string cell;
  size_t bytes = 0;
  for (auto _ : state) {
    for (int32_t row = 0; row < 1000; ++row)
      for (int32_t column = 0; column < 10; ++column) {
        core.GetCellText(row, column, cell);
        bytes += cell.size();
      }
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["cells_per_s"] = benchmark::Counter(10000, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FileListCellTexts1000x10)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ComputeStatistics("min", Fastest);

} // namespace
