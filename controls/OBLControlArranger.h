#pragma once
// Places widgets of windows built in code like a cursor that moves down and
// to the right: below the last one, beside it, or in rows centred on their
// tallest member, with fixed gaps. It sets only the position and, through
// its width rules, the width of the widgets it is handed, as their current
// sizes stand; it neither creates, parents nor owns them.
#include "base/OBLColors.h"
#include "controls/OBLControlHelpers.h"

#include <cstdint>
#include <memory>

class QWidget;

namespace ombrix {

class TControlArranger {
public:
  // Captions are measured in the application's font.
  TControlArranger();
  explicit TControlArranger(std::unique_ptr<TTextMeasurer> measurer);

  int32_t StartPositionLeft = 0;
  int32_t StartPositionTop = 0;
  int32_t CurrentLeft = 0;
  int32_t CurrentTop = 0;
  int32_t SpaceVerticalBetweenControls = 7;
  int32_t SpaceHorizontalBetweenControls = 7;
  // Added by AddParagraphSpace.
  int32_t SpaceVertical = 18;
  int32_t ButtonMinWidth = 75;
  // Added on each side of a caption by the width rules.
  int32_t ButtonPadding = 13;
  // Width of what was placed last; after a row the x just right of the row
  // plus one gap, from the parent's left edge (call ResetLeft after a row).
  int32_t LastWidth = 0;
  // Height of what was placed last; after a row the row's height.
  int32_t LastHeight = 0;

  const TTextMeasurer &Measurer() const { return *measurer_; }

  void SetStartPosition(int32_t left, int32_t top);
  void Reset();
  // Back to the start column; the next AddBelow still goes below the row.
  void ResetLeft();
  void SetCurrentPosition(int32_t left, int32_t top);
  int32_t GetNextTop() const;

  void AddBelow(QWidget *control);
  void AddBelowAutoWidth(QWidget *control);
  void AddControlsBelow(const TControlArray &controls);
  void AddBeside(QWidget *control);
  void AddRowBelow(const TControlArray &controls);
  void AddRowBelowAutoWidth(const TControlArray &controls);
  void AddRowBeside(const TControlArray &controls);
  void AddParagraphSpace();
  void AddHalfParagraphSpace();
  void AddThirdParagraphSpace();

  void AutoWidth(QWidget *control);
  // Widens the controls and lines them up from the first one's left edge;
  // tops and the cursor stay.
  void ArrangeInRow(const TControlArray &controls);
  // As wide as the parent (inside a scroll area: its width without the
  // vertical scroll bar); with the margin flag, CurrentLeft on both sides.
  void StretchToParentWidth(QWidget *control, bool margin);

private:
  void PlaceRow(const TControlArray &controls);

  std::unique_ptr<TTextMeasurer> measurer_;
};

} // namespace ombrix
