/*
 * Computes and paints the three captions of a one-line label. MultiLabelTexts does all the fitting
 * from a width and a text measurer, with no widget involved: it applies each side's shortening
 * rule and places the right caption flush right and the centre caption centred. The widget stores
 * the captions and rules, repaints when any of them changes or the direction flips, and paints
 * whatever Texts returns.
 */
#include "controls/MultiLabel.h"

#include "base/OBLBasicStrings.h"
#include "controls/OBLTextMeasurerQt.h"

#include <QEvent>
#include <QPainter>

namespace ombrix {

namespace {

constexpr int32_t kGap = 10;

// Room for a side caption: with a non-blank centre it is half the width less half the centre
// caption's width and a gap, otherwise the width less the other side's width and a gap. Width 200
// and centre width 40 give 70.
std::string Shorten(const std::string &text, TMultiLabelWordWrapType type, const std::string &other,
                    const std::string &center, int32_t width, const TTextMeasurer &m) {
  const int32_t room = !Trim(center).empty() ? width / 2 - m.TextWidth(center) / 2 - kGap
                                             : width - m.TextWidth(other) - kGap;
  // When the room is no more than the gap, the caption becomes just dots.
  if (room <= kGap) return "...";
  if (type == mwtDotsRight) return m.TextWidth(text) > room ? ShortenTextToWidth(text, room, m, "...") : text;
  // mwtMinimizeFileName drops folders first, then shortens in the middle if the result is still
  // too wide.
  std::string result = MinimizeFileName(text, room, m);
  if (m.TextWidth(result) > room) result = ShortenTextMiddleToWidth(result, room, m, "...");
  return result;
}

} // namespace

// Example: "C:\a\b\c\f.txt" tries "C:\...\b\c\f.txt", then "C:\...\c\f.txt", then "C:\...\f.txt",
// which is returned even if it is still too wide.
std::string MinimizeFileName(std::string_view path, int32_t width, const TTextMeasurer &measurer) {
  std::string result(path);
  if (measurer.TextWidth(result) <= width) return result;
  // Searching from index 1 keeps a leading separator in the head, so "/usr/..." starts with
  // "/usr/".
  const size_t first = path.find_first_of("/\\", 1);
  const size_t last = path.find_last_of("/\\");
  if (first == std::string_view::npos || last <= first) return result;
  const char separator = path[first];
  const std::string head(path.substr(0, first + 1));
  const std::string tail(path.substr(last)); // separator and file name
  std::string_view middle = path.substr(first + 1, last - first - 1);
  while (true) {
    const size_t cut = middle.find_first_of("/\\");
    middle = cut == std::string_view::npos ? std::string_view() : middle.substr(cut + 1);
    // The separator between "..." and the kept folders is the first separator's character.
    result = head + "..." + (middle.empty() ? "" : std::string(1, separator) + std::string(middle)) + tail;
    if (middle.empty() || measurer.TextWidth(result) <= width) return result;
  }
}

TMultiLabelTexts MultiLabelTexts(std::string_view left, TMultiLabelWordWrapType leftType, std::string_view center,
                                 std::string_view right, TMultiLabelWordWrapType rightType, int32_t width,
                                 const TTextMeasurer &m) {
  TMultiLabelTexts t{std::string(left), std::string(center), std::string(right), 0, 0, 0};
  // The left rule is checked first, so the right rule's check sees a left caption that may already
  // be cleared. After the check, either rule shortens like mwtDotsRight.
  if (leftType == mwtDotsRightAndHideOthers) {
    if (m.TextWidth(t.Left) + kGap > width - m.TextWidth(t.Right)) t.Right.clear(), t.Center.clear();
    leftType = mwtDotsRight;
  }
  if (rightType == mwtDotsRightAndHideOthers) {
    if (m.TextWidth(t.Right) + kGap > width - m.TextWidth(t.Left)) t.Left.clear(), t.Center.clear();
    rightType = mwtDotsRight;
  }
  auto shortens = [](TMultiLabelWordWrapType type) { return type == mwtDotsRight || type == mwtMinimizeFileName; };
  // Shortening the right caption measures against the left caption as already shortened.
  if (!t.Left.empty() && shortens(leftType)) t.Left = Shorten(t.Left, leftType, t.Right, t.Center, width, m);
  if (!t.Right.empty()) {
    if (shortens(rightType)) t.Right = Shorten(t.Right, rightType, t.Left, t.Center, width, m);
    // The left caption always stays at x 0; the right one ends at the width, after shortening.
    t.RightX = width - m.TextWidth(t.Right);
  }
  // The centre caption is centred and never shortened, so it may overlap the sides.
  if (!t.Center.empty()) t.CenterX = (width - m.TextWidth(t.Center)) / 2;
  return t;
}

TMultiLabel::TMultiLabel(QWidget *parent) : QWidget(parent) {
  resize(200, 25);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TMultiLabel::SetCaptionLeft(std::string_view value) {
  if (value == left_) return;
  left_ = std::string(value);
  update();
}

void TMultiLabel::SetCaptionCenter(std::string_view value) {
  if (value == center_) return;
  center_ = std::string(value);
  update();
}

void TMultiLabel::SetCaptionRight(std::string_view value) {
  if (value == right_) return;
  right_ = std::string(value);
  update();
}

void TMultiLabel::SetWordWrapLeft(TMultiLabelWordWrapType value) {
  if (value == wrapLeft_) return;
  wrapLeft_ = value;
  update();
}

void TMultiLabel::SetWordWrapCenter(TMultiLabelWordWrapType value) {
  if (value == wrapCenter_) return;
  wrapCenter_ = value;
  update();
}

void TMultiLabel::SetWordWrapRight(TMultiLabelWordWrapType value) {
  if (value == wrapRight_) return;
  wrapRight_ = value;
  update();
}

// Right-to-left swaps the captions and their rules, so the left field holds the right caption and
// is drawn at x 0.
TMultiLabelTexts TMultiLabel::Texts() const {
  const TQtTextMeasurer measurer(font());
  if (layoutDirection() == Qt::RightToLeft)
    return MultiLabelTexts(right_, wrapRight_, center_, left_, wrapLeft_, width(), measurer);
  return MultiLabelTexts(left_, wrapLeft_, center_, right_, wrapRight_, width(), measurer);
}

QSize TMultiLabel::sizeHint() const { return QSize(0, QFontMetrics(font()).height()); }

void TMultiLabel::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const TMultiLabelTexts t = Texts();
  // Drawing at the ascent puts each caption's top at the widget's top.
  const int ascent = QFontMetrics(font()).ascent();
  painter.setPen(palette().color(QPalette::WindowText));
  if (!t.Left.empty()) painter.drawText(t.LeftX, ascent, QString::fromStdString(t.Left));
  if (!t.Right.empty()) painter.drawText(t.RightX, ascent, QString::fromStdString(t.Right));
  if (!t.Center.empty()) painter.drawText(t.CenterX, ascent, QString::fromStdString(t.Center));
}

void TMultiLabel::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LayoutDirectionChange) update();
}

} // namespace ombrix
