// The file list view with 1,000 and 1,000,000 entries in the same run: a row
// count change with the first paint after it, and a scroll to the end with
// its repaint. The view asks only for what it shows, so the big list should
// cost about what the small one does.
#include "filelist/FileListView.h"

#include "bench_gui_util.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

using namespace ombrix;

namespace {

QApplication &App() {
  EnsureGuiApplication();
  return *static_cast<QApplication *>(QCoreApplication::instance());
}

// One file named count ways through links "0".."9" to its own folder.
std::string LinkFolder() {
  static const std::string dir = [] {
    std::string d = std::filesystem::temp_directory_path().string() + "/ombrix_bench_view_" + std::to_string(::getpid()) + "/";
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    std::FILE *f = std::fopen((d + "x").c_str(), "w");
    if (f) std::fclose(f);
    for (char c = '0'; c <= '9'; ++c) std::filesystem::create_directory_symlink(".", d + c);
    return d;
  }();
  return dir;
}

TFileListView &ViewWith(int count) {
  App();
  static std::map<int, std::unique_ptr<TFileListView>> views;
  static const bool kept = (KeepUntilExit([] { views.clear(); }), true);
  (void)kept;
  auto &slot = views[count];
  if (!slot) {
    slot = std::make_unique<TFileListView>();
    slot->resize(725, 255);
    TFileListCore &core = slot->Core();
    const std::string dir = LinkFolder();
    core.BeginBatchAdding();
    char digits[] = "0/0/0/0/0/0/x";
    for (int i = 0; i < count; ++i) {
      int v = i;
      for (int k = 5; k >= 0; --k, v /= 10) digits[k * 2] = static_cast<char>('0' + v % 10);
      core.AddFile(dir + digits, false);
    }
    core.EndBatchAdding();
    core.AddingDone();
    slot->show();
    QApplication::processEvents();
  }
  return *slot;
}

void BM_FileListViewRowCountAndFirstPaint(benchmark::State &state) {
  const int count = static_cast<int>(state.range(0));
  TFileListView &view = ViewWith(count);
  TFileListModelNotifier &notifier = view.FileListModel();
  for (auto _ : state) {
    state.PauseTiming();
    notifier.ItemCountChanged(0);
    view.viewport()->repaint();
    state.ResumeTiming();
    notifier.ItemCountChanged(count);
    view.viewport()->repaint();
  }
  state.counters["rows"] = count;
}
BENCHMARK(BM_FileListViewRowCountAndFirstPaint)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_FileListViewScrollToEndAndRepaint(benchmark::State &state) {
  const int count = static_cast<int>(state.range(0));
  TFileListView &view = ViewWith(count);
  for (auto _ : state) {
    state.PauseTiming();
    view.scrollToTop();
    view.viewport()->repaint();
    state.ResumeTiming();
    view.scrollToBottom();
    view.viewport()->repaint();
  }
  state.counters["rows"] = count;
}
BENCHMARK(BM_FileListViewScrollToEndAndRepaint)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace
