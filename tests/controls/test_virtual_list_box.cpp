// Virtual list box: order operations, deletion, drops, keys, size and drawing.
#include "controls/VirtualListBox.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include "qt_test_util.h"
#include <QApplication>

using namespace ombrix;

namespace {

// Gives the entries IntIDs 1, 2, 3 and so on in caption order and StrID "s" plus the caption, all
// enabled with image -1, so A, B, C are IDs 1, 2, 3 in every test below.
void Fill(TVirtualListBox &box, const std::vector<std::string> &captions) {
  int32_t id = 1;
  for (const auto &caption : captions) box.AddItem(caption, id++, "s" + caption, true, -1);
}

// Joins the captions in list order, so one string such as "CAB" states the whole order.
std::string Captions(const TVirtualListBox &box) {
  std::string out;
  for (int32_t i = 0; i < box.Count(); ++i) out += box.Item(i).Caption;
  return out;
}

} // namespace

TEST(VirtualListBox, SetOrderAsIntIDsAdjustsTheList) {
  struct TCase {
    TIntArray ids;
    bool ok;
    TIntArray adjusted;
    TIntArray order;
  };
  const TCase cases[] = {
      {{3, 1, 2}, true, {3, 1, 2}, {3, 1, 2}},
      {{3, 9, 1, 2}, true, {3, 1, 2}, {3, 1, 2}},
      {{2}, true, {2, 1, 3}, {2, 1, 3}},
      {{1, 1, 2}, false, {1, 1, 2}, {1, 2, 3}},
      {{1, 9, 2}, false, {1, 9, 2}, {1, 2, 3}},
  };
  // Each case starts from a fresh A, B, C list and passes a copy, because the call may rewrite the
  // IDs it is given; the table holds that rewritten array and the order read back. Unknown ID 9 is
  // dropped from {3, 9, 1, 2}, the lone 2 is completed with 1 and 3 in their present order, and a
  // refused call leaves both the array and the order 1, 2, 3 as they were.
  for (const auto &c : cases) {
    TVirtualListBox box;
    Fill(box, {"A", "B", "C"});
    TIntArray ids = c.ids;
    EXPECT_EQ(box.SetOrderAsIntIDs(ids), c.ok);
    EXPECT_EQ(ids, c.adjusted);
    EXPECT_EQ(box.GetOrderAsIntIDs(), c.order);
  }
}

TEST(VirtualListBox, ApplyOrderNeedsOneIndexPerEntry) {
  TVirtualListBox box;
  Fill(box, {"A", "B", "C"});
  // A short index list is refused and the list stays ABC; {2, 0, 1} puts old entry 2 (C) first,
  // then A, then B, so C's ID 3 is now at index 0.
  EXPECT_FALSE(box.ApplyOrder({0, 1}));
  EXPECT_EQ(Captions(box), "ABC");
  EXPECT_TRUE(box.ApplyOrder({2, 0, 1}));
  EXPECT_EQ(Captions(box), "CAB");
  EXPECT_EQ(box.IndexOfIntID(3), 0);
  EXPECT_EQ(box.IndexOfIntID(7), -1);
}

TEST(VirtualListBox, DropsMoveSelectedEntriesBeforeTheTarget) {
  struct TCase {
    std::vector<int32_t> selected;
    int32_t target;
    std::string result;
  };
  // Targets are indexes in the list before the move: D dropped on 1 lands before B, -1 sends the
  // selection to the end in its own order, and B dropped on itself changes nothing yet still
  // reports once.
  const TCase cases[] = {
      {{3}, 1, "ADBC"},
      {{0}, 2, "BACD"},
      {{0, 2}, -1, "BDAC"},
      {{1}, 1, "ABCD"},
  };
  for (const auto &c : cases) {
    TVirtualListBox box;
    box.SetMultiSelect(true);
    Fill(box, {"A", "B", "C", "D"});
    for (int32_t s : c.selected) box.SetSelected(s, true);
    int32_t done = 0;
    box.OnRearrangingDone = [&](TVirtualListBox *) { ++done; };
    box.DropSelectedAt(c.target);
    EXPECT_EQ(Captions(box), c.result);
    EXPECT_EQ(done, 1);
  }
}

TEST(VirtualListBox, RearrangingCanBeRefused) {
  TVirtualListBox box;
  Fill(box, {"A", "B", "C", "D"});
  box.SetSelected(3, true);
  TIntArray proposed;
  int32_t done = 0;
  // The handler sees the proposed order as an old index per new position, here D before B as {0,
  // 3, 1, 2}; answering false keeps ABCD and suppresses OnRearrangingDone.
  box.OnRearrangingInit = [&](TVirtualListBox *, const TIntArray &order, bool &can) {
    proposed = order;
    can = false;
  };
  box.OnRearrangingDone = [&](TVirtualListBox *) { ++done; };
  box.DropSelectedAt(1);
  EXPECT_EQ(proposed, (TIntArray{0, 3, 1, 2}));
  EXPECT_EQ(Captions(box), "ABCD");
  EXPECT_EQ(done, 0);
}

TEST(VirtualListBox, DeleteKeyDeletesSelectionAndReportsOnce) {
  TVirtualListBox box;
  box.SetMultiSelect(true);
  Fill(box, {"A", "B", "C", "D"});
  int32_t done = 0;
  box.OnDeletionDone = [&](TVirtualListBox *) { ++done; };
  std::vector<int32_t> asked;
  // Ctrl+A then Delete asks about every selected entry by index, 0 to 3 in order, and removes only
  // the approved ones; one OnDeletionDone covers the whole batch and the survivor B is left
  // unselected.
  box.OnDeleteItem = [&](TVirtualListBox *, int32_t index, int32_t intId, const std::string &strId, bool &can) {
    asked.push_back(index);
    EXPECT_EQ(strId, "s" + box.Item(index).Caption);
    can = intId != 2; // B stays
  };
  QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&box, Qt::Key_Delete);
  EXPECT_EQ(asked, (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(Captions(box), "B");
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(box.IsSelected(0));

  // Without a handler every selected entry goes; a Delete with nothing selected fires no
  // OnDeletionDone.
  box.OnDeleteItem = nullptr;
  QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&box, Qt::Key_Delete);
  EXPECT_EQ(box.Count(), 0);
  EXPECT_EQ(done, 2);
  QTest::keyClick(&box, Qt::Key_Delete); // nothing selected: nothing reported
  EXPECT_EQ(done, 2);

  // With AllowDelKey off the key does nothing, while DeleteAllItems still clears the list and
  // reports once.
  box.AllowDelKey = false;
  box.AddItem("X", 1, "x", true, -1);
  box.SetSelected(0, true);
  QTest::keyClick(&box, Qt::Key_Delete);
  EXPECT_EQ(box.Count(), 1);
  box.DeleteAllItems();
  EXPECT_EQ(box.Count(), 0);
  EXPECT_EQ(done, 3);
}

TEST(VirtualListBox, PreferredHeightShowsAllEntriesAndOneEmptyLine) {
  TVirtualListBox box;
  box.SetItemHeight(16);
  Fill(box, {"A", "B", "C"});
  // 64 is 16 × 4, three entries plus one empty line; no frame is included, which is why the
  // drawing test adds 2 × frameWidth.
  EXPECT_EQ(box.sizeHint().height(), 64);
}

namespace {

// Pixel colours found in the rows of a grabbed box.
bool RowHasColour(const QImage &image, int top, int height, QColor colour) {
  // Scans every pixel of rows top to top + height - 1 across the full width for an exact colour
  // match.
  for (int y = top; y < top + height; ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == colour) return true;
  return false;
}

} // namespace

TEST(VirtualListBox, DisabledEntryIsGreyEvenWhenSelectedScreenshot) {
  for (bool rtl : {false, true}) {
    TVirtualListBox box;
    box.SetItemHeight(20);
    box.ColorHighlight = QColor(0x33, 0x99, 0xff);
    box.AddItem("Name", 1, "name", true, -1);
    box.AddItem("Size (disabled)", 2, "size", false, -1);
    box.AddItem("Date", 3, "date", true, -1);
    box.AddItem("Path", 4, "path", true, -1);
    if (rtl) box.setLayoutDirection(Qt::RightToLeft);
    // The height covers four rows of 20 plus the empty line, so no row is clipped by the viewport.
    box.resize(220, box.sizeHint().height() + 2 * box.frameWidth());
    box.SetSelected(1, true);
    box.show();
    QApplication::processEvents();
    const QImage image = box.viewport()->grab().toImage();
    // Row 1 (y 20 to 39) holds the selected disabled entry: it must show the highlight fill and
    // the grey text colour but no black, while enabled row 0 shows black text.
    EXPECT_TRUE(RowHasColour(image, 20, 20, QColor(0x33, 0x99, 0xff)));
    EXPECT_TRUE(RowHasColour(image, 20, 20, QColor(0x80, 0x80, 0x80)));
    EXPECT_FALSE(RowHasColour(image, 20, 20, QColor(0, 0, 0)));
    EXPECT_TRUE(RowHasColour(image, 0, 20, QColor(0, 0, 0)));
    // Text sits at the indent on the reading side.
    auto firstDark = [&](int row) {
      // Returns the leftmost x, scanning column by column, where any pixel of the 20-pixel row has
      // lightness under 100, or -1 if there is none.
      for (int x = 0; x < image.width(); ++x)
        for (int y = row * 20; y < row * 20 + 20; ++y)
          if (image.pixelColor(x, y).lightness() < 100) return x;
      return -1;
    };
    // Right to left, the first dark pixel of row 0 lies in the right half; left to right, it lies
    // within 20 pixels of the left edge.
    if (rtl)
      EXPECT_GT(firstDark(0), image.width() / 2);
    else
      EXPECT_LT(firstDark(0), 20);
    testutil::SaveScreenshot(box, rtl ? "virtual_list_box_rtl" : "virtual_list_box");
  }
}
