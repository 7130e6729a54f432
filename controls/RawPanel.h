#pragma once
// A bare container: no frame, no caption, never takes the focus. Any mouse
// button fires OnClick at the press, so headers built from it react at once.
#include <QWidget>

#include <functional>

namespace ombrix {

class TRawPanel : public QWidget {
  Q_OBJECT
public:
  explicit TRawPanel(QWidget *parent = nullptr);

  // Called with the panel after every press of any mouse button.
  std::function<void(TRawPanel *sender)> OnClick;

protected:
  void mousePressEvent(QMouseEvent *event) override;
};

} // namespace ombrix
