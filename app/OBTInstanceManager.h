#pragma once
// Single instance: the first start of the program holds a lock file and a
// local server; a later start finds the lock, tells the first one it was
// started again, hands over its command-line parameters and ends (or, when
// the first one does not take them, starts itself).
//
// Frames on the local socket: identifier (uint32 LE), byte count (uint32 LE),
// then that many bytes. The server answers every complete frame with the byte
// 1. Identifiers: 1134 notification, 380329 parameters (UTF-8, each parameter
// followed by a zero byte, one more zero byte at the end), 1135 bring to the
// front, 1136 count change (int32 LE). Any other identifier is answered and
// ignored.
#include "base/OBLBasicTypes.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QLocalServer;
class QLocalSocket;
class QLockFile;
class QWidget;

namespace ombrix {

constexpr uint32_t kInstanceNotifyFrame = 1134;
constexpr uint32_t kInstanceParamsFrame = 380329;
constexpr uint32_t kInstanceForegroundFrame = 1135;
constexpr uint32_t kInstanceCountFrame = 1136;
// Larger frames are refused unread.
constexpr uint32_t kInstanceMaxFrameBytes = 1024 * 1024;
// Clients served at once; a further one is refused at once.
constexpr int32_t kInstanceMaxClients = 8;
// Bytes held for all clients together; the client that would go beyond is dropped.
constexpr qint64 kInstanceMaxBufferedBytes = 4 * qint64(kInstanceMaxFrameBytes);
// Answers a client leaves unread beyond what the system holds for it; the
// client that goes beyond is dropped.
constexpr qint64 kInstanceMaxUnsentReplyBytes = 4096;

using TNewInstanceNotificationProc = std::function<void()>;
using TNewInstanceParamsProc = std::function<void(const TStrArray &params, bool batchProcess)>;

class TInstanceManager : public QObject {
  Q_OBJECT
public:
  // window: brought to the front on request; may be null.
  TInstanceManager(const std::string &progID, QWidget *window);
  ~TInstanceManager() override;

  bool SetFirstInstanceToForeground = true;
  bool SendParamsToFistInstanceAutomatically = true;
  bool EnableNewInstanceNotifyProc = false;
  bool DisableNewInstanceNotifyProcForBatchVersion = true;
  TNewInstanceNotificationProc OnNewInstanceNotification;
  TNewInstanceParamsProc OnNewInstanceParams;

  // The parameters handed over (default: the command line without the
  // program path) and the folder of the lock file and the server (default:
  // $XDG_RUNTIME_DIR, else the per-user settings folder); set before
  // CheckForOtherInstance.
  TStrArray CommandLineParams;
  std::string Folder;
  // A client is dropped this long after its connection, whatever it sends:
  // a later instance says all it has to say well within it.
  int32_t ConnectionTimeoutMs = 2000;
  // How long a later instance waits for each answer.
  int32_t ReplyTimeoutMs = 5000;

  const std::string &MutexName() const { return mutexName_; }
  const std::string &ServerName() const { return serverName_; }
  // Full paths below Folder.
  std::string LockFilePath() const;
  std::string ServerPath() const;

  // True when another instance runs and took the hand-over (or the lock
  // cannot be made). An instance that holds the lock but refuses or does not
  // answer gives False: this one then starts itself, so that its command
  // line is not lost.
  bool CheckForOtherInstance();
  // True when the first instance accepted the parameters or there were none.
  bool SendParamsToFirstInstance();
  // True when this instance is the first and listens.
  bool IsListening() const;
  // Managers alive, as counted by the first instance.
  int32_t InstanceCount() const { return count_; }

  // Restores, raises and activates the window. Some window systems (Wayland)
  // refuse to hand the focus to another window; the result says whether the
  // window is active afterwards.
  static bool BringToFront(QWidget *window);

  // Reads the parameter frame's data: zero-terminated UTF-8 texts up to an
  // empty one, never past the end; a last text without its zero byte counts.
  static TStrArray DecodeParams(const QByteArray &data);
  static QByteArray EncodeParams(const TStrArray &params);
  static QByteArray Frame(uint32_t identifier, const QByteArray &data);

private:
  struct TClient;
  void AcceptClients();
  void ReadClient(QLocalSocket *socket);
  void HandleFrame(uint32_t identifier, const QByteArray &data);
  bool SendFrame(uint32_t identifier, const QByteArray &data);
  bool ConnectToFirst();
  bool HasBatchParam() const;

  std::string mutexName_;
  std::string serverName_;
  QWidget *window_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer *server_ = nullptr;
  QLocalSocket *toFirst_ = nullptr;
  bool counted_ = false;
  int32_t count_ = 0;
  int32_t clients_ = 0;
  qint64 buffered_ = 0;
};

// The single-instance step of the start-up. Waits 750 ms first when
// "-wait750" is a parameter (through sleep, so tests can see it), makes the
// manager with the program's choices and looks for another instance.
// otherInstance tells whether this instance is to end.
struct TSingleInstanceStep {
  std::unique_ptr<TInstanceManager> Manager;
  bool OtherInstance = false;
};
TSingleInstanceStep RunSingleInstanceStep(const std::string &progID, QWidget *window, const TStrArray &params,
                                          const std::string &folder,
                                          const std::function<void(int32_t ms)> &sleep);

} // namespace ombrix
