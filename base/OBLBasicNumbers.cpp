/*
 * Converts between numbers and text: parses signed decimal and base-prefixed integers, checks and
 * parses decimal texts with a chosen decimal separator, and formats fixed-point numbers, file
 * sizes, image resolutions, ratios and spreadsheet column names. Every overload without a
 * TNumberFormat argument reads the process-wide gNumberFormat, so SetNumberFormat has to run first
 * if the locale's separators are wanted. Number output goes through FormatFixed, which lets
 * std::to_chars write the digits and then swaps in the format's separators. Decimal input is first
 * rewritten into a plain "."-based text by NormaliseFloatText and then read by std::from_chars.
 */
#include "base/OBLBasicNumbers.h"

#include "base/OBLBasicStrings.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <utility>

namespace ombrix {

namespace {

// Shared by every overload without an explicit format; until SetNumberFormat replaces it, it holds
// the defaults "." and ",".
TNumberFormat gNumberFormat;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Fixed-point text with the given separators; std::to_chars keeps the C
// library's process locale out of it.
std::string FormatFixed(double value, int32_t decimals, bool thousands, const TNumberFormat &format) {
  if (!std::isfinite(value)) return {};
  if (decimals < 0) decimals = 0;
  // With at most 30 decimals, 400 bytes hold the fixed form of any finite double: up to 309
  // integer digits, a sign, a point and 30 decimals.
  if (decimals > 30) decimals = 30;
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::fixed, decimals);
  if (res.ec != std::errc()) return {};
  std::string_view raw(buf, static_cast<size_t>(res.ptr - buf));
  std::string out;
  // The sign is moved out first so that grouping counts only digits: -1234567.5 with "," grouping
  // gives "-1,234,567.5".
  if (!raw.empty() && raw[0] == '-') {
    out.push_back('-');
    raw.remove_prefix(1);
  }
  const size_t dot = raw.find('.');
  const std::string_view whole = raw.substr(0, dot);
  for (size_t i = 0; i < whole.size(); ++i) {
    // A separator goes before a digit when the number of digits from it to the end is a multiple
    // of three: in "1234567" that happens at i = 1 (six left) and at i = 4 (three left).
    if (thousands && i > 0 && (whole.size() - i) % 3 == 0) out += format.thousandsSeparator;
    out.push_back(whole[i]);
  }
  // With 0 decimals to_chars writes no point, so no decimal separator is added.
  if (dot != std::string_view::npos) {
    out += format.decimalSeparator;
    out.append(raw.substr(dot + 1));
  }
  return out;
}

// 1024 to the power k, so k = 2 gives 1048576; callers pass only 0 to 4, so the shift is at most
// 40.
int64_t UnitDivisor(int32_t k) { return int64_t{1} << (10 * k); }

// Indexed by the same k as UnitDivisor, from bytes (0) to terabytes (4).
constexpr const char *kUnitTexts[] = {" Byte", " KB", " MB", " GB", " TB"};

} // namespace

// The locale object built from the environment is separate from the one setlocale controls, and it
// is freed before returning.
TNumberFormat NumberFormatFromLocale() {
  TNumberFormat result{".", ""};
  locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (!loc) return result;
  const char *dec = nl_langinfo_l(RADIXCHAR, loc);
  const char *thou = nl_langinfo_l(THOUSEP, loc);
  if (dec && *dec) result.decimalSeparator = dec;
  if (thou) result.thousandsSeparator = thou;
  // A thousands separator equal to the decimal one is dropped, so that parsing and grouping cannot
  // mix them up.
  if (result.thousandsSeparator == result.decimalSeparator) result.thousandsSeparator.clear();
  freelocale(loc);
  return result;
}

void SetNumberFormat(const TNumberFormat &format) { gNumberFormat = format; }

const TNumberFormat &GetNumberFormat() { return gNumberFormat; }

bool TryStrToInt64(std::string_view text, int64_t &value) {
  value = 0;
  size_t p = 0;
  while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
  // A text of only blanks, or only a sign, fails; trailing blanks fail too, because every later
  // byte must be a digit.
  if (p >= text.size()) return false;
  uint64_t magnitude = 0;
  // The negative limit is one larger, so that "-9223372036854775808" parses.
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  for (; p < text.size(); ++p) {
    if (!IsDigit(text[p])) return false;
    const auto digit = static_cast<uint64_t>(text[p] - '0');
    // magnitude * 10 + digit stays within limit exactly when magnitude <= (limit - digit) / 10;
    // for a positive text, 922337203685477580 followed by 7 passes and followed by 8 fails.
    if (magnitude > (limit - digit) / 10) return false;
    magnitude = magnitude * 10 + digit;
  }
  // 0 - magnitude wraps in unsigned arithmetic, so a magnitude of 2^63 becomes INT64_MIN with no
  // signed overflow.
  value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

bool TryStrToInt(std::string_view text, int32_t &value) {
  value = 0;
  int64_t v = 0;
  // The 64-bit parse followed by a range check gives the 32-bit limits; value stays 0 on any
  // failure.
  if (!TryStrToInt64(text, v) || v > INT32_MAX || v < INT32_MIN) return false;
  value = static_cast<int32_t>(v);
  return true;
}

bool TryStrToIntPrefixed(std::string_view text, int32_t &value) {
  value = 0;
  size_t p = 0;
  while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
  uint32_t base = 10;
  if (p < text.size()) {
    const char c = text[p];
    if (c == '$' || c == 'x' || c == 'X') {
      base = 16;
      ++p;
    } else if (c == '&') {
      base = 8;
      ++p;
    } else if (c == '%') {
      base = 2;
      ++p;
    } else if (c == '0' && p + 1 < text.size() && (text[p + 1] == 'x' || text[p + 1] == 'X')) {
      base = 16;
      p += 2;
    }
  }
  // No prefix was taken, so the whole text is parsed again from its start, which keeps decimal
  // texts under exactly TryStrToInt's rules; "017" is decimal 17.
  if (base == 10) return TryStrToInt(text, value);
  // A bare prefix such as "$" or "-0x" has no digits and fails.
  if (p >= text.size()) return false;
  uint64_t magnitude = 0;
  for (; p < text.size(); ++p) {
    const char c = text[p];
    // 16 marks a byte that is not a hex digit; it fails digit >= base in every base, as do "8" in
    // octal and "2" in binary.
    uint32_t digit = 16;
    if (c >= '0' && c <= '9')
      digit = uint32_t(c - '0');
    else if (c >= 'a' && c <= 'f')
      digit = uint32_t(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      digit = uint32_t(c - 'A' + 10);
    if (digit >= base) return false;
    magnitude = magnitude * base + digit;
    // Because the check runs after each digit, magnitude is below 2^32 before the next
    // multiplication, so the product stays far inside 64 bits.
    if (magnitude > UINT32_MAX) return false;
  }
  // A negative prefixed value must fit as it stands; a positive one fills
  // the 32 bits as an unsigned pattern.
  if (negative && magnitude > uint64_t{1} << 31) return false;
  // A negative magnitude is at most 2^31, so "-$80000000" gives INT32_MIN; a positive one keeps
  // its bit pattern, so "$80000000" also gives INT32_MIN.
  value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude))
                   : static_cast<int32_t>(static_cast<uint32_t>(magnitude));
  return true;
}

bool IsIntegerText(std::string_view text) {
  int32_t v;
  return TryStrToInt(text, v);
}

int32_t StrToIntDef(std::string_view text, int32_t defaultValue) {
  int32_t v;
  return TryStrToInt(text, v) ? v : defaultValue;
}

namespace {

// Checks the float grammar and gives the text with "." as decimal point.
bool NormaliseFloatText(std::string_view text, const TNumberFormat &format, std::string &plain) {
  // Leading blanks are not accepted here; the separator may be several bytes and is matched whole.
  // Digits may stand on either side of it ("5." and ".5" pass), but a lone separator fails.
  plain.clear();
  size_t p = 0;
  // std::from_chars refuses a leading "+", so only "-" is copied.
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
    if (text[p] == '-') plain.push_back('-');
    ++p;
  }
  bool digits = false, separator = false;
  const std::string &sep = format.decimalSeparator;
  while (p < text.size()) {
    if (IsDigit(text[p])) {
      plain.push_back(text[p++]);
      digits = true;
    } else if (!separator && !sep.empty() && text.substr(p, sep.size()) == sep) {
      plain.push_back('.');
      p += sep.size();
      separator = true;
    } else {
      break;
    }
  }
  if (!digits) return false;
  if (p < text.size() && (text[p] == 'e' || text[p] == 'E')) {
    plain.push_back('e');
    ++p;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) plain.push_back(text[p++]);
    bool expDigits = false;
    while (p < text.size() && IsDigit(text[p])) {
      plain.push_back(text[p++]);
      expDigits = true;
    }
    // An "e" needs at least one digit after its optional sign: "1e" and "1e+" fail.
    if (!expDigits) return false;
  }
  return p == text.size();
}

bool ParseFloat(std::string_view text, const TNumberFormat &format, double &value) {
  value = 0;
  std::string plain;
  if (!NormaliseFloatText(text, format, plain)) return false;
  double v = 0;
  const auto res = std::from_chars(plain.data(), plain.data() + plain.size(), v, std::chars_format::general);
  // An out-of-range text fails through ec; value stays 0 unless the whole plain text converts to a
  // finite number.
  if (res.ec != std::errc() || res.ptr != plain.data() + plain.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

} // namespace

bool IsFloatText(std::string_view text, const TNumberFormat &format) {
  double v;
  return ParseFloat(text, format, v);
}

bool IsFloatText(std::string_view text) { return IsFloatText(text, GetNumberFormat()); }

bool TryStrToFloatAnySep(std::string_view text, double &value, const TNumberFormat &format) {
  // After trimming, the first occurrence of the other separator is rewritten to the format's one:
  // with a "," format, "3.5" becomes "3,5", and with a "." format, "3,5" becomes "3.5".
  std::string s = Trim(text);
  const bool commaLocale = format.decimalSeparator == ",";
  const char from = commaLocale ? '.' : ',';
  const char to = commaLocale ? ',' : '.';
  const size_t pos = s.find(from);
  if (pos != std::string::npos) s[pos] = to;
  return ParseFloat(s, format, value);
}

bool TryStrToFloatAnySep(std::string_view text, double &value) {
  return TryStrToFloatAnySep(text, value, GetNumberFormat());
}

double StrToFloatAnySep(std::string_view text, double defaultValue, const TNumberFormat &format) {
  double v;
  return TryStrToFloatAnySep(text, v, format) ? v : defaultValue;
}

double StrToFloatAnySep(std::string_view text, double defaultValue) {
  return StrToFloatAnySep(text, defaultValue, GetNumberFormat());
}

int32_t BoolToInt(bool value) { return value ? 1 : 0; }

std::string BoolToStr01(bool value) { return value ? "1" : "0"; }

std::string FormatFileSize(int64_t size, const TNumberFormat &format) {
  // The unit follows the number of characters in the decimal text: 1500 has four, so k = 1 and
  // 1500 / 1024 gives "1.465 KB", and 1000 gives "0.977 KB".
  const size_t digits = std::to_string(size).size();
  if (digits <= 3) return std::to_string(size) + kUnitTexts[0];
  const int32_t k = digits <= 6 ? 1 : digits <= 9 ? 2 : digits <= 12 ? 3 : 4;
  return FormatFixed(static_cast<double>(size) / static_cast<double>(UnitDivisor(k)), 3, true, format) +
         kUnitTexts[k];
}

std::string FormatFileSize(int64_t size) { return FormatFileSize(size, GetNumberFormat()); }

std::string FormatFileSizeAs(int64_t size, TSizeType unit, int32_t decimals, bool withUnit, bool thousands,
                             const TNumberFormat &format) {
  int32_t k;
  const auto u = static_cast<int32_t>(unit);
  if (u >= 1 && u <= 5) {
    k = u - 1;
  } else {
    // Without a fixed unit, the thresholds are powers of 1024 rather than FormatFileSize's digit
    // counts, so 1000 stays in bytes here.
    k = size < 1024 ? 0 : size < 1048576 ? 1 : size < 1073741824 ? 2 : size < 1099511627776 ? 3 : 4;
  }
  std::string out;
  // Without decimals or grouping, integer division truncates: 1536 in KB gives "1". Bytes never
  // get decimals.
  if (decimals > 0 || thousands) {
    out = FormatFixed(static_cast<double>(size) / static_cast<double>(UnitDivisor(k)), k == 0 ? 0 : decimals,
                      thousands, format);
  } else {
    out = std::to_string(size / UnitDivisor(k));
  }
  if (withUnit) out += kUnitTexts[k];
  return out;
}

std::string FormatFileSizeAs(int64_t size, TSizeType unit, int32_t decimals, bool withUnit, bool thousands) {
  return FormatFileSizeAs(size, unit, decimals, withUnit, thousands, GetNumberFormat());
}

namespace {

// Works on 64 bits so that the absolute value of INT32_MIN fits; gcd(x, 0) is |x| and gcd(0, 0) is
// 0.
int64_t Gcd64(int64_t a, int64_t b) {
  a = a < 0 ? -a : a;
  b = b < 0 ? -b : b;
  if (a < b) std::swap(a, b);
  while (b != 0) {
    const int64_t r = a % b;
    a = b;
    b = r;
  }
  return a;
}

} // namespace

std::string FormatFloatFixed(double value, int32_t decimals, bool thousands, const TNumberFormat &format) {
  return FormatFixed(value, decimals, thousands, format);
}

std::string FormatFloatHashPattern2(double value, const TNumberFormat &format) {
  if (!std::isfinite(value)) return {};
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
  if (res.ec != std::errc()) return {};
  std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
  // Optional digits: trailing zeros of the fraction and a lone leading zero go.
  while (text.back() == '0') text.remove_suffix(1);
  if (text.back() == '.') text.remove_suffix(1);
  std::string_view sign;
  if (!text.empty() && text.front() == '-') {
    sign = "-";
    text.remove_prefix(1);
  }
  // Runs after the sign is split off, so -0.5 gives "-.5", while -0.001 is left with nothing and
  // returns empty.
  if (!text.empty() && text.front() == '0') text.remove_prefix(1);
  if (text.empty()) return {};
  std::string out(sign);
  for (char c : text) {
    if (c == '.')
      out += format.decimalSeparator;
    else
      out.push_back(c);
  }
  return out;
}

std::string FormatImageResolution(int32_t resolution, int32_t pixels, int32_t unit, int32_t mode, bool showUnit,
                                  const TNumberFormat &format) {
  const int32_t r = resolution;
  if (r == 0) return " ";
  constexpr double kCmPerInch = 2.54;
  // Both extents give "0" when pixels or resolution is below 1 instead of dividing; 3000 pixels at
  // 300 per inch give "10.00 in".
  auto extent = [&](double value) { return pixels < 1 || r < 1 ? std::string("0") : FormatFixed(value, 2, false, format); };
  std::string text;
  const char *unitText = "";
  switch (mode) {
  case 1:
    // A per-centimetre value is turned into per inch and rounded: 118 gives 299.72, which rounds
    // to 300.
    text = std::to_string(unit == 2 ? RoundHalfEven(r * kCmPerInch) : r);
    unitText = " dpi";
    break;
  case 2:
    text = std::to_string(unit == 1 ? RoundHalfEven(r / kCmPerInch) : r);
    unitText = " dpc";
    break;
  case 3:
    text = extent(unit == 2 ? double(pixels) / r / kCmPerInch : double(pixels) / r);
    unitText = " in";
    break;
  case 4:
    text = extent(unit == 1 ? double(pixels) / r * kCmPerInch : double(pixels) / r);
    unitText = " cm";
    break;
  default:
    text = std::to_string(r);
    unitText = unit == 1 ? " dpi" : unit == 2 ? " dpc" : "";
    break;
  }
  if (showUnit) text += unitText;
  return text;
}

int64_t RoundHalfEven(double value) {
  // Because comparisons with NaN are false, the range test below also turns NaN into 0; 2.5 gives
  // 2 and 3.5 gives 4.
  const double r = std::nearbyint(value); // default rounding: to nearest, ties to even
  if (!(r > -9.2e18 && r < 9.2e18)) return 0;
  return static_cast<int64_t>(r);
}

int32_t GreatestCommonDivisor(int32_t a, int32_t b) {
  // Only gcd(INT32_MIN, 0 or INT32_MIN) = 2^31 does not fit; it wraps.
  return static_cast<int32_t>(static_cast<uint32_t>(Gcd64(a, b)));
}

std::string FormatRatio(int32_t a, int32_t b, int32_t mode, bool largerFirst, std::string_view separator,
                        const TNumberFormat &format) {
  if (a == 0 || b == 0) return {};
  auto decimal = [&](double v) { return FormatFixed(v, 2, false, format); };
  // Equal terms return early, so the result is "1" and "1" joined by the separator whatever
  // largerFirst is.
  if (a == b) {
    if (mode == 1) return decimal(1.0);
    std::string out = "1";
    out.append(separator);
    out.push_back('1');
    return out;
  }
  if (mode == 1) {
    // Mode 1 divides the unreduced terms: 1080 and 1920 with largerFirst give "1.78".
    return largerFirst && b >= a ? decimal(static_cast<double>(b) / a) : decimal(static_cast<double>(a) / b);
  }
  const int64_t g = Gcd64(a, b);
  const int64_t p = a / g;
  const int64_t q = b / g;
  const bool swapOrder = largerFirst && q >= p;
  // 1920 and 1080 reduce by 120 to 16 and 9, giving "16" separator "9"; 1366 and 768 reduce only
  // to 683 and 384, which gives "1.78" outside mode 2.
  if (mode != 2 && p >= 20 && q >= 20)
    return swapOrder ? decimal(static_cast<double>(q) / static_cast<double>(p))
                     : decimal(static_cast<double>(p) / static_cast<double>(q));
  return swapOrder ? std::to_string(q) + std::string(separator) + std::to_string(p)
                   : std::to_string(p) + std::string(separator) + std::to_string(q);
}

std::string FormatRatio(int32_t a, int32_t b, int32_t mode, bool largerFirst, std::string_view separator) {
  return FormatRatio(a, b, mode, largerFirst, separator, GetNumberFormat());
}

std::string ColumnIndexToLetters(int64_t n, bool upperCase) {
  std::string out;
  const char base = upperCase ? 'A' : 'a';
  while (n > 0) {
    // Decrementing before each letter makes the numbering bijective: 26 gives "Z", 27 gives 26 %
    // 26 = 0, "A", then 1 gives "A", so "AA".
    --n;
    out.insert(out.begin(), static_cast<char>(base + n % 26));
    n /= 26;
  }
  return out;
}

std::string SpreadsheetColumnName(int32_t n) {
  if (n < 1 || n > 702) return {};
  if (n <= 26) return std::string(1, static_cast<char>('A' + n - 1));
  std::string out;
  // 28 gives 27 / 26 - 1 = 0, "A", and 27 % 26 = 1, "B", so "AB"; 702 gives "ZZ".
  out.push_back(static_cast<char>('A' + (n - 1) / 26 - 1));
  out.push_back(static_cast<char>('A' + (n - 1) % 26));
  return out;
}

std::string SpreadsheetCellName(int32_t column, int32_t row) {
  // Outside 1 to 702 the column part is empty and only the row digits remain.
  return SpreadsheetColumnName(column) + std::to_string(row);
}

} // namespace ombrix
