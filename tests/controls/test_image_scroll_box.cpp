// The image scroll box: zoom rules, placement, wheel, border and the selection frame.
#include "controls/ImageScrollBox.h"
#include "controls/OBLImageAndPrintObj.h"
#include "layout_test_util.h"
#include "qt_test_util.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <sys/wait.h>

#include <cstdio>
#include <string>

using namespace ombrix;

namespace {

// Builds a w x h opaque picture in one colour, for checks that depend only on its size or on a
// single colour.
QImage Filled(int w, int h, QColor color) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(color);
  return img;
}

// A picture whose pixels all differ, so that any change shows.
QImage Gradient(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  // Red follows x and green follows y, so within 256 x 256 no two pixels share a colour and any
  // painted frame changes at least one of them.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x % 256, y % 256, (x * 7 + y * 3) % 256));
  return img;
}

// Sends the wheel event straight to the target, not through the window, at local point (5, 5); the
// vertical angle delta carries the step (120 is one notch) and the pixel delta is empty.
void Wheel(QWidget *target, int delta, Qt::KeyboardModifiers modifiers) {
  const QPointF pos(5, 5);
  QWheelEvent ev(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &ev);
}

// Move events name no triggering button while press and release name the left one; buttons is the
// state after the event, so a release passes Qt::NoButton.
void Mouse(QWidget *target, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent ev(type, QPointF(pos), target->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(target, &ev);
}

// A press, two moves (the second via the midpoint) and a release, all in the picture control's own
// coordinates and sent directly to it.
void Drag(TImageScrollBox &box, QPoint from, QPoint to) {
  QWidget *pic = box.PictureControl();
  Mouse(pic, QEvent::MouseButtonPress, from, Qt::LeftButton);
  Mouse(pic, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
  Mouse(pic, QEvent::MouseMove, to, Qt::LeftButton);
  Mouse(pic, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// Only red, green and blue are compared: the alpha byte is masked off, so pictures that differ
// only in alpha still match.
bool SameRgb(const QImage &a, const QImage &b) {
  if (a.size() != b.size()) return false;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) return false;
  return true;
}

// A file list as the list output renders it: bold heading, empty line, table
// with a header row and a right-aligned size column.
std::unique_ptr<TImageAndPrintObj> RenderList(std::unique_ptr<TImageAndPrintObj> obj, int rows) {
  obj->SetFontName(layouttest::kFont);
  // AutoSize lets the bitmap grow from its small starting size to hold the heading, the table and
  // the footer.
  obj->AutoSize = true;
  // Puts the cursor back at the top-left margins before the first line.
  obj->ResetPosition();
  obj->SetFontBold(true);
  obj->AddTextLine("Files in /home/user/Pictures", taLeftJustify, true);
  obj->AddTextLine("", taLeftJustify, true);
  obj->SetFontBold(false);
  TStrArray2D cells;
  const char *types[] = {"JPEG image", "PNG image", "Text document", "Folder"};
  // Rows are numbered from 1; each row with i % 4 == 3 gets a name without an extension, the type
  // cycles through the four names, and the size goes into the third column.
  for (int i = 1; i <= rows; ++i)
    cells.push_back({"holiday_" + std::to_string(i) + (i % 4 == 3 ? "" : ".jpg"), types[i % 4],
                     std::to_string((i * 7919) % 100000 * (i % 3 + 1)) + " KB",
                     "2024-0" + std::to_string(i % 9 + 1) + "-1" + std::to_string(i % 10) + " 10:4" +
                         std::to_string(i % 10)});
  // The final true draws the caption row above the cells; only the size column is right-aligned.
  obj->AddTable(cells, {{taLeftJustify, "Name"}, {taLeftJustify, "Type"}, {taRightJustify, "Size"},
                        {taLeftJustify, "Modified"}},
                true);
  // Bold was switched off before the table, so only the footer line is italic.
  obj->SetFontItalic(true);
  obj->AddTextLine(std::to_string(rows) + " files", taLeftJustify, true);
  return obj;
}

} // namespace

TEST(ImageScrollBox, ConstructionDefaults) {
  TImageScrollBox box;
  EXPECT_EQ(box.ZoomType(), isZoomTypeAdjust);
  EXPECT_EQ(box.ZoomFactor(), 1.0);
  EXPECT_EQ(box.Position(), isPositionCenter);
  EXPECT_FALSE(box.AllowMouseSelectionFrame);
  EXPECT_TRUE(box.AllowMouseWheelZoom);
  EXPECT_TRUE(box.MouseSelectionFrameKeepRect);
  EXPECT_EQ(box.ImageBorderColor, TImageScrollBox::kNoColor);
  EXPECT_EQ(box.PictureWidth(), 0);
  EXPECT_EQ(box.LastFrame(), TImageScrollBoxFrame{});
  // Before any picture is set the picture control already has a 100 x 100 size while PictureWidth
  // reports 0.
  EXPECT_EQ(box.PictureControl()->size(), QSize(100, 100));
}

TEST(ImageScrollBox, ZoomRulesAndPlacement) {
  struct Case {
    TImageScrollBoxZoomType type;
    QSize box, picture;
    double zoom;
    QRect shown;
  };
  // The placements match a centred area 4 pixels smaller than the box on each axis: for 300 x 300
  // and a 100 x 50 picture, x = (296 - 100) / 2 = 98 and y = (296 - 50) / 2 = 123. Adjust keeps
  // the small picture at 1.0 but shrinks the 400 x 300 one to 0.5, WindowSize enlarges to 2.92
  // (292 x 146), and an original-size picture wider than the area starts at x = 0 and is centred
  // only vertically.
  const Case cases[] = {
      {isZoomTypeAdjust, {208, 1000}, {400, 300}, 0.5, {2, 423, 200, 150}},
      {isZoomTypeAdjust, {300, 300}, {100, 50}, 1.0, {98, 123, 100, 50}},
      {isZoomTypeWindowSize, {300, 300}, {100, 50}, 2.92, {2, 75, 292, 146}},
      {isZoomTypeOriginalSize, {300, 300}, {400, 100}, 1.0, {0, 98, 400, 100}},
  };
  for (const Case &c : cases) {
    TImageScrollBox box;
    box.resize(c.box);
    box.SetZoomType(c.type);
    box.SetPicture(Filled(c.picture.width(), c.picture.height(), Qt::gray));
    EXPECT_DOUBLE_EQ(box.ZoomFactor(), c.zoom) << c.type;
    EXPECT_EQ(box.PictureControl()->geometry(), c.shown) << c.type;
    // Stretch is on exactly when the factor differs from 1.
    EXPECT_EQ(box.PictureControl()->Stretch, c.zoom != 1.0);
  }
  TImageScrollBox box;
  box.resize(300, 300);
  // Top-left placement puts the picture at the origin where centring would have moved it to (98,
  // 123).
  box.SetPosition(isPositionTopLeft);
  box.SetPicture(Filled(100, 50, Qt::gray));
  EXPECT_EQ(box.PictureControl()->geometry(), QRect(0, 0, 100, 50));
}

TEST(ImageScrollBox, ZoomSettersWaitForTheNextApply) {
  TImageScrollBox box;
  box.resize(300, 300);
  box.SetPicture(Filled(100, 50, Qt::gray));
  // A zero or negative factor is ignored, so the factor stays 1.0.
  box.SetZoomFactor(0);
  box.SetZoomFactor(-3);
  EXPECT_EQ(box.ZoomFactor(), 1.0);
  // Changing the type alone does not lay the picture out again: the control keeps its 100 x 50
  // size until ApplyZoom runs.
  box.SetZoomType(isZoomTypeWindowSize);
  EXPECT_EQ(box.PictureControl()->size(), QSize(100, 50));
  box.SetZoomType(isZoomTypeFactor);
  box.SetZoomFactor(2.0);
  EXPECT_EQ(box.PictureControl()->size(), QSize(100, 50));
  box.resize(320, 300);
  box.ApplyZoom();  // what the resize handler runs
  // Once applied, the factor 2.0 turns 100 x 50 into 200 x 100.
  EXPECT_EQ(box.PictureControl()->size(), QSize(200, 100));
}

TEST(ImageScrollBox, BorderColourFramesThePicture) {
  TImageScrollBox box;
  // TColor keeps red in its low byte, so 0x0000FF comes back from the bitmap as pixel value
  // 0xFF0000.
  box.ImageBorderColor = 0x0000FF;  // red
  box.SetPicture(Filled(10, 10, Qt::green));
  // The border adds one pixel on every side: 10 + 2 = 12 each way.
  EXPECT_EQ(box.PictureWidth(), 12);
  EXPECT_EQ(box.PictureHeight(), 12);
  const QImage &bmp = box.Bitmap();
  ASSERT_EQ(bmp.size(), QSize(12, 12));
  // Corners and edge midpoints carry the border colour, while the inner pixels (1, 1) and (10, 10)
  // keep the green picture.
  for (QPoint p : {QPoint(0, 0), QPoint(11, 0), QPoint(0, 11), QPoint(11, 11), QPoint(5, 0), QPoint(0, 5)})
    EXPECT_EQ(bmp.pixel(p) & 0xFFFFFF, 0xFF0000u) << p.x() << "," << p.y();
  EXPECT_EQ(bmp.pixel(1, 1) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(bmp.pixel(10, 10) & 0xFFFFFF, 0x00FF00u);
}

TEST(ImageScrollBox, ClearImageHidesThePictureButKeepsItsSize) {
  TImageScrollBox box;
  box.resize(300, 300);
  box.SetPicture(Filled(100, 50, Qt::gray));
  // ClearImage shrinks the control to 0 x 0 and leaves a 1 x 1 bitmap, yet PictureWidth still
  // reports the last picture's 100.
  box.ClearImage();
  EXPECT_EQ(box.PictureControl()->size(), QSize(0, 0));
  EXPECT_EQ(box.Bitmap().size(), QSize(1, 1));
  EXPECT_EQ(box.PictureWidth(), 100);
}

TEST(ImageScrollBox, CtrlWheelZoomsInStepsAndNeverReachesZero) {
  TImageScrollBox box;
  box.resize(300, 300);
  box.SetZoomType(isZoomTypeOriginalSize);
  box.SetPicture(Filled(400, 200, Qt::gray));
  // One notch up from original size switches the type to Factor and adds 0.05: 1.0 + 0.05 = 1.05,
  // so 400 x 200 becomes 420 x 210. Wheel events zoom alike whether they reach the picture control
  // or the viewport.
  Wheel(box.PictureControl(), 120, Qt::ControlModifier);
  EXPECT_EQ(box.ZoomType(), isZoomTypeFactor);
  EXPECT_DOUBLE_EQ(box.ZoomFactor(), 1.05);
  EXPECT_EQ(box.PictureControl()->size(), QSize(420, 210));
  // One notch down returns exactly to 1.0, and Stretch turns off with it.
  Wheel(box.viewport(), -120, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(box.ZoomFactor(), 1.0);
  EXPECT_FALSE(box.PictureControl()->Stretch);
  EXPECT_EQ(box.PictureControl()->size(), QSize(400, 200));
  // Forty notches of 0.05 would pass zero; the factor stops at kMinWheelZoom, which shows 400 x
  // 200 as 20 x 10.
  for (int i = 0; i < 40; ++i) Wheel(box.viewport(), -120, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(box.ZoomFactor(), TImageScrollBox::kMinWheelZoom);
  EXPECT_EQ(box.PictureControl()->size(), QSize(20, 10));
  // A resize keeps the chosen factor.
  box.resize(500, 500);
  box.ApplyZoom();
  EXPECT_DOUBLE_EQ(box.ZoomFactor(), TImageScrollBox::kMinWheelZoom);
  // Without the switch Ctrl + wheel does not zoom.
  box.AllowMouseWheelZoom = false;
  Wheel(box.viewport(), 120, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(box.ZoomFactor(), TImageScrollBox::kMinWheelZoom);
}

TEST(ImageScrollBox, WheelScrollsByTheRawDelta) {
  TImageScrollBox box;
  box.resize(200, 200);
  box.SetZoomType(isZoomTypeOriginalSize);
  box.SetPicture(Filled(100, 2000, Qt::gray));
  // Showing the box and processing events gives the scroll bars their ranges; the 2000-pixel-tall
  // picture far exceeds the 200-pixel box.
  box.show();
  QApplication::processEvents();
  ASSERT_GT(box.verticalScrollBar()->maximum(), 500);
  // Without Ctrl the wheel scrolls by the delta itself, negative meaning down: -120 gives 120,
  // then -240 gives 360, then +120 back to 240, and the zoom never changes.
  Wheel(box.PictureControl(), -120, Qt::NoModifier);
  EXPECT_EQ(box.verticalScrollBar()->value(), 120);
  Wheel(box.viewport(), -240, Qt::NoModifier);
  EXPECT_EQ(box.verticalScrollBar()->value(), 360);
  Wheel(box.viewport(), 120, Qt::NoModifier);
  EXPECT_EQ(box.verticalScrollBar()->value(), 240);
  EXPECT_DOUBLE_EQ(box.ZoomFactor(), 1.0);
}

TEST(ImageScrollBox, SelectionFrameIsClampedNormalisedAndReported) {
  struct Case {
    TImageScrollBoxZoomType type;
    QSize boxSize;
    QPoint from, to;
    TImageScrollBoxFrame frame;
  };
  // In the first case (150, 120) is clamped to the 100 x 80 picture. In the Adjust cases the
  // 58-wide box shows the picture at half size, so (20, 10)-(31, 21) doubles to (40, 20)-(62, 42),
  // and (-5, 90) clamps to x 0 and y min(180, 80) = 80, then normalises to {0, 20, 40, 80}.
  const Case cases[] = {
      // Beyond the picture's lower right corner: clamped to its edges.
      {isZoomTypeOriginalSize, {400, 400}, {80, 60}, {150, 120}, {80, 60, 100, 80}},
      // Up and to the left: normalised.
      {isZoomTypeOriginalSize, {400, 400}, {50, 40}, {10, 5}, {10, 5, 50, 40}},
      // Shown at half size: control coordinates are doubled back.
      {isZoomTypeAdjust, {58, 500}, {20, 10}, {31, 21}, {40, 20, 62, 42}},
      {isZoomTypeAdjust, {58, 500}, {20, 10}, {-5, 90}, {0, 20, 40, 80}},
  };
  for (const Case &c : cases) {
    TImageScrollBox box;
    box.resize(c.boxSize);
    box.SetZoomType(c.type);
    box.AllowMouseSelectionFrame = true;
    const QImage original = Gradient(100, 80);
    box.SetPicture(original);
    TImageScrollBoxFrame reported;
    // -9 marks the borders as not yet reported, so a callback that never runs shows up as a
    // mismatch.
    int borders[4] = {-9, -9, -9, -9};
    // Besides the frame the callback gets the distances from each picture edge: left and top equal
    // the frame's, while right and bottom are 100 - Right and 80 - Bottom.
    box.OnSelectFrame = [&](TImageScrollBox &, const TImageScrollBoxFrame &f, int32_t l, int32_t t, int32_t r,
                            int32_t b) {
      reported = f;
      borders[0] = l, borders[1] = t, borders[2] = r, borders[3] = b;
    };
    Drag(box, c.from, c.to);
    EXPECT_EQ(reported, c.frame) << c.from.x() << "," << c.from.y();
    EXPECT_EQ(box.LastFrame(), c.frame);
    EXPECT_EQ(borders[0], c.frame.Left);
    EXPECT_EQ(borders[1], c.frame.Top);
    EXPECT_EQ(borders[2], 100 - c.frame.Right);
    EXPECT_EQ(borders[3], 80 - c.frame.Bottom);
    EXPECT_EQ(box.SelectionBorderRight(), 100 - c.frame.Right);
    // The kept frame is painted into the box's copy only, and a new press removes it.
    EXPECT_FALSE(SameRgb(box.Bitmap(), original));
    Mouse(box.PictureControl(), QEvent::MouseButtonPress, QPoint(1, 1), Qt::LeftButton);
    EXPECT_TRUE(SameRgb(box.Bitmap(), original)) << c.from.x() << "," << c.from.y() << " " << c.to.x();
    EXPECT_EQ(box.LastFrame(), TImageScrollBoxFrame{});
  }
}

// Clicks go through the window, as a user's do: the picture's press, move
// and release reach the box's handlers first, and the frame still follows.
TEST(ImageScrollBox, MouseHandlersRunForThePictureAndTheBox) {
  TImageScrollBox box;
  box.resize(300, 300);
  box.SetZoomType(isZoomTypeOriginalSize);
  box.AllowMouseSelectionFrame = true;
  box.SetPicture(Gradient(100, 80));
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  QWidget *pic = box.PictureControl();
  // Centring in the 296 x 296 area: (296 - 100) / 2 = 98 and (296 - 80) / 2 = 108.
  ASSERT_EQ(pic->pos(), QPoint(98, 108)); // centred

  // One recorded handler call: its kind ('d', 'm' or 'u'), the sender, the position, the buttons
  // held and the box's kept frame at that moment.
  struct TCall {
    char kind;
    QWidget *sender;
    QPoint at;
    Qt::MouseButtons buttons;
    TImageScrollBoxFrame frameThen; // the kept frame when the handler ran
    bool operator==(const TCall &) const = default;
  };
  std::vector<TCall> calls;
  // Each call gives a handler bound to one kind; calls and box are captured by reference and live
  // until the test ends, after every handler has run.
  const auto record = [&](char kind) {
    return [&calls, &box, kind](QWidget *sender, const QMouseEvent &event) {
      calls.push_back({kind, sender, event.position().toPoint(), event.buttons(), box.LastFrame()});
    };
  };
  box.OnMouseDown = record('d');
  box.OnMouseMove = record('m');
  box.OnMouseUp = record('u');
  std::vector<TImageScrollBoxFrame> reported;
  box.OnSelectFrame = [&](TImageScrollBox &, const TImageScrollBoxFrame &f, int32_t, int32_t, int32_t, int32_t) {
    reported.push_back(f);
  };

  const TImageScrollBoxFrame none;
  const TImageScrollBoxFrame dragged{10, 10, 40, 30};
  // QTest sends these through the shown window, so the picture's press, move and release take the
  // same path as a user's.
  QTest::mousePress(pic, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseMove(pic, QPoint(40, 30));
  QTest::mouseRelease(pic, Qt::LeftButton, {}, QPoint(40, 30));
  QTest::mouseMove(pic, QPoint(50, 50)); // no button held
  // A second press reaches the handler before it removes the kept frame.
  QTest::mousePress(pic, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(pic, Qt::LeftButton, {}, QPoint(5, 5));
  // Beside the picture: the box itself, in its viewport's coordinates.
  QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, QPoint(20, 30));
  // Each handler runs before the box updates its frame: the release of the drag still sees no
  // frame and the next move sees it; the second press sees the old frame and its release sees
  // none. A click without movement leaves the one-point frame {5, 5, 5, 5}, which a click in the
  // viewport beside the picture does not clear; those calls name &box as sender, in viewport
  // coordinates.
  const std::vector<TCall> expected = {
      {'d', pic, {10, 10}, Qt::LeftButton, none},   {'m', pic, {40, 30}, Qt::LeftButton, none},
      {'u', pic, {40, 30}, Qt::NoButton, none},     {'m', pic, {50, 50}, Qt::NoButton, dragged},
      {'d', pic, {5, 5}, Qt::LeftButton, dragged},  {'u', pic, {5, 5}, Qt::NoButton, none},
      {'d', &box, {20, 30}, Qt::LeftButton, {5, 5, 5, 5}}, {'u', &box, {20, 30}, Qt::NoButton, {5, 5, 5, 5}},
  };
  ASSERT_EQ(calls.size(), expected.size());
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].kind, expected[i].kind) << i;
    EXPECT_EQ(calls[i].sender, expected[i].sender) << i;
    EXPECT_EQ(calls[i].at, expected[i].at) << i;
    EXPECT_EQ(calls[i].buttons, expected[i].buttons) << i;
    EXPECT_EQ(calls[i].frameThen, expected[i].frameThen) << i;
  }
  // A press and release at one point still reports a frame, so two frames are reported.
  EXPECT_EQ(reported, (std::vector<TImageScrollBoxFrame>{dragged, {5, 5, 5, 5}}));
  // Ctrl + wheel still zooms.
  Wheel(pic, 120, Qt::ControlModifier);
  // After all the handlers have run, one Ctrl notch still gives 1.0 + 0.05.
  EXPECT_DOUBLE_EQ(box.ZoomFactor(), 1.05);
}

TEST(ImageScrollBox, FrameNotKeptDisappearsOnRelease) {
  TImageScrollBox box;
  box.resize(400, 400);
  box.AllowMouseSelectionFrame = true;
  box.MouseSelectionFrameKeepRect = false;
  const QImage original = Gradient(100, 80);
  box.SetPicture(original);
  // With keeping off the drag still sets LastFrame, but the bitmap shows the original again after
  // the release.
  Drag(box, {10, 10}, {70, 50});
  EXPECT_EQ(box.LastFrame(), (TImageScrollBoxFrame{10, 10, 70, 50}));
  EXPECT_TRUE(SameRgb(box.Bitmap(), original));
}

TEST(ImageScrollBox, WithoutTheSwitchNoFrameIsDrawn) {
  TImageScrollBox box;
  box.resize(400, 400);
  const QImage original = Gradient(100, 80);
  box.SetPicture(original);
  bool called = false;
  box.OnSelectFrame = [&](TImageScrollBox &, const TImageScrollBoxFrame &, int32_t, int32_t, int32_t, int32_t) {
    called = true;
  };
  // Without AllowMouseSelectionFrame a drag neither calls OnSelectFrame nor paints into the
  // bitmap.
  Drag(box, {10, 10}, {70, 50});
  EXPECT_FALSE(called);
  EXPECT_TRUE(SameRgb(box.Bitmap(), original));
}

TEST(ImageScrollBox, SetBitmapCopiesTheLayoutObjectsPicture) {
  auto obj = TImageAndPrintObj::CreateBitmap(30, 20, 0x00FF00);
  TImageScrollBox box;
  box.resize(200, 200);
  box.SetBitmap(*obj);
  // The layout object is destroyed before the checks, so the box's width and pixels come from its
  // own picture.
  obj.reset();
  EXPECT_EQ(box.PictureWidth(), 30);
  EXPECT_EQ(box.Bitmap().pixel(3, 3) & 0xFFFFFF, 0x00FF00u);
}

TEST(ImageScrollBox, ScreenshotFittedTable) {
  LAYOUT_REQUIRE_FONT();
  auto obj = RenderList(TImageAndPrintObj::CreateBitmap(10, 10, 0xFFFFFF), 30);
  TImageScrollBox box;
  box.resize(640, 420);
  box.SetBitmap(*obj);
  box.show();
  // Thirty rows make a bitmap the default Adjust zoom has to shrink to fit 640 x 420.
  EXPECT_LT(box.ZoomFactor(), 1.0);
  testutil::SaveScreenshot(box, "image_scroll_box_fitted_table");
}

TEST(ImageScrollBox, ScreenshotZoomedTableWithKeptFrame) {
  LAYOUT_REQUIRE_FONT();
  auto obj = RenderList(TImageAndPrintObj::CreateBitmap(10, 10, 0xFFFFFF), 30);
  TImageScrollBox box;
  box.resize(640, 420);
  box.AllowMouseSelectionFrame = true;
  box.SetZoomType(isZoomTypeOriginalSize);
  box.SetBitmap(*obj);
  box.show();
  QApplication::processEvents();
  // Twenty notches of 0.05 from original size reach 1.0 + 20 x 0.05 = 2.0.
  for (int i = 0; i < 20; ++i) Wheel(box.viewport(), 120, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(box.ZoomFactor(), 2.0);
  Drag(box, {30, 60}, {360, 300});
  // At factor 2 control coordinates halve: (30, 60)-(360, 300) becomes {15, 30, 180, 150}.
  EXPECT_EQ(box.LastFrame(), (TImageScrollBoxFrame{15, 30, 180, 150}));
  testutil::SaveScreenshot(box, "image_scroll_box_zoomed_frame");
}

TEST(ImageScrollBox, ScreenshotPageLayoutWithMargins) {
  LAYOUT_REQUIRE_FONT();
  auto obj = RenderList(TImageAndPrintObj::CreatePrinter(true, "preview", ""), 12);
  TImageScrollBox box;
  box.resize(640, 420);
  box.ImageBorderColor = 0x808080;
  box.SetZoomType(isZoomTypeOriginalSize);
  box.SetBitmap(*obj);
  // The page-layout bitmap keeps its margins on every side.
  const QImage page = obj->GetBitmap();
  // The page-layout margins are 43 pixels at top and bottom and 37 at the sides, and CountInk
  // finds no pixel other than white in any of these bands.
  EXPECT_EQ(layouttest::CountInk(page, QRect(0, 0, page.width(), 43), qRgb(255, 255, 255)), 0);
  EXPECT_EQ(layouttest::CountInk(page, QRect(0, 0, 37, page.height()), qRgb(255, 255, 255)), 0);
  EXPECT_EQ(layouttest::CountInk(page, QRect(page.width() - 37, 0, 37, page.height()), qRgb(255, 255, 255)), 0);
  EXPECT_EQ(layouttest::CountInk(page, QRect(0, page.height() - 43, page.width(), 43), qRgb(255, 255, 255)), 0);
  testutil::SaveScreenshot(box, "image_scroll_box_page_layout");
}

#ifdef OMBRIX_PICTURE_LIMIT_HOST
// Under a memory limit the picture shown gives its room up before its
// successor takes room: a print's preview after a long list's JPEG preview
// fits where the two together would not.
TEST(ImageScrollBox, ANewPictureTakesTheRoomOfTheOneItReplaces) {
  // Runs the host program named by OMBRIX_PICTURE_LIMIT_HOST through the shell, its path in single
  // quotes, and reads its first line of output; the program must also exit with status 0.
  FILE *out = ::popen((std::string("'") + OMBRIX_PICTURE_LIMIT_HOST + "'").c_str(), "r");
  ASSERT_NE(out, nullptr);
  char line[128] = {};
  const bool got = std::fgets(line, sizeof line, out) != nullptr;
  const int status = ::pclose(out);
  ASSERT_TRUE(got);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_STREQ(line, "shown 460 17064\n");
}
#endif
