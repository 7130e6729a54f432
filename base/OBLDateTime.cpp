/*
 * Turns date-time values into calendar fields and back, reads and writes the 14-digit and pattern
 * texts, and writes durations. Calendar work goes through Unix-based day counts, shifted by 25569
 * days to the value's own epoch. A pattern text is read once by the TDateTimePattern constructor
 * into tokens plus one shared literal buffer. AppendTo decodes the value and AppendParts walks the
 * tokens, entering the locale's own formats at most two levels deep. Parsed patterns sit in a
 * per-thread cache of the last 16, and the locale settings are one shared value that
 * SetFormatSettings replaces while keeping every earlier one alive.
 */
#include "base/OBLDateTime.h"

#include "base/OBLBasic.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <vector>

namespace ombrix {

namespace {

constexpr int64_t msPerDay = 86400000;
// Adding this turns a DaysFromCivil count into a value's day, and subtracting it turns a value's
// day back.
constexpr int64_t unixEpochDay = 25569; // 1970-01-01 as a day number
// A value minus this gives days since the Mac epoch, as used by the MAC custom key.
constexpr int64_t macEpochDay = 1462;   // 1904-01-01


bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Zero-padded decimal with at least the given number of digits; a minus sign
// goes in front of the padding.
void AppendPadded(std::string &out, int64_t v, int digits) {
  char buf[24];
  char *const end = buf + sizeof buf;
  char *p = end;
  // The magnitude is taken in unsigned arithmetic, so even the most negative int64 negates without
  // overflow.
  uint64_t u = v < 0 ? uint64_t{0} - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  while (end - p < digits && p > buf + 1) *--p = '0';
  if (v < 0) *--p = '-';
  out.append(p, end);
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Counts years from March so that the leap day ends the year; an era is 400 years of 146097
  // days, and 719468 moves the count to 1970-01-01. Trace for 1970-01-01: y 1969, era 4, yoe 369,
  // doy 306, doe 135080, 584388 + 135080 - 719468 = 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int32_t &year, int32_t &month, int32_t &day) {
  // Inverse of DaysFromCivil: the shift by 719468 restores the March-based count, so z = 0 gives
  // year 1970, month 1, day 1.
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int32_t>(yoe + era * 400 + (month <= 2));
}

// Whole day and milliseconds into the day. Before 1899-12-30 the fraction
// still counts forward from midnight (-1.25 is 29 December, 06:00).
bool SplitValue(TDateTime value, int64_t &day, int64_t &ms) {
  // NaN, infinities and values beyond 1e7 days are refused, which keeps the casts to int64
  // defined.
  if (!std::isfinite(value) || std::fabs(value) > 1e7) return false;
  double whole = std::trunc(value);
  day = static_cast<int64_t>(whole);
  // The fraction is taken as a magnitude, so for a negative value the time still counts forward
  // from midnight.
  ms = std::llround(std::fabs(value - whole) * double(msPerDay));
  // Rounding can reach a whole day: 0.9999999999 gives 86400000 ms, which becomes day 1 at 0 ms.
  if (ms >= msPerDay) {
    ms -= msPerDay;
    day += value >= 0 ? 1 : 0;
  }
  return true;
}

// Function-local static, so it is made on first use; FormatSettings hands out a reference to what
// it points to.
std::shared_ptr<const TFormatSettings> &CurrentSettings() {
  static std::shared_ptr<const TFormatSettings> current = std::make_shared<TFormatSettings>();
  return current;
}

// Reads the 14-digit form after padding a shorter text with zeros.
bool ReadFourteen(std::string_view text, int32_t (&f)[6]) {
  // Longer texts are refused. A shorter one is padded with zeros, so eight digits read as that day
  // at 00:00:00, while a year alone gets month and day 00, which the encoders later reject.
  if (text.size() > 14) return false;
  std::string s(text);
  s.resize(14, '0');
  for (char c : s)
    if (!IsDigit(c)) return false;
  auto num = [&](size_t at, size_t len) {
    int32_t v = 0;
    for (size_t i = at; i < at + len; ++i) v = v * 10 + (s[i] - '0');
    return v;
  };
  f[0] = num(0, 4);
  f[1] = num(4, 2);
  f[2] = num(6, 2);
  f[3] = num(8, 2);
  f[4] = num(10, 2);
  f[5] = num(12, 2);
  return true;
}

// Before 30 December 1899 the day counts down while the time of day still
// counts forward, so the time is subtracted from a negative date.
TDateTime ComposeDateTime(TDateTime date, TDateTime time) { return date < 0 ? date - time : date + time; }

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

// Requires at <= s.size(); every caller passes an index inside the pattern.
bool StartsWithCI(std::string_view s, size_t at, std::string_view prefix) {
  if (s.size() - at < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (AsciiUpper(s[at + i]) != AsciiUpper(prefix[i])) return false;
  return true;
}

// Token kinds, stored in TToken::Kind as a uint8_t.
enum TPatternPart : uint8_t {
  ppLiteral,
  ppYear2,
  ppYear4,
  ppMonth,
  ppMonth2,
  ppMonthShort,
  ppMonthLong,
  ppDay,
  ppDay2,
  ppDayShort,
  ppDayLong,
  ppShortDate,
  ppLongDate,
  ppHour,
  ppHour2,
  ppMinute,
  ppMinute2,
  ppSecond,
  ppSecond2,
  ppMilli,
  ppMilli3,
  ppShortTime,
  ppLongTime,
  ppDateAndTime,
  ppDayHalfLocale,
  ppDayHalfLower, // am/pm
  ppDayHalfUpper, // AM/PM
  ppDayLetterLower, // a/p
  ppDayLetterUpper, // A/P
  ppDateSeparator,
  ppTimeSeparator,
};

// Per thread and per pattern type; once full, entries are overwritten in turn.
constexpr size_t kCachedPatterns = 16;

template <class T> struct TPatternCache {
  // Each entry keeps its pattern text and the parsed pattern; next is the slot to overwrite once
  // all 16 are used.
  std::vector<std::pair<std::string, std::shared_ptr<const T>>> entries;
  size_t next = 0;
};

// This thread's cache, made on its first use and freed when the thread ends
// through a key of its own; null when it cannot be kept. Not a thread_local
// object: the C library registers such an object's destructor on first use,
// and glibc ends the program when it finds no memory for that.
template <class T> TPatternCache<T> *ThreadPatternCache() {
  // A plain pointer has a trivial destructor, so declaring it registers nothing at thread exit.
  thread_local TPatternCache<T> *cache = nullptr;
  if (cache) return cache;
  struct TKey {
    pthread_key_t Key{};
    bool Made = false;
  };
  // Static initialization runs once for all threads. The key's destructor frees a thread's cache
  // when that thread ends and clears its pointer, so a later use on that thread would build a
  // fresh cache.
  static const TKey key = [] {
    TKey k;
    k.Made = ::pthread_key_create(&k.Key, [](void *mine) {
      delete static_cast<TPatternCache<T> *>(mine);
      cache = nullptr;
    }) == 0;
    return k;
  }();
  // Without a key every call returns null, and CachedPattern then parses the pattern on each call.
  if (!key.Made) return nullptr;
  auto made = std::make_unique<TPatternCache<T>>();
  // When registration fails, the unique_ptr frees the new cache on return.
  if (::pthread_setspecific(key.Key, made.get()) != 0) return nullptr;
  // Ownership passes to the key only after registration succeeded.
  cache = made.release();
  return cache;
}

// The last patterns made on this thread, so that callers that format many
// values by one pattern read it once. Entries are shared: a nested locale
// format may replace an entry while the pattern that asked is still walked.
template <class T> std::shared_ptr<const T> CachedPattern(std::string_view pattern) {
  TPatternCache<T> *cache = ThreadPatternCache<T>();
  if (!cache) return std::make_shared<const T>(pattern);
  // A linear search over at most 16 entries; the comparison is exact, so case and blanks count.
  for (const auto &entry : cache->entries)
    if (entry.first == pattern) return entry.second;
  auto made = std::make_shared<const T>(pattern);
  if (cache->entries.size() < kCachedPatterns) {
    cache->entries.emplace_back(std::string(pattern), made);
  } else {
    // Overwriting drops the cache's reference only; a caller still walking the old pattern holds
    // its own shared_ptr.
    cache->entries[cache->next] = {std::string(pattern), made};
    cache->next = (cache->next + 1) % kCachedPatterns;
  }
  return made;
}

} // namespace

void TDateTimePattern::AddLiteral(std::string_view text) {
  if (text.empty()) return;
  // Adjacent literal pieces are merged only while the last token ends at the buffer's end: adding
  // "x" and then "y" gives one token with Start 0 and Length 2.
  if (!tokens_.empty() && tokens_.back().Kind == ppLiteral &&
      tokens_.back().Start + tokens_.back().Length == literals_.size()) {
    tokens_.back().Length += static_cast<uint32_t>(text.size());
  } else {
    tokens_.push_back({ppLiteral, static_cast<uint32_t>(literals_.size()), static_cast<uint32_t>(text.size())});
  }
  literals_ += text;
}

// Two passes over the text. The first only decides twelveHour_, so a day-half code placed after
// the hours still switches them; an unmatched quote ends that scan, because the second pass copies
// the rest as a literal.
TDateTimePattern::TDateTimePattern(std::string_view pattern) {
  // A 12-hour clock when the pattern asks for a day half anywhere outside quotes.
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '\'' || c == '"') {
      size_t close = pattern.find(c, i + 1);
      if (close == std::string_view::npos) break;
      i = close;
    } else if (StartsWithCI(pattern, i, "ampm") || StartsWithCI(pattern, i, "am/pm") ||
               StartsWithCI(pattern, i, "a/p")) {
      twelveHour_ = true;
    }
  }
  auto add = [&](TPatternPart part) { tokens_.push_back({part, 0, 0}); };
  size_t i = 0;
  // Letters are matched case-insensitively as runs of one letter: "yyy" is read as a four-digit
  // year, five or more "m" as the long month name, and six or more "d" as the long date.
  while (i < pattern.size()) {
    char c = pattern[i];
    char u = AsciiUpper(c);
    if (c == '\'' || c == '"') {
      size_t close = pattern.find(c, i + 1);
      // An unmatched quote makes the rest of the pattern literal; i then passes the end and the
      // loop stops.
      if (close == std::string_view::npos) close = pattern.size();
      AddLiteral(pattern.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    size_t run = 1;
    while (i + run < pattern.size() && AsciiUpper(pattern[i + run]) == u) ++run;
    switch (u) {
    case 'Y': add(run <= 2 ? ppYear2 : ppYear4); break;
    case 'M': add(run == 1 ? ppMonth : run == 2 ? ppMonth2 : run == 3 ? ppMonthShort : ppMonthLong); break;
    case 'D':
      add(run == 1   ? ppDay
          : run == 2 ? ppDay2
          : run == 3 ? ppDayShort
          : run == 4 ? ppDayLong
          : run == 5 ? ppShortDate
                     : ppLongDate);
      break;
    case 'H': add(run == 1 ? ppHour : ppHour2); break;
    case 'N': add(run == 1 ? ppMinute : ppMinute2); break;
    case 'S': add(run == 1 ? ppSecond : ppSecond2); break;
    // One or two "z" give the unpadded millisecond; three or more give three digits.
    case 'Z': add(run < 3 ? ppMilli : ppMilli3); break;
    case 'T': add(run == 1 ? ppShortTime : ppLongTime); break;
    case 'C':
      add(ppDateAndTime);
      // Each "c", "/" and ":" is its own token, so "cc" writes the date and time twice.
      run = 1;
      break;
    case 'A': {
      // The case of the first letter picks "am"/"AM" or "a"/"A"; "ampm" takes the locale's strings
      // in either case.
      const bool lower = c == 'a';
      if (StartsWithCI(pattern, i, "ampm")) {
        add(ppDayHalfLocale);
        run = 4;
      } else if (StartsWithCI(pattern, i, "am/pm")) {
        add(lower ? ppDayHalfLower : ppDayHalfUpper);
        run = 5;
      } else if (StartsWithCI(pattern, i, "a/p")) {
        add(lower ? ppDayLetterLower : ppDayLetterUpper);
        run = 3;
      } else {
        // An "a" that starts no day-half code is copied as text.
        AddLiteral(pattern.substr(i, 1));
        run = 1;
      }
      break;
    }
    case '/':
      add(ppDateSeparator);
      run = 1;
      break;
    case ':':
      add(ppTimeSeparator);
      run = 1;
      break;
    default:
      AddLiteral(pattern.substr(i, 1));
      run = 1;
      break;
    }
    i += run;
  }
}

void TDateTimePattern::AppendParts(std::string &out, const TDateTimeParts &p, bool hasTime,
                                   const TFormatSettings &fs, int nesting) const {
  int32_t hour = p.hour;
  // Converts to the 12-hour clock: hour 0 becomes 12 and hour 13 becomes 1. Whether it is
  // afternoon is still judged by p.hour.
  if (twelveHour_) {
    hour %= 12;
    if (hour == 0) hour = 12;
  }
  // Nesting stops after two levels, so a locale format naming itself (ddddd inside
  // shortDateFormat, say) ends instead of recursing. Each nested pattern keeps its own clock
  // choice.
  auto nested = [&](const std::string &format) {
    if (nesting < 2) CachedPattern<TDateTimePattern>(format)->AppendParts(out, p, hasTime, fs, nesting + 1);
  };
  const bool pm = p.hour >= 12;
  for (const TToken &t : tokens_) {
    switch (t.Kind) {
    case ppLiteral: out.append(literals_, t.Start, t.Length); break;
    case ppYear2: AppendPadded(out, p.year % 100, 2); break;
    case ppYear4: AppendPadded(out, p.year, 4); break;
    case ppMonth: AppendPadded(out, p.month, 1); break;
    case ppMonth2: AppendPadded(out, p.month, 2); break;
    // The index relies on DecodeDateTime giving month 1..12 and dayOfWeek 1..7, Sunday first.
    case ppMonthShort: out += fs.shortMonthNames[size_t(p.month - 1)]; break;
    case ppMonthLong: out += fs.longMonthNames[size_t(p.month - 1)]; break;
    case ppDay: AppendPadded(out, p.day, 1); break;
    case ppDay2: AppendPadded(out, p.day, 2); break;
    case ppDayShort: out += fs.shortDayNames[size_t(p.dayOfWeek - 1)]; break;
    case ppDayLong: out += fs.longDayNames[size_t(p.dayOfWeek - 1)]; break;
    case ppShortDate: nested(fs.shortDateFormat); break;
    case ppLongDate: nested(fs.longDateFormat); break;
    case ppHour: AppendPadded(out, hour, 1); break;
    case ppHour2: AppendPadded(out, hour, 2); break;
    case ppMinute: AppendPadded(out, p.minute, 1); break;
    case ppMinute2: AppendPadded(out, p.minute, 2); break;
    case ppSecond: AppendPadded(out, p.second, 1); break;
    case ppSecond2: AppendPadded(out, p.second, 2); break;
    case ppMilli: AppendPadded(out, p.millisecond, 1); break;
    case ppMilli3: AppendPadded(out, p.millisecond, 3); break;
    case ppShortTime: nested(fs.shortTimeFormat); break;
    case ppLongTime: nested(fs.longTimeFormat); break;
    // With "c" the time part is written only when the value has a time of day other than exactly
    // midnight.
    case ppDateAndTime:
      nested(fs.shortDateFormat);
      if (hasTime) {
        out += ' ';
        nested(fs.longTimeFormat);
      }
      break;
    case ppDayHalfLocale: out += pm ? fs.timePMString : fs.timeAMString; break;
    case ppDayHalfLower: out += pm ? "pm" : "am"; break;
    case ppDayHalfUpper: out += pm ? "PM" : "AM"; break;
    case ppDayLetterLower: out += pm ? 'p' : 'a'; break;
    case ppDayLetterUpper: out += pm ? 'P' : 'A'; break;
    case ppDateSeparator: out += fs.dateSeparator; break;
    case ppTimeSeparator: out += fs.timeSeparator; break;
    default: break;
    }
  }
}

void TDateTimePattern::AppendTo(std::string &out, TDateTime value, const TFormatSettings &settings) const {
  TDateTimeParts parts;
  // A value that cannot be decoded appends nothing.
  if (!DecodeDateTime(value, parts)) return;
  const bool hasTime = parts.hour || parts.minute || parts.second || parts.millisecond;
  AppendParts(out, parts, hasTime, settings, 0);
}

namespace {

} // namespace

// The reference stays valid after SetFormatSettings, because the replaced value is kept in its
// retired list.
const TFormatSettings &FormatSettings() { return *CurrentSettings(); }

void SetFormatSettings(const TFormatSettings &settings) {
  // Earlier values stay alive: a caller may still hold a reference to one.
  static std::mutex lock;
  // Grows by one on every call and is never emptied.
  static std::vector<std::shared_ptr<const TFormatSettings>> retired;
  std::lock_guard<std::mutex> guard(lock);
  retired.push_back(CurrentSettings());
  CurrentSettings() = std::make_shared<const TFormatSettings>(settings);
  // The number format is updated in the same step, so numbers and dates read one locale value.
  SetNumberFormat(settings.numbers);
}

bool IsValidDate(int32_t year, int32_t month, int32_t day) {
  static const int32_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  // Gregorian rule: 1900 is not a leap year, 2000 is.
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= days[month - 1] + ((month == 2 && leap) ? 1 : 0);
}

bool IsValidTime(int32_t hour, int32_t minute, int32_t second) {
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

bool TryEncodeDate(int32_t year, int32_t month, int32_t day, TDateTime &value) {
  if (!IsValidDate(year, month, day)) return false;
  // The value's day is the Unix-based day count plus 25569.
  value = static_cast<double>(DaysFromCivil(year, month, day) + unixEpochDay);
  return true;
}

bool TryEncodeTime(int32_t hour, int32_t minute, int32_t second, int32_t millisecond, TDateTime &value) {
  if (!IsValidTime(hour, minute, second) || millisecond < 0 || millisecond > 999) return false;
  // Milliseconds of the day divided by a day's milliseconds: 12:00:00.000 gives 43200000 /
  // 86400000 = 0.5. The largest product, 86399999, fits in 32 bits.
  value = double(((hour * 60 + minute) * 60 + second) * 1000 + millisecond) / double(msPerDay);
  return true;
}

bool DecodeDateTime(TDateTime value, TDateTimeParts &parts) {
  int64_t day = 0, ms = 0;
  if (!SplitValue(value, day, ms)) return false;
  CivilFromDays(day - unixEpochDay, parts.year, parts.month, parts.day);
  if (parts.year < 1 || parts.year > 9999) return false;
  parts.hour = static_cast<int32_t>(ms / 3600000);
  parts.minute = static_cast<int32_t>(ms / 60000 % 60);
  parts.second = static_cast<int32_t>(ms / 1000 % 60);
  parts.millisecond = static_cast<int32_t>(ms % 1000);
  // Day 0 of the Unix count was a Thursday, hence + 4, which maps Sunday to 0. C++ % keeps the
  // sign, so negatives are corrected: value 0 gives (-25569 + 4) % 7 = -1, then 6, dayOfWeek 7,
  // Saturday.
  int64_t wd = (day - unixEpochDay + 4) % 7; // 1970-01-01 was a Thursday
  if (wd < 0) wd += 7;
  parts.dayOfWeek = static_cast<int32_t>(wd + 1);
  return true;
}

std::string DateTimeToYYYYMMDDHHNNSS(TDateTime value) {
  // "mm" is the month and "nn" the minutes; an undecodable value gives the empty text.
  return FormatDateTimeByPattern("yyyymmddhhnnss", value);
}

TDateTime YYYYMMDDHHNNSSToDateTime(std::string_view text, TDateTime defaultValue) {
  int32_t f[6];
  if (!ReadFourteen(text, f)) return defaultValue;
  TDateTime d = 0, t = 0;
  // Any field out of range, in the date or the time, gives the default.
  if (!TryEncodeDate(f[0], f[1], f[2], d) || !TryEncodeTime(f[3], f[4], f[5], 0, t)) return defaultValue;
  return ComposeDateTime(d, t);
}

std::string YYYYMMDDHHNNSSToReadable(std::string_view text) {
  int32_t f[6];
  // The fields are only checked for digits, not for range, so a month 13 is copied as it is.
  if (!ReadFourteen(text, f)) return {};
  std::string out;
  const char *const separators[6] = {"", "-", "-", " ", ":", ":"};
  for (int k = 0; k < 6; ++k) {
    out += separators[k];
    AppendPadded(out, f[k], k == 0 ? 4 : 2);
  }
  return out;
}

TDateTime ParseDateTimeISO(std::string_view rawText) {
  const std::string trimmed = Trim(rawText);
  const std::string_view text = trimmed;
  TDateTime result = 0;
  // Fixed positions: year 0..3, month 5..6, day 8..9, and the separators are not checked. A number
  // that cannot be read gives 0, while an invalid date leaves the result at 0, which the time may
  // still be added to.
  if (text.size() >= 10) {
    int32_t y, m, d;
    if (!TryStrToInt(text.substr(0, 4), y) || !TryStrToInt(text.substr(5, 2), m) ||
        !TryStrToInt(text.substr(8, 2), d))
      return 0;
    TDateTime date = 0;
    if (TryEncodeDate(y, m, d, date)) result = date;
  }
  // Only a text of exactly 19 characters has its time read, at 11, 14 and 17; a longer text keeps
  // only its date.
  if (text.size() == 19) {
    int32_t h, n, s;
    TDateTime time = 0;
    if (TryStrToInt(text.substr(11, 2), h) && TryStrToInt(text.substr(14, 2), n) &&
        TryStrToInt(text.substr(17, 2), s) && TryEncodeTime(h, n, s, 0, time))
      result = ComposeDateTime(result, time);
  }
  return result;
}

TDateTime ParseDateTimeByPattern(std::string_view text, std::string_view pattern, TDateTime defaultValue) {
  if (text.empty() || pattern.empty()) return defaultValue;
  // The order of fields comes from the lowercase letters of the pattern, with adjacent repeats
  // collapsed: "dd.mm.yyyy hh:nn" gives "dmyhn".
  std::string fields;
  for (char c : pattern)
    if ((c == 'y' || c == 'm' || c == 'd' || c == 'h' || c == 'n' || c == 's') && (fields.empty() || fields.back() != c))
      fields += c;
  // Each run of digits in the text is one number; everything between runs is ignored.
  std::vector<std::string_view> runs;
  for (size_t i = 0; i < text.size();) {
    if (!IsDigit(text[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < text.size() && IsDigit(text[j])) ++j;
    runs.push_back(text.substr(i, j - i));
    i = j;
  }
  // The counts must match: "15.03.2021 10:20" against the pattern above gives five runs, d 15, m
  // 3, y 2021, h 10, n 20, and s stays 0.
  if (runs.size() != fields.size()) return defaultValue;
  int32_t y = 0, m = 0, d = 0, h = 0, n = 0, s = 0;
  for (size_t k = 0; k < runs.size(); ++k) {
    int32_t v = 0;
    if (!TryStrToInt(runs[k], v)) return defaultValue; // more digits than 32 bits hold
    switch (fields[k]) {
    case 'y': y = v; break;
    case 'm': m = v; break;
    case 'd': d = v; break;
    case 'h': h = v; break;
    case 'n': n = v; break;
    default: s = v; break;
    }
  }
  TDateTime date = 0, time = 0;
  // A field missing from the pattern stays 0, so a pattern without a day or a month never encodes.
  if (!TryEncodeDate(y, m, d, date) || !TryEncodeTime(h, n, s, 0, time)) return defaultValue;
  return ComposeDateTime(date, time);
}

bool IsValidDateText(std::string_view text, std::string_view separator) {
  // Exactly ten characters, year first, the one-character separator at positions 4 and 7.
  if (text.size() != 10 || separator.size() != 1 || text[4] != separator[0] || text[7] != separator[0]) return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!IsDigit(text[i])) return false;
  auto num = [&](size_t at, size_t len) {
    int32_t v = 0;
    for (size_t i = at; i < at + len; ++i) v = v * 10 + (text[i] - '0');
    return v;
  };
  return IsValidDate(num(0, 4), num(5, 2), num(8, 2));
}

std::string SecondsToHMS(int32_t seconds, std::string_view separator) {
  int64_t s = seconds;
  std::string out;
  // Hours do not wrap at 24 and take at least two digits: 90061 gives "25:01:01".
  AppendPadded(out, s / 3600, 2);
  out += separator;
  AppendPadded(out, s % 3600 / 60, 2);
  out += separator;
  AppendPadded(out, s % 60, 2);
  return out;
}

std::string SecondsToMSOrHMS(int32_t seconds, std::string_view separator) {
  // Below an hour only minutes and seconds are written: 125 gives "02:05".
  if (seconds >= 3600) return SecondsToHMS(seconds, separator);
  int64_t s = seconds;
  std::string out;
  AppendPadded(out, s / 60, 2);
  out += separator;
  AppendPadded(out, s % 60, 2);
  return out;
}

std::string SecondsToMSOrHMSWithMS(double seconds, std::string_view separator) {
  // The bound keeps the whole seconds inside int32 for the cast below.
  if (!std::isfinite(seconds) || std::fabs(seconds) > 2e9) return {};
  double whole = std::trunc(seconds);
  int64_t ms = static_cast<int64_t>(std::nearbyint((seconds - whole) * 1000.0));
  int64_t s = static_cast<int64_t>(whole);
  // A fraction that rounds to a whole second carries into the seconds.
  if (ms >= 1000 || ms <= -1000) {
    s += ms / 1000;
    ms %= 1000;
  }
  std::string out = SecondsToMSOrHMS(static_cast<int32_t>(s), separator);
  out += separator;
  AppendPadded(out, ms, 3);
  return out;
}

std::string SecondsToTimeText(double seconds, bool withMilliseconds, std::string_view separator) {
  if (withMilliseconds) return SecondsToMSOrHMSWithMS(seconds, separator);
  if (!std::isfinite(seconds) || std::fabs(seconds) > 2e9) return {};
  // nearbyint follows the current rounding mode, which by default rounds ties to even.
  return SecondsToMSOrHMS(static_cast<int32_t>(std::nearbyint(seconds)), separator);
}

std::string FormatDateTimeByPattern(std::string_view pattern, TDateTime value, const TFormatSettings &settings) {
  std::string out;
  // One cache and one parse serve every value formatted with the same pattern on this thread.
  CachedPattern<TDateTimePattern>(pattern)->AppendTo(out, value, settings);
  return out;
}

std::string WithoutDayHalf(std::string_view pattern) {
  std::string out;
  bool dropped = false;
  for (size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (c == '\'' || c == '"') {
      // Quoted text is copied with its quotes; an unmatched quote copies the rest of the pattern.
      const size_t close = std::min(pattern.find(c, i + 1), pattern.size() - 1);
      out.append(pattern.substr(i, close + 1 - i));
      i = close + 1;
      dropped = false;
      continue;
    }
    size_t marker = 0;
    // Codes are matched in any case; "ampm" and "am/pm" never match at the same place.
    for (std::string_view code : {"ampm", "am/pm", "a/p"})
      if (StartsWithCI(pattern, i, code)) marker = code.size();
    if (marker != 0) {
      // One run of blanks goes with it: those before it, unless it stands
      // right before the next field; at the start, those after it.
      i += marker;
      // Examples: "hh:nn ampm" drops the blank before the code and gives "hh:nn"; "ampm hh:nn"
      // leaves out empty, so dropped skips the blank after it and also gives "hh:nn".
      if (i == pattern.size() || pattern[i] == ' ')
        while (!out.empty() && out.back() == ' ') out.pop_back();
      dropped = out.empty();
      continue;
    }
    if (!(dropped && c == ' ')) {
      out += c;
      dropped = false;
    }
    ++i;
  }
  return out;
}

std::string PrepareDateFormatPattern(std::string_view pattern) {
  std::string s;
  // Only single quotes are tracked, in both passes; double quotes do not protect an "a" or a
  // slash.
  if (pattern.find_first_of("aA") != std::string_view::npos) {
    bool inQuote = false;
    for (char c : pattern) {
      if (c == '\'') inQuote = !inQuote;
      if (!inQuote && (c == 'a' || c == 'A')) continue;
      s += c;
    }
  } else {
    s = pattern;
  }
  // A slash inside quotes is already literal; quoting it again would open
  // the quotes around it and expose it to the locale's date separator.
  std::string out;
  bool inQuote = false;
  for (char c : s) {
    if (c == '\'') inQuote = !inQuote;
    // "dd/mm/yyyy" becomes "dd'/'mm'/'yyyy", so the slash is printed as itself rather than as the
    // locale's date separator.
    if (c == '/' && !inQuote)
      out += "'/'";
    else
      out += c;
  }
  return out;
}

TDateTimeCustomPattern::TDateTimeCustomPattern(std::string_view pattern) {
  std::string key;
  // The key ignores case and blanks, so "unix timestamp" selects the Unix form.
  for (char c : pattern)
    if (c != ' ') key += AsciiUpper(c);
  if (key == "UNIXTIMESTAMP" || key == "UNIX")
    special_ = 1;
  else if (key == "MACTIMESTAMP" || key == "MAC")
    special_ = 2;
  else if (key == "JULIANDATE" || key == "JD")
    special_ = 3;
  else
    pattern_ = TDateTimePattern(PrepareDateFormatPattern(pattern));
}

void TDateTimeCustomPattern::AppendTo(std::string &out, TDateTime value, const TFormatSettings &settings) const {
  if (special_ == 0) {
    pattern_.AppendTo(out, value, settings);
    return;
  }
  if (!std::isfinite(value) || std::fabs(value) > 1e7) return;
  if (special_ == 1) {
    // Whole seconds since 1970, rounded: value 25570.5 gives 86400 * 1.5 = 129600.
    AppendPadded(out, static_cast<int64_t>(std::nearbyint((value - double(unixEpochDay)) * 86400.0)), 1);
  } else if (special_ == 2) {
    // The distance from the Mac epoch is rounded to milliseconds, then only whole seconds are
    // written.
    const int64_t ms = std::llround(std::fabs(value - double(macEpochDay)) * double(msPerDay));
    AppendPadded(out, ms / 1000, 1);
  } else {
    // to_chars ignores the C library's locale, which a GUI toolkit sets from
    // the environment; the separator comes from the program's settings.
    char buf[64];
    // Five decimals; the point is swapped below for the settings' decimal separator.
    const auto written = std::to_chars(buf, buf + sizeof buf, DateToJulianDate(value), std::chars_format::fixed, 5);
    if (written.ec != std::errc()) return;
    const std::string_view s(buf, static_cast<size_t>(written.ptr - buf));
    const size_t point = s.find('.');
    out += s.substr(0, point);
    if (point != std::string_view::npos) {
      out += settings.numbers.decimalSeparator;
      out += s.substr(point + 1);
    }
  }
}

std::string FormatDateTimeCustom(std::string_view pattern, TDateTime value, const TFormatSettings &settings) {
  std::string out;
  // A cache apart from the one for plain patterns, since each template type has its own.
  CachedPattern<TDateTimeCustomPattern>(pattern)->AppendTo(out, value, settings);
  return out;
}

double DateToJulianDate(TDateTime value) {
  int64_t day = 0, ms = 0;
  if (!SplitValue(value, day, ms)) return 0;
  int32_t Y, M, D;
  CivilFromDays(day - unixEpochDay, Y, M, D);
  int64_t a = (14 - M) / 12;
  int64_t y = Y + 4800 - a;
  int64_t m = M + 12 * a - 3;
  // Julian day number of the Gregorian date, whose day starts at noon, hence the - 0.5. Value 0
  // gives JDN 2415019 and so 2415018.5; an unreadable value gives 0.
  int64_t jdn = D + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
  return double(jdn) - 0.5 + double(ms) / double(msPerDay);
}

} // namespace ombrix
