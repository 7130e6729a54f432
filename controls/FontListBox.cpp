/*
 * Draws a list of fonts by hand into an offscreen pixmap, asking OnData for each item's font name,
 * text, subtitle and styles as it paints. An item's height is unknown until the item is drawn:
 * painting measures each drawn item and stores its height, and hit tests, visibility checks and
 * the last-page estimate add up those stored heights from topItem_. The scroll bar's value is the
 * top item's index, its maximum is the count minus the items that fit at the end, and painting
 * sets its page step from how many items fitted. Setters that change sizes or spacing clear the
 * stored heights so the next painting measures again. Clicks and keys move itemIndex_ and the
 * Selected flags, then report a changed font through OnSelectFont.
 */
#include "controls/FontListBox.h"

#include "base/OBLBasicSplit.h"
#include "controls/OBLControlHelpers.h"
#include "controls/OBLFontManager.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace ombrix {

namespace {

constexpr TColor kWhite = 16777215;
constexpr int kTextIndent = 8;
constexpr int kInitialPageStep = 3;


// "default" is the platform's name for its default font.
QFont MakeFont(const std::string &name, int32_t size, int32_t styles) {
  // An empty or "default" name starts from the application font; a size of 0 or less keeps that
  // font's size, and each fs* style bit sets or clears its style.
  QFont font = name.empty() || name == "default" ? QApplication::font() : QFont(QString::fromStdString(name));
  if (size > 0) font.setPointSize(size);
  font.setBold(styles & fsBold);
  font.setItalic(styles & fsItalic);
  font.setUnderline(styles & fsUnderline);
  font.setStrikeOut(styles & fsStrikeOut);
  return font;
}

// The lines of a text: split only when it holds a CR LF.
TStrArray LinesOf(const std::string &text) {
  // A text with no CR LF pair is kept as a single line whatever else it holds, so it counts as one
  // line of height.
  TStrArray lines;
  if (text.find("\r\n") != std::string::npos)
    ExplodeLines(lines, text);
  else
    lines.push_back(text);
  return lines;
}

} // namespace

// The bar's value is read as the top item's index in ScrollBarChange, so scrolling moves by whole
// items, not by pixels.
TFontListBox::TFontListBox(QWidget *parent) : QAbstractScrollArea(parent) {
  resize(100, 100);
  setFrameShape(QFrame::StyledPanel);
  setFocusPolicy(Qt::StrongFocus);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QScrollBar *bar = verticalScrollBar();
  bar->setRange(0, 0);
  bar->setPageStep(kInitialPageStep);
  connect(bar, &QScrollBar::valueChanged, this, &TFontListBox::ScrollBarChange);
}

TFontListBox::~TFontListBox() { items_.clear(); }

void TFontListBox::Repaint() { viewport()->update(); }

// An index outside the items reads as not selected rather than failing.
bool TFontListBox::Selected(int32_t index) const {
  return index >= 0 && index < int32_t(items_.size()) && items_[size_t(index)].Selected;
}

// Painting sets this when an item runs past the bottom; until then it is kInitialPageStep.
int32_t TFontListBox::PageStep() const { return verticalScrollBar()->pageStep(); }

void TFontListBox::SetFontColor(TColor value) {
  if (fontColor_ == value) return;
  fontColor_ = value;
  Repaint();
}

void TFontListBox::SetFontSize(int32_t value) {
  if (fontSize_ == value) return;
  fontSize_ = value;
  // The font size changes every item's text height, so all stored heights are dropped.
  ResetItemHeights();
  Repaint();
}

void TFontListBox::UpdateSelectionColor() {
  // On the kWhite background the selection uses the highlight colour; on any other background it
  // uses a colour derived from that background, so the highlight colour is only shown on kWhite.
  selectionColor_ = backgroundColor_ == kWhite ? highlightColor_ : ShiftedContrastColor(backgroundColor_);
}

void TFontListBox::SetHighlightColor(TColor value) {
  highlightColor_ = value;
  UpdateSelectionColor();
  Repaint();
}

void TFontListBox::SetBackgroundColor(TColor value) {
  if (backgroundColor_ == value) return;
  backgroundColor_ = value;
  UpdateSelectionColor();
  Repaint();
}

void TFontListBox::SetSpacingBetweenItems(int32_t value) {
  if (spacingBetweenItems_ == value) return;
  spacingBetweenItems_ = value;
  ResetItemHeights();
  Repaint();
}

void TFontListBox::SetSpacingInItems(int32_t value) {
  if (spacingInItems_ == value) return;
  spacingInItems_ = value;
  ResetItemHeights();
  Repaint();
}

void TFontListBox::SetShowFont(bool value) {
  if (showFont_ == value) return;
  showFont_ = value;
  ResetItemHeights();
  Repaint();
}

void TFontListBox::SetShowSubTitle(bool value) {
  if (showSubTitle_ == value) return;
  showSubTitle_ = value;
  ResetItemHeights();
  Repaint();
}

void TFontListBox::SetSubTitleFont(const std::string &value) {
  if (subTitleFont_ == value) return;
  subTitleFont_ = value;
  Repaint();
}

void TFontListBox::SetSubTitleFontColor(TColor value) {
  if (subTitleFontColor_ == value) return;
  subTitleFontColor_ = value;
  Repaint();
}

void TFontListBox::SetSubTitleFontSize(int32_t value) {
  if (subTitleFontSize_ == value) return;
  subTitleFontSize_ = value;
  subTitleHeight_ = 0;
  ResetItemHeights();
  Repaint();
}

// Zero heights make painting measure each item again; with lastPageCount_ and subTitleHeight_ both
// 0, the last-page estimate waits until a painting has drawn a subtitle again.
void TFontListBox::ResetItemHeights() {
  for (auto &item : items_) item.Height = 0;
  subTitleHeight_ = 0;
  lastPageCount_ = 0;
}

void TFontListBox::DeselectAll() {
  for (auto &item : items_) item.Selected = false;
  Repaint();
}

void TFontListBox::SelectAll() {
  for (auto &item : items_) item.Selected = true;
  Repaint();
}

void TFontListBox::SetCount(int32_t value) {
  if (value == count_) return;
  // The count changes only for an owner-data list, and a negative value becomes 0; the items are
  // rebuilt in either case, dropping every selection and height.
  if (OwnerData) count_ = std::max(0, value);
  ResetItems();
  UpdateScrollRange();
  Repaint();
}

void TFontListBox::ResetItems() {
  // Each item becomes an empty record (unselected, unmeasured, no name); the top item goes back to
  // 0 only when it lies at or past the new count.
  items_.assign(size_t(count_), TFontListBoxItemInfoRec{});
  itemIndex_ = -1;
  lastPageCount_ = 0;
  subTitleHeight_ = 0;
  if (topItem_ >= count_) topItem_ = 0;
}

void TFontListBox::UpdateScrollRange() {
  QScrollBar *bar = verticalScrollBar();
  // The value is compared before the range changes, since setMaximum clamps the value first.
  // Example: count 5 and lastPageCount_ 0 give a maximum of 5.
  const bool backToStart = bar->value() >= count_;
  bar->setMinimum(0);
  bar->setMaximum(std::max(0, count_ - lastPageCount_));
  if (backToStart) bar->setValue(0);
}

void TFontListBox::ScrollBarChange(int value) {
  // With lastPageCount_ 0 the maximum equals count_, so a value equal to the count leaves the top
  // item where it was; the view repaints either way.
  if (value < count_) topItem_ = value;
  Repaint();
}

// Walks back from the last item, measuring unmeasured items, and counts those that fit, stopping
// at the first whose addition passes the height. Example: height 100 and items of 40: 40 and 80
// fit, 120 does not, so lastPageCount_ becomes 2 and the maximum count_ - 2. It adds to the
// current lastPageCount_, so callers run it only when that is 0.
void TFontListBox::EstimateLastPage(int32_t height) {
  std::string fontName, textFont, textSubTitle;
  int32_t styles = 0;
  int32_t sum = 0;
  for (int32_t i = count_ - 1; i >= 0; --i) {
    auto &item = items_[size_t(i)];
    if (item.Height == 0) {
      if (item.FontName.empty() && OnData) {
        OnData(this, fontName, textFont, textSubTitle, styles, i);
        item.FontName = fontName;
      }
      const QFontMetrics metrics(MakeFont(item.FontName, fontSize_, 0));
      // The estimate is three between-item spacings, plus the last measured subtitle height, plus
      // one line height of the item's font at the list's size for each line of textFont.
      item.Height = 3 * spacingBetweenItems_ + subTitleHeight_ + metrics.height() * int32_t(LinesOf(textFont).size());
    }
    sum += item.Height;
    if (sum > height) break;
    ++lastPageCount_;
  }
  verticalScrollBar()->setMaximum(std::max(0, count_ - lastPageCount_));
}

void TFontListBox::paintEvent(QPaintEvent *) {
  // An empty subtitle font becomes "default", which MakeFont turns into the application font.
  if (showSubTitle_ && subTitleFont_.empty()) subTitleFont_ = "default";
  const int32_t w = viewport()->width();
  const int32_t h = viewport()->height();
  const bool rightToLeft = layoutDirection() == Qt::RightToLeft;

  // The estimate runs only once a painting has drawn a subtitle and only while no estimate is
  // held.
  if (lastPageCount_ == 0 && subTitleHeight_ > 0 && count_ > 0) EstimateLastPage(h);

  // Each side is at least 1 pixel, so the pixmap is never null even when the viewport has no size.
  QPixmap pixmap(std::max(1, w), std::max(1, h));
  pixmap.fill(TColorToQColor(backgroundColor_));
  QPainter painter(&pixmap);

  // The data values keep what OnData last returned during this painting.
  std::string fontName, textFont, textSubTitle;
  int32_t styles = 0;
  // Lines are placed lineHeight apart from y, each on its baseline; right to left, each line ends
  // kTextIndent from the right edge.
  auto drawLines = [&](const TStrArray &lines, int32_t y, int32_t lineHeight) {
    for (size_t j = 0; j < lines.size(); ++j) {
      const QString line = QString::fromStdString(lines[j]);
      const int32_t x =
          rightToLeft ? pixmap.width() - painter.fontMetrics().horizontalAdvance(line) - kTextIndent : kTextIndent;
      painter.drawText(x, y + lineHeight * int32_t(j) + painter.fontMetrics().ascent(), line);
    }
  };

  int32_t y = 0;
  for (int32_t i = topItem_; i < count_; ++i) {
    auto &item = items_[size_t(i)];
    const int32_t y0 = y;
    // Styles start at 0 for each item, so an item that gets no styles from OnData does not take
    // the previous item's.
    styles = 0;
    // An unmeasured item is filled down to the bottom of the view, since its height is not yet
    // known.
    const int32_t itemHeight = item.Height > 0 ? item.Height : h - y;
    // A selected item's fill stops 1 pixel short, leaving a line of background between
    // neighbouring selected items.
    if (item.Selected)
      painter.fillRect(QRect(0, y, w, itemHeight - 1), TColorToQColor(selectionColor_));
    else
      painter.fillRect(QRect(0, y, w, itemHeight), TColorToQColor(backgroundColor_));
    y += spacingBetweenItems_;
    // Only an owner-data list asks OnData here; otherwise the name and both texts stay empty for
    // the whole painting.
    if (OwnerData) {
      if (OnData) OnData(this, fontName, textFont, textSubTitle, styles, i);
      item.FontName = fontName;
    }
    if (showFont_) {
      painter.setFont(MakeFont(fontName, fontSize_, styles));
      painter.setPen(TColorToQColor(fontColor_));
      const int32_t g = painter.fontMetrics().height();
      const TStrArray lines = LinesOf(textFont);
      drawLines(lines, y, g);
      y += int32_t(lines.size()) * g;
    }
    if (showFont_ && showSubTitle_) y += spacingInItems_;
    if (showSubTitle_) {
      painter.setFont(MakeFont(subTitleFont_, subTitleFontSize_, 0));
      painter.setPen(TColorToQColor(subTitleFontColor_));
      const int32_t g = painter.fontMetrics().height();
      const TStrArray lines = LinesOf(textSubTitle);
      drawLines(lines, y, g);
      // Each drawn subtitle sets the shared subtitle height that the estimate uses; the last item
      // drawn sets its final value.
      subTitleHeight_ = int32_t(lines.size()) * g;
      y += subTitleHeight_;
    }
    y += spacingBetweenItems_;
    // The drawn height replaces any estimate; ItemAtY, MakeItemVisible and EstimateLastPage add up
    // these heights.
    item.Height = y - y0;
    // Example: top 10, and item 15 overflows: items 10 to 14 fitted, and the page step becomes 15
    // - 10 - 1 = 4.
    if (y > h) {
      // When the first drawn item already overflows, i - top - 1 would be
      // -1; a page step below 1 would make the page keys stand still.
      verticalScrollBar()->setPageStep(std::max(1, i - topItem_ - 1));
      break;
    }
  }
  painter.end();
  QPainter(viewport()).drawPixmap(0, 0, pixmap);
}

void TFontListBox::resizeEvent(QResizeEvent *event) {
  QAbstractScrollArea::resizeEvent(event);
  // A new size changes how many items fit at the end; a zero count lets the next painting estimate
  // it again.
  lastPageCount_ = 0;
}

// Adds stored heights from the top item; an unmeasured item adds 0 and cannot be hit. Example:
// heights 30 and 30 with y 45: 30 is not past 45 but 60 is, so the result is top + 1.
int32_t TFontListBox::ItemAtY(int32_t y) const {
  int32_t sum = 0;
  for (int32_t i = topItem_; i < count_; ++i) {
    sum += items_[size_t(i)].Height;
    if (sum > y) return i;
  }
  return -1;
}

// An index above the top becomes the top. Otherwise the last item wholly in the viewport is found
// from stored heights; nothing moves when all items from the top fit or the index is at or above
// that item, else the index becomes the top.
void TFontListBox::MakeItemVisible(int32_t index) {
  if (index < topItem_) {
    topItem_ = index;
  } else {
    const int32_t h = viewport()->height();
    int32_t sum = 0, lastVisible = -1;
    for (int32_t i = topItem_; i < count_; ++i) {
      sum += items_[size_t(i)].Height;
      if (sum > h) {
        lastVisible = i - 1;
        break;
      }
    }
    if (lastVisible < 0 && sum <= h) return;
    if (index <= lastVisible) return;
    topItem_ = index;
  }
  // The bar is brought in line with the new top item; its valueChanged handler sets the same top.
  verticalScrollBar()->setValue(topItem_);
  Repaint();
}

void TFontListBox::MoveSelection(bool clear, bool up) {
  if (count_ <= 0) return;
  if (clear) DeselectAll();
  // From no current item (-1), Down gives 0 and Up also gives 0 after clamping; at either end the
  // index stays where it is.
  const int32_t k = std::clamp(itemIndex_ + (up ? -1 : 1), 0, count_ - 1);
  items_[size_t(k)].Selected = true;
  itemIndex_ = k;
  MakeItemVisible(k);
  Repaint();
}

void TFontListBox::SelectIndex(int32_t index, bool clear) {
  if (count_ <= 0) return;
  if (clear) DeselectAll();
  const int32_t k = std::clamp(index, 0, count_ - 1);
  items_[size_t(k)].Selected = true;
  itemIndex_ = k;
  MakeItemVisible(k);
  Repaint();
}

// Reports only when the current item's name differs from InitialFontName but records the name in
// either case, so choosing the same item twice reports once.
void TFontListBox::NotifySelectFont() {
  if (itemIndex_ < 0 || itemIndex_ >= count_) return;
  auto &item = items_[size_t(itemIndex_)];
  // An item reached by a key may not have been drawn yet; its name is
  // fetched here so that the report does not carry an empty name.
  if (item.FontName.empty() && OnData) {
    std::string fontName, textFont, textSubTitle;
    int32_t styles = 0;
    OnData(this, fontName, textFont, textSubTitle, styles, itemIndex_);
    item.FontName = fontName;
  }
  const bool differs = item.FontName != InitialFontName;
  InitialFontName = item.FontName;
  if (differs && OnSelectFont) OnSelectFont(this, item.FontName);
}

void TFontListBox::mousePressEvent(QMouseEvent *event) {
  setFocus(Qt::MouseFocusReason);
  if (event->button() == Qt::RightButton) return;
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  // Without Ctrl in a multi-select list every selection is cleared first; Shift then adds the run
  // from the old current item to the hit one.
  if (!(MultiSelect && ctrl)) DeselectAll();
  const int32_t hit = ItemAtY(int32_t(event->position().y()));
  if (MultiSelect && shift && itemIndex_ >= 0 && itemIndex_ < count_ && hit >= 0) {
    for (int32_t i = std::min(itemIndex_, hit); i <= std::max(itemIndex_, hit); ++i) items_[size_t(i)].Selected = true;
  }
  // A click below the last item makes the current index -1, and NotifySelectFont then reports
  // nothing.
  itemIndex_ = hit;
  if (hit >= 0) items_[size_t(hit)].Selected = true;
  NotifySelectFont();
  Repaint();
}

void TFontListBox::keyPressEvent(QKeyEvent *event) {
  // The keypad bit is dropped so keypad keys act like the plain ones and Ctrl+A compares equal.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  const bool ctrl = mods & Qt::ControlModifier;
  const int32_t pageStep = PageStep();
  bool moved = true;
  switch (event->key()) {
  case Qt::Key_Up:
    MoveSelection(!ctrl, true);
    break;
  case Qt::Key_Down:
    MoveSelection(!ctrl, false);
    break;
  case Qt::Key_Home:
    SelectIndex(0, true);
    break;
  case Qt::Key_End:
    SelectIndex(count_ - 1, true);
    break;
  case Qt::Key_PageUp:
    SelectIndex(std::max(0, itemIndex_ - pageStep), true);
    break;
  case Qt::Key_PageDown:
    if (count_ > 0) {
      const int32_t k = std::clamp(itemIndex_ + pageStep, 0, count_ - 1);
      SelectIndex(k, true);
      // When SelectIndex made the selected item the top, this moves the top back so the item ends
      // a page. Example: itemIndex 2 and step 4 select item 6, and the top becomes 3.
      MakeItemVisible(std::clamp(k - pageStep + 1, 0, count_ - 1));
    }
    break;
  case Qt::Key_A:
    moved = false;
    // Only Ctrl+A or Meta+A with no other modifier selects all, and selecting all reports no font.
    if (mods == Qt::ControlModifier || mods == Qt::MetaModifier) {
      SelectAll();
      event->accept();
      return;
    }
    break;
  default:
    moved = false;
    break;
  }
  if (moved) {
    NotifySelectFont();
    event->accept();
    return;
  }
  // Other keys go to QWidget's handler, not the scroll area's own key handling.
  QWidget::keyPressEvent(event);
}

void TFontListBox::wheelEvent(QWheelEvent *event) {
  const int delta = event->angleDelta().y();
  if (event->modifiers() & Qt::ControlModifier) {
    // Only the size changes; the heights follow at the next painting. Size 0
    // shows the default size, so the steps start from that.
    if (fontSize_ <= 0) fontSize_ = QFontInfo(MakeFont({}, 0, 0)).pointSize();
    if (delta > 0)
      ++fontSize_;
    else if (fontSize_ > 1)
      --fontSize_;
    Repaint();
  } else {
    // A plain wheel moves the top 3 items per event, held within 0 to count; the bar clamps
    // further to its own maximum.
    const int32_t p = std::clamp(verticalScrollBar()->value() + (delta > 0 ? -3 : 3), 0, count_);
    verticalScrollBar()->setValue(p);
  }
  event->accept();
}

void TFontListBox::changeEvent(QEvent *event) {
  QAbstractScrollArea::changeEvent(event);
  // The scroll area puts the bar on the left side itself.
  if (event->type() == QEvent::LayoutDirectionChange) Repaint();
}

} // namespace ombrix
