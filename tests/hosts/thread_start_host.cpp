// The reader threads started while the heap has no room for them: after the
// folder is listed, audio, document, image, text and checksum reading are
// switched on while every allocation off the main thread is refused
// ("offmain"), or only the first of each thread ("first"), or none
// ("none"); room comes back once each reader thread was refused. Or
// ("helpers") every allocation of the threads that reader threads start
// (the checksums' helpers) is refused throughout. Built without the
// sanitizers, whose allocator would take glibc's place
// (tests/CMakeLists.txt); malloc, calloc, realloc and pthread_create are
// this program's own, and so is the C library's registration of a
// thread_local's destructor, which glibc cannot report as failed: it aborts.
// Lines:
//   told <memory messages> done <0|1> refused <allocations refused>
//     helpers <threads reader threads started>
//     registered <thread_local destructors registered off the main thread>
//   <name> TAB <cell> TAB <cell> ...     one per entry, in list order
// Or ("sheetclose") a spreadsheet's rows file, whose close runs on a thread
// of its own, is let go while every allocation is refused. One line:
//   closed <0|1> refused <allocations refused>
// Or ("syncsweep") a file is committed in the folder while a sync wait
// lets its sync run on a thread of its own, with the k-th allocation of the
// commit refused, for k = 1, 2, ... until a commit meets no refusal. One line:
//   commits <k of the commit without refusal> leaked <descriptors left open>
// Or ("printlimit") a print into a PDF file in the folder, whose pipe's
// thread every thread start refuses with EAGAIN, as a limit of the user's
// processes would (which root is not held to); "printnoroom" the same with
// no room for the thread's stack, as glibc also says EAGAIN then. One line:
//   printed <0|1> cause <1: the error names the limit's cause> tempfile <1: the
//   error is the pipe's, a temporary file not made> kept <1: the old file stands>
// Usage: thread_start_host <folder> none|offmain|first|helpers|sheetclose|syncsweep|printlimit|printnoroom
#include "base/OBLFileReplace.h"
#include "filelist/core/FileListCore.h"
#include "filelist/core/FileListReaderThreads.h"
#include "filelist/core/FileListReserve.h"
#include "output/OBLDocBaseSpreadsheetMinimal.h"
#include "output/OBLFileListExportSource.h"
#include "output/OBLFileListImage.h"
#include "texts/SprFailureTexts.h"
#include "texts/SprResGlobal.h"
#include "texts/SprResProgram.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPrinter>
#include <QThread>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

extern "C" void *__libc_malloc(size_t size);
extern "C" void *__libc_calloc(size_t count, size_t size);
extern "C" void *__libc_realloc(void *block, size_t size);

namespace {

enum TRefusal { kNone, kOffMain, kFirst, kHelpers, kAll, kAt };

std::atomic<int> refusal{kNone};
std::atomic<long> refused{0};
// kAt: the allocation of this number, counted on every thread from the arming.
std::atomic<long> refuseAt{0};
std::atomic<long> countedAt{0};
std::atomic<long> helpersStarted{0};
std::atomic<long> threadsRefused{0};
std::atomic<long> mainStarted{0};
std::atomic<long> registeredOffMain{0};
// Every thread start is refused with EAGAIN while it is set.
std::atomic<bool> refuseThreads{false};
// The program's own, so set up with each thread, without allocating.
thread_local bool mainThread = false;
thread_local long allocations = 0;
thread_local bool wasRefused = false;
// Threads between this one and the main thread: 1 for a reader thread.
thread_local int depth = 0;

bool NextAllocationFails() {
  const long n = allocations++;
  bool fails = false;
  switch (refusal.load(std::memory_order_relaxed)) {
  case kOffMain: fails = !mainThread; break;
  case kFirst: fails = !mainThread && n == 0; break;
  case kHelpers: fails = depth >= 2; break;
  case kAll: fails = true; break;
  case kAt: fails = ++countedAt == refuseAt.load(); break;
  default: break;
  }
  if (!fails) return false;
  ++refused;
  if (!wasRefused) ++threadsRefused;
  wasRefused = true;
  return true;
}

struct TStart {
  void *(*Routine)(void *);
  void *Arg;
  int Depth;
};

void *Started(void *given) {
  const TStart start = *static_cast<TStart *>(given);
  std::free(given);
  depth = start.Depth;
  if (depth >= 2) ++helpersStarted;
  return start.Routine(start.Arg);
}

} // namespace

extern "C" int pthread_create(pthread_t *thread, const pthread_attr_t *attr, void *(*routine)(void *), void *arg) {
  using TCreate = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);
  static const auto create = reinterpret_cast<TCreate>(::dlsym(RTLD_NEXT, "pthread_create"));
  if (refuseThreads) return EAGAIN;
  auto *start = static_cast<TStart *>(__libc_malloc(sizeof(TStart)));
  if (!create || !start) {
    std::free(start);
    return EAGAIN;
  }
  *start = {routine, arg, depth + 1};
  if (mainThread) ++mainStarted;
  const int error = create(thread, attr, Started, start);
  if (error != 0) std::free(start);
  return error;
}

#include "refusing_allocator.h"

extern "C" int __cxa_thread_atexit_impl(void (*destructor)(void *), void *object, void *library) {
  using TRegister = int (*)(void (*)(void *), void *, void *);
  static const auto registerReal = reinterpret_cast<TRegister>(::dlsym(RTLD_NEXT, "__cxa_thread_atexit_impl"));
  if (!mainThread) ++registeredOffMain;
  return registerReal ? registerReal(destructor, object, library) : -1;
}

using namespace ombrix;

namespace {

int SheetClose() {
  auto rows = std::make_unique<TSheetRowsFile>();
  std::string text(size_t{1} << 16, 'x');
  if (!rows->Open() || !rows->Spill(text)) return 3;
  const int fd = ::fileno(rows->File());
  refusal = kAll;
  rows.reset();
  refusal = kNone;
  // A close that found a thread runs beside this one.
  for (int i = 0; i < 500 && ::fcntl(fd, F_GETFD) != -1; ++i) ::usleep(10000);
  std::printf("closed %d refused %ld\n", ::fcntl(fd, F_GETFD) == -1 ? 1 : 0, refused.load());
  return 0;
}

int OpenDescriptors() {
  DIR *dir = ::opendir("/proc/self/fd");
  if (!dir) return -1;
  int count = 0;
  while (::readdir(dir)) ++count;
  ::closedir(dir);
  return count;
}

int SyncSweep(const std::string &folder) {
  const std::string target = folder + "/committed.txt";
  const int before = OpenDescriptors();
  long k = 1;
  for (; k < 100000; ++k) {
    bool committed = false;
    {
      TFileReplacer file(target);
      if (!file.Open() || !file.Write("text", 4)) return 3;
      const TSyncWaitScope wait([] { return true; });
      countedAt = 0;
      refuseAt = k;
      refused = 0;
      refusal = kAt;
      try {
        committed = file.Commit(nullptr);
      } catch (const std::bad_alloc &) {
      }
      refusal = kNone;
    }
    // A sync left to a thread of its own ends beside this one.
    for (int i = 0; i < 200 && OpenDescriptors() != before; ++i) ::usleep(5000);
    if (refused.load() == 0 && committed) break;
  }
  std::printf("commits %ld leaked %d\n", k, OpenDescriptors() - before);
  return 0;
}

int PrintLimit(int argc, char **argv, const std::string &folder, bool stackRoom) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  RegisterProgramTexts();
  LoadLanguage(0);
  const std::string pdf = folder + "/list.pdf";
  { std::ofstream(pdf) << "old"; }
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(QString::fromStdString(pdf));
  TFileListCore core;
  std::string error;
  refuseThreads = true;
  if (!stackRoom)
    ArrayRoomCheck() = [](size_t bytes) {
      if (bytes == DefaultThreadStackBytes()) throw std::bad_alloc();
    };
  const bool printed = Print(TFileListCoreExportSource(core), std::move(printer), "t", &error);
  ArrayRoomCheck() = nullptr;
  refuseThreads = false;
  std::ifstream in(pdf);
  const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::fprintf(stderr, "%s\n", error.c_str());
  std::printf("printed %d cause %d tempfile %d kept %d\n", printed ? 1 : 0,
              error == "The file could not be written, since " + ThreadRefusalCause() + "." ? 1 : 0,
              error.rfind("Cannot create a temporary file: ", 0) == 0 ? 1 : 0, kept == "old" ? 1 : 0);
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  mainThread = true;
  if (argc != 3) return 2;
  const std::string folder = argv[1], mode = argv[2];
  if (mode == "sheetclose") return SheetClose();
  if (mode == "syncsweep") return SyncSweep(folder);
  if (mode == "printlimit" || mode == "printnoroom") return PrintLimit(argc, argv, folder, mode == "printlimit");
  const int wanted = mode == "offmain" ? kOffMain
                     : mode == "first"  ? kFirst
                     : mode == "helpers" ? kHelpers
                     : mode == "none"    ? kNone
                                         : -1;
  if (wanted < 0) return 2;
  QCoreApplication app(argc, argv);
  TFileListCore core;
  TFileListReaderHooks hooks;
  // Long enough for every refused run to end before the first retry does.
  hooks.RetryStartMs = 500;
  TFileListReaderThreads::Attach(core, hooks);
  core.ShowFileSearchProgressDialog = false;
  int told = 0;
  core.OnCommandMemoryRanOut = [&](TFileListCore &, const std::string &) { ++told; };
  bool done = false;
  core.OnReadingOutDone = [&](TFileListCore &) { done = true; };
  core.SearchFolder(folder, true, true);
  const auto pump = [](int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(5);
    }
  };
  pump(200);
  done = false;
  const long startedBefore = mainStarted.load();
  refusal = wanted;
  core.SetVisibleColumnTypes({flvColName, flvColAudioArtist, flvColAudioTitle, flvColAudioDuration,
                              flvColDocumentAuthor, flvColDocumentTitle, flvColDocumentPageCount, flvColImageWidth,
                              flvColTextLineCount, flvColCheckSumMD5, flvColCheckSumSHA2_256});
  core.SetReadOutAudioInfo(true);
  core.SetReadOutDocumentInfo(true);
  core.SetReadOutImageInfo(true);
  core.SetReadOutTextInfo(true);
  core.SetReadOutCheckSums(true);
  // Until each reader thread started here has been refused, however busy
  // the machine; the helpers are refused throughout.
  const long started = mainStarted.load() - startedBefore;
  QDeadlineTimer refusing(30000);
  do
    pump(200);
  while ((wanted == kOffMain || wanted == kFirst) && threadsRefused.load() < started && !refusing.hasExpired());
  if (wanted != kHelpers) refusal = kNone;
  QDeadlineTimer deadline(60000);
  while (!(done && core.IsReadingOutDone()) && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(5);
  }
  std::printf("told %d done %d refused %ld helpers %ld registered %ld\n", told,
              done && core.IsReadingOutDone() ? 1 : 0, refused.load(), helpersStarted.load(),
              registeredOffMain.load());
  const int32_t columns = static_cast<int32_t>(core.VisibleColumns().size());
  for (int32_t row = 0; row < core.RowCount(); ++row) {
    std::string line, cell;
    for (int32_t column = 0; column < columns; ++column) {
      cell.clear();
      core.GetCellText(row, column, cell);
      line += (column ? "\t" : "") + cell;
    }
    std::printf("%s\n", line.c_str());
  }
  return 0;
}
