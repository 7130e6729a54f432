// The whole program on a generated tree of 100,000 and 1,000,000 files:
// from exec to the list shown and idle (the line the program prints with
// OMBRIX_REPORT_IDLE set), next to `find DIR -printf '%s %T@ %p\n' | sort`
// over the same tree in the same run, three pairs each, and the peak resident
// memory per entry. Default settings: a fresh settings folder per run.
//
// Then the same program with the SHA-256 column on 200,000 and 1,000,000 small
// files, exec to idle (every checksum in the list): wall time, the process's
// CPU and the main thread's CPU, which the window shares with every hand-over
// of the readers. With OMBRIX_BENCH_BASELINE naming another build's program,
// each run of ours is paired with one of that program on the same tree.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

#ifdef OMBRIX_PROGRAM
constexpr int kPairs = 3;
constexpr double kGiveUpSeconds = 600;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

bool Shell(const std::string &command) { return std::system(command.c_str()) == 0; }

std::string Quoted(const std::string &text) { return "'" + text + "'"; }

// The peak resident set of a running process, in bytes; 0 when unknown.
int64_t PeakRss(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6) * 1024;
  return 0;
}

// User and system time of a running process or thread (its stat file), in seconds.
double StatCpuSeconds(const std::string &statPath) {
  std::ifstream stat(statPath);
  std::string line;
  std::getline(stat, line);
  const size_t end = line.rfind(')');
  if (end == std::string::npos) return 0;
  std::istringstream fields(line.substr(end + 2));
  std::string field;
  double ticks = 0;
  // Fields 14 and 15 of the line: utime and stime.
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i >= 14) ticks += std::atof(field.c_str());
  return ticks / double(::sysconf(_SC_CLK_TCK));
}

double CpuSeconds(pid_t pid) { return StatCpuSeconds("/proc/" + std::to_string(pid) + "/stat"); }

// The main thread's share: its thread id is the process id.
double MainThreadCpuSeconds(pid_t pid) {
  return StatCpuSeconds("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/stat");
}

// User and system time of the finished children so far, in seconds.
double ChildrenCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct TRun {
  double Seconds = -1; // -1: no idle line
  double Cpu = 0;
  double MainCpu = 0;
  int64_t PeakBytes = 0;
};

// Starts the program on the arguments (a settings file, a folder) and waits
// for its idle line; then ends it.
TRun RunProgram(const std::string &program, const std::vector<std::string> &arguments, const std::string &config) {
  TRun run;
  int out[2];
  if (::pipe(out) != 0) return run;
  std::filesystem::remove_all(config);
  std::filesystem::create_directories(config);
  const Clock::time_point start = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::close(out[1]);
    // The platform's notes would come between the benchmark's lines.
    if (FILE *null = std::freopen("/dev/null", "w", stderr)) (void)null;
    ::setenv("OMBRIX_REPORT_IDLE", "1", 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &argument : arguments) argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string seen;
  char buffer[256];
  while (seen.find("ombrix: idle") == std::string::npos && SecondsSince(start) < kGiveUpSeconds) {
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<size_t>(n));
  }
  if (seen.find("ombrix: idle") != std::string::npos) {
    run.Seconds = SecondsSince(start);
    run.Cpu = CpuSeconds(pid);
    run.MainCpu = MainThreadCpuSeconds(pid);
    run.PeakBytes = PeakRss(pid);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  ::close(out[0]);
  return run;
}

TRun RunFindSort(const std::string &folder) {
  TRun run;
  const double cpu = ChildrenCpuSeconds();
  const Clock::time_point start = Clock::now();
  Shell("find " + Quoted(folder) + " -printf '%s %T@ %p\\n' | sort >/dev/null");
  run.Seconds = SecondsSince(start);
  run.Cpu = ChildrenCpuSeconds() - cpu;
  return run;
}

// An empty folder of this run's own for a row of count files.
std::string ScratchFolder(const std::string &row, int64_t count) {
  const std::string scratch = std::filesystem::temp_directory_path().string() + "/ombrix_bench_" + row + "_" +
                              std::to_string(::getpid()) + "_" + std::to_string(count);
  std::filesystem::remove_all(scratch);
  return scratch;
}

// count small files below tree; a row that cannot have them is skipped.
bool MakeTree(const std::string &tree, int64_t count, benchmark::State &state) {
  if (Shell("/usr/bin/python3 " + Quoted(OMBRIX_BENCH_DIR "/make_file_tree.py") + " " + Quoted(tree) + " " +
            std::to_string(count)))
    return true;
  state.SkipWithError("the tree generator failed");
  return false;
}

void BM_WholeProgramListShownAndIdle(benchmark::State &state) {
  static double idleAt100k = 0;
  const int64_t count = state.range(0);
  const std::string scratch = ScratchFolder("whole", count);
  const std::string tree = scratch + "/tree";
  if (!MakeTree(tree, count, state)) return;
  RunFindSort(tree); // the same warm caches for both
  std::vector<double> ratios, cpuRatios, programTimes;
  int64_t peak = 0;
  for (auto _ : state) {
    for (int pair = 0; pair < kPairs; ++pair) {
      const TRun find = RunFindSort(tree);
      const TRun run = RunProgram(OMBRIX_PROGRAM, {tree}, scratch + "/config");
      if (run.Seconds < 0) {
        state.SkipWithError("the program gave no idle line");
        break;
      }
      // CPU time beside the wall time: on a busy machine the wall time of a
      // one-threaded program and of a two-process pipeline suffer differently.
      std::printf("  %lld files, pair %d: find|sort %.2f s (cpu %.2f s), ombrix %.2f s (cpu %.2f s), ratio %.2f "
                  "(cpu %.2f), peak RSS %.0f bytes per entry\n",
                  static_cast<long long>(count), pair + 1, find.Seconds, find.Cpu, run.Seconds, run.Cpu,
                  run.Seconds / find.Seconds, run.Cpu / find.Cpu, double(run.PeakBytes) / double(count));
      std::fflush(stdout);
      ratios.push_back(run.Seconds / find.Seconds);
      cpuRatios.push_back(run.Cpu / find.Cpu);
      programTimes.push_back(run.Seconds);
      peak = std::max(peak, run.PeakBytes);
    }
  }
  std::filesystem::remove_all(scratch);
  if (ratios.empty()) return;
  std::sort(ratios.begin(), ratios.end());
  std::sort(cpuRatios.begin(), cpuRatios.end());
  std::sort(programTimes.begin(), programTimes.end());
  const double median = programTimes[programTimes.size() / 2];
  state.counters["ratio_min"] = ratios.front();
  state.counters["ratio_max"] = ratios.back();
  state.counters["cpu_ratio_min"] = cpuRatios.front();
  state.counters["cpu_ratio_max"] = cpuRatios.back();
  state.counters["idle_s_median"] = median;
  state.counters["peak_bytes_per_entry"] = double(peak) / double(count);
  if (count == 100000) idleAt100k = median;
  if (count == 1000000 && idleAt100k > 0) state.counters["growth_from_100k"] = median / idleAt100k;
  std::fflush(stdout);
}
BENCHMARK(BM_WholeProgramListShownAndIdle)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kSecond);

struct TSpread {
  double Min = 1e300, Max = 0;
  void Add(double value) {
    Min = std::min(Min, value);
    Max = std::max(Max, value);
  }
};

struct TSpreads {
  TSpread Seconds, Cpu, MainCpu;
  int64_t Peak = 0;
  void Add(const TRun &run) {
    Seconds.Add(run.Seconds);
    Cpu.Add(run.Cpu);
    MainCpu.Add(run.MainCpu);
    Peak = std::max(Peak, run.PeakBytes);
  }
};

void BM_WholeProgramSha256ColumnIdle(benchmark::State &state) {
  const int64_t count = state.range(0);
  const char *baseline = std::getenv("OMBRIX_BENCH_BASELINE");
  const bool paired = baseline != nullptr && *baseline != '\0';
  const std::string scratch = ScratchFolder("sha256", count);
  const std::string tree = scratch + "/tree";
  if (!MakeTree(tree, count, state)) return;
  // The SHA-256 column shown (a settings file on the command line, as a user may give one).
  const std::string settings = scratch + "/sha256.oxs";
  std::ofstream(settings) << "[column_hash_sha256]\nactive=1\n";
  RunFindSort(tree); // warm caches for every run
  TSpreads ours, theirs;
  for (auto _ : state) {
    for (int round = 0; round < kPairs; ++round) {
      const TRun run = RunProgram(OMBRIX_PROGRAM, {settings, tree}, scratch + "/config");
      const TRun other = paired ? RunProgram(baseline, {settings, tree}, scratch + "/config") : TRun{};
      if (run.Seconds < 0 || (paired && other.Seconds < 0)) {
        state.SkipWithError("the program gave no idle line");
        break;
      }
      ours.Add(run);
      std::printf("  %lld files, run %d: %.2f s, cpu %.2f s, main thread %.2f s, peak RSS %.0f MB",
                  static_cast<long long>(count), round + 1, run.Seconds, run.Cpu, run.MainCpu,
                  double(run.PeakBytes) / 1e6);
      if (paired) {
        theirs.Add(other);
        std::printf("; baseline %.2f s, cpu %.2f s, main thread %.2f s, peak RSS %.0f MB", other.Seconds, other.Cpu,
                    other.MainCpu, double(other.PeakBytes) / 1e6);
      }
      std::printf("\n");
      std::fflush(stdout);
    }
  }
  std::filesystem::remove_all(scratch);
  if (ours.Seconds.Max <= 0) return;
  auto counters = [&state](const std::string &prefix, const TSpreads &spreads) {
    state.counters[prefix + "wall_s_min"] = spreads.Seconds.Min;
    state.counters[prefix + "wall_s_max"] = spreads.Seconds.Max;
    state.counters[prefix + "cpu_s_min"] = spreads.Cpu.Min;
    state.counters[prefix + "cpu_s_max"] = spreads.Cpu.Max;
    state.counters[prefix + "main_cpu_s_min"] = spreads.MainCpu.Min;
    state.counters[prefix + "main_cpu_s_max"] = spreads.MainCpu.Max;
    state.counters[prefix + "peak_mb"] = double(spreads.Peak) / 1e6;
  };
  counters("", ours);
  if (paired && theirs.Seconds.Max > 0) counters("baseline_", theirs);
}
BENCHMARK(BM_WholeProgramSha256ColumnIdle)->Arg(200000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kSecond);
#endif

} // namespace
