#include "platform/DesktopServices.h"

#include "base/OBLFileURL.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>

#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdint>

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

// Waits for a started program so that it leaves no zombie; the program may
// run as long as the one it opens.
void *ReapChild(void *pid) {
  while (::waitpid(static_cast<pid_t>(reinterpret_cast<intptr_t>(pid)), nullptr, 0) < 0 && errno == EINTR) {
  }
  return nullptr;
}

void ReapLater(pid_t pid) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return;
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  // Without a thread the zombie stays until the program ends.
  (void)pthread_create(&thread, &attr, ReapChild, reinterpret_cast<void *>(static_cast<intptr_t>(pid)));
  pthread_attr_destroy(&attr);
}

// Qt opens through the desktop portal there.
bool InSandbox() { return QFileInfo::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP"); }

} // namespace

bool StartDetached(const TStrArray &arguments, int64_t *pid) {
  constexpr size_t kMaxArguments = 15;
  if (arguments.empty() || arguments.size() > kMaxArguments || arguments[0].empty()) return false;
  // The arguments as exec takes them, in no memory of our own.
  char *argv[kMaxArguments + 1];
  for (size_t i = 0; i < arguments.size(); ++i) argv[i] = const_cast<char *>(arguments[i].c_str());
  argv[arguments.size()] = nullptr;

  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0) return false;
  // The program gets a session of its own, no blocked signals, and SIGPIPE
  // as programs expect it.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t child = 0;
  const int failed = posix_spawnp(&child, argv[0], nullptr, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  if (failed != 0) return false;
  ReapLater(child);
  if (pid) *pid = child;
  return true;
}

bool OpenUrlWithDesktop(const QUrl &url) {
  if (!url.isValid()) return false;
  if (!InSandbox() && StartDetached({"xdg-open", url.toEncoded().toStdString()})) return true;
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
