// The program's start where the address space is limited, as main() runs it
// (tests/hosts/start_room_host.cpp, built without the sanitizers): below the
// room it needs it says so and ends by itself with status 1, never by a
// signal or a hang; under the limit its message names, it starts. Offscreen,
// and on a desktop under a window manager, where the message is also shown
// in a box if there is room for one. And the painting's threads, once kept,
// stay: with every later thread start refused (as a limit of the user's
// processes refuses them, which root is not held to) the window is painted,
// and a start that cannot have them says so and ends.
#include "app/ProgStart.h"
#include "test_util.h"
#include "window_manager_input.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QSemaphore>
#include <QSize>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace ombrix;

TEST(StartRoom, KeptThreadsAreStartedAndNeverEnd) {
  QThreadPool pool;
  pool.setMaxThreadCount(8);
  ASSERT_TRUE(KeepThreadsStarted(pool, 3));
  EXPECT_EQ(pool.maxThreadCount(), 3);
  // An idle thread that ended would have to start again, maybe without room.
  EXPECT_LT(pool.expiryTimeout(), 0);
  // Three tasks that wait for each other all run: the three threads are there.
  QSemaphore started, go;
  for (int i = 0; i < 3; ++i)
    pool.start([&] {
      started.release();
      go.acquire();
    });
  EXPECT_TRUE(started.tryAcquire(3, 30000));
  go.release(3);
  pool.waitForDone();
}

// Before the application object the screens are not known: the room named
// then covers the application object's and the window's on any screen up to
// the largest one assumed, so that the start succeeds under the limit named.
TEST(StartRoom, TheRoomNamedBeforeTheApplicationCoversTheWindowOnTheScreensAssumed) {
  const std::vector<std::vector<QSize>> cases = {
      {{800, 600}}, {{1920, 1080}}, {{2560, 1440}}, {{3840, 2160}}, {{1920, 1080}, {3840, 2160}}, {}};
  for (const std::vector<QSize> &screens : cases) {
    EXPECT_GE(StartRoomBeforeApplicationBytes(), ApplicationRoomBytes() + WindowRoomBytes(screens))
        << screens.size() << " screens, the last " << (screens.empty() ? 0 : screens.back().width());
  }
  // The window's buffer is counted: four bytes a pixel of the largest screen.
  EXPECT_EQ(WindowRoomBytes({{1920, 1080}, {3840, 2160}}) - WindowRoomBytes({}), size_t{3840} * 2160 * 4);
}

TEST(StartRoom, AStartWithoutItsThreadsNamesTheLimitOfProcessesWhereOneHolds) {
  const std::vector<std::pair<uint64_t, std::string>> cases = {
      {0, "Ombrix could not start: the system refused it the threads its window needs."},
      {40, "Ombrix could not start: the system refused it the threads its window needs, and the processes of "
           "this user are limited to 40 (ulimit -u)."},
  };
  for (const auto &[limit, message] : cases) EXPECT_EQ(ThreadsRefusedMessage(limit), message);
}

#ifdef OMBRIX_START_ROOM_HOST
namespace {

constexpr int kBoundMs = 60000;
// The lists of a MULTIPLE another program asks: odd ones, which Qt would
// copy past the room it makes for whole pairs, and a sound one.
constexpr int kMultipleAtoms[] = {7, 1, 2};
const char kCouldNotStart[] = "ombrix: Memory ran out, so Ombrix could not start";
const char kThreadsRefused[] = "ombrix: Ombrix could not start: the system refused it the threads its window needs";

struct TRun {
  size_t LimitKiB = 1000000; // 0: none
  QStringList Arguments;
  // Until it says it waits with its window shown; offscreen it is closed
  // then, on the desktop Escape closes it.
  bool UntilIdle = false;
  // Return for the box that becomes the active window (desktop only).
  bool AnswerBox = false;
  bool Desktop = false;
  // The room the window is left once the checks have passed; 0: all.
  size_t LeaveRoomBytes = 0;
  // The window's building meets std::bad_alloc.
  bool RefuseWindow = false;
  // Thread starts refused from the application object on ("application"),
  // those off the main thread from then on ("offmain"), or all from the
  // window's building on ("window"), when shown windows are painted at once
  // too.
  QString RefuseThreads;
  // Its text selection set by Qt's own setText before the window is built;
  // once it waits, another program asks it for MULTIPLE (desktop only).
  bool OwnSelection = false;
};

struct TStart {
  bool Ended = false; // by itself (or by the key it was given), within the bound
  bool Crashed = false;
  int Status = -1;
  bool Idle = false;     // it said it waits with its window shown
  bool Answered = false; // a box became the active window and had its Return
  bool Painted = false;  // its shown windows were painted at once
  std::vector<std::string> Answers; // to the MULTIPLE requests, in kMultipleAtoms' order
  std::string Err;
};

TStart Start(const TRun &run) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (!run.Desktop) env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_CONFIG_HOME", QString::fromStdString(testutil::TestFolder("start_room_config_")));
  env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
  env.insert("OMBRIX_REPORT_IDLE", "1");
  if (run.LeaveRoomBytes > 0) env.insert("OMBRIX_LEAVE_ROOM", QString::number(run.LeaveRoomBytes));
  if (run.RefuseWindow) env.insert("OMBRIX_REFUSE_WINDOW", "1");
  if (!run.RefuseThreads.isEmpty()) env.insert("OMBRIX_REFUSE_THREADS", run.RefuseThreads);
  if (run.OwnSelection) env.insert("OMBRIX_OWN_SELECTION", "1");
  process.setProcessEnvironment(env);
  const rlim_t limitBytes = rlim_t(run.LimitKiB) << 10;
  process.setChildProcessModifier([limitBytes] {
    const rlimit limit{limitBytes, limitBytes};
    if (limitBytes > 0) ::setrlimit(RLIMIT_AS, &limit);
  });
  process.start(OMBRIX_START_ROOM_HOST, run.Arguments);
  TStart start;
  if (!process.waitForStarted(kBoundMs)) return start;
  QByteArray out;
  // A key goes to a window of this run once the window manager has made it
  // active, and again after a while if it did not take.
  QDeadlineTimer nextKey(0);
  QDeadlineTimer deadline(kBoundMs);
  while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
    process.waitForReadyRead(100);
    out += process.readAllStandardOutput();
    start.Painted = out.contains("ombrix: painted");
    if (run.UntilIdle && !start.Idle && out.contains("ombrix: idle")) start.Idle = true;
    if (start.Idle && !run.Desktop && (run.RefuseThreads != "window" || start.Painted)) break;
    if (!run.Desktop || !nextKey.hasExpired()) continue;
    // Managed windows are this run's: the window manager forgets those of
    // an ended program, though it may still name one of them active.
    const unsigned long active = testutil::ActiveWindow();
    const std::vector<unsigned long> managed = testutil::StackingOrder();
    if (active == 0 || std::find(managed.begin(), managed.end(), active) == managed.end()) continue;
    if (start.Idle && run.OwnSelection && start.Answers.empty()) {
      for (const int atoms : kMultipleAtoms) start.Answers.push_back(testutil::AskMultiple("PRIMARY", atoms));
    }
    if (start.Idle) {
      testutil::PressEscape();
      nextKey.setRemainingTime(2000);
    } else if (run.AnswerBox) {
      testutil::PressReturn();
      start.Answered = true;
      nextKey.setRemainingTime(2000);
    }
  }
  if (process.state() == QProcess::NotRunning) {
    start.Ended = true;
    start.Crashed = process.exitStatus() == QProcess::CrashExit;
    start.Status = process.exitCode();
  } else {
    process.kill();
    process.waitForFinished(kBoundMs);
  }
  start.Err = process.readAllStandardError().toStdString();
  return start;
}

// The address space of the host when its main() starts, in KiB.
size_t HostAddressSpaceKiB() {
  QProcess process;
  process.start(OMBRIX_START_ROOM_HOST, {"--address-space"});
  process.waitForFinished(kBoundMs);
  return process.readAllStandardOutput().trimmed().toULongLong();
}

// The address space the message says the start needs, in KiB; 0 without.
size_t NamedNeedKiB(const std::string &err) {
  const std::string lead = "needs an address space of at least ";
  const size_t at = err.find(lead);
  return at == std::string::npos ? 0 : std::strtoull(err.c_str() + at + lead.size(), nullptr, 10);
}

// Ended by itself with status 1 and the message; the check's message names
// the limit.
void ExpectCouldNotStart(const TStart &start, const TRun &run, const std::string &row) {
  EXPECT_TRUE(start.Ended) << row << ": did not end by itself\n" << start.Err;
  EXPECT_FALSE(start.Crashed) << row << ": ended by a signal\n" << start.Err;
  EXPECT_EQ(start.Status, 1) << row << "\n" << start.Err;
  EXPECT_NE(start.Err.find(kCouldNotStart), std::string::npos) << row << "\n" << start.Err;
  if (!run.RefuseWindow) {
    EXPECT_NE(start.Err.find("and its limit (ulimit -v) is " + std::to_string(run.LimitKiB) + " KiB."),
              std::string::npos)
        << row << "\n" << start.Err;
  }
}

struct TRoomCase {
  size_t AboveLoadedKiB; // the limit: the loaded program's address space and this
  // On the desktop a box says it too; none: as the room left decides, since
  // the locale the system maps for the application object (from an archive
  // of locales or from files) takes some of it.
  std::optional<bool> Box;
};

// Before the application object (standard error only), after it without
// room for a box, after it; just below the limit the message names there is
// room for a box.
void ExpectStartsOnlyWithItsRoom(bool desktop, const std::vector<TRoomCase> &cases) {
  const size_t loaded = HostAddressSpaceKiB();
  ASSERT_GT(loaded, 0u);
  const std::string folder = testutil::TestFolder("start_room_list_");
  for (int i = 0; i < 3; ++i) testutil::WriteFile(folder + "f" + std::to_string(i) + ".txt", "x");
  // The last case's, after the application object, where the screens are
  // known: the limit named before it allows for a larger screen.
  size_t named = 0;
  for (const TRoomCase &c : cases) {
    TRun run;
    run.LimitKiB = loaded + c.AboveLoadedKiB;
    run.Arguments = {QString::fromStdString(folder)};
    run.Desktop = desktop;
    run.AnswerBox = desktop;
    const std::string row = "limit " + std::to_string(run.LimitKiB) + " KiB";
    const TStart start = Start(run);
    ExpectCouldNotStart(start, run, row);
    if (c.Box) {
      EXPECT_EQ(start.Answered, desktop && *c.Box) << row;
    }
    named = NamedNeedKiB(start.Err);
  }
  ASSERT_GT(named, loaded + cases.back().AboveLoadedKiB);
  TRun below;
  below.LimitKiB = named - 2000;
  below.Arguments = {QString::fromStdString(folder)};
  below.Desktop = desktop;
  below.AnswerBox = desktop;
  const TStart belowStart = Start(below);
  ExpectCouldNotStart(belowStart, below, "just below the named limit");
  // What the window needs beyond a box is much more than the 2,000 KiB.
  EXPECT_EQ(belowStart.Answered, desktop) << "just below the named limit";
  TRun at;
  at.LimitKiB = named + 1000;
  at.UntilIdle = true;
  at.Desktop = desktop;
  const TStart start = Start(at);
  EXPECT_TRUE(start.Idle) << start.Err;
  // On the desktop the window answers: its Escape ends the program.
  if (desktop) {
    EXPECT_TRUE(start.Ended && !start.Crashed && start.Status == 0) << start.Status << start.Err;
  }
}

} // namespace

// From the room of the loaded program up to the room the start needs, and
// just below the limit its message names; at that limit it starts.
TEST(StartRoom, BelowTheRoomTheStartNeedsItSaysSoAndEndsAtItItStarts) {
  ExpectStartsOnlyWithItsRoom(false, {{2048, false}, {8192, false}, {20480, false}, {26624, false}});
}

// On the desktop Qt's platform takes more room (and aborts without it), and
// a box says it where there is room for one; the window answers.
TEST(StartRoom, OnTheDesktopBelowTheRoomItSaysSoInABoxWhereOneFitsUnderWindowManager) {
  OMBRIX_REQUIRE_WINDOW_MANAGER();
  ExpectStartsOnlyWithItsRoom(true, {{4096, false}, {20480, false}, {30720, std::nullopt}});
}

// The limit named before the application object, and the one named after
// it, are limits under which the program starts: not one that a later check
// refuses again with a higher one.
TEST(StartRoom, UnderTheLimitEachMessageNamesItStarts) {
  const size_t loaded = HostAddressSpaceKiB();
  ASSERT_GT(loaded, 0u);
  // Before the application object, after it.
  for (const size_t above : {size_t{2048}, size_t{20480}}) {
    TRun refused;
    refused.LimitKiB = loaded + above;
    const std::string row = "limit " + std::to_string(refused.LimitKiB) + " KiB";
    const TStart first = Start(refused);
    ExpectCouldNotStart(first, refused, row);
    TRun named = refused;
    named.LimitKiB = NamedNeedKiB(first.Err);
    ASSERT_GT(named.LimitKiB, refused.LimitKiB) << row << "\n" << first.Err;
    named.UntilIdle = true;
    const TStart start = Start(named);
    EXPECT_TRUE(start.Idle) << row << ", then the " << named.LimitKiB << " KiB it named\n" << start.Err;
  }
}

// Memory that runs out while the window is built ends the start with the
// message instead of aborting. (Where Qt's own code runs out, it may crash
// instead: which is why the room is checked first.)
TEST(StartRoom, AWindowThatRunsOutWhileItIsBuiltEndsTheStartWithTheMessage) {
  TRun run;
  run.RefuseWindow = true;
  ExpectCouldNotStart(Start(run), run, "window refused");
}

// With room for the window but none for threads beyond it, the window is
// painted: its painting's threads were started while there was room.
TEST(StartRoom, TheWindowIsPaintedWithTheRoomOfItsOwnOnly) {
  TRun run;
  run.UntilIdle = true;
  run.LeaveRoomBytes = size_t{9} << 20;
  const TStart start = Start(run);
  EXPECT_TRUE(start.Idle) << start.Err;
}
// With no thread to be had once the start is over, as under a limit of the
// user's processes that other programs have reached, the window is painted
// all the same: the painting's threads were started before and are kept.
TEST(StartRoom, ThreadsRefusedAfterTheStartDoNotStopThePainting) {
  TRun run;
  run.LimitKiB = 0;
  run.UntilIdle = true;
  run.RefuseThreads = "window";
  const TStart start = Start(run);
  EXPECT_TRUE(start.Idle) << start.Err;
  EXPECT_TRUE(start.Painted) << start.Err;
}

// On the desktop the window's menu bar asks the session bus, through Qt's
// bus thread, as it is made: that thread too was started before. The window
// answers: its Escape ends the program.
TEST(StartRoom, OnTheDesktopThreadsRefusedAfterTheStartDoNotStopTheWindowUnderWindowManager) {
  OMBRIX_REQUIRE_WINDOW_MANAGER();
  TRun run;
  run.LimitKiB = 0;
  run.UntilIdle = true;
  run.Desktop = true;
  run.RefuseThreads = "window";
  const TStart start = Start(run);
  EXPECT_TRUE(start.Idle) << start.Err;
  EXPECT_TRUE(start.Painted) << start.Err;
  EXPECT_TRUE(start.Ended && !start.Crashed && start.Status == 0) << start.Status << start.Err;
}

// A start that cannot have the painting's threads, or Qt's bus thread, says
// so and ends with status 1, instead of a window that waits for them for
// ever.
TEST(StartRoom, AStartThatCannotHaveItsThreadsSaysSoAndEnds) {
  for (const QString refuse : {"application", "offmain"}) {
    TRun run;
    run.LimitKiB = 0;
    run.UntilIdle = true;
    run.RefuseThreads = refuse;
    const TStart start = Start(run);
    const std::string row = refuse.toStdString();
    EXPECT_TRUE(start.Ended) << row << "\n" << start.Err;
    EXPECT_FALSE(start.Crashed) << row << "\n" << start.Err;
    EXPECT_EQ(start.Status, 1) << row << "\n" << start.Err;
    EXPECT_FALSE(start.Idle) << row << "\n" << start.Err;
    EXPECT_NE(start.Err.find(kThreadsRefused), std::string::npos) << row << "\n" << start.Err;
  }
}

// Whatever sets a selection of the program (here Qt's own setText, as a text
// box's selection does), from the program's start another program's MULTIPLE
// request with an odd list, which Qt would copy past its room, is refused,
// a sound one is served, and the program goes on and ends by its Escape.
TEST(StartRoom, AnotherProgramsMultipleRequestCannotOverrunTheProgramUnderWindowManager) {
  OMBRIX_REQUIRE_WINDOW_MANAGER();
  TRun run;
  run.LimitKiB = 0;
  run.UntilIdle = true;
  run.Desktop = true;
  run.OwnSelection = true;
  const TStart start = Start(run);
  EXPECT_TRUE(start.Idle) << start.Err;
  EXPECT_EQ(start.Answers, (std::vector<std::string>{"refused", "refused", "served"})) << start.Err;
  EXPECT_TRUE(start.Ended && !start.Crashed && start.Status == 0) << start.Status << start.Err;
}
#endif
