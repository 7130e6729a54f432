// The program as main() runs it, built without the sanitizers
// (tests/CMakeLists.txt), for the tests of its start under an address-space
// limit. With OMBRIX_LEAVE_ROOM=<bytes> set, the room left once the start's
// checks have passed is taken down to that many bytes before the window is
// built, as if something had taken it meanwhile; with OMBRIX_REFUSE_WINDOW
// set, the window's building meets std::bad_alloc at its start. With
// OMBRIX_REFUSE_THREADS=application every thread start is refused from the
// application object on, as a limit of the user's processes would refuse it
// (which root is not held to); with OMBRIX_REFUSE_THREADS=window from the
// window's building on, and once the window is shown all shown windows are
// painted at once and the line "ombrix: painted" printed; with
// OMBRIX_REFUSE_THREADS=offmain the starts asked for by any thread but the
// main one are refused from the application object on (Qt's bus thread, which
// the start has a thread of its own start). Started with the
// one parameter --address-space, it prints the address space it takes at its
// start, in KiB, and ends. With OMBRIX_OWN_SELECTION set, Qt's own setText
// makes it the owner of the text selection before the window is built.
#include "address_space.h"
#include "app/ProgStart.h"

#include <QApplication>
#include <QClipboard>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

std::atomic<bool> refuseThreads{false};
std::atomic<bool> refuseOffMain{false};
pthread_t mainThread;

} // namespace

extern "C" int pthread_create(pthread_t *thread, const pthread_attr_t *attr, void *(*routine)(void *), void *arg) {
  using TCreate = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);
  static const auto create = reinterpret_cast<TCreate>(::dlsym(RTLD_NEXT, "pthread_create"));
  if (refuseThreads || (refuseOffMain && !pthread_equal(pthread_self(), mainThread)) || !create) return EAGAIN;
  return create(thread, attr, routine, arg);
}

namespace {

void LeaveRoom(size_t bytes) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
  const size_t used = AddressSpaceBytes();
  if (limit.rlim_cur <= used + bytes) return;
  const size_t take = (limit.rlim_cur - used - bytes) & ~size_t{4095};
  // Never touched: it takes address space and nothing else.
  ::mmap(nullptr, take, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
}

} // namespace

int main(int argc, char **argv) {
  mainThread = pthread_self();
  if (argc == 2 && std::strcmp(argv[1], "--address-space") == 0) {
    std::printf("%zu\n", AddressSpaceBytes() >> 10);
    return 0;
  }
  ombrix::TProgramStartSeams seams;
  if (const char *leave = std::getenv("OMBRIX_LEAVE_ROOM"))
    seams.BeforeWindow = [bytes = std::strtoull(leave, nullptr, 10)] { LeaveRoom(bytes); };
  if (std::getenv("OMBRIX_REFUSE_WINDOW")) seams.BeforeWindow = [] { throw std::bad_alloc(); };
  if (std::getenv("OMBRIX_OWN_SELECTION"))
    seams.BeforeWindow = [] { QGuiApplication::clipboard()->setText("Night Drive", QClipboard::Selection); };
  if (const char *refuse = std::getenv("OMBRIX_REFUSE_THREADS")) {
    if (std::strcmp(refuse, "application") == 0) seams.AfterApplication = [] { refuseThreads = true; };
    if (std::strcmp(refuse, "offmain") == 0) seams.AfterApplication = [] { refuseOffMain = true; };
    if (std::strcmp(refuse, "window") == 0) {
      seams.BeforeWindow = [] {
        refuseThreads = true;
        // Runs once the event loop runs, the window shown.
        QTimer::singleShot(0, [] {
          for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible()) (void)window->grab();
          std::printf("ombrix: painted\n");
          std::fflush(stdout);
        });
      };
    }
  }
  return ombrix::RunProgram(argc, argv, seams);
}
