/*
 * Shows a line edit with a fixed "..." tool button beside it, in three variants that differ in
 * what typing and the button do. TButtonEditBase lays out the edit and the button and forwards the
 * edit's textChanged and the button's clicked signals to the virtual EditChange and ButtonClick.
 * TEditWithButton and TFontNameEditSpr copy the edit text into a string field and the tooltip,
 * then call OnChange. TColorEdit keeps a 24-bit colour, shows it as "#" plus hex digits, lets only
 * hex digits be typed, and paints the edit's background in the colour with a contrasting text
 * colour.
 */
#include "controls/EditWithButton.h"

#include "base/OBLBasicStrings.h"
#include "controls/OBLControlHelpers.h"
#include "controls/OBLFontSelectDialog.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace ombrix {

namespace {


// Accepts ASCII digits and the letters a to f in either case only.
bool IsHexDigit(QChar c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

TButtonEditBase::TButtonEditBase(QWidget *parent)
    : QWidget(parent), edit_(new QLineEdit(this)), button_(new QToolButton(this)) {
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  layout->addWidget(edit_, 1);
  layout->addWidget(button_);
  button_->setText("...");
  button_->setFocusPolicy(Qt::NoFocus);
  button_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  setFocusPolicy(Qt::NoFocus);
  // Focus given to the container is passed on to the edit.
  setFocusProxy(edit_);
  resize(100, layout->sizeHint().height());
  // The lambdas call the virtual handlers at signal time, so each derived class's override runs
  // once construction is complete.
  connect(edit_, &QLineEdit::textChanged, this, [this] { EditChange(); });
  connect(button_, &QToolButton::clicked, this, [this] { ButtonClick(); });
}

// A width of 0 leaves the width to the layout; only the height comes from the buttons and edit.
QSize TButtonEditBase::sizeHint() const { return QSize(0, QWidget::sizeHint().height()); }

void TButtonEditBase::SetEditText(const std::string &text) {
  edit_->setToolTip(QString::fromStdString(text));
  edit_->setText(QString::fromStdString(text));
}

TEditWithButton::TEditWithButton(QWidget *parent) : TButtonEditBase(parent) {}

void TEditWithButton::SetValue(const std::string &value) {
  // An equal value returns early with no setText. A different value goes through setText, whose
  // textChanged reaches EditChange, so OnChange also fires for values set by code.
  if (value == value_) return;
  value_ = value;
  SetEditText(value);
}

void TEditWithButton::EditChange() {
  value_ = edit_->text().toStdString();
  edit_->setToolTip(edit_->text());
  if (OnChange) OnChange(this);
}

void TEditWithButton::ButtonClick() {
  if (OnButtonClick) OnButtonClick(this);
}

TColorEdit::TColorEdit(QWidget *parent) : TButtonEditBase(parent) {
  edit_->installEventFilter(this);
  SetColor(0xFFFFFF);
}

void TColorEdit::SetColor(TColor color) {
  // Bits above 24 are dropped, e.g. 0x12345678 is kept as 0x345678.
  color_ = color & 0xFFFFFF;
  // While the flag is false, the textChanged raised by setText reaches EditChange without being
  // parsed back into another SetColor call.
  takeTypedText_ = false;
  std::string text(1, '#');
  text += ColorToHexText(color_);
  edit_->setText(QString::fromStdString(text));
  takeTypedText_ = true;
  QPalette palette = edit_->palette();
  palette.setColor(QPalette::Base, TColorToQColor(color_));
  palette.setColor(QPalette::Text, TColorToQColor(ContrastTextColor(color_)));
  edit_->setPalette(palette);
}

std::string TColorEdit::ColorAsHexColor() const { return ColorToHexText(color_); }

void TColorEdit::SetColorAsHexColor(const std::string &text) {
  const std::string trimmed = Trim(text);
  if (!IsHexColorText(trimmed)) return;
  SetColor(HexTextToColorDef(trimmed, color_));
}

void TColorEdit::EditChange() {
  // Typed text is applied only while takeTypedText_ is set; OnChange fires only for text that
  // IsHexColorText accepts.
  if (takeTypedText_) SetColorAsHexColor(edit_->text().toStdString());
  if (OnChange && IsHexColorText(edit_->text().toStdString())) OnChange(this);
}

void TColorEdit::ButtonClick() {
  QColorDialog dialog(TColorToQColor(color_), this);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  // A cancelled dialog leaves the colour unchanged.
  if (dialog.exec() == QDialog::Accepted) SetColor(QColorToTColor(dialog.selectedColor()));
}

bool TColorEdit::eventFilter(QObject *watched, QEvent *event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    const QString text = key->text();
    // Printable characters other than hexadecimal digits are dropped; keys
    // with Ctrl (copy, paste) and control characters pass.
    if (!(key->modifiers() & Qt::ControlModifier) && text.size() == 1 && text[0].unicode() >= 0x20 &&
        text[0].unicode() != 0x7F && !IsHexDigit(text[0]))
      return true;
  }
  // Every other event and watched object gets the base handling.
  return TButtonEditBase::eventFilter(watched, event);
}

TFontNameEditSpr::TFontNameEditSpr(QWidget *parent) : TButtonEditBase(parent) {}

void TFontNameEditSpr::SetFontName(const std::string &value) {
  if (value == fontName_) return;
  fontName_ = value;
  SetEditText(value);
}

void TFontNameEditSpr::EditChange() {
  fontName_ = edit_->text().toStdString();
  edit_->setToolTip(edit_->text());
  if (OnChange) OnChange(this);
}

void TFontNameEditSpr::ButtonClick() {
  TFontSelectDialogSpr dialog(true);
  dialog.InitialFont = fontName_;
  dialog.BiDiMode = layoutDirection();
  // The dialog returns its choice in InitialFont. SetFontName then updates the edit, whose
  // textChanged calls EditChange and OnChange.
  if (dialog.Execute()) SetFontName(dialog.InitialFont);
}

} // namespace ombrix
