/*
 * Holds the rules of a two-sided collapsible splitter without any widgets. ChangeOpen is the
 * central path. It checks the veto and side presence, opens sides of a nested panel or the outer
 * panel where needed, and saves the proportion. It then sets open flags, auto-size and header
 * spacing, switches orientation and order, and recomputes minimum sizes. Finally it fires OnApply,
 * OnSideChange and OnChange in that order. changingOpen_ and changingAutoSize_ block re-entry and
 * resizing while a change is half done. The outer_ and nested_ links let one level open or
 * auto-size another.
 */
#include "controls/CollapsibleSplitterState.h"

namespace ombrix {

TCollapsibleSplitterState::TCollapsibleSplitterState() {
  // With the defaults, each side's minimum is 50 wide and 50 + a header of 20 = 70 high.
  for (int32_t side = 0; side < 2; ++side) UpdateSizeConstraints(side);
}

void TCollapsibleSplitterState::SetCaptionBorderSpacingTop(int32_t side, int32_t value) {
  TCollapsibleSideState &s = Side(side);
  if (s.CaptionTop == value) return;
  s.CaptionTop = value;
  // The header shows the requested spacing until ApplyOpen under cbcbsShrink overrides it.
  s.HeaderTop = value;
  UpdateSizeConstraints(side);
}

void TCollapsibleSplitterState::SetCaptionBorderSpacingBottom(int32_t side, int32_t value) {
  TCollapsibleSideState &s = Side(side);
  if (s.CaptionBottom == value) return;
  s.CaptionBottom = value;
  s.HeaderBottom = value;
  UpdateSizeConstraints(side);
}

void TCollapsibleSplitterState::SetHeaderBaseHeight(int32_t side, int32_t value) {
  if (Side(side).HeaderBaseHeight == value) return;
  Side(side).HeaderBaseHeight = value;
  UpdateSizeConstraints(side);
}

void TCollapsibleSplitterState::SetShowTopBar(int32_t side, bool value) {
  if (Side(side).ShowTopBar == value) return;
  Side(side).ShowTopBar = value;
  UpdateSizeConstraints(side);
}

// While a side is auto-sized, SavedPageMinHeight holds its real minimum and PageMinHeight is 0. A
// new height then goes into the saved slot, and UpdateSizeConstraints restores it when the side
// opens.
void TCollapsibleSplitterState::SetPageMinimum(int32_t side, int32_t minWidth, int32_t minHeight) {
  TCollapsibleSideState &s = Side(side);
  s.PageMinWidth = minWidth;
  if (s.SavedPageMinHeight >= 0)
    s.SavedPageMinHeight = minHeight; // given back when the side opens
  else
    s.PageMinHeight = minHeight;
  UpdateSizeConstraints(side);
}

void TCollapsibleSplitterState::SetSideOpen(int32_t side, bool open) {
  // Sides are set up with the window; before that a change is ignored.
  if (Side(side).Open == open || !HasWindow()) return;
  ChangeOpen(side, open);
}

void TCollapsibleSplitterState::SaveProportion(int32_t sideIndex, bool open) {
  // Only the first proportion is kept until RestoreSavedProportion clears it. For example, close B
  // at 0.3, then close A: 0.3 stays.
  if (savedProportion_ > 0) return;
  // Opening a side never saves a proportion. The sideIndex -1 with open true call comes from
  // turning auto-size on.
  if (open && sideIndex != -1) return;
  savedProportion_ = GetSplitterProportion();
}

void TCollapsibleSplitterState::ArrangeSides(bool reversed) { SetReversed(reversed); }

void TCollapsibleSplitterState::SetSideAutoSize(int32_t side, bool value) {
  FreezeSizes();
  Side(side).AutoSize = value;
}

void TCollapsibleSplitterState::ChangeOrientation(TSplitterPanelOrientation value) {
  FreezeSizes();
  SetOrientation(value);
}

void TCollapsibleSplitterState::RestoreSavedProportion() {
  // Only with both sides open; the saved value is reset to -1 afterwards.
  if (Side(0).Open && Side(1).Open && savedProportion_ > 0) {
    SetSplitterProportion(savedProportion_);
    savedProportion_ = -1.0;
  }
}

void TCollapsibleSplitterState::ChangeOpen(int32_t sideIndex, bool open) {
  // The veto is asked before presence is checked, so OnCanCollapse can run even when a side is
  // missing.
  if (changingOpen_ || (sideIndex != 0 && sideIndex != 1)) return;
  if (OnCanCollapse && !OnCanCollapse(sideIndex, open)) return;
  if (!SidePresent(0) || !SidePresent(1)) return;
  const int32_t other = 1 - sideIndex;
  TCollapsibleSideState &p = Side(sideIndex);
  TCollapsibleSideState &q = Side(other);

  // A closed side's page must not be made of closed sides only: the nested
  // panel opens both of its sides first.
  if (!open && q.AutoSize && nested_[other] != nullptr) {
    nested_[other]->ChangeOpen(0, true);
    nested_[other]->ChangeOpen(1, true);
  }
  // Panel-level auto-size is dropped first; this saves the proportion it had.
  if (autoSizeSide_ != cspNoSide) SetAutoSizeSide(cspNoSide);
  // Without the open-other rule, closing the last open side opens the outer panel's other side
  // before this panel shrinks.
  if (!openOther_ && !open && !q.Open && outer_ != nullptr) outer_->SetSideOpen(1 - outerSide_, true);

  // Blocks re-entry from the nested and outer calls that follow, and keeps ResizeBlocked true
  // until the flags are consistent.
  changingOpen_ = true;
  SaveProportion(sideIndex, open);

  p.Open = open;
  // Gets the other side's state so the shrink spacing rule sees both sides.
  ApplyOpen(sideIndex, open, q.Open);

  bool openedByRule = false;
  // An opened side stops being auto-sized, and a closed side shrinks to its header. With
  // openOther_, the other side is forced open, and openedByRule makes OnSideChange also fire for
  // it.
  if (open) {
    SetSideAutoSize(sideIndex, false);
  } else {
    SetSideAutoSize(sideIndex, true);
    if (openOther_) {
      SetSideAutoSize(other, false);
      q.Open = true;
      ApplyOpen(other, true, false);
      openedByRule = true;
    }
  }

  const bool aOpen = Side(0).Open;
  const bool bOpen = Side(1).Open;
  const bool oneOpen = aOpen != bOpen;
  if (Orientation() == soHorizontal) {
    // cbhVertical stacks the sides as soon as either side is closed; cbhHorizontal stacks them
    // only when exactly one is open. For example, with cbhHorizontal, closing A while B stays open
    // gives aOpen false, bOpen true and oneOpen, so the panel turns vertical.
    if ((cbh_ == cbhVertical && !(aOpen && bOpen)) || (cbh_ == cbhHorizontal && oneOpen)) {
      ChangeOrientation(soVertical);
      switchedByCollapsing_ = true;
      // Coming out of the both-closed side-by-side layout by opening one side, the still-closed
      // side is shrunk to its header.
      if (bothClosedSideBySide_ && open && !q.Open) SetSideAutoSize(other, true);
    }
  }
  bothClosedSideBySide_ = false;

  // Reversed only when A alone is open. Otherwise any reversal is undone.
  if (oneOpen)
    ArrangeSides(!bOpen);
  else if (Reversed())
    ArrangeSides(false);

  // Goes back to side-by-side only when this code had switched away from it. With cbhHorizontal
  // and both closed, neither side is auto-sized and A gets half the width, for example 400 gives
  // 200.
  if (switchedByCollapsing_ && ((cbh_ == cbhVertical && aOpen && bOpen) || (cbh_ == cbhHorizontal && !oneOpen))) {
    ChangeOrientation(soHorizontal);
    switchedByCollapsing_ = false;
    if (cbh_ == cbhHorizontal && !aOpen && !bOpen) {
      bothClosedSideBySide_ = true;
      SetSideAutoSize(0, false);
      SetSideAutoSize(1, false);
      sizeA_ = Width() / 2;
      if (cbcbs_ == cbcbsShrink) ApplyOpen(0, false, false);
    }
  }

  UpdateSizeConstraints(sideIndex);
  UpdateSizeConstraints(other);
  position_ = SizeA();
  // The bar is shown only while both sides are open.
  SetBarVisible(aOpen && bOpen);
  RestoreSavedProportion();
  changingOpen_ = false;

  if (!openOther_ && outer_ != nullptr) {
    // With both sides closed, the outer side holding this panel is auto-sized to fit its headers.
    // outerAutoSizeSet_ keeps the clearing for cases where this code set it.
    if (!aOpen && !bOpen) {
      outer_->SetAutoSizeSide(outerSide_ == 0 ? cspSideA : cspSideB);
      outerAutoSizeSet_ = true;
    } else if (outerAutoSizeSet_) {
      outer_->SetAutoSizeSide(cspNoSide);
    }
  }

  // The widgets are updated before any change event runs.
  if (OnApply) OnApply();
  if (OnSideChange) OnSideChange(sideIndex);
  if (openedByRule && OnSideChange) OnSideChange(other);
  if (OnChange) OnChange();
}

// Under cbcbsShrink, spacing between the two headers is reworked as a pair. For example, if A's
// CaptionTop is 8 and A is closed, A's bottom and B's top each get 4. B's bottom keeps its
// CaptionBottom only while B is open.
void TCollapsibleSplitterState::ApplyOpen(int32_t side, bool open, bool otherOpen) {
  TCollapsibleSideState &s = Side(side);
  s.ArrowChecked = open;
  s.PageVisible = open;
  if (cbcbs_ == cbcbsShrink) {
    const bool aOpen = side == 0 ? open : otherOpen;
    const bool bOpen = side == 1 ? open : otherOpen;
    TCollapsibleSideState &a = Side(0);
    TCollapsibleSideState &b = Side(1);
    if (bothClosedSideBySide_) {
      for (TCollapsibleSideState *each : {&a, &b}) {
        each->HeaderTop = each->CaptionTop;
        each->HeaderBottom = 0;
      }
    } else {
      if (aOpen) {
        a.HeaderBottom = a.CaptionBottom;
        b.HeaderTop = b.CaptionTop;
      } else {
        const int32_t half = a.CaptionTop / 2;
        a.HeaderBottom = half;
        b.HeaderTop = half;
      }
      b.HeaderBottom = bOpen ? b.CaptionBottom : 0;
    }
  }
  s.MenuChecked = open;
}

void TCollapsibleSplitterState::UpdateSizeConstraints(int32_t side) {
  TCollapsibleSideState &s = Side(side);
  const int32_t header = s.HeaderHeight();
  // Open and not auto-sized: the minimum is the page minimum plus the header, for example 50 + 20
  // = 70. Otherwise only the header counts, and an auto-sized side parks its page minimum until it
  // opens.
  if (s.Open && !s.AutoSize) {
    if (s.SavedPageMinHeight >= 0) {
      s.PageMinHeight = s.SavedPageMinHeight;
      s.SavedPageMinHeight = -1;
    }
    SetSideMinimum(side, s.PageMinWidth, s.PageMinHeight + header);
  } else {
    if (s.AutoSize && s.SavedPageMinHeight < 0) {
      s.SavedPageMinHeight = s.PageMinHeight;
      s.PageMinHeight = 0;
    }
    SetSideMinimum(side, 0, header);
  }
}

void TCollapsibleSplitterState::SetAutoSizeSide(TCollapsibleSplitterPanelSideSelector value) {
  if (value == autoSizeSide_) return;
  const TCollapsibleSplitterPanelSideSelector old = autoSizeSide_;
  autoSizeSide_ = value;
  // The selector is stored even when a side is missing, but it is applied only when both are
  // present.
  if (!SidePresent(0) || !SidePresent(1)) return;
  changingAutoSize_ = true;
  if (old == cspNoSide && value != cspNoSide) SaveProportion(-1, true);
  if (value == cspSideA || value == cspSideB) {
    const int32_t side = value == cspSideA ? 0 : 1;
    SetBarVisible(false);
    ArrangeSides(side == 1);
    Side(side).PageAutoSize = true;
    Side(1 - side).PageAutoSize = false;
    SetSideAutoSize(side, true);
    SetSideAutoSize(1 - side, false);
  } else {
    ArrangeSides(false);
    for (int32_t side = 0; side < 2; ++side) {
      Side(side).PageAutoSize = false;
      SetSideAutoSize(side, false);
    }
    SetBarVisible(true);
  }
  // The auto-sized side's constraints are always recomputed first.
  if (value == cspSideB) {
    UpdateSizeConstraints(1);
    UpdateSizeConstraints(0);
  } else {
    UpdateSizeConstraints(0);
    UpdateSizeConstraints(1);
  }
  if (value == cspNoSide) RestoreSavedProportion();
  changingAutoSize_ = false;
  if (OnApply) OnApply();
}

int32_t TCollapsibleSplitterState::GetOpenState() const {
  if (!SidePresent(0) || !SidePresent(1)) return -1;
  const bool a = Side(0).Open;
  const bool b = Side(1).Open;
  if (a && b) return 1;
  if (a) return 2;
  if (b) return 3;
  return 0;
}

void TCollapsibleSplitterState::SetOpenState(int32_t code) {
  // Each step goes through ChangeOpen and its rules. With OpenSideOnCollapsingOtherSide on, code 0
  // from both open ends with A open: closing B reopens A.
  if (!SidePresent(0) || !SidePresent(1) || code < 0 || code > 3) return;
  switch (code) {
  case 0:
    SetSideOpen(0, false);
    SetSideOpen(1, false);
    break;
  case 1:
    SetSideOpen(0, true);
    SetSideOpen(1, true);
    break;
  case 2:
    SetSideOpen(1, false);
    SetSideOpen(0, true);
    break;
  default:
    SetSideOpen(0, false);
    SetSideOpen(1, true);
    break;
  }
}

int32_t TCollapsibleSplitterState::ClosedHeight() const {
  if (Orientation() != soVertical || Side(0).Open || Side(1).Open) return -1;
  // For example, two headers of 20 give 40.
  return Side(0).HeaderHeight() + Side(1).HeaderHeight();
}

int32_t TCollapsibleSplitterState::GetSplitterProportionAsInt() const {
  // While a side is collapsed, this reports the proportion that will be restored, not the current
  // one.
  if (savedProportion_ > 0) return ProportionToTenThousandths(savedProportion_);
  return TSplitterPositionModel::GetSplitterProportionAsInt();
}

void TCollapsibleSplitterState::SetOuter(TCollapsibleSplitterState *outer, int32_t outerSide) {
  outer_ = outer;
  outerSide_ = outerSide;
}

bool TCollapsibleSplitterState::ApplyPosition(int32_t &position, bool recomputeProportion,
                                              bool recomputeFixed) {
  // The position is applied only while both sides are open.
  if (!Side(0).Open || !Side(1).Open) return false;
  // The bar's top edge, whatever the orientation.
  const int32_t barTop = Orientation() == soVertical ? BarStart() : 0;
  if (HasWindow() && barTop == position) return false;
  return TSplitterPositionModel::ApplyPosition(position, recomputeProportion, recomputeFixed);
}

bool TCollapsibleSplitterState::HandleResizeFirst() {
  // While both sides are closed side by side, A is kept at half the current width.
  if (bothClosedSideBySide_) {
    sizeA_ = Width() / 2;
    return true;
  }
  return HasWindow() && !barVisible_;
}

int32_t TCollapsibleSplitterState::AutoSizedExtent(int32_t side) const {
  const TCollapsibleSideState &s = Side(side);
  // -1 unless the side is auto-sized and the sides are stacked. Otherwise the header plus any
  // nested headers it must show, for example 20 + 40 = 60.
  if (!s.AutoSize || Orientation() != soVertical) return -1;
  return s.HeaderHeight() + (s.PageVisible && s.PageAutoSize ? s.PageAutoExtent : 0);
}

int32_t TCollapsibleSplitterState::ReversedSideBSize(int32_t position) const {
  // Horizontal takes one pixel more off side B than vertical does.
  if (Orientation() == soHorizontal) return Extent() - position - kSplitterBarThickness - 1;
  return Extent() - position - kSplitterBarThickness;
}

} // namespace ombrix
