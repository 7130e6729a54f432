#include "controls/OBLCheckBoxStateImages.h"
#include "controls/OBLRowRearranging.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QImage>
#include <QStyle>
#include <QWidget>

using namespace ombrix;

namespace {

TBooleanArray Marks(int32_t count, std::initializer_list<int32_t> rows) {
  TBooleanArray marks(static_cast<size_t>(count), 0);
  for (int32_t r : rows) marks[static_cast<size_t>(r)] = 1;
  return marks;
}

} // namespace

TEST(RowRearranging, DropsLandWhereTheListSaysTable) {
  struct Case {
    std::initializer_list<int32_t> selected;
    int32_t target;
    TIntArray expected;
  };
  const Case cases[] = {
      {{1}, 4, {0, 2, 3, 4, 1, 5}},       // from above: after the target
      {{4}, 1, {0, 4, 1, 2, 3, 5}},       // from below: before the target
      {{0, 4}, 2, {1, 2, 0, 4, 3, 5}},    // one above: the target's place
      {{2, 3}, 3, {0, 1, 4, 2, 3, 5}},    // target itself dragged
      {{0, 1, 2}, 4, {3, 4, 0, 1, 2, 5}}, // three above: after the target
      {{1, 5}, -1, {0, 2, 3, 4, 1, 5}},   // below the last row: block at the end
      {{1, 5}, 6, {0, 2, 3, 4, 1, 5}},    // a row past the end counts as below
      {{}, 2, {0, 1, 2, 3, 4, 5}},        // nothing selected: nothing moves
      {{0, 1, 2, 3, 4, 5}, 3, {0, 1, 2, 3, 4, 5}},
      {{4, 5}, 5, {0, 1, 2, 3, 4, 5}}, // the insert point would lie past the kept rows
      {{3, 4, 5}, 5, {0, 1, 2, 3, 4, 5}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(RearrangedRowOrder(6, Marks(6, c.selected), c.target), c.expected)
        << "target " << c.target << ", " << c.selected.size() << " selected";
  }
}

TEST(RowRearranging, EveryResultIsAPermutation) {
  // All selections of 7 rows on every target: no row lost or doubled.
  for (uint32_t mask = 0; mask < (1u << 7); ++mask) {
    TBooleanArray marks(7, 0);
    for (int i = 0; i < 7; ++i) marks[static_cast<size_t>(i)] = (mask >> i) & 1u;
    for (int32_t target = -1; target <= 7; ++target) {
      TIntArray order = RearrangedRowOrder(7, marks, target);
      ASSERT_EQ(order.size(), 7u);
      std::sort(order.begin(), order.end());
      for (int i = 0; i < 7; ++i) ASSERT_EQ(order[static_cast<size_t>(i)], i) << mask << " on " << target;
    }
  }
  EXPECT_TRUE(RearrangedRowOrder(0, {}, 0).empty());
  EXPECT_EQ(RearrangedRowOrder(3, {}, 1), (TIntArray{0, 1, 2}));
}

TEST(CheckBoxStateImages, TwoImagesOfTheIndicatorSizeTheSecondTicked) {
  QWidget host;
  QList<QPixmap> images;
  FillCheckBoxStateImages(images, &host);
  ASSERT_EQ(images.size(), 2);
  const int w = host.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &host);
  const int h = host.style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, &host);
  EXPECT_EQ(images[0].size(), QSize(w, h));
  EXPECT_EQ(images[1].size(), QSize(w, h));
  // The tick makes the checked image differ from the unchecked one.
  EXPECT_NE(images[0].toImage(), images[1].toImage());
  // Again, into a cleared list: the same two images.
  QList<QPixmap> again;
  FillCheckBoxStateImages(again, &host);
  EXPECT_EQ(again[0].toImage(), images[0].toImage());
  EXPECT_EQ(again[1].toImage(), images[1].toImage());
}
