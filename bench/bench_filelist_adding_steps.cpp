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
// search added per entry (path text included). After the timed loop, not
// timed: the search in children under address-space limits (one holds the
// whole list, two run out of memory and print the room left), and the room
// each command on the whole list needs beside the room an adding holds back.
#include "bench_tree_util.h"
#include "base/OBLCodePages.h"
#include "filelist/core/FileListCore.h"
#include "output/OBLFileListExportSource.h"
#include "output/OBLFileListExportSpreadsheet.h"
#include "output/OBLFileListExportText.h"

#include "bench_child_util.h"
#include "bench_filelist_util.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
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

// The process's address space in bytes, as a limit (`ulimit -v`) counts it.
int64_t AddressSpaceBytes() { return benchchild::StatusKiB("VmSize:") * 1024; }

// A list as the walk makes it here: icons by type, no duplicates, dates read.
struct TWalkedList {
  THashIcons icons;
  TFileListCore core{[this] {
    TFileListServices services;
    services.Icons = &icons;
    return services;
  }()};
  TWalkedList() {
    core.AllowDublicates = false;
    core.ReadOutDates = true;
  }
};

// The room an adding of the core held back when it stopped, for its list.
size_t HeldBackFor(const TFileListCore &core) {
  size_t pathBytes = 0;
  for (const TFileListViewItem &e : core.Items()) pathBytes += e.FullPath().size();
  return TFileListCore::ReserveBytesFor(core.Items().size(), pathBytes);
}

// The same search in a child whose address space is limited (as by
// `ulimit -v`): a limit far above what the list and its held-back room need
// holds the whole list; a tighter one ends adding with the notice and a list
// whose entries all name files of the tree, each once, while the room held
// back is free: how much is printed. Not timed.
void SearchUnderAddressLimit(const std::string &tree, int64_t limitKiB, bool runsOut) {
  double seconds = 0, peakMB = 0;
  const bool ok = benchchild::RunInChild(
      [&] {
        const rlimit limit{rlim_t(limitKiB) * 1024, rlim_t(limitKiB) * 1024};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) return false;
        TWalkedList walked;
        TFileListCore &core = walked.core;
        int64_t told = -1;
        int notices = 0;
        core.OnMemoryRanOut = [&](TFileListCore &, int64_t added) {
          told = added;
          ++notices;
        };
        core.SearchFolder(tree, true, true);
        const int64_t room = limitKiB * 1024 - AddressSpaceBytes();
        int64_t readBack = 0;
        struct stat st {};
        for (const TFileListViewItem &e : core.Items())
          readBack += e.FullPath().rfind(tree + "/", 0) == 0 && ::lstat(e.FullPath().c_str(), &st) == 0;
        // Each path once, the records and the duplicate index whole.
        const bool consistent = core.IsConsistent();
        const size_t heldBack = HeldBackFor(core);
        std::printf("  address space limited to %lld KiB: %d entries, %lld of them read back, list %s; "
                    "memory ran out: %s (told %lld added); room left %.0f MiB, held back for such a list "
                    "%.0f MiB\n",
                    static_cast<long long>(limitKiB), core.ItemCount(), static_cast<long long>(readBack),
                    consistent ? "consistent" : "INCONSISTENT", notices == 0 ? "no" : "yes",
                    static_cast<long long>(told), double(room) / double(1 << 20), double(heldBack) / double(1 << 20));
        std::fflush(stdout);
        const bool whole = readBack == core.ItemCount() && consistent;
        if (!runsOut) return whole && notices == 0 && core.ItemCount() == kFiles;
        return whole && notices == 1 && told == core.ItemCount() && room >= static_cast<int64_t>(heldBack);
      },
      seconds, peakMB);
  std::printf("  address space limited to %lld KiB: %s, peak %.0f MB\n", static_cast<long long>(limitKiB),
              ok ? (runsOut ? "ran out with the room held back free" : "list whole") : "FAILED", peakMB);
  std::fflush(stdout);
}

// The room each command on the whole list needs beyond the list: in a child
// whose address space is limited to what it holds plus a room, halved in
// on until the command runs through within step bytes. Printed per entry and
// against the room an adding holds back for the list (for a small list all
// of it, for a large one what it holds beyond its least room). Not timed.
void CommandRoomAtTheList(const std::string &tree, const std::string &work, size_t step = size_t{4} << 20,
                          bool small = false) {
  TWalkedList walked;
  TFileListCore &core = walked.core;
  core.SearchFolder(tree, true, true);
  core.ExportColumns = {{flvColName, 0}, {flvColSize, 0}, {flvColDate, 0}, {flvColPath, 0}};
  const size_t heldBack = HeldBackFor(core), floor = TFileListCore::ReserveBytesFor(0, 0);
  const TFileListCoreExportSource list(core);
  auto grouped = [&](TFileListViewColumnType by, const std::function<bool()> &write) {
    core.ExportGroupOn = true;
    core.ExportGroupColumns() = {by};
    const bool ok = write();
    core.ExportGroupOn = false;
    return ok;
  };
  const std::string file = work + "/out";
  const std::pair<const char *, std::function<bool()>> commands[] = {
      {"sort by name", [&] { return core.Sort(flvColName, 0, false); }},
      {"sort by path", [&] { return core.Sort(flvColPath, 0, false); }},
      {"sort by size", [&] { return core.Sort(flvColSize, 0, false); }},
      {"rearrange (reversed)",
       [&] {
         TIntArray order(core.Items().size());
         for (size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int32_t>(order.size() - 1 - k);
         return core.ApplyEntryOrder(order);
       }},
      {"remove nonexistent", [&] { return core.RemoveNonexistent(); }},
      {"save TXT", [&] { return SaveAsTXT(list, file, cpUTF8, false); }},
      {"save CSV grouped by name", [&] { return grouped(flvColName, [&] { return SaveAsCSV(list, file, cpUTF8, false); }); }},
      {"save CSV grouped by path", [&] { return grouped(flvColPath, [&] { return SaveAsCSV(list, file, cpUTF8, false); }); }},
      {"save HTML grouped by folder", [&] { return grouped(flvColFolder, [&] { return SaveAsHTML(list, file); }); }},
      {"save XLSX grouped by name", [&] { return grouped(flvColName, [&] { return SaveAsXLSX(list, file); }); }},
      {"save ODS", [&] { return SaveAsODS(list, file); }},
      {"copy CSV of name, size, date",
       [&] {
         // As the clipboard command: at most a third of what the list takes
         // (a longer text is refused with a message), then its UTF-16 copy.
         // Without the path the text stays within that (the child's list
         // is its own).
         core.ExportColumns = {{flvColName, 0}, {flvColSize, 0}, {flvColDate, 0}};
         size_t bytes = 0;
         for (const TFileListViewItem &e : core.Items()) bytes += sizeof(TFileListViewItem) + e.FullPath().size();
         std::string text;
         const bool whole = WriteExportText(list, etsCSV, [&](std::string_view piece) {
           if (text.size() + piece.size() > std::max<size_t>(size_t{32} << 20, bytes / 3)) return false;
           text += piece;
           return true;
         });
         if (!whole) return true;
         const QString copy = QString::fromStdString(text);
         return !copy.isEmpty();
       }},
      {"export path list", [&] { return core.ExportFileList(file); }},
  };
  std::printf("  room beyond a list of %d entries that each command needs; an adding holds back %.0f MiB "
              "(%.0f MiB of them held back for any list)\n",
              core.ItemCount(), double(heldBack) / double(1 << 20), double(floor) / double(1 << 20));
  for (const auto &[name, command] : commands) {
    size_t low = 0, high = 2 * heldBack;
    while (high - low > step) {
      const size_t room = low + (high - low) / 2;
      double seconds = 0;
      const bool ranThrough = benchchild::RunInChild(
          [&] {
            const rlim_t bytes = rlim_t(AddressSpaceBytes()) + room;
            const rlimit limit{bytes, bytes};
            if (::setrlimit(RLIMIT_AS, &limit) != 0) return false;
            bool done = false;
            return core.RunCommand(name, [&] { done = command(); }) && done;
          },
          seconds);
      (ranThrough ? high : low) = room;
    }
    std::printf("  %-28s needs %7.2f MiB (%4.0f bytes per entry)%s\n", name, double(high) / double(1 << 20),
                double(high) / double(std::max(core.ItemCount(), 1)),
                small ? (high > heldBack ? ", MORE than held back" : "")
                      : (high > heldBack - floor ? ", MORE than held back beyond the floor" : ""));
    std::fflush(stdout);
  }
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
  SearchUnderAddressLimit(tree, 1400000, false);
  for (const int64_t limitKiB : {int64_t{700000}, int64_t{500000}}) SearchUnderAddressLimit(tree, limitKiB, true);
  CommandRoomAtTheList(tree, scratch);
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

// The room each command on a folder of 40 files needs, to a quarter MiB: the
// part of the room held back that does not grow with the list. Not timed.
void BM_FileListSmallListCommandRoom(benchmark::State &state) {
  const std::string scratch = (std::filesystem::temp_directory_path() /
                               ("ombrix_bench_small_" + std::to_string(::getpid())))
                                  .string();
  const std::string tree = scratch + "/tree";
  std::filesystem::create_directories(tree);
  for (int i = 0; i < 40; ++i)
    if (FILE *f = std::fopen((tree + "/a file with a longer name " + std::to_string(i) + ".txt").c_str(), "w"))
      std::fclose(f);
  for (auto _ : state) CommandRoomAtTheList(tree, scratch, size_t{256} << 10, true);
  std::filesystem::remove_all(scratch);
}
BENCHMARK(BM_FileListSmallListCommandRoom)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
