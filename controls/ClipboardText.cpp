#include "controls/ClipboardText.h"

#include "base/OBLRoomCheck.h"

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QString>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace ombrix {

std::unique_ptr<QMimeData> TextMimeData(QByteArray utf8) {
  utf8.squeeze();
  auto data = std::make_unique<QMimeData>();
  // Shared, not copied: both formats hold the same bytes.
  data->setData(QStringLiteral("text/plain"), utf8);
  data->setData(QStringLiteral("text/plain;charset=utf-8"), utf8);
  return data;
}

std::unique_ptr<QMimeData> TextMimeData(QStringView text) {
  // Qt's encoder takes the worst case first, three bytes a UTF-16 unit.
  CheckArrayRoom(static_cast<size_t>(text.size()) * 3);
  return TextMimeData(text.toUtf8());
}

namespace {

// Qt's X plugin serves the targets STRING and TEXT by converting the UTF-8
// to UTF-16 and that to Latin-1, inside its event handling, where a failed
// allocation ends the program. Where that room is not there, this refuses
// those targets before Qt sees the request: the requester may still ask
// UTF8_STRING, which is served from the held bytes.
//
// It also stands before Qt's serving of MULTIPLE, whose list of pairs Qt
// copies whole into room made for whole pairs only: a list that Qt would
// mishandle, or that is outsized, is refused before Qt reads it.
class TSelectionServingGuard : public QObject, public QAbstractNativeEventFilter {
public:
  TSelectionServingGuard(xcb_connection_t *connection, QObject *parent) : QObject(parent), connection_(connection) {
    text_ = Atom("TEXT");
    multiple_ = Atom("MULTIPLE");
    clipboard_ = Atom("CLIPBOARD");
  }

  bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override {
    if (eventType != "xcb_generic_event_t") return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_SELECTION_REQUEST) return false;
    auto *request = reinterpret_cast<xcb_selection_request_event_t *>(event);
    if (request->target == multiple_ && multiple_ != XCB_NONE) {
      // Qt reads the list again after this: what a requester writes in
      // between is not seen here. With a long text held, no list read here
      // can bound the conversions Qt would make of it, so none is served.
      if (HoldsLongText(request->selection) || !ListIsSound(*request)) {
        Refuse(*request);
        return true;
      }
      return false;
    }
    if (!IsLatin(request->target) || !ConversionCannotFit(request->selection)) return false;
    Refuse(*request);
    return true;
  }

private:
  xcb_atom_t Atom(const char *name) {
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, false, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
  }

  bool IsLatin(xcb_atom_t target) const { return target == XCB_ATOM_STRING || (target == text_ && text_ != XCB_NONE); }

  // The bytes of the text this program serves the selection from; 0 where
  // it does not own the selection. Throws std::bad_alloc.
  qsizetype HeldTextBytes(xcb_atom_t selection) const {
    QClipboard *clipboard = QGuiApplication::clipboard();
    QClipboard::Mode mode;
    if (selection == clipboard_ && clipboard->ownsClipboard())
      mode = QClipboard::Clipboard;
    else if (selection == XCB_ATOM_PRIMARY && clipboard->ownsSelection())
      mode = QClipboard::Selection;
    else
      return 0;
    const QMimeData *data = clipboard->mimeData(mode);
    // Our copies hold their bytes, so this asks no memory.
    return data ? data->data(QStringLiteral("text/plain")).size() : 0;
  }

  bool HoldsLongText(xcb_atom_t selection) const {
    try {
      return HeldTextBytes(selection) >= kLongBytes;
    } catch (const std::bad_alloc &) {
      return true;
    }
  }

  // Whether this program serves the selection from a long text and the
  // conversion's room (two bytes a character, then one, both held at once)
  // is not there now.
  bool ConversionCannotFit(xcb_atom_t selection) const {
    try {
      const qsizetype bytes = HeldTextBytes(selection);
      if (bytes < kLongBytes) return false;
      void *room = std::malloc(static_cast<size_t>(bytes) * 3 + kSlackBytes);
      std::free(room);
      return room == nullptr;
    } catch (const std::bad_alloc &) {
      return true; // a held text that cannot even be looked at cannot be converted
    }
  }

  // Whether the MULTIPLE's list is what Qt serves right: read whole at
  // once, 32-bit, whole pairs, at least one and at most kMaxPairs.
  bool ListIsSound(const xcb_selection_request_event_t &request) {
    if (request.property == XCB_NONE) return false;
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(connection_,
                               xcb_get_property(connection_, false, request.requestor, request.property,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxPairs * 2),
                               nullptr);
    const bool sound = reply != nullptr && reply->type != XCB_NONE && reply->format == 32 && reply->bytes_after == 0 &&
                       reply->value_len >= 2 && reply->value_len % 2 == 0;
    std::free(reply);
    return sound;
  }

  void Refuse(const xcb_selection_request_event_t &request) {
    // The server takes 32 bytes of every sent event.
    union {
      xcb_selection_notify_event_t notify;
      char bytes[32];
    } event{};
    event.notify.response_type = XCB_SELECTION_NOTIFY;
    event.notify.time = request.time;
    event.notify.requestor = request.requestor;
    event.notify.selection = request.selection;
    event.notify.target = request.target;
    event.notify.property = XCB_NONE;
    xcb_send_event(connection_, false, request.requestor, XCB_EVENT_MASK_NO_EVENT, event.bytes);
    xcb_flush(connection_);
  }

  static constexpr qsizetype kLongBytes = qsizetype{1} << 20;
  static constexpr size_t kSlackBytes = size_t{1} << 20;
  // A selection offers about ten targets and a requester has no need to ask
  // one twice: this leaves room for any list a requester makes, while a
  // list costs no more than as many single requests (each pair may convert
  // the whole selection), and a longer one is refused after reading 2 KiB.
  static constexpr uint32_t kMaxPairs = 256;
  xcb_connection_t *connection_;
  xcb_atom_t text_ = XCB_NONE, multiple_ = XCB_NONE, clipboard_ = XCB_NONE;
};

void PutOnClipboard(std::unique_ptr<QMimeData> data) {
  GuardSelectionServing();
  if (QClipboard *clipboard = QGuiApplication::clipboard()) clipboard->setMimeData(data.release());
}

} // namespace

void GuardSelectionServing() {
  static QPointer<TSelectionServingGuard> guard;
  if (guard || qGuiApp == nullptr) return;
  auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return;
  guard = new TSelectionServingGuard(x11->connection(), qGuiApp);
  qGuiApp->installNativeEventFilter(guard);
}

void PutTextOnClipboard(QStringView text) { PutOnClipboard(TextMimeData(text)); }

void PutUTF8OnClipboard(QByteArray utf8) { PutOnClipboard(TextMimeData(std::move(utf8))); }

} // namespace ombrix
