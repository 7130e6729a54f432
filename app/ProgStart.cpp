#include "app/ProgStart.h"

#include "app/Prog.h"
#include "app/ProgObj.h"
#include "base/OBLThreadLimit.h"
#include "controls/ClipboardText.h"
#include "controls/OBLDialogs.h"
#include "filelist/FileListView.h"
#include "filelist/core/FileListReserve.h"
#include "platform/DesktopServices.h"
#include "platform/LocaleFormatSettings.h"
#include "texts/SprFailureTexts.h"
#include "texts/SprResGlobal.h"
#include "texts/SprResProgram.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLocale>
#include <QScreen>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace ombrix {

namespace {

// What the application object, its platform plugin and the fonts need beyond
// what the program holds when main() starts (about 10 MiB on X11), with room
// to spare.
constexpr size_t kApplicationRoomBytes = size_t{16} << 20;
// What building and showing the window needs once the application object is
// there (about 13 MiB), with room to spare, besides its buffer and the
// painting's threads (counted apart: they depend on the screen and the machine).
constexpr size_t kWindowRoomBytes = size_t{16} << 20;
// What a message box needs once the application object is there (about
// 4 MiB), besides the painting's threads.
constexpr size_t kMessageRoomBytes = size_t{8} << 20;
// The largest screen the room named before the application object allows
// for, in device pixels: its screens are not known before that.
constexpr QSize kAssumedScreenPixels(3840, 2160);
// The threads Qt's painting hands parts of its work to: each takes a stack's
// room for as long as the program runs.
constexpr int kPaintingThreads = 4;
// How long the start waits for a thread it needs: one that did not start
// never says so.
constexpr int kThreadStartWaitMs = 30000;

// With OMBRIX_REPORT_IDLE set, one line on standard output the first time
// the event loop is about to wait with the window shown, the list read out
// and no preview outstanding. A benchmark that starts the program on a big
// folder times the start-up by it; the line is all it changes, so the
// program measured is the program users run.
void ReportFirstIdle(Tprog &prog) {
  if (!qEnvironmentVariableIsSet("OMBRIX_REPORT_IDLE")) return;
  QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
  if (!dispatcher) return;
  auto *connection = new QMetaObject::Connection;
  *connection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &prog, [&prog, connection] {
    const TFileListCore &core = prog.lv_files->Core();
    if (!prog.isVisible() || !prog.ProgramReady || prog.PreviewPending() || core.IsSearching() ||
        !core.IsReadingOutDone())
      return;
    std::printf("ombrix: idle, %d entries\n", core.ItemCount());
    std::fflush(stdout);
    QObject::disconnect(*connection);
    delete connection;
  });
}

bool HasRoom(size_t bytes) {
  try {
    CheckFreeRoom(bytes);
    return true;
  } catch (const std::bad_alloc &) {
    return false;
  }
}

// As many as the pool would start, which is one a core; before the
// application object too.
int PaintingThreads() { return std::clamp(QThread::idealThreadCount(), 1, kPaintingThreads); }

bool paintingThreadsKept = false;

bool KeepPaintingThreadsStarted() {
  if (paintingThreadsKept) return true;
  paintingThreadsKept = KeepThreadsStarted(*QThreadPool::globalInstance(), PaintingThreads());
  return paintingThreadsKept;
}

// The room the painting's threads still need.
size_t PaintingThreadsRoomBytes() {
  return paintingThreadsKept ? 0 : static_cast<size_t>(PaintingThreads()) * DefaultThreadStackBytes();
}

// The address-space limit in bytes, 0 where there is none.
size_t AddressSpaceLimitBytes() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
  return static_cast<size_t>(limit.rlim_cur);
}

// The address space the process takes now, in bytes.
size_t AddressSpaceInUseBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return static_cast<size_t>(std::atoll(line.c_str() + 7)) << 10;
  return 0;
}

// The window is never larger than a screen's available area.
std::vector<QSize> ScreenPixels() {
  std::vector<QSize> sizes;
  for (const QScreen *screen : QGuiApplication::screens())
    sizes.push_back((QSizeF(screen->availableGeometry().size()) * screen->devicePixelRatio()).toSize());
  return sizes;
}

// "Memory ran out, so Ombrix could not start", with the limit and the address
// space the start needs: needBytes beyond what the process takes now (none:
// not known).
std::string StartRoomMessage(size_t needBytes) {
  std::string message = "Memory ran out, so Ombrix could not start";
  const size_t limit = AddressSpaceLimitBytes();
  if (limit == 0) return message + ".";
  const size_t kib = 1024;
  if (needBytes > 0) {
    // Whole thousands of KiB, rounded up: a value to give `ulimit -v`.
    const size_t need = (AddressSpaceInUseBytes() + needBytes + 1000 * kib - 1) / (1000 * kib) * 1000;
    message += ": it needs an address space of at least " + std::to_string(need) + " KiB";
    return message + ", and its limit (ulimit -v) is " + std::to_string(limit / kib) + " KiB.";
  }
  return message + ": its address space is limited to " + std::to_string(limit / kib) + " KiB (ulimit -v).";
}

// A thread the start needs did not start: for want of room for the
// painting's stacks (needBytes as for StartRoomMessage), or else as the
// system refused it.
std::string StartThreadsRefusedMessage(size_t needBytes) {
  if (AddressSpaceIsLimited() && !HasRoom(PaintingThreadsRoomBytes())) return StartRoomMessage(needBytes);
  return ThreadsRefusedMessage(UserProcessLimit());
}

// Says it on standard error and, where a person can see one and there is
// room for it, in a message box; then the caller ends with status 1.
void SayStartFailed(const std::string &message, bool box) {
  std::fprintf(stderr, "ombrix: %s\n", message.c_str());
  std::fflush(stderr);
  const QString platform = QGuiApplication::platformName();
  if (!box || platform == "offscreen" || platform == "minimal" ||
      !HasRoom(kMessageRoomBytes + PaintingThreadsRoomBytes()))
    return;
  // The box is painted too, and the painting waits for its threads.
  if (!KeepPaintingThreadsStarted()) std::_Exit(1);
  try {
    ShowOKDialog("Error", message, "OK");
  } catch (const std::bad_alloc &) {
    // Standard error has it; Qt's state is not to be trusted any more.
    std::_Exit(1);
  }
}

} // namespace

size_t ApplicationRoomBytes() { return kApplicationRoomBytes; }

size_t StartRoomBeforeApplicationBytes() {
  return kApplicationRoomBytes + WindowRoomBytes({kAssumedScreenPixels});
}

size_t WindowRoomBytes(const std::vector<QSize> &screenPixels) {
  // Four bytes a pixel.
  size_t buffer = 0;
  for (const QSize &size : screenPixels)
    buffer = std::max(buffer, static_cast<size_t>(std::max(size.width(), 0)) *
                                  static_cast<size_t>(std::max(size.height(), 0)) * 4);
  return kWindowRoomBytes + buffer + PaintingThreadsRoomBytes();
}

std::string ThreadsRefusedMessage(uint64_t processLimit) {
  std::string message = "Ombrix could not start: the system refused it the threads its window needs";
  if (processLimit == 0) return message + ".";
  // Before the window no language is loaded: the start speaks English, with
  // the program's texts, whoever asks first.
  if (TextTable.IsEmpty()) {
    RegisterProgramTexts();
    LoadLanguage(0);
  }
  return message + ", and " + ProcessLimitText(processLimit) + ".";
}

bool KeepThreadsStarted(QThreadPool &pool, int threads) {
  pool.setMaxThreadCount(threads);
  pool.setExpiryTimeout(-1);
  // Each waits until all have started: one that ended would take the next
  // one's work instead of a new thread. Shared, since a thread that did not
  // start leaves its work queued for good.
  auto started = std::make_shared<QSemaphore>();
  auto go = std::make_shared<QSemaphore>();
  for (int i = 0; i < threads; ++i)
    pool.start([started, go] {
      started->release();
      go->acquire();
    });
  const bool all = started->tryAcquire(threads, kThreadStartWaitMs);
  go->release(threads);
  return all;
}

int RunProgram(int argc, char **argv, const TProgramStartSeams &seams) {
  // Before Qt starts its threads, or each of them would hold a heap of its
  // own and a stack of the full stack limit.
  ShareHeapWhereAddressSpaceIsLimited();
  const bool limited = AddressSpaceIsLimited();
  if (limited && !HasRoom(kApplicationRoomBytes)) {
    // No application object: standard error only.
    std::fprintf(stderr, "ombrix: %s\n", StartRoomMessage(StartRoomBeforeApplicationBytes()).c_str());
    return 1;
  }
  QApplication app(argc, argv);
  if (seams.AfterApplication) seams.AfterApplication();
  QApplication::setApplicationName("Ombrix");
  QApplication::setOrganizationName("Velmora Works");
  // Any selection this program comes to own is served behind it, whoever
  // set it (a text box's own selection too).
  GuardSelectionServing();
  // Before any thread starts: the threads read these settings unlocked.
  SetFormatSettings(FormatSettingsFromLocale(QLocale::system()));
  RegisterProgramTexts();
  std::unique_ptr<Tprog> prog;
  try {
    size_t need = 0;
    if (limited) {
      // The fonts first: what they take depends on the fonts installed, and
      // the check below sees it then.
      (void)QFontDatabase::families();
      (void)QFontMetrics(QApplication::font()).height();
      need = WindowRoomBytes(ScreenPixels());
      if (!HasRoom(need)) {
        SayStartFailed(StartRoomMessage(need), true);
        return 1;
      }
    }
    // Started now while there is room, and kept: a thread the window's
    // painting or its menu bar started later could be refused, and they
    // would wait for it for ever.
    if (!KeepPaintingThreadsStarted() || !StartBusThread(kThreadStartWaitMs)) {
      // No box: it would wait for these threads too.
      SayStartFailed(StartThreadsRefusedMessage(need), false);
      // Qt waits for a thread that did not start, at the end too.
      std::_Exit(1);
    }
    if (seams.BeforeWindow) seams.BeforeWindow();
    QStringList parameters = QApplication::arguments();
    parameters.removeFirst();
    prog = std::make_unique<Tprog>(parameters);
    // A hidden start, batch mode or another running instance keep it hidden.
    if (!prog->QP->DoNotShowMainWindow) prog->show();
  } catch (const std::bad_alloc &) {
    // Where Qt's own code ran out, its state is not to be trusted: in tests
    // a message box, or the application object's end, crashed after this.
    // So standard error only, and out without ending anything.
    try {
      SayStartFailed(StartRoomMessage(0), false);
    } catch (const std::bad_alloc &) {
      std::fputs("ombrix: memory ran out, so Ombrix could not start\n", stderr);
    }
    std::_Exit(1);
  }
  ReportFirstIdle(*prog);
  return QApplication::exec();
}

} // namespace ombrix
