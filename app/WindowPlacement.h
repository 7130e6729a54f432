#pragma once
// Where a window goes from the position and size stored in a settings file.
// A stored size counts only between the window's minimum and the screen the
// window lands on; a stored position only when enough of the window's title
// edge lies on some screen to grab it, else the window is centred on the
// first screen as at a first start. No settings file can make the window too
// large to draw or put it where nobody sees it.
#include <QRect>
#include <QSize>

#include <cstdint>
#include <optional>
#include <vector>

namespace ombrix {

// Pixels of the title edge that must lie on one screen, across and down:
// the window's top edge lies at least this far above the screen's bottom.
constexpr int32_t kTitleEdgeOnScreen = 50;

struct TStoredWindowValues {
  std::optional<int32_t> Top, Left, Width, Height;
};

// screens: the available areas of the screens, the primary first. current:
// the window's position and size now. Gives the position and size to take;
// current itself without screens.
QRect PlaceStoredWindow(const std::vector<QRect> &screens, const QRect &current, const QSize &minimum,
                        const TStoredWindowValues &stored);

} // namespace ombrix
