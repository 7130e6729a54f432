#pragma once
// A scrolling area that shows its own copy of one picture, scaled by a zoom
// rule and placed centred or at the top left. Ctrl + wheel zooms in steps of
// 0.05 (never below kMinWheelZoom), the wheel alone scrolls. With
// AllowMouseSelectionFrame the user drags a dotted frame, drawn inverting into
// the box's copy of the picture and reported in picture coordinates.
#include <QImage>
#include <QMouseEvent>
#include <QScrollArea>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace ombrix {

class TImageAndPrintObj;
class TImageScrollBox;

enum TImageScrollBoxPosition : int32_t {
  isPositionCenter = 0,
  isPositionTopLeft = 1,
};

enum TImageScrollBoxZoomType : int32_t {
  isZoomTypeFactor = 0,
  isZoomTypeOriginalSize = 1,  // unscaled
  isZoomTypeAdjust = 2,        // fit into the window, never enlarged
  isZoomTypeWindowSize = 3,    // fit into the window, also enlarged
};

// Edges in picture pixels; all -1 when there is no frame.
struct TImageScrollBoxFrame {
  int32_t Left = -1, Top = -1, Right = -1, Bottom = -1;
  friend bool operator==(const TImageScrollBoxFrame &, const TImageScrollBoxFrame &) = default;
};

using TImageScrollBoxSelectFrameEvent =
    std::function<void(TImageScrollBox &sender, const TImageScrollBoxFrame &frame, int32_t borderLeft,
                       int32_t borderTop, int32_t borderRight, int32_t borderBottom)>;
// A press, move or release: the widget it happened on and the event, in
// that widget's coordinates.
using TImageScrollBoxMouseEvent = std::function<void(QWidget *sender, const QMouseEvent &event)>;

// The picture control: paints the box's bitmap at its own size and hands its
// mouse and wheel events to the box.
class TImageScrollBoxPicture : public QWidget {
  Q_OBJECT
public:
  explicit TImageScrollBoxPicture(TImageScrollBox *box, QWidget *parent);
  QImage Bitmap;
  bool Stretch = false;

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;

private:
  TImageScrollBox *box_;
};

class TImageScrollBox : public QScrollArea {
  Q_OBJECT
public:
  static constexpr double kWheelZoomStep = 0.05;
  static constexpr double kMinWheelZoom = 0.05;
  // No colour: the picture gets no border.
  static constexpr int64_t kNoColor = -1;

  explicit TImageScrollBox(QWidget *parent = nullptr);

  // Shows a copy of the layout object's bitmap; the caller may free the object at once.
  void SetBitmap(const TImageAndPrintObj &image);
  void SetPicture(const QImage &graphic);
  // Hides the picture; the stored picture size stays.
  void ClearImage();

  // -1 (kNoColor) or 0x00BBGGRR.
  int64_t ImageBorderColor = kNoColor;
  bool AllowMouseSelectionFrame = false;
  bool AllowMouseWheelZoom = true;
  bool MouseSelectionFrameKeepRect = true;
  TImageScrollBoxSelectFrameEvent OnSelectFrame;
  // The box's mouse handlers. They run for the box's own area with the box
  // as sender (in its viewport's coordinates), and for the picture with the
  // picture control as sender, before the selection frame's handling.
  // Moves arrive without a button held as well.
  TImageScrollBoxMouseEvent OnMouseDown;
  TImageScrollBoxMouseEvent OnMouseMove;
  TImageScrollBoxMouseEvent OnMouseUp;

  TImageScrollBoxPosition Position() const { return position_; }
  void SetPosition(TImageScrollBoxPosition value);
  TImageScrollBoxZoomType ZoomType() const { return zoomType_; }
  // Takes effect at the next ApplyZoom (a resize or a new picture).
  void SetZoomType(TImageScrollBoxZoomType value) { zoomType_ = value; }
  double ZoomFactor() const { return zoomFactor_; }
  // Values of 0 or below are ignored. Takes effect at the next ApplyZoomFactor.
  void SetZoomFactor(double value);

  void ApplyZoom();
  void ApplyZoomFactor();
  void UpdatePosition();

  int32_t PictureWidth() const { return pictureWidth_; }
  int32_t PictureHeight() const { return pictureHeight_; }
  // The box's own copy, with a kept frame painted in.
  const QImage &Bitmap() const { return picture_->Bitmap; }
  TImageScrollBoxPicture *PictureControl() const { return picture_; }
  TImageScrollBoxFrame LastFrame() const { return lastFrame_; }
  int32_t SelectionBorderLeft() const { return borderLeft_; }
  int32_t SelectionBorderTop() const { return borderTop_; }
  int32_t SelectionBorderRight() const { return borderRight_; }
  int32_t SelectionBorderBottom() const { return borderBottom_; }

protected:
  void resizeEvent(QResizeEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  friend class TImageScrollBoxPicture;
  void PictureMouseDown(QPoint point);
  void PictureMouseMove(QPoint point, bool leftButton);
  void PictureMouseUp();
  void ClearFrame();
  static int FramePenWidth(double zoom);
  // Control coordinates at a zoom, turned into picture coordinates.
  void DrawFrame(QPoint a, QPoint b, double zoom);
  // Inverts a dotted rectangle on the bitmap; drawing it twice removes it.
  void InvertFrame(QPoint a, QPoint b, int penWidth);

  QWidget *canvas_;
  TImageScrollBoxPicture *picture_;
  int32_t pictureHeight_ = 0, pictureWidth_ = 0;
  TImageScrollBoxPosition position_ = isPositionCenter;
  TImageScrollBoxFrame lastFrame_;
  QPoint frameStart_{-1, -1}, frameCurrent_{-1, -1};
  double frameZoom_ = 1.0;
  int32_t borderLeft_ = 0, borderTop_ = 0, borderRight_ = 0, borderBottom_ = 0;
  double zoomFactor_ = 1.0;
  TImageScrollBoxZoomType zoomType_ = isZoomTypeAdjust;
};

} // namespace ombrix
