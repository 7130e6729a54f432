#pragma once
// One line with three captions: left-aligned, centred and right-aligned. The
// side captions are shortened by their own rule when space runs out (dots at
// the end, a path shortened in its middle, or hiding the other captions).
// Right-to-left swaps the side captions with their rules.
#include "base/OBLColors.h"

#include <QWidget>

#include <cstdint>
#include <string>
#include <string_view>

namespace ombrix {

enum TMultiLabelWordWrapType : int32_t {
  mwtNone = 0,
  mwtDotsRight = 1,
  mwtMinimizeFileName = 2,
  mwtDotsRightAndHideOthers = 3,
};

struct TMultiLabelTexts {
  std::string Left, Center, Right;
  int32_t LeftX = 0, CenterX = 0, RightX = 0;
};

// The captions as drawn on a label of the given width.
TMultiLabelTexts MultiLabelTexts(std::string_view left, TMultiLabelWordWrapType leftType, std::string_view center,
                                 std::string_view right, TMultiLabelWordWrapType rightType, int32_t width,
                                 const TTextMeasurer &measurer);
// A path shortened in its middle: folders after the first part give way to
// "..." one by one from the left until it fits; the file name stays.
std::string MinimizeFileName(std::string_view path, int32_t width, const TTextMeasurer &measurer);

class TMultiLabel : public QWidget {
  Q_OBJECT
public:
  explicit TMultiLabel(QWidget *parent = nullptr);

  const std::string &CaptionLeft() const { return left_; }
  void SetCaptionLeft(std::string_view value);
  const std::string &CaptionCenter() const { return center_; }
  void SetCaptionCenter(std::string_view value);
  const std::string &CaptionRight() const { return right_; }
  void SetCaptionRight(std::string_view value);
  TMultiLabelWordWrapType WordWrapLeft() const { return wrapLeft_; }
  void SetWordWrapLeft(TMultiLabelWordWrapType value);
  // Stored only: the centre caption is never shortened.
  TMultiLabelWordWrapType WordWrapCenter() const { return wrapCenter_; }
  void SetWordWrapCenter(TMultiLabelWordWrapType value);
  TMultiLabelWordWrapType WordWrapRight() const { return wrapRight_; }
  void SetWordWrapRight(TMultiLabelWordWrapType value);

  // The captions as painted at the current width and direction.
  TMultiLabelTexts Texts() const;
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  std::string left_ = "Left";
  std::string center_ = "Center";
  std::string right_ = "Right";
  TMultiLabelWordWrapType wrapLeft_ = mwtNone;
  TMultiLabelWordWrapType wrapCenter_ = mwtNone;
  TMultiLabelWordWrapType wrapRight_ = mwtNone;
};

} // namespace ombrix
