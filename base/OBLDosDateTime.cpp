#include "base/OBLDosDateTime.h"

namespace ombrix {

bool DosDateTimeToDateTime(uint32_t packed, TDateTime &value) {
  value = 0;
  const uint32_t date = packed >> 16;
  const uint32_t time = packed & 0xFFFFu;
  const auto day = static_cast<int32_t>(date & 0x1Fu);
  const auto month = static_cast<int32_t>((date >> 5) & 0x0Fu);
  const auto year = static_cast<int32_t>(1980 + (date >> 9));
  const auto second = static_cast<int32_t>((time & 0x1Fu) * 2);
  const auto minute = static_cast<int32_t>((time >> 5) & 0x3Fu);
  const auto hour = static_cast<int32_t>(time >> 11);
  TDateTime d = 0, t = 0;
  // The two-second field reaches 62: 60 and 62 are no time of day.
  if (!TryEncodeDate(year, month, day, d) || !TryEncodeTime(hour, minute, second, 0, t)) return false;
  value = d + t;
  return true;
}

} // namespace ombrix
