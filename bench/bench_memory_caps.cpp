// Peak memory of the readers that once took a whole file: an HTML page and an
// internet shortcut of 256 MB each, read in a child process whose largest
// resident size grows by the counter growth_MB while it reads (the goal: the
// reading process stays under 200 MB).
#include "readers/OBLDocumentInfo.h"
#include "readers/OBLShellHelpers.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace {

constexpr size_t kFileSize = 256u << 20;

// The file is made once per run; each kind is the worst of its reader.
std::string MakeFile(const std::string &name, const std::string &head, const std::string &unit) {
  const std::string path = std::filesystem::temp_directory_path().string() + "/ombrix_bench_" + name;
  if (std::filesystem::exists(path) && std::filesystem::file_size(path) >= kFileSize) return path;
  std::FILE *f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return path;
  std::fwrite(head.data(), 1, head.size(), f);
  std::string block;
  while (block.size() < (1u << 20)) block += unit;
  for (size_t written = head.size(); written < kFileSize; written += block.size())
    std::fwrite(block.data(), 1, block.size(), f);
  std::fclose(f);
  return path;
}

// Resident kilobytes of this process: the current size and the high-water mark.
long StatusKiB(const char *key) {
  std::FILE *f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  long kib = -1;
  const size_t n = std::strlen(key);
  while (std::fgets(line, sizeof line, f) != nullptr)
    if (std::strncmp(line, key, n) == 0) kib = std::atol(line + n);
  std::fclose(f);
  return kib;
}

// How far, in MB, a child's resident size grows above what it inherited while
// it runs the work. A child shares the pages of this process, so its own high-
// water mark would count whatever the benchmarks before it left here.
double ChildGrowthMB(const std::function<void()> &work) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    const long before = StatusKiB("VmRSS:");
    // The mark starts again from here (a write of 5 to clear_refs resets it).
    if (std::FILE *f = std::fopen("/proc/self/clear_refs", "w")) {
      std::fputs("5", f);
      std::fclose(f);
    }
    work();
    const long grown = StatusKiB("VmHWM:") - before;
    [[maybe_unused]] const ssize_t n = ::write(fds[1], &grown, sizeof grown);
    ::_exit(0);
  }
  ::close(fds[1]);
  long kb = -1024;
  if (::read(fds[0], &kb, sizeof kb) != static_cast<ssize_t>(sizeof kb)) kb = -1024;
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return static_cast<double>(kb) / 1024.0;
}

} // namespace

// No end of head, so the reader's other limits decide: tags all the way (the
// densest tree), one tag with endless attributes, and plain text.
static void BM_PeakMemoryHTMLWithoutHeadEnd(benchmark::State &state) {
  struct Kind {
    const char *file, *head, *unit;
  };
  const Kind kinds[] = {
      {"tags.html", "<html><title>t</title>", "<p><b>x</b><i>y</i></p>"},
      {"attributes.html", "<html><title>t</title><meta ", "a=b c=\"d\" "},
      {"text.html", "<html><title>t</title><p>", "plain text & more "},
  };
  const Kind &kind = kinds[state.range(0)];
  const std::string path = MakeFile(kind.file, kind.head, kind.unit);
  double peak = 0;
  for (auto _ : state) peak = ChildGrowthMB([&] { ombrix::TDocumentInfo info(path); });
  state.counters["growth_MB"] = peak;
  state.SetLabel(kind.file);
}
BENCHMARK(BM_PeakMemoryHTMLWithoutHeadEnd)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_PeakMemoryInternetShortcut(benchmark::State &state) {
  const std::string path =
      MakeFile("big.url", "[InternetShortcut]\r\nURL=https://example.org/\r\n", "k=v\r\n[s]\r\n");
  double peak = 0;
  for (auto _ : state) peak = ChildGrowthMB([&] { benchmark::DoNotOptimize(ombrix::GetInternetShortcutURL(path)); });
  state.counters["growth_MB"] = peak;
}
BENCHMARK(BM_PeakMemoryInternetShortcut)->Iterations(1)->Unit(benchmark::kMillisecond);
