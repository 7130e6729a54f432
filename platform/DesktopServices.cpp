#include "platform/DesktopServices.h"

#include "base/OBLFileURL.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QStandardPaths>
#include <QStringList>

#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <memory>
#include <new>
#include <utility>

extern char **environ;

namespace ombrix {

namespace {

bool DBusShowItemProperties(const QString &url) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItemProperties"));
  call << QStringList{url} << QString();
  const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
  return reply.type() == QDBusMessage::ReplyMessage;
}

constexpr size_t kMaxArguments = 15;

// A program to start, handed to the thread that starts it.
struct TDetachedStart {
  TStrArray Arguments;
  std::function<void()> Failed;
};

// Starts the program as posix_spawn does: the child shares this process's
// memory until it runs the program, and only the calling thread waits for
// that. It gets a session of its own, no blocked signals, and SIGPIPE as
// programs expect it.
bool Spawn(const TStrArray &arguments, pid_t &child) {
  char *argv[kMaxArguments + 1];
  for (size_t i = 0; i < arguments.size(); ++i) argv[i] = const_cast<char *>(arguments[i].c_str());
  argv[arguments.size()] = nullptr;
  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0) return false;
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  const int failed = posix_spawnp(&child, argv[0], nullptr, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  return failed == 0;
}

// The starting thread: it also waits for the program, which may run as long
// as the one it opens, so that it leaves no zombie.
void *RunDetachedStart(void *data) {
  const std::unique_ptr<TDetachedStart> start(static_cast<TDetachedStart *>(data));
  pid_t child = 0;
  if (Spawn(start->Arguments, child)) {
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  } else if (start->Failed) {
    if (QCoreApplication *app = QCoreApplication::instance())
      QMetaObject::invokeMethod(app, std::move(start->Failed), Qt::QueuedConnection);
  }
  return nullptr;
}

// Qt opens through the desktop portal there.
bool InSandbox() { return QFileInfo::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP"); }

} // namespace

bool StartDetached(const TStrArray &arguments, std::function<void()> failed) {
  if (arguments.empty() || arguments.size() > kMaxArguments || arguments[0].empty()) return false;
  std::unique_ptr<TDetachedStart> start;
  try {
    start.reset(new TDetachedStart{arguments, std::move(failed)});
  } catch (const std::bad_alloc &) {
    return false;
  }
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  const bool started = pthread_create(&thread, &attr, RunDetachedStart, start.get()) == 0;
  pthread_attr_destroy(&attr);
  if (started) start.release();
  return started;
}

bool OpenUrlWithDesktop(const QUrl &url) {
  if (!url.isValid()) return false;
  if (!InSandbox() && !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty() &&
      StartDetached({"xdg-open", url.toEncoded().toStdString()}, [url] { QDesktopServices::openUrl(url); }))
    return true;
  return QDesktopServices::openUrl(url);
}

QByteArray FileUrlFromPath(std::string_view path) { return QByteArray::fromStdString(FileURLFromPath(path)); }

std::unique_ptr<QMimeData> FilesToMimeData(const TStrArray &paths, int32_t dropEffect) {
  QByteArray uriList, gnome(dropEffect == 2 ? "cut" : "copy"), plain;
  for (size_t i = 0; i < paths.size(); ++i) {
    const QByteArray url = FileUrlFromPath(paths[i]);
    uriList += url + "\r\n";
    gnome += "\n" + url;
    if (i > 0) plain += '\n';
    plain += QByteArray(paths[i].data(), static_cast<qsizetype>(paths[i].size()));
  }
  auto mime = std::make_unique<QMimeData>();
  mime->setData(QStringLiteral("text/uri-list"), uriList);
  mime->setData(QStringLiteral("x-special/gnome-copied-files"), gnome);
  mime->setData(QStringLiteral("text/plain"), plain);
  return mime;
}

TDesktopServices::TDesktopServices()
    : OpenUrl(OpenUrlWithDesktop),
      CallShowItemProperties(DBusShowItemProperties) {}

bool TDesktopServices::OpenFileWithDefaultApp(const std::string &path) {
  if (path.empty() || !OpenUrl) return false;
  return OpenUrl(QUrl::fromEncoded(FileUrlFromPath(path), QUrl::StrictMode));
}

void TDesktopServices::CopyFilesToClipboard(const TStrArray &paths, int32_t dropEffect) {
  if (paths.empty() || QGuiApplication::clipboard() == nullptr) return;
  QGuiApplication::clipboard()->setMimeData(FilesToMimeData(paths, dropEffect).release());
}

void TDesktopServices::ShowFileProperties(const std::string &path) {
  const QString url = QString::fromLatin1(FileUrlFromPath(path));
  if (CallShowItemProperties && CallShowItemProperties(url)) return;
  if (PropertiesFallback) PropertiesFallback(path);
}

} // namespace ombrix
