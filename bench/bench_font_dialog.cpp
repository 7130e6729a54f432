// Creating the font selection dialog: the first one classifies every
// installed family, later ones take the classification from the cache.
#include "controls/OBLFontSelectDialog.h"

#include "bench_gui_util.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

// The one application of the run, shared with the other benchmarks: only one
// application object may exist.
QApplication &Application() {
  EnsureGuiApplication();
  return *static_cast<QApplication *>(QCoreApplication::instance());
}

double CreateMs() {
  const auto start = std::chrono::steady_clock::now();
  auto dialog = std::make_unique<ombrix::TFontSelectDialog>(true);
  benchmark::DoNotOptimize(dialog->FontManager().FontCountAll());
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Reports both creations of one process; the second should take at most a
// tenth of the first.
void BM_FontDialogCreateTwice(benchmark::State &state) {
  Application();
  double first = 0, second = 0;
  for (auto _ : state) {
    first = CreateMs();
    second = CreateMs();
  }
  state.counters["first_ms"] = first;
  state.counters["second_ms"] = second;
  state.counters["second_to_first"] = first > 0 ? second / first : 0;
}
BENCHMARK(BM_FontDialogCreateTwice)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
