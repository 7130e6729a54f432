// The content table of 100,000 entries x 10 columns (name, extension, size,
// two dates with a pattern, path, three audio fields, a checksum) from the
// fake list of the output tests. Reports ns per cell, the table's heap, the
// peak memory, and the first table's time and page faults. Reference in the
// same run: Python's csv writer writing the same cells, read from a prepared
// file (only the writing is timed); it is also the reference of the text
// writers (CSV, TXT, HTML from the same table).
#include "../tests/output/fake_file_list.h"
#include "bench_tree_util.h"
#include "output/OBLFileListExport.h"
#include "output/OBLFileListExportText.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace ombrix;

namespace {

constexpr int32_t kEntries = 100000;

std::unique_ptr<outtest::TFakeFileList> MakeList() {
  auto list = std::make_unique<outtest::TFakeFileList>();
  list->items.reserve(kEntries);
  for (int32_t i = 0; i < kEntries; ++i) {
    const std::string artist = "Artist " + std::to_string(i % 997);
    const std::string album = "Album " + std::to_string(i % 9973);
    TFileListViewItem &e = list->Add("/home/user/Music/" + artist + "/" + album + "/" + std::to_string(i % 20 + 1) +
                                         " - Track title " + std::to_string(i) + ".mp3",
                                     int64_t(i) * 7919 % 90000000);
    e.DateModified = 45000.0 + i * 0.013;
    e.DateCreated = 44000.0 + i * 0.029;
    TFileListViewAudioInfo &a = list->AddAudio();
    a.Artist = artist;
    a.Album = album;
    a.Title = "Track title " + std::to_string(i);
    a.Duration = 120 + i % 400;
    char md5[33];
    std::snprintf(md5, sizeof md5, "%08x%08x%08x%08x", unsigned(i) * 2654435761u, unsigned(i) ^ 0x5bd1e995u,
                  unsigned(i) * 40503u, unsigned(i) + 0x9e3779b9u);
    list->AddCheckSums()[0] = md5;
  }
  list->format.DateFormatModified = "yyyy-mm-dd hh:nn:ss";
  list->format.DateFormatCreated = "dd.mm.yyyy";
  list->SetColumns({flvColName, flvColExt, flvColSize, flvColDateModified, flvColDateCreated, flvColPath,
                    flvColAudioArtist, flvColAudioAlbum, flvColAudioDuration, flvColCheckSumMD5});
  return list;
}

const outtest::TFakeFileList &List() {
  static const std::unique_ptr<outtest::TFakeFileList> list = MakeList();
  return *list;
}

// Page faults of this process so far.
long MinorFaults() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

void BM_ExportContentTable(benchmark::State &state) {
  const outtest::TFakeFileList &list = List();
  size_t tableHeap = 0;
  size_t cells = 0;
  double seconds = 0;
  // The process's first table is made in memory never touched before: its
  // time and page faults, against the most any later table faulted.
  static bool first = true;
  static double firstMs = 0;
  static long firstFaults = 0, laterFaults = 0;
  for (auto _ : state) {
    const size_t before = mallinfo2().uordblks;
    const long faultsBefore = MinorFaults();
    const auto start = std::chrono::steady_clock::now();
    TContentTable table;
    GetExportTable(list, table, true, false, true, false);
    // The table made, not freed: the peer's clock stops before its rows go too.
    const double made = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long faults = MinorFaults() - faultsBefore;
    if (first) {
      first = false;
      firstMs = made * 1e3;
      firstFaults = faults;
    } else {
      laterFaults = std::max(laterFaults, faults);
    }
    state.SetIterationTime(made);
    seconds += made;
    tableHeap = mallinfo2().uordblks - before;
    cells = (table.size() - 1) * table.ColumnCount();
    benchmark::DoNotOptimize(table);
  }
  state.counters["ns_per_cell"] = seconds * 1e9 / double(state.iterations()) / double(cells);
  state.counters["table_heap_MiB"] = double(tableHeap) / (1 << 20);
  state.counters["peak_rss_MiB"] = double(benchtree::PeakRssKiB(RUSAGE_SELF)) / 1024;
  state.counters["first_table_ms"] = firstMs;
  state.counters["first_table_faults"] = double(firstFaults);
  state.counters["later_table_faults_max"] = double(laterFaults);
}
BENCHMARK(BM_ExportContentTable)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Repetitions(3);

// The text writers over a prepared content table (TXT 0, CSV 1, HTML 3):
// MB/s of text written, peak memory of the process.
void BM_ExportTextFromTable(benchmark::State &state) {
  const outtest::TFakeFileList &list = List();
  TContentTable table;
  GetExportTable(list, table, false, false, false, false);
  const int32_t syntax = static_cast<int32_t>(state.range(0));
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text;
    GetPlainExportTextFromTable(list, table, text, syntax);
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(int64_t(bytes) * int64_t(state.iterations()));
  state.counters["text_MiB"] = double(bytes) / (1 << 20);
  state.counters["peak_rss_MiB"] = double(benchtree::PeakRssKiB(RUSAGE_SELF)) / 1024;
}
BENCHMARK(BM_ExportTextFromTable)->Arg(0)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Python's csv module writing the same cells; the time is what Python measured
// around writerows alone.
void BM_ExportPythonCsvReference(benchmark::State &state) {
  const std::string folder = std::filesystem::temp_directory_path() / "ombrix_bench_export_csv";
  std::filesystem::create_directories(folder);
  {
    TContentTable table;
    GetExportTable(List(), table, true, false, true, false);
    std::ofstream cells(folder + "/cells.txt", std::ios::binary);
    for (size_t r = 0; r < table.size(); ++r) {
      for (size_t c = 0; c < table.ColumnCount(); ++c) cells << (c ? "\x1f" : "") << table.Cell(r, c);
      cells << "\n";
    }
    std::ofstream script(folder + "/writer.py");
    script << "import csv, sys, time\n"
              "rows = [l.split('\\x1f') for l in open(sys.argv[1], encoding='utf-8', newline='\\n')"
              ".read().split('\\n') if l]\n"
              "with open('/dev/null', 'w', encoding='utf-8', newline='') as out:\n"
              "    start = time.perf_counter()\n"
              "    csv.writer(out, delimiter=';').writerows(rows)\n"
              "    print(time.perf_counter() - start)\n";
  }
  const std::string command = "/usr/bin/python3 " + folder + "/writer.py " + folder + "/cells.txt";
  for (auto _ : state) {
    FILE *pipe = ::popen(command.c_str(), "r");
    double seconds = -1;
    if (pipe) {
      if (std::fscanf(pipe, "%lf", &seconds) != 1) seconds = -1;
      ::pclose(pipe);
    }
    if (seconds < 0) {
      state.SkipWithError("python3 csv reference failed");
      break;
    }
    state.SetIterationTime(seconds);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ExportPythonCsvReference)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Repetitions(3);

} // namespace
