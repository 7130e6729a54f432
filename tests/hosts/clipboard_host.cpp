// A cell's whole value copied by the copy key (CopyWholeCellTexts) and served
// as another program asks for it, while memory is refused for real (built
// without the sanitizers: see tests/CMakeLists.txt). The value is <units>
// UTF-16 units of a title with letters of one, two, three and four bytes.
// Built a second time with the sanitizers (OMBRIX_SANITIZED_HOST), it only
// serves with no limit and asks: there, what Qt's serving writes is checked.
//
//   clipboard_host served <units>
//     Offscreen: copies, then refuses every allocation of the main thread
//     while it asks the clipboard's mime data for each text format as the
//     window system's serving does (QMimeData::data). One line a format:
//       <format> <same|differs|threw> refused <allocations refused>
//   clipboard_host serve <units> <after|before|none>
//     In a real X server: puts "before" on the clipboard, then copies the
//     value and limits the address space to what it holds with room for less
//     than a conversion of the value (after), or limits it first so that the
//     copy itself cannot be made (before), or not at all (none). Then it
//     serves the clipboard until a line (or the end) comes on its standard
//     input, or a minute passes:
//       value <bytes> <hash of the bytes>
//       before <bytes> <hash of the bytes>
//       latin1 <bytes> <hash of the value's Latin-1 bytes, "?" for the rest>
//       copied told <memory messages> conversion <room for it 0|1>
//       served
//   clipboard_host read
//     In a real X server, as another program: reads the clipboard's text.
//       read <bytes> <hash of the bytes>
//   clipboard_host ask <STRING|TEXT|MULTIPLE> [<atoms> <format> [<last target>]]
//   clipboard_host ask MULTIPLE texts
//     In a real X server, as another program with plain xcb: asks the
//     clipboard for the target STRING or TEXT, or for a MULTIPLE of the
//     pairs STRING and TARGETS (as clipboard managers ask), or of a list of
//     <atoms> atoms (pairs of TARGETS and a property, the last target
//     <last target> where given) written in <format> bits, or of the five
//     text targets, each into a property of its own; then for UTF8_STRING.
//     It waits half a minute for each answer:
//       <string|text> <refused|<bytes> <hash of the bytes>>
//       multiple <refused|string <refused|<bytes> <hash>> targets <refused|served>>
//       multiple <refused|served>    (for a list of <atoms>)
//       multiple texts <targets served with bytes> served <bytes> <hash>
//         (the bytes of the UTF8_STRING pair)
//       utf8 <refused|<bytes> <hash of the bytes>>
//     or "no answer" in the place of a line.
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

#include <xcb/xcb.h>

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
#include <vector>

namespace {

thread_local bool mainThread = false;
std::atomic<bool> refuse{false};
std::atomic<long> refused{0};

#ifndef OMBRIX_SANITIZED_HOST
bool NextAllocationFails() {
  if (!mainThread || !refuse.load(std::memory_order_relaxed)) return false;
  refused.fetch_add(1, std::memory_order_relaxed);
  return true;
}
#endif

} // namespace

#ifndef OMBRIX_SANITIZED_HOST
#include "refusing_allocator.h"
#endif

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

#ifndef OMBRIX_SANITIZED_HOST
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
#endif

// Room for what the event handling needs, far less than a conversion.
constexpr size_t kServingRoomBytes = size_t{8} << 20;

// "<bytes> <hash of the bytes>"
std::string Described(const QByteArray &bytes) {
  char line[64];
  std::snprintf(line, sizeof line, "%lld %016" PRIx64, static_cast<long long>(bytes.size()), Hash(bytes));
  return line;
}

void PrintBytes(const char *name, const QByteArray &bytes) { std::printf("%s %s\n", name, Described(bytes).c_str()); }

enum class TLimit { After, Before, None };

int Serve(qsizetype units, TLimit when) {
  const QString before = QStringLiteral("before");
  QGuiApplication::clipboard()->setText(before);
  const QString value = Title(units);
  PrintBytes("value", value.toUtf8());
  PrintBytes("before", before.toUtf8());
  PrintBytes("latin1", value.toLatin1());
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
  if (when == TLimit::Before && !limit()) return 3;
  copier.PressCopy();
  if (when == TLimit::After && !limit()) return 3;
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

// Another program's request as xcb makes it, without Qt's reader (which
// asks only UTF8_STRING for text).
class TAsker {
public:
  TAsker() : connection_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(connection_)) return;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
  }
  ~TAsker() { xcb_disconnect(connection_); }
  bool Connected() const { return window_ != XCB_NONE; }
  xcb_atom_t Atom(const char *name) {
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, false, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
  }
  void SetPairs(xcb_atom_t property, const std::vector<xcb_atom_t> &pairs, uint8_t format = 32) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, property, Atom("ATOM_PAIR"), format,
                        static_cast<uint32_t>(pairs.size() * sizeof(xcb_atom_t) / (format / 8)), pairs.data());
  }
  // The property the owner answered with: XCB_NONE for a refusal, -1 for no
  // answer within half a minute.
  long Convert(xcb_atom_t target, xcb_atom_t property) {
    xcb_convert_selection(connection_, window_, Atom("CLIPBOARD"), target, property, XCB_CURRENT_TIME);
    xcb_flush(connection_);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000 && !xcb_connection_has_error(connection_)) {
      xcb_generic_event_t *event = xcb_poll_for_event(connection_);
      if (event == nullptr) {
        ::usleep(10000);
        continue;
      }
      long answer = -2;
      if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY)
        answer = reinterpret_cast<xcb_selection_notify_event_t *>(event)->property;
      std::free(event);
      if (answer != -2) return answer;
    }
    return -1;
  }
  QByteArray Property(xcb_atom_t property, xcb_atom_t *type = nullptr) {
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, false, window_, property, XCB_GET_PROPERTY_TYPE_ANY, 0, uint32_t{1} << 24),
        nullptr);
    QByteArray bytes;
    if (reply) bytes = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                                  xcb_get_property_value_length(reply));
    if (type) *type = reply ? reply->type : XCB_NONE;
    std::free(reply);
    return bytes;
  }

private:
  xcb_connection_t *connection_;
  xcb_window_t window_ = XCB_NONE;
};

// "<name> <refused|<bytes> <hash>>" of one target asked alone.
std::string AskAlone(TAsker &asker, xcb_atom_t target, const char *name) {
  const xcb_atom_t property = asker.Atom("OMBRIX_ALONE");
  const long answer = asker.Convert(target, property);
  if (answer == -1) return "no answer";
  return std::string(name) + " " + (answer == XCB_NONE ? "refused" : Described(asker.Property(property)));
}

int Ask(const std::string &target, long atoms, int format, const std::string &last) {
  TAsker asker;
  if (!asker.Connected()) return 3;
  const xcb_atom_t stringProperty = asker.Atom("OMBRIX_STRING");
  std::string line;
  if (target == "STRING") {
    line = AskAlone(asker, XCB_ATOM_STRING, "string");
  } else if (target == "TEXT") {
    line = AskAlone(asker, asker.Atom("TEXT"), "text");
  } else if (target == "MULTIPLE" && atoms > 0) {
    const xcb_atom_t pairsProperty = asker.Atom("OMBRIX_PAIRS"), targets = asker.Atom("TARGETS"),
                     targetsProperty = asker.Atom("OMBRIX_TARGETS");
    std::vector<xcb_atom_t> list(static_cast<size_t>(atoms));
    for (size_t i = 0; i < list.size(); ++i) list[i] = i % 2 ? targetsProperty : targets;
    if (!last.empty()) list[(list.size() - 1) & ~size_t{1}] = asker.Atom(last.c_str());
    asker.SetPairs(pairsProperty, list, static_cast<uint8_t>(format));
    const long answer = asker.Convert(asker.Atom("MULTIPLE"), pairsProperty);
    line = answer == -1 ? "no answer" : answer == XCB_NONE ? "multiple refused" : "multiple served";
  } else if (target == "MULTIPLE" && last == "texts") {
    // The five text targets in one request, as a clipboard manager takes a copy.
    const char *const names[] = {"UTF8_STRING", "STRING", "TEXT", "text/plain", "text/plain;charset=utf-8"};
    std::vector<xcb_atom_t> list, properties;
    for (const char *name : names) {
      properties.push_back(asker.Atom(("OMBRIX_TEXT_" + std::to_string(properties.size())).c_str()));
      list.push_back(asker.Atom(name));
      list.push_back(properties.back());
    }
    const xcb_atom_t pairsProperty = asker.Atom("OMBRIX_PAIRS");
    asker.SetPairs(pairsProperty, list);
    const long answer = asker.Convert(asker.Atom("MULTIPLE"), pairsProperty);
    if (answer == -1 || answer == XCB_NONE) {
      line = answer == -1 ? "no answer" : "multiple refused";
    } else {
      const QByteArray pairs = asker.Property(pairsProperty);
      int served = 0;
      for (size_t k = 0; k < properties.size(); ++k) {
        xcb_atom_t atom = XCB_NONE;
        if (pairs.size() >= qsizetype(k + 1) * 8) std::memcpy(&atom, pairs.constData() + k * 8 + 4, sizeof atom);
        if (atom != XCB_NONE && !asker.Property(properties[k]).isEmpty()) ++served;
      }
      line = "multiple texts " + std::to_string(served) + " served " + Described(asker.Property(properties[0]));
    }
  } else if (target == "MULTIPLE") {
    const xcb_atom_t pairsProperty = asker.Atom("OMBRIX_PAIRS"), targetsProperty = asker.Atom("OMBRIX_TARGETS");
    asker.SetPairs(pairsProperty, {XCB_ATOM_STRING, stringProperty, asker.Atom("TARGETS"), targetsProperty});
    const long answer = asker.Convert(asker.Atom("MULTIPLE"), pairsProperty);
    if (answer == -1) {
      line = "no answer";
    } else if (answer == XCB_NONE) {
      line = "multiple refused";
    } else {
      // The owner sets a pair's property to None where it refuses it.
      const QByteArray pairs = asker.Property(pairsProperty);
      auto pairProperty = [&](int pair) {
        xcb_atom_t atom = XCB_NONE;
        if (pairs.size() >= (pair + 1) * 8) std::memcpy(&atom, pairs.constData() + pair * 8 + 4, sizeof atom);
        return atom;
      };
      xcb_atom_t targetsType = XCB_NONE;
      (void)asker.Property(targetsProperty, &targetsType);
      line = "multiple string " +
             (pairProperty(0) == XCB_NONE ? "refused" : Described(asker.Property(stringProperty))) + " targets " +
             (pairProperty(1) != XCB_NONE && targetsType != XCB_NONE ? "served" : "refused");
    }
  } else {
    return 2;
  }
  std::printf("%s\n", line.c_str());
  std::printf("%s\n", AskAlone(asker, asker.Atom("UTF8_STRING"), "utf8").c_str());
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
#ifndef OMBRIX_SANITIZED_HOST
  if (mode == "served" && argc == 3) return Served(std::atoll(argv[2]));
#endif
  if (mode == "serve" && argc == 4) {
    const std::string when = argv[3];
    return Serve(std::atoll(argv[2]), when == "before" ? TLimit::Before : when == "none" ? TLimit::None : TLimit::After);
  }
  if (mode == "read") return Read();
  if (mode == "ask" && argc == 3) return Ask(argv[2], 0, 32, "");
  if (mode == "ask" && argc == 4 && std::string(argv[3]) == "texts") return Ask(argv[2], 0, 32, "texts");
  if (mode == "ask" && (argc == 5 || argc == 6))
    return Ask(argv[2], std::atol(argv[3]), std::atoi(argv[4]), argc == 6 ? argv[5] : "");
  return 2;
}
