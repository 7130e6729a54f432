// The position rules of the splitter panels and the open-state rules of the
// collapsible splitter panel, as plain numbers.
#include "controls/CollapsibleSplitterState.h"
#include "controls/SplitterPanelModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ombrix;

namespace {

// A shown panel of the given size.
void Show(TSplitterPositionModel &model, int width, int height) {
  // Resize comes before CreateWindow, so the model already has its extent when the window appears;
  // the tests below show that setters behave differently before the window exists.
  model.Resize(width, height);
  model.CreateWindow();
}

} // namespace

// The results fit extent x proportion minus half of the 5-pixel bar, rounded half to even: 1000 x
// 0.25 - 2.5 = 247.5 gives 248, and 1004 x 0.25 - 2.5 = 248.5 also gives 248. Middle and the
// thirds use 1/2, 1/3 and 2/3 the same way, as in 900 / 3 - 2.5 = 297.5 -> 298, while fixed side B
// gives 800 - 275 - 5 = 520.
TEST(SplitterMath, ResizeFormulasRoundHalvesToEven) {
  struct Case {
    TSplitterPanelResizeBehavior behavior;
    int extent;
    double proportion;
    int fixed;
    int expected;
  };
  const Case cases[] = {
      {rbProportional, 1000, 0.25, -1, 248}, // 247.5 -> 248
      {rbProportional, 1002, 0.25, -1, 248}, // 248.0
      {rbProportional, 1004, 0.25, -1, 248}, // 248.5 -> 248, where half-up gives 249
      {rbProportional, 1006, 0.25, -1, 249}, // 249.0
      {rbProportional, 1010, 0.25, -1, 250}, // 250.0
      {rbProportional, 998, 0.25, -1, 247},  // 247.0
      {rbFixedSideA, 800, -1, 300, 300},
      {rbFixedSideB, 800, -1, 275, 520},
      {rbMiddle, 1000, -1, -1, 498},   // 497.5 -> 498
      {rbMiddle, 1001, -1, -1, 498},   // 498.0
      {rbThirdOne, 900, -1, -1, 298},  // 297.5 -> 298
      {rbThirdTwo, 900, -1, -1, 598},  // 597.5 -> 598
  };
  for (const Case &c : cases)
    EXPECT_EQ(ResizeBehaviorPosition(c.behavior, c.extent, 5, c.proportion, c.fixed), c.expected)
        << c.behavior << " " << c.extent;
}

// Side A's minimum is the lower bound and the extent minus side B's minimum is the upper bound, so
// 10 -> 50 and 990 -> 1000 - 50 = 950.
TEST(SplitterMath, ClampKeepsBothMinimumsAndSaysWhetherThereIsRoom) {
  int position = 10;
  EXPECT_TRUE(ClampSplitterPosition(position, 50, 1000, 50));
  EXPECT_EQ(position, 50);
  position = 990;
  EXPECT_TRUE(ClampSplitterPosition(position, 50, 1000, 50));
  EXPECT_EQ(position, 950);
  position = 300;
  // 420 + 275 is more than 600, so no room is reported; the result 325 = 600 - 275 shows that the
  // upper bound wins when the bounds cross.
  EXPECT_FALSE(ClampSplitterPosition(position, 420, 600, 275));
  EXPECT_EQ(position, 325); // clamped all the same
  // With a zero second argument, the last argument comes back unchanged whatever the position.
  EXPECT_EQ(SplitterProportionOf(0, 0, 5, 0.4), 0.4);
  EXPECT_EQ(SplitterProportionOf(248, 0, 5, 0.25), 0.25);
  // The value is rounded, not truncated, so 2504.9999 gives 2505.
  EXPECT_EQ(ProportionToTenThousandths(0.25049999), 2505);
}

// 0.25 puts the bar at 248 (247.5 rounded to even). Reading it back gives (248 + 2.5) / 1000 =
// 0.2505, hence 2505 and not 2500.
TEST(SplitterModel, QuarterOfAThousandPixelsGives248And2505) {
  TSplitterPositionModel model;
  Show(model, 1000, 600);
  EXPECT_TRUE(model.SetSplitterProportion(0.25));
  EXPECT_EQ(model.SizeA(), 248);
  EXPECT_EQ(model.SizeB(), 1000 - 248 - 5);
  EXPECT_EQ(model.GetSplitterProportionAsInt(), 2505);
  EXPECT_EQ(model.GetSplitterPosition(), 248);
}

// 10000 and -1 are refused and leave side A at 400. Zero computes to 0 x 1000 - 2.5 and is clamped
// to side A's default minimum of 50.
TEST(SplitterModel, TenThousandIsRefusedAndZeroGoesToTheMinimum) {
  TSplitterPositionModel model;
  Show(model, 1000, 600);
  model.SetSplitterPosition(400);
  EXPECT_FALSE(model.SetSplitterProportionAsInt(10000));
  EXPECT_FALSE(model.SetSplitterProportionAsInt(-1));
  EXPECT_EQ(model.SizeA(), 400);
  EXPECT_TRUE(model.SetSplitterProportionAsInt(0));
  EXPECT_EQ(model.SizeA(), 50);
}

// Widening by 100 pixels gives all of the growth to the side that is not fixed.
TEST(SplitterModel, FixedSidesKeepTheirSizeWhenThePanelWidens) {
  for (TSplitterPanelResizeBehavior behavior : {rbFixedSideA, rbFixedSideB}) {
    TSplitterPositionModel model;
    model.SetResizeBehavior(behavior);
    Show(model, 1000, 600);
    model.SetSplitterPosition(730);
    const int a = model.SizeA();
    const int b = model.SizeB();
    model.Resize(1100, 600);
    if (behavior == rbFixedSideB) {
      EXPECT_EQ(model.SizeA(), a + 100);
      EXPECT_EQ(model.SizeB(), b);
    } else {
      EXPECT_EQ(model.SizeA(), a);
      EXPECT_EQ(model.SizeB(), b + 100);
    }
  }
}

// rbMiddle places the bar at 900 / 2 - 2.5 = 447.5 -> 448. After the drag ends, 300 stays until
// the next resize reapplies the rule: 1000 / 2 - 2.5 = 497.5 -> 498.
TEST(SplitterModel, MiddleComesBackAfterADragAndAResize) {
  TSplitterPositionModel model;
  Show(model, 900, 600);
  model.SetResizeBehavior(rbMiddle);
  EXPECT_EQ(model.SizeA(), 448); // 447.5 -> 448
  model.BeginBarDrag();
  model.Resize(900, 600); // no resize rules while dragging
  model.DragBarTo(300);
  model.EndBarDrag();
  EXPECT_EQ(model.SizeA(), 300);
  model.Resize(1000, 600);
  EXPECT_EQ(model.SizeA(), 498);
}

// At 650 the minimums of 420 and 275 no longer both fit, so the model keeps 500 instead of
// clamping the way ClampSplitterPosition would.
TEST(SplitterModel, NoRoomForBothMinimumsLeavesThePosition) {
  TSplitterPositionModel model;
  model.SetSideMinimum(0, 420, 50);
  model.SetSideMinimum(1, 275, 50);
  Show(model, 1000, 600);
  model.SetSplitterPosition(500);
  model.Resize(650, 600);
  EXPECT_EQ(model.SizeA(), 500);
}

// Before the window, a negative position reads back as 0. Once the window exists, any value
// outside the open range, 0 and the extent 1000 included, is ignored.
TEST(SplitterModel, OutOfRangePositionsLeaveSideAWhileTheWindowExists) {
  TSplitterPositionModel before;
  before.SetSplitterPosition(-7);
  EXPECT_EQ(before.GetSplitterPosition(), 0);

  TSplitterPositionModel model;
  Show(model, 1000, 600);
  model.SetSplitterPosition(300);
  for (int value : {-5, 0, 1000, 1200}) {
    model.SetSplitterPosition(value);
    EXPECT_EQ(model.SizeA(), 300) << value;
    EXPECT_EQ(model.GetSplitterPosition(), 300) << value;
  }
}

// Without a window there is no proportion to report: -1.0, or -10000 as an integer. The proportion
// that is set is kept pending, and with side A fixed it becomes the fixed size at the first
// resize, after which pending is cleared to -1.
TEST(SplitterModel, ProportionBeforeTheWindowBecomesTheFixedSizeAtTheFirstResize) {
  TSplitterPositionModel model;
  model.SetResizeBehavior(rbFixedSideA);
  EXPECT_EQ(model.GetSplitterProportion(), -1.0);
  EXPECT_EQ(model.GetSplitterProportionAsInt(), -10000);
  EXPECT_FALSE(model.SetSplitterProportion(0.3));
  EXPECT_EQ(model.PendingProportion(), 0.3);
  model.CreateWindow();
  model.Resize(1005, 600);
  EXPECT_EQ(model.FixedSideSize(), 300); // round((1005 - 5) x 0.3)
  EXPECT_EQ(model.SizeA(), 300);
  EXPECT_EQ(model.PendingProportion(), -1.0);
}

// At extent 0 the proportion is refused but still kept and reported. The resize to 1000 then
// applies it: 1000 x 0.4 - 2.5 = 397.5 -> 398.
TEST(SplitterModel, ExtentZeroKeepsTheStoredProportionAndAppliesNothing) {
  TSplitterPositionModel model;
  Show(model, 0, 0);
  EXPECT_FALSE(model.SetSplitterProportion(0.4));
  EXPECT_EQ(model.GetSplitterProportion(), 0.4);
  EXPECT_EQ(model.GetSplitterProportionAsInt(), 4000);
  model.Resize(1000, 600); // laid out at last: the proportion takes effect
  EXPECT_EQ(model.SizeA(), 398);
}

// --- collapsible ---

namespace {

// Records OnSideChange as the name plus A or B and OnChange as the bare name, so the tests can
// check which callbacks fired and in what order.
struct Recorder {
  std::vector<std::string> events;
  void Attach(TCollapsibleSplitterState &state, const std::string &name) {
    state.OnSideChange = [this, name](int side) { events.push_back(name + (side == 0 ? "A" : "B")); };
    state.OnChange = [this, name] { events.push_back(name); };
  }
};

// The main window's left column: files over preview, 10/10/10/7 spacings.
void MakeFilesPreview(TCollapsibleSplitterState &state) {
  // The panel is stacked vertically with shrinking caption spacings, 10 at the top and 7 at the
  // bottom on both sides, so a collapse shows in the header spacings.
  state.SetOrientation(soVertical);
  state.SetCaptionSpacingBehavior(cbcbsShrink);
  for (int side = 0; side < 2; ++side) {
    state.SetCaptionBorderSpacingTop(side, 10);
    state.SetCaptionBorderSpacingBottom(side, 7);
  }
  state.SetPageMinimum(0, 150, 120);
  state.SetPageMinimum(1, 50, 70);
  state.Resize(700, 800);
  state.CreateWindow();
  state.SetSplitterPosition(375);
}

} // namespace

// Closing side A shrinks only the spacings that meet: A's bottom and B's top drop to 5, while the
// outer 10 and 7 stay. The hidden bar takes no room, so B gets 800 minus A's header.
TEST(CollapsibleSplitterState, ClosingFilesShrinksTheSpacingsAndDocksItsHeader) {
  TCollapsibleSplitterState state;
  MakeFilesPreview(state);
  ASSERT_EQ(state.SizeA(), 375);
  Recorder recorder;
  recorder.Attach(state, "panel");
  state.SetSideOpen(0, false);
  const TCollapsibleSideState &a = state.Side(0);
  const TCollapsibleSideState &b = state.Side(1);
  EXPECT_EQ(a.HeaderTop, 10);
  EXPECT_EQ(a.HeaderBottom, 5);
  EXPECT_EQ(b.HeaderTop, 5);
  EXPECT_EQ(b.HeaderBottom, 7);
  EXPECT_FALSE(state.BarVisible());
  EXPECT_FALSE(state.Reversed());
  EXPECT_EQ(state.SizeA(), a.HeaderHeight()); // header only, at the top
  EXPECT_EQ(state.SizeB(), 800 - a.HeaderHeight());
  EXPECT_FALSE(a.MenuChecked);
  EXPECT_TRUE(b.MenuChecked);
  EXPECT_FALSE(a.PageVisible);
  // Open states as these tests read them: 1 is both open, 2 only A, 3 only B and 0 both closed.
  EXPECT_EQ(state.GetOpenState(), 3);
  // Both sides report a change, A then B, before the single panel-wide OnChange.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"panelA", "panelB", "panel"}));
}

// Closing side B docks it at the far end (Reversed). The integer proportion stays as it was while
// B is closed, even across a resize to 900, and reopening restores it and clears the saved
// proportion to -1.
TEST(CollapsibleSplitterState, ReopeningRestoresTheProportionOfTheCollapse) {
  TCollapsibleSplitterState state;
  MakeFilesPreview(state);
  const int before = state.GetSplitterProportionAsInt();
  state.SetSideOpen(1, false); // preview docks at the bottom
  EXPECT_TRUE(state.Reversed());
  EXPECT_EQ(state.SizeB(), state.Side(1).HeaderHeight());
  EXPECT_EQ(state.GetSplitterProportionAsInt(), before);
  state.Resize(700, 900);
  EXPECT_EQ(state.GetSplitterProportionAsInt(), before);
  state.SetSideOpen(1, true);
  EXPECT_TRUE(state.BarVisible());
  EXPECT_FALSE(state.Reversed());
  // Within the rounding to whole pixels of the taller panel.
  EXPECT_NEAR(state.GetSplitterProportionAsInt(), before, 3);
  EXPECT_EQ(state.SavedProportion(), -1.0);
}

// Both 0 and the out-of-range 7 end with only side A open (state 2); 1 opens both sides again.
TEST(CollapsibleSplitterState, SetOpenStateZeroEndsWithOnlySideAOpen) {
  TCollapsibleSplitterState state;
  MakeFilesPreview(state);
  state.SetOpenState(0);
  EXPECT_EQ(state.GetOpenState(), 2);
  state.SetOpenState(7);
  EXPECT_EQ(state.GetOpenState(), 2);
  state.SetOpenState(1);
  EXPECT_EQ(state.GetOpenState(), 1);
}

// A veto from OnCanCollapse stops the collapse before anything changes, so the open state, the
// bar, the size and the callbacks are all as before.
TEST(CollapsibleSplitterState, VetoChangesNothing) {
  TCollapsibleSplitterState state;
  MakeFilesPreview(state);
  Recorder recorder;
  recorder.Attach(state, "panel");
  state.OnCanCollapse = [](int, bool) { return false; };
  state.SetSideOpen(0, false);
  EXPECT_EQ(state.GetOpenState(), 1);
  EXPECT_TRUE(state.BarVisible());
  EXPECT_EQ(state.SizeA(), 375);
  EXPECT_TRUE(recorder.events.empty());
}

// Without CreateWindow, SetSideOpen has no effect.
TEST(CollapsibleSplitterState, ChangesBeforeTheWindowAreIgnored) {
  TCollapsibleSplitterState state;
  state.SetSideOpen(0, false);
  EXPECT_TRUE(state.Side(0).Open);
}

// With auto-opening off, cbhHorizontal stacks the panel while exactly one side is closed and goes
// back to side by side when both are closed or both are open. cbhVertical stays stacked until both
// sides are open again.
TEST(CollapsibleSplitterState, HorizontalBehavioursStackAndUnstack) {
  // Rows: behaviour, open states after each step, orientation after it.
  struct Step {
    int side;
    bool open;
    TSplitterPanelOrientation expected;
  };
  struct Case {
    TCollapsibleSplitterPanelCollapseBehaviorHorizontal behavior;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {cbhHorizontal, {{0, false, soVertical}, {1, false, soHorizontal}, {0, true, soVertical}, {1, true, soHorizontal}}},
      {cbhVertical, {{0, false, soVertical}, {1, false, soVertical}, {0, true, soVertical}, {1, true, soHorizontal}}},
  };
  for (const Case &c : cases) {
    TCollapsibleSplitterState state;
    state.SetOpenSideOnCollapsingOtherSide(false);
    state.SetCollapseBehaviorHorizontal(c.behavior);
    Show(state, 1000, 600);
    for (const Step &step : c.steps) {
      state.SetSideOpen(step.side, step.open);
      EXPECT_EQ(state.Orientation(), step.expected) << c.behavior << " " << step.side << step.open;
    }
  }
}

// With both sides closed side by side, each takes half of the width with no bar (500 each at 1000,
// 400 at 800), and the bottom caption spacing drops to 0. Reopening A stacks the panel again, with
// B auto-sized and docked at the far end.
TEST(CollapsibleSplitterState, BothClosedSideBySideShareTheWidth) {
  TCollapsibleSplitterState state;
  state.SetOpenSideOnCollapsingOtherSide(false);
  state.SetCaptionSpacingBehavior(cbcbsShrink);
  for (int side = 0; side < 2; ++side) {
    state.SetCaptionBorderSpacingTop(side, 10);
    state.SetCaptionBorderSpacingBottom(side, 7);
  }
  Show(state, 1000, 600);
  state.SetSideOpen(0, false);
  state.SetSideOpen(1, false);
  EXPECT_TRUE(state.BothClosedSideBySide());
  EXPECT_EQ(state.Orientation(), soHorizontal);
  EXPECT_EQ(state.SizeA(), 500);
  EXPECT_EQ(state.SizeB(), 500);
  EXPECT_FALSE(state.BarVisible());
  for (int side = 0; side < 2; ++side) {
    EXPECT_EQ(state.Side(side).HeaderTop, 10);
    EXPECT_EQ(state.Side(side).HeaderBottom, 0);
  }
  state.Resize(800, 600);
  EXPECT_EQ(state.SizeA(), 400);
  state.SetSideOpen(0, true); // stacked again, B docked at the bottom
  EXPECT_FALSE(state.BothClosedSideBySide());
  EXPECT_EQ(state.Orientation(), soVertical);
  EXPECT_TRUE(state.Side(1).AutoSize);
  EXPECT_TRUE(state.Reversed());
}

// The inner panel sits in the outer panel's side A. Closing one inner side leaves the outer panel
// alone; closing both makes outer side A auto-size and hides the outer bar, and reopening one
// inner side undoes that.
TEST(CollapsibleSplitterState, NestedPanelClosingBothSidesAutoSizesTheOuterSide) {
  TCollapsibleSplitterState outer;
  outer.SetOrientation(soVertical);
  Show(outer, 400, 800);
  TCollapsibleSplitterState inner;
  inner.SetOpenSideOnCollapsingOtherSide(false);
  inner.SetOrientation(soVertical);
  Show(inner, 400, 300);
  inner.SetOuter(&outer, 0);
  outer.SetNested(0, &inner);

  inner.SetSideOpen(0, false);
  EXPECT_EQ(outer.AutoSizeSide(), cspNoSide);
  inner.SetSideOpen(1, false);
  EXPECT_EQ(inner.GetOpenState(), 0);
  EXPECT_EQ(outer.AutoSizeSide(), cspSideA);
  EXPECT_FALSE(outer.BarVisible());
  EXPECT_TRUE(outer.Side(0).AutoSize);
  inner.SetSideOpen(1, true);
  EXPECT_EQ(outer.AutoSizeSide(), cspNoSide);
  EXPECT_TRUE(outer.BarVisible());

  // Closing the outer side B while side A auto-sizes opens the nested panel.
  inner.SetSideOpen(1, false);
  ASSERT_EQ(outer.AutoSizeSide(), cspSideA);
  outer.SetSideOpen(1, false);
  // Open state 1 means both inner sides are open again, not just one.
  EXPECT_EQ(inner.GetOpenState(), 1);
}

TEST(CollapsibleSplitterState, ReversedArrangementKeepsItsOffsets) {
  // Side B docked at the far end takes S - position - T - 1 side by side and
  // S - position - T stacked; the bar is hidden while a side auto-sizes.
  for (TSplitterPanelOrientation orientation : {soHorizontal, soVertical}) {
    TCollapsibleSplitterState state;
    state.SetOrientation(orientation);
    Show(state, 1000, 1000);
    state.SetAutoSizeSide(cspSideB);
    ASSERT_TRUE(state.Reversed());
    state.SetSplitterPosition(400);
    // Side by side, B is 1000 - 400 - 5 - 1 = 594 and A takes the other 406; stacked, the
    // auto-sized B is only its header.
    const int expectedB = orientation == soHorizontal ? 594 : 595;
    EXPECT_EQ(state.SizeB(), orientation == soVertical ? state.Side(1).HeaderHeight() : expectedB);
    if (orientation == soHorizontal) {
      EXPECT_EQ(state.SizeA(), 1000 - expectedB);
    }
    state.SetAutoSizeSide(cspNoSide);
    EXPECT_FALSE(state.Reversed());
    EXPECT_TRUE(state.BarVisible());
  }
}
