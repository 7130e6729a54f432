// A cell's whole value copied by the copy key (CopyWholeCellTexts) and served
// as another program asks for it, while memory is refused for real (built
// without the sanitizers: see tests/CMakeLists.txt). The value is <units>
// UTF-16 units of a title with letters of one, two, three and four bytes.
//
//   clipboard_host served <units>
//     Offscreen: copies, then refuses every allocation of the main thread
//     while it asks the clipboard's mime data for each text format as the
//     window system's serving does (QMimeData::data). One line a format:
//       <format> <same|differs|threw> refused <allocations refused>
//   clipboard_host serve <units> <after|before>
//     In a real X server: puts "before" on the clipboard, then copies the
//     value and limits the address space to what it holds with room for less
//     than a conversion of the value (after), or limits it first so that the
//     copy itself cannot be made (before). Then it serves the clipboard until
//     a line (or the end) comes on its standard input, or a minute passes:
//       value <bytes> <hash of the bytes>
//       before <bytes> <hash of the bytes>
//       copied told <memory messages> conversion <room for it 0|1>
//       served
//   clipboard_host read
//     In a real X server, as another program: reads the clipboard's text.
//       read <bytes> <hash of the bytes>
#include "address_space.h"
#include "controls/CellTexts.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMimeData>
#include <QSocketNotifier>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

thread_local bool mainThread = false;
std::atomic<bool> refuse{false};
std::atomic<long> refused{0};

bool NextAllocationFails() {
  if (!mainThread || !refuse.load(std::memory_order_relaxed)) return false;
  refused.fetch_add(1, std::memory_order_relaxed);
  return true;
}

} // namespace

#include "refusing_allocator.h"

using namespace ombrix;

namespace {

// FNV-1a over the bytes: the reader and the copier print the same for the
// same bytes.
uint64_t Hash(const QByteArray &bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

QString Title(qsizetype units) {
  // 1, 2, 3 and 4 bytes of UTF-8 (the last is two UTF-16 units).
  const QString piece = QString::fromUtf8("Night Drive \xC3\xA9\xE2\x98\xBE\xF0\x9F\x8E\xB5 ");
  QString title;
  title.reserve(units);
  while (title.size() + piece.size() <= units) title += piece;
  while (title.size() < units) title += QLatin1Char('x');
  return title;
}

// The view with the value in its one cell, the copy key wired as the
// program wires it.
struct TCopier {
  QStandardItemModel Model{1, 1};
  QTableView View;
  int Told = 0;
  explicit TCopier(const QString &value) {
    Model.setData(Model.index(0, 0), QStringLiteral("Night Drive"), Qt::DisplayRole);
    Model.setData(Model.index(0, 0), value, WholeTextRole);
    View.setModel(&Model);
    View.setCurrentIndex(Model.index(0, 0));
    CopyWholeCellTexts(View, [this] { ++Told; });
  }
  void PressCopy() {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
    QApplication::sendEvent(&View, &press);
  }
};

int Served(qsizetype units) {
  const QString value = Title(units);
  const QByteArray expected = value.toUtf8();
  TCopier copier(value);
  copier.PressCopy();
  const QMimeData *data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr) return 4;
  for (const QString &format : {QStringLiteral("text/plain"), QStringLiteral("text/plain;charset=utf-8")}) {
    QByteArray got;
    bool threw = false;
    refused = 0;
    refuse = true;
    try {
      got = data->data(format);
    } catch (const std::bad_alloc &) {
      threw = true;
    }
    refuse = false;
    std::printf("%s %s refused %ld\n", format.toUtf8().constData(),
                threw ? "threw" : (got == expected ? "same" : "differs"), refused.load());
  }
  return 0;
}

// Room for what the event handling needs, far less than a conversion.
constexpr size_t kServingRoomBytes = size_t{8} << 20;

void PrintBytes(const char *name, const QByteArray &bytes) {
  std::printf("%s %lld %016" PRIx64 "\n", name, static_cast<long long>(bytes.size()), Hash(bytes));
}

int Serve(qsizetype units, bool limitFirst) {
  const QString before = QStringLiteral("before");
  QGuiApplication::clipboard()->setText(before);
  const QString value = Title(units);
  PrintBytes("value", value.toUtf8());
  PrintBytes("before", before.toUtf8());
  TCopier copier(value);
  // The window system has made this program the owner, and its event
  // thread runs.
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 50);
  auto limit = [] {
    ::malloc_trim(0);
    const size_t bytes = AddressSpaceBytes() + kServingRoomBytes;
    const rlimit as{bytes, bytes};
    return ::setrlimit(RLIMIT_AS, &as) == 0;
  };
  if (limitFirst && !limit()) return 3;
  copier.PressCopy();
  if (!limitFirst && !limit()) return 3;
  // What Qt's conversion of the value would take first.
  void *conversion = std::malloc(static_cast<size_t>(value.size()) * 3);
  std::free(conversion);
  std::printf("copied told %d conversion %d\n", copier.Told, conversion ? 1 : 0);
  std::fflush(stdout);
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, qApp, &QCoreApplication::quit);
  QTimer::singleShot(60000, qApp, &QCoreApplication::quit);
  QApplication::exec();
  std::printf("served\n");
  return 0;
}

int Read() {
  QClipboard *clipboard = QGuiApplication::clipboard();
  const QMimeData *data = clipboard->mimeData();
  PrintBytes("read", data ? data->data(QStringLiteral("text/plain")) : QByteArray());
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  mainThread = true;
  if (argc < 2) return 2;
  const std::string mode = argv[1];
  if (mode == "served") qputenv("QT_QPA_PLATFORM", "offscreen");
  // One heap for every thread: a thread's own heap would reserve its room
  // under the limit.
  ::mallopt(M_ARENA_MAX, 1);
  QApplication app(argc, argv);
  if (mode == "served" && argc == 3) return Served(std::atoll(argv[2]));
  if (mode == "serve" && argc == 4) return Serve(std::atoll(argv[2]), std::strcmp(argv[3], "before") == 0);
  if (mode == "read") return Read();
  return 2;
}
