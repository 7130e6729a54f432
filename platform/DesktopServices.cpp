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
#include <QSemaphore>
#include <QStandardPaths>
#include <QStringList>
#include <QThreadPool>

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
#include <optional>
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
// programs to start or to wait for and ends after that; it never reaps a
// child it did not start (QProcess reaps its own and reads its exit status),
// so it looks at its children now and then instead of sleeping in waitpid: a
// program may run as long as what it opened.
//
// A start that the process limit refuses while programs of ours run waits,
// looking as often as between starts, until one of them ends, and is tried
// again; the queue waits behind it. Once none has ended for the patience,
// that start and each after it that is refused are given up, until one ends
// or the queue is done.
class TStarter {
public:
  static TStarter &Instance() {
    // Never destroyed: the thread may still use it while the program exits.
    static TStarter *starter = new TStarter;
    return *starter;
  }

  // Throws std::bad_alloc where memory refuses the request or the thread,
  // TThreadRefused where the process limit refuses the thread.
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
      pthread_attr_setstacksize(&attr, kStackBytes);
      pthread_t thread;
      error = pthread_create(&thread, &attr, Run, this);
      pthread_attr_destroy(&attr);
    }
    if (error != 0) {
      queue_.pop_back();
      if (error == EAGAIN && StackFindsRoom(kStackBytes)) throw TThreadRefused();
      throw std::bad_alloc();
    }
    running_ = true;
  }

  void SetTestHooks(const TStarterTestHooks &hooks) {
    std::lock_guard lock(mutex_);
    hooks_ = hooks;
  }

private:
  using TClock = std::chrono::steady_clock;
  using TLock = std::unique_lock<std::mutex>;

  // The shortest spacing of looks while nothing is started.
  static constexpr std::chrono::milliseconds kFirstLook{10};
  static constexpr size_t kStackBytes = 256 * 1024;

  static void *Run(void *data) {
    static_cast<TStarter *>(data)->Work();
    return nullptr;
  }

  void Work() {
    auto look = TClock::duration(kFirstLook);
    TLock lock(mutex_);
    for (;;) {
      while (!queue_.empty()) {
        TDetachedStart start = std::move(queue_.front());
        queue_.pop_front();
        StartOne(start, lock);
        look = kFirstLook;
        if (TClock::now() >= nextReap_) Reap();
      }
      stalledSince_.reset();
      const size_t reaped = Reap();
      if (children_.empty()) {
        running_ = false;
        return;
      }
      // While nothing ends, the looks grow apart: the less so the more
      // programs run (they may all end at once), but far enough that looking
      // costs a hundredth of the time at most. One program is looked at once
      // a second, a hundred every 10 ms, a thousand long-running ones about
      // every 30 ms.
      const TClock::duration longest = std::clamp<TClock::duration>(
          std::max<TClock::duration>(std::chrono::seconds(1) / static_cast<int64_t>(children_.size()),
                                     std::chrono::duration_cast<TClock::duration>(lookCost_ * 100)),
          kFirstLook, std::chrono::seconds(1));
      look = reaped > 0 ? kFirstLook : std::min<TClock::duration>(look * 2, longest);
      wake_.wait_for(lock, std::max<TClock::duration>(look, nextReap_ - TClock::now()));
    }
  }

  // With the lock held; lets it go while the program starts.
  int Start(const TStrArray &arguments, pid_t &child, TLock &lock) {
    if (hooks_.SpawnAnswer != nullptr)
      if (const int error = hooks_.SpawnAnswer(children_.size()); error != 0) return error;
    lock.unlock();
    const int error = Spawn(arguments, child);
    lock.lock();
    return error;
  }

  // With the lock held.
  void StartOne(TDetachedStart &start, TLock &lock) {
    pid_t child = 0;
    int error = Start(start.Arguments, child, lock);
    // The process limit reached: programs of ours that ended may be what
    // holds it; else one of ours that runs may end.
    if (error == EAGAIN && Reap() > 0) error = Start(start.Arguments, child, lock);
    while (error == EAGAIN && !children_.empty()) {
      const TClock::time_point now = TClock::now();
      if (!stalledSince_)
        stalledSince_ = now;
      else if (now - *stalledSince_ >= hooks_.Patience)
        break;
      wake_.wait_for(lock, std::max<TClock::duration>(kFirstLook, nextReap_ - now));
      if (Reap() > 0) error = Start(start.Arguments, child, lock);
    }
    if (error == 0) {
      stalledSince_.reset();
      try {
        children_.push_back(child);
      } catch (const std::bad_alloc &) {
        // No room to note it: waiting here is all that is left.
        lock.unlock();
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        lock.lock();
      }
      return;
    }
    QCoreApplication *app = QCoreApplication::instance();
    if (!start.Failed || app == nullptr) return;
    lock.unlock();
    try {
      QMetaObject::invokeMethod(
          app, [failed = std::move(start.Failed), error] { failed(error); }, Qt::QueuedConnection);
    } catch (const std::bad_alloc &) {
      std::fputs("ombrix: a program could not be started\n", stderr);
    }
    lock.lock();
  }

  // With the lock held; the number of children reaped. Each is reaped by
  // its pid. Whether any child has ended is seen first without reaping it,
  // in one call however many run; only then is each of ours asked, a call
  // per child: the next look waits so long that looking takes a twentieth
  // of the time at most. The cost is this thread's own time: on a busy
  // machine the wall clock would count the time others ran, and the looks
  // would fall behind the starts.
  size_t Reap() {
    const std::chrono::nanoseconds start = ThreadTime();
    const size_t before = children_.size();
    if (AnyChildEnded())
      std::erase_if(children_, [](pid_t child) {
        pid_t done;
        while ((done = ::waitpid(child, nullptr, WNOHANG)) < 0 && errno == EINTR) {
        }
        return done != 0;
      });
    lookCost_ = ThreadTime() - start;
    nextReap_ = TClock::now() + std::chrono::duration_cast<TClock::duration>(lookCost_ * 20);
    const size_t reaped = before - children_.size();
    if (reaped > 0) stalledSince_.reset();
    return reaped;
  }

  // A child of this process (ours or not) that ended and waits to be reaped,
  // left as it is.
  static bool AnyChildEnded() {
    siginfo_t info{};
    int result;
    while ((result = ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT)) < 0 && errno == EINTR) {
    }
    return result < 0 ? errno != ECHILD : info.si_pid != 0;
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
  std::chrono::nanoseconds lookCost_{};
  // Since when starts are refused for the process limit and none of ours ended.
  std::optional<TClock::time_point> stalledSince_;
  TStarterTestHooks hooks_;
  bool running_ = false;
};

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
  // Qt's opening forks this whole process, which memory or the process
  // limit would refuse as well, or which would take the last room: not
  // tried after such a refusal.
  return StartDetached({"xdg-open", url.toEncoded().toStdString()}, [url](int error) {
    const char *cause = error == EAGAIN ? "the process limit was reached" : error == ENOMEM ? "memory ran out" : nullptr;
    if (cause != nullptr)
      std::fprintf(stderr, "ombrix: %s, so %s was not opened\n", cause, url.toEncoded().constData());
    else
      QDesktopServices::openUrl(url);
  });
}

bool StartBusThread(int waitMs) {
  auto answered = std::make_shared<QSemaphore>();
  try {
    QThreadPool::globalInstance()->start([answered] {
      // No bus at this address: the request goes to Qt's thread, which
      // answers at once that it cannot connect.
      const QString name = QStringLiteral("ombrix-bus-thread");
      (void)QDBusConnection::connectToBus(QStringLiteral("disabled:"), name);
      QDBusConnection::disconnectFromBus(name);
      answered->release();
    });
  } catch (const std::bad_alloc &) {
    return false;
  }
  return answered->tryAcquire(1, waitMs);
}

void SetStarterTestHooks(const TStarterTestHooks &hooks) { TStarter::Instance().SetTestHooks(hooks); }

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
