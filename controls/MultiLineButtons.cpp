/*
 * Provides checkable check and radio buttons whose caption can wrap into several lines beside a
 * style-drawn indicator. CaptionLines splits the caption for a width, and heightForWidth, the size
 * hints and paintEvent all build on it. When wrapping is on, the size policy reports
 * height-for-width to layouts. When auto-size is also on and no parent layout holds the button,
 * FitHeight resizes the button itself after caption, font, style or width changes. TCheckBoxML and
 * TRadioButtonML choose only the indicator kind and, for radios, exclusivity.
 */
#include "controls/MultiLineButtons.h"

#include "base/OBLBasicStrings.h"
#include "base/OBLColors.h"
#include "controls/OBLControlHelpers.h"
#include "controls/OBLTextMeasurerQt.h"

#include <QEvent>
#include <QLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace ombrix {

TMultiLineButton::TMultiLineButton(bool radio, QWidget *parent) : QAbstractButton(parent), radio_(radio) {
  setCheckable(true);
  setAutoExclusive(radio);
  setFocusPolicy(Qt::StrongFocus);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

std::string TMultiLineButton::Caption() const { return text().toStdString(); }

// updateGeometry lets a layout ask heightForWidth again before FitHeight adjusts a free-standing
// button.
void TMultiLineButton::SetCaption(std::string_view caption) {
  setText(ToQ(caption));
  if (wordWrap_) RemoveLineBreaks();
  updateGeometry();
  FitHeight();
  update();
}

void TMultiLineButton::SetWordWrap(bool value) {
  if (value == wordWrap_) return;
  wordWrap_ = value;
  if (wordWrap_) RemoveLineBreaks();
  QSizePolicy policy = sizePolicy();
  policy.setHeightForWidth(value);
  setSizePolicy(policy);
  updateGeometry();
  FitHeight();
  update();
}

void TMultiLineButton::SetAutoSize(bool value) {
  autoSize_ = value;
  FitHeight();
}

// Rewrites the button's own text, so Caption then returns the joined form.
void TMultiLineButton::RemoveLineBreaks() {
  std::string caption = Caption();
  if (caption.find_first_of("\r\n") == std::string::npos) return;
  caption = StrReplaceAll(caption, "\r", " ");
  caption = StrReplaceAll(caption, "\n", " ");
  // "a\r\nb" becomes "a  b" and then "a b".
  caption = StrReplaceAll(caption, "  ", " ");
  setText(ToQ(caption));
}

void TMultiLineButton::InitStyleOption(QStyleOptionButton &option) const {
  option.initFrom(this);
  if (isDown()) option.state |= QStyle::State_Sunken;
  option.state |= isChecked() ? QStyle::State_On : QStyle::State_Off;
  option.text = text();
}

QSize TMultiLineButton::IndicatorSize() const {
  QStyleOptionButton option;
  InitStyleOption(option);
  if (radio_)
    return {style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &option, this),
            style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &option, this)};
  return {style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this),
          style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this)};
}

int TMultiLineButton::IndicatorRoom() const {
  QStyleOptionButton option;
  InitStyleOption(option);
  const int spacing = style()->pixelMetric(radio_ ? QStyle::PM_RadioButtonLabelSpacing
                                                  : QStyle::PM_CheckBoxLabelSpacing,
                                           &option, this);
  return IndicatorSize().width() + spacing;
}

int TMultiLineButton::SingleLineHeight() const {
  return std::max(IndicatorSize().height(), fontMetrics().height());
}

// An empty caption gives no lines, and paintEvent then draws only the indicator.
TStrArray TMultiLineButton::CaptionLines(int width) const {
  const std::string caption = Caption();
  if (caption.empty()) return {};
  if (!wordWrap_) {
    // Not rewritten, but drawn on one line all the same.
    std::string line = caption;
    std::replace(line.begin(), line.end(), '\r', ' ');
    std::replace(line.begin(), line.end(), '\n', ' ');
    return {line};
  }
  const TQtTextMeasurer measurer(fontMetrics());
  const int available = width - IndicatorRoom();
  // Wrapping width is the button width less the indicator and its label spacing; a caption
  // narrower than that stays whole.
  if (measurer.TextWidth(caption) < available) return {caption};
  return WrapTextToPixelWidth(caption, available, measurer);
}

// Example: three lines at 16 pixels give 48, never less than one indicator or text line.
int TMultiLineButton::heightForWidth(int width) const {
  if (!wordWrap_) return SingleLineHeight();
  const auto lines = int(CaptionLines(width).size());
  return std::max(SingleLineHeight(), lines * fontMetrics().height());
}

QSize TMultiLineButton::sizeHint() const {
  QString caption = text();
  caption.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  // The 2 extra pixels match the focus frame, which paintEvent draws one pixel beyond the text on
  // each side.
  const int textWidth = caption.isEmpty() ? 0 : fontMetrics().horizontalAdvance(caption) + 2;
  const int w = IndicatorRoom() + textWidth;
  return {w, heightForWidth(w)};
}

QSize TMultiLineButton::minimumSizeHint() const {
  if (!wordWrap_) return sizeHint();
  // Narrow columns are the point of wrapping; a long word is clipped.
  return {IndicatorRoom() + fontMetrics().horizontalAdvance(QStringLiteral("wwww")), SingleLineHeight()};
}

// A button that a parent layout manages is left alone, since the layout sets its height from
// heightForWidth.
void TMultiLineButton::FitHeight() {
  if (!autoSize_ || !wordWrap_) return;
  const QWidget *owner = parentWidget();
  if (owner && owner->layout() && owner->layout()->indexOf(const_cast<TMultiLineButton *>(this)) >= 0) return;
  const int h = heightForWidth(width());
  if (h != height()) resize(width(), h);
}

void TMultiLineButton::resizeEvent(QResizeEvent *event) {
  QAbstractButton::resizeEvent(event);
  // FitHeight changes only the height, so its own resize does not start another fit.
  if (width() != lastWidth_ || height() != lastHeight_) {
    const bool widthChanged = width() != lastWidth_;
    lastWidth_ = width();
    lastHeight_ = height();
    if (widthChanged && wordWrap_) {
      updateGeometry();
      FitHeight();
    }
  }
}

void TMultiLineButton::changeEvent(QEvent *event) {
  QAbstractButton::changeEvent(event);
  // New metrics change line heights and the indicator size.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    updateGeometry();
    FitHeight();
  }
}

void TMultiLineButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  QStyleOptionButton option;
  InitStyleOption(option);

  const QSize indicator = IndicatorSize();
  // The indicator is centred vertically at the left, and visualRect mirrors it for right-to-left.
  const QRect indicatorRect(0, (height() - indicator.height()) / 2, indicator.width(), indicator.height());
  option.rect = QStyle::visualRect(layoutDirection(), rect(), indicatorRect);
  style()->drawPrimitive(radio_ ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, &option,
                         &painter, this);

  const TStrArray lines = CaptionLines(width());
  if (lines.empty()) return;
  const int lineHeight = fontMetrics().height();
  const int room = IndicatorRoom();
  const int blockHeight = int(lines.size()) * lineHeight;
  // The block of lines is centred vertically and may start above the top when the button is too
  // short.
  const int top = (height() - blockHeight) / 2;
  int textWidth = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const QString line = ToQ(lines[i]);
    textWidth = std::max(textWidth, fontMetrics().horizontalAdvance(line));
    const QRect lineRect(room, top + int(i) * lineHeight, width() - room, lineHeight);
    style()->drawItemText(&painter, QStyle::visualRect(layoutDirection(), rect(), lineRect),
                          int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine), palette(), isEnabled(),
                          line, QPalette::WindowText);
  }
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    // Frames the widest line, capped at the room beside the indicator.
    const QRect textRect(room - 1, top, std::min(textWidth, width() - room) + 2, blockHeight);
    focus.rect = QStyle::visualRect(layoutDirection(), rect(), textRect);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
}

TCheckBoxML::TCheckBoxML(QWidget *parent) : TMultiLineButton(false, parent) {}

TCheckBoxML::TCheckBoxML(std::string_view caption, QWidget *parent) : TMultiLineButton(false, parent) {
  SetCaption(caption);
}

TRadioButtonML::TRadioButtonML(QWidget *parent) : TMultiLineButton(true, parent) {}

TRadioButtonML::TRadioButtonML(std::string_view caption, QWidget *parent) : TMultiLineButton(true, parent) {
  SetCaption(caption);
}

} // namespace ombrix
