#pragma once
// A push button whose preferred size is its caption plus fixed inner margins.
#include <QPushButton>

#include <cstdint>

namespace ombrix {

class TPaddingButton : public QPushButton {
  Q_OBJECT
public:
  explicit TPaddingButton(QWidget *parent = nullptr);
  explicit TPaddingButton(const QString &caption, QWidget *parent = nullptr);

  // Pixels left and right of the caption (12 after construction).
  int32_t PaddingHorizontal() const { return paddingHorizontal_; }
  void SetPaddingHorizontal(int32_t value);
  // Pixels above and below the caption (3 after construction).
  int32_t PaddingVertical() const { return paddingVertical_; }
  void SetPaddingVertical(int32_t value);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

private:
  void Resize();

  int32_t paddingHorizontal_ = 12;
  int32_t paddingVertical_ = 3;
};

} // namespace ombrix
