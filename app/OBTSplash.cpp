/*
 * Builds and shows the one splash window. ShowSplash makes it once: it takes the picture from a
 * resource or the given image, sizes the window to it, centres it on the primary screen and starts
 * a timer. The fifth tick closes the window, and a left click released on the picture closes it at
 * once. Closing clears the shared reference, so the next ShowSplash builds a new window.
 */
#include "app/OBTSplash.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace ombrix {

namespace {
constexpr int32_t kTicksToClose = 5;
// A guarded pointer: the reference empties itself however the splash goes.
QPointer<TSplashScreen> &TheSplash() {
  static QPointer<TSplashScreen> splash;
  return splash;
}
} // namespace

TSplashScreen::TSplashScreen()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("SplashScreen");
  setAttribute(Qt::WA_DeleteOnClose);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  setAutoFillBackground(true);
  resize(300, 200);
}

void TSplashScreen::closeEvent(QCloseEvent *event) {
  // Clears the reference only when it points at this window, so a different, current splash keeps
  // its own.
  if (TheSplash() == this) TheSplash() = nullptr;
  QWidget::closeEvent(event);
}

void TSplashScreen::SplashTimerTimer() {
  ++TickCount;
  if (TickCount >= kTicksToClose) {
    SplashTimer->stop();
    close();
  }
}

void TSplashScreen::SplashImageClick() {
  if (SplashTimer) SplashTimer->stop();
  close();
}

bool TSplashScreen::eventFilter(QObject *watched, QEvent *event) {
  if (watched == SplashImage && event->type() == QEvent::MouseButtonRelease) {
    const auto *mouse = static_cast<QMouseEvent *>(event);
    // The release must still lie inside the picture: a press dragged off the picture and let go
    // elsewhere closes nothing.
    if (mouse->button() == Qt::LeftButton && SplashImage->rect().contains(mouse->position().toPoint())) {
      SplashImageClick();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

TSplashScreen *ShowSplash(int32_t durationMs, const std::string &resourceName, const QImage &picture) {
  QPointer<TSplashScreen> &splash = TheSplash();
  if (!splash) {
    auto *form = new TSplashScreen();
    form->TickCount = 0;
    form->SplashImage = new QLabel(form);
    form->SplashImage->setObjectName("SplashImage");
    QImage image;
    if (!resourceName.empty())
      image.load(":/" + QString::fromStdString(resourceName));
    else
      image = picture;
    if (!image.isNull()) {
      form->SplashImage->setPixmap(QPixmap::fromImage(image));
      form->SplashImage->setFixedSize(image.size());
      form->resize(image.size());
    } else {
      // With no picture, the label shrinks to nothing and the window keeps the white 300 x 200
      // area from its constructor.
      form->SplashImage->setFixedSize(0, 0);
    }
    form->SplashImage->move(0, 0);
    form->SplashImage->setCursor(Qt::PointingHandCursor);
    form->SplashImage->installEventFilter(form);
    form->SplashTimer = new QTimer(form);
    // Integer division over five ticks: 3000 ms gives 600 ms ticks, and 1003 ms gives 200 ms,
    // closing after 1000 ms; a negative duration gives a zero interval.
    form->SplashTimer->setInterval(std::max(0, durationMs / 5));
    QObject::connect(form->SplashTimer, &QTimer::timeout, form, &TSplashScreen::SplashTimerTimer);
    form->SplashTimer->start();
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
      QRect area = form->geometry();
      area.moveCenter(screen->geometry().center());
      form->move(area.topLeft());
    }
    splash = form;
  }
  // Reached for an existing splash too; its timer keeps counting from where it was.
  splash->show();
  return splash;
}

TSplashScreen *CurrentSplash() { return TheSplash(); }

QImage DefaultSplashImageEN() { return QImage(":/app/splash_en.png"); }
QImage DefaultSplashImageDE() { return QImage(":/app/splash_de.png"); }

} // namespace ombrix
