#include "controls/TableBands.h"

#include <algorithm>

namespace ombrix {

std::vector<TTableBand> FitTableBands(const std::vector<int64_t> &widths, const std::vector<int64_t> &fitWidths,
                                      int64_t spacing, int64_t available, int64_t leastFirstWidth) {
  const size_t n = widths.size();
  std::vector<TTableBand> bands;
  if (n == 0) return bands;
  int64_t total = static_cast<int64_t>(n - 1) * spacing;
  for (int64_t w : widths) total += w;
  if (available <= 0 || total <= available) {
    bands.emplace_back();
    for (size_t c = 0; c < n; ++c) bands.back().push_back({c, widths[c]});
    return bands;
  }
  auto wide = [&](size_t c) { return widths[c] > available; };
  // What a column wider than the page needs to show every value that fits.
  auto need = [&](size_t c) {
    return std::clamp<int64_t>(c < fitWidths.size() ? fitWidths[c] : available, 1, available);
  };
  const int64_t least = std::max<int64_t>(leastFirstWidth, 1);
  // The first column's copy: whole; or, where the first column is wider than
  // the page (the first band shows it), as wide as its widest value that fits
  // where the band leaves room, but counted at the least width while the band
  // is filled, so that the copy never pushes a column into a band of its own.
  const int64_t copyLeast = std::min(least, available);
  const int64_t copyWidth = wide(0) ? copyLeast : widths[0];
  const int64_t copyWant = wide(0) ? std::max(copyLeast, need(0)) : widths[0];
  // Per band: where its next column would begin, and whether it is closed
  // because a column wider than the page took the rest of it.
  std::vector<int64_t> next;
  std::vector<bool> closed;
  auto startBand = [&](int64_t nextWidth, bool forWide) {
    const int64_t first = std::min(forWide ? copyWant : copyWidth, available - spacing - nextWidth);
    bands.emplace_back();
    next.push_back(0);
    closed.push_back(false);
    if (first >= std::min(least, copyWidth)) {
      bands.back().push_back({0, first});
      next.back() = first + spacing;
    }
  };
  bands.push_back({{0, wide(0) ? available : widths[0]}});
  next.push_back(bands[0][0].Width + spacing);
  closed.push_back(wide(0));
  for (size_t c = 1; c < n; ++c) {
    if (!wide(c)) {
      if (closed.back() || next.back() + widths[c] > available) startBand(widths[c], false);
      bands.back().push_back({c, widths[c]});
      next.back() += widths[c] + spacing;
      continue;
    }
    // Beside the first column of the first band only where that stays whole.
    const bool besideFirst = bands.size() == 1 && bands[0].size() == 1 && !closed[0];
    if (!besideFirst || next[0] + need(c) > available) startBand(need(c), true);
    bands.back().push_back({c, available - next.back()});
    next.back() = available + spacing;
    closed.back() = true;
  }
  // A copy of a first column wider than the page grows into the room its band leaves.
  if (wide(0))
    for (size_t b = 1; b < bands.size(); ++b)
      if (!closed[b] && bands[b][0].Column == 0)
        bands[b][0].Width = std::min(copyWant, bands[b][0].Width + available + spacing - next[b]);
  return bands;
}

} // namespace ombrix
