#pragma once
// Where the bar of a two-sided splitter panel sits, as plain numbers. The
// widgets only place their sides from SizeA()/SizeB(); every rule about the
// position, the proportion in ten-thousandths and how the bar follows a
// resize of the panel lives here, so it is testable without a window.
//
// Terms: the extent S is the panel's width (side by side) or height
// (stacked); T is the bar's thickness; the position is side A's size.
#include <cstdint>

namespace ombrix {

enum TSplitterPanelOrientation : int32_t {
  soHorizontal = 0, // side A left, side B right, a tall bar
  soVertical = 1,   // side A on top, side B below, a flat bar
};

enum TSplitterPanelResizeBehavior : int32_t {
  rbProportional = 0,
  rbFixedSideA = 1,
  rbFixedSideB = 2,
  rbMiddle = 3,
  rbThirdOne = 4,
  rbThirdTwo = 5,
};

// The bar's thickness; also the thickness assumed before the bar exists.
constexpr int32_t kSplitterBarThickness = 5;

// The position that a resize behaviour gives for a panel of extent S.
int32_t ResizeBehaviorPosition(TSplitterPanelResizeBehavior behavior, int32_t extent, int32_t bar,
                               double proportion, int32_t fixedSideSize);
// Keeps side A at least minA and side B at least minB (the bar is not
// subtracted). The position is clamped in any case; false when the two
// minimums leave no room (minA >= extent - minB).
bool ClampSplitterPosition(int32_t &position, int32_t minA, int32_t extent, int32_t minB);
// Position of the bar's start for a proportion of the bar's centre.
int32_t SplitterPositionForProportion(double proportion, int32_t extent, int32_t bar);
// Proportion of the bar's centre; `fallback` while the extent is 0 or less
// (a panel that is hidden or not laid out yet) or side A has no size.
double SplitterProportionOf(int32_t sizeA, int32_t extent, int32_t bar, double fallback);
// Only 0 <= p < 1 is a proportion.
bool IsSplitterProportion(double proportion);
int32_t ProportionToTenThousandths(double proportion);

class TSplitterPositionModel {
public:
  TSplitterPositionModel() = default;
  virtual ~TSplitterPositionModel() = default;
  TSplitterPositionModel(const TSplitterPositionModel &) = delete;
  TSplitterPositionModel &operator=(const TSplitterPositionModel &) = delete;

  // --- what the panel tells the model ---
  TSplitterPanelOrientation Orientation() const { return orientation_; }
  virtual void SetOrientation(TSplitterPanelOrientation value);
  // The panel's new size; runs the resize rules.
  void Resize(int32_t width, int32_t height);
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t Extent() const { return orientation_ == soHorizontal ? width_ : height_; }
  // The sides' minimum width and height (their constraints).
  void SetSideMinimum(int32_t side, int32_t minWidth, int32_t minHeight);
  int32_t SideMinimum(int32_t side) const;
  int32_t SideMinWidth(int32_t side) const { return minWidth_[Slot(side)]; }
  int32_t SideMinHeight(int32_t side) const { return minHeight_[Slot(side)]; }
  void SetSidePresent(int32_t side, bool present);
  bool SidePresent(int32_t side) const { return present_[Slot(side)]; }
  // The window exists: the bar is made and the position applied.
  void CreateWindow();
  bool HasWindow() const { return hasWindow_; }

  // --- the panel's interface ---
  int32_t GetSplitterPosition();
  void SetSplitterPosition(int32_t value);
  bool SetSplitterProportion(double value);
  bool SetSplitterProportionAsInt(int32_t value) { return SetSplitterProportion(value / 10000.0); }
  double GetSplitterProportion() const;
  virtual int32_t GetSplitterProportionAsInt() const;
  TSplitterPanelResizeBehavior ResizeBehavior() const { return behavior_; }
  void SetResizeBehavior(TSplitterPanelResizeBehavior value);

  // --- dragging the bar ---
  void BeginBarDrag() { barMoving_ = true; }
  // The user put the bar's start at `barStart` (panel coordinates).
  void DragBarTo(int32_t barStart);
  void EndBarDrag();
  bool BarBeingMoved() const { return barMoving_; }

  // --- the layout the panel shows ---
  int32_t SizeA() const;
  int32_t SizeB() const;
  bool BarVisible() const { return hasWindow_ && barVisible_; }
  // Where the bar starts along the extent.
  int32_t BarStart() const { return Reversed() ? Extent() - SizeB() - VisibleBar() : SizeA(); }
  bool Reversed() const { return reversed_; }
  double StoredProportion() const { return proportion_; }
  double PendingProportion() const { return pending_; }
  int32_t FixedSideSize() const { return fixedSize_; }
  int32_t BarThickness() const { return kSplitterBarThickness; }

protected:
  static int32_t Slot(int32_t side) { return side == 0 ? 0 : 1; }
  int32_t VisibleBar() const { return BarVisible() ? kSplitterBarThickness : 0; }
  // Side sizes as primaries: the docked side keeps its size when the panel
  // is resized, the other side takes the rest.
  void FreezeSizes();
  void SetReversed(bool value);
  void SetBarVisible(bool value);
  // Side A's size when side A is docked at the start; the side's minimum
  // wins over a smaller size, as a constrained control does.
  void SetDockedSize(int32_t side, int32_t size);

  virtual bool ApplyPosition(int32_t &position, bool recomputeProportion, bool recomputeFixed);
  // True while a state change must keep the resize rules out.
  virtual bool ResizeBlocked() const { return false; }
  // True when the resize handler is done before the resize rules run.
  virtual bool HandleResizeFirst() { return false; }
  virtual int32_t AutoSizedExtent(int32_t /*side*/) const { return -1; }
  // Side B's size for a position while side B is docked at the far end.
  virtual int32_t ReversedSideBSize(int32_t position) const {
    return Extent() - position - kSplitterBarThickness;
  }
  void UpdateProportion();
  void UpdateFixedSideSize();
  void ApplyResizeBehavior();
  bool ClampPosition(int32_t &position) const;

  TSplitterPanelOrientation orientation_ = soHorizontal;
  int32_t width_ = 200;
  int32_t height_ = 200;
  int32_t minWidth_[2] = {50, 50};
  int32_t minHeight_[2] = {50, 50};
  bool present_[2] = {true, true};
  bool hasWindow_ = false;
  bool barVisible_ = true;
  bool reversed_ = false;
  // Primary sizes: side A's when not reversed, side B's when reversed.
  int32_t sizeA_ = 98;
  int32_t sizeB_ = 97;
  int32_t position_ = 98;
  double proportion_ = -1.0;
  double pending_ = -1.0;
  TSplitterPanelResizeBehavior behavior_ = rbProportional;
  int32_t fixedSize_ = -1;
  bool followOnResize_ = true;
  bool barMoving_ = false;
};

} // namespace ombrix
