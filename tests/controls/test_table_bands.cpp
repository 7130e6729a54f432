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
    std::vector<int64_t> widths, captions;
    int64_t available;
    const char *bands;
  } cases[] = {
      {"fits the page", {20, 30, 40}, {5, 5, 5}, 100, "0:20 1:30 2:40"},
      {"no room at all", {20, 30, 40}, {5, 5, 5}, 0, "0:20 1:30 2:40"},
      // A column that fits the page is never cut, even where a cut would save a band.
      {"whole in two bands", {30, 45, 45}, {5, 5, 5}, 100, "0:30 1:45 | 0:30 2:45"},
      {"three bands", {30, 30, 30, 30, 30, 30}, {5, 5, 5, 5, 5, 5}, 100,
       "0:30 1:30 2:30 | 0:30 3:30 4:30 | 0:30 5:30"},
      // Wider than the page: a quarter at least, and the room the band leaves.
      {"cut in the first band", {20, 10, 250}, {5, 5, 5}, 100, "0:20 1:10 2:60"},
      {"the first column cut", {250, 10, 10}, {20, 5, 5}, 100, "0:70 1:10 2:10"},
      {"two cut share the room", {250, 10, 250}, {5, 5, 5}, 100, "0:40 1:10 2:40"},
      {"a cut column keeps its caption", {20, 60, 250}, {5, 5, 40}, 100, "0:20 1:60 | 0:20 2:75"},
      {"cut in a later band beside the first", {30, 60, 250}, {5, 5, 5}, 100, "0:30 1:60 | 0:30 2:65"},
      // Whole beside the first column's copy, which gets what is left.
      {"the first column shrinks", {40, 30, 90}, {5, 5, 5}, 100, "0:40 1:30 | 0:5 2:90"},
      {"the first column has no room", {40, 30, 98}, {5, 5, 5}, 100, "0:40 1:30 | 2:98"},
      {"the page exactly", {40, 30, 100}, {5, 5, 5}, 100, "0:40 1:30 | 2:100"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Show(FitTableBands(c.widths, c.captions, 5, c.available, 3)), c.bands) << c.what;
  EXPECT_TRUE(FitTableBands({}, {}, 5, 100, 3).empty());
}

// However the widths fall, every column is in a band once, no band is wider
// than the page, a column is cut only where it alone is wider, and every
// band after the first begins with the first column where it has room.
TEST(TableBands, EveryColumnOnceWithinThePage) {
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int round = 0; round < 2000; ++round) {
    const size_t n = 1 + next(20);
    std::vector<int64_t> widths(n), captions(n);
    for (size_t c = 0; c < n; ++c) {
      widths[c] = 1 + next(next(4) == 0 ? 400 : 80);
      captions[c] = std::min<int64_t>(widths[c], 1 + next(30));
    }
    const int64_t available = 100, spacing = 5;
    const std::vector<TTableBand> bands = FitTableBands(widths, captions, spacing, available, 3);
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
