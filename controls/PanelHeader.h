#pragma once
// The header row that the collapsible panels share: a caption on one end and
// the arrow on the other, with border spacings around each. A right-to-left
// layout direction mirrors the row (arrow left, caption right).
#include <QLabel>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class QHBoxLayout;
class QMouseEvent;

namespace ombrix {

// A caption that reports a press of any mouse button.
class TPanelCaptionLabel : public QLabel {
  Q_OBJECT
public:
  explicit TPanelCaptionLabel(const QString &text, QWidget *parent = nullptr);
  std::function<void()> OnPress;

protected:
  void mousePressEvent(QMouseEvent *event) override;
};

// Caption with `left` on both of its sides, arrow with `right` on both of
// its sides, `top` and `bottom` above and below both.
void LayOutPanelHeader(QHBoxLayout *layout, QWidget *caption, QWidget *arrow, int32_t left, int32_t right,
                       int32_t top, int32_t bottom);

// The caption setters of the panels: store the value and show it on the
// label; nothing happens when it is unchanged.
void SetPanelCaption(QLabel *label, std::string &caption, std::string_view value);
void SetPanelCaptionBold(QLabel *label, bool &bold, bool value);

} // namespace ombrix
