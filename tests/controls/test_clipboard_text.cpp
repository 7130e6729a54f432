// Text on the clipboard as another program gets it: the bytes are made at
// the copy, served without memory of their own, and a copy that memory
// cannot hold is told and leaves the clipboard as it was.
#include "controls/ClipboardText.h"

#include "controls/AdvancedMemo.h"
#include "controls/CellTexts.h"
#include "controls/FlatRowView.h"

#include "refuse_room.h"
#include "test_util.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QProcess>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

using namespace ombrix;

namespace {

// Whether the clipboard serves its text from bytes it holds: each request of
// either text format gets the same bytes, not a conversion made for it.
bool ServedFromHeldBytes(const QString &text) {
  const QMimeData *data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr) return false;
  const QByteArray first = data->data(QStringLiteral("text/plain"));
  const QByteArray again = data->data(QStringLiteral("text/plain"));
  const QByteArray utf8 = data->data(QStringLiteral("text/plain;charset=utf-8"));
  return first == text.toUtf8() && first.constData() == again.constData() && first.constData() == utf8.constData();
}

} // namespace

// Every copy of a long text, by the copy key of a view or of a memo and from
// a whole list's text, holds its UTF-8 from the moment it is made; this
// program's own paste reads the text as before.
TEST(ClipboardText, EveryCopyHoldsItsBytesForBothTextFormats) {
  QString whole;
  for (int i = 0; i < 2000; ++i) whole += QString::fromUtf8("Night Drive \xC3\xA9\xE2\x98\xBE\xF0\x9F\x8E\xB5 ");
  QStandardItemModel model(1, 1);
  model.setData(model.index(0, 0), whole.left(100), Qt::DisplayRole);
  model.setData(model.index(0, 0), whole, WholeTextRole);
  TFlatRowView flat;
  QTableView table;
  CopyWholeCellTexts(table);
  TAdvancedMemo memo;
  memo.setPlainText(whole);
  memo.selectAll();
  const std::pair<const char *, std::function<void()>> copies[] = {
      {"flat row view", [&] {
         flat.setModel(&model);
         flat.setCurrentIndex(model.index(0, 0));
         QTest::keyClick(&flat, Qt::Key_C, Qt::ControlModifier);
       }},
      {"table view", [&] {
         table.setModel(&model);
         table.setCurrentIndex(model.index(0, 0));
         QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier);
       }},
      {"memo", [&] { QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier); }},
      {"memo's own copy slot", [&] { memo.copy(); }},
      {"UTF-8 of a list", [&] { PutUTF8OnClipboard(whole.toUtf8()); }},
  };
  for (const auto &[name, copy] : copies) {
    SCOPED_TRACE(name);
    QGuiApplication::clipboard()->setText("before");
    copy();
    EXPECT_TRUE(ServedFromHeldBytes(whole));
    EXPECT_TRUE(QGuiApplication::clipboard()->text() == whole);
  }
}

// A copy whose bytes memory refuses is told to the owner, and the clipboard
// keeps what it held: the copy key of the flat row view and of any view that
// asks for it, a memo's copy and cut (whose text stays), and a copy that
// throws to its command.
TEST(ClipboardText, ACopyThatMemoryRefusesIsToldAndKeepsTheClipboard) {
  const QString value = QStringLiteral("Night Drive");
  QStandardItemModel model(1, 1);
  model.setData(model.index(0, 0), value, WholeTextRole);
  int told = 0;
  TFlatRowView flat;
  flat.OnCopyMemoryRanOut = [&] { ++told; };
  flat.setModel(&model);
  flat.setCurrentIndex(model.index(0, 0));
  QTableView table;
  CopyWholeCellTexts(table, [&] { ++told; });
  table.setModel(&model);
  table.setCurrentIndex(model.index(0, 0));
  TAdvancedMemo memo;
  memo.OnCopyMemoryRanOut = [&](TAdvancedMemo *sender) {
    EXPECT_EQ(sender, &memo);
    ++told;
  };
  memo.setPlainText(value);
  const struct {
    const char *name;
    std::function<void()> copy;
    int told;
  } cases[] = {
      {"flat row view", [&] { QTest::keyClick(&flat, Qt::Key_C, Qt::ControlModifier); }, 1},
      {"table view", [&] { QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier); }, 1},
      {"memo copy", [&] {
         memo.selectAll();
         QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
       }, 1},
      {"memo cut", [&] {
         memo.selectAll();
         QTest::keyClick(&memo, Qt::Key_X, Qt::ControlModifier);
       }, 1},
      {"a command's copy", [&] { EXPECT_THROW(PutTextOnClipboard(value), std::bad_alloc); }, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    QGuiApplication::clipboard()->setText("before");
    told = 0;
    {
      TRefuseRoom refuse(1);
      c.copy();
      EXPECT_TRUE(TRefuseRoom::refused);
      EXPECT_EQ(TRefuseRoom::asked, 1);
    }
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    EXPECT_EQ(memo.toPlainText(), value);
  }
  // With room the same keys copy.
  QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), value);
}

#ifdef OMBRIX_CLIPBOARD_HOST
namespace {

// Runs the clipboard host and gives its output lines, or "" for a line that
// did not come within its time.
class THost {
public:
  THost(const QStringList &arguments, const QString &display = QString(), const QString &program = QString()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!display.isEmpty()) {
      env.insert("DISPLAY", display);
      env.insert("QT_QPA_PLATFORM", "xcb");
      // libdbus, reaching for a session bus for the xcb platform, would leak.
      env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    }
    env.remove("XDG_CONFIG_HOME");
    Process.setProcessEnvironment(env);
    Process.setProgram(program.isEmpty() ? QStringLiteral(OMBRIX_CLIPBOARD_HOST) : program);
    Process.setArguments(arguments);
    Process.start();
  }
  ~THost() {
    if (Process.state() == QProcess::NotRunning) return;
    Process.kill();
    Process.waitForFinished(5000);
  }
  std::string Line(int ms = 30000) {
    (void)QTest::qWaitFor([&] { return Process.canReadLine() || Process.state() == QProcess::NotRunning; }, ms);
    if (!Process.canReadLine()) Process.waitForReadyRead(50);
    return Process.canReadLine() ? Process.readLine().trimmed().toStdString() : std::string();
  }
  // The exit code, or -1 for a crash or a host still running after ms.
  int Finish(int ms = 30000) {
    if (Process.state() != QProcess::NotRunning && !Process.waitForFinished(ms)) return -1;
    return Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
  }
  QProcess Process;
};

// An X server of its own, on a display it picks; stopped at the end.
class TXServer {
public:
  TXServer() {
    process_.setProgram("Xvfb");
    process_.setArguments({"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"});
    process_.start();
    (void)QTest::qWaitFor([&] { return process_.canReadLine() || process_.state() == QProcess::NotRunning; }, 15000);
    if (process_.canReadLine()) Display = ":" + QString::fromLatin1(process_.readLine().trimmed());
  }
  ~TXServer() {
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(2000);
  }
  QString Display; // empty when it did not start
private:
  QProcess process_;
};

} // namespace

// The window system's serving of a copy (QMimeData::data, what Qt's X event
// handling asks) needs no memory: with every allocation refused it hands out
// the whole UTF-8 as the copy made it, under both text formats.
// The mime data a drag or the X selection takes of the memo's selection:
// without room for its bytes it is empty, never missing (a drag may not
// start without it).
TEST(ClipboardText, ASelectionThatMemoryRefusesGivesEmptyMimeData) {
  struct TMemo : TAdvancedMemo {
    using TAdvancedMemo::createMimeDataFromSelection;
  } memo;
  memo.setPlainText(QStringLiteral("Night Drive"));
  memo.selectAll();
  std::unique_ptr<QMimeData> data(memo.createMimeDataFromSelection());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->text(), "Night Drive");
  {
    TRefuseRoom refuse(1);
    data.reset(memo.createMimeDataFromSelection());
    EXPECT_TRUE(TRefuseRoom::refused);
  }
  ASSERT_NE(data, nullptr);
  EXPECT_FALSE(data->hasText());
}

TEST(ClipboardText, ServingACopyAsksNoMemory) {
  THost host({"served", "200000"});
  EXPECT_EQ(host.Line(), "text/plain same refused 0");
  EXPECT_EQ(host.Line(), "text/plain;charset=utf-8 same refused 0");
  EXPECT_EQ(host.Finish(), 0);
}

// Another program reads the clipboard in a real X server while the copying
// program's address space has no room for a conversion of the value: it gets
// the whole value and the copier goes on; where the copy itself found no
// room, it gets what the clipboard held before, and the copier said so.
TEST(ClipboardText, AnotherProgramReadsACopyFromAProgramWithoutRoomToConvertIt) {
  OMBRIX_REQUIRE_TOOL("Xvfb");
  TXServer server;
  ASSERT_FALSE(server.Display.isEmpty()) << "Xvfb did not start";
  const struct {
    const char *limited;
    const char *arrives; // "value" or "before"
    int told;
  } cases[] = {{"after", "value", 0}, {"before", "before", 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string("limited ") + c.limited + " the copy");
    THost copier({"serve", "8000000", c.limited}, server.Display);
    const std::string value = copier.Line(), before = copier.Line(), latin1 = copier.Line();
    ASSERT_EQ(value.rfind("value ", 0), 0u) << value;
    ASSERT_EQ(before.rfind("before ", 0), 0u) << before;
    ASSERT_EQ(latin1.rfind("latin1 ", 0), 0u) << latin1;
    EXPECT_EQ(copier.Line(), "copied told " + std::to_string(c.told) + " conversion 0");
    THost reader({"read"}, server.Display);
    const std::string read = reader.Line(60000);
    EXPECT_EQ(reader.Finish(), 0);
    const std::string &expected = std::string(c.arrives) == "value" ? value : before;
    EXPECT_EQ(read, "read " + expected.substr(expected.find(' ') + 1));
    // The copier still serves, and ends when told to.
    EXPECT_EQ(copier.Process.state(), QProcess::Running);
    copier.Process.write("\n");
    copier.Process.closeWriteChannel();
    EXPECT_EQ(copier.Line(), "served");
    EXPECT_EQ(copier.Finish(), 0);
  }
}

// Another program asks for the text as Latin-1 (the target STRING or TEXT,
// alone or in a MULTIPLE as clipboard managers ask), which Qt would convert
// inside its event handling: where the copier has no room for that, the
// target is refused and the copier goes on, still serving the UTF-8; a short
// copy, or a long one with room, is served as Latin-1. A MULTIPLE of the
// five text targets, or of as many as 256 pairs, is served while a short
// text is held. A MULTIPLE whose list
// Qt would mishandle (odd, not of 32 bits, outsized, a Latin-1 pair past
// what an earlier check read) is refused whole, as is any MULTIPLE while a
// long text is held; UTF8_STRING comes after each. Where the sanitizers are
// built, the copiers with no limit run with them, so that an overflow in
// Qt's serving ends the copier.
TEST(ClipboardText, AnotherProgramAskingForLatin1NeverEndsTheCopier) {
  OMBRIX_REQUIRE_TOOL("Xvfb");
  TXServer server;
  ASSERT_FALSE(server.Display.isEmpty()) << "Xvfb did not start";
#ifdef OMBRIX_CLIPBOARD_SANITIZED_HOST
  const QString unlimitedHost = OMBRIX_CLIPBOARD_SANITIZED_HOST;
#else
  const QString unlimitedHost = OMBRIX_CLIPBOARD_HOST;
#endif
  const struct {
    const char *units, *limited;
    bool latin1Served, multipleServed;
  } copiers[] = {
      {"8000000", "after", false, false},
      {"8000000", "none", true, false},
      {"1000", "after", true, true},
      {"1000", "none", true, true},
  };
  // The asker's arguments; "served" stands for the answer where the copier
  // serves that target, "refused" for the one where it does not.
  const struct {
    QStringList ask;
    const char *served, *refused;
  } asks[] = {
      {{"STRING"}, "string latin1", "string refused"},
      {{"TEXT"}, "text latin1", "text refused"},
      {{"MULTIPLE"}, "multiple string latin1 targets served", "multiple refused"},
      {{"MULTIPLE", "4", "32"}, "multiple served", "multiple refused"},
      {{"MULTIPLE", "texts"}, "multiple texts 5 served utf8", "multiple refused"},
      {{"MULTIPLE", "512", "32"}, "multiple served", "multiple refused"},
      {{"MULTIPLE", "514", "32"}, "multiple refused", "multiple refused"},
      {{"MULTIPLE", "1", "32"}, "multiple refused", "multiple refused"},
      {{"MULTIPLE", "7", "32"}, "multiple refused", "multiple refused"},
      {{"MULTIPLE", "4", "8"}, "multiple refused", "multiple refused"},
      {{"MULTIPLE", "2200", "32"}, "multiple refused", "multiple refused"},
      {{"MULTIPLE", "2000000", "32"}, "multiple refused", "multiple refused"},
      {{"MULTIPLE", "2050", "32", "STRING"}, "multiple refused", "multiple refused"},
      {{"MULTIPLE", "2050", "32", "TEXT"}, "multiple refused", "multiple refused"},
  };
  for (const auto &c : copiers) {
    SCOPED_TRACE(std::string(c.units) + " units limited " + c.limited);
    const bool unlimited = std::string(c.limited) == "none";
    THost copier({"serve", c.units, c.limited}, server.Display, unlimited ? unlimitedHost : QString());
    const std::string value = copier.Line();
    (void)copier.Line(); // what the clipboard held before
    const std::string latin1 = copier.Line();
    ASSERT_EQ(latin1.rfind("latin1 ", 0), 0u) << latin1;
    ASSERT_EQ(copier.Line().rfind("copied told 0 ", 0), 0u);
    for (const auto &a : asks) {
      SCOPED_TRACE("asked " + a.ask.join(' ').toStdString());
      const bool multiple = a.ask.first() == "MULTIPLE";
      std::string expected = (multiple ? c.multipleServed : c.latin1Served) ? a.served : a.refused;
      if (const size_t at = expected.find("latin1"); at != std::string::npos)
        expected.replace(at, 6, latin1.substr(latin1.find(' ') + 1));
      if (const size_t at = expected.find("utf8"); at != std::string::npos)
        expected.replace(at, 4, value.substr(value.find(' ') + 1));
      THost asker(QStringList{"ask"} + a.ask, server.Display);
      EXPECT_EQ(asker.Line(60000), expected);
      EXPECT_EQ(asker.Line(60000), "utf8 " + value.substr(value.find(' ') + 1));
      EXPECT_EQ(asker.Finish(), 0);
      EXPECT_EQ(copier.Process.state(), QProcess::Running);
      if (copier.Process.state() != QProcess::Running) break;
    }
    // The copier still owns the clipboard and serves its UTF-8 as it is.
    THost reader({"read"}, server.Display);
    EXPECT_EQ(reader.Line(60000), "read " + value.substr(value.find(' ') + 1));
    EXPECT_EQ(reader.Finish(), 0);
    EXPECT_EQ(copier.Process.state(), QProcess::Running);
    copier.Process.write("\n");
    copier.Process.closeWriteChannel();
    EXPECT_EQ(copier.Line(), "served");
    EXPECT_EQ(copier.Finish(), 0);
  }
}
#endif
