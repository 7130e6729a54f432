#pragma once
// Desktop services for files: open with the default application, copy to the
// clipboard as a file list, and show the file manager's properties window.
// Paths leave only as file URLs (every byte outside the unreserved set
// percent-encoded, so names with blanks, quotes, newlines or bytes that are no
// valid UTF-8 survive) or as D-Bus arguments; no shell is ever involved, so a
// name beginning with "-" is just a name.
//
// The file list's widget layer adapts this class to the file-list core's
// desktop-services interface. The hooks let tests record instead of acting.
#include "base/OBLBasicTypes.h"
#include "base/OBLThreadLimit.h"

#include <QByteArray>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QMimeData;

namespace ombrix {

// "file://" and the percent-encoded path bytes ("/" kept).
QByteArray FileUrlFromPath(std::string_view path);

// The clipboard content for files: text/uri-list (one URL per line, CR LF),
// x-special/gnome-copied-files ("copy", or "cut" for drop effect 2, then one
// URL per line) and text/plain (the paths as they are, one per line).
std::unique_ptr<QMimeData> FilesToMimeData(const TStrArray &paths, int32_t dropEffect);

// Starts a program with the given arguments (the first names the program,
// looked up in PATH) in a session of its own, and returns at once. One
// thread of this process starts the programs one after the other, in the
// order they were asked for, and reaps each when it ends; it holds nothing
// per running program and ends when none is left to start or to wait for.
// The start is posix_spawn's: a fork would first copy the page tables of a
// process that holds a large list, and the start itself, which shares the
// memory until the program runs, waits for the program to be loaded. A start
// that the process limit refuses while programs of ours run waits for one of
// them to end, and the later starts wait behind it; it is given up when none
// of them has ended for kProcessLimitPatience. Where the program cannot
// start, failed runs on the main thread with the errno (EAGAIN: the process
// limit). False for arguments that name no program or more than 15
// arguments; std::bad_alloc where memory refuses the start, TThreadRefused
// where the process limit refuses the thread that starts the programs, and
// nothing runs then.
bool StartDetached(const TStrArray &arguments, std::function<void(int error)> failed = {});

// Seams of the starter for tests, which run as root, whom the process limit
// does not hold.
struct TStarterTestHooks {
  // Asked before each start with the number of programs of ours not yet
  // reaped; an errno it returns is the start's answer, and nothing starts.
  // Null: the program is started.
  int (*SpawnAnswer)(size_t running) = nullptr;
  std::chrono::milliseconds Patience = kProcessLimitPatience;
};
void SetStarterTestHooks(const TStarterTestHooks &hooks);

// Opens a URL with the desktop's default program, as QDesktopServices does on
// X11 and Wayland (xdg-open), but started by StartDetached, whose
// std::bad_alloc and TThreadRefused come through. In a sandbox (Flatpak, Snap), which opens
// through a portal, or where xdg-open is missing or cannot run,
// QDesktopServices opens it; not where memory or the process limit refused
// the start: Qt's opening forks the whole process. Such a refusal is told on
// standard error by its cause.
bool OpenUrlWithDesktop(const QUrl &url);

// Qt talks to the buses through a thread of its own, started at their first
// use and waited for there (on a desktop the window's menu bar asks the
// session bus for a global menu as it is made): where the system refuses
// that thread, for ever. Started here, from a thread of Qt's pool, which
// waits for it instead (the start keeps the pool's threads, so no other
// thread is needed); false when it has not answered within waitMs. Once
// started, it runs as long as the program.
bool StartBusThread(int waitMs);

class TDesktopServices {
public:
  TDesktopServices();

  // std::bad_alloc where memory refuses the start, TThreadRefused where the
  // process limit does (see StartDetached).
  bool OpenFileWithDefaultApp(const std::string &path);
  // Needs a QGuiApplication.
  void CopyFilesToClipboard(const TStrArray &paths, int32_t dropEffect);
  // org.freedesktop.FileManager1.ShowItemProperties([url], ""); when that call
  // fails, the fallback hook (the program's own properties dialog) gets the path.
  void ShowFileProperties(const std::string &path);

  // Opening a URL; OpenUrlWithDesktop by default.
  std::function<bool(const QUrl &url)> OpenUrl;
  // The D-Bus call with the URL; true when the file manager answered.
  std::function<bool(const QString &url)> CallShowItemProperties;
  std::function<void(const std::string &path)> PropertiesFallback;
};

} // namespace ombrix
