/*
 * Shows its own RGB32 copy of one picture inside a scroll area. SetPicture builds the copy with an
 * optional one-pixel border, and ApplyZoom picks a factor from the zoom type and the box size.
 * ApplyZoomFactor sizes the picture control from that factor, and UpdatePosition places the
 * control on the canvas and sizes the canvas, which sets the scroll range. The picture control
 * paints the copy, scaled when Stretch is set, and hands its mouse events to the box. Selection
 * frames are XOR-drawn into the same copy, and a frameStart_ x of -1 means no drag is under way.
 */
#include "controls/ImageScrollBox.h"

#include "base/OBLBasicNumbers.h"
#include "controls/OBLControlHelpers.h"
#include "controls/OBLImageAndPrintObj.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace ombrix {

namespace {

// A widget larger than this cannot exist; the zoom keeps the picture below it.
constexpr int64_t kMaxPictureSide = QWIDGETSIZE_MAX;

// Rounds toward zero and clamps to 0..QWIDGETSIZE_MAX, and a NaN or non-positive product gives 0.
// For example, side 101 at zoom 0.5 gives trunc(50.5) = 50.
int32_t ScaledSide(int32_t side, double zoom) {
  const double v = std::trunc(side * zoom);
  if (!(v > 0)) return 0;
  return static_cast<int32_t>(std::min<double>(v, kMaxPictureSide));
}

// Clamps RoundHalfEven's result to the int32 range before narrowing, so the huge quotients of a
// tiny zoom cannot overflow the cast.
int32_t Rounded(double v) {
  return static_cast<int32_t>(std::clamp<int64_t>(RoundHalfEven(v), INT32_MIN, INT32_MAX));
}

} // namespace

// ---- picture control ---------------------------------------------------------

TImageScrollBoxPicture::TImageScrollBoxPicture(TImageScrollBox *box, QWidget *parent) : QWidget(parent), box_(box) {
  // Qt fills no background for this widget, so paintEvent itself covers every exposed rect.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TImageScrollBoxPicture::paintEvent(QPaintEvent *event) {
  // A zero-sized control, as left by ClearImage, or a null bitmap paints nothing.
  if (Bitmap.isNull() || width() <= 0 || height() <= 0) return;
  QPainter p(this);
  const QRect r = event->rect();
  if (!Stretch) {
    p.fillRect(r, palette().window());
    p.drawImage(r.topLeft(), Bitmap, r);
    return;
  }
  // Only the exposed part is scaled, so a large zoom costs no more than the window.
  const double sx = static_cast<double>(width()) / Bitmap.width();
  const double sy = static_cast<double>(height()) / Bitmap.height();
  // Smoothing only when shrinking; enlarged pixels stay sharp.
  p.setRenderHint(QPainter::SmoothPixmapTransform, sx < 1 || sy < 1);
  const QRectF source(r.x() / sx, r.y() / sy, r.width() / sx, r.height() / sy);
  p.drawImage(QRectF(r), Bitmap, source);
}

void TImageScrollBoxPicture::mousePressEvent(QMouseEvent *event) {
  if (box_->OnMouseDown) box_->OnMouseDown(this, *event);
  // The user handler has already run; the frame handling gets the position in picture-control
  // pixels.
  box_->PictureMouseDown(event->position().toPoint());
  event->accept();
}

void TImageScrollBoxPicture::mouseMoveEvent(QMouseEvent *event) {
  if (box_->OnMouseMove) box_->OnMouseMove(this, *event);
  box_->PictureMouseMove(event->position().toPoint(), (event->buttons() & Qt::LeftButton) != 0);
  event->accept();
}

// Wheel turns over the picture go to the box, so Ctrl zoom and scrolling act the same over the
// picture and around it.
void TImageScrollBoxPicture::wheelEvent(QWheelEvent *event) { box_->wheelEvent(event); }

void TImageScrollBoxPicture::mouseReleaseEvent(QMouseEvent *event) {
  if (box_->OnMouseUp) box_->OnMouseUp(this, *event);
  box_->PictureMouseUp();
  event->accept();
}

// ---- box ---------------------------------------------------------------------

TImageScrollBox::TImageScrollBox(QWidget *parent) : QScrollArea(parent) {
  // canvas_ is the scrolled widget, and the picture control sits on it at the offset
  // UpdatePosition sets. The 100x100 sizes hold only until the first picture.
  canvas_ = new QWidget;
  picture_ = new TImageScrollBoxPicture(this, canvas_);
  picture_->setGeometry(0, 0, 100, 100);
  // Moves without a button held reach the mouse handlers too.
  picture_->setMouseTracking(true);
  viewport()->setMouseTracking(true);
  canvas_->resize(100, 100);
  setWidget(canvas_);
  // Not resizable: the canvas keeps the size UpdatePosition gives it, and the scroll bars follow
  // from that.
  setWidgetResizable(false);
  horizontalScrollBar()->setTracking(true);
  verticalScrollBar()->setTracking(true);
}

void TImageScrollBox::SetBitmap(const TImageAndPrintObj &image) { SetPicture(image.GetBitmap()); }

void TImageScrollBox::SetPicture(const QImage &graphic) {
  // Resets lastFrame_ so that no frame from the old picture is carried over.
  ClearFrame();
  const bool border = ImageBorderColor != kNoColor;
  // A border takes one pixel on each side: a 10x10 graphic gives a 12x12 copy with the graphic
  // drawn at (1,1).
  const int32_t extra = border ? 2 : 0;
  pictureWidth_ = graphic.width() + extra;
  pictureHeight_ = graphic.height() + extra;
  // The old picture's room first: both at once may not fit.
  picture_->Bitmap = QImage();
  // At least 1x1, so an empty graphic still yields a valid white bitmap.
  QImage bitmap(std::max(pictureWidth_, 1), std::max(pictureHeight_, 1), QImage::Format_RGB32);
  if (bitmap.isNull()) {
    // No memory for the copy: show nothing rather than a broken picture.
    pictureWidth_ = pictureHeight_ = 0;
    picture_->Bitmap = QImage();
    ClearImage();
    return;
  }
  bitmap.fill(border ? TColorToQColor(static_cast<TColor>(ImageBorderColor)) : QColor(Qt::white));
  if (!graphic.isNull()) {
    QPainter p(&bitmap);
    // Source mode replaces the fill with the graphic's pixels instead of blending them into it.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(border ? 1 : 0, border ? 1 : 0), graphic);
  }
  picture_->Bitmap = std::move(bitmap);
  // Resizes and places the control for the new size under the current zoom type.
  ApplyZoom();
  picture_->update();
}

void TImageScrollBox::ClearImage() {
  // A zero-sized control makes paintEvent return at once, and the 1x1 white bitmap keeps Bitmap
  // non-null. A later ApplyZoom sizes the control from the kept picture size again.
  picture_->resize(0, 0);
  QImage blank(1, 1, QImage::Format_RGB32);
  blank.fill(Qt::white);
  picture_->Bitmap = std::move(blank);
  picture_->Stretch = false;
  UpdatePosition();
}

void TImageScrollBox::SetPosition(TImageScrollBoxPosition value) {
  if (value == position_) return;
  position_ = value;
  ApplyZoom();
}

void TImageScrollBox::SetZoomFactor(double value) {
  // Zero or less would give the picture no size at all.
  if (!(value > 0) || value == zoomFactor_) return;
  zoomFactor_ = value;
}

void TImageScrollBox::ApplyZoom() {
  // No picture, or a failed copy in SetPicture, leaves the control as it is.
  if (pictureWidth_ == 0 || pictureHeight_ == 0) return;
  const double w = pictureWidth_, h = pictureHeight_;
  // The fit factors keep 8 pixels of the box free. A 400x300 box and a 784x584 picture give fitW =
  // fitH = 0.5.
  const double fitW = (width() - 8) / w, fitH = (height() - 8) / h;
  double factor = zoomFactor_;
  switch (zoomType_) {
  case isZoomTypeOriginalSize:
    factor = 1.0;
    break;
  case isZoomTypeAdjust:
    // Adjust caps the factor at 1. A 100x100 picture in that box stays at 1, while WindowSize
    // would give min(3.92, 2.92) = 2.92.
    factor = std::min({1.0, fitW, fitH});
    break;
  case isZoomTypeWindowSize:
    factor = std::min(fitW, fitH);
    break;
  case isZoomTypeFactor:
    break;
  }
  // A box smaller than its frame gives no usable fit; keep the last factor then.
  if (factor > 0) zoomFactor_ = factor;
  ApplyZoomFactor();
}

void TImageScrollBox::ApplyZoomFactor() {
  // At exactly 1 the bitmap is drawn unscaled. Any other factor sets Stretch so that paintEvent
  // scales the exposed part.
  if (zoomFactor_ != 1.0) {
    picture_->resize(ScaledSide(pictureWidth_, zoomFactor_), ScaledSide(pictureHeight_, zoomFactor_));
    picture_->Stretch = true;
  } else {
    picture_->resize(pictureWidth_, pictureHeight_);
    picture_->Stretch = false;
  }
  picture_->update();
  UpdatePosition();
}

void TImageScrollBox::UpdatePosition() {
  const int iw = picture_->width(), ih = picture_->height();
  int left = 0, top = 0;
  // Only centring needs the box size; top-left placement leaves both offsets at 0. Centred, a
  // 200-wide picture in a 400-wide box gets left = 100 - 2 = 98. A picture as wide as the box or
  // wider stays at 0.
  if (position_ == isPositionCenter) {
    const int w = width(), h = height();
    left = iw < w ? static_cast<int>(std::trunc((w - iw) * 0.5)) - 2 : 0;
    top = ih < h ? static_cast<int>(std::trunc((h - ih) * 0.5)) - 2 : 0;
  }
  picture_->move(left, top);
  // The scrolled area reaches to the picture's far edges.
  canvas_->resize(std::max(left + iw, 1), std::max(top + ih, 1));
}

void TImageScrollBox::resizeEvent(QResizeEvent *event) {
  QScrollArea::resizeEvent(event);
  // Each resize refits the picture under Adjust and WindowSize. Factor and OriginalSize recompute
  // the same factor.
  ApplyZoom();
}

void TImageScrollBox::wheelEvent(QWheelEvent *event) {
  const int delta = event->angleDelta().y();
  // Turns with no vertical part, such as horizontal ones, get the scroll area's own handling.
  if (delta == 0) {
    QScrollArea::wheelEvent(event);
    return;
  }
  event->accept();
  if (AllowMouseWheelZoom && (event->modifiers() & Qt::ControlModifier)) {
    zoomType_ = isZoomTypeFactor;
    // A Ctrl turn switches to the Factor type, so later resizes keep the wheel's factor. From
    // 0.95, one step up rounds to 1.0, and ApplyZoomFactor then draws unscaled.
    double z = zoomFactor_ + (delta > 0 ? kWheelZoomStep : -kWheelZoomStep);
    // Hundredths, so that steps back to 1 give exactly 1 and no pixel is lost.
    z = std::round(z * 100) / 100;
    zoomFactor_ = std::max(z, kMinWheelZoom);
    ApplyZoomFactor();
    return;
  }
  // A plain turn scrolls by the raw angle delta, usually 120 per notch.
  verticalScrollBar()->setValue(verticalScrollBar()->value() - delta);
}

// The box's own area (the viewport around the picture): its handlers only.
// An event that a handler took goes no further up.
void TImageScrollBox::mousePressEvent(QMouseEvent *event) {
  QScrollArea::mousePressEvent(event);
  if (!OnMouseDown) return;
  OnMouseDown(this, *event);
  event->accept();
}

void TImageScrollBox::mouseMoveEvent(QMouseEvent *event) {
  QScrollArea::mouseMoveEvent(event);
  if (!OnMouseMove) return;
  OnMouseMove(this, *event);
  event->accept();
}

void TImageScrollBox::mouseReleaseEvent(QMouseEvent *event) {
  QScrollArea::mouseReleaseEvent(event);
  if (!OnMouseUp) return;
  OnMouseUp(this, *event);
  event->accept();
}

// ---- selection frame -----------------------------------------------------------

int TImageScrollBox::FramePenWidth(double zoom) {
  // About one screen pixel wide at any zoom.
  return zoom >= 1.0 ? 1 : static_cast<int>(std::ceil(1.0 / zoom));
}

void TImageScrollBox::DrawFrame(QPoint a, QPoint b, double zoom) {
  // Control pixels become picture pixels. At zoom 2, (41,20) becomes (20,10), because 20.5 rounds
  // half to even.
  if (zoom != 1.0) {
    a = QPoint(Rounded(a.x() / zoom), Rounded(a.y() / zoom));
    b = QPoint(Rounded(b.x() / zoom), Rounded(b.y() / zoom));
  }
  InvertFrame(a, b, FramePenWidth(zoom));
}

void TImageScrollBox::InvertFrame(QPoint a, QPoint b, int penWidth) {
  QImage &bitmap = picture_->Bitmap;
  if (bitmap.isNull()) return;
  if (a == b) return;  // an empty frame draws nothing, so that erasing it stays symmetric
  QPainter p(&bitmap);
  // XOR with white inverts each covered pixel. The same rectangle at the same pen width, drawn
  // again, restores them, which is why ClearFrame uses frameZoom_ for the pen width.
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::white, penWidth, Qt::DotLine, Qt::FlatCap, Qt::MiterJoin));
  // Built from the corners rather than QRect::normalized(), which moves
  // swapped edges by a pixel and would not erase what it drew.
  p.drawRect(QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                   QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y()))));
  p.end();
  picture_->update();
}

void TImageScrollBox::ClearFrame() {
  // Only a kept frame is still in the bitmap; without KeepRect, PictureMouseUp has already erased
  // it.
  if (MouseSelectionFrameKeepRect && lastFrame_.Left != -1)
    InvertFrame(QPoint(lastFrame_.Left, lastFrame_.Top), QPoint(lastFrame_.Right, lastFrame_.Bottom),
                FramePenWidth(frameZoom_));
  lastFrame_ = TImageScrollBoxFrame{};
}

void TImageScrollBox::PictureMouseDown(QPoint point) {
  if (!AllowMouseSelectionFrame) return;
  ClearFrame();
  // With start and current both at the press point, the first erase in PictureMouseMove draws
  // nothing (a == b).
  frameStart_ = frameCurrent_ = point;
}

void TImageScrollBox::PictureMouseMove(QPoint point, bool leftButton) {
  if (!AllowMouseSelectionFrame || !leftButton) return;
  // Clamped to the control, so the frame stops at the picture's edge when the mouse leaves it.
  point.setX(std::clamp(point.x(), 0, picture_->width()));
  point.setY(std::clamp(point.y(), 0, picture_->height()));
  // Erases the frame of the last move, then draws the new one. The zoom is stored so that
  // ClearFrame can erase a kept frame with the matching pen.
  if (frameStart_.x() != -1) {
    const double z = zoomFactor_;
    DrawFrame(frameStart_, frameCurrent_, z);
    DrawFrame(frameStart_, point, z);
    frameZoom_ = z;
  }
  frameCurrent_ = point;
}

void TImageScrollBox::PictureMouseUp() {
  // Also returns for a release that follows no press on the picture.
  if (!AllowMouseSelectionFrame || frameStart_.x() == -1) return;
  const double z = zoomFactor_;
  // Without KeepRect the last frame is erased here; with it, the frame stays until ClearFrame.
  if (!MouseSelectionFrameKeepRect) DrawFrame(frameStart_, frameCurrent_, z);
  int32_t left = std::min(frameStart_.x(), frameCurrent_.x()), top = std::min(frameStart_.y(), frameCurrent_.y());
  int32_t right = std::max(frameStart_.x(), frameCurrent_.x()), bottom = std::max(frameStart_.y(), frameCurrent_.y());
  // At zoom 0.5, a drag from (10,10) to (60,40) gives 20, 20, 120, 80. Right and bottom are capped
  // at the picture size.
  if (z != 1.0) {
    left = Rounded(left / z);
    top = Rounded(top / z);
    right = std::min(Rounded(right / z), pictureWidth_);
    bottom = std::min(Rounded(bottom / z), pictureHeight_);
  }
  lastFrame_ = TImageScrollBoxFrame{left, top, right, bottom};
  borderLeft_ = left;
  borderTop_ = top;
  // Each border is the distance from a picture edge: a 200x100 picture with that frame gives 20,
  // 20, 80, 20.
  borderRight_ = pictureWidth_ - right;
  borderBottom_ = pictureHeight_ - bottom;
  // Ends the drag, so later moves draw no frame until the next press.
  frameStart_ = QPoint(-1, -1);
  if (OnSelectFrame) OnSelectFrame(*this, lastFrame_, borderLeft_, borderTop_, borderRight_, borderBottom_);
}

} // namespace ombrix
