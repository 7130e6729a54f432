// What another program drops onto the main window: its "text/uri-list" read
// as bytes, paths that name no file told, and long paths shown as the list
// shows them. Under the window manager, a plain X client drops through the
// XDND protocol as a file manager does.
#include "app/Prog.h"
#include "app/ProgObj.h"
#include "base/OBLBasicStrings.h"
#include "base/OBLFileURL.h"
#include "base/OBLUnicodeShown.h"
#include "controls/OBLDialogs.h"
#include "filelist/FileListView.h"
#include "filelist/core/FileListArray.h"
#include "main_window_test.h"
#include "qt_test_util.h"
#include "recording_dialogs.h"
#include "refuse_room.h"
#include "test_util.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"
#include "window_manager_input.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>

using namespace ombrix;
using testutil::WriteFile;

namespace {

const std::string kNul(1, '\0');
const std::string kEllipsis = "\xE2\x80\xA6";

class Drops : public testutil::TMainWindowTest {
protected:
  static void SetUpTestSuite() {
    TMainWindowTest::SetUpTestSuite();
    // A screen the window fits on, so that it is not maximised at start.
    TOBTProgObj::SetDefaultScreenSizeSource([] { return QSize(1920, 1080); });
  }
  void SetUp() override {
    UseFreshConfigFolder("drops_config_");
    files_ = testutil::TestFolder("drops_files_");
  }
  // The notice of paths not searched, one of them, the first shown so.
  static std::string NotSearchedNotice(const std::string &shownFirst) {
    return StrReplaceAll(StrReplaceAll(TextTable[txFoldersOrPathsThatWereNot], "<N>", "1"), "<F>",
                         testutil::InMessage(shownFirst));
  }
  // A path of about the length given, of folders of 16 characters.
  std::string LongPath(size_t length) const {
    std::string path = files_ + "long";
    while (path.size() < length) path += "/0123456789abcde";
    return path;
  }
  std::string files_;
};

// A drop as Qt hands it to the window: the list's bytes as another program
// sent them.
void DropURIList(Tprog &prog, const std::string &uriList) {
  QMimeData data;
  data.setData("text/uri-list", QByteArray::fromStdString(uriList));
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&prog, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&prog, &drop);
}

TStrArray Paths(const TFileListCore &core) {
  TStrArray paths;
  for (int32_t i = 0; i < core.ItemCount(); ++i) paths.push_back(core.Item(i).FullPath());
  return paths;
}

} // namespace

// A file manager sends the bytes of a name that is no UTF-8 percent-encoded
// (caf%E9.txt): QUrl made U+FFFD of them and the file was "not found", while
// a folder search listed it. A line with a NUL byte was listed as the file
// after it with the size, date and sums of the one before it. A path of a
// mebibyte was laid out whole in the notice while the window waited.
TEST_F(Drops, AnotherProgramsURIListIsReadAsTheBytesOfItsPaths) {
  const std::string folder = files_ + "drop/";
  const std::string cafe = folder + "caf\xE9.txt";
  WriteFile(cafe, "latin-1 name");
  WriteFile(folder + "normal1.txt", "one");
  WriteFile(folder + "b.txt", "bee");
  const std::string longPath = LongPath(size_t{1} << 20);
  const struct {
    const char *what;
    std::string uriList;
    TStrArray added;
    std::string shownFirst; // the notice's path; empty: no notice
  } rows[] = {
      {"a name that is no UTF-8", FileURLFromPath(cafe) + "\r\n", {cafe}, ""},
      {"a name that is no UTF-8, LF and a comment", "# from a file manager\n" + FileURLFromPath(cafe) + "\n", {cafe},
       ""},
      {"a raw NUL in a line",
       "file://" + folder + "normal1.txt" + kNul + "file://" + folder + "b.txt\r\n", {},
       folder + "normal1.txt file://" + folder + "b.txt"},
      {"%00 in a line", "file://" + folder + "normal1.txt%00b.txt\r\n", {}, folder + "normal1.txt b.txt"},
      {"a path of a mebibyte", FileURLFromPath(longPath) + "\r\n", {},
       longPath.substr(0, kShownPartCodePoints) + kEllipsis},
  };
  auto prog = std::make_unique<Tprog>(QStringList());
  TFileListCore &core = prog->lv_files->Core();
  for (const auto &r : rows) {
    SCOPED_TRACE(r.what);
    testutil::TRecordingDialogs dialogs;
    const TScopedDialogProvider scoped(dialogs);
    core.RemoveAll();
    DropURIList(*prog, r.uriList);
    EXPECT_EQ(Paths(core), r.added);
    if (r.shownFirst.empty()) {
      EXPECT_TRUE(dialogs.Messages.empty()) << dialogs.LastText().substr(0, 300);
    } else {
      EXPECT_EQ(dialogs.Messages.size(), 1u);
      const std::string text = dialogs.LastText();
      EXPECT_TRUE(text == NotSearchedNotice(r.shownFirst)) << text.substr(0, 300) << " (" << text.size() << " bytes)";
    }
  }
  // The name dropped is the name a folder search lists: a drop of the folder
  // adds nothing more.
  testutil::TRecordingDialogs dialogs;
  const TScopedDialogProvider scoped(dialogs);
  core.RemoveAll();
  DropURIList(*prog, FileURLFromPath(cafe));
  DropURIList(*prog, FileURLFromPath(folder));
  EXPECT_EQ(core.ItemCount(), 3);
  const TStrArray paths = Paths(core);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), cafe), 1);
  EXPECT_TRUE(dialogs.Messages.empty()) << dialogs.LastText();
}

namespace {

// A drop whose "text/uri-list" Qt cannot hold: its buffer is refused as Qt
// refuses one, with std::bad_alloc (qBadAlloc).
class TUnreadableURIList : public QMimeData {
public:
  QStringList formats() const override { return {QStringLiteral("text/uri-list")}; }
  bool hasFormat(const QString &format) const override { return format == QStringLiteral("text/uri-list"); }

protected:
  QVariant retrieveData(const QString &, QMetaType) const override { throw std::bad_alloc(); }
};

} // namespace

// A drop that memory could not hold ended the program, and the list with it:
// std::bad_alloc left the window's drop handler. Its bytes (Qt's buffer for
// them) or its paths cannot be had here: the drop is refused, the list keeps
// its entries, and the notice says that memory ran out for Add Files. The
// window takes drops afterwards.
TEST_F(Drops, ADropThatMemoryCannotHoldIsRefusedAndTheListStays) {
  const TStrArray listed = MakeTextFiles(files_, "listed", 4, 10);
  const TStrArray dropped = MakeTextFiles(files_, "dropped", 3, 10);
  auto prog = std::make_unique<Tprog>(QStringList());
  TFileListCore &core = prog->lv_files->Core();
  prog->AddDroppedPaths(listed);
  ASSERT_EQ(Paths(core), listed);
  std::string list;
  for (const std::string &path : dropped) list += FileURLFromPath(path) + "\r\n";
  QMimeData readable;
  readable.setData("text/uri-list", QByteArray::fromStdString(list));
  TUnreadableURIList unreadable;
  const std::string notice =
      StrReplaceAll(TextTable[txMemoryRanOutSoThisCould], "<X>", TextTable[txAddFiles]);
  const struct {
    const char *what;
    const QMimeData *data;
    int refuse; // the room check refused (TRefuseRoom), 0: none
  } rows[] = {
      {"its bytes", &unreadable, 0},
      {"its first path", &readable, 1},
      {"its last path", &readable, 3},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.what);
    testutil::TRecordingDialogs dialogs;
    const TScopedDialogProvider scoped(dialogs);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, r.data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(prog.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, r.data, Qt::LeftButton, Qt::NoModifier);
    {
      const TRefuseRoom room(r.refuse);
      QApplication::sendEvent(prog.get(), &drop);
      EXPECT_EQ(TRefuseRoom::refused, r.refuse > 0);
    }
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(Paths(core), listed);
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_EQ(dialogs.Messages[0].Caption, TextTable[txError]);
    EXPECT_EQ(dialogs.Messages[0].Text, notice);
  }
  testutil::TRecordingDialogs dialogs;
  const TScopedDialogProvider scoped(dialogs);
  DropURIList(*prog, list);
  TStrArray all = listed;
  all.insert(all.end(), dropped.begin(), dropped.end());
  EXPECT_EQ(Paths(core), all);
  EXPECT_TRUE(dialogs.Messages.empty()) << dialogs.LastText();
}

// A path of 131,000 characters on the command line beside a folder: the
// notice showed it whole, laid out for a quarter of a minute. It shows its
// first part as the list does.
TEST_F(Drops, ALongPathOnTheCommandLineIsShownAsItsFirstPart) {
  const std::string folder = files_ + "folder";
  WriteFile(folder + "/a.txt", "a");
  WriteFile(folder + "/b.txt", "b");
  const std::string longPath = LongPath(131000);
  testutil::TRecordingDialogs dialogs;
  const TScopedDialogProvider scoped(dialogs);
  auto prog = std::make_unique<Tprog>(
      QStringList{QString::fromStdString(folder), QString::fromStdString(longPath)});
  EXPECT_EQ(prog->lv_files->Core().ItemCount(), 2);
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  const std::string &text = dialogs.Messages[0].Text;
  EXPECT_TRUE(text == NotSearchedNotice(longPath.substr(0, kShownPartCodePoints) + kEllipsis))
      << text.substr(0, 300) << " (" << text.size() << " bytes)";
  EXPECT_LT(text.size(), kShownPartCodePoints + 512);
}

// --- Drops through the XDND protocol -------------------------------------------------------------

namespace {

// What a drop did, as the dragging program saw it.
struct TXdndOutcome {
  std::string Failure; // empty when the protocol ran to its end
  bool Accepted = false;         // the window's XdndStatus took the drop
  int Served = 0;                // requests for the list that were answered
  bool FinishedAccepted = false; // the window's XdndFinished said it took it
};

// Another program with plain xcb on a connection of its own: drags a
// "text/uri-list" over a window that is XdndAware, drops it, serves the list
// from the selection XdndSelection as the window asks for it, and waits for
// XdndFinished. Runs on a thread of its own, so that the window's program
// goes on with its events meanwhile.
class TXdndSource {
public:
  TXdndSource() : connection_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(connection_)) return;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    root_ = screen->root;
    window_ = xcb_generate_id(connection_);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &events);
    xcb_flush(connection_);
  }
  ~TXdndSource() { xcb_disconnect(connection_); }
  TXdndSource(const TXdndSource &) = delete;
  TXdndSource &operator=(const TXdndSource &) = delete;

  // Drops the list at a point of the target window (its own coordinates).
  TXdndOutcome Drop(xcb_window_t target, QPoint point, const std::string &uriList, int milliseconds) {
    TXdndOutcome outcome;
    if (xcb_connection_has_error(connection_)) return Failed(outcome, "no X connection");
    const xcb_atom_t uriListAtom = Atom("text/uri-list"), selection = Atom("XdndSelection");
    const uint32_t version = AwareVersion(target);
    if (version < 3) return Failed(outcome, "the window has no XdndAware of version 3 or later");
    if (uriList.size() + 64 > size_t{xcb_get_maximum_request_length(connection_)} * 4)
      return Failed(outcome, "the list does not fit one request");
    xcb_translate_coordinates_reply_t *at = xcb_translate_coordinates_reply(
        connection_,
        xcb_translate_coordinates(connection_, target, root_, static_cast<int16_t>(point.x()),
                                  static_cast<int16_t>(point.y())),
        nullptr);
    if (at == nullptr) return Failed(outcome, "the window's place is unknown");
    const uint32_t rootPoint = (uint32_t(uint16_t(at->dst_x)) << 16) | uint16_t(at->dst_y);
    free(at);
    const xcb_timestamp_t time = ServerTime();
    xcb_set_selection_owner(connection_, window_, selection, time);

    const uint32_t use = std::min<uint32_t>(version, 5);
    Send(target, "XdndEnter", {window_, use << 24, uriListAtom, 0, 0});
    Send(target, "XdndPosition", {window_, 0, rootPoint, time, Atom("XdndActionCopy")});
    xcb_flush(connection_);

    bool dropped = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (xcb_connection_has_error(connection_)) return Failed(outcome, "the X connection broke");
      xcb_generic_event_t *event = xcb_poll_for_event(connection_);
      if (event == nullptr) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      const uint8_t type = event->response_type & 0x7F;
      if (type == XCB_SELECTION_REQUEST) {
        if (Serve(*reinterpret_cast<xcb_selection_request_event_t *>(event), selection, uriListAtom, uriList))
          ++outcome.Served;
      } else if (type == XCB_CLIENT_MESSAGE) {
        const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
        if (message->type == Atom("XdndStatus") && !dropped) {
          outcome.Accepted = (message->data.data32[1] & 1) != 0;
          dropped = true;
          if (outcome.Accepted) {
            Send(target, "XdndDrop", {window_, 0, time, 0, 0});
          } else {
            Send(target, "XdndLeave", {window_, 0, 0, 0, 0});
            free(event);
            return Failed(outcome, "the window refused the drop");
          }
          xcb_flush(connection_);
        } else if (message->type == Atom("XdndFinished")) {
          outcome.FinishedAccepted = (message->data.data32[1] & 1) != 0;
          free(event);
          return outcome;
        }
      }
      free(event);
    }
    return Failed(outcome, dropped ? "no XdndFinished in time: the window hangs" : "no XdndStatus in time");
  }

private:
  static TXdndOutcome &Failed(TXdndOutcome &outcome, const char *why) {
    outcome.Failure = why;
    return outcome;
  }
  xcb_atom_t Atom(const char *name) {
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, false, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    free(reply);
    return atom;
  }
  uint32_t AwareVersion(xcb_window_t target) {
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, false, target, Atom("XdndAware"), XCB_ATOM_ATOM, 0, 1), nullptr);
    uint32_t version = 0;
    if (reply != nullptr && reply->type == XCB_ATOM_ATOM && xcb_get_property_value_length(reply) >= 4)
      std::memcpy(&version, xcb_get_property_value(reply), 4);
    free(reply);
    return version;
  }
  // The server's time now: the time of a change to a property of our own.
  xcb_timestamp_t ServerTime() {
    const xcb_atom_t property = Atom("OMBRIX_XDND_TIME");
    xcb_change_property(connection_, XCB_PROP_MODE_APPEND, window_, property, XCB_ATOM_STRING, 8, 0, "");
    xcb_flush(connection_);
    while (xcb_generic_event_t *event = xcb_wait_for_event(connection_)) {
      const bool notify = (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY &&
                          reinterpret_cast<xcb_property_notify_event_t *>(event)->atom == property;
      const xcb_timestamp_t time = notify ? reinterpret_cast<xcb_property_notify_event_t *>(event)->time : 0;
      free(event);
      if (notify) return time;
    }
    return XCB_CURRENT_TIME;
  }
  void Send(xcb_window_t to, const char *type, std::array<uint32_t, 5> data) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = to;
    message.type = Atom(type);
    std::copy(data.begin(), data.end(), message.data.data32);
    xcb_send_event(connection_, false, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
  }
  // Answers one request for the selection: the list as its bytes, anything
  // else refused. True when the list was handed over.
  bool Serve(const xcb_selection_request_event_t &request, xcb_atom_t selection, xcb_atom_t uriListAtom,
             const std::string &uriList) {
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = XCB_NONE;
    const bool serve = request.selection == selection && request.target == uriListAtom;
    if (serve) {
      notify.property = request.property != XCB_NONE ? request.property : request.target;
      xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, notify.property, uriListAtom, 8,
                          static_cast<uint32_t>(uriList.size()), uriList.data());
    }
    xcb_send_event(connection_, false, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&notify));
    xcb_flush(connection_);
    return serve;
  }

  xcb_connection_t *connection_;
  xcb_window_t root_ = 0, window_ = 0;
};

// The window's notice as the user sees it: its text, and a picture of it
// with the window manager's frame.
struct TNoticeSeen {
  bool Shown = false;
  QString Text;
};

// The drop from another program's thread while this one runs the window's
// events; a notice that the drop brings is looked at, pictured (when
// screenshot is given) and closed with its OK. A window that does not end
// the drop within a minute hangs: the test program ends then with a
// failure, since the test cannot go on while the window's thread is stuck.
TXdndOutcome DropThroughXdnd(Tprog &prog, const std::string &uriList, TNoticeSeen &notice,
                             const std::string &screenshot) {
  constexpr int kNoHangMilliseconds = 60000;
  QWidget *viewport = prog.lv_files->viewport();
  const QPoint point = viewport->mapTo(&prog, viewport->rect().center());
  const auto target = static_cast<xcb_window_t>(prog.winId());
  TXdndOutcome outcome;
  std::atomic<bool> done{false}, collected{false};
  std::thread source([&] {
    TXdndSource xdnd;
    outcome = xdnd.Drop(target, point, uriList, kNoHangMilliseconds);
    done = true;
    // The window's thread looks at the outcome within moments unless it is stuck.
    for (int i = 0; i < 500 && !collected; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!collected) {
      std::fprintf(stderr, "FAILED: the drop did not end within %d s: %s\n", kNoHangMilliseconds / 1000,
                   outcome.Failure.c_str());
      std::fflush(stderr);
      std::_Exit(1);
    }
  });
  QTimer answer;
  answer.setInterval(10);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget *dialog = QApplication::activeModalWidget();
    if (dialog == nullptr) return;
    answer.stop();
    (void)QTest::qWaitForWindowExposed(dialog, 5000);
    QTest::qWait(200);
    notice.Shown = true;
    for (const QLabel *label : dialog->findChildren<QLabel *>()) notice.Text += label->text();
    if (!screenshot.empty()) {
      // From the screen, with the window manager's frame around the notice.
      QDir().mkpath(OMBRIX_SCREENSHOT_DIR);
      const QRect frame = dialog->frameGeometry();
      QPixmap shot = dialog->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
      shot.save(QString::fromStdString(std::string(OMBRIX_SCREENSHOT_DIR) + "/" + screenshot + ".png"));
    }
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) button->click();
  });
  answer.start();
  while (!done) QTest::qWait(10);
  collected = true;
  source.join();
  answer.stop();
  return outcome;
}

// The characters of the text without the marks that isolate the path on
// each line and without the line breaks.
QString WithoutMarksAndBreaks(QString text) {
  text.remove(QRegularExpression(QStringLiteral("[\\x{2066}-\\x{2069}\\n]")));
  return text;
}

} // namespace

// The drops of the first test, from another program through the window
// system: the name that is no UTF-8 is added with its bytes, the line with
// a NUL adds nothing and is told, and the notice of a path of a mebibyte
// comes without the window hanging and shows at most the list's part of it.
TEST_F(Drops, AnotherProgramDropsThroughXdndUnderWindowManager) {
  OMBRIX_REQUIRE_WINDOW_MANAGER();
  const std::string folder = files_ + "xdnd/";
  const std::string cafe = folder + "caf\xE9.txt";
  WriteFile(cafe, "latin-1 name");
  WriteFile(folder + "normal1.txt", "one");
  WriteFile(folder + "b.txt", "bee");
  const std::string longPath = LongPath(size_t{1} << 20);
  auto prog = std::make_unique<Tprog>(QStringList());
  prog->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(prog.get(), 5000));
  QTest::qWait(200);
  TFileListCore &core = prog->lv_files->Core();

  {
    SCOPED_TRACE("a name that is no UTF-8");
    TNoticeSeen notice;
    const TXdndOutcome outcome = DropThroughXdnd(*prog, FileURLFromPath(cafe) + "\r\n", notice, "");
    EXPECT_EQ(outcome.Failure, "");
    EXPECT_TRUE(outcome.Accepted);
    EXPECT_GE(outcome.Served, 1);
    EXPECT_TRUE(outcome.FinishedAccepted);
    EXPECT_EQ(Paths(core), TStrArray{cafe});
    EXPECT_FALSE(notice.Shown) << notice.Text.toStdString();
  }
  {
    SCOPED_TRACE("a line with a NUL byte");
    core.RemoveAll();
    TNoticeSeen notice;
    const std::string line = "file://" + folder + "normal1.txt" + kNul + "file://" + folder + "b.txt\r\n";
    const TXdndOutcome outcome = DropThroughXdnd(*prog, line, notice, "drop_notice_nul_path");
    EXPECT_EQ(outcome.Failure, "");
    EXPECT_GE(outcome.Served, 1);
    EXPECT_EQ(core.ItemCount(), 0) << (core.ItemCount() > 0 ? core.Item(0).FullPath() : "");
    EXPECT_TRUE(notice.Shown);
    const QString shown = WithoutMarksAndBreaks(notice.Text);
    EXPECT_TRUE(shown.contains(QString::fromStdString(folder + "normal1.txt file://" + folder + "b.txt")))
        << notice.Text.toStdString();
    EXPECT_FALSE(shown.contains(QChar(0)));
  }
  {
    SCOPED_TRACE("a path of a mebibyte");
    core.RemoveAll();
    TNoticeSeen notice;
    const TXdndOutcome outcome =
        DropThroughXdnd(*prog, FileURLFromPath(longPath) + "\r\n", notice, "drop_notice_long_path");
    EXPECT_EQ(outcome.Failure, "");
    EXPECT_GE(outcome.Served, 1);
    EXPECT_EQ(core.ItemCount(), 0);
    EXPECT_TRUE(notice.Shown);
    // The path's start, then "…"; of the path no more than the list shows.
    const QString shown = WithoutMarksAndBreaks(notice.Text);
    EXPECT_TRUE(shown.contains(QString::fromStdString(longPath.substr(0, 1000)))) << shown.left(300).toStdString();
    EXPECT_TRUE(shown.contains(QString::fromStdString(kEllipsis)));
    EXPECT_LE(shown.size(), qsizetype{kShownPartCodePoints} + 512) << shown.size();
  }
  // The window still takes drops.
  core.RemoveAll();
  TNoticeSeen notice;
  EXPECT_EQ(DropThroughXdnd(*prog, FileURLFromPath(folder + "b.txt"), notice, "").Failure, "");
  EXPECT_EQ(Paths(core), TStrArray{folder + "b.txt"});
}
