#pragma once
// A check box and a radio button whose caption wraps at blanks within the
// control's width; the height grows with the number of lines (height for
// width). Qt's own check box and radio button cannot wrap, so both are drawn
// here from the style's indicator primitives. Line breaks in a caption are
// rewritten to blanks while WordWrap is on: the control never shows them.
#include "base/OBLBasicTypes.h"

#include <QAbstractButton>

#include <string>
#include <string_view>

class QStyleOptionButton;

namespace ombrix {

class TMultiLineButton : public QAbstractButton {
  Q_OBJECT
public:
  std::string Caption() const;
  void SetCaption(std::string_view caption);

  // True after construction.
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);
  // True after construction: a control outside a layout takes the height
  // its caption needs whenever its width changes.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);

  // The caption's lines at the given control width (one line without WordWrap).
  TStrArray CaptionLines(int width) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return wordWrap_; }
  int heightForWidth(int width) const override;

protected:
  TMultiLineButton(bool radio, QWidget *parent);

  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  void InitStyleOption(QStyleOptionButton &option) const;
  // Width of the indicator plus the gap before the caption.
  int IndicatorRoom() const;
  QSize IndicatorSize() const;
  int SingleLineHeight() const;
  void RemoveLineBreaks();
  void FitHeight();

  bool radio_;
  bool wordWrap_ = true;
  bool autoSize_ = true;
  int lastWidth_ = 0;
  int lastHeight_ = 0;
};

class TCheckBoxML : public TMultiLineButton {
  Q_OBJECT
public:
  explicit TCheckBoxML(QWidget *parent = nullptr);
  TCheckBoxML(std::string_view caption, QWidget *parent = nullptr);
};

// Exclusive with the other radio buttons of the same parent.
class TRadioButtonML : public TMultiLineButton {
  Q_OBJECT
public:
  explicit TRadioButtonML(QWidget *parent = nullptr);
  TRadioButtonML(std::string_view caption, QWidget *parent = nullptr);
};

} // namespace ombrix
