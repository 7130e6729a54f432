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
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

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

// Starts the program as posix_spawn does: the child shares this process's
// memory until it runs the program, and only the calling thread waits for
// that. It gets a session of its own, no blocked signals, and SIGPIPE as
// programs expect it. 0 or the errno of the failed start.
int Spawn(const TStrArray &arguments, pid_t &child) {
  char *argv[kMaxArguments + 1];
  for (size_t i = 0; i < arguments.size(); ++i) argv[i] = const_cast<char *>(arguments[i].c_str());
  argv[arguments.size()] = nullptr;
  posix_spawnattr_t attr;
  if (const int error = posix_spawnattr_init(&attr); error != 0) return error;
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  const int error = posix_spawnp(&child, argv[0], nullptr, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  return error;
}

// A program to start.
struct TDetachedStart {
  TStrArray Arguments;
  std::function<void(int error)> Failed;
};

// The one thread that starts the programs, one after the other in the order
// they were asked for (posix_spawn returns once the program runs), and reaps
// them: also between starts, since every program that ended and waits to be
// reaped counts against the user's process limit. It runs while it has
// programs to start or to wait for and ends after that; it never waits for
// a child it did not start (QProcess reaps its own), so it looks at its
// children now and then instead of sleeping in waitpid: a program may run as
// long as what it opened.
class TStarter {
public:
  static TStarter &Instance() {
    // Never destroyed: the thread may still use it while the program exits.
    static TStarter *starter = new TStarter;
    return *starter;
  }

  // Throws std::bad_alloc where memory refuses the request or the thread.
  void Add(TDetachedStart start) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(start));
    if (running_) {
      wake_.notify_one();
      return;
    }
    pthread_attr_t attr;
    int error = pthread_attr_init(&attr);
    if (error == 0) {
      pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
      pthread_attr_setstacksize(&attr, 256 * 1024);
      pthread_t thread;
      error = pthread_create(&thread, &attr, Run, this);
      pthread_attr_destroy(&attr);
    }
    if (error != 0) {
      queue_.pop_back();
      throw std::bad_alloc();
    }
    running_ = true;
  }

private:
  using TClock = std::chrono::steady_clock;

  static void *Run(void *data) {
    static_cast<TStarter *>(data)->Work();
    return nullptr;
  }

  void Work() {
    // Children that ended leave no zombie for longer than this.
    constexpr auto kLongestLook = std::chrono::milliseconds(1000);
    auto look = std::chrono::milliseconds(10);
    std::unique_lock lock(mutex_);
    for (;;) {
      while (!queue_.empty()) {
        TDetachedStart start = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        StartOne(start);
        look = std::chrono::milliseconds(10);
        lock.lock();
        if (TClock::now() >= nextReap_) Reap();
      }
      Reap();
      if (children_.empty() && queue_.empty()) {
        running_ = false;
        return;
      }
      if (wake_.wait_for(lock, look) == std::cv_status::timeout) look = std::min(look * 2, kLongestLook);
    }
  }

  // Called without the lock held.
  void StartOne(TDetachedStart &start) {
    pid_t child = 0;
    int error = Spawn(start.Arguments, child);
    // The process limit reached: programs of ours that ended may be what
    // holds it.
    if (error == EAGAIN && ReapNow()) error = Spawn(start.Arguments, child);
    if (error == 0) {
      try {
        std::lock_guard lock(mutex_);
        children_.push_back(child);
      } catch (const std::bad_alloc &) {
        // No room to note it: waiting here is all that is left.
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
      }
      return;
    }
    if (!start.Failed) return;
    QCoreApplication *app = QCoreApplication::instance();
    if (app == nullptr) return;
    try {
      QMetaObject::invokeMethod(
          app, [failed = std::move(start.Failed), error] { failed(error); }, Qt::QueuedConnection);
    } catch (const std::bad_alloc &) {
      std::fputs("ombrix: a program could not be started\n", stderr);
    }
  }

  // Without the lock held; true when a child was reaped.
  bool ReapNow() {
    std::lock_guard lock(mutex_);
    const size_t before = children_.size();
    Reap();
    return children_.size() < before;
  }

  // With the lock held. A look costs a call per child still running: while
  // programs are started, the next look waits so long that looking takes a
  // twentieth of the time at most. The cost is this thread's own time: on a
  // busy machine the wall clock would count the time others ran, and the
  // looks would fall behind the starts.
  void Reap() {
    const std::chrono::nanoseconds start = ThreadTime();
    std::erase_if(children_, [](pid_t child) {
      pid_t done;
      while ((done = ::waitpid(child, nullptr, WNOHANG)) < 0 && errno == EINTR) {
      }
      return done != 0;
    });
    const std::chrono::nanoseconds cost = ThreadTime() - start;
    nextReap_ = TClock::now() + std::chrono::duration_cast<TClock::duration>(cost * 20);
  }

  static std::chrono::nanoseconds ThreadTime() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<TDetachedStart> queue_;
  std::vector<pid_t> children_;
  TClock::time_point nextReap_{};
  bool running_ = false;
};

bool MemoryRefused(int error) { return error == ENOMEM || error == EAGAIN; }

// Qt opens through the desktop portal there.
bool InSandbox() { return QFileInfo::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP"); }

} // namespace

bool StartDetached(const TStrArray &arguments, std::function<void(int error)> failed) {
  if (arguments.empty() || arguments.size() > kMaxArguments || arguments[0].empty()) return false;
  TStarter::Instance().Add(TDetachedStart{arguments, std::move(failed)});
  return true;
}

bool OpenUrlWithDesktop(const QUrl &url) {
  if (!url.isValid()) return false;
  if (InSandbox() || QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
    return QDesktopServices::openUrl(url);
  // Qt's opening forks this whole process, which memory would refuse as
  // well, or which would take the last room: not tried when memory refused.
  return StartDetached({"xdg-open", url.toEncoded().toStdString()}, [url](int error) {
    if (!MemoryRefused(error))
      QDesktopServices::openUrl(url);
    else
      std::fprintf(stderr, "ombrix: memory ran out, so %s was not opened\n", url.toEncoded().constData());
  });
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
