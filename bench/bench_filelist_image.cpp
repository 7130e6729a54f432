// A 20,000-row list (name, size, type, date, path) saved as PNG in the table
// layout. Timed apart: the layout and drawing (CreateListImage: content
// table, measuring, drawing), without and with a progress function (as the
// program's save runs it: cells made row by row, a question every 16 rows),
// and the PNG encoding of the drawn picture.
// Reference in the same run: the same writer encoding a blank picture of the
// same size. Goal: layout and drawing take at most twice the reference.
// The encoding against netpbm's pnmtopng on the same pixels: file size and
// time. The saves drawn and written in strips: their memory against 256 MiB
// and their time against the whole-picture save. One save as the program
// makes it, alone, to be timed as a whole process: PNG of the 20,000 rows,
// JPEG of 3,000.
#include "../tests/output/fake_file_list.h"
#include "bench_gap_clock.h"
#include "bench_child_util.h"
#include "bench_gui_util.h"
#include "bench_tree_util.h"
#include "output/OBLFileListImage.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QImageWriter>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace ombrix;

namespace {

constexpr int32_t kRows = 20000;

std::unique_ptr<outtest::TFakeFileList> MakeList(int32_t rows = kRows) {
  auto list = std::make_unique<outtest::TFakeFileList>();
  list->items.reserve(rows);
  const char *exts[] = {"jpg", "txt", "mp3", "pdf", "png"};
  for (int32_t i = 0; i < rows; ++i) {
    TFileListViewItem &e = list->Add("/home/user/Pictures/" + std::to_string(i % 50) + "/file_" + std::to_string(i) +
                                         "." + exts[i % 5],
                                     int64_t(i) * 7919 % 90000000);
    e.DateModified = 45000.0 + i * 0.013;
  }
  list->format.DateFormatModified = "yyyy-mm-dd hh:nn";
  list->SetColumns({flvColName, flvColSize, flvColType, flvColDateModified, flvColPath});
  list->format.ShowHeading = true;
  list->format.ImageFontName = "DejaVu Sans";
  return list;
}

const outtest::TFakeFileList &List() {
  static const std::unique_ptr<outtest::TFakeFileList> list = MakeList();
  return *list;
}

// The longest list whose picture a JPEG can hold (65,500 pixels high).
const outtest::TFakeFileList &LargestJPEGList() {
  static const std::unique_ptr<outtest::TFakeFileList> list = [] {
    auto probe = TImageAndPrintObj::CreateBitmap(10, 10, 0xFFFFFF);
    int64_t width = 0, height = 0;
    MeasureListPicture(List(), *probe, false, 0, width, height);
    int32_t rows = static_cast<int32_t>(int64_t{kJPEGMaxSide} * kRows / height);
    for (;; --rows) {
      auto candidate = MakeList(rows);
      auto engine = TImageAndPrintObj::CreateBitmap(10, 10, 0xFFFFFF);
      MeasureListPicture(*candidate, *engine, false, 0, width, height);
      if (height <= kJPEGMaxSide) return candidate;
    }
  }();
  return *list;
}

std::string OutputPath(const char *name) {
  return (std::filesystem::temp_directory_path() / (std::string("ombrix_bench_") + name)).string();
}

void BM_ListImageLayoutAndDrawing(benchmark::State &state) {
  EnsureGuiApplication();
  const auto &list = List();
  int64_t width = 0, height = 0, asks = 0;
  const TOutputProgress progress = [&asks](int64_t, int64_t) { return ++asks > 0; };
  for (auto _ : state) {
    auto engine = CreateListImage(list, limImage, {}, nullptr, state.range(0) ? progress : TOutputProgress());
    if (!engine) {
      state.SkipWithError("picture refused");
      break;
    }
    width = engine->Width();
    height = engine->Height();
    state.PauseTiming();
    engine.reset();  // freeing the bitmap is not drawing
    state.ResumeTiming();
  }
  state.counters["width"] = static_cast<double>(width);
  state.counters["height"] = static_cast<double>(height);
  state.counters["asks"] = static_cast<double>(asks) / static_cast<double>(state.iterations());
  state.counters["peak_MiB"] = static_cast<double>(benchtree::PeakRssKiB(RUSAGE_SELF)) / 1024.0;
}
BENCHMARK(BM_ListImageLayoutAndDrawing)->ArgName("progress")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The PNG encoding of the drawn list (what SaveAsPNG adds to the drawing).
void BM_ListImageEncodePNG(benchmark::State &state) {
  EnsureGuiApplication();
  auto engine = CreateListImage(List(), limImage);
  if (!engine) {
    state.SkipWithError("picture refused");
    return;
  }
  const std::string path = OutputPath("list.png");
  for (auto _ : state)
    if (!engine->SaveToPNG(path)) state.SkipWithError(engine->LastError().c_str());
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}
BENCHMARK(BM_ListImageEncodePNG)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// Reference: netpbm's pnmtopng on the same pixels, from a PPM file (which it
// reads at disk speed) to a PNG; it picks grey or a palette itself when the
// pixels allow.
void BM_ListImagePnmtopngReference(benchmark::State &state) {
  EnsureGuiApplication();
  auto engine = CreateListImage(List(), limImage);
  if (!engine) {
    state.SkipWithError("picture refused");
    return;
  }
  const std::string ppm = OutputPath("list.ppm"), png = OutputPath("netpbm.png");
  {
    const QImage image = engine->GetBitmap().convertToFormat(QImage::Format_RGB888);
    FILE *f = std::fopen(ppm.c_str(), "wb");
    bool ok = f != nullptr;
    if (f) {
      std::fprintf(f, "P6\n%d %d\n255\n", image.width(), image.height());
      for (int y = 0; y < image.height() && ok; ++y)
        ok = std::fwrite(image.constScanLine(y), 3, size_t(image.width()), f) == size_t(image.width());
      ok = std::fclose(f) == 0 && ok;
    }
    if (!ok) {
      state.SkipWithError("cannot write the PPM file");
      return;
    }
  }
  const std::string command = "pnmtopng '" + ppm + "' > '" + png + "' 2>/dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("pnmtopng failed (netpbm installed?)");
  std::error_code ec;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(png, ec));
  std::filesystem::remove(ppm, ec);
  std::filesystem::remove(png, ec);
}
BENCHMARK(BM_ListImagePnmtopngReference)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// Reference: a blank picture of the list's size through the same writer.
void BM_ListImageBlankPNGReference(benchmark::State &state) {
  EnsureGuiApplication();
  auto probe = TImageAndPrintObj::CreateBitmap(10, 10, 0xFFFFFF);
  int64_t width = 0, height = 0;
  MeasureListPicture(List(), *probe, false, 0, width, height);
  QImage blank(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
  blank.fill(Qt::white);
  const std::string path = OutputPath("blank.png");
  for (auto _ : state) {
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) state.SkipWithError("cannot write");
    QImageWriter writer(&file, "png");
    if (!writer.write(blank) || !file.commit()) state.SkipWithError("write failed");
  }
  state.counters["width"] = static_cast<double>(width);
  state.counters["height"] = static_cast<double>(height);
  std::filesystem::remove(path);
}
BENCHMARK(BM_ListImageBlankPNGReference)->Unit(benchmark::kMillisecond)->Iterations(3);

// How long the window waits between two questions of a whole PNG save and
// of a print to a PDF file (the progress window answers input at each, and
// while the final sync waits): the longest step and the questions asked,
// over the same 20,000 rows.
void BM_ListOutputLongestGapBetweenQuestions(benchmark::State &state) {
  EnsureGuiApplication();
  const bool prints = state.range(0) != 0;
  const std::string path = OutputPath(prints ? "list.pdf" : "list.png");
  benchgap::TGapClock clock;
  for (auto _ : state) {
    clock = {};
    std::string error;
    const bool ok = benchgap::TimeSteps(clock, [&](const TOutputProgress &progress) {
      if (!prints) return SaveAsPNG(List(), path, &error, progress);
      auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(QString::fromStdString(path));
      return Print(List(), std::move(printer), "File List", &error, progress);
    });
    if (!ok) state.SkipWithError(error.c_str());
  }
  clock.Print(prints ? "20,000 rows printed to PDF" : "20,000 rows as PNG");
  state.counters["gap_at_ask"] = static_cast<double>(clock.LongestAt);
  state.counters["longest_gap_ms"] = clock.LongestMs;
  state.counters["longest_cpu_step_ms"] = clock.LongestCpuMs;
  state.counters["asks"] = static_cast<double>(clock.Ticks);
  std::error_code ec;
  std::filesystem::remove(path, ec);
}
BENCHMARK(BM_ListOutputLongestGapBetweenQuestions)->ArgName("print")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same save as pictures were written before: the list drawn whole on
// one bitmap and that handed to Qt's image writer (the PNG as 8-bit grey,
// which the old writer chose for a list in black on white). The bitmap is
// copied once on the way, which the old path did not do.
bool WholePictureSave(const outtest::TFakeFileList &list, const std::string &path, TPictureFileFormat format) {
  TListPictureLimits limits;
  if (format == pffJPEG) limits.MaxSide = kJPEGMaxSide;
  auto engine = CreateListImage(list, limImage, limits);
  if (!engine) return false;
  QImage picture = engine->GetBitmap();
  engine.reset();
  if (format == pffPNG) picture = picture.convertToFormat(QImage::Format_Grayscale8);
  QImageWriter writer(QString::fromStdString(path), format == pffBMP ? "bmp" : format == pffPNG ? "png" : "jpeg");
  if (format == pffJPEG) writer.setQuality(100);
  return writer.write(picture);
}

// The memory and time of a picture save drawn and written in strips: a
// 20,000-row list as BMP and PNG, the longest list a JPEG holds. Each save
// runs in a child process of its own; what it adds to the memory it started
// with is printed against the goal of 256 MiB, and its time against the
// whole-picture save above, the two interleaved.
void BM_ListPictureSaveInStrips(benchmark::State &state) {
  EnsureGuiApplication();
  const auto format = static_cast<TPictureFileFormat>(state.range(0));
  const outtest::TFakeFileList &list = format == pffJPEG ? LargestJPEGList() : List();
  const char *names[] = {"BMP", "PNG", "JPEG"};
  const std::string path = OutputPath(format == pffBMP ? "strips.bmp" : format == pffPNG ? "strips.png" : "strips.jpg");
  double addedMiB = 0, wholeMiB = 0, lowRatio = 1e9, highRatio = 0;
  for (auto _ : state) {
    double strips = 0, whole = 0;
    if (!benchchild::RunInChild([&] { return SaveListPicture(list, path, format, TImageAndPrintObj::kStripBytes); },
                                strips)) {
      state.SkipWithError("the save failed");
      break;
    }
    addedMiB = std::max(addedMiB, *benchchild::BeyondStartMiB());
    if (!benchchild::RunInChild([&] { return WholePictureSave(list, path, format); }, whole)) {
      state.SkipWithError("the whole-picture save failed");
      break;
    }
    wholeMiB = std::max(wholeMiB, *benchchild::BeyondStartMiB());
    lowRatio = std::min(lowRatio, strips / whole);
    highRatio = std::max(highRatio, strips / whole);
    std::printf("  %s, %zu rows: strips %.2f s, whole picture %.2f s, ratio %.2f\n", names[format], list.items.size(),
                strips, whole, strips / whole);
  }
  std::printf("  %s: strips add at most %.0f MiB (goal: at most 256 MiB), the whole picture %.0f MiB; "
              "time ratio %.2f-%.2f\n",
              names[format], addedMiB, wholeMiB, lowRatio, highRatio);
  state.counters["added_MiB"] = addedMiB;
  state.counters["whole_added_MiB"] = wholeMiB;
  state.counters["ratio_low"] = lowRatio;
  state.counters["ratio_high"] = highRatio;
  std::error_code ec;
  std::filesystem::remove(path, ec);
}
BENCHMARK(BM_ListPictureSaveInStrips)->ArgName("format")->Arg(pffBMP)->Arg(pffPNG)->Arg(pffJPEG)->Unit(benchmark::kSecond)->Iterations(3);

// One save as the program makes it: the list's rows made, measured, drawn
// and written in strips.
void BM_ListPictureSave(benchmark::State &state) {
  EnsureGuiApplication();
  const auto format = static_cast<TPictureFileFormat>(state.range(0));
  const std::unique_ptr<outtest::TFakeFileList> list = MakeList(static_cast<int32_t>(state.range(1)));
  const std::string path = OutputPath(format == pffPNG ? "save.png" : format == pffJPEG ? "save.jpg" : "save.bmp");
  for (auto _ : state) {
    std::string error;
    if (!SaveListPicture(*list, path, format, TImageAndPrintObj::kStripBytes, &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  std::error_code ec;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path, ec));
  std::filesystem::remove(path, ec);
}
BENCHMARK(BM_ListPictureSave)->ArgNames({"format", "rows"})->Args({pffPNG, kRows})->Args({pffJPEG, 3000})->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
