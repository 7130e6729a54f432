// The advanced memo: caret and first-line reports, the copy hook on every
// way of copying, Ctrl + wheel zoom.
#include "controls/AdvancedMemo.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <optional>

using namespace ombrix;

namespace {

void Wheel(QWidget *widget, int delta, Qt::KeyboardModifiers modifiers) {
  const QPointF pos(widget->width() / 2.0, widget->height() / 2.0);
  QWheelEvent event(pos, widget->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &event);
}

struct TZoomRecorder {
  std::optional<int32_t> reported;
  void Attach(TAdvancedMemo &memo) {
    memo.OnZoom = [this](TAdvancedMemo *, int32_t size) { reported = size; };
  }
};

} // namespace

TEST(AdvancedMemo, CtrlWheelChangesThePointSize) {
  struct Case {
    int startPoints; // 0: 16 pixels
    int delta;
    int expectedPoints;
    bool reported;
  } cases[] = {{8, 120, 9, true}, {8, -120, 7, true}, {1, -120, 1, false}, {0, 120, 13, true}, {5, 0, 4, true}};
  for (const auto &c : cases) {
    TAdvancedMemo memo;
    QFont font = memo.font();
    if (c.startPoints > 0)
      font.setPointSize(c.startPoints);
    else
      font.setPixelSize(16); // 12 points at 96 pixels per inch
    memo.setFont(font);
    TZoomRecorder zoom;
    zoom.Attach(memo);
    Wheel(memo.viewport(), c.delta, Qt::ControlModifier);
    EXPECT_EQ(memo.font().pointSize(), c.expectedPoints) << c.startPoints << " " << c.delta;
    EXPECT_EQ(zoom.reported.has_value(), c.reported);
    if (c.reported) {
      EXPECT_EQ(*zoom.reported, c.expectedPoints);
    }
  }
}

TEST(AdvancedMemo, NoScrollingWhileCtrlIsHeldUnlessZoomIsOff) {
  TAdvancedMemo memo;
  QString text;
  for (int i = 0; i < 200; ++i) text += QStringLiteral("line %1\n").arg(i);
  memo.setPlainText(text);
  memo.resize(200, 100);
  memo.show();
  QApplication::processEvents();
  QScrollBar *bar = memo.verticalScrollBar();
  Wheel(memo.viewport(), -120, Qt::ControlModifier);
  EXPECT_EQ(bar->value(), 0);
  Wheel(memo.viewport(), -120, Qt::NoModifier);
  const int scrolled = bar->value();
  EXPECT_GT(scrolled, 0);

  memo.AllowFontSizeChangeWithMouseWheel = false;
  const int size = memo.font().pointSize();
  TZoomRecorder zoom;
  zoom.Attach(memo);
  Wheel(memo.viewport(), 120, Qt::ControlModifier);
  EXPECT_EQ(memo.font().pointSize(), size);
  EXPECT_FALSE(zoom.reported);
}

TEST(AdvancedMemo, CaretReportsLineAndCharacterColumnOfTheSelectionStart) {
  struct Case {
    const char *text;
    int position; // in UTF-16 units, as the cursor counts
    int line, pos;
    int anchor = -1; // the other end of a selection; -1: none
  } cases[] = {{"ab\r\ncd", 0, 0, 0},         {"ab\r\ncd", 5, 1, 2}, {"ab\r\ncd", 1, 0, 1},
               {"ab\ncd\ref", 8, 2, 2},       {"", 0, 0, 0},
               {"x\xC3\xA4\xF0\x9D\x84\x9Ey", 5, 0, 4}, // x, a-umlaut, G clef (two units), y
               {"ab\r\ncd", 4, 0, 0, 0},      // forward selection: its start, not the moving end
               {"ab\r\ncd", 0, 0, 0, 4},      // backward selection
               {"ab\r\ncd", 5, 0, 1, 1}};
  for (const auto &c : cases) {
    TAdvancedMemo memo;
    memo.SetText(c.text);
    QTextCursor cursor = memo.textCursor();
    if (c.anchor >= 0) cursor.setPosition(c.anchor);
    cursor.setPosition(c.position, c.anchor >= 0 ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    memo.setTextCursor(cursor);
    std::optional<std::pair<int, int>> reported;
    memo.OnCaretChange = [&](TAdvancedMemo *sender, int32_t line, int32_t pos) {
      EXPECT_EQ(sender, &memo);
      reported = {line, pos};
    };
    // A key release reports the caret after the key.
    QTest::keyRelease(&memo, Qt::Key_Shift);
    ASSERT_TRUE(reported) << c.text;
    EXPECT_EQ(*reported, std::make_pair(c.line, c.pos)) << c.text << " at " << c.position;
  }
}

TEST(AdvancedMemo, FirstVisibleLineIsReportedOnlyWhenItChanged) {
  TAdvancedMemo memo;
  QString text;
  for (int i = 0; i < 100; ++i) text += QStringLiteral("line %1\n").arg(i);
  memo.setPlainText(text);
  memo.resize(200, 100);
  memo.show();
  QApplication::processEvents();
  std::vector<int> reports;
  memo.OnFirstVisibleLineChange = [&](TAdvancedMemo *, int32_t line) { reports.push_back(line); };
  QTest::keyRelease(&memo, Qt::Key_Shift);
  QTest::keyRelease(&memo, Qt::Key_Shift);
  EXPECT_EQ(reports, std::vector<int>{0});
  memo.verticalScrollBar()->setValue(10);
  QTest::mousePress(memo.viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(reports, (std::vector<int>{0, 10}));
  memo.DoFirstVisibleLineChangeNotificationOnKeyUp = false;
  memo.verticalScrollBar()->setValue(20);
  QTest::keyRelease(&memo, Qt::Key_Shift);
  EXPECT_EQ(reports.size(), 2u);
}

TEST(AdvancedMemo, TextJoinsLinesWithCrLf) {
  TAdvancedMemo memo;
  memo.SetText("a\rb\nc\r\nd\xC2\xA0" "e");
  EXPECT_EQ(memo.Text(), "a\r\nb\r\nc\r\nd\xC2\xA0" "e");
  EXPECT_EQ(memo.document()->blockCount(), 4);
}

namespace {

struct TCopyCase {
  const char *name;
  bool allow;
  const char *replacement;
  // The clipboard and the memo's text after copy and after cut.
  const char *clipboardAfterCopy;
  const char *textAfterCut;
  const char *clipboardAfterCut;
};

const TCopyCase kCopyCases[] = {
    {"refused", false, "", "before", "hello world", "before"},
    {"own copy", true, "", "world", "hello ", "world"},
    {"replaced", true, "other", "other", "hello ", "other"},
};

void Select(TAdvancedMemo &memo) {
  memo.setPlainText(QStringLiteral("hello world"));
  QTextCursor cursor = memo.textCursor();
  cursor.setPosition(6);
  cursor.setPosition(11, QTextCursor::KeepAnchor);
  memo.setTextCursor(cursor);
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
}

void Hook(TAdvancedMemo &memo, const TCopyCase &c) {
  memo.OnCopyToClipboard = [c](TAdvancedMemo *, std::string &text, bool &canCopy) {
    EXPECT_TRUE(canCopy);
    EXPECT_TRUE(text.empty());
    canCopy = c.allow;
    text = c.replacement;
  };
}

// Opens the context menu and triggers the action with this object name.
void ViaContextMenu(TAdvancedMemo &memo, const QString &actionName) {
  QTimer::singleShot(50, [actionName] {
    QWidget *popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    for (QAction *action : popup->actions())
      if (action->objectName() == actionName) action->trigger();
    static_cast<QMenu *>(popup)->close();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), memo.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(memo.viewport(), &event);
}

} // namespace

TEST(AdvancedMemo, CopyHookOnKeys) {
  for (const auto &c : kCopyCases) {
    TAdvancedMemo memo;
    memo.show();
    Hook(memo, c);
    Select(memo);
    QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.clipboardAfterCopy) << c.name;
    Select(memo);
    QTest::keyClick(&memo, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.clipboardAfterCopy) << c.name;
    Select(memo);
    QTest::keyClick(&memo, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(memo.toPlainText().toStdString(), c.textAfterCut) << c.name;
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.clipboardAfterCut) << c.name;
  }
}

TEST(AdvancedMemo, CopyHookOnTheContextMenu) {
  for (const auto &c : kCopyCases) {
    TAdvancedMemo memo;
    memo.show();
    Hook(memo, c);
    Select(memo);
    ViaContextMenu(memo, QStringLiteral("edit-copy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.clipboardAfterCopy) << c.name;
    Select(memo);
    ViaContextMenu(memo, QStringLiteral("edit-cut"));
    EXPECT_EQ(memo.toPlainText().toStdString(), c.textAfterCut) << c.name;
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.clipboardAfterCut) << c.name;
  }
}

// Marks put into the text for the painting stay out of every copy.
TEST(AdvancedMemo, PaintedIsolationMarksStayOutOfCopies) {
  const QString fsi(QChar(0x2068)), pdi(QChar(0x2069));
  const QString painted = fsi + QString::fromUtf8("\xD9\x85\xD9\x84\xD9\x81.txt") + pdi + QStringLiteral(" | ") + fsi +
                          QStringLiteral("-rf.txt") + pdi;
  const QString shown = QString::fromUtf8("\xD9\x85\xD9\x84\xD9\x81.txt | -rf.txt");
  for (const bool paintedOnly : {false, true}) {
    TAdvancedMemo memo;
    memo.IsolationMarksPaintedOnly = paintedOnly;
    memo.setPlainText(painted);
    memo.show();
    memo.selectAll();
    QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), paintedOnly ? shown : painted);
    memo.selectAll();
    memo.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), paintedOnly ? shown : painted);
  }
}

// A chosen line direction outlasts changes of the layout direction.
TEST(AdvancedMemo, ChosenLinesDirectionHoldsInEitherLayoutDirection) {
  TAdvancedMemo memo;
  memo.SetLinesDirection(Qt::LeftToRight);
  for (const Qt::LayoutDirection layout : {Qt::RightToLeft, Qt::LeftToRight, Qt::RightToLeft}) {
    memo.setLayoutDirection(layout);
    memo.setPlainText(QString::fromUtf8("\xD9\x85\xD9\x84\xD9\x81 | -rf.txt"));
    EXPECT_EQ(memo.document()->defaultTextOption().textDirection(), Qt::LeftToRight);
    EXPECT_EQ(memo.document()->firstBlock().textDirection(), Qt::LeftToRight);
  }
}
