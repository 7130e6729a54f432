#pragma once
// Helpers for the tests of widgets: screenshots to look at, events to settle.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QScreen>
#include <QTest>
#include <QWidget>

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

}  // namespace testutil
