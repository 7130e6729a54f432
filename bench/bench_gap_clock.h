#pragma once
// How long the main thread goes without letting input run during an output:
// from the start to the first question of the progress function, between two
// questions, between two polls while the replace's final sync waits (as the
// program's output window polls), and from the last one to the end. Timed on
// the wall clock and in the thread's own processor time, which a busy
// machine does not stretch by running other processes in between.
#include "base/OBLFileReplace.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>

namespace benchgap {

class TGapClock {
public:
  void Start() {
    last_ = Clock::now();
    lastCpu_ = ThreadCpuMs();
  }
  // A question or a poll: input runs here.
  void Tick() {
    const Clock::time_point now = Clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - last_).count();
    const double cpu = ThreadCpuMs();
    if (ms > LongestMs) {
      LongestMs = ms;
      LongestAt = Ticks;
    }
    LongestCpuMs = std::max(LongestCpuMs, cpu - lastCpu_);
    if (ms > 50) ++Over50;
    ++Ticks;
    last_ = now;
    lastCpu_ = cpu;
  }
  void Finish() {
    Tick();
    --Ticks;
  }
  void Print(const char *what) const {
    std::printf("  %s: longest step %.1f ms on the wall clock (after question %lld), %.1f ms of processor time; "
                "%lld of %lld steps over 50 ms on the wall clock\n",
                what, LongestMs, static_cast<long long>(LongestAt), LongestCpuMs, static_cast<long long>(Over50),
                static_cast<long long>(Ticks + 1));
  }

  double LongestMs = 0, LongestCpuMs = 0;
  int64_t LongestAt = 0, Ticks = 0, Over50 = 0;

private:
  using Clock = std::chrono::steady_clock;
  static double ThreadCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
  }
  Clock::time_point last_;
  double lastCpu_ = 0;
};

// Runs save with a progress function and a sync poll that both tick the clock.
template <typename TSave> bool TimeSteps(TGapClock &clock, const TSave &save) {
  const ombrix::TSyncWaitScope wait([&clock] {
    clock.Tick();
    return true;
  });
  clock.Start();
  const bool ok = save([&clock](int64_t, int64_t) {
    clock.Tick();
    return true;
  });
  clock.Finish();
  return ok;
}

} // namespace benchgap
