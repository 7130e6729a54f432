#include "app/WindowPlacement.h"

#include <algorithm>

namespace ombrix {

namespace {

// Pixels of the top edge from pos, width long, that lie on the screen. The
// title bar hangs below the top edge: a top edge closer than the title's
// reach to the screen's bottom leaves nothing to grab.
int64_t TitleEdgeOn(const QRect &screen, const QPoint &pos, int32_t width) {
  if (pos.y() < screen.top() || int64_t(pos.y()) + kTitleEdgeOnScreen > int64_t(screen.bottom()) + 1) return 0;
  const int64_t from = std::max<int64_t>(pos.x(), screen.left());
  const int64_t to = std::min<int64_t>(int64_t(pos.x()) + width, int64_t(screen.right()) + 1);
  return std::max<int64_t>(0, to - from);
}

// The screen that holds most of the title edge; null when none holds any.
const QRect *ScreenOfTitleEdge(const std::vector<QRect> &screens, const QPoint &pos, int32_t width) {
  const QRect *best = nullptr;
  int64_t most = 0;
  for (const QRect &screen : screens)
    if (const int64_t on = TitleEdgeOn(screen, pos, width); on > most) {
      most = on;
      best = &screen;
    }
  return best;
}

bool Within(const std::optional<int32_t> &value, int32_t low, int32_t high) {
  return value && *value >= std::max(low, 1) && *value <= high;
}

} // namespace

QRect PlaceStoredWindow(const std::vector<QRect> &screens, const QRect &current, const QSize &minimum,
                        const TStoredWindowValues &stored) {
  if (screens.empty()) return current;
  const bool placed = stored.Top || stored.Left;
  QPoint pos(stored.Left.value_or(current.x()), stored.Top.value_or(current.y()));
  const QRect *landing = ScreenOfTitleEdge(screens, pos, current.width());
  if (!landing) landing = &screens.front();
  QSize size = current.size();
  if (Within(stored.Width, minimum.width(), landing->width())) size.setWidth(*stored.Width);
  if (Within(stored.Height, minimum.height(), landing->height())) size.setHeight(*stored.Height);
  if (!placed) return {current.topLeft(), size};
  const QRect *on = ScreenOfTitleEdge(screens, pos, size.width());
  if (!on || TitleEdgeOn(*on, pos, size.width()) < kTitleEdgeOnScreen)
    pos = screens.front().center() - QRect(QPoint(0, 0), size).center();
  return {pos, size};
}

} // namespace ombrix
