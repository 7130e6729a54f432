// Kept apart from the Qt code: the X headers define names such as KeyPress.
#include "window_manager_input.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QtGlobal>

#ifdef OMBRIX_XTEST
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#endif

namespace testutil {

#ifdef OMBRIX_XTEST
namespace {

// The test's own connection beside Qt's, kept for the whole run.
Display *Connection() {
  static Display *display = [] {
    Display *d = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (d != nullptr && !XTestQueryExtension(d, &event, &error, &major, &minor)) {
      XCloseDisplay(d);
      d = nullptr;
    }
    return d;
  }();
  return display;
}

} // namespace

std::string WindowManagerUnavailable() {
  if (qEnvironmentVariableIsEmpty("OMBRIX_WINDOW_MANAGER"))
    return "runs under Xvfb and openbox only (ctest -R '^wm\\.')";
  if (Connection() == nullptr) return "no X server with XTEST at DISPLAY";
  return {};
}

bool WaitForWindowManager(int milliseconds) {
  Display *d = Connection();
  if (d == nullptr) return false;
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  QDeadlineTimer deadline(milliseconds);
  do {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    const int status = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format,
                                          &count, &after, &data);
    const bool announced = status == Success && type == XA_WINDOW && count == 1;
    if (data != nullptr) XFree(data);
    if (announced) return true;
    QThread::msleep(20);
  } while (!deadline.hasExpired());
  return false;
}

namespace {

void PressKey(KeySym key) {
  Display *d = Connection();
  if (d == nullptr) return;
  const KeyCode code = XKeysymToKeycode(d, key);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  XFlush(d);
}

} // namespace

void PressEscape() { PressKey(XK_Escape); }

void PressReturn() { PressKey(XK_Return); }

void ClickAt(QPoint global, int button) {
  Display *d = Connection();
  if (d == nullptr) return;
  XTestFakeMotionEvent(d, -1, global.x(), global.y(), CurrentTime);
  XTestFakeButtonEvent(d, static_cast<unsigned>(button), True, CurrentTime);
  XTestFakeButtonEvent(d, static_cast<unsigned>(button), False, CurrentTime);
  XFlush(d);
}

namespace {

// A window property of the root window read as 32-bit values.
std::vector<unsigned long> RootProperty(const char *name, Atom type) {
  std::vector<unsigned long> values;
  Display *d = Connection();
  if (d == nullptr) return values;
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  const int status = XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, name, False), 0, 4096, False, type,
                                        &actual, &format, &count, &after, &data);
  if (status == Success && actual == type && format == 32 && data != nullptr) {
    // Xlib hands 32-bit values out as longs.
    const auto *longs = reinterpret_cast<const unsigned long *>(data);
    values.assign(longs, longs + count);
  }
  if (data != nullptr) XFree(data);
  return values;
}

} // namespace

void CloseThroughWindowManager(unsigned long window) {
  Display *d = Connection();
  if (d == nullptr) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(d, "_NET_CLOSE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  event.xclient.data.l[1] = 2; // from the user, as through a pager or a task bar
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(d);
}

std::vector<unsigned long> StackingOrder() { return RootProperty("_NET_CLIENT_LIST_STACKING", XA_WINDOW); }

unsigned long ActiveWindow() {
  const std::vector<unsigned long> active = RootProperty("_NET_ACTIVE_WINDOW", XA_WINDOW);
  return active.empty() ? 0 : active[0];
}

std::string AskMultiple(const char *selection, int atoms) {
  Display *d = Connection();
  if (d == nullptr) return "no answer";
  const Window window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const Atom targets = XInternAtom(d, "TARGETS", False), property = XInternAtom(d, "OMBRIX_TARGETS", False);
  const Atom list = XInternAtom(d, "OMBRIX_PAIRS", False);
  // Xlib takes 32-bit values as longs.
  std::vector<long> pairs(static_cast<size_t>(atoms));
  for (size_t i = 0; i < pairs.size(); ++i) pairs[i] = static_cast<long>(i % 2 ? property : targets);
  XChangeProperty(d, window, list, XInternAtom(d, "ATOM_PAIR", False), 32, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(pairs.data()), atoms);
  XConvertSelection(d, XInternAtom(d, selection, False), XInternAtom(d, "MULTIPLE", False), list, window,
                    CurrentTime);
  XFlush(d);
  std::string answer = "no answer";
  QDeadlineTimer deadline(10000);
  while (!deadline.hasExpired()) {
    XEvent event;
    if (!XCheckTypedWindowEvent(d, window, SelectionNotify, &event)) {
      QThread::msleep(10);
      continue;
    }
    answer = event.xselection.property == None ? "refused" : "served";
    break;
  }
  XDestroyWindow(d, window);
  XFlush(d);
  return answer;
}

#else

std::string WindowManagerUnavailable() { return "built without the X test extension (libxtst-dev)"; }
bool WaitForWindowManager(int) { return false; }
void PressEscape() {}
void PressReturn() {}
void ClickAt(QPoint, int) {}
std::string AskMultiple(const char *, int) { return "no answer"; }
void CloseThroughWindowManager(unsigned long) {}
std::vector<unsigned long> StackingOrder() { return {}; }
unsigned long ActiveWindow() { return 0; }

#endif

} // namespace testutil
