#pragma once
// A picture at its natural size, placed left/centred/right and
// top/middle/bottom; the rest of the control repeats the picture's outermost
// rows and columns of pixels (and its corner pixels), so a banner grows with
// its control without being scaled. Optional one-pixel border lines.
#include "base/OBLByteArrays.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <cstdint>

namespace ombrix {

// The picture with its extensions on a canvas of width x height.
QImage StretchImageRender(const QImage &picture, int32_t width, int32_t height, TOrientationHorizontal horizontal,
                          TOrientationVertical vertical, const QColor &background);

class TStretchImage : public QWidget {
  Q_OBJECT
public:
  explicit TStretchImage(QWidget *parent = nullptr);

  const QImage &Picture() const { return picture_; }
  // Copies the picture.
  void SetPicture(const QImage &value);
  int32_t OriginalImageWidth() const { return picture_.isNull() ? 0 : picture_.width(); }
  int32_t OriginalImageHeight() const { return picture_.isNull() ? 0 : picture_.height(); }

  // These only store; they take effect at the next painting.
  TOrientationHorizontal OrientationHorizontal = ohLeft;
  TOrientationVertical OrientationVertical = ovTop;
  bool DrawBorderTop = false;
  bool DrawBorderLeft = false;
  bool DrawBorderRight = false;
  bool DrawBorderBottom = false;
  QColor BorderColor;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QImage picture_;
};

} // namespace ombrix
