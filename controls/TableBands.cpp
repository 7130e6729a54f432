#include "controls/TableBands.h"

#include <algorithm>

namespace ombrix {

namespace {

// The room a band leaves goes to its cut columns, up to a common width, so
// that the longest gives way first.
void ShareRoom(TTableBand &band, const std::vector<int64_t> &caps, int64_t room) {
  if (room <= 0) return;
  auto grown = [&](int64_t limit) {
    int64_t sum = 0;
    for (const TTableBandColumn &entry : band)
      sum += std::max<int64_t>(0, std::min(caps[entry.Column], limit) - entry.Width);
    return sum;
  };
  int64_t low = 0, high = 0;
  for (const TTableBandColumn &entry : band) high = std::max(high, caps[entry.Column]);
  while (low < high) {
    const int64_t mid = low + (high - low + 1) / 2;
    if (grown(mid) <= room) low = mid;
    else high = mid - 1;
  }
  for (TTableBandColumn &entry : band) entry.Width = std::max(entry.Width, std::min(caps[entry.Column], low));
}

} // namespace

std::vector<TTableBand> FitTableBands(const std::vector<int64_t> &widths, const std::vector<int64_t> &captionWidths,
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
  // caps: what a column can show on a page; floors: what it keeps at least.
  std::vector<int64_t> caps(n), floors(n);
  for (size_t c = 0; c < n; ++c) {
    caps[c] = std::min(widths[c], available);
    const int64_t caption = c < captionWidths.size() ? captionWidths[c] : 0;
    floors[c] = widths[c] > available ? std::min(available, std::max(caption, available / 4)) : widths[c];
  }
  std::vector<int64_t> used;  // per band, at the floors
  bands.push_back({{0, floors[0]}});
  used.push_back(floors[0]);
  for (size_t c = 1; c < n; ++c) {
    if (used.back() + spacing + floors[c] <= available) {
      bands.back().push_back({c, floors[c]});
      used.back() += spacing + floors[c];
      continue;
    }
    bands.push_back({{0, floors[0]}});
    used.push_back(floors[0]);
    if (floors[0] + spacing + floors[c] > available) {
      // The first column's copy in the room this one leaves.
      const int64_t room = available - spacing - floors[c];
      if (room >= std::max<int64_t>(leastFirstWidth, 1)) {
        bands.back()[0].Width = room;
        used.back() = room;
      } else {
        bands.back().clear();
        used.back() = -spacing;
      }
    }
    bands.back().push_back({c, floors[c]});
    used.back() += spacing + floors[c];
  }
  for (size_t b = 0; b < bands.size(); ++b) ShareRoom(bands[b], caps, available - used[b]);
  return bands;
}

} // namespace ombrix
