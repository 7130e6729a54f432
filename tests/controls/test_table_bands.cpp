// The columns of a table on pages of a fixed width, as numbers: a page of
// 100, columns 5 apart, the repeated first column drawn at 3 at least.
#include "controls/TableBands.h"

#include <gtest/gtest.h>

#include <string>

using namespace ombrix;

namespace {

// "0:30 1:45 | 0:30 2:45": column:width, bands separated by "|".
std::string Show(const std::vector<TTableBand> &bands) {
  std::string out;
  for (size_t b = 0; b < bands.size(); ++b) {
    if (b > 0) out += " |";
    for (const TTableBandColumn &entry : bands[b])
      out += (out.empty() ? "" : " ") + std::to_string(entry.Column) + ":" + std::to_string(entry.Width);
  }
  return out;
}

TEST(TableBands, WholeColumnsInBandsThatBeginWithTheFirst) {
  const struct {
    const char *what;
    std::vector<int64_t> widths;
    int64_t available;
    const char *bands;
  } cases[] = {
      {"fits the page", {20, 30, 40}, 100, "0:20 1:30 2:40"},
      {"no room at all", {20, 30, 40}, 0, "0:20 1:30 2:40"},
      // A column that fits the page is never cut, even where a cut would save a band.
      {"whole in two bands", {30, 45, 45}, 100, "0:30 1:45 | 0:30 2:45"},
      {"three bands", {30, 30, 30, 30, 30, 30}, 100, "0:30 1:30 2:30 | 0:30 3:30 4:30 | 0:30 5:30"},
      // Whole beside the first column's copy, which gets what is left.
      {"the first column shrinks", {40, 30, 90}, 100, "0:40 1:30 | 0:5 2:90"},
      {"the first column has no room", {40, 30, 98}, 100, "0:40 1:30 | 2:98"},
      {"the page exactly", {40, 30, 100}, 100, "0:40 1:30 | 2:100"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Show(FitTableBands(c.widths, c.widths, 5, c.available, 3)), c.bands) << c.what;
  EXPECT_TRUE(FitTableBands({}, {}, 5, 100, 3).empty());
}

// A column wider than the page (250 and more here) needs only its widest
// value that fits the page ("fits"): it takes a band of its own and all the
// width that band leaves beside the first column, so that each such value is
// whole. Where the first column and that value do not fit together, the
// first column's copy is shortened, and left out below the least width (3).
TEST(TableBands, AColumnWiderThanThePageTakesABandOfItsOwn) {
  const struct {
    const char *what;
    std::vector<int64_t> widths, fits;
    const char *bands;
  } cases[] = {
      // Name, type, size and one long path among paths that fit.
      {"one over-wide among narrow columns", {30, 20, 15, 250}, {30, 20, 15, 57}, "0:30 1:20 2:15 | 0:30 3:65"},
      {"the narrow ones after it go on in a band of their own", {20, 10, 250, 15}, {20, 10, 60, 15},
       "0:20 1:10 | 0:20 2:75 | 0:20 3:15"},
      {"beside the first column where that is alone", {20, 250, 15}, {20, 60, 15}, "0:20 1:75 | 0:20 2:15"},
      {"two over-wide columns", {20, 250, 300, 10}, {20, 70, 90, 10}, "0:20 1:75 | 0:5 2:90 | 0:20 3:10"},
      {"two over-wide side by side", {20, 250, 300}, {20, 50, 50}, "0:20 1:75 | 0:20 2:75"},
      // The first column has the first band; its copies take what is left.
      {"an over-wide first column", {250, 10, 10}, {60, 10, 10}, "0:100 | 0:60 1:10 2:10"},
      {"an over-wide first column and another", {250, 10, 300}, {60, 10, 80}, "0:100 | 0:60 1:10 | 0:15 2:80"},
      {"an over-wide first column beside another", {250, 300}, {30, 50}, "0:100 | 0:30 1:65"},
      {"the first column shortened", {40, 250}, {40, 80}, "0:40 | 0:15 1:80"},
      {"the first column left out", {40, 250}, {40, 93}, "0:40 | 1:100"},
      {"no value fits the page", {20, 10, 250}, {20, 10, 0}, "0:20 1:10 | 0:20 2:75"},
  };
  for (const auto &c : cases) EXPECT_EQ(Show(FitTableBands(c.widths, c.fits, 5, 100, 3)), c.bands) << c.what;
}

// However the widths fall, every column is in a band once, no band is wider
// than the page, a column that fits the page is whole, one that does not
// shows every value that fits, alone in its band beside the first column,
// and every band after the first begins with the first column where it has
// room.
TEST(TableBands, EveryColumnOnceWithinThePage) {
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int round = 0; round < 2000; ++round) {
    const int64_t available = 100, spacing = 5;
    const size_t n = 1 + next(20);
    std::vector<int64_t> widths(n), fits(n);
    for (size_t c = 0; c < n; ++c) {
      widths[c] = 1 + next(next(4) == 0 ? 400 : 80);
      fits[c] = widths[c] > available ? next(available + 1) : widths[c];
    }
    const std::vector<TTableBand> bands = FitTableBands(widths, fits, spacing, available, 3);
    std::vector<int> seen(n, 0);
    for (size_t b = 0; b < bands.size(); ++b) {
      ASSERT_FALSE(bands[b].empty());
      int64_t used = -spacing;
      for (size_t i = 0; i < bands[b].size(); ++i) {
        const TTableBandColumn &entry = bands[b][i];
        used += spacing + entry.Width;
        EXPECT_GT(entry.Width, 0);
        EXPECT_LE(entry.Width, widths[entry.Column]);
        const bool repeat = b > 0 && i == 0 && entry.Column == 0;
        if (!repeat) ++seen[entry.Column];
        if (!repeat && widths[entry.Column] <= available) {
          EXPECT_EQ(entry.Width, widths[entry.Column]);
        }
        if (!repeat && widths[entry.Column] > available) {
          EXPECT_GE(entry.Width, fits[entry.Column]) << Show(bands);
          // Alone, or beside the first column.
          EXPECT_LE(bands[b].size(), entry.Column == 0 ? 1u : 2u) << Show(bands);
          EXPECT_EQ(i + 1, bands[b].size()) << Show(bands);
          if (b > 0 && i == 0) {
            EXPECT_LT(available - spacing - std::max<int64_t>(fits[entry.Column], 1), 3) << Show(bands);
          }
        }
        if (i > 0) {
          EXPECT_GT(entry.Column, bands[b][i - 1].Column);
        }
      }
      EXPECT_LE(used, available) << Show(bands);
      if (b > 0 && bands[b][0].Column != 0) {
        EXPECT_LT(available - spacing - bands[b][0].Width, 3) << Show(bands);
      }
    }
    for (size_t c = 0; c < n; ++c) EXPECT_EQ(seen[c], 1) << c << " " << Show(bands);
  }
}

} // namespace
