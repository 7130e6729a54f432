// Output groups of 100,000 entries from the fake list of the output tests
// (two export columns: name and size), ascending: by name (every key unique)
// and by type (seven keys). The time is the building of the groups; freeing
// them is reported apart (free_ms), with the peak memory. Reference in the same run: GNU sort -f (C locale) over the
// same name keys written to a file.
#include "../tests/output/fake_file_list.h"
#include "bench_tree_util.h"
#include "output/OBLFileListExportGroups.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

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

void Group(benchmark::State &state, TFileListViewColumnType by) {
  outtest::TFakeFileList &list = List();
  list.groupColumns = {by};
  list.groupSortOrder = 0;
  size_t groups = 0;
  double freeSeconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    auto result = std::make_unique<TFileListViewExportGroupArray>();
    GetExportGroups(list, *result, false);
    groups = result->size();
    benchmark::DoNotOptimize(*result);
    auto built = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(built - start).count());
    // Freeing the groups is the caller's part; reported apart.
    result.reset();
    freeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - built).count();
  }
  state.counters["groups"] = double(groups);
  state.counters["free_ms"] = freeSeconds * 1e3 / double(state.iterations());
  state.counters["peak_rss_MiB"] = double(benchtree::PeakRssKiB(RUSAGE_SELF)) / 1024;
}

void BM_ExportGroupsByNameUnique(benchmark::State &state) { Group(state, flvColName); }
BENCHMARK(BM_ExportGroupsByNameUnique)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Repetitions(3);

void BM_ExportGroupsByTypeSeven(benchmark::State &state) { Group(state, flvColType); }
BENCHMARK(BM_ExportGroupsByTypeSeven)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_ExportGroupsSortFReference(benchmark::State &state) {
  const std::string file = std::filesystem::temp_directory_path() / "ombrix_bench_group_keys.txt";
  {
    const outtest::TFakeFileList &list = List();
    std::ofstream out(file, std::ios::binary);
    for (const TFileListViewItem &item : list.items) {
      const std::string name(item.FileName());
      out << name.substr(0, name.rfind('.')) << "\n";
    }
  }
  int64_t peakKiB = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int64_t lines = benchtree::CountOutputLines("env LC_ALL=C sort -f '" + file + "'", peakKiB);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (lines != kEntries) {
      state.SkipWithError("sort failed");
      break;
    }
  }
  state.counters["peak_rss_MiB"] = double(peakKiB) / 1024;
  std::filesystem::remove(file);
}
BENCHMARK(BM_ExportGroupsSortFReference)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Repetitions(3);

} // namespace
