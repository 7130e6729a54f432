/*
 * Draws a picture unscaled at a chosen edge, corner or centre of an area and fills the rest by
 * repeating its outermost pixel rows and columns outward, with the corner pixels filling the
 * corner regions. PaintStretched does the drawing both for the free function, which paints onto a
 * canvas filled with the background, and for the widget, which then adds its optional border
 * lines. Both convert the picture to ARGB32 before painting.
 */
#include "controls/StretchImage.h"

#include <QPainter>

namespace ombrix {

namespace {

// x0 or y0 of the picture for a placement (0 start, 1 centre, 2 end).
int32_t Origin(int32_t placement, int32_t extent, int32_t size) {
  // E.g. extent 100 and size 40: centre gives 30 and end gives 60; a picture larger than the
  // extent gets a negative origin and is clipped.
  if (placement == 1) return (extent - size) / 2;
  if (placement == 2) return extent - size;
  return 0;
}

void PaintStretched(QPainter &painter, const QImage &picture, int32_t w, int32_t h, TOrientationHorizontal horizontal,
                    TOrientationVertical vertical) {
  const int32_t pw = picture.width();
  const int32_t ph = picture.height();
  // An empty picture has no edge pixels to repeat, so nothing is drawn.
  if (pw < 1 || ph < 1) return;
  const int32_t x0 = Origin(horizontal, w, pw);
  const int32_t y0 = Origin(vertical, h, ph);
  painter.drawImage(x0, y0, picture);
  auto pixel = [&picture](int32_t c, int32_t r) { return QColor::fromRgba(picture.pixel(c, r)); };
  // Each extension line runs from its start up to, not including, its end.
  const bool right = x0 + pw < w;
  const bool bottom = y0 + ph < h;
  const bool left = x0 > 0;
  const bool top = y0 > 0;
  // Each picture row is extended by a strip one pixel high in its last pixel's colour; e.g. w=100,
  // pw=40 and x0=30 fill x 70 to 99.
  if (right)
    for (int32_t r = 0; r < ph; ++r) painter.fillRect(x0 + pw, y0 + r, w - x0 - pw, 1, pixel(pw - 1, r));
  if (bottom)
    for (int32_t c = 0; c < pw; ++c) painter.fillRect(x0 + c, y0 + ph, 1, h - y0 - ph, pixel(c, ph - 1));
  if (left)
    for (int32_t r = 0; r < ph; ++r) painter.fillRect(0, y0 + r, x0, 1, pixel(0, r));
  if (top)
    for (int32_t c = 0; c < pw; ++c) painter.fillRect(x0 + c, 0, 1, y0, pixel(c, 0));
  // Regions outside both the picture's rows and its columns take the colour of the nearest corner
  // pixel.
  if (right && bottom) painter.fillRect(x0 + pw, y0 + ph, w - x0 - pw, h - y0 - ph, pixel(pw - 1, ph - 1));
  if (left && top) painter.fillRect(0, 0, x0, y0, pixel(0, 0));
  if (right && top) painter.fillRect(x0 + pw, 0, w - x0 - pw, y0, pixel(pw - 1, 0));
  if (left && bottom) painter.fillRect(0, y0 + ph, x0, h - y0 - ph, pixel(0, ph - 1));
}

} // namespace

QImage StretchImageRender(const QImage &picture, int32_t width, int32_t height, TOrientationHorizontal horizontal,
                          TOrientationVertical vertical, const QColor &background) {
  // The canvas is at least 1x1, so a zero or negative size still gives a valid image; the
  // background shows only through transparent pixels or where no picture is painted.
  QImage canvas(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32);
  canvas.fill(background);
  QPainter painter(&canvas);
  PaintStretched(painter, picture.convertToFormat(QImage::Format_ARGB32), width, height, horizontal, vertical);
  return canvas;
}

TStretchImage::TStretchImage(QWidget *parent) : QWidget(parent) {
  resize(100, 100);
  BorderColor = palette().color(QPalette::Dark);
}

void TStretchImage::SetPicture(const QImage &value) {
  picture_ = value.convertToFormat(QImage::Format_ARGB32);
  update();
}

void TStretchImage::paintEvent(QPaintEvent *) {
  // Without a picture nothing is painted, not even the border lines.
  if (picture_.isNull()) return;
  QPainter painter(this);
  const int w = width();
  const int h = height();
  PaintStretched(painter, picture_, w, h, OrientationHorizontal, OrientationVertical);
  // The borders are drawn after the picture, so they lie on top of its outermost pixels.
  painter.setPen(BorderColor);
  if (DrawBorderTop) painter.drawLine(0, 0, w - 1, 0);
  if (DrawBorderLeft) painter.drawLine(0, 0, 0, h - 1);
  if (DrawBorderRight) painter.drawLine(w - 1, 0, w - 1, h - 1);
  if (DrawBorderBottom) painter.drawLine(0, h - 1, w - 1, h - 1);
}

} // namespace ombrix
