// The start picture: ticks, closing by click, one window at a time, and how
// it sits on the screen.
#include "app/OBTSplash.h"
#include "qt_test_util.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QTimer>

using namespace ombrix;

namespace {

// Fills the image with one colour so that only its size matters: the splash is expected to take
// this width and height when no resource name is given.
QImage Picture(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(QColor(40, 80, 140));
  return image;
}

// Counts the splash timer's ticks from outside. A busy machine may deliver a
// tick before the counter is attached: those count too.
struct TTickCounter {
  // Starts from the splash's own TickCount so that ticks delivered before the connect are counted.
  // Each later timeout then adds one, so one early tick plus four connected ones still gives 5.
  explicit TTickCounter(TSplashScreen *splash) : ticks(splash->TickCount) {
    QObject::connect(splash->SplashTimer, &QTimer::timeout, [this] { ++ticks; });
  }
  int ticks = 0;
};

// True only once the splash object is destroyed and the QPointer is null. A splash that was only
// hidden keeps the pointer set, so this also checks that the splash frees itself.
bool WaitGone(const QPointer<TSplashScreen> &splash, int ms) {
  return QTest::qWaitFor([&] { return splash.isNull(); }, ms);
}

// Each test starts with no splash (one left by a main window is closed).
class Splash : public ::testing::Test {
protected:
  // With no splash left over, old is null and the wait succeeds at once. Otherwise close() must
  // lead to the object's destruction within 2 s.
  void SetUp() override {
    QPointer<TSplashScreen> old = CurrentSplash();
    if (old) old->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return old.isNull(); }, 2000));
  }
};

} // namespace

TEST_F(Splash, ClosesAtTheFifthTickAndFreesItself) {
  QPointer<TSplashScreen> splash = ShowSplash(50, "", Picture(250, 300));
  ASSERT_TRUE(splash);
  EXPECT_EQ(CurrentSplash(), splash.data());
  // The interval is a fifth of the duration, 50 / 5 = 10 ms, and the splash closes at the fifth
  // tick.
  EXPECT_EQ(splash->SplashTimer->interval(), 10);
  EXPECT_TRUE(splash->isVisible());
  TTickCounter counter(splash);
  ASSERT_TRUE(WaitGone(splash, 3000));
  EXPECT_EQ(counter.ticks, 5);
  EXPECT_EQ(CurrentSplash(), nullptr);
}

TEST_F(Splash, ClickInTheFirstTickClosesWithNoLaterTick) {
  QPointer<TSplashScreen> splash = ShowSplash(2500, "", Picture(250, 300));
  ASSERT_TRUE(splash);
  TTickCounter counter(splash);
  QTest::mouseClick(splash->SplashImage, Qt::LeftButton, {}, QPoint(10, 10));
  // The splash stops being current as soon as it is clicked, before the object itself is gone.
  EXPECT_EQ(CurrentSplash(), nullptr);
  ASSERT_TRUE(WaitGone(splash, 2000));
  // Gives a pending timeout 50 ms to arrive, so the zero proves that no tick follows the click.
  QTest::qWait(50);
  EXPECT_EQ(counter.ticks, 0);
  // A later call builds a new one.
  QPointer<TSplashScreen> again = ShowSplash(2500, "", Picture(20, 20));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->TickCount, 0);
  again->close();
  ASSERT_TRUE(WaitGone(again, 2000));
}

TEST_F(Splash, SecondShowAddsNoTimer) {
  QPointer<TSplashScreen> splash = ShowSplash(1000, "", Picture(250, 300));
  ASSERT_TRUE(splash);
  splash->hide();
  // A second call while one splash exists returns that same splash and shows it again. Its 40 ms
  // and 10x10 picture are not applied: the interval stays 1000 / 5 = 200 and the size stays
  // 250x300.
  EXPECT_EQ(ShowSplash(40, "", Picture(10, 10)), splash.data());
  EXPECT_TRUE(splash->isVisible());
  EXPECT_EQ(splash->findChildren<QTimer *>().size(), 1);
  EXPECT_EQ(splash->SplashTimer->interval(), 200);
  EXPECT_EQ(splash->SplashImage->size(), QSize(250, 300));
  splash->close();
  ASSERT_TRUE(WaitGone(splash, 2000));
}

TEST_F(Splash, SizesToPictureOrStaysWhiteWithout) {
  struct TCase {
    const char *resource;
    QImage picture;
    QSize size;
  };
  // A picture with no resource sets the size; a readable resource sets it even with an empty
  // picture. An unreadable resource gives 300x200 even when a picture is passed, as does an empty
  // picture with no resource.
  const TCase cases[] = {
      {"", Picture(250, 300), QSize(250, 300)},
      {"app/splash_de.png", QImage(), QSize(250, 300)},
      {"no/such/picture.png", Picture(40, 40), QSize(300, 200)},
      {"", QImage(), QSize(300, 200)},
  };
  for (const TCase &c : cases) {
    QPointer<TSplashScreen> splash = ShowSplash(12, c.resource, c.picture);
    ASSERT_TRUE(splash);
    EXPECT_EQ(splash->size(), c.size) << c.resource;
    // Integer division: 12 / 5 = 2.
    EXPECT_EQ(splash->SplashTimer->interval(), 2);
    EXPECT_EQ(splash->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    // Each splash closes itself after its 12 ms, and the wait keeps two splashes from overlapping
    // between cases.
    ASSERT_TRUE(WaitGone(splash, 2000)) << c.resource;
  }
}

TEST_F(Splash, TheProgramsPicturesAreTheRightSize) {
  EXPECT_EQ(DefaultSplashImageEN().size(), QSize(250, 300));
  EXPECT_EQ(DefaultSplashImageDE().size(), QSize(250, 300));
  EXPECT_NE(DefaultSplashImageEN(), DefaultSplashImageDE());
}

// The splash over a main window: centred on the screen, no frame. The shot
// is of the whole screen so that the frame (or its absence) shows.
TEST_F(Splash, ScreenshotOverMainWindow) {
  QMainWindow main;
  main.setWindowTitle("Ombrix");
  main.resize(700, 500);
  auto *text = new QLabel("main window", &main);
  main.setCentralWidget(text);
  if (QScreen *screen = QGuiApplication::primaryScreen()) {
    QRect r = main.geometry();
    r.moveCenter(screen->geometry().center());
    main.move(r.topLeft());
  }
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main, 2000));
  // 60000 ms keeps the splash from closing itself before the checks and the screenshot.
  QPointer<TSplashScreen> splash = ShowSplash(60000, "", DefaultSplashImageEN());
  ASSERT_TRUE(splash);
  (void)QTest::qWaitForWindowExposed(splash.data(), 2000);
  QTest::qWait(200);
  QScreen *screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QRect area = screen->geometry();
  // The allowance of one pixel covers a centre that cannot fall on a whole pixel.
  EXPECT_LE(std::abs(splash->geometry().center().x() - area.center().x()), 1);
  EXPECT_LE(std::abs(splash->geometry().center().y() - area.center().y()), 1);
  QDir().mkpath(OMBRIX_SCREENSHOT_DIR);
  // grabWindow(0) grabs the whole screen, so the shot shows whether the splash has a frame.
  screen->grabWindow(0).save(QString(OMBRIX_SCREENSHOT_DIR) + "/splash_over_main_window.png");
  testutil::SaveScreenshot(*splash, "splash");
  splash->close();
  ASSERT_TRUE(WaitGone(splash, 2000));
}
