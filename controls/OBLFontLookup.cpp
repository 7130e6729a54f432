/*
 * Picks the first installed family from a fixed, ranked list of monospace names, and finds the
 * smallest point size whose line height reaches a given number of pixels.
 */
#include "controls/OBLFontLookup.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>

namespace ombrix {

const std::array<const char *, 11> kMonospaceFontNames = {
    "Consolas",
    "Lucida Console",
    "Courier New",
    "Menlo",
    "Andale Mono",
    "Courier 10 Pitch",
    "Courier 10 Pitch BT",
    "Courier 10 Pitch BT Roman",
    "Liberation Mono",
    "FreeMono",
    "Courier",
};

namespace {
// No screen font reaches this size; a huge height must not loop for long.
constexpr int32_t kMaxFontSize = 1000;
} // namespace

std::string GetMonospaceFontName(const std::string &defaultName) {
  return GetMonospaceFontName(defaultName, QFontDatabase::families());
}

std::string GetMonospaceFontName(const std::string &defaultName, const QStringList &families) {
  // Names are matched exactly and case-sensitively, and the list's order decides, so an earlier
  // name wins over any later one that is also installed.
  for (const char *name : kMonospaceFontNames)
    if (families.contains(QString::fromUtf8(name), Qt::CaseSensitive)) return name;
  return defaultName;
}

int32_t GetFontSizeForTextHeight(const std::string &fontName, int32_t pixelHeight) {
  QFont font(QString::fromStdString(fontName));
  int32_t size = 1;
  // Counts up from 1. A height of 0 gives 1. If no size below 1000 reaches the height, the loop
  // runs out and 1000 is returned.
  for (; size < kMaxFontSize; ++size) {
    font.setPointSize(size);
    if (QFontMetrics(font).height() >= pixelHeight) break;
  }
  return size;
}

} // namespace ombrix
