#pragma once
// File times into local date-time values, and the path handed to the
// properties window.
#include "base/OBLDateTime.h"

#include <array>
#include <cstdint>
#include <string>

namespace ombrix {

// Seconds and nanoseconds since 1970 (UTC) as a local date-time value, with
// the UTC offset valid at that moment (summer time in summer, whenever the
// conversion runs); milliseconds kept, the rest cut. 0 when the system cannot
// convert the time.
TDateTime FileTimeToLocalDateTime(int64_t seconds, int32_t nanoseconds);

// The same conversion with the offset cached per hour of time stamps. An hour
// is cached only when its first and last second have the same offset, so the
// results equal the uncached ones. One per thread (not shared).
class TLocalTimeConverter {
public:
  TDateTime Convert(int64_t seconds, int32_t nanoseconds);
  uint64_t Lookups() const { return lookups_; }

private:
  struct TEntry {
    int64_t hour = INT64_MIN;
    int64_t offset = 0;
  };
  static constexpr size_t kEntries = 64;
  std::array<TEntry, kEntries> cache_{};
  uint64_t lookups_ = 0;
};

// Properties of a path: the path as given when it exists; otherwise trimmed of
// characters below 33 at both ends (Linux names may end in a blank). One
// trailing "/" is removed either way (not from the root).
std::string PathForProperties(const std::string &path);

} // namespace ombrix
