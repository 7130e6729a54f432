// The main window's preview on long lists. A burst of 100 option changes
// (each asking for a preview, as every option handler does) on a 20,000-row
// list, against one rebuild of the same list in the same run: the burst must
// cost at most 1.2 times one rebuild, since it is coalesced into one. One
// rebuild is also timed on a 100,000-row list. The preview is the TXT memo.
#include "app/Prog.h"
#include "bench_gui_util.h"
#include "filelist/FileListView.h"
#include "texts/SprResGlobal.h"
#include "texts/SprResProgram.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

using namespace ombrix;

namespace {

// count empty files in 50 folders below a scratch folder of this run.
TStrArray MakeFiles(int32_t count) {
  const std::string root =
      std::filesystem::temp_directory_path().string() + "/ombrix_bench_preview_" + std::to_string(::getpid()) + "_" +
      std::to_string(count) + "/";
  std::filesystem::remove_all(root);
  TStrArray paths;
  paths.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    const std::string folder = root + "folder_" + std::to_string(i % 50) + "/";
    if (i < 50) std::filesystem::create_directories(folder);
    paths.push_back(folder + "file_" + std::to_string(i) + (i % 3 == 0 ? ".txt" : ".dat"));
    std::ofstream(paths.back()) << std::string(size_t(i % 100), 'x');
  }
  return paths;
}

// One window per list size, kept for the whole run.
Tprog &Window(int32_t rows) {
  EnsureGuiApplication();
  static std::map<int32_t, std::unique_ptr<Tprog>> windows;
  static const bool kept = (KeepUntilExit([] { windows.clear(); }), true);
  (void)kept;
  std::unique_ptr<Tprog> &slot = windows[rows];
  if (!slot) {
    const std::string config = std::filesystem::temp_directory_path().string() + "/ombrix_bench_preview_config_" +
                               std::to_string(::getpid());
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    RegisterProgramTexts();
    LoadLanguage(0);
    slot = std::make_unique<Tprog>();
    slot->lv_files->Core().AddFilesFromStrings(MakeFiles(rows), true);
    QApplication::processEvents();
  }
  return *slot;
}

void ChangeCaption(Tprog &prog, int i) {
  prog.lv_files->Core().ExportFormatInfo().ColumnFormats[flvColName].Caption = "Name " + std::to_string(i);
}

void BM_PreviewOneRebuild(benchmark::State &state) {
  Tprog &prog = Window(int32_t(state.range(0)));
  int i = 0;
  for (auto _ : state) {
    ChangeCaption(prog, ++i);
    prog.CreatePreview();
    QApplication::processEvents();
  }
  state.counters["rebuilds_per_iteration"] = 1;
}
BENCHMARK(BM_PreviewOneRebuild)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PreviewBurstOf100Changes(benchmark::State &state) {
  Tprog &prog = Window(int32_t(state.range(0)));
  int i = 0;
  const int32_t before = prog.PreviewBuildCount;
  for (auto _ : state) {
    for (int change = 0; change < 100; ++change) {
      ChangeCaption(prog, ++i);
      prog.CreatePreview();
    }
    QApplication::processEvents();
  }
  state.counters["rebuilds_per_iteration"] =
      double(prog.PreviewBuildCount - before) / double(std::max<int64_t>(1, int64_t(state.iterations())));
}
BENCHMARK(BM_PreviewBurstOf100Changes)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
