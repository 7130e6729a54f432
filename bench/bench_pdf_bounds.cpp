// PDF reads at the bounds of what a file may cost: a cross-reference stream
// of millions of packed rows, object streams of 60 MiB of zeros each, sound
// files of many packed objects, cross-reference streams of 64 MiB of rows
// listed in Index pairs, and sound files of a million free rows. The files
// are made once, in a scratch folder; each iteration is one whole read as a
// reader thread does it.
#include "../tests/hostile_pdf.h"
#include "../tests/packed_pdf.h"
#include "readers/OBLDocumentInfoPDF.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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
    // 64 MiB of one-byte free rows listed in two Index pairs, in 65 KB; and
    // ten such streams in a Prev chain, padded to 20.6 MB so that the budget
    // lets nearly all of them inflate.
    {"index-pairs-65KB", [] { return hostilepdf::IndexPairsPDF(1, size_t{64} << 20); }},
    {"index-pairs-chain-20MB", [] { return hostilepdf::IndexPairsPDF(10, size_t{64} << 20, 20'000'000); }},
    // Sound files whose live rows stand after a million free ones: in 7 KB,
    // and in a Prev chain of eight streams padded to 16 MB.
    {"sparse-1M-rows-7KB", [] { return packedpdf::SparsePDF(1'000'000, 999'999); }},
    {"sparse-chain-16MB", [] { return packedpdf::SparsePDF(1'000'000, 999'999, 8, 16'000'000); }},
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
BENCHMARK(BM_PdfAtItsBounds)->DenseRange(0, int(std::size(kCases)) - 1)->Unit(benchmark::kMillisecond);
