/*
 * The free functions hold the arithmetic that links the bar position, the proportion of the bar's
 * centre and the resize rules. The model keeps one primary size: side A's in sizeA_, or side B's
 * in sizeB_ when reversed, and SizeA and SizeB derive the other side. Until CreateWindow the
 * setters only store position_, proportion_ and, for the fixed rules, pending_. Afterwards, sizes
 * are written through SetDockedSize, either by ApplyPosition or directly by a bar drag,
 * SetOrientation and FreezeSizes, and Resize then replays the chosen behaviour.
 */
#include "controls/SplitterPanelModel.h"

#include "base/OBLBasicNumbers.h"

#include <algorithm>

namespace ombrix {

namespace {
int32_t Round(double value) { return static_cast<int32_t>(RoundHalfEven(value)); }
} // namespace

int32_t ResizeBehaviorPosition(TSplitterPanelResizeBehavior behavior, int32_t extent, int32_t bar,
                               double proportion, int32_t fixedSideSize) {
  const double half = bar * 0.5;
  switch (behavior) {
  // Extent 200, bar 5, proportion 0.5: 100 - 2.5 = 97.5, rounded half to even gives 98, the
  // default position.
  case rbProportional: return Round(extent * proportion - half);
  case rbFixedSideA: return fixedSideSize;
  // Extent 200 with side B fixed at 60 puts the bar at 200 - 60 - 5 = 135.
  case rbFixedSideB: return extent - fixedSideSize - bar;
  case rbMiddle: return Round(extent * 0.5 - half);
  case rbThirdOne: return Round(extent / 3.0 - half);
  case rbThirdTwo: return Round(extent / 3.0 * 2 - half);
  }
  // Reached only for a value outside the enum.
  return fixedSideSize;
}

bool ClampSplitterPosition(int32_t &position, int32_t minA, int32_t extent, int32_t minB) {
  // Minimums 50 and 50 with extent 200 allow at most 150, so 170 becomes 150. Minimums 120 and 100
  // give a maximum of 100, so every position ends at 100 and the result is false.
  const int32_t maxPos = extent - minB;
  position = std::min(std::max(position, minA), maxPos);
  return minA < maxPos;
}

int32_t SplitterPositionForProportion(double proportion, int32_t extent, int32_t bar) {
  return Round(extent * proportion - bar * 0.5);
}

double SplitterProportionOf(int32_t sizeA, int32_t extent, int32_t bar, double fallback) {
  if (extent <= 0 || sizeA <= 0) return fallback;
  // Side A 98 of extent 200 with bar 5 gives (2.5 + 98) / 200 = 0.5025.
  return (bar * 0.5 + sizeA) / extent;
}

bool IsSplitterProportion(double proportion) { return proportion >= 0 && proportion < 1; }

int32_t ProportionToTenThousandths(double proportion) { return Round(proportion * 10000); }

void TSplitterPositionModel::SetOrientation(TSplitterPanelOrientation value) {
  if (value == orientation_) return;
  orientation_ = value;
  // The sides are aligned anew; the stored position is applied again, as
  // when the window is created.
  sizeA_ = std::max(position_, SideMinimum(0));
  sizeB_ = std::max(Extent() - position_ - kSplitterBarThickness, SideMinimum(1));
  if (hasWindow_) {
    int32_t position = position_;
    ApplyPosition(position, false, false);
    position_ = position;
  }
}

void TSplitterPositionModel::Resize(int32_t width, int32_t height) {
  // The size is stored even when the rules are then skipped.
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  if (ResizeBlocked() || HandleResizeFirst()) return;
  // A proportion set before the window existed becomes the fixed size here. Extent 200 and pending
  // 0.25 give round(195 * 0.25) = 49 for side A, or round(0.75 * 195) = 146 for side B.
  if (pending_ > 0 && hasWindow_) {
    const int32_t s = Extent();
    const int32_t t = kSplitterBarThickness;
    proportion_ = pending_;
    if (behavior_ == rbFixedSideA) fixedSize_ = Round((s - t) * pending_);
    if (behavior_ == rbFixedSideB) fixedSize_ = Round((1 - pending_) * (s - t));
    pending_ = -1.0;
  }
  // The flag is false while a position is being applied, so a resize caused by that apply does not
  // re-run the behaviour.
  if (followOnResize_) ApplyResizeBehavior();
}

void TSplitterPositionModel::SetSideMinimum(int32_t side, int32_t minWidth, int32_t minHeight) {
  minWidth_[Slot(side)] = std::max(minWidth, 0);
  minHeight_[Slot(side)] = std::max(minHeight, 0);
}

int32_t TSplitterPositionModel::SideMinimum(int32_t side) const {
  return orientation_ == soHorizontal ? minWidth_[Slot(side)] : minHeight_[Slot(side)];
}

void TSplitterPositionModel::SetSidePresent(int32_t side, bool present) { present_[Slot(side)] = present; }

// The stored position is applied once. Afterwards a proportion or fixed size still unset
// (negative) is taken from the resulting layout.
void TSplitterPositionModel::CreateWindow() {
  if (hasWindow_) return;
  hasWindow_ = true;
  int32_t position = position_;
  ApplyPosition(position, false, false);
  position_ = position;
  if (proportion_ < 0) UpdateProportion();
  if (fixedSize_ < 0) UpdateFixedSideSize();
}

int32_t TSplitterPositionModel::GetSplitterPosition() {
  if (hasWindow_) {
    // -1 is outside the range ApplyPosition docks, so this only reads back side A's actual size.
    int32_t position = -1;
    if (ApplyPosition(position, true, false)) position_ = position;
  }
  return position_;
}

void TSplitterPositionModel::SetSplitterPosition(int32_t value) {
  if (value == position_) return;
  // A negative value is stored as 0, which ApplyPosition does not dock. position_ then becomes the
  // current side A size.
  position_ = std::max(value, 0);
  if (hasWindow_) ApplyPosition(position_, true, true);
}

bool TSplitterPositionModel::SetSplitterProportion(double value) {
  if (!IsSplitterProportion(value)) return false;
  proportion_ = value;
  // Without a window the value is only stored, kept as pending for the fixed rules, and reported
  // as not applied.
  if (!hasWindow_) {
    if (behavior_ == rbFixedSideA || behavior_ == rbFixedSideB) pending_ = value;
    return false;
  }
  followOnResize_ = false;
  // Extent 200 and 0.25 give 50 - 2.5 = 47.5, rounded to 48. A minimum of 50 clamps it to 50 and
  // the result is still true.
  int32_t position = SplitterPositionForProportion(value, Extent(), kSplitterBarThickness);
  const bool fits = ClampPosition(position);
  if (fits && position != position_) {
    position_ = position;
    ApplyPosition(position_, true, true);
  }
  followOnResize_ = true;
  return fits;
}

double TSplitterPositionModel::GetSplitterProportion() const {
  if (!present_[0] || !hasWindow_) return proportion_;
  return SplitterProportionOf(SizeA(), Extent(), kSplitterBarThickness, proportion_);
}

int32_t TSplitterPositionModel::GetSplitterProportionAsInt() const {
  return ProportionToTenThousandths(GetSplitterProportion());
}

// The fixed size is read from the layout under the new rule before that rule is applied.
void TSplitterPositionModel::SetResizeBehavior(TSplitterPanelResizeBehavior value) {
  if (value == behavior_) return;
  behavior_ = value;
  UpdateFixedSideSize();
  if (value == rbMiddle) proportion_ = 0.5;
  if (value == rbThirdOne) proportion_ = 1.0 / 3;
  if (value == rbThirdTwo) proportion_ = 2.0 / 3;
  ApplyResizeBehavior();
}

void TSplitterPositionModel::DragBarTo(int32_t barStart) {
  if (!BarVisible()) return;
  const int32_t s = Extent();
  const int32_t t = kSplitterBarThickness;
  // The bar stops where a side would go below its minimum.
  int32_t start = std::min(barStart, s - t - SideMinimum(1));
  start = std::max(start, SideMinimum(0));
  if (reversed_)
    sizeB_ = std::max(s - start - t, 0);
  else
    sizeA_ = std::max(start, 0);
}

void TSplitterPositionModel::EndBarDrag() {
  // The final layout becomes the proportion and fixed size, so later resizes keep what the user
  // dragged.
  UpdateProportion();
  UpdateFixedSideSize();
  barMoving_ = false;
}

int32_t TSplitterPositionModel::SizeA() const {
  // Only the non-primary side derives from the other, so the two methods never recurse into each
  // other. With extent 200 and sizeA_ 98, side B is 97 with the bar shown and 102 with it hidden.
  if (reversed_) return std::max(Extent() - VisibleBar() - SizeB(), 0);
  const int32_t autoSized = AutoSizedExtent(0);
  return autoSized >= 0 ? autoSized : sizeA_;
}

int32_t TSplitterPositionModel::SizeB() const {
  if (!reversed_) return std::max(Extent() - VisibleBar() - SizeA(), 0);
  const int32_t autoSized = AutoSizedExtent(1);
  return autoSized >= 0 ? autoSized : sizeB_;
}

void TSplitterPositionModel::FreezeSizes() {
  // Both sizes are read from the current layout first, so whichever side is primary afterwards
  // keeps its present size.
  const int32_t a = SizeA();
  const int32_t b = SizeB();
  sizeA_ = a;
  sizeB_ = b;
}

void TSplitterPositionModel::SetReversed(bool value) {
  FreezeSizes();
  reversed_ = value;
}

void TSplitterPositionModel::SetBarVisible(bool value) {
  FreezeSizes();
  barVisible_ = value;
}

void TSplitterPositionModel::SetDockedSize(int32_t side, int32_t size) {
  if (side == 0)
    sizeA_ = std::max(size, SideMinimum(0));
  else
    sizeB_ = std::max(size, SideMinimum(1));
}

bool TSplitterPositionModel::ApplyPosition(int32_t &position, bool recomputeProportion, bool recomputeFixed) {
  if (!hasWindow_ || !present_[0] || !present_[1]) return false;
  followOnResize_ = false;
  // Only a position strictly inside the extent is docked. position then returns side A's real
  // size, so 20 with a minimum of 50 reports 50.
  if (position > 0 && position < Extent()) {
    if (reversed_)
      SetDockedSize(1, ReversedSideBSize(position));
    else
      SetDockedSize(0, position);
  }
  position = SizeA();
  // Under the fixed rules the proportion is refreshed after every apply.
  if (recomputeProportion || behavior_ == rbFixedSideA || behavior_ == rbFixedSideB) UpdateProportion();
  if (recomputeFixed) UpdateFixedSideSize();
  followOnResize_ = true;
  return true;
}

void TSplitterPositionModel::UpdateProportion() {
  if (!hasWindow_ || !present_[0]) return;
  proportion_ = SplitterProportionOf(SizeA(), Extent(), kSplitterBarThickness, proportion_);
}

void TSplitterPositionModel::UpdateFixedSideSize() {
  if (!hasWindow_) return;
  if (behavior_ == rbFixedSideA && present_[0]) fixedSize_ = SizeA();
  if (behavior_ == rbFixedSideB && present_[1]) fixedSize_ = SizeB();
}

bool TSplitterPositionModel::ClampPosition(int32_t &position) const {
  // With a side missing there is no range, and the position is left untouched.
  if (!present_[0] || !present_[1]) return false;
  return ClampSplitterPosition(position, SideMinimum(0), Extent(), SideMinimum(1));
}

void TSplitterPositionModel::ApplyResizeBehavior() {
  // The rule is skipped without a known proportion or fixed size, during a drag, or while blocked.
  if (behavior_ == rbProportional && proportion_ < 0) return;
  if ((behavior_ == rbFixedSideA || behavior_ == rbFixedSideB) && fixedSize_ < 0) return;
  if (barMoving_ || ResizeBlocked()) return;
  int32_t position =
      ResizeBehaviorPosition(behavior_, Extent(), kSplitterBarThickness, proportion_, fixedSize_);
  // Proportion 0.25 in extent 400 gives 97.5, rounded to 98. It is applied only if the minimums
  // fit and the position moves.
  if (ClampPosition(position) && position != position_ && hasWindow_) {
    position_ = position;
    ApplyPosition(position_, false, false);
  }
}

} // namespace ombrix
