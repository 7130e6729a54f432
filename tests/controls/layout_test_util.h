#pragma once
// Helpers of the layout-engine and image-scroll-box tests: a pinned font,
// outside tools, ink in a region of a picture.
#include "test_util.h"

#include <QFontDatabase>
#include <QImage>

#include <cstdlib>
#include <string>

namespace layouttest {

inline const char *kFont = "DejaVu Sans";

inline bool HavePinnedFont() { return QFontDatabase::families().contains(QString::fromLatin1(kFont)); }

// Pixels of the rectangle (clipped to the image) that differ from the colour.
inline int CountInk(const QImage &image, QRect rect, QRgb background) {
  rect = rect.intersected(image.rect());
  int n = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF)) ++n;
  return n;
}

// The rightmost column of the rectangle holding a pixel other than the colour, -1 for none.
inline int RightmostInk(const QImage &image, QRect rect, QRgb background) {
  rect = rect.intersected(image.rect());
  for (int x = rect.right(); x >= rect.left(); --x)
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      if ((image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF)) return x;
  return -1;
}

} // namespace layouttest

// Skips (fails under CI) when the pinned font or an outside tool is missing.
#define LAYOUT_REQUIRE_FONT()                                                                                    \
  do {                                                                                                           \
    if (!layouttest::HavePinnedFont()) OMBRIX_ORACLE_MISSING("font DejaVu Sans missing (fonts-dejavu-core)");   \
  } while (0)
