#pragma once
// Helpers for the tests of widgets: screenshots to look at, events to settle.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <string>

namespace testutil {

// Shows the widget, lets it paint, and saves it as <build>/screenshots/<name>.png.
// Under xvfb-run (QT_QPA_PLATFORM=xcb) this is a real X window; offscreen it is
// the same painting without a window system. Returns the file's path.
inline std::string SaveScreenshot(QWidget &widget, const std::string &name) {
  widget.show();
  (void)QTest::qWaitForWindowExposed(&widget, 2000);
  QTest::qWait(50);
  QDir().mkpath(OMBRIX_SCREENSHOT_DIR);
  std::string path = std::string(OMBRIX_SCREENSHOT_DIR) + "/" + name + ".png";
  widget.grab().save(QString::fromStdString(path));
  return path;
}

// The same, but taken from the screen over the widget and a second window
// of its own (an open drop-down list, a popup menu), which a widget's own
// grab leaves out. Without a screen to grab (offscreen), the widget's grab.
inline std::string SaveScreenScreenshot(QWidget &widget, QWidget *popup, const std::string &name) {
  widget.show();
  (void)QTest::qWaitForWindowExposed(&widget, 2000);
  QTest::qWait(50);
  QDir().mkpath(OMBRIX_SCREENSHOT_DIR);
  std::string path = std::string(OMBRIX_SCREENSHOT_DIR) + "/" + name + ".png";
  QRect area(widget.mapToGlobal(QPoint(0, 0)), widget.size());
  if (popup != nullptr && popup->isVisible()) area |= QRect(popup->mapToGlobal(QPoint(0, 0)), popup->size());
  QPixmap shot;
  if (QScreen *screen = widget.screen(); screen != nullptr && QGuiApplication::platformName() == "xcb")
    shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
  if (shot.isNull()) shot = widget.grab();
  shot.save(QString::fromStdString(path));
  return path;
}

// The user picks an entry of a combo box: the entry, then the signal a
// click on it gives.
inline void PickComboEntry(QComboBox *combo, int index) {
  ASSERT_GE(index, 0);
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

// A style for an item view (setStyle) that notes the longest text a cell
// hands it to paint or to measure by: the text that the style lays out and
// elides. A text longer than Skip is noted and not laid out, so that a view
// handing over a whole long value fails its test at once, not minutes later.
class TLaidOutTextStyle : public QProxyStyle {
public:
  mutable qsizetype Longest = 0;
  mutable int Cells = 0;
  qsizetype Skip = qsizetype{1} << 16;

  void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                   const QWidget *widget) const override {
    if (element == CE_ItemViewItem && !Note(option)) return;
    QProxyStyle::drawControl(element, option, painter, widget);
  }
  QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                         const QWidget *widget) const override {
    if (type == CT_ItemViewItem && !Note(option)) return QSize(1, 1);
    return QProxyStyle::sizeFromContents(type, option, size, widget);
  }

private:
  // False for a text that is not to be laid out.
  bool Note(const QStyleOption *option) const {
    const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option);
    if (item == nullptr) return true;
    ++Cells;
    Longest = std::max(Longest, item->text.size());
    return item->text.size() <= Skip;
  }
};

}  // namespace testutil
