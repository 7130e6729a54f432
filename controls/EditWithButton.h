#pragma once
// Edits with a "..." button beside them: TEditWithButton leaves the button
// to its owner, TColorEdit opens the colour dialog, TFontNameEditSpr the
// font selection dialog. The container takes no focus; focus goes to the
// edit. Right to left, the button moves to the left side.
#include "base/OBLColors.h"

#include <QWidget>

#include <functional>
#include <string>

class QLineEdit;
class QToolButton;

namespace ombrix {

class TButtonEditBase : public QWidget {
  Q_OBJECT
public:
  explicit TButtonEditBase(QWidget *parent = nullptr);

  QLineEdit *Edit() const { return edit_; }
  QToolButton *Button() const { return button_; }

  // Automatic sizing changes only the height.
  QSize sizeHint() const override;

protected:
  virtual void EditChange() = 0;
  virtual void ButtonClick() = 0;
  // Text and hint together, so that a long path can be read in the tooltip.
  void SetEditText(const std::string &text);

  QLineEdit *edit_;
  QToolButton *button_;
};

class TEditWithButton : public TButtonEditBase {
  Q_OBJECT
public:
  explicit TEditWithButton(QWidget *parent = nullptr);

  const std::string &Value() const { return value_; }
  void SetValue(const std::string &value);

  std::function<void(TEditWithButton *sender)> OnChange;
  // The owner opens its dialog and writes the result to Value.
  std::function<void(TEditWithButton *sender)> OnButtonClick;

protected:
  void EditChange() override;
  void ButtonClick() override;

private:
  std::string value_;
};

class TColorEdit : public TButtonEditBase {
  Q_OBJECT
public:
  explicit TColorEdit(QWidget *parent = nullptr);

  TColor ColorAsTColor() const { return color_; }
  void SetColor(TColor color);
  // Six hexadecimal digits without "#".
  std::string ColorAsHexColor() const;
  // Trimmed; anything IsHexColorText does not accept changes nothing.
  void SetColorAsHexColor(const std::string &text);

  std::function<void(TColorEdit *sender)> OnChange;

protected:
  void EditChange() override;
  void ButtonClick() override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  TColor color_ = 0xFFFFFF;
  bool takeTypedText_ = true;
};

class TFontNameEditSpr : public TButtonEditBase {
  Q_OBJECT
public:
  explicit TFontNameEditSpr(QWidget *parent = nullptr);

  const std::string &FontName() const { return fontName_; }
  void SetFontName(const std::string &value);

  std::function<void(TFontNameEditSpr *sender)> OnChange;

protected:
  void EditChange() override;
  // Opens the font selection dialog with the advanced filters offered.
  void ButtonClick() override;

private:
  std::string fontName_;
};

} // namespace ombrix
