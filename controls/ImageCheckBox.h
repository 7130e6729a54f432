#pragma once
// A check box drawn as a glyph only (arrow, square or circle); the
// collapsible panels use it as their open-and-close arrow.
#include <QWidget>

#include <cstdint>
#include <functional>

namespace ombrix {

enum TImageCheckBoxIconType : int32_t { itArrow = 0, itSquare = 1, itCircle = 2 };

class TImageCheckBox : public QWidget {
  Q_OBJECT
public:
  explicit TImageCheckBox(QWidget *parent = nullptr);

  bool Checked() const { return checked_; }
  // A change runs OnChange and repaints.
  void SetChecked(bool value);
  TImageCheckBoxIconType IconType() const { return iconType_; }
  void SetIconType(TImageCheckBoxIconType value);
  int32_t IconSize() const { return iconSize_; }
  void SetIconSize(int32_t value);

  std::function<void(TImageCheckBox *sender)> OnChange;

  // Icon size plus 2 in both directions.
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  // Only the left button flips the state; others do nothing.
  void mousePressEvent(QMouseEvent *event) override;

private:
  bool checked_ = false;
  TImageCheckBoxIconType iconType_ = itArrow;
  int32_t iconSize_ = 11;
};

} // namespace ombrix
