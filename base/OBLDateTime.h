#pragma once
// Dates and times: the 14-digit form stored in settings (yyyymmddhhnnss),
// ISO-like and pattern readers, duration texts, and the program's own
// date-time pattern formatter. A date-time value is a double: days since
// 30 December 1899 00:00, the time of day being the fraction. Nothing here
// throws; invalid input gives the caller's default, 0 or an empty text.
#include "base/OBLBasicNumbers.h"
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix {

using TDateTime = double;

// Names and separators of the user's locale. Read once at start-up into an
// immutable value that any thread may read; tests set it explicitly.
struct TFormatSettings {
  // Decimal and thousands separators: the number functions read the same value.
  TNumberFormat numbers;
  char dateSeparator = '-';
  char timeSeparator = ':';
  std::array<std::string, 12> shortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> longMonthNames{"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};
  // Sunday first.
  std::array<std::string, 7> shortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> longDayNames{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  std::string timeAMString = "AM";
  std::string timePMString = "PM";
  std::string shortDateFormat = "yyyy/mm/dd";
  std::string longDateFormat = "dddd, d mmmm yyyy";
  std::string shortTimeFormat = "hh:nn";
  std::string longTimeFormat = "hh:nn:ss";
};

// The locale value in force. SetFormatSettings belongs to start-up (and
// tests): call it before any other thread runs. It also sets the number
// format, so that numbers and dates follow one locale value.
const TFormatSettings &FormatSettings();
void SetFormatSettings(const TFormatSettings &settings);

// Calendar helpers: valid years 1..9999, Gregorian leap years.
bool IsValidDate(int32_t year, int32_t month, int32_t day);
bool IsValidTime(int32_t hour, int32_t minute, int32_t second);
bool TryEncodeDate(int32_t year, int32_t month, int32_t day, TDateTime &value);
bool TryEncodeTime(int32_t hour, int32_t minute, int32_t second, int32_t millisecond, TDateTime &value);
struct TDateTimeParts {
  int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
  int32_t dayOfWeek = 0; // 1 Sunday .. 7 Saturday
};
// Breaks a value into its fields (the time rounded to the millisecond); false
// when the date lies outside years 1..9999.
bool DecodeDateTime(TDateTime value, TDateTimeParts &parts);

// The 14-digit form.
std::string DateTimeToYYYYMMDDHHNNSS(TDateTime value);
TDateTime YYYYMMDDHHNNSSToDateTime(std::string_view text, TDateTime defaultValue);
std::string YYYYMMDDHHNNSSToReadable(std::string_view text);

// Readers.
TDateTime ParseDateTimeISO(std::string_view text);
TDateTime ParseDateTimeByPattern(std::string_view text, std::string_view pattern, TDateTime defaultValue);
bool IsValidDateText(std::string_view text, std::string_view separator);

// Durations in seconds.
std::string SecondsToHMS(int32_t seconds, std::string_view separator);
std::string SecondsToMSOrHMS(int32_t seconds, std::string_view separator);
std::string SecondsToMSOrHMSWithMS(double seconds, std::string_view separator);
std::string SecondsToTimeText(double seconds, bool withMilliseconds, std::string_view separator);

// The program's pattern language: y/yy two-digit year, yyyy four digits;
// m/mm month, mmm/mmmm its short/long name; d/dd day, ddd/dddd day name,
// ddddd/dddddd short/long date; h/hh hour; n/nn minute; s/ss second; z/zzz
// millisecond; t/tt short/long time; c short date and long time; ampm,
// am/pm, a/p (12-hour clock); "/" and ":" the locale's separators; text in
// single or double quotes is copied. Any other character is copied.
std::string FormatDateTimeByPattern(std::string_view pattern, TDateTime value,
                                    const TFormatSettings &settings = FormatSettings());

// A pattern of the language above, read once into its parts, so that each
// value only walks them (FormatDateTimeByPattern keeps the last patterns it
// was given, per thread). The locale is given per call: its names, separators
// and its own formats (c, t, ddddd) are read then. Const use is thread-safe.
class TDateTimePattern {
public:
  TDateTimePattern() = default;
  explicit TDateTimePattern(std::string_view pattern);
  // Appends the value's text; nothing when its date lies outside years 1..9999.
  void AppendTo(std::string &out, TDateTime value, const TFormatSettings &settings) const;
  // The same for a value already broken into its fields; nesting counts the
  // locale formats this one is part of.
  void AppendParts(std::string &out, const TDateTimeParts &parts, bool hasTime, const TFormatSettings &settings,
                   int nesting) const;

private:
  struct TToken {
    uint8_t Kind;
    uint32_t Start;  // literal text: its place in literals_
    uint32_t Length;
  };
  void AddLiteral(std::string_view text);
  std::vector<TToken> tokens_;
  std::string literals_;
  bool twelveHour_ = false;
};

// A pattern as FormatDateTimeCustom reads it (special keys included), read once.
class TDateTimeCustomPattern {
public:
  explicit TDateTimeCustomPattern(std::string_view pattern);
  void AppendTo(std::string &out, TDateTime value, const TFormatSettings &settings) const;

private:
  int32_t special_ = 0; // 0 none, 1 Unix, 2 Mac, 3 Julian date
  TDateTimePattern pattern_;
};

// The pattern without its day-half codes (ampm, am/pm, a/p in any case,
// outside quotes) and the blanks that set them apart: what a pattern drawn
// from the locale keeps where every "a" would be dropped. Its hours are then
// written on the 24-hour clock.
std::string WithoutDayHalf(std::string_view pattern);
// Drops "a"/"A" outside single quotes and turns "/" into a quoted slash.
std::string PrepareDateFormatPattern(std::string_view pattern);
// The pattern, or the special keys UNIXTIMESTAMP/UNIX, MACTIMESTAMP/MAC,
// JULIANDATE/JD (any case, blanks ignored).
std::string FormatDateTimeCustom(std::string_view pattern, TDateTime value,
                                 const TFormatSettings &settings = FormatSettings());
double DateToJulianDate(TDateTime value);

} // namespace ombrix
