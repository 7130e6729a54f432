#include "base/OBLDateTime.h"

#include "base/OBLBasic.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace ombrix {

namespace {

constexpr int64_t msPerDay = 86400000;
constexpr int64_t unixEpochDay = 25569; // 1970-01-01 as a day number
constexpr int64_t macEpochDay = 1462;   // 1904-01-01


bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Zero-padded decimal with at least the given number of digits; a minus sign
// goes in front of the padding.
std::string Pad(int64_t v, int digits) {
  std::string s = std::to_string(v < 0 ? -v : v);
  if (static_cast<int>(s.size()) < digits) s.insert(0, size_t(digits) - s.size(), '0');
  return v < 0 ? "-" + s : s;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int32_t &year, int32_t &month, int32_t &day) {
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
  if (!std::isfinite(value) || std::fabs(value) > 1e7) return false;
  double whole = std::trunc(value);
  day = static_cast<int64_t>(whole);
  ms = std::llround(std::fabs(value - whole) * double(msPerDay));
  if (ms >= msPerDay) {
    ms -= msPerDay;
    day += value >= 0 ? 1 : 0;
  }
  return true;
}

std::shared_ptr<const TFormatSettings> &CurrentSettings() {
  static std::shared_ptr<const TFormatSettings> current = std::make_shared<TFormatSettings>();
  return current;
}

// Reads the 14-digit form after padding a shorter text with zeros.
bool ReadFourteen(std::string_view text, int32_t (&f)[6]) {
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

bool StartsWithCI(std::string_view s, size_t at, std::string_view prefix) {
  if (s.size() - at < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (AsciiUpper(s[at + i]) != AsciiUpper(prefix[i])) return false;
  return true;
}

void FormatInto(std::string &out, std::string_view pattern, const TDateTimeParts &p, bool hasTime,
                const TFormatSettings &fs, int nesting) {
  // A 12-hour clock when the pattern asks for a day half anywhere outside quotes.
  bool twelveHour = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '\'' || c == '"') {
      size_t close = pattern.find(c, i + 1);
      if (close == std::string_view::npos) break;
      i = close;
    } else if (StartsWithCI(pattern, i, "ampm") || StartsWithCI(pattern, i, "am/pm") ||
               StartsWithCI(pattern, i, "a/p")) {
      twelveHour = true;
    }
  }
  int32_t hour = p.hour;
  if (twelveHour) {
    hour %= 12;
    if (hour == 0) hour = 12;
  }
  auto nested = [&](const std::string &fmt) {
    if (nesting < 2) FormatInto(out, fmt, p, hasTime, fs, nesting + 1);
  };

  size_t i = 0;
  while (i < pattern.size()) {
    char c = pattern[i];
    char u = AsciiUpper(c);
    if (c == '\'' || c == '"') {
      size_t close = pattern.find(c, i + 1);
      if (close == std::string_view::npos) close = pattern.size();
      out += pattern.substr(i + 1, close - i - 1);
      i = close + 1;
      continue;
    }
    size_t run = 1;
    while (i + run < pattern.size() && AsciiUpper(pattern[i + run]) == u) ++run;
    switch (u) {
    case 'Y':
      out += run <= 2 ? Pad(p.year % 100, 2) : Pad(p.year, 4);
      break;
    case 'M':
      if (run == 1)
        out += std::to_string(p.month);
      else if (run == 2)
        out += Pad(p.month, 2);
      else if (run == 3)
        out += fs.shortMonthNames[size_t(p.month - 1)];
      else
        out += fs.longMonthNames[size_t(p.month - 1)];
      break;
    case 'D':
      if (run == 1)
        out += std::to_string(p.day);
      else if (run == 2)
        out += Pad(p.day, 2);
      else if (run == 3)
        out += fs.shortDayNames[size_t(p.dayOfWeek - 1)];
      else if (run == 4)
        out += fs.longDayNames[size_t(p.dayOfWeek - 1)];
      else if (run == 5)
        nested(fs.shortDateFormat);
      else
        nested(fs.longDateFormat);
      break;
    case 'H':
      out += run == 1 ? std::to_string(hour) : Pad(hour, 2);
      break;
    case 'N':
      out += run == 1 ? std::to_string(p.minute) : Pad(p.minute, 2);
      break;
    case 'S':
      out += run == 1 ? std::to_string(p.second) : Pad(p.second, 2);
      break;
    case 'Z':
      out += run < 3 ? std::to_string(p.millisecond) : Pad(p.millisecond, 3);
      break;
    case 'T':
      nested(run == 1 ? fs.shortTimeFormat : fs.longTimeFormat);
      break;
    case 'C':
      nested(fs.shortDateFormat);
      if (hasTime) {
        out += ' ';
        nested(fs.longTimeFormat);
      }
      run = 1;
      break;
    case 'A': {
      bool pm = p.hour >= 12;
      bool lower = c == 'a';
      if (StartsWithCI(pattern, i, "ampm")) {
        out += pm ? fs.timePMString : fs.timeAMString;
        run = 4;
      } else if (StartsWithCI(pattern, i, "am/pm")) {
        out += pm ? (lower ? "pm" : "PM") : (lower ? "am" : "AM");
        run = 5;
      } else if (StartsWithCI(pattern, i, "a/p")) {
        out += pm ? (lower ? "p" : "P") : (lower ? "a" : "A");
        run = 3;
      } else {
        out += c;
        run = 1;
      }
      break;
    }
    case '/':
      out += fs.dateSeparator;
      run = 1;
      break;
    case ':':
      out += fs.timeSeparator;
      run = 1;
      break;
    default:
      out += c;
      run = 1;
      break;
    }
    i += run;
  }
}

} // namespace

const TFormatSettings &FormatSettings() { return *CurrentSettings(); }

void SetFormatSettings(const TFormatSettings &settings) {
  // Earlier values stay alive: a caller may still hold a reference to one.
  static std::mutex lock;
  static std::vector<std::shared_ptr<const TFormatSettings>> retired;
  std::lock_guard<std::mutex> guard(lock);
  retired.push_back(CurrentSettings());
  CurrentSettings() = std::make_shared<const TFormatSettings>(settings);
  SetNumberFormat(settings.numbers);
}

bool IsValidDate(int32_t year, int32_t month, int32_t day) {
  static const int32_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= days[month - 1] + ((month == 2 && leap) ? 1 : 0);
}

bool IsValidTime(int32_t hour, int32_t minute, int32_t second) {
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

bool TryEncodeDate(int32_t year, int32_t month, int32_t day, TDateTime &value) {
  if (!IsValidDate(year, month, day)) return false;
  value = static_cast<double>(DaysFromCivil(year, month, day) + unixEpochDay);
  return true;
}

bool TryEncodeTime(int32_t hour, int32_t minute, int32_t second, int32_t millisecond, TDateTime &value) {
  if (!IsValidTime(hour, minute, second) || millisecond < 0 || millisecond > 999) return false;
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
  int64_t wd = (day - unixEpochDay + 4) % 7; // 1970-01-01 was a Thursday
  if (wd < 0) wd += 7;
  parts.dayOfWeek = static_cast<int32_t>(wd + 1);
  return true;
}

std::string DateTimeToYYYYMMDDHHNNSS(TDateTime value) {
  return FormatDateTimeByPattern("yyyymmddhhnnss", value);
}

TDateTime YYYYMMDDHHNNSSToDateTime(std::string_view text, TDateTime defaultValue) {
  int32_t f[6];
  if (!ReadFourteen(text, f)) return defaultValue;
  TDateTime d = 0, t = 0;
  if (!TryEncodeDate(f[0], f[1], f[2], d) || !TryEncodeTime(f[3], f[4], f[5], 0, t)) return defaultValue;
  return ComposeDateTime(d, t);
}

std::string YYYYMMDDHHNNSSToReadable(std::string_view text) {
  int32_t f[6];
  if (!ReadFourteen(text, f)) return {};
  return Pad(f[0], 4) + "-" + Pad(f[1], 2) + "-" + Pad(f[2], 2) + " " + Pad(f[3], 2) + ":" + Pad(f[4], 2) + ":" +
         Pad(f[5], 2);
}

TDateTime ParseDateTimeISO(std::string_view rawText) {
  const std::string trimmed = Trim(rawText);
  const std::string_view text = trimmed;
  TDateTime result = 0;
  if (text.size() >= 10) {
    int32_t y, m, d;
    if (!TryStrToInt(text.substr(0, 4), y) || !TryStrToInt(text.substr(5, 2), m) ||
        !TryStrToInt(text.substr(8, 2), d))
      return 0;
    TDateTime date = 0;
    if (TryEncodeDate(y, m, d, date)) result = date;
  }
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
  std::string fields;
  for (char c : pattern)
    if ((c == 'y' || c == 'm' || c == 'd' || c == 'h' || c == 'n' || c == 's') && (fields.empty() || fields.back() != c))
      fields += c;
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
  if (!TryEncodeDate(y, m, d, date) || !TryEncodeTime(h, n, s, 0, time)) return defaultValue;
  return ComposeDateTime(date, time);
}

bool IsValidDateText(std::string_view text, std::string_view separator) {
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
  std::string out = Pad(s / 3600, 2);
  out += separator;
  out += Pad(s % 3600 / 60, 2);
  out += separator;
  out += Pad(s % 60, 2);
  return out;
}

std::string SecondsToMSOrHMS(int32_t seconds, std::string_view separator) {
  if (seconds >= 3600) return SecondsToHMS(seconds, separator);
  int64_t s = seconds;
  std::string out = Pad(s / 60, 2);
  out += separator;
  out += Pad(s % 60, 2);
  return out;
}

std::string SecondsToMSOrHMSWithMS(double seconds, std::string_view separator) {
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
  out += Pad(ms, 3);
  return out;
}

std::string SecondsToTimeText(double seconds, bool withMilliseconds, std::string_view separator) {
  if (withMilliseconds) return SecondsToMSOrHMSWithMS(seconds, separator);
  if (!std::isfinite(seconds) || std::fabs(seconds) > 2e9) return {};
  return SecondsToMSOrHMS(static_cast<int32_t>(std::nearbyint(seconds)), separator);
}

std::string FormatDateTimeByPattern(std::string_view pattern, TDateTime value, const TFormatSettings &settings) {
  TDateTimeParts parts;
  if (!DecodeDateTime(value, parts)) return {};
  std::string out;
  bool hasTime = parts.hour || parts.minute || parts.second || parts.millisecond;
  FormatInto(out, pattern, parts, hasTime, settings, 0);
  return out;
}

std::string PrepareDateFormatPattern(std::string_view pattern) {
  std::string s;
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
    if (c == '/' && !inQuote)
      out += "'/'";
    else
      out += c;
  }
  return out;
}

std::string FormatDateTimeCustom(std::string_view pattern, TDateTime value, const TFormatSettings &settings) {
  std::string key;
  for (char c : pattern)
    if (c != ' ') key += AsciiUpper(c);
  if (key == "UNIXTIMESTAMP" || key == "UNIX") {
    if (!std::isfinite(value) || std::fabs(value) > 1e7) return {};
    return std::to_string(static_cast<int64_t>(std::nearbyint((value - double(unixEpochDay)) * 86400.0)));
  }
  if (key == "MACTIMESTAMP" || key == "MAC") {
    if (!std::isfinite(value) || std::fabs(value) > 1e7) return {};
    int64_t ms = std::llround(std::fabs(value - double(macEpochDay)) * double(msPerDay));
    return std::to_string(ms / 1000);
  }
  if (key == "JULIANDATE" || key == "JD") {
    if (!std::isfinite(value) || std::fabs(value) > 1e7) return {};
    // to_chars ignores the C library's locale, which a GUI toolkit sets from
    // the environment; the separator comes from the program's settings.
    char buf[64];
    const auto written = std::to_chars(buf, buf + sizeof buf, DateToJulianDate(value), std::chars_format::fixed, 5);
    if (written.ec != std::errc()) return {};
    std::string s(buf, written.ptr);
    const size_t point = s.find('.');
    if (point != std::string::npos) s.replace(point, 1, settings.numbers.decimalSeparator);
    return s;
  }
  return FormatDateTimeByPattern(PrepareDateFormatPattern(pattern), value, settings);
}

double DateToJulianDate(TDateTime value) {
  int64_t day = 0, ms = 0;
  if (!SplitValue(value, day, ms)) return 0;
  int32_t Y, M, D;
  CivilFromDays(day - unixEpochDay, Y, M, D);
  int64_t a = (14 - M) / 12;
  int64_t y = Y + 4800 - a;
  int64_t m = M + 12 * a - 3;
  int64_t jdn = D + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
  return double(jdn) - 0.5 + double(ms) / double(msPerDay);
}

} // namespace ombrix
