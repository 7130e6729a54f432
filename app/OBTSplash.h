#pragma once
// The start picture: a small frameless, always-on-top window that shows a
// picture for a while (five ticks of a fifth of the duration each) or until
// it is clicked. At most one exists at a time.
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <string>

class QLabel;
class QTimer;

namespace ombrix {

class TSplashScreen : public QWidget {
  Q_OBJECT
public:
  TSplashScreen();

  QLabel *SplashImage = nullptr;
  QTimer *SplashTimer = nullptr;
  int32_t TickCount = 0;

  void SplashTimerTimer();
  void SplashImageClick();

protected:
  // Clears the one reference; the window frees itself once closed.
  void closeEvent(QCloseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
};

// Shows the splash; builds it first when none exists (picture from the Qt
// resource ":/<resourceName>" when a name is given, else the picture given).
// A splash that exists already is only shown again, with no new timer.
TSplashScreen *ShowSplash(int32_t durationMs, const std::string &resourceName, const QImage &picture);
// The splash shown now, or null.
TSplashScreen *CurrentSplash();

// The program's own start pictures (250 x 300), English and German.
QImage DefaultSplashImageEN();
QImage DefaultSplashImageDE();

} // namespace ombrix
