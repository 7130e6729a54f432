// Single instance: names, the hand-over data, the first instance's server
// against well-formed and hostile clients, and two real processes meeting.
#include "app/OBTInstanceManager.h"

#include "test_util.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <string>

using namespace ombrix;

namespace {

// Below /tmp: a socket path has room for about 100 bytes, less than a deep
// clone's build tree leaves.
std::string Scratch(const std::string &name) {
  // The root folder is made once per process; each call empties and recreates the named folder
  // below it, so every test starts with an empty folder.
  static const testutil::TTmpFolder root("inst");
  const std::string dir = root.Path() + "/" + name;
  testutil::RemoveTree(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Builds only the 8-byte header, identifier then length, both little-endian uint32, so tests can
// declare lengths that do not match the bytes sent.
QByteArray Header(uint32_t identifier, uint32_t length) {
  QByteArray head(8, '\0');
  qToLittleEndian<uint32_t>(identifier, head.data());
  qToLittleEndian<uint32_t>(length, head.data() + 4);
  return head;
}

// Processes events for up to ms while waiting; true means the server has closed the connection.
bool Dropped(QLocalSocket &client, int ms = 3000) {
  return QTest::qWaitFor([&] { return client.state() == QLocalSocket::UnconnectedState; }, ms);
}

// A first instance in this process, with a raw client beside it.
class InstanceServer : public ::testing::Test {
protected:
  void SetUp() override {
    // The test name is cut to 10 characters to keep the socket path short.
    folder = Scratch(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()).substr(0, 10));
    first = std::make_unique<TInstanceManager>("ox", nullptr);
    first->Folder = folder;
    // A 200 ms deadline ends idle or slow connections quickly; tests that must hold connections
    // raise it first.
    first->ConnectionTimeoutMs = 200;
    // The scratch folder holds no other instance, so this manager becomes the first one and
    // listens.
    ASSERT_FALSE(first->CheckForOtherInstance());
    ASSERT_TRUE(first->IsListening());
    // Hand-overs and notifications are recorded so the tests can check what reached the first
    // instance.
    first->OnNewInstanceParams = [this](const TStrArray &p, bool batch) {
      received.push_back(p);
      batches.push_back(batch);
    };
    first->OnNewInstanceNotification = [this] { ++notifications; };
  }
  void Connect(QLocalSocket &client) {
    client.connectToServer(QString::fromStdString(first->ServerPath()));
    // An ASSERT here ends only Connect, not the calling test.
    ASSERT_TRUE(client.waitForConnected(2000));
  }
  // Clients connected to every place the server has.
  std::vector<std::unique_ptr<QLocalSocket>> FillEveryPlace() {
    std::vector<std::unique_ptr<QLocalSocket>> clients;
    for (int i = 0; i < kInstanceMaxClients; ++i) {
      clients.push_back(std::make_unique<QLocalSocket>());
      Connect(*clients.back());
    }
    return clients;
  }
  static long Connected(const std::vector<std::unique_ptr<QLocalSocket>> &clients) {
    return std::count_if(clients.begin(), clients.end(),
                         [](const auto &c) { return c->state() == QLocalSocket::ConnectedState; });
  }
  // Each answered frame yields one byte, so count is the number of frames to wait for.
  bool Reply(QLocalSocket &client, int count = 1) {
    return QTest::qWaitFor([&] { return client.bytesAvailable() >= count; }, 3000);
  }

  std::string folder;
  std::unique_ptr<TInstanceManager> first;
  std::vector<TStrArray> received;
  std::vector<bool> batches;
  int notifications = 0;
};

} // namespace

TEST(InstanceManager, NamesIgnorePunctuationAndCase) {
  TInstanceManager a("O-x", nullptr), b("ox", nullptr), c("OY", nullptr);
  EXPECT_EQ(a.MutexName(), b.MutexName());
  EXPECT_EQ(a.ServerName(), b.ServerName());
  EXPECT_NE(a.MutexName(), c.MutexName());
  EXPECT_EQ(a.MutexName().substr(0, 6), "OBMOXM");
  EXPECT_EQ(a.ServerName().substr(0, 6), "OBMOXF");
  // A six-character prefix followed by 19 more characters.
  EXPECT_EQ(a.MutexName().size(), 6u + 19u);
}

TEST(InstanceManager, ParamsDataRoundTripsAndNeverReadsPastTheEnd) {
  const TStrArray params = {"a b", "-x", "\xC3\xBC"};
  const QByteArray data = TInstanceManager::EncodeParams(params);
  // Each text is followed by a zero byte, then one closing zero byte: 3+1, 2+1, two UTF-8 bytes
  // +1, then 1, which is 11.
  EXPECT_EQ(data.size(), 3 + 1 + 2 + 1 + 2 + 1 + 1);
  EXPECT_EQ(TInstanceManager::DecodeParams(data), params);
  struct TCase {
    QByteArray data;
    TStrArray expected;
  };
  // Decoding ends at the first empty text, keeps an unterminated last text as it stands, and does
  // not need the closing byte; empty data and a lone zero byte give nothing.
  const TCase cases[] = {
      {QByteArray("a\0b\0", 4), {"a", "b"}},        // closing empty text missing
      {QByteArray("a\0bc", 4), {"a", "bc"}},        // last zero byte missing
      {QByteArray("a\0\0b\0\0", 6), {"a"}},         // stops at the empty text
      {QByteArray(), {}},
      {QByteArray("\0", 1), {}},
  };
  for (const TCase &c : cases) EXPECT_EQ(TInstanceManager::DecodeParams(c.data), c.expected) << c.data.toHex().toStdString();
}

TEST_F(InstanceServer, AnswersFramesAndHandsOverParams) {
  QLocalSocket client;
  Connect(client);
  // Three frames in one write: the unknown identifier 4242 is answered like the others but has no
  // further effect, and "-batch" among the params sets the batch flag.
  client.write(TInstanceManager::Frame(kInstanceNotifyFrame, {}) +
               TInstanceManager::Frame(kInstanceParamsFrame, TInstanceManager::EncodeParams({"x", "-batch"})) +
               TInstanceManager::Frame(4242, "ignored"));
  ASSERT_TRUE(Reply(client, 3));
  EXPECT_EQ(client.readAll(), QByteArray("\1\1\1"));
  EXPECT_EQ(notifications, 1);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], (TStrArray{"x", "-batch"}));
  EXPECT_TRUE(batches[0]);
}

TEST_F(InstanceServer, FrameSentInPiecesIsReadWhenComplete) {
  QLocalSocket client;
  Connect(client);
  const QByteArray frame = TInstanceManager::Frame(kInstanceParamsFrame, TInstanceManager::EncodeParams({"abc"}));
  // The cut after 5 bytes falls inside the 8-byte header; the 50 ms wait gives the server time to
  // act too early if it would.
  client.write(frame.left(5));
  client.flush();
  QTest::qWait(50);
  EXPECT_TRUE(received.empty());
  client.write(frame.mid(5));
  ASSERT_TRUE(Reply(client));
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], TStrArray{"abc"});
}

TEST_F(InstanceServer, HostileClientsAreDroppedAndServerGoesOn) {
  struct TCase {
    const char *name;
    QByteArray bytes;
  };
  // None of these frames is answered: the two lengths exceed kInstanceMaxFrameBytes, and a short
  // frame or no bytes at all runs into the 200 ms deadline.
  const TCase cases[] = {
      {"2 GiB length", Header(kInstanceParamsFrame, 0x80000000u) + "abc"},
      {"just over 1 MiB", Header(kInstanceParamsFrame, kInstanceMaxFrameBytes + 1)},
      {"garbage", QByteArray("GARBAGE!GARBAGE!GARBAGE!")},
      {"fewer bytes than declared, then silence", Header(kInstanceParamsFrame, 100) + "only ten b"},
      {"nothing at all", QByteArray()},
  };
  for (const TCase &c : cases) {
    QLocalSocket client;
    Connect(client);
    if (!c.bytes.isEmpty()) client.write(c.bytes);
    client.flush();
    EXPECT_TRUE(Dropped(client)) << c.name;
    EXPECT_EQ(client.bytesAvailable(), 0) << c.name;
  }
  EXPECT_TRUE(received.empty());
  // Every drop leaves the server listening, and a well-formed client is still served afterwards.
  EXPECT_TRUE(first->IsListening());
  QLocalSocket good;
  Connect(good);
  good.write(TInstanceManager::Frame(kInstanceParamsFrame, TInstanceManager::EncodeParams({"ok"})));
  ASSERT_TRUE(Reply(good));
  ASSERT_EQ(received.size(), 1u);
}

TEST_F(InstanceServer, CountFramesStopAtTheEndsOfTheRange) {
  // A long deadline keeps this connection open for all six frames.
  first->ConnectionTimeoutMs = 10000;
  QLocalSocket client;
  Connect(client);
  QByteArray frames;
  // The count saturates instead of wrapping: from a count of zero or more, two INT32_MAX deltas
  // reach INT32_MAX and +5 keeps it there.
  for (const int32_t delta : {INT32_MAX, INT32_MAX, 5}) {
    QByteArray data(4, '\0');
    qToLittleEndian<int32_t>(delta, data.data());
    frames += TInstanceManager::Frame(kInstanceCountFrame, data);
  }
  client.write(frames);
  ASSERT_TRUE(Reply(client, 3));
  EXPECT_EQ(first->InstanceCount(), INT32_MAX);
  QByteArray down;
  // From INT32_MAX, INT32_MIN gives -1, the next INT32_MIN clamps to INT32_MIN, and the third
  // leaves it there.
  for (int i = 0; i < 3; ++i) {
    QByteArray data(4, '\0');
    qToLittleEndian<int32_t>(INT32_MIN, data.data());
    down += TInstanceManager::Frame(kInstanceCountFrame, data);
  }
  // Earlier answers are discarded so Reply waits for the three new ones.
  client.readAll();
  client.write(down);
  ASSERT_TRUE(Reply(client, 3));
  EXPECT_EQ(first->InstanceCount(), INT32_MIN);
  EXPECT_TRUE(first->IsListening());
}

TEST_F(InstanceServer, NinthClientIsRefusedAndAFreedPlaceServesAgain) {
  first->ConnectionTimeoutMs = 10000;
  std::vector<std::unique_ptr<QLocalSocket>> clients = FillEveryPlace();
  QLocalSocket ninth;
  Connect(ninth);
  // The connection beyond kInstanceMaxClients is dropped while the others stay connected.
  EXPECT_TRUE(Dropped(ninth));
  for (const auto &client : clients) EXPECT_EQ(client->state(), QLocalSocket::ConnectedState);
  clients.front()->disconnectFromServer();
  clients.front().reset();
  // A short wait lets the server notice the freed place before the next client connects.
  QTest::qWait(50);
  QLocalSocket next;
  Connect(next);
  next.write(TInstanceManager::Frame(kInstanceParamsFrame, TInstanceManager::EncodeParams({"next"})));
  ASSERT_TRUE(Reply(next));
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], TStrArray{"next"});
}

TEST_F(InstanceServer, BytesHeldForAllClientsTogetherAreCapped) {
  first->ConnectionTimeoutMs = 10000;
  // Each client sends all but the last byte of a frame of the largest size.
  const QByteArray partial = Header(kInstanceParamsFrame, kInstanceMaxFrameBytes) +
                             QByteArray(qsizetype(kInstanceMaxFrameBytes) - 1, 'x');
  std::vector<std::unique_ptr<QLocalSocket>> clients;
  // One place is left free for the small frame at the end; each client holds all but one byte of a
  // maximal frame.
  for (int i = 0; i < kInstanceMaxClients - 1; ++i) {
    clients.push_back(std::make_unique<QLocalSocket>());
    Connect(*clients.back());
    clients.back()->write(partial);
  }
  // Integer division: how many such partial frames fit under kInstanceMaxBufferedBytes together;
  // every client beyond that must be dropped.
  const qint64 heldAtMost = kInstanceMaxBufferedBytes / partial.size();
  auto dropped = [&] {
    return std::count_if(clients.begin(), clients.end(),
                         [](const auto &c) { return c->state() == QLocalSocket::UnconnectedState; });
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return dropped() >= qsizetype(clients.size()) - heldAtMost; }, 5000));
  // A small frame still finds room.
  QLocalSocket good;
  Connect(good);
  good.write(TInstanceManager::Frame(kInstanceParamsFrame, TInstanceManager::EncodeParams({"ok"})));
  ASSERT_TRUE(Reply(good));
  ASSERT_EQ(received.size(), 1u);
}

// Clients that send a byte now and then, each well within the time-out: the
// connection has one deadline, so they go and a later instance finds room.
TEST_F(InstanceServer, TricklingClientsAreDroppedAtTheConnectionDeadline) {
  // The frame is 8 header bytes, 40 letters, their zero byte and the closing zero byte, 50 bytes
  // in all.
  const QByteArray frame =
      TInstanceManager::Frame(kInstanceParamsFrame, TInstanceManager::EncodeParams({std::string(40, 'a')}));
  std::vector<std::unique_ptr<QLocalSocket>> clients = FillEveryPlace();
  const auto connected = [&] { return Connected(clients); };
  // A byte every 40 ms: the frame would take two seconds, ten times the deadline.
  for (qsizetype sent = 0; sent < frame.size() && connected() > 0; ++sent) {
    for (const auto &client : clients)
      if (client->state() == QLocalSocket::ConnectedState) {
        client->write(frame.mid(sent, 1));
        client->flush();
      }
    QTest::qWait(40);
  }
  EXPECT_EQ(connected(), 0);
  EXPECT_TRUE(received.empty());
  QLocalSocket later;
  Connect(later);
  later.write(TInstanceManager::Frame(kInstanceParamsFrame, TInstanceManager::EncodeParams({"later"})));
  ASSERT_TRUE(Reply(later));
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], TStrArray{"later"});
}

// A client that sends frame after frame and reads no answer: once the
// answers fill what the system holds for it, it is dropped.
TEST_F(InstanceServer, ClientThatReadsNoAnswerIsDropped) {
  // A 60 s deadline so that only the backlog of answers can end this connection.
  first->ConnectionTimeoutMs = 60000;
  // A plain socket: a QLocalSocket would read the answers into its own buffer.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = first->ServerPath();
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::copy(path.begin(), path.end(), address.sun_path);
  ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
  QByteArray frames;
  // 8192 empty frames of 8 bytes make a 64 KiB block, each frame answered with one byte.
  for (int i = 0; i < 8192; ++i) frames += TInstanceManager::Frame(4242, {});
  // At most 64 MiB of frames, 8 MiB of answers.
  constexpr qint64 kMostBytes = qint64(64) << 20;
  qint64 sent = 0;
  int error = 0;
  QElapsedTimer clock;
  clock.start();
  while (sent < kMostBytes && error == 0 && clock.elapsed() < 30000) {
    // Whole frames, also after a send that took part of the block.
    const qsizetype offset = qsizetype(sent % frames.size());
    const ssize_t n =
        ::send(fd, frames.constData() + offset, size_t(frames.size() - offset), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) sent += n;
    // EAGAIN and EINTR are retried; any other error ends the loop.
    if (n < 0 && errno != EAGAIN && errno != EINTR) error = errno;
    // The server reads and answers.
    if (n < 0)
      QTest::qWait(2);
    else
      QCoreApplication::processEvents();
  }
  ::close(fd);
  // Only a closed connection counts: the loop ending by byte count or time leaves error at 0 and
  // fails here.
  EXPECT_TRUE(error == EPIPE || error == ECONNRESET) << "after " << sent << " bytes: " << std::strerror(error);
  QLocalSocket good;
  Connect(good);
  good.write(TInstanceManager::Frame(kInstanceParamsFrame, TInstanceManager::EncodeParams({"ok"})));
  ASSERT_TRUE(Reply(good));
  ASSERT_EQ(received.size(), 1u);
}

TEST_F(InstanceServer, DestroyingTheManagerClosesTheServer) {
  QLocalSocket client;
  Connect(client);
  const std::string path = first->ServerPath();
  // Destroying the manager must close its client connections and stop listening on the path.
  first.reset();
  EXPECT_TRUE(Dropped(client));
  // A frame sent now reaches nobody; no callback runs on the freed manager.
  client.write(TInstanceManager::Frame(kInstanceNotifyFrame, {}));
  QTest::qWait(20);
  EXPECT_EQ(notifications, 0);
  QLocalSocket late;
  late.connectToServer(QString::fromStdString(path));
  // Nothing listens on the old path any more.
  EXPECT_FALSE(late.waitForConnected(200));
}

TEST(InstanceManager, StepWaitsOnlyWithWait750) {
  for (const bool wait : {false, true}) {
    const std::string folder = Scratch(wait ? "wait" : "nowait");
    std::vector<int32_t> slept;
    TStrArray params = {"file.txt"};
    if (wait) params.push_back("-wait750");
    // A fresh folder makes this the first instance; the sleep callback records each requested wait
    // instead of sleeping.
    TSingleInstanceStep step = RunSingleInstanceStep("ox", nullptr, params, folder, [&](int32_t ms) { slept.push_back(ms); });
    EXPECT_FALSE(step.OtherInstance);
    ASSERT_TRUE(step.Manager);
    EXPECT_TRUE(step.Manager->IsListening());
    EXPECT_FALSE(step.Manager->SetFirstInstanceToForeground);
    EXPECT_TRUE(step.Manager->EnableNewInstanceNotifyProc);
    // Only "-wait750" causes a wait, a single one of 750 ms.
    EXPECT_EQ(slept, wait ? std::vector<int32_t>{750} : std::vector<int32_t>{});
  }
}

// Two real processes of the test host.
namespace {

class THost {
public:
  // The helper program gets its folder and identifier through the environment and runs without a
  // display.
  THost(const std::string &folder, const std::string &id, const QStringList &params) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("OMBRIX_INSTANCE_FOLDER", QString::fromStdString(folder));
    env.insert("OMBRIX_INSTANCE_ID", QString::fromStdString(id));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Another test's configuration folder would make fontconfig start afresh
    // in the host (and leak).
    env.remove("XDG_CONFIG_HOME");
    process.setProcessEnvironment(env);
    process.setProgram(OMBRIX_INSTANCE_HOST);
    process.setArguments(params);
    process.start();
  }
  // Closes the host's input, waits up to 5 s, then kills it and waits up to 2 s more, so no host
  // outlives its test.
  ~THost() {
    if (process.state() != QProcess::NotRunning) {
      process.closeWriteChannel();
      if (!process.waitForFinished(5000)) process.kill();
      process.waitForFinished(2000);
    }
  }
  // The next output line, or "" after the time-out.
  std::string Line(int ms = 10000) {
    (void)QTest::qWaitFor([&] { return process.canReadLine() || process.state() == QProcess::NotRunning; }, ms);
    // A line written just as the process ends may still need a short read.
    if (!process.canReadLine()) process.waitForReadyRead(50);
    return process.canReadLine() ? process.readLine().trimmed().toStdString() : std::string();
  }
  int Finish() {
    process.waitForFinished(10000);
    // Later instances end with exit code 3 in these tests.
    return process.exitCode();
  }
  QProcess process;
};

// Params are reported as hex, so spaces and non-ASCII bytes fit on one output line.
std::string Hex(const std::string &text) { return QByteArray::fromStdString(text).toHex().toStdString(); }

} // namespace

TEST(InstanceProcesses, SecondHandsOverItsParamsAndEnds) {
  const std::string folder = Scratch("processes");
  // "O-x" and "ox" map to the same names, so the second host finds the first.
  THost first(folder, "O-x", {});
  ASSERT_EQ(first.Line(), "FIRST");
  {
    THost second(folder, "ox", {"a b", "-x", QString::fromUtf8("\xC3\xBC")});
    EXPECT_EQ(second.Line(), "SECOND");
    EXPECT_EQ(second.Finish(), 3);
  }
  EXPECT_EQ(first.Line(), "NOTIFY");
  // The number after PARAMS is the batch flag: 0 here, 1 once "-batch" is among the params.
  EXPECT_EQ(first.Line(), "PARAMS 0 " + Hex("a b") + " " + Hex("-x") + " " + Hex("\xC3\xBC"));
  EXPECT_EQ(first.Line(), "COUNT 2");
  {
    THost batch(folder, "ox", {"-batch", "f"});
    EXPECT_EQ(batch.Finish(), 3);
  }
  EXPECT_EQ(first.Line(), "PARAMS 1 " + Hex("-batch") + " " + Hex("f"));
  first.Line(); // its count
  {
    THost bare(folder, "ox", {});
    EXPECT_EQ(bare.Finish(), 3);
  }
  // Only the notification: the next hand-over follows it directly.
  EXPECT_EQ(first.Line(), "NOTIFY");
  {
    THost waiting(folder, "ox", {"-wait750"});
    // The waiting host reports its 750 ms wait before it hands over.
    EXPECT_EQ(waiting.Line(), "WAITED 750");
    EXPECT_EQ(waiting.Finish(), 3);
  }
  EXPECT_EQ(first.Line(), "NOTIFY");
  EXPECT_EQ(first.Line(), "PARAMS 0 " + Hex("-wait750"));
}

TEST(InstanceProcesses, FirstSurvivesForeignClientsAndFreesTheNamesAtExit) {
  const std::string folder = Scratch("foreign");
  // Same identifier and folder as the host, so ServerPath gives the host's path without this
  // object listening.
  TInstanceManager names("ox", nullptr);
  names.Folder = folder;
  {
    THost first(folder, "ox", {});
    ASSERT_EQ(first.Line(), "FIRST");
    for (const QByteArray &bytes : {QByteArray("GARBAGE!GARBAGE!"), Header(kInstanceParamsFrame, 0x80000000u)}) {
      QLocalSocket foreign;
      foreign.connectToServer(QString::fromStdString(names.ServerPath()));
      ASSERT_TRUE(foreign.waitForConnected(2000));
      foreign.write(bytes);
      foreign.flush();
      EXPECT_TRUE(Dropped(foreign));
    }
    // The host kept running through both hostile clients and still serves a later instance.
    EXPECT_EQ(first.process.state(), QProcess::Running);
    THost second(folder, "ox", {"still here"});
    EXPECT_EQ(second.Finish(), 3);
    EXPECT_EQ(first.Line(), "NOTIFY");
    EXPECT_EQ(first.Line(), "PARAMS 0 " + Hex("still here"));
  }
  // The first one has ended: the next start is first again.
  THost next(folder, "ox", {});
  EXPECT_EQ(next.Line(), "FIRST");
}

// Eight clients that each send a whole frame now and then hold every place
// only until their connections' deadline; a later instance is then served.
TEST_F(InstanceServer, ClientsSendingWholeFramesAreDroppedAtTheConnectionDeadline) {
  // The deadline holds per connection; answered frames every 100 ms do not extend it.
  first->ConnectionTimeoutMs = 600;
  std::vector<std::unique_ptr<QLocalSocket>> clients = FillEveryPlace();
  const auto connected = [&] { return Connected(clients); };
  // A frame every 100 ms, each one answered: five times the deadline at most.
  QElapsedTimer clock;
  clock.start();
  while (connected() > 0 && clock.elapsed() < 3000) {
    for (const auto &client : clients)
      if (client->state() == QLocalSocket::ConnectedState) {
        // Answers are read so they cannot pile up and cause a drop for that reason.
        client->readAll();
        client->write(TInstanceManager::Frame(4242, {}));
        client->flush();
      }
    QTest::qWait(100);
  }
  EXPECT_EQ(connected(), 0);
  THost later(folder, "ox", {"later"});
  EXPECT_EQ(later.Line(), "SECOND");
  EXPECT_EQ(later.Finish(), 3);
  // The later host's params arrive at this process's manager once places are free again.
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], TStrArray{"later"});
}

// A first instance that refuses the hand-over (every place taken) does not
// end the later one: it starts itself and keeps its command line.
TEST_F(InstanceServer, RefusedLaterInstanceStartsItself) {
  // A 60 s deadline keeps every place taken for the whole test.
  first->ConnectionTimeoutMs = 60000;
  std::vector<std::unique_ptr<QLocalSocket>> clients = FillEveryPlace();
  THost later(folder, "ox", {"kept"});
  // The refused host reports that the first one is not listening and goes on running as its own
  // instance.
  EXPECT_EQ(later.Line(), "FIRST NOT LISTENING");
  EXPECT_EQ(later.process.state(), QProcess::Running);
  EXPECT_TRUE(received.empty());
  for (const auto &client : clients) EXPECT_EQ(client->state(), QLocalSocket::ConnectedState);
}
