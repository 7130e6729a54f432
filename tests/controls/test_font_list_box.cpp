// Font list box: owner data, selection by keys and mouse, wheel, the page
// estimate and the colours.
#include "controls/FontListBox.h"

#include <QApplication>
#include <QFontInfo>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <set>

using namespace ombrix;

namespace {

// A list of n fonts named "Font <i>" that records every data request and report.
struct TListHost {
  TFontListBox List;
  // Indices the list asked for through OnData; a set, so a repeated request counts once here while
  // Requests counts every call.
  std::set<int32_t> Asked;
  int32_t Requests = 0;
  // Names passed to OnSelectFont in order; tests compare whole vectors, which checks both what was
  // reported and that nothing extra was.
  std::vector<std::string> Reports;

  // Width 240 and the given height decide how many items fit, which the page step and scrolling
  // checks depend on. OwnerData is set before SetCount because without it SetCount leaves the
  // count at zero, as DefaultsAfterCreation shows.
  explicit TListHost(int32_t count, bool subTitles = false, int32_t height = 200) {
    List.resize(240, height);
    List.OwnerData = true;
    List.SetShowSubTitle(subTitles);
    // The names and texts come from the index alone, so any item's name can be predicted as "Font
    // <index>" even if the list never drew it; the styles value is left as the list passed it.
    List.OnData = [this](TFontListBox *, std::string &fontName, std::string &textFont, std::string &textSubTitle,
                         int32_t &, int32_t index) {
      Asked.insert(index);
      ++Requests;
      fontName = "Font " + std::to_string(index);
      textFont = "Text " + std::to_string(index);
      textSubTitle = fontName;
    };
    List.OnSelectFont = [this](TFontListBox *, const std::string &name) { Reports.push_back(name); };
    List.SetCount(count);
  }
  // Grabbing renders the widget offscreen and so runs the paint path, which is what requests data
  // and measures item heights and the page step.
  void Paint() { (void)List.grab(); }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(&List, key, mods); }
  void Click(int y, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Clicks go to the viewport, which takes mouse input in a scroll area; x=20 is inside the item
    // column and y picks the row.
    QTest::mouseClick(List.viewport(), Qt::LeftButton, mods, QPoint(20, y));
  }
  void Wheel(int delta, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // One vertical notch of +120 or -120 angle delta at 20,20 inside the viewport; the pixel delta
    // is empty, so only the angle delta reaches the list.
    QWheelEvent event(QPointF(20, 20), List.viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(List.viewport(), &event);
  }
};

} // namespace

// A fresh list starts at 100x100, empty, with no selection and a page step of 3 before any
// painting.
TEST(FontListBox, DefaultsAfterCreation) {
  TFontListBox list;
  EXPECT_EQ(list.size(), QSize(100, 100));
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_EQ(list.HighlightColor(), 16772055u);
  EXPECT_EQ(list.BackgroundColor(), 16777215u);
  EXPECT_EQ(list.SubTitleFontColor(), 8421504u);
  EXPECT_EQ(list.SpacingBetweenItems(), 8);
  EXPECT_EQ(list.SpacingInItems(), 4);
  EXPECT_TRUE(list.ShowFont());
  EXPECT_FALSE(list.ShowSubTitle());
  EXPECT_EQ(list.PageStep(), 3);
  // Without owner data the count stays.
  list.SetCount(5);
  EXPECT_EQ(list.Count(), 0);
}

// With zero items every navigation key and a click must leave ItemIndex at -1 and report nothing.
TEST(FontListBox, EmptyListIgnoresKeysAndClicks) {
  TListHost host(0);
  host.Paint();
  for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown}) {
    host.Key(key);
    EXPECT_EQ(host.List.ItemIndex(), -1);
  }
  host.Click(10);
  EXPECT_EQ(host.List.ItemIndex(), -1);
  EXPECT_TRUE(host.Reports.empty());
}

TEST(FontListBox, OnlyDrawnItemsAreAsked) {
  TListHost host(500);
  host.Paint();
  // Painting 500 items into a 200-pixel list asks only for a run without gaps: the set size equals
  // last+1 only if no index from 0 to last was skipped, and last below 20 shows the other items
  // were never requested.
  ASSERT_FALSE(host.Asked.empty());
  const int32_t last = *host.Asked.rbegin();
  EXPECT_EQ(*host.Asked.begin(), 0);
  EXPECT_EQ(int32_t(host.Asked.size()), last + 1);
  EXPECT_LT(last, 20);
  EXPECT_EQ(host.List.Items()[0].FontName, "Font 0");
  // An item that was never asked keeps an empty name, so Items() has records for all 500 but fills
  // only the drawn ones.
  EXPECT_EQ(host.List.Items()[size_t(last + 1)].FontName, "");
  EXPECT_GT(host.List.Items()[0].Height, 0);
}

// InitialFontName acts as the last reported name. Selecting it reports nothing, and each report
// overwrites it, so after Down reports Font 1 a move back up reports Font 0 again.
TEST(FontListBox, ChoosingTheInitialFontReportsNothing) {
  TListHost host(10);
  host.Paint();
  host.List.InitialFontName = "Font 0";
  host.Click(5);
  EXPECT_EQ(host.List.ItemIndex(), 0);
  EXPECT_TRUE(host.Reports.empty());
  host.Key(Qt::Key_Down);
  EXPECT_EQ(host.Reports, std::vector<std::string>{"Font 1"});
  EXPECT_EQ(host.List.InitialFontName, "Font 1");
  host.Key(Qt::Key_Up);
  host.Key(Qt::Key_Up); // stays on the first item: nothing new
  EXPECT_EQ(host.Reports, (std::vector<std::string>{"Font 1", "Font 0"}));
}

// End jumps to 499, which was never painted, yet the report carries "Font 499": the name can only
// have come from asking OnData for that index.
TEST(FontListBox, EndOnALongListReportsTheRealNameOfAnUndrawnItem) {
  TListHost host(500);
  host.Paint();
  host.List.InitialFontName = "Font 3";
  host.Key(Qt::Key_End);
  EXPECT_EQ(host.List.ItemIndex(), 499);
  EXPECT_EQ(host.Reports, std::vector<std::string>{"Font 499"});
  EXPECT_EQ(host.List.InitialFontName, "Font 499");
  host.Key(Qt::Key_Home);
  EXPECT_EQ(host.List.ItemIndex(), 0);
  EXPECT_EQ(host.List.TopItem(), 0);
  EXPECT_EQ(host.Reports.back(), "Font 0");
}

// PageStep is read after painting because painting sets it. PageDown from 0 lands on step, and
// PageUp at 0 stays there instead of going negative.
TEST(FontListBox, PageKeysMoveByThePaintedPageStep) {
  TListHost host(100);
  host.Paint();
  const int32_t step = host.List.PageStep();
  EXPECT_GE(step, 1);
  host.Key(Qt::Key_Home);
  host.Key(Qt::Key_PageDown);
  EXPECT_EQ(host.List.ItemIndex(), step);
  host.Key(Qt::Key_PageUp);
  EXPECT_EQ(host.List.ItemIndex(), 0);
  host.Key(Qt::Key_PageUp);
  EXPECT_EQ(host.List.ItemIndex(), 0);
  // Ctrl adds to the selection; without it the selection is cleared.
  host.Key(Qt::Key_Down, Qt::ControlModifier);
  EXPECT_TRUE(host.List.Selected(0) && host.List.Selected(1));
  host.Key(Qt::Key_Down);
  EXPECT_FALSE(host.List.Selected(0) || host.List.Selected(1));
  EXPECT_TRUE(host.List.Selected(2));
  // Ctrl+A selects all 100 items, including those never painted.
  host.Key(Qt::Key_A, Qt::ControlModifier);
  for (int32_t i = 0; i < 100; ++i) EXPECT_TRUE(host.List.Selected(i));
}

// A 30-pixel-high list with 40-point text cannot show even the first item whole; the page step
// still stays at 1, so PageDown still moves from 0 to 1.
TEST(FontListBox, PageStepStaysPositiveWhenTheFirstItemOverflows) {
  TListHost host(20, false, 30);
  host.List.SetFontSize(40);
  host.Paint();
  EXPECT_EQ(host.List.PageStep(), 1);
  host.Key(Qt::Key_Home);
  host.Key(Qt::Key_PageDown);
  EXPECT_EQ(host.List.ItemIndex(), 1);
}

TEST(FontListBox, CtrlWheelChangesTheFontSizeAndTheWheelScrolls) {
  TListHost host(100);
  // Size 0 shows the default size: the steps start from there.
  const int32_t shown = QFontInfo(QApplication::font()).pointSize();
  ASSERT_GT(shown, 2);
  // The first Ctrl+wheel step counts from the shown size, for example 10 to 11, not from the
  // stored 0 to 1.
  host.Wheel(120, Qt::ControlModifier);
  EXPECT_EQ(host.List.FontSize(), shown + 1);
  host.List.SetFontSize(0);
  host.Wheel(-120, Qt::ControlModifier);
  EXPECT_EQ(host.List.FontSize(), shown - 1);
  // Size 1 is the floor: a step down keeps 1 and a step up then gives 2.
  host.List.SetFontSize(1);
  host.Wheel(-120, Qt::ControlModifier);
  EXPECT_EQ(host.List.FontSize(), 1);
  host.Wheel(120, Qt::ControlModifier);
  EXPECT_EQ(host.List.FontSize(), 2);
  // One notch down without Ctrl scrolls three items, to top item 3; of the two notches up, the
  // second is clamped at the start.
  host.Wheel(-120);
  EXPECT_EQ(host.List.TopItem(), 3);
  host.Wheel(120);
  host.Wheel(120);
  EXPECT_EQ(host.List.TopItem(), 0);
}

TEST(FontListBox, ShiftClickSelectsARangeOnlyWithAHit) {
  TListHost host(10);
  host.List.MultiSelect = true;
  host.Paint();
  const int32_t itemHeight = host.List.Items()[0].Height;
  // With MultiSelect, Shift extends from the clicked first row to the hit row, so rows 0 to 3 are
  // selected and rows 4 to 9 are not.
  host.Click(itemHeight / 2);
  host.Click(itemHeight * 3 + itemHeight / 2, Qt::ShiftModifier);
  EXPECT_EQ(host.List.ItemIndex(), 3);
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(host.List.Selected(i), i <= 3) << i;
  // Ctrl keeps the selection and adds the hit.
  host.Click(itemHeight * 5 + 1, Qt::ControlModifier);
  EXPECT_TRUE(host.List.Selected(0) && host.List.Selected(5));

  // Two items in a 300-pixel list leave empty space below them. A Shift click at y=290 hits no
  // item, and the list then clears both the selection and ItemIndex instead of extending the
  // range.
  TListHost few(2, false, 300);
  few.List.MultiSelect = true;
  few.Paint();
  few.Click(few.List.Items()[0].Height / 2);
  few.Click(290, Qt::ShiftModifier);
  EXPECT_EQ(few.List.ItemIndex(), -1);
  EXPECT_FALSE(few.List.Selected(0) || few.List.Selected(1));
}

TEST(FontListBox, ASmallerCountBringsTheViewBackToTheStart) {
  TListHost host(100);
  host.Paint();
  // End on 100 items scrolls the top past 10. Cutting the count down to that top value puts the
  // old top at the new end, and the list resets the top item, the scroll bar and the selection.
  host.Key(Qt::Key_End);
  ASSERT_GT(host.List.TopItem(), 10);
  const int32_t top = host.List.TopItem();
  host.List.SetCount(top);
  EXPECT_EQ(host.List.TopItem(), 0);
  EXPECT_EQ(host.List.verticalScrollBar()->value(), 0);
  EXPECT_EQ(host.List.ItemIndex(), -1);
}

TEST(FontListBox, SubtitlesInTheDefaultFontAndTheLastPageEstimate) {
  TListHost host(50, true);
  // The subtitle font name is empty until painting, which sets it to "default" when none was
  // given.
  EXPECT_EQ(host.List.SubTitleFont(), "");
  host.Paint();
  EXPECT_EQ(host.List.SubTitleFont(), "default");
  // The first painting measured a subtitle; the next one estimates the last page.
  EXPECT_EQ(host.List.LastPageCount(), 0);
  // Before an estimate the scroll range covers all 50 items. Once LastPageCount is known the
  // maximum drops by it, so 4 items on the last page give 46.
  EXPECT_EQ(host.List.verticalScrollBar()->maximum(), 50);
  host.Paint();
  const int32_t lastPage = host.List.LastPageCount();
  EXPECT_GT(lastPage, 1);
  EXPECT_LT(lastPage, 10);
  EXPECT_EQ(host.List.verticalScrollBar()->maximum(), 50 - lastPage);
  // Item 49 now has its name, so estimating the last page asked for the items at the end.
  EXPECT_EQ(host.List.Items()[49].FontName, "Font 49");
  // A resize asks for a new estimate.
  host.List.show();
  host.List.resize(240, 400);
  EXPECT_EQ(host.List.LastPageCount(), 0);
}

TEST(FontListBox, SelectionColourFollowsTheBackground) {
  TFontListBox list;
  // On the default white background the selection uses the highlight colour. With 0x202020 it uses
  // ShiftedContrastColor of the background, and a new highlight has no effect until white is set
  // again.
  list.SetHighlightColor(0x00FF00);
  EXPECT_EQ(list.SelectionColor(), 0x00FF00u);
  list.SetBackgroundColor(0x202020);
  EXPECT_EQ(list.SelectionColor(), ShiftedContrastColor(0x202020));
  list.SetHighlightColor(0x0000FF);
  EXPECT_EQ(list.SelectionColor(), ShiftedContrastColor(0x202020));
  list.SetBackgroundColor(0xFFFFFF);
  EXPECT_EQ(list.SelectionColor(), 0x0000FFu);
}

TEST(FontListBox, RightToLeftDrawsTextsAtTheRightEdge) {
  TListHost host(3);
  host.List.setLayoutDirection(Qt::RightToLeft);
  // With right-to-left layout, no pixel in the left half is darker than grey 128 and some in the
  // right half are, so the texts are drawn at the right; the scroll bar moves to the left side.
  const QImage image = host.List.viewport()->grab().toImage();
  // Counts dark pixels over every row in columns from up to, but not including, to.
  auto darkColumns = [&](int from, int to) {
    int dark = 0;
    for (int x = from; x < to; ++x)
      for (int y = 0; y < image.height(); ++y)
        if (qGray(image.pixel(x, y)) < 128) ++dark;
    return dark;
  };
  const int w = image.width();
  EXPECT_EQ(darkColumns(0, w / 2), 0);
  EXPECT_GT(darkColumns(w / 2, w), 0);
  EXPECT_LT(host.List.verticalScrollBar()->geometry().x(), host.List.width() / 2);
}
