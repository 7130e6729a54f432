// The longest main-thread step of a save of 1,000,000 rows (name, size,
// date, path) in each text and sheet format, the final sync of the file
// included: every save runs with a progress function that notes the time of
// each question (where the program's output window lets input run) and the
// sync poll the window sets. Goal: no step above 50 ms. The file lies in the
// temporary folder, on disk where that is a disk.
#include "../tests/output/fake_file_list.h"
#include "base/OBLCodePages.h"
#include "output/OBLFileListExportSpreadsheet.h"
#include "output/OBLFileListExportText.h"

#include "bench_gap_clock.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

using namespace ombrix;

namespace {

constexpr int kEntries = 1000000;

const outtest::TFakeFileList &List() {
  static outtest::TFakeFileList list;
  static const bool filled = [] {
    list.items.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i)
      list.Add("/bench/tree/folder " + std::to_string(i % 1000) + "/file number " + std::to_string(i) + ".txt", i)
          .FileDate = 45000.0 + i * 0.0001;
    list.SetColumns({flvColName, flvColSize, flvColDate, flvColPath});
    return true;
  }();
  (void)filled;
  return list;
}

using TSave = bool (*)(const TFileListExportSource &, const std::string &, const TOutputProgress &);

bool TXT(const TFileListExportSource &l, const std::string &f, const TOutputProgress &p) {
  return SaveAsTXT(l, f, cpUTF8, false, nullptr, p);
}
bool CSV(const TFileListExportSource &l, const std::string &f, const TOutputProgress &p) {
  return SaveAsCSV(l, f, cpUTF8, false, nullptr, p);
}
bool HTML(const TFileListExportSource &l, const std::string &f, const TOutputProgress &p) {
  return SaveAsHTML(l, f, nullptr, p);
}
bool DIF(const TFileListExportSource &l, const std::string &f, const TOutputProgress &p) {
  return SaveAsDIF(l, f, nullptr, p);
}
bool XLSX(const TFileListExportSource &l, const std::string &f, const TOutputProgress &p) {
  return SaveAsXLSX(l, f, nullptr, p);
}
bool ODS(const TFileListExportSource &l, const std::string &f, const TOutputProgress &p) {
  return SaveAsODS(l, f, nullptr, p);
}

void BM_SaveLongestStep(benchmark::State &state, const std::string &ext, TSave save) {
  const outtest::TFakeFileList &list = List();
  const std::string file =
      (std::filesystem::temp_directory_path() / ("ombrix_bench_steps_" + std::to_string(::getpid()) + "." + ext))
          .string();
  benchgap::TGapClock clock;
  for (auto _ : state) {
    clock = {};
    if (!benchgap::TimeSteps(clock, [&](const TOutputProgress &p) { return save(list, file, p); }))
      state.SkipWithError("the save failed");
  }
  clock.Print(("1,000,000 rows as " + ext).c_str());
  state.counters["longest_step_ms"] = clock.LongestMs;
  state.counters["longest_cpu_step_ms"] = clock.LongestCpuMs;
  state.counters["steps_over_50ms"] = static_cast<double>(clock.Over50);
  std::error_code ec;
  std::filesystem::remove(file, ec);
}

#define OUTPUT_STEPS(ext, fn)                                                                                          \
  BENCHMARK_CAPTURE(BM_SaveLongestStep, ext, std::string(#ext), fn)                                                    \
      ->Name("OutputSteps/save_1M_" #ext)                                                                              \
      ->Unit(benchmark::kSecond)                                                                                       \
      ->Iterations(1)
OUTPUT_STEPS(txt, TXT);
OUTPUT_STEPS(csv, CSV);
OUTPUT_STEPS(html, HTML);
OUTPUT_STEPS(dif, DIF);
OUTPUT_STEPS(xlsx, XLSX);
OUTPUT_STEPS(ods, ODS);

} // namespace
