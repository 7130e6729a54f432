// The benchmarks' main: Google Benchmark's own, then the Qt objects that
// benchmarks kept for the whole run are freed while Qt is still whole.
#include "bench_gui_util.h"

#include <benchmark/benchmark.h>

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  FreeGuiObjects();
  return 0;
}
