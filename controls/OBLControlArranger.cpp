/*
 * Moves the widgets it is handed along a cursor (CurrentLeft, CurrentTop) and remembers in
 * LastWidth and LastHeight what it placed last. Each Add call first steps the cursor past that
 * size plus a gap, then places the widget at the cursor. SetStartPosition, Reset, ResetLeft and
 * SetCurrentPosition clear the remembered size, so the next widget lands on the cursor itself.
 * Widths come from SetAutoWidth, using this arranger's measurer, minimum width and padding.
 */
#include "controls/OBLControlArranger.h"

#include "controls/OBLTextMeasurerQt.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace ombrix {

TControlArranger::TControlArranger() : measurer_(std::make_unique<TQtTextMeasurer>(QApplication::font())) {}

// A null measurer falls back to the application-font one, so both constructors leave measurer_ set
// and AutoWidth can dereference it unchecked.
TControlArranger::TControlArranger(std::unique_ptr<TTextMeasurer> measurer) : measurer_(std::move(measurer)) {
  if (!measurer_) measurer_ = std::make_unique<TQtTextMeasurer>(QApplication::font());
}

void TControlArranger::SetStartPosition(int32_t left, int32_t top) {
  StartPositionLeft = left;
  StartPositionTop = top;
  LastWidth = 0;
  LastHeight = 0;
}

void TControlArranger::Reset() {
  CurrentLeft = StartPositionLeft;
  CurrentTop = StartPositionTop;
  LastWidth = 0;
  LastHeight = 0;
}

void TControlArranger::ResetLeft() {
  CurrentLeft = StartPositionLeft;
  LastWidth = 0;
}

void TControlArranger::SetCurrentPosition(int32_t left, int32_t top) {
  CurrentLeft = left;
  CurrentTop = top;
  LastWidth = 0;
  LastHeight = 0;
}

int32_t TControlArranger::GetNextTop() const { return CurrentTop + LastHeight + SpaceVerticalBetweenControls; }

void TControlArranger::AddBelow(QWidget *control) {
  if (!control) return;
  // The step is skipped while LastHeight is 0, so the first control after Reset or
  // SetCurrentPosition lands exactly on CurrentTop; a control of height 0 also keeps the next one
  // on the same top.
  if (LastHeight > 0) CurrentTop += LastHeight + SpaceVerticalBetweenControls;
  control->move(CurrentLeft, CurrentTop);
  LastHeight = control->height();
  LastWidth = control->width();
}

void TControlArranger::AddBelowAutoWidth(QWidget *control) {
  AutoWidth(control);
  AddBelow(control);
}

void TControlArranger::AddControlsBelow(const TControlArray &controls) {
  for (QWidget *control : controls) AddBelow(control);
}

void TControlArranger::AddBeside(QWidget *control) {
  if (!control) return;
  if (LastWidth > 0) CurrentLeft += LastWidth + SpaceHorizontalBetweenControls;
  control->move(CurrentLeft, CurrentTop);
  LastHeight = control->height();
  LastWidth = control->width();
}

// Centres every control on the tallest one: with heights 27 and 21 and CurrentTop 50, they go to y
// 50 and 50 + (27 - 21) / 2 = 53. x steps from CurrentLeft by each width plus the gap, and the
// cursor itself stays.
void TControlArranger::PlaceRow(const TControlArray &controls) {
  const int32_t height = GetMaxHeight(controls);
  int32_t x = CurrentLeft;
  for (QWidget *control : controls) {
    if (!control) continue;
    control->move(x, CurrentTop + (height - control->height()) / 2);
    x += control->width() + SpaceHorizontalBetweenControls;
  }
  LastHeight = height;
  LastWidth = x;
}

void TControlArranger::AddRowBelow(const TControlArray &controls) {
  if (LastHeight > 0) CurrentTop += LastHeight + SpaceVerticalBetweenControls;
  PlaceRow(controls);
}

void TControlArranger::AddRowBelowAutoWidth(const TControlArray &controls) {
  for (QWidget *control : controls) AutoWidth(control);
  AddRowBelow(controls);
}

void TControlArranger::AddRowBeside(const TControlArray &controls) {
  if (LastWidth > 0) CurrentLeft += LastWidth + SpaceHorizontalBetweenControls;
  PlaceRow(controls);
}

void TControlArranger::AddParagraphSpace() { CurrentTop += SpaceVertical; }
void TControlArranger::AddHalfParagraphSpace() { CurrentTop += SpaceVertical / 2; }
void TControlArranger::AddThirdParagraphSpace() { CurrentTop += SpaceVertical / 3; }

// SetAutoWidth only reports a width for a check box without resizing it, so a check box keeps its
// width here.
void TControlArranger::AutoWidth(QWidget *control) {
  if (control) SetAutoWidth(control, *measurer_, ButtonMinWidth, ButtonPadding);
}

void TControlArranger::ArrangeInRow(const TControlArray &controls) {
  const QWidget *previous = nullptr;
  for (QWidget *control : controls) {
    if (!control) continue;
    SetAutoWidth(control, *measurer_, ButtonMinWidth, ButtonPadding);
    // The first non-null control keeps its x; each later one starts one gap right of the previous
    // control's right edge, taken after that control was widened.
    if (previous) control->move(previous->x() + previous->width() + SpaceHorizontalBetweenControls, control->y());
    previous = control;
  }
}

void TControlArranger::StretchToParentWidth(QWidget *control, bool margin) {
  if (!control || !control->parentWidget()) return;
  const QWidget *parent = control->parentWidget();
  int32_t width = parent->width();
  // Inside a scroll area the parent is the area's content widget.
  const QWidget *viewport = parent->parentWidget();
  // A QScrollArea's content widget is a child of the area's viewport, which is a child of the
  // area; this follows that chain up two levels.
  const auto *area = viewport ? qobject_cast<const QScrollArea *>(viewport->parentWidget()) : nullptr;
  if (area && area->widget() == parent) {
    width = area->viewport()->width();
    const QScrollBar *bar = area->verticalScrollBar();
    // With the vertical bar shown, the bar's width is added to the viewport's width, capped at the
    // area's full width.
    if (bar && bar->isVisible()) width = std::min(width + bar->width(), int32_t(area->width()));
  }
  // With the margin, a width of 400 and CurrentLeft 10 give x 10 and width 380; without it, x 0
  // and width 400. The control's y and height stay.
  if (margin)
    control->setGeometry(CurrentLeft, control->y(), width - 2 * CurrentLeft, control->height());
  else
    control->setGeometry(0, control->y(), width, control->height());
}

} // namespace ombrix
