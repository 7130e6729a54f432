// A 5-column table of 10,000 and of 20,000 rows rendered to an auto-sized
// bitmap in the same run (goal: the larger takes at most 2.3 times as long as
// the smaller, so growth stays linear). Reports rows per second.
#include "bench_gui_util.h"
#include "controls/OBLImageAndPrintObj.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

ombrix::TStrArray2D MakeRows(int rows) {
  ombrix::TStrArray2D cells;
  cells.reserve(static_cast<size_t>(rows));
  for (int i = 0; i < rows; ++i)
    cells.push_back({"file_" + std::to_string(i) + ".jpg", i % 3 ? "JPEG image" : "Folder",
                     std::to_string((i * 7919) % 1000000) + " KB", "2024-05-" + std::to_string(10 + i % 20),
                     "/home/user/Pictures/" + std::to_string(i % 50)});
  return cells;
}

void BM_LayoutTableToBitmap(benchmark::State &state) {
  EnsureGuiApplication();
  const int rows = static_cast<int>(state.range(0));
  const ombrix::TStrArray2D cells = MakeRows(rows);
  const ombrix::TIPOColumnInfoRecArr columns = {
      {ombrix::taLeftJustify, "Name"}, {ombrix::taLeftJustify, "Type"}, {ombrix::taRightJustify, "Size"},
      {ombrix::taLeftJustify, "Date"}, {ombrix::taLeftJustify, "Path"}};
  for (auto _ : state) {
    auto obj = ombrix::TImageAndPrintObj::CreateBitmap(10, 10, 0xFFFFFF);
    obj->SetFontName("DejaVu Sans");
    obj->AutoSize = true;
    obj->ResetPosition();
    obj->SetFontBold(true);
    obj->AddTextLine("Files", ombrix::taLeftJustify, true);
    obj->SetFontBold(false);
    obj->AddTable(cells, columns, true);
    if (!obj->SurfaceOk()) state.SkipWithError(obj->LastError().c_str());
    benchmark::DoNotOptimize(obj->Height());
    obj->Finish();
  }
  state.SetItemsProcessed(state.iterations() * rows);
  state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()) * rows,
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LayoutTableToBitmap)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Rows added one text line at a time, all of one width: the bitmap grows in
// height line by line (the height growth alone, without a width step).
void BM_LayoutLinesToBitmap(benchmark::State &state) {
  EnsureGuiApplication();
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto obj = ombrix::TImageAndPrintObj::CreateBitmap(10, 10, 0xFFFFFF);
    obj->SetFontName("DejaVu Sans");
    obj->AutoSize = true;
    obj->ResetPosition();
    char line[32];
    for (int i = 0; i < rows; ++i) {
      std::snprintf(line, sizeof line, "line %06d", i);
      obj->AddTextLine(line, ombrix::taLeftJustify, true);
    }
    benchmark::DoNotOptimize(obj->Height());
    obj->Finish();
  }
  state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()) * rows,
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LayoutLinesToBitmap)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
