// The longest step of a folder search between two input checks: the
// file-list core searches the whole program's generated tree of 1,000,000
// files (make_file_tree.py) with a progress window that only notes the time
// of each Refresh, where the real window lets input run. Goal: no step above
// 50 ms. A step is timed twice: on the wall clock, and in the main thread's
// own processor time (user and system), which a busy machine does not stretch
// by running other processes in between. Also printed: the entry count at
// which the longest step ended, the steps above 10 ms, the steps above 50 ms
// on either clock (one only on the wall clock is the thread not running: the
// machine busy or paused), the whole search, and the resident memory the
// search added per entry (path text included).
#include "bench_tree_util.h"
#include "filelist/core/FileListCore.h"

#include "bench_child_util.h"
#include "bench_filelist_util.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>

using namespace ombrix;

namespace {

constexpr int64_t kFiles = 1000000;

using Clock = std::chrono::steady_clock;

double ThreadCpuMs() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Resident memory of the process in bytes: written pages only, unlike the
// heap's own count, which includes room reserved and not yet written.
int64_t ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE *f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return int64_t(resident) * ::sysconf(_SC_PAGESIZE);
}

class TStepClock : public TFileListProgressSink {
public:
  void Open(const TFileListProgressTexts &) override {
    last_ = Clock::now();
    lastCpu_ = ThreadCpuMs();
  }
  void SetCurrentFile(const std::string &) override {}
  void SetCurrentFolder(const std::string &) override {}
  void SetCounts(int64_t, int64_t) override {}
  void Refresh() override {
    const Clock::time_point now = Clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - last_).count();
    ++refreshes_;
    if (ms > longestMs_) {
      longestMs_ = ms;
      longestAt_ = core_ ? core_->ItemCount() : 0;
    }
    if (ms > 10) ++over10_;
    if (ms > 50) ++over50_;
    last_ = now;
    const double cpu = ThreadCpuMs();
    if (cpu - lastCpu_ > longestCpuMs_) {
      longestCpuMs_ = cpu - lastCpu_;
      longestCpuAt_ = core_ ? core_->ItemCount() : 0;
    }
    if (cpu - lastCpu_ > 50) ++over50Cpu_;
    lastCpu_ = cpu;
  }
  bool Canceled() const override { return false; }
  void Close() override {}

  TFileListCore *core_ = nullptr;
  Clock::time_point last_;
  double lastCpu_ = 0;
  double longestMs_ = 0, longestCpuMs_ = 0;
  int32_t longestAt_ = 0, longestCpuAt_ = 0;
  int64_t over10_ = 0;
  int64_t over50_ = 0, over50Cpu_ = 0;
  int64_t refreshes_ = 0;
};

using benchfilelist::THashIcons;

// The same search in a child whose address space is limited (as by
// `ulimit -v`): a limit three times what the list needs holds the whole
// list; a tighter one ends adding with the notice and a list whose entries
// all name files of the tree, each once. Not timed.
void SearchUnderAddressLimit(const std::string &tree, int64_t limitKiB) {
  double seconds = 0, peakMB = 0;
  const bool ok = benchchild::RunInChild(
      [&] {
        const rlimit limit{rlim_t(limitKiB) * 1024, rlim_t(limitKiB) * 1024};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) return false;
        THashIcons icons;
        TFileListServices services;
        services.Icons = &icons;
        TFileListCore core(services);
        core.AllowDublicates = false;
        core.ReadOutDates = true;
        int64_t told = -1;
        int notices = 0;
        core.OnMemoryRanOut = [&](TFileListCore &, int64_t added) {
          told = added;
          ++notices;
        };
        core.SearchFolder(tree, true, true);
        int64_t readBack = 0;
        struct stat st {};
        for (const TFileListViewItem &e : core.Items())
          readBack += e.FullPath().rfind(tree + "/", 0) == 0 && ::lstat(e.FullPath().c_str(), &st) == 0;
        // Each path once, the records and the duplicate index whole.
        const bool consistent = core.IsConsistent();
        std::printf("  address space limited to %lld KiB: %d entries, %lld of them read back, list %s; "
                    "memory ran out: %s (told %lld added)\n",
                    static_cast<long long>(limitKiB), core.ItemCount(), static_cast<long long>(readBack),
                    consistent ? "consistent" : "INCONSISTENT", notices == 0 ? "no" : "yes",
                    static_cast<long long>(told));
        std::fflush(stdout);
        return readBack == core.ItemCount() && consistent && notices <= 1 &&
               (notices == 0 ? core.ItemCount() == kFiles : told == core.ItemCount());
      },
      seconds, peakMB);
  std::printf("  address space limited to %lld KiB: %s, peak %.0f MB\n", static_cast<long long>(limitKiB),
              ok ? "list whole" : "FAILED", peakMB);
  std::fflush(stdout);
}

void BM_FileListLongestAddingStep(benchmark::State &state) {
  const std::string scratch = (std::filesystem::temp_directory_path() /
                               ("ombrix_bench_steps_" + std::to_string(::getpid())))
                                  .string();
  const std::string tree = scratch + "/tree";
  std::filesystem::remove_all(scratch);
  const std::string make = "/usr/bin/python3 '" OMBRIX_BENCH_DIR "/make_file_tree.py' '" + tree + "' " +
                           std::to_string(kFiles);
  if (std::system(make.c_str()) != 0) {
    state.SkipWithError("the tree generator failed");
    return;
  }
  {
    // Warm the page cache once before anything is timed.
    TFileFinderObj warm(tree, true);
    warm.KeepLists = false;
    warm.Find();
  }
  double longest = 0, longestAt = 0, longestCpu = 0, longestCpuAt = 0, seconds = 0, bytesPerEntry = 0;
  int64_t entries = 0;
  for (auto _ : state) {
    THashIcons icons;
    TStepClock steps;
    TFileListServices services;
    services.Icons = &icons;
    services.Progress = &steps;
    const int64_t residentBefore = ResidentBytes();
    auto core = std::make_unique<TFileListCore>(services);
    steps.core_ = core.get();
    core->AllowDublicates = false;
    core->ReadOutDates = true;
    core->ShowFileSearchProgressDialog = true;
    const Clock::time_point start = Clock::now();
    core->SearchFolder(tree, true, true);
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    entries = core->ItemCount();
    bytesPerEntry = double(ResidentBytes() - residentBefore) / double(std::max<int64_t>(entries, 1));
    std::printf("  longest step: %.1f ms of processor time (ending at entry %d), %.1f ms on the wall clock "
                "(at entry %d); %lld of %lld steps over 10 ms on the wall clock; over 50 ms: %lld on the wall clock, "
                "%lld of processor time; search %.2f s; %.0f resident bytes per entry\n",
                steps.longestCpuMs_, steps.longestCpuAt_, steps.longestMs_, steps.longestAt_,
                static_cast<long long>(steps.over10_), static_cast<long long>(steps.refreshes_),
                static_cast<long long>(steps.over50_), static_cast<long long>(steps.over50Cpu_), seconds,
                bytesPerEntry);
    std::fflush(stdout);
    if (steps.longestMs_ > longest) {
      longest = steps.longestMs_;
      longestAt = steps.longestAt_;
    }
    if (steps.longestCpuMs_ > longestCpu) {
      longestCpu = steps.longestCpuMs_;
      longestCpuAt = steps.longestCpuAt_;
    }
    state.PauseTiming();
    core.reset();
    state.ResumeTiming();
  }
  // After the timed loop: not part of the figures.
  for (const int64_t limitKiB : {int64_t{1400000}, int64_t{600000}}) SearchUnderAddressLimit(tree, limitKiB);
  std::filesystem::remove_all(scratch);
  state.counters["longest_step_cpu_ms"] = longestCpu;
  state.counters["longest_cpu_at_entry"] = longestCpuAt;
  state.counters["longest_step_wall_ms"] = longest;
  state.counters["longest_wall_at_entry"] = longestAt;
  state.counters["search_s"] = seconds;
  state.counters["resident_bytes_per_entry"] = bytesPerEntry;
  state.counters["entries"] = double(entries);
  if (entries < kFiles) state.SkipWithError("files missing from the list");
}
BENCHMARK(BM_FileListLongestAddingStep)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

} // namespace
