/*
 * Converts file times, given as seconds and nanoseconds since 1970 UTC, into local date-time
 * values: days past the date-time epoch plus the fraction of the day. The UTC offset is the
 * tm_gmtoff that localtime_r gives. FileTimeToLocalDateTime asks the system on every call.
 * TLocalTimeConverter keeps one offset per hour in a 64-slot table indexed by hour modulo 64.
 * Times out of range, or ones the system refuses, give 0.
 */
#include "filelist/core/FileListTimes.h"

#include "base/OBLBasicStrings.h"
#include "base/OBLFileAndDirFuncs.h"

#include <ctime>

namespace ombrix {

namespace {

constexpr int64_t kUnixEpochDays = 25569; // 1970-01-01 as a date-time value
constexpr int64_t kSecondsPerDay = 86400;

bool OffsetAt(int64_t seconds, int64_t &offset) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm parts {};
  if (::localtime_r(&t, &parts) == nullptr) return false;
  offset = parts.tm_gmtoff;
  return true;
}

TDateTime Compose(int64_t seconds, int32_t nanoseconds, int64_t offset) {
  const int64_t local = seconds + offset;
  // Whole days and the rest apart, so that far dates keep their milliseconds.
  int64_t days = local / kSecondsPerDay;
  int64_t rest = local % kSecondsPerDay;
  // C++ division truncates toward zero, so a local time of -1 first gives days 0 and rest -1; this
  // turns it into days -1 and rest 86399, one second before midnight.
  if (rest < 0) {
    rest += kSecondsPerDay;
    --days;
  }
  const int64_t ms = rest * 1000 + (nanoseconds > 0 ? nanoseconds / 1000000 : 0);
  return static_cast<double>(days + kUnixEpochDays) + static_cast<double>(ms) / 86400000.0;
}

bool InRange(int64_t seconds) {
  // Years 1 to 9999 and what time_t holds.
  return seconds > -62135596800LL && seconds < 253402300800LL;
}

} // namespace

TDateTime FileTimeToLocalDateTime(int64_t seconds, int32_t nanoseconds) {
  int64_t offset = 0;
  if (!InRange(seconds) || !OffsetAt(seconds, offset)) return 0;
  return Compose(seconds, nanoseconds, offset);
}

TDateTime TLocalTimeConverter::Convert(int64_t seconds, int32_t nanoseconds) {
  if (!InRange(seconds)) return 0;
  int64_t hour = seconds / 3600;
  // Rounds the hour down, so -1 second falls in hour -1, not hour 0.
  if (seconds % 3600 < 0) --hour;
  TEntry &entry = cache_[static_cast<size_t>(hour) % kEntries];
  if (entry.hour != hour) {
    int64_t first = 0, last = 0;
    ++lookups_;
    if (!OffsetAt(hour * 3600, first) || !OffsetAt(hour * 3600 + 3599, last)) return 0;
    if (first != last) {
      // The offset changes inside this hour: convert this one exactly.
      int64_t offset = 0;
      return OffsetAt(seconds, offset) ? Compose(seconds, nanoseconds, offset) : 0;
    }
    entry.hour = hour;
    entry.offset = first;
  }
  return Compose(seconds, nanoseconds, entry.offset);
}

std::string PathForProperties(const std::string &path) {
  std::string p = path;
  if (!PathExists(p)) p = TrimCharSet(p, TByteSet().IncludeRange(0, 32));
  if (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

} // namespace ombrix
