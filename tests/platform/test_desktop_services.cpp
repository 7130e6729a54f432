// Desktop services: URLs of hostile names, the three clipboard formats,
// open/properties through recording hooks, and the detached start of the
// desktop's opener (a stand-in xdg-open in PATH; nothing real is opened).
#include "platform/DesktopServices.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>

extern char **environ;

using namespace ombrix;

namespace {

const TStrArray kHostile{"/tmp/-rf x", "/tmp/new\nline", "/tmp/quo'te\"s", "/tmp/bad\xff.txt", "/tmp/ü %.txt"};

bool WaitFor(const std::function<bool()> &done, int milliseconds = 5000) {
  QDeadlineTimer deadline(milliseconds);
  while (!done() && !deadline.hasExpired()) QTest::qWait(10);
  return done();
}

bool Exists(const std::string &path) { return std::filesystem::exists(path); }

// What a stand-in wrote: its process id, then its arguments, one per NUL.
TStrArray Written(const std::string &file) {
  TStrArray fields;
  std::istringstream in(testutil::ReadBytes(file));
  for (std::string field; std::getline(in, field, '\0');) fields.push_back(field);
  return fields;
}

TStrArray WrittenArguments(const std::string &file) {
  TStrArray fields = Written(file);
  if (!fields.empty()) fields.erase(fields.begin());
  return fields;
}

// A shell script that writes its process id and its arguments, one per NUL,
// to out (the write ends with a rename, so the file is whole once it is
// there).
void WriteRecorder(const std::string &path, const std::string &out) {
  testutil::WriteFile(path, "#!/bin/sh\nprintf '%s\\0' \"$$\" \"$@\" > " + testutil::ShellQuote(out + ".part") +
                                " && mv " + testutil::ShellQuote(out + ".part") + " " + testutil::ShellQuote(out) + "\n");
  ::chmod(path.c_str(), 0755);
}

// PATH for one test, put back afterwards.
class TScopedPath {
public:
  explicit TScopedPath(const std::string &path) : old_(qgetenv("PATH")) { qputenv("PATH", path.c_str()); }
  ~TScopedPath() { qputenv("PATH", old_); }

private:
  QByteArray old_;
};

// Hears what QDesktopServices opens, so that its fallback starts nothing.
class TUrlRecorder : public QObject {
  Q_OBJECT
public:
  std::vector<QByteArray> Opened;
public slots:
  void Open(const QUrl &url) { Opened.push_back(url.toEncoded()); }
};

} // namespace

TEST(DesktopServices, FileUrlsEncodeEveryByteOutsideTheUnreservedSet) {
  struct Case {
    std::string path;
    const char *url;
  };
  const Case cases[] = {
      {"/tmp/-rf x", "file:///tmp/-rf%20x"},
      {"/tmp/new\nline", "file:///tmp/new%0Aline"},
      {"/tmp/quo'te\"s", "file:///tmp/quo%27te%22s"},
      {"/tmp/bad\xff.txt", "file:///tmp/bad%FF.txt"},
      {"/tmp/ü %.txt", "file:///tmp/%C3%BC%20%25.txt"},
      {"/a/b?c#d", "file:///a/b%3Fc%23d"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(FileUrlFromPath(c.path).toStdString(), c.url);
    // Qt reads the URL back to the same bytes.
    const QUrl url = QUrl::fromEncoded(FileUrlFromPath(c.path), QUrl::StrictMode);
    EXPECT_TRUE(url.isValid());
    EXPECT_EQ(QUrl::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString(),
              QString::fromUtf8(c.path.data(), static_cast<qsizetype>(c.path.size())).toStdString());
  }
}

TEST(DesktopServices, ClipboardHoldsTheThreeFormats) {
  TDesktopServices services;
  services.CopyFilesToClipboard(kHostile, 2);
  const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  QByteArray uriList, gnome = "cut", plain;
  for (size_t i = 0; i < kHostile.size(); ++i) {
    uriList += FileUrlFromPath(kHostile[i]) + "\r\n";
    gnome += "\n" + FileUrlFromPath(kHostile[i]);
    plain += (i ? "\n" : "") + QByteArray::fromStdString(kHostile[i]);
  }
  EXPECT_EQ(mime->data("text/uri-list"), uriList);
  EXPECT_EQ(mime->data("x-special/gnome-copied-files"), gnome);
  EXPECT_EQ(mime->data("text/plain"), plain);
  EXPECT_EQ(mime->urls().size(), static_cast<qsizetype>(kHostile.size()));
  EXPECT_EQ(FilesToMimeData({"/a"}, 0)->data("x-special/gnome-copied-files"), "copy\nfile:///a");
  EXPECT_EQ(FilesToMimeData({"/a"}, 1)->data("x-special/gnome-copied-files"), "copy\nfile:///a");
}

TEST(DesktopServices, OpenAndPropertiesPassOnlyUrls) {
  TDesktopServices services;
  std::vector<QByteArray> opened;
  std::vector<QString> asked;
  std::vector<std::string> fallback;
  services.OpenUrl = [&](const QUrl &url) {
    opened.push_back(url.toEncoded());
    return true;
  };
  services.CallShowItemProperties = [&](const QString &url) {
    asked.push_back(url);
    return asked.size() == 1; // the second call fails
  };
  services.PropertiesFallback = [&](const std::string &path) { fallback.push_back(path); };
  EXPECT_TRUE(services.OpenFileWithDefaultApp("/tmp/-rf x"));
  EXPECT_FALSE(services.OpenFileWithDefaultApp(""));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "file:///tmp/-rf%20x");
  services.ShowFileProperties("/tmp/-rf x");
  services.ShowFileProperties("/tmp/new\nline");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], "file:///tmp/-rf%20x");
  EXPECT_EQ(fallback, (std::vector<std::string>{"/tmp/new\nline"}));
}

// Only inside dbus-run-session: no file manager answers there, so the call
// fails and the fallback shows the path.
TEST(DesktopServices, LiveSessionBusWithoutFileManagerFallsBack) {
  if (std::getenv("OMBRIX_DBUS_SESSION") == nullptr) GTEST_SKIP() << "runs only under dbus-run-session";
  TDesktopServices services;
  std::string shown;
  services.PropertiesFallback = [&](const std::string &path) { shown = path; };
  services.ShowFileProperties("/tmp/-rf x");
  EXPECT_EQ(shown, "/tmp/-rf x");
}

// The opener runs with every argument as given, in a session of its own,
// and leaves no zombie behind once it has ended; what cannot start says so
// on the main thread.
TEST(DesktopServices, StartDetachedPassesArgumentsAndReapsTheProgram) {
  const std::string folder = testutil::TestFolder("start_detached_");
  const std::string out = folder + "arguments";
  const std::string script = folder + "record";
  WriteRecorder(script, out);
  TStrArray arguments{script};
  arguments.insert(arguments.end(), kHostile.begin(), kHostile.end());
  arguments.push_back("");
  int failed = 0;
  ASSERT_TRUE(StartDetached(arguments, [&](int) { ++failed; }));
  ASSERT_TRUE(WaitFor([&] { return Exists(out); }));
  TStrArray expected = kHostile;
  expected.push_back("");
  EXPECT_EQ(WrittenArguments(out), expected);
  // Reaped: no entry of the ended program is left in /proc.
  const std::string proc = "/proc/" + Written(out).at(0);
  EXPECT_TRUE(WaitFor([&] { return !Exists(proc); })) << "the program was left as a zombie";

  // A session of its own: the program leads it.
  const std::string stat = folder + "stat";
  ASSERT_TRUE(StartDetached({"sh", "-c", "cat /proc/$$/stat > \"$1.part\" && mv \"$1.part\" \"$1\"", "sh", stat}));
  ASSERT_TRUE(WaitFor([&] { return Exists(stat); }));
  std::istringstream fields(testutil::ReadBytes(stat));
  std::string pid, name, state, parent, group, session;
  fields >> pid >> name >> state >> parent >> group >> session;
  EXPECT_EQ(session, pid);
  EXPECT_NE(std::atoll(session.c_str()), static_cast<long long>(::getsid(0)));
  EXPECT_EQ(failed, 0);

  // A program that cannot start is told on the main thread; a start that
  // cannot be made says so at once.
  std::vector<int> errors;
  EXPECT_TRUE(StartDetached({folder + "missing"}, [&](int error) { errors.push_back(error); }));
  EXPECT_TRUE(StartDetached({"ombrix-no-such-program"}, [&](int error) { errors.push_back(error); }));
  EXPECT_TRUE(WaitFor([&] { return errors.size() == 2; }));
  EXPECT_EQ(errors, (std::vector<int>{ENOENT, ENOENT}));
  EXPECT_FALSE(StartDetached({}, [&](int) { ++failed; }));
  EXPECT_FALSE(StartDetached({""}, [&](int) { ++failed; }));
  EXPECT_FALSE(StartDetached(TStrArray(16, script), [&](int) { ++failed; }));
  QTest::qWait(100);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(errors.size(), 2u);
}

// Many programs asked for at once start in the order asked (by their
// process ids, which the system hands out in order of start; what each
// writes comes in any order, as the programs run side by side). While
// they run, they hold no thread of ours; once they have ended, none is left
// as a zombie, and the thread that started them is gone too.
TEST(DesktopServices, StartDetachedStartsInOrderAndHoldsNothingPerProgram) {
  const std::string folder = testutil::TestFolder("start_order_");
  const std::string log = folder + "log", release = folder + "release";
  const std::string script = folder + "opener";
  testutil::WriteFile(script, "#!/bin/sh\nprintf '%s %s\\n' \"$$\" \"$1\" >> " + testutil::ShellQuote(log) +
                                  "\nwhile [ ! -e " + testutil::ShellQuote(release) + " ]; do sleep 0.02; done\n");
  ::chmod(script.c_str(), 0755);
  QTest::qWait(50);
  const size_t threadsBefore = testutil::ThreadCount();
  constexpr int kPrograms = 24;
  TStrArray asked;
  for (int i = 1; i <= kPrograms; ++i) {
    asked.push_back("file" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    ASSERT_TRUE(StartDetached({script, asked.back()}));
  }
  std::vector<std::pair<long long, std::string>> started;
  const auto read = [&] {
    started.clear();
    std::istringstream lines(testutil::ReadBytes(log));
    long long pid;
    std::string name;
    while (lines >> pid >> name) started.push_back({pid, name});
    return started.size() == kPrograms;
  };
  ASSERT_TRUE(WaitFor(read, 20000)) << started.size() << " of " << kPrograms << " started";
  EXPECT_LE(testutil::ThreadCount(), threadsBefore + 1);
  EXPECT_EQ(testutil::InOrderOfStart(started), asked);

  testutil::WriteFile(release, "");
  for (const auto &s : started)
    EXPECT_TRUE(WaitFor([&] { return !Exists("/proc/" + std::to_string(s.first)); }))
        << "program " << s.second << " was left as a zombie";
  EXPECT_TRUE(WaitFor([&] { return testutil::ThreadCount() <= threadsBefore; }))
      << "the starting thread stays after its programs ended";
}

// Children of this process: all of them, and those that ended and were not
// reaped yet. Plain system calls: a look must be quick next to the starts
// it watches.
struct TChildren {
  size_t All = 0, Zombies = 0;
};
TChildren ChildrenOfThisProcess() {
  const long parent = ::getpid();
  TChildren children;
  DIR *proc = ::opendir("/proc");
  if (!proc) return children;
  while (const dirent *entry = ::readdir(proc)) {
    if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
    char path[300], stat[512];
    std::snprintf(path, sizeof path, "/proc/%s/stat", entry->d_name);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    const ssize_t n = ::read(fd, stat, sizeof stat - 1);
    ::close(fd);
    if (n <= 0) continue;
    stat[n] = '\0';
    // pid (name) state ppid: the name may hold blanks and parentheses.
    const char *close = std::strrchr(stat, ')');
    char state = 0;
    long ppid = 0;
    if (!close || std::sscanf(close + 1, " %c %ld", &state, &ppid) != 2 || ppid != parent) continue;
    ++children.All;
    if (state == 'Z') ++children.Zombies;
  }
  ::closedir(proc);
  return children;
}

// Lines "pid name" of a log the stand-ins append to.
std::vector<std::pair<long long, std::string>> ReadStarts(const std::string &log) {
  std::vector<std::pair<long long, std::string>> started;
  std::istringstream lines(testutil::ReadBytes(log));
  long long pid;
  std::string name;
  while (lines >> pid >> name) started.push_back({pid, name});
  return started;
}

// A stand-in that appends its process id and first argument to log, then
// does what rest says.
void WriteLoggingOpener(const std::string &path, const std::string &log, const std::string &rest) {
  testutil::WriteFile(path, "#!/bin/sh\nprintf '%s %s\\n' \"$$\" \"$1\" >> " + testutil::ShellQuote(log) + "\n" +
                                rest + "\n");
  ::chmod(path.c_str(), 0755);
}

// Programs that end are reaped while more wait to start, and as promptly
// once the last has started: each one left would count against the user's
// process limit, and a long queue would otherwise hold every one of them
// until its last start, or looks that grew apart after it would let the
// programs that end then pile up.
TEST(DesktopServices, ProgramsThatEndAreReapedWhileMoreWaitToStartAndAfterTheLast) {
  struct Case {
    const char *name;
    int programs;
    // Program k lives this long after its start, in ms: first + k * step
    // (its ends spaced apart, so that each look finds only a few).
    int first, step;
  };
  const Case cases[] = {
      {"programs that end at once", 200, 0, 0},
      {"programs that end one after the other after the last start", 60, 2000, 20},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case &c = cases[i];
    SCOPED_TRACE(c.name);
    const std::string folder = testutil::TestFolder("start_reap_" + std::to_string(i) + "_");
    const std::string log = folder + "log", script = folder + "opener";
    WriteLoggingOpener(script, log, c.first > 0 ? "sleep \"$2\"" : "");
    TStrArray asked;
    for (int k = 0; k < c.programs; ++k) {
      asked.push_back("file" + std::to_string(1000 + k));
      const int life = c.first + k * c.step;
      const std::string seconds = std::to_string(life / 1000) + "." + std::to_string(1000 + life % 1000).substr(1);
      ASSERT_TRUE(StartDetached({script, asked.back(), seconds}));
    }
    std::vector<std::pair<long long, std::string>> started;
    size_t most = 0, looks = 0;
    QDeadlineTimer deadline(60000);
    for (;;) {
      const TChildren children = ChildrenOfThisProcess();
      most = std::max(most, children.Zombies);
      ++looks;
      started = ReadStarts(log);
      if ((started.size() == size_t(c.programs) && children.All == 0) || deadline.hasExpired()) break;
    }
    ASSERT_EQ(started.size(), size_t(c.programs));
    EXPECT_EQ(testutil::InOrderOfStart(started), asked);
    // Those that end while a start waits for its program to run, or between
    // two looks, wait for the next look: a handful (up to 10 seen); left
    // until the last start, or for looks a second apart, they would be
    // nearly all of them.
    EXPECT_LE(most, size_t{16}) << "ended programs waited to be reaped (" << looks << " looks)";
    EXPECT_TRUE(WaitFor([] { return ChildrenOfThisProcess().All == 0; })) << "ended programs are left unreaped";
  }
}

// The process limit, as the starter's seam answers for it (the tests run as
// root, whom the limit does not hold): a start is refused with the answer
// while the limit's number of programs of ours have not been reaped.
std::atomic<size_t> gLimit{0};
std::atomic<int> gLimitAnswer{EAGAIN};
std::atomic<int> gRefused{0};

int AnswerAtTheLimit(size_t running) {
  if (running < gLimit) return 0;
  ++gRefused;
  return gLimitAnswer;
}

class TScopedProcessLimit {
public:
  TScopedProcessLimit(size_t limit, int answer, std::chrono::milliseconds patience) {
    gLimit = limit;
    gLimitAnswer = answer;
    gRefused = 0;
    SetStarterTestHooks({AnswerAtTheLimit, patience});
  }
  ~TScopedProcessLimit() { SetStarterTestHooks({}); }
  TScopedProcessLimit(const TScopedProcessLimit &) = delete;
  TScopedProcessLimit &operator=(const TScopedProcessLimit &) = delete;
};

// A start that the process limit refuses while programs of ours run waits
// for one of them to end, and the starts after it wait behind it, in list
// order; once none of ours has ended for the patience it is given up, and
// so is each refused start after it; with none of ours running, nothing of
// ours can make room, and it is given up at once.
TEST(DesktopServices, StartsThatTheProcessLimitRefusesWaitForProgramsOfOursToEnd) {
  using namespace std::chrono_literals;
  struct Case {
    const char *name;
    size_t limit; // programs of ours that may run
    int programs;
    bool endByThemselves; // after 0.2 s; else when released
    std::chrono::milliseconds patience;
    int started; // the first ones; each after them is given up with EAGAIN
  };
  const Case cases[] = {
      {"programs of ours end", 3, 20, true, 60s, 20},
      {"none of ours ends", 2, 60, false, 500ms, 2},
      {"none of ours runs", 0, 5, true, 60s, 0},
  };
  ASSERT_TRUE(WaitFor([] { return ChildrenOfThisProcess().All == 0; })) << "programs of earlier tests still run";
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case &c = cases[i];
    SCOPED_TRACE(c.name);
    const std::string folder = testutil::TestFolder("limit_" + std::to_string(i) + "_");
    const std::string log = folder + "log", release = folder + "release", script = folder + "opener";
    WriteLoggingOpener(script, log,
                       c.endByThemselves ? "sleep 0.2"
                                         : "while [ ! -e " + testutil::ShellQuote(release) + " ]; do sleep 0.02; done");
    // Held by the calls too, which may come after a failed test has ended.
    struct TGivenUp {
      std::vector<std::pair<int, int>> Programs; // (program, errno)
      QElapsedTimer SinceAsked;
      qint64 FirstAfter = -1;
    };
    const auto givenUp = std::make_shared<TGivenUp>();
    std::vector<std::pair<int, int>> &failed = givenUp->Programs;
    {
      const TScopedProcessLimit limit(c.limit, EAGAIN, c.patience);
      givenUp->SinceAsked.start();
      TStrArray asked;
      for (int k = 0; k < c.programs; ++k) {
        asked.push_back("file" + std::to_string(100 + k));
        ASSERT_TRUE(StartDetached({script, asked.back()}, [givenUp, k](int error) {
          if (givenUp->Programs.empty()) givenUp->FirstAfter = givenUp->SinceAsked.elapsed();
          givenUp->Programs.push_back({k, error});
        }));
      }
      // Given up one after the other, each would wait the patience: far
      // longer than this.
      EXPECT_TRUE(WaitFor([&] { return int(ReadStarts(log).size() + failed.size()) == c.programs; }, 20000))
          << ReadStarts(log).size() << " started, " << failed.size() << " given up";
      const auto started = ReadStarts(log);
      EXPECT_EQ(testutil::InOrderOfStart(started), TStrArray(asked.begin(), asked.begin() + c.started));
      std::vector<std::pair<int, int>> expected;
      for (int k = c.started; k < c.programs; ++k) expected.push_back({k, EAGAIN});
      EXPECT_EQ(failed, expected);
      if (c.limit > 0) {
        EXPECT_GT(gRefused, 0) << "the limit was never reached";
      }
      if (c.started > 0 && c.started < c.programs) {
        EXPECT_GE(givenUp->FirstAfter, c.patience.count());
      }
    }
    testutil::WriteFile(release, "");
    EXPECT_TRUE(WaitFor([] { return ChildrenOfThisProcess().All == 0; })) << "programs are left unreaped";
  }
}

// Programs of the user's own take the places now and then, as the seam says.
std::atomic<bool> gOthersHoldTheLimit{false};

int AnswerWithOthersAtTheLimit(size_t running) {
  if (!gOthersHoldTheLimit && running < gLimit) return 0;
  ++gRefused;
  return EAGAIN;
}

// The starter's patience with a start that the process limit refuses is
// renewed whenever a program of ours ends, even when the place it left is
// taken at once by another program, and it begins anew with the next queue
// after one was given up. Programs end when the test releases them.
TEST(DesktopServices, TheStartersPatienceIsRenewedByEachEndAndByEachNewQueue) {
  using namespace std::chrono_literals;
  ASSERT_TRUE(WaitFor([] { return ChildrenOfThisProcess().All == 0; })) << "programs of earlier tests still run";
  const std::string folder = testutil::TestFolder("patience_");
  const std::string log = folder + "log", script = folder + "opener";
  // Each runs until the file named by its argument with ".end" appended exists.
  WriteLoggingOpener(script, log, "while [ ! -e \"$1.end\" ]; do sleep 0.02; done");
  const auto release = [&](const std::string &program) { testutil::WriteFile(program + ".end", ""); };
  const auto started = [&](const std::string &program) {
    for (const auto &start : ReadStarts(log))
      if (start.second == program) return true;
    return false;
  };
  struct TGivenUp {
    std::mutex Lock;
    TStrArray Programs;
  };
  const auto givenUp = std::make_shared<TGivenUp>();
  const auto given = [givenUp](const std::string &program) {
    std::lock_guard lock(givenUp->Lock);
    return std::find(givenUp->Programs.begin(), givenUp->Programs.end(), program) != givenUp->Programs.end();
  };
  const auto start = [&](const std::string &program) {
    return StartDetached({script, program}, [givenUp, program](int) {
      std::lock_guard lock(givenUp->Lock);
      givenUp->Programs.push_back(program);
    });
  };
  // Wide margins: a loaded machine's looks may come late.
  constexpr auto kPatience = 6000ms;
  gLimit = 2;
  gRefused = 0;
  gOthersHoldTheLimit = false;
  SetStarterTestHooks({AnswerWithOthersAtTheLimit, kPatience});
  const std::string a = folder + "a", b = folder + "b", c = folder + "c", d = folder + "d", e = folder + "e";

  // Renewed by an end: c waits for a or b. a ends halfway through the
  // patience, and another program takes its place at once; b ends after the
  // patience counted from c's first refusal, within the patience from a's end.
  QElapsedTimer sinceRefused;
  ASSERT_TRUE(start(a) && start(b) && start(c));
  ASSERT_TRUE(WaitFor([&] { return started(a) && started(b) && gRefused > 0; }));
  sinceRefused.start();
  QTest::qWait(3000);
  gOthersHoldTheLimit = true;
  release(a);
  const int refusedBefore = gRefused;
  EXPECT_TRUE(WaitFor([&] { return gRefused > refusedBefore || given(c); }));
  gOthersHoldTheLimit = false;
  QTest::qWait(static_cast<int>(kPatience.count() + 1500 - sinceRefused.elapsed()));
  release(b);
  EXPECT_TRUE(WaitFor([&] { return started(c) || given(c); }));
  EXPECT_TRUE(started(c));
  EXPECT_FALSE(given(c)) << "given up while programs of ours were ending";

  // Begun anew with a new queue: with c running under a limit of one, d is
  // given up after the patience; e, asked for after that, still waits for c.
  gLimit = 1;
  ASSERT_TRUE(start(d));
  EXPECT_TRUE(WaitFor([&] { return given(d); }, 20000));
  ASSERT_TRUE(start(e));
  QTest::qWait(300);
  release(c);
  EXPECT_TRUE(WaitFor([&] { return started(e) || given(e); }));
  EXPECT_TRUE(started(e));
  EXPECT_FALSE(given(e)) << "given up at once, by the patience of an earlier queue";

  SetStarterTestHooks({});
  for (const std::string &program : {a, b, c, d, e}) release(program);
  EXPECT_TRUE(WaitFor([] { return ChildrenOfThisProcess().All == 0; })) << "programs are left unreaped";
}

// What this process writes to standard error while it lives goes to a file.
class TStderrToFile {
public:
  explicit TStderrToFile(const std::string &file) : saved_(::dup(2)) {
    std::fflush(stderr);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
  }
  ~TStderrToFile() {
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
  }
  TStderrToFile(const TStderrToFile &) = delete;
  TStderrToFile &operator=(const TStderrToFile &) = delete;

private:
  int saved_;
};

// An open that the system refuses is told on standard error by its cause;
// Qt's opening, which forks the whole process, is not tried when memory or
// the process limit refused the start, only when the opener could not run.
TEST(DesktopServices, AnOpenTheSystemRefusesIsToldByItsCause) {
  struct Case {
    int error;
    const char *told;
    size_t qtOpened;
  };
  const Case cases[] = {
      {EAGAIN, "ombrix: the process limit was reached, so file:///tmp/-rf%20x was not opened\n", 0},
      {ENOMEM, "ombrix: memory ran out, so file:///tmp/-rf%20x was not opened\n", 0},
      {ENOENT, "", 1},
  };
  const std::string folder = testutil::TestFolder("open_refused_");
  std::filesystem::create_directories(folder + "bin");
  WriteRecorder(folder + "bin/xdg-open", folder + "opened");
  const TScopedPath path(folder + "bin:/usr/bin:/bin");
  ASSERT_TRUE(WaitFor([] { return ChildrenOfThisProcess().All == 0; })) << "programs of earlier tests still run";
  for (const Case &c : cases) {
    SCOPED_TRACE(std::strerror(c.error));
    TUrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "Open");
    const std::string told = folder + "stderr";
    {
      const TScopedProcessLimit limit(0, c.error, std::chrono::milliseconds(60000));
      const TStderrToFile capture(told);
      EXPECT_TRUE(OpenUrlWithDesktop(QUrl::fromEncoded("file:///tmp/-rf%20x")));
      EXPECT_TRUE(WaitFor([&] {
        return testutil::ReadBytes(told).find("was not opened") != std::string::npos || !recorder.Opened.empty();
      }));
      // Time for more to show.
      QTest::qWait(100);
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_EQ(testutil::ReadBytes(told), c.told);
    EXPECT_EQ(recorder.Opened.size(), c.qtOpened);
  }
  EXPECT_FALSE(Exists(folder + "opened"));
}

// The starter reaps its own programs by their ids and no other child: one
// that another part of the program started (QProcess, whose exit status the
// file associations read) keeps its exit status for its owner, however long
// it waited to be reaped while the starter looked between starts, while a
// start waited under the process limit, and after the last start.
TEST(DesktopServices, TheStarterLeavesOtherChildrenToTheirOwner) {
  ASSERT_TRUE(WaitFor([] { return ChildrenOfThisProcess().All == 0; })) << "programs of earlier tests still run";
  const std::string folder = testutil::TestFolder("others_");
  const std::string log = folder + "log", script = folder + "opener";
  WriteLoggingOpener(script, log, "sleep 0.1");
  pid_t other = 0;
  char sh[] = "sh", c[] = "-c", exit42[] = "exit 42";
  char *argv[] = {sh, c, exit42, nullptr};
  ASSERT_EQ(::posix_spawnp(&other, "sh", nullptr, nullptr, argv, environ), 0);
  ASSERT_TRUE(WaitFor([] { return ChildrenOfThisProcess().Zombies == 1; }));
  QTest::qWait(50);
  const size_t threadsBefore = testutil::ThreadCount();
  {
    const TScopedProcessLimit limit(2, EAGAIN, std::chrono::milliseconds(60000));
    for (int k = 0; k < 6; ++k) ASSERT_TRUE(StartDetached({script, "file" + std::to_string(k)}));
    EXPECT_TRUE(WaitFor([&] { return ReadStarts(log).size() == 6; }, 20000));
    EXPECT_GT(gRefused, 0);
    // Every program of the starter's reaped, and its thread gone.
    EXPECT_TRUE(WaitFor([&] { return ChildrenOfThisProcess().All == 1 && testutil::ThreadCount() <= threadsBefore; }));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(other, &status, WNOHANG), other) << "the starter reaped a child that was not its own";
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 42);
}

// Opening goes to xdg-open from PATH with the encoded URL, as Qt's own
// opening does; in a sandbox, or without xdg-open, QDesktopServices opens.
TEST(DesktopServices, OpenUrlStartsXdgOpenOrLeavesItToQt) {
  const std::string folder = testutil::TestFolder("open_url_");
  const std::string out = folder + "opened";
  std::filesystem::create_directories(folder + "bin");
  std::filesystem::create_directories(folder + "empty");
  WriteRecorder(folder + "bin/xdg-open", out);
  TUrlRecorder recorder;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "Open");
  TDesktopServices services;
  {
    const TScopedPath path(folder + "bin:/usr/bin:/bin");
    EXPECT_TRUE(services.OpenFileWithDefaultApp("/tmp/-rf x"));
    ASSERT_TRUE(WaitFor([&] { return Exists(out); }));
    EXPECT_EQ(WrittenArguments(out), (TStrArray{"file:///tmp/-rf%20x"}));
    std::filesystem::remove(out);
    EXPECT_TRUE(services.OpenFileWithDefaultApp("/tmp/bad\xff.txt"));
    ASSERT_TRUE(WaitFor([&] { return Exists(out); }));
    EXPECT_EQ(WrittenArguments(out), (TStrArray{"file:///tmp/bad%FF.txt"}));
    std::filesystem::remove(out);
    EXPECT_TRUE(recorder.Opened.empty());

    qputenv("SNAP", folder.c_str());
    EXPECT_TRUE(services.OpenFileWithDefaultApp("/tmp/-rf x"));
    qunsetenv("SNAP");
  }
  {
    const TScopedPath path(folder + "empty");
    EXPECT_TRUE(services.OpenFileWithDefaultApp("/tmp/quo'te\"s"));
  }
  // An xdg-open that cannot start: Qt opens, a moment later.
  std::filesystem::create_directories(folder + "broken");
  testutil::WriteFile(folder + "broken/xdg-open", "#!/nonexistent/interpreter\n");
  ::chmod((folder + "broken/xdg-open").c_str(), 0755);
  {
    const TScopedPath path(folder + "broken");
    EXPECT_TRUE(services.OpenFileWithDefaultApp("/tmp/new\nline"));
    EXPECT_TRUE(WaitFor([&] { return recorder.Opened.size() == 3; }));
  }
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  EXPECT_EQ(recorder.Opened,
            (std::vector<QByteArray>{"file:///tmp/-rf%20x", "file:///tmp/quo%27te%22s", "file:///tmp/new%0Aline"}));
  // Time for a wrong start of the stand-in to show.
  QTest::qWait(200);
  EXPECT_FALSE(Exists(out));
}

#ifdef OMBRIX_OPEN_LIMIT_HOST
namespace {

// The opening program's lines, with a stand-in xdg-open first in PATH that
// appends its argument to log.
std::string RunOpenLimitHost(const std::string &arguments, std::string &log) {
  const std::string folder = testutil::TestFolder("open_limit_");
  log = folder + "log";
  testutil::WriteFile(folder + "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " + testutil::ShellQuote(log) + "\n");
  ::chmod((folder + "xdg-open").c_str(), 0755);
  const TScopedPath path(folder + ":/usr/bin:/bin");
  return testutil::RunCommand(testutil::ShellQuote(OMBRIX_OPEN_LIMIT_HOST) + " " + testutil::ShellQuote(log) +
                              arguments);
}

} // namespace

// Under an address-space limit an open that memory refuses says so at once
// and starts nothing, nor does it fall back to Qt's opening, which would
// fork the whole process; with the room back the next one opens.
TEST(DesktopServices, OpenThatMemoryRefusesFailsWithoutFallingBackToQt) {
  std::string log;
  EXPECT_EQ(RunOpenLimitHost("", log), "open without-room refused\nopen with-room asked\nqt 0\n");
  EXPECT_EQ(testutil::ReadBytes(log), "file:///with-room\n");
}

// The starter's thread refused with EAGAIN while there is room for its stack
// (the process limit reached, by a seam: the tests run as root) is told by
// its cause, not as memory; nothing starts, not even Qt's opening, and the
// next open, with a place again, opens.
TEST(DesktopServices, OpenThatTheProcessLimitRefusesIsToldByItsCause) {
  std::string log;
  EXPECT_EQ(RunOpenLimitHost(" threads", log), "open at-the-limit limit\nopen with-a-place asked\nqt 0\n");
  EXPECT_EQ(testutil::ReadBytes(log), "file:///with-a-place\n");
}
#endif

#include "test_desktop_services.moc"
