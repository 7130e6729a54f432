// What a print to a PDF file adds to the memory of the list it prints, and
// how long it takes: a 20,000-row, a 200,000-row and a 1,000,000-row list
// (name, size, type, date, path) in the table layout, each print in a child
// process of its own. Printed: the time, the child's peak resident size
// beyond what it started with (the list), and its heap in use at the end of
// the print's drawing (the peak the heap reached is at most that plus the
// page Qt is writing). Goal: a few MiB, whatever the rows, as the saves.
// Under `ulimit -v` the heap is set up as the program sets it up there.
#include "../tests/output/fake_file_list.h"
#include "bench_child_util.h"
#include "bench_gui_util.h"
#include "filelist/core/FileListReserve.h"
#include "output/OBLFileListImage.h"

#include <benchmark/benchmark.h>

#include <QPrinter>

#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <memory>

using namespace ombrix;

namespace {

std::unique_ptr<outtest::TFakeFileList> MakePrintList(int32_t rows) {
  auto list = std::make_unique<outtest::TFakeFileList>();
  list->items.reserve(static_cast<size_t>(rows));
  const char *exts[] = {"jpg", "txt", "mp3", "pdf", "png"};
  for (int32_t i = 0; i < rows; ++i) {
    TFileListViewItem &e = list->Add("/home/user/Pictures/" + std::to_string(i % 500) + "/file_" +
                                         std::to_string(i) + "." + exts[i % 5],
                                     int64_t(i) * 7919 % 90000000);
    e.DateModified = 45000.0 + i * 0.013;
  }
  list->format.DateFormatModified = "yyyy-mm-dd hh:nn";
  list->SetColumns({flvColName, flvColSize, flvColType, flvColDateModified, flvColPath});
  list->format.ShowHeading = true;
  list->format.PrintFontName = "DejaVu Sans";
  return list;
}

void BM_PrintMemoryBeyondTheList(benchmark::State &state) {
  ShareHeapWhereAddressSpaceIsLimited();
  EnsureGuiApplication();
  const auto rows = static_cast<int32_t>(state.range(0));
  const auto list = MakePrintList(rows);
  const std::string path = std::filesystem::temp_directory_path().string() + "/ombrix_bench_print_" +
                           std::to_string(::getpid()) + ".pdf";
  // The heap in use at the print's end, shared back from the child.
  auto *heapMiB = static_cast<double *>(
      mmap(nullptr, sizeof(double), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  double seconds = 0, addedMiB = 0, heapAdded = 0;
  for (auto _ : state) {
    const bool ok = benchchild::RunInChild(
        [&] {
          const double heapBefore = static_cast<double>(mallinfo2().uordblks) / (1 << 20);
          auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
          printer->setOutputFormat(QPrinter::PdfFormat);
          printer->setOutputFileName(QString::fromStdString(path));
          std::string error;
          const bool printed = Print(*list, std::move(printer), "File List", &error, [&](int64_t done, int64_t total) {
            // The last question comes with the drawing done, before the pages are freed.
            if (done == total) *heapMiB = static_cast<double>(mallinfo2().uordblks) / (1 << 20) - heapBefore;
            return true;
          });
          return printed;
        },
        seconds);
    if (!ok) {
      state.SkipWithError("the print failed");
      break;
    }
    addedMiB = *benchchild::BeyondStartMiB();
    heapAdded = *heapMiB;
  }
  std::printf("  print of %d rows to PDF: %.1f s, peak resident size beyond the list %.1f MiB, "
              "heap in use beyond the list at the drawing's end %.1f MiB (%.0f bytes a row), PDF %.1f MiB\n",
              rows, seconds, addedMiB, heapAdded, heapAdded * (1 << 20) / rows,
              static_cast<double>(std::filesystem::file_size(path)) / (1 << 20));
  state.counters["added_MiB"] = addedMiB;
  state.counters["heap_MiB"] = heapAdded;
  std::error_code ec;
  std::filesystem::remove(path, ec);
  munmap(heapMiB, sizeof(double));
}
BENCHMARK(BM_PrintMemoryBeyondTheList)->ArgName("rows")->Arg(20000)->Arg(200000)->Arg(1000000)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
