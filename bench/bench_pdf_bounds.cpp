// PDF reads at the bounds of what a file may cost: a cross-reference stream
// of millions of packed rows, object streams of 60 MiB of zeros each, and
// sound files of many packed objects. The files are made once, in a scratch
// folder; each iteration is one whole read as a reader thread does it.
#include "../tests/hostile_pdf.h"
#include "../tests/packed_pdf.h"
#include "readers/OBLDocumentInfoPDF.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string MadeOnce(const std::string &name, std::string (*make)()) {
  static const std::string dir = [] {
    const auto path = std::filesystem::temp_directory_path() / ("ombrix-bench-pdf-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path.string() + "/";
  }();
  const std::string path = dir + name;
  if (!std::filesystem::exists(path)) std::ofstream(path, std::ios::binary) << make();
  return path;
}

struct TCase {
  const char *name;
  std::string (*make)();
};

const TCase kCases[] = {
    // 8,000,000 rows of seven bytes in 17 MB.
    {"packed-rows-17MB", [] { return hostilepdf::PackedRowsPDF(8'000'000, 17'000'000); }},
    // 250 and 820 object streams that each inflate to 60 MiB of zeros.
    {"zero-streams-15MB", [] { return hostilepdf::ObjectStreamsPDF(250, size_t{60} << 20); }},
    {"zero-streams-50MB", [] { return hostilepdf::ObjectStreamsPDF(820, size_t{60} << 20); }},
    // 10,000 pages of 30 links, the Info dictionary last; the densest shape
    // (internal links at zlib's best, some 14 bytes of file a packed object).
    {"sound-10000x30", [] { return packedpdf::PackedPDF({10000, 30, 100}); }},
    {"sound-2000x50-best", [] { return packedpdf::PackedPDF({2000, 50, 1000, 9, true}); }},
};

} // namespace

static void BM_PdfAtItsBounds(benchmark::State &state) {
  const TCase &c = kCases[state.range(0)];
  const std::string path = MadeOnce(std::string(c.name) + ".pdf", c.make);
  size_t inflated = 0;
  for (auto _ : state) {
    ombrix::TDocumentInfoPDF pdf(path);
    benchmark::DoNotOptimize(pdf.PageCount());
    inflated = pdf.InflatedBytes();
  }
  state.counters["inflated_MiB"] = double(inflated) / double(1 << 20);
  state.counters["file_MB"] = double(std::filesystem::file_size(path)) / 1e6;
  state.SetLabel(c.name);
}
BENCHMARK(BM_PdfAtItsBounds)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
