// XLSX of 100,000 x 10 inline strings: our writer against libxlsxwriter in
// constant-memory mode (bench/xlsxwriter_reference.c), both deflating at
// zlib level 6, in the same run. Each save runs in a child process so that
// its peak memory can be read (peak_rss_MB; for ours also beyond_start_MiB,
// what the save added to the pages the child inherited). Ours takes its rows
// from a row source that makes each row's cells when it is written, as the
// reference makes them cell by cell.
//
// ODS of the same table against LibreOffice's own conversion of that table
// from CSV (soffice --headless --convert-to ods, start-up included), in the
// same run.
#include "../tests/output/fake_file_list.h"
#include "output/OBLDocODSMinimal.h"
#include "output/OBLDocXLSXMinimal.h"
#include "output/OBLFileListExportSpreadsheet.h"
#include "output/OBLZipPackageWriter.h"

#include "bench_child_util.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace ombrix;

extern char **environ;

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 10;

std::string OutPath(const char *name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

TStrArray2D MakeTable() {
  TStrArray2D table(kRows, TStrArray(kColumns));
  char text[64];
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      std::snprintf(text, sizeof text, "entry %d field %d.txt", r, c);
      table[static_cast<size_t>(r)][static_cast<size_t>(c)] = text;
    }
  return table;
}

// The cells of the table, made per row as the reference makes them per cell.
void FillRow(size_t r, TStrArray &cells, TBooleanArray &) {
  char text[64];
  for (int c = 0; c < kColumns; ++c) {
    std::snprintf(text, sizeof text, "entry %d field %d.txt", static_cast<int>(r), c);
    cells[static_cast<size_t>(c)] = text;
  }
}

using benchchild::BeyondStartMiB;
using benchchild::RunInChild;

void Report(benchmark::State &state, double seconds, double peakMB) {
  state.SetIterationTime(seconds);
  state.counters["cells_per_s"] = benchmark::Counter(static_cast<double>(kRows) * kColumns / seconds);
  state.counters["peak_rss_MB"] = peakMB;
  if (*BeyondStartMiB() >= 0) state.counters["beyond_start_MiB"] = *BeyondStartMiB();
}

void BM_XlsxOurs(benchmark::State &state) {
  for (auto _ : state) {
    double seconds = 0, peak = 0;
    const bool ok = RunInChild(
        [] {
          TDocXLSXMinimal doc;
          doc.SheetName = "File List";
          doc.SetRowSource(kRows, kColumns, FillRow);
          return doc.SaveToFile(OutPath("ombrix_bench_ours.xlsx"));
        },
        seconds, peak);
    if (!ok) state.SkipWithError("our writer failed");
    Report(state, seconds, peak);
  }
}
BENCHMARK(BM_XlsxOurs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_XlsxLibxlsxwriter(benchmark::State &state) {
#ifdef OMBRIX_XLSXWRITER_REFERENCE
  const std::string program = OMBRIX_XLSXWRITER_REFERENCE;
  const std::string out = OutPath("ombrix_bench_libxlsxwriter.xlsx");
  const std::string rows = std::to_string(kRows), columns = std::to_string(kColumns);
  for (auto _ : state) {
    double seconds = 0, peak = 0;
    const bool ok = RunInChild(
        [&] { return benchchild::ExecProgram({program, out, rows, columns}); }, seconds, peak);
    if (!ok) state.SkipWithError("the reference program failed");
    Report(state, seconds, peak);
  }
#else
  for (auto _ : state) state.SkipWithError("libxlsxwriter-dev not installed");
#endif
}
BENCHMARK(BM_XlsxLibxlsxwriter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The building of the sheet text alone, without deflating and writing.
void BM_XlsxSheetTextOnly(benchmark::State &state) {
  TDocXLSXMinimal doc;
  doc.SetData(MakeTable());
  std::string text;
  for (auto _ : state) {
    doc.GetSheetXML(text);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_XlsxSheetTextOnly)->Unit(benchmark::kMillisecond);

void BM_OdsOurs(benchmark::State &state) {
  for (auto _ : state) {
    double seconds = 0, peak = 0;
    const bool ok = RunInChild(
        [] {
          TDocODSMinimal doc;
          doc.SheetName = "File List";
          doc.DynamicColumnWidth = true;
          for (int c = 0; c < kColumns; ++c) doc.ColumnSpecifications.AddColumn(csDataStr, csWidthDynamic, 0, csAlignLeft);
          doc.SetRowSource(kRows, kColumns, FillRow);
          return doc.SaveToFile(OutPath("ombrix_bench_ours.ods"));
        },
        seconds, peak);
    if (!ok) state.SkipWithError("our writer failed");
    Report(state, seconds, peak);
  }
}
BENCHMARK(BM_OdsOurs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The program's road: a list of 100,000 entries saved through SaveAsXLSX and
// SaveAsODS with 10 columns. beyond_start_MiB is the memory beyond the list.
const outtest::TFakeFileList &List() {
  static const std::unique_ptr<outtest::TFakeFileList> list = [] {
    auto made = std::make_unique<outtest::TFakeFileList>();
    made->items.reserve(kRows);
    for (int r = 0; r < kRows; ++r) {
      TFileListViewItem &e = made->Add("/home/user/Music/Artist " + std::to_string(r % 997) + "/Album " +
                                           std::to_string(r % 9973) + "/Track title " + std::to_string(r) + ".mp3",
                                       int64_t(r) * 7919 % 90000000);
      e.DateModified = 45000.0 + r * 0.013;
      e.DateCreated = 44000.0 + r * 0.029;
      e.DateAccessed = 45100.0 + r * 0.007;
    }
    made->format.DateFormatModified = "yyyy-mm-dd hh:nn:ss";
    made->SetColumns({flvColName, flvColExt, flvColSize, flvColType, flvColDateModified, flvColDateCreated,
                      flvColDateAccessed, flvColPath, flvColFolder, flvColPathLength});
    return made;
  }();
  return *list;
}

void SaveListInChild(benchmark::State &state, bool (*save)(const TFileListExportSource &, const std::string &,
                                                           std::string *), const char *file) {
  const outtest::TFakeFileList &list = List();
  for (auto _ : state) {
    double seconds = 0, peak = 0;
    const bool ok = RunInChild([&] { return save(list, OutPath(file), nullptr); }, seconds, peak);
    if (!ok) state.SkipWithError("the save failed");
    Report(state, seconds, peak);
  }
}

void BM_XlsxOursFromList(benchmark::State &state) { SaveListInChild(state, SaveAsXLSX, "ombrix_bench_list.xlsx"); }
BENCHMARK(BM_XlsxOursFromList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_OdsOursFromList(benchmark::State &state) { SaveListInChild(state, SaveAsODS, "ombrix_bench_list.ods"); }
BENCHMARK(BM_OdsOursFromList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_OdsLibreOfficeFromCSV(benchmark::State &state) {
  const std::string folder = OutPath("ombrix_bench_ods_office");
  std::filesystem::create_directories(folder);
  {
    std::ofstream csv(folder + "/table.csv", std::ios::binary);
    for (const TStrArray &row : MakeTable()) {
      for (size_t c = 0; c < row.size(); ++c) csv << (c ? "," : "") << row[c];
      csv << "\r\n";
    }
  }
  const std::string command = "cd '" + folder + "' && HOME='" + folder + "' soffice -env:UserInstallation=file://" +
                              folder + "/profile --headless --norestore --infilter=CSV:44,34,76,1 --convert-to ods "
                              "--outdir '" + folder + "' table.csv >/dev/null 2>&1 && test -s table.ods";
  // A first run makes the profile, so that the timed runs do not.
  if (std::system(command.c_str()) != 0) {
    for (auto _ : state) state.SkipWithError("soffice not installed or the conversion failed");
    return;
  }
  for (auto _ : state) {
    double seconds = 0, peak = 0;
    const bool ok = RunInChild(
        [&] {
          std::filesystem::remove(folder + "/table.ods");
          return benchchild::ExecShell(command);
        },
        seconds, peak);
    if (!ok) state.SkipWithError("the conversion failed");
    Report(state, seconds, peak);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_OdsLibreOfficeFromCSV)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace
