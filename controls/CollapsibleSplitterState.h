#pragma once
// The state of a collapsible splitter panel as plain data: which side is
// open, how the sides are arranged and spaced, the proportion to restore
// and the events to fire. The panel widget applies the result (OnApply)
// before the change events run; tests drive this class without widgets.
#include "controls/SplitterPanelModel.h"

#include <cstdint>
#include <functional>

namespace ombrix {

enum TCollapsibleSplitterPanelCollapseBehaviorHorizontal : int32_t {
  cbhVertical = 0,   // stacked as soon as a side is closed
  cbhHorizontal = 1, // stacked only while exactly one side is open
};

enum TCollapsibleSplitterPanelCollapseBehaviorCaptionBorderSpacing : int32_t {
  cbcbsNoChange = 0,
  cbcbsShrink = 1, // closed headers give up part of their spacing
};

enum TCollapsibleSplitterPanelSideSelector : int32_t { cspSideA = 0, cspSideB = 1, cspNoSide = 2 };

// One side as the panel sees it.
struct TCollapsibleSideState {
  bool Open = true;
  bool AutoSize = false; // shrunk to its header
  bool ShowTopBar = true;
  // As set by the owner of the panel.
  int32_t CaptionTop = 0;
  int32_t CaptionBottom = 0;
  // What the header shows now (top and bottom spacing of caption and arrow).
  int32_t HeaderTop = 0;
  int32_t HeaderBottom = 0;
  // Header height without its spacing (the caption's line).
  int32_t HeaderBaseHeight = 20;
  // Results for the widgets.
  bool ArrowChecked = true;
  bool PageVisible = true;
  bool MenuChecked = true;
  bool PageAutoSize = false;
  // What an auto-sized page needs besides the header (a nested panel's headers).
  int32_t PageAutoExtent = 0;
  // The page's own minimum and the one put aside while auto-sized.
  int32_t PageMinWidth = 50;
  int32_t PageMinHeight = 50;
  int32_t SavedPageMinHeight = -1;

  int32_t HeaderHeight() const { return ShowTopBar ? HeaderBaseHeight + HeaderTop + HeaderBottom : 0; }
};

class TCollapsibleSplitterState : public TSplitterPositionModel {
public:
  TCollapsibleSplitterState();

  TCollapsibleSideState &Side(int32_t index) { return sides_[Slot(index)]; }
  const TCollapsibleSideState &Side(int32_t index) const { return sides_[Slot(index)]; }
  void SetCaptionBorderSpacingTop(int32_t side, int32_t value);
  void SetCaptionBorderSpacingBottom(int32_t side, int32_t value);
  void SetHeaderBaseHeight(int32_t side, int32_t value);
  void SetShowTopBar(int32_t side, bool value);
  void SetPageMinimum(int32_t side, int32_t minWidth, int32_t minHeight);

  // The side's Open setter: a change goes through ChangeOpen.
  void SetSideOpen(int32_t side, bool open);
  void ToggleSide(int32_t side) { SetSideOpen(side, !Side(side).Open); }
  void ChangeOpen(int32_t sideIndex, bool open);
  // 1 both open, 2 only A, 3 only B, 0 neither; -1 when a side is missing.
  int32_t GetOpenState() const;
  void SetOpenState(int32_t code);

  TCollapsibleSplitterPanelSideSelector AutoSizeSide() const { return autoSizeSide_; }
  void SetAutoSizeSide(TCollapsibleSplitterPanelSideSelector value);

  TCollapsibleSplitterPanelCollapseBehaviorHorizontal CollapseBehaviorHorizontal() const { return cbh_; }
  void SetCollapseBehaviorHorizontal(TCollapsibleSplitterPanelCollapseBehaviorHorizontal v) { cbh_ = v; }
  TCollapsibleSplitterPanelCollapseBehaviorCaptionBorderSpacing CaptionSpacingBehavior() const { return cbcbs_; }
  void SetCaptionSpacingBehavior(TCollapsibleSplitterPanelCollapseBehaviorCaptionBorderSpacing v) { cbcbs_ = v; }
  bool OpenSideOnCollapsingOtherSide() const { return openOther_; }
  void SetOpenSideOnCollapsingOtherSide(bool value) { openOther_ = value; }
  bool BothClosedSideBySide() const { return bothClosedSideBySide_; }
  bool SwitchedByCollapsing() const { return switchedByCollapsing_; }
  double SavedProportion() const { return savedProportion_; }
  int32_t GetSplitterProportionAsInt() const override;
  // Height that shows the panel when stacked with both sides closed: the two
  // headers; otherwise -1 (any height).
  int32_t ClosedHeight() const;

  // Nesting: a panel on the page of `outerSide` of `outer`.
  void SetOuter(TCollapsibleSplitterState *outer, int32_t outerSide);
  TCollapsibleSplitterState *Outer() const { return outer_; }
  // The panel that is the only control on this side's page, if any.
  void SetNested(int32_t side, TCollapsibleSplitterState *nested) { nested_[Slot(side)] = nested; }

  // Return false to veto.
  std::function<bool(int32_t side, bool open)> OnCanCollapse;
  // Called after the state changed and before the change events.
  std::function<void()> OnApply;
  std::function<void(int32_t side)> OnSideChange;
  std::function<void()> OnChange;

protected:
  bool ApplyPosition(int32_t &position, bool recomputeProportion, bool recomputeFixed) override;
  bool ResizeBlocked() const override { return changingOpen_ || changingAutoSize_; }
  bool HandleResizeFirst() override;
  int32_t AutoSizedExtent(int32_t side) const override;
  int32_t ReversedSideBSize(int32_t position) const override;

private:
  void ArrangeSides(bool reversed);
  void SaveProportion(int32_t sideIndex, bool open);
  void ApplyOpen(int32_t side, bool open, bool otherOpen);
  void UpdateSizeConstraints(int32_t side);
  void SetSideAutoSize(int32_t side, bool value);
  void RestoreSavedProportion();
  void ChangeOrientation(TSplitterPanelOrientation value);

  TCollapsibleSideState sides_[2];
  TCollapsibleSplitterPanelCollapseBehaviorHorizontal cbh_ = cbhHorizontal;
  TCollapsibleSplitterPanelCollapseBehaviorCaptionBorderSpacing cbcbs_ = cbcbsNoChange;
  TCollapsibleSplitterPanelSideSelector autoSizeSide_ = cspNoSide;
  bool openOther_ = true;
  bool switchedByCollapsing_ = false;
  bool outerAutoSizeSet_ = false;
  bool changingOpen_ = false;
  bool changingAutoSize_ = false;
  bool bothClosedSideBySide_ = false;
  double savedProportion_ = -1.0;
  TCollapsibleSplitterState *outer_ = nullptr;
  int32_t outerSide_ = -1;
  TCollapsibleSplitterState *nested_[2] = {nullptr, nullptr};
};

} // namespace ombrix
