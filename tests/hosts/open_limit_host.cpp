// Opening with the desktop's opener under an address-space limit, as
// `ulimit -v` or a container sets one (built without the sanitizers:
// tests/CMakeLists.txt). xdg-open is whatever PATH names first (the test's
// stand-in, which appends its argument to a log). It opens one URL with the
// free room taken away but 64 KiB, then one with the room given back, and
// says for each whether memory refused it; Qt's own opening, which would
// fork the whole process, only counts what it was asked for. Or (threads)
// every thread start is refused with EAGAIN while the first URL is opened,
// as a limit of the user's processes would refuse it (which root is not
// held to): pthread_create is this program's own. Lines:
//   open <name> refused|limit|asked
//   qt <number of URLs Qt's opening was asked for>
// Usage: open_limit_host <the log the stand-in appends its argument to> [threads]
#include "address_space.h"
#include "platform/DesktopServices.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QObject>
#include <QUrl>

#include <dlfcn.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <string_view>

namespace {

std::atomic<bool> refuseThreads{false};

} // namespace

extern "C" int pthread_create(pthread_t *thread, const pthread_attr_t *attr, void *(*routine)(void *), void *arg) {
  using TCreate = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);
  static const auto create = reinterpret_cast<TCreate>(::dlsym(RTLD_NEXT, "pthread_create"));
  if (refuseThreads || !create) return EAGAIN;
  return create(thread, attr, routine, arg);
}

using namespace ombrix;

namespace {

class TQtOpening : public QObject {
  Q_OBJECT
public:
  int Asked = 0;
public slots:
  void Open(const QUrl &) { ++Asked; }
};

void Open(const char *name) {
  const char *answer = "asked";
  try {
    OpenUrlWithDesktop(QUrl(QStringLiteral("file:///") + QString::fromLatin1(name)));
  } catch (const std::bad_alloc &) {
    answer = "refused";
  } catch (const TThreadRefused &) {
    answer = "limit";
  }
  std::printf("open %s %s\n", name, answer);
  std::fflush(stdout);
}

// Once the stand-in has logged the last name opened (the programs start in
// the order asked, so a failed start of an earlier one has been handed to
// this thread), says how often Qt's opening was asked.
int End(const std::string &log, const char *last, const TQtOpening &qt) {
  for (int i = 0; i < 30000; ++i) {
    std::ifstream in(log);
    const std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (logged.find(last) != std::string::npos) break;
    ::usleep(1000);
  }
  QCoreApplication::processEvents();
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  std::printf("qt %d\n", qt.Asked);
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) return 2;
  QGuiApplication app(argc, argv);
  TQtOpening qt;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &qt, "Open");

  const std::string log = argv[1];
  if (argc == 3 && std::string_view(argv[2]) == "threads") {
    refuseThreads = true;
    Open("at-the-limit");
    refuseThreads = false;
    Open("with-a-place");
    return End(log, "with-a-place", qt);
  }

  const size_t limit = AddressSpaceBytes() + (size_t{64} << 20);
  const rlimit as{limit, limit};
  if (::setrlimit(RLIMIT_AS, &as) != 0) return 3;
  const size_t free = limit - AddressSpaceBytes();
  const size_t take = free - (size_t{64} << 10);
  void *taken = ::mmap(nullptr, take, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (taken == MAP_FAILED) return 4;
  Open("without-room");
  ::munmap(taken, take);
  Open("with-room");
  return End(log, "with-room", qt);
}

#include "open_limit_host.moc"
