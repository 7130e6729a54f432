#pragma once
// How a table's columns go onto pages of a fixed width, as plain numbers.
//
// A table wider than the page would lose every column past the right edge
// without a word, so its columns go on in bands: each band holds as many
// columns at their full widths as the page holds, and each band after the
// first begins again with the table's first column, so that its rows can be
// matched with the first band's. Where a column fills a band so far that the
// repeated first column cannot stand beside it whole, that copy shrinks to
// the room left, and is left out where that room is less than the least
// width asked for.
//
// A column wider than the page (one long path among short ones) is cut only
// where a value is wider than the page: it takes a band of its own and the
// whole width that band leaves, so that every value that fits the page is
// shown whole. The band begins with the first column (shortened, or left out
// where too little room is left) as every later band does; the first band
// keeps the first column whole and takes the wide column beside it only
// where its values fit there. A first column wider than the page has the
// first band to itself; its copies in the later bands take the room left, up
// to its widest value that fits the page.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ombrix {

struct TTableBandColumn {
  size_t Column = 0;
  int64_t Width = 0;  // as drawn; less than the column's width where cut
};
using TTableBand = std::vector<TTableBandColumn>;

// widths: each column's full width, its caption's included; fitWidths: the
// widest of each column's caption and values that are no wider than
// available (a column wider than the page needs that much to show them
// whole; a missing entry counts as the page); spacing: between two columns
// of a band; available: the page's width for the table; leastFirstWidth: the
// least width the repeated first column is drawn at. A table that fits, or a
// page with no room, is one band of full widths.
std::vector<TTableBand> FitTableBands(const std::vector<int64_t> &widths, const std::vector<int64_t> &fitWidths,
                                      int64_t spacing, int64_t available, int64_t leastFirstWidth);

} // namespace ombrix
