#pragma once
// How a table's columns go onto pages of a fixed width, as plain numbers.
//
// A table wider than the page would lose every column past the right edge
// without a word, so its columns go on in bands: each band holds as many
// columns at their full widths as the page holds, and each band after the
// first begins again with the table's first column, so that its rows can be
// matched with the first band's. Only a column that alone is wider than the
// page is cut (its texts end in an ellipsis): it keeps its caption and a
// quarter of the page at least and takes the room its band leaves. Where a
// column fills a band so far that the repeated first column cannot stand
// beside it whole, that copy shrinks to the room left, and is left out where
// that room is less than the least width asked for.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ombrix {

struct TTableBandColumn {
  size_t Column = 0;
  int64_t Width = 0;  // as drawn; less than the column's width where cut
};
using TTableBand = std::vector<TTableBandColumn>;

// widths: each column's full width, its caption's included; captionWidths:
// the captions' alone; spacing: between two columns of a band; available:
// the page's width for the table; leastFirstWidth: the least width the
// repeated first column is drawn at. A table that fits, or a page with no
// room, is one band of full widths.
std::vector<TTableBand> FitTableBands(const std::vector<int64_t> &widths, const std::vector<int64_t> &captionWidths,
                                      int64_t spacing, int64_t available, int64_t leastFirstWidth);

} // namespace ombrix
