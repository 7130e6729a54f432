// Opening with the desktop's opener under an address-space limit, as
// `ulimit -v` or a container sets one (built without the sanitizers:
// tests/CMakeLists.txt). xdg-open is whatever PATH names first (the test's
// stand-in, which appends its argument to a log). It opens one URL with the
// free room taken away but 64 KiB, then one with the room given back, and
// says for each whether memory refused it; Qt's own opening, which would
// fork the whole process, only counts what it was asked for. Lines:
//   open <name> refused|asked
//   qt <number of URLs Qt's opening was asked for>
// Usage: open_limit_host <the log the stand-in appends its argument to>
#include "address_space.h"
#include "platform/DesktopServices.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QObject>
#include <QUrl>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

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
  bool refused = false;
  try {
    OpenUrlWithDesktop(QUrl(QStringLiteral("file:///") + QString::fromLatin1(name)));
  } catch (const std::bad_alloc &) {
    refused = true;
  }
  std::printf("open %s %s\n", name, refused ? "refused" : "asked");
  std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) return 2;
  QGuiApplication app(argc, argv);
  TQtOpening qt;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &qt, "Open");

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

  // The programs start in the order asked: once the stand-in has logged the
  // second, a failed start of the first has been handed to this thread.
  const std::string log = argv[1];
  for (int i = 0; i < 30000; ++i) {
    std::ifstream in(log);
    const std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (logged.find("with-room") != std::string::npos) break;
    ::usleep(1000);
  }
  QCoreApplication::processEvents();
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  std::printf("qt %d\n", qt.Asked);
  return 0;
}

#include "open_limit_host.moc"
