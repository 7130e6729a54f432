// Output groups of 100,000 entries from the fake list of the output tests
// (two export columns: name and size), ascending: by name (every key unique)
// and by type (seven keys). The time is the building of the groups into one
// group array kept from repetition to repetition; freeing it is reported
// apart (free_ms), with the peak memory. Reference in the same run: GNU
// sort -f (C locale) over the same name keys written to a file, alone and in
// pairs with the grouping by name (ratio of each pair, median).
#include "../tests/output/fake_file_list.h"
#include "bench_tree_util.h"
#include "output/OBLFileListExportGroups.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <unistd.h>

using namespace ombrix;

namespace {

constexpr int32_t kEntries = 100000;

std::unique_ptr<outtest::TFakeFileList> MakeList() {
  auto list = std::make_unique<outtest::TFakeFileList>();
  list->items.reserve(kEntries);
  const char *ext[] = {".txt", ".jpg", ".mp3", ".mp4", ".pdf", ".zip", ".exe"};
  for (int32_t i = 0; i < kEntries; ++i) {
    // Mixed case, so that the upper-case keys are really computed.
    list->Add("/home/user/Files/Folder " + std::to_string(i % 300) + "/File Name " + std::to_string(i * 7919 % 1000003) +
                  (i % 3 ? " part" : " Part") + ext[i % 7],
              int64_t(i) * 4099 % 9000000);
  }
  list->SetColumns({flvColName, flvColSize});
  return list;
}

outtest::TFakeFileList &List() {
  static const std::unique_ptr<outtest::TFakeFileList> list = MakeList();
  return *list;
}

// One group array for all repetitions, as a caller that groups again would
// keep it: each build reuses the memory of the last.
void Group(benchmark::State &state, TFileListViewColumnType by) {
  outtest::TFakeFileList &list = List();
  list.groupColumns = {by};
  list.groupSortOrder = 0;
  size_t groups = 0;
  auto result = std::make_unique<TFileListViewExportGroupArray>();
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    GetExportGroups(list, *result, false);
    groups = result->size();
    benchmark::DoNotOptimize(*result);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  // Freeing the groups is the caller's part; reported apart.
  const auto freeStart = std::chrono::steady_clock::now();
  result.reset();
  state.counters["groups"] = double(groups);
  state.counters["free_ms"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - freeStart).count() * 1e3;
  state.counters["peak_rss_MiB"] = double(benchtree::PeakRssKiB(RUSAGE_SELF)) / 1024;
}

void BM_ExportGroupsByNameUnique(benchmark::State &state) { Group(state, flvColName); }
BENCHMARK(BM_ExportGroupsByNameUnique)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Repetitions(3);

void BM_ExportGroupsByTypeSeven(benchmark::State &state) { Group(state, flvColType); }
BENCHMARK(BM_ExportGroupsByTypeSeven)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The name keys as a file, removed at exit.
class TKeyFile {
public:
  TKeyFile()
      : path_((std::filesystem::temp_directory_path() /
               ("ombrix_bench_group_keys_" + std::to_string(::getpid()) + ".txt"))
                  .string()) {
    std::ofstream out(path_, std::ios::binary);
    for (const TFileListViewItem &item : List().items) {
      const std::string name(item.FileName());
      out << name.substr(0, name.rfind('.')) << "\n";
    }
  }
  ~TKeyFile() {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
  const std::string &Path() const { return path_; }

private:
  std::string path_;
};

const std::string &KeyFile() {
  static const TKeyFile file;
  return file.Path();
}

double SortFSeconds(int64_t &peakKiB) {
  const auto start = std::chrono::steady_clock::now();
  const int64_t lines = benchtree::CountOutputLines("env LC_ALL=C sort -f '" + KeyFile() + "'", peakKiB);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return lines == kEntries ? seconds : -1;
}

void BM_ExportGroupsSortFReference(benchmark::State &state) {
  int64_t peakKiB = 0;
  for (auto _ : state) {
    const double seconds = SortFSeconds(peakKiB);
    if (seconds < 0) {
      state.SkipWithError("sort failed");
      break;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["peak_rss_MiB"] = double(peakKiB) / 1024;
}
BENCHMARK(BM_ExportGroupsSortFReference)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Repetitions(3);

// Pairs in turn, grouping by the unique names (into one reused group array)
// and sort -f over the same keys: the ratio of each pair, and their median.
void BM_ExportGroupsByNameAgainstSortF(benchmark::State &state) {
  outtest::TFakeFileList &list = List();
  list.groupColumns = {flvColName};
  list.groupSortOrder = 0;
  TFileListViewExportGroupArray groups;
  GetExportGroups(list, groups, false);
  int64_t peakKiB = 0;
  std::vector<double> ratios;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    GetExportGroups(list, groups, false);
    benchmark::DoNotOptimize(groups);
    const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double theirs = SortFSeconds(peakKiB);
    if (theirs <= 0) {
      state.SkipWithError("sort failed");
      break;
    }
    state.SetIterationTime(ours);
    ratios.push_back(ours / theirs);
  }
  if (ratios.empty()) return;
  std::sort(ratios.begin(), ratios.end());
  state.counters["ratio_min"] = ratios.front();
  state.counters["ratio_median"] = ratios[ratios.size() / 2];
  state.counters["ratio_max"] = ratios.back();
}
BENCHMARK(BM_ExportGroupsByNameAgainstSortF)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

} // namespace
