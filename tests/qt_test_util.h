#pragma once
// Helpers for the tests of widgets: screenshots to look at, events to settle.
#include <QApplication>
#include <QDir>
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

}  // namespace testutil
