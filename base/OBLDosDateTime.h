#pragma once
// Packed file dates and times of the DOS and FAT kind, as 32-bit values hold
// them in custom number columns: the date in the high 16 bits (day in bits
// 0-4, month in 5-8, years since 1980 in 9-15), the time in the low 16 bits
// (seconds / 2 in bits 0-4, minute in 5-10, hour in 11-15).
#include "base/OBLDateTime.h"

#include <cstdint>

namespace ombrix {

// False, with value 0, when a field is out of range (day or month 0, month
// above 12, a day the month does not have, hour above 23, minute above 59,
// seconds above 58).
bool DosDateTimeToDateTime(uint32_t packed, TDateTime &value);

} // namespace ombrix
