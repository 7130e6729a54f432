#include "app/OBTInstanceManager.h"

#include "base/OBLBasicStrings.h"
#include "base/OBLConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <string_view>

namespace ombrix {

namespace {

// Makes the names ours alone; the same in every build of the program.
constexpr std::string_view kInstanceIdentifier = "VW7Q2K9XOMBR4LST3NP";
static_assert(kInstanceIdentifier.size() == 19);
constexpr int32_t kHeaderBytes = 8;

std::string DefaultFolder() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && runtime.startsWith('/') && QFileInfo(QString::fromUtf8(runtime)).isDir())
    return runtime.toStdString();
  std::string name = QCoreApplication::applicationName().toStdString();
  if (name.empty()) name = "Ombrix";
  const std::string folder = GetUserConfigFolder(name);
  if (!folder.empty()) QDir().mkpath(QString::fromStdString(folder));
  return folder;
}

std::string JoinPath(const std::string &folder, const std::string &name) {
  return QDir(QString::fromStdString(folder)).filePath(QString::fromStdString(name)).toStdString();
}

} // namespace

// A connected client of the first instance and what it has sent so far.
struct TInstanceManager::TClient {
  QByteArray buffer;
  QTimer *deadline = nullptr;
};

TInstanceManager::TInstanceManager(const std::string &progID, QWidget *window) : window_(window) {
  const std::string idPart = FilterChars(progID, true, true, true, true);
  mutexName_ = "OBM" + idPart + "M" + std::string(kInstanceIdentifier);
  serverName_ = "OBM" + idPart + "F" + std::string(kInstanceIdentifier);
  const QStringList arguments = QCoreApplication::arguments();
  for (qsizetype i = 1; i < arguments.size(); ++i) CommandLineParams.push_back(arguments[i].toStdString());
}

TInstanceManager::~TInstanceManager() {
  // A later instance takes itself off the first one's count; the first
  // instance's server closes with this object, so nothing reaches it later.
  if (toFirst_ && counted_) {
    QByteArray delta(4, '\0');
    qToLittleEndian<int32_t>(-1, delta.data());
    SendFrame(kInstanceCountFrame, delta);
  }
  delete toFirst_;
  toFirst_ = nullptr;
  if (server_) {
    server_->close();
    delete server_;
    server_ = nullptr;
  }
}

std::string TInstanceManager::LockFilePath() const { return JoinPath(Folder, mutexName_); }
std::string TInstanceManager::ServerPath() const { return JoinPath(Folder, serverName_); }
bool TInstanceManager::IsListening() const { return server_ && server_->isListening(); }

bool TInstanceManager::HasBatchParam() const {
  for (const std::string &p : CommandLineParams)
    if (p == "-cl" || p == "-batch") return true;
  return false;
}

bool TInstanceManager::CheckForOtherInstance() {
  if (Folder.empty()) Folder = DefaultFolder();
  if (Folder.empty()) return true;
  bool result = true;
  if (!lock_) {
    lock_ = std::make_unique<QLockFile>(QString::fromStdString(LockFilePath()));
    // Only a dead owner makes the lock stale, never its age.
    lock_->setStaleLockTime(0);
    result = !lock_->tryLock(0);
  }
  if (result) {
    // Only an answered hand-over ends this instance: a first instance that
    // is not listening, is full or drops us would lose the command line.
    if (!ConnectToFirst()) return false;
    QByteArray delta(4, '\0');
    qToLittleEndian<int32_t>(1, delta.data());
    counted_ = SendFrame(kInstanceCountFrame, delta);
    if (!counted_) return false;
    if (EnableNewInstanceNotifyProc && !(DisableNewInstanceNotifyProcForBatchVersion && HasBatchParam()))
      SendFrame(kInstanceNotifyFrame, {});
    if (SetFirstInstanceToForeground) SendFrame(kInstanceForegroundFrame, {});
    if (SendParamsToFistInstanceAutomatically && !SendParamsToFirstInstance()) return false;
    return result;
  }
  // First instance: a socket left by a crashed one is ours to remove, since
  // we hold the lock now.
  const QString path = QString::fromStdString(ServerPath());
  QLocalServer::removeServer(path);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (server_->listen(path)) {
    connect(server_, &QLocalServer::newConnection, this, &TInstanceManager::AcceptClients);
    count_ = 1;
  }
  return result;
}

bool TInstanceManager::ConnectToFirst() {
  if (toFirst_ && toFirst_->state() == QLocalSocket::ConnectedState) return true;
  delete toFirst_;
  toFirst_ = new QLocalSocket();
  toFirst_->connectToServer(QString::fromStdString(ServerPath()));
  if (toFirst_->waitForConnected(ReplyTimeoutMs)) return true;
  delete toFirst_;
  toFirst_ = nullptr;
  return false;
}

// Blocking on purpose: only an instance that is about to end sends.
bool TInstanceManager::SendFrame(uint32_t identifier, const QByteArray &data) {
  if (!toFirst_ || toFirst_->state() != QLocalSocket::ConnectedState) return false;
  toFirst_->write(Frame(identifier, data));
  QElapsedTimer clock;
  clock.start();
  while (toFirst_->bytesToWrite() > 0)
    if (!toFirst_->waitForBytesWritten(int(std::max<qint64>(1, ReplyTimeoutMs - clock.elapsed())))) return false;
  while (toFirst_->bytesAvailable() < 1) {
    const qint64 left = ReplyTimeoutMs - clock.elapsed();
    if (left <= 0 || !toFirst_->waitForReadyRead(int(left))) return false;
  }
  char reply = 0;
  return toFirst_->getChar(&reply) && reply == 1;
}

bool TInstanceManager::SendParamsToFirstInstance() {
  if (CommandLineParams.empty()) return true;
  if (!ConnectToFirst()) return false;
  return SendFrame(kInstanceParamsFrame, EncodeParams(CommandLineParams));
}

void TInstanceManager::AcceptClients() {
  while (QLocalSocket *socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (clients_ >= kInstanceMaxClients) {
      socket->abort();
      continue;
    }
    ++clients_;
    // Qt reads ahead of us only this far; the rest waits in the system.
    socket->setReadBufferSize(kInstanceMaxFrameBytes + kHeaderBytes);
    auto client = std::make_shared<TClient>();
    client->deadline = new QTimer(socket);
    client->deadline->setSingleShot(true);
    client->deadline->setInterval(ConnectionTimeoutMs);
    connect(client->deadline, &QTimer::timeout, socket, [socket] { socket->abort(); });
    connect(socket, &QObject::destroyed, this, [this, client] {
      --clients_;
      buffered_ -= client->buffer.size();
    });
    // The deadline runs from the connection for the whole of it: a client
    // that trickles its bytes, or sends frame after frame, keeps no place
    // longer than one that sends nothing.
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, client] {
      const QByteArray arrived = socket->readAll();
      if (buffered_ + arrived.size() > kInstanceMaxBufferedBytes) {
        client->deadline->stop();
        socket->abort();
        return;
      }
      client->buffer += arrived;
      buffered_ += arrived.size();
      while (client->buffer.size() >= kHeaderBytes) {
        const auto *head = reinterpret_cast<const uchar *>(client->buffer.constData());
        const uint32_t identifier = qFromLittleEndian<uint32_t>(head);
        const uint32_t length = qFromLittleEndian<uint32_t>(head + 4);
        if (length > kInstanceMaxFrameBytes) {
          client->deadline->stop();
          socket->abort();
          return;
        }
        if (client->buffer.size() - kHeaderBytes < qsizetype(length)) break; // wait for the rest
        const QByteArray data = client->buffer.mid(kHeaderBytes, length);
        client->buffer.remove(0, kHeaderBytes + length);
        buffered_ -= kHeaderBytes + qsizetype(length);
        // A handler may end the manager, and with it the server and socket.
        QPointer<TInstanceManager> alive(this);
        QPointer<QLocalSocket> still(socket);
        HandleFrame(identifier, data);
        if (!alive || !still || !server_) return;
        socket->write(QByteArray(1, '\1'));
      }
      // A client waits for each answer before it sends on; one that reads
      // none would make the answers pile up here without end.
      socket->flush();
      if (socket->bytesToWrite() > kInstanceMaxUnsentReplyBytes) {
        client->deadline->stop();
        socket->abort();
      }
    });
    client->deadline->start();
  }
}

void TInstanceManager::HandleFrame(uint32_t identifier, const QByteArray &data) {
  switch (identifier) {
  case kInstanceParamsFrame: {
    const TStrArray params = DecodeParams(data);
    bool batch = false;
    for (const std::string &p : params)
      if (p == "-cl" || p == "-batch") batch = true;
    if (OnNewInstanceParams) OnNewInstanceParams(params, batch);
    break;
  }
  case kInstanceNotifyFrame:
    if (OnNewInstanceNotification) OnNewInstanceNotification();
    break;
  case kInstanceForegroundFrame:
    if (window_) BringToFront(window_);
    break;
  case kInstanceCountFrame:
    if (data.size() == 4) {
      // Any four bytes arrive here: the count stops at the ends of its range.
      const int64_t sum =
          int64_t(count_) + qFromLittleEndian<int32_t>(reinterpret_cast<const uchar *>(data.constData()));
      count_ = int32_t(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    }
    break;
  default:
    break;
  }
}

bool TInstanceManager::BringToFront(QWidget *window) {
  if (!window) return false;
  if (window->isMinimized())
    window->showNormal();
  else
    window->show();
  window->raise();
  window->activateWindow();
  return window->isActiveWindow();
}

TStrArray TInstanceManager::DecodeParams(const QByteArray &data) {
  TStrArray params;
  qsizetype start = 0;
  while (start < data.size()) {
    qsizetype end = data.indexOf('\0', start);
    if (end < 0) end = data.size();
    if (end == start) break; // the closing empty text
    params.push_back(QString::fromUtf8(data.constData() + start, end - start).toStdString());
    start = end + 1;
  }
  return params;
}

QByteArray TInstanceManager::EncodeParams(const TStrArray &params) {
  QByteArray data;
  for (const std::string &p : params) {
    data.append(p.data(), qsizetype(p.size()));
    data.append('\0');
  }
  data.append('\0');
  return data;
}

QByteArray TInstanceManager::Frame(uint32_t identifier, const QByteArray &data) {
  QByteArray frame(kHeaderBytes, '\0');
  qToLittleEndian<uint32_t>(identifier, frame.data());
  qToLittleEndian<uint32_t>(uint32_t(data.size()), frame.data() + 4);
  return frame + data;
}

TSingleInstanceStep RunSingleInstanceStep(const std::string &progID, QWidget *window, const TStrArray &params,
                                          const std::string &folder,
                                          const std::function<void(int32_t ms)> &sleep) {
  TSingleInstanceStep step;
  for (const std::string &p : params)
    if (p == "-wait750") {
      if (sleep) sleep(750);
      break;
    }
  step.Manager = std::make_unique<TInstanceManager>(progID, window);
  TInstanceManager &m = *step.Manager;
  m.CommandLineParams = params;
  m.Folder = folder;
  m.SendParamsToFistInstanceAutomatically = true;
  m.SetFirstInstanceToForeground = false;
  m.EnableNewInstanceNotifyProc = true;
  m.DisableNewInstanceNotifyProcForBatchVersion = true;
  step.OtherInstance = m.CheckForOtherInstance();
  return step;
}

} // namespace ombrix
