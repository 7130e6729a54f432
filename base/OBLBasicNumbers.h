#pragma once
// Integer and decimal texts, Booleans, file sizes, ratios and spreadsheet
// column names.
#include "base/OBLBasicTypes.h"

#include <string>
#include <string_view>

namespace ombrix {

// The user's decimal and thousands separators. One process-wide value is set
// once at start-up (SetNumberFormat(NumberFormatFromLocale())) before any thread
// starts and is only read afterwards; the functions below also take an explicit
// value for callers and tests that need a particular one.
struct TNumberFormat {
  std::string decimalSeparator = ".";
  std::string thousandsSeparator = ",";
};
// Reads the separators of the user's locale (LC_ALL, LC_NUMERIC, LANG) without
// touching the process locale; "." and no grouping when the locale is unusable.
TNumberFormat NumberFormatFromLocale();
void SetNumberFormat(const TNumberFormat &format);
const TNumberFormat &GetNumberFormat();

// Optional leading blanks or tabs, optional sign, decimal digits, nothing after,
// within the 32-bit range. No other bases.
bool TryStrToInt(std::string_view text, int32_t &value);
// The same grammar over the 64-bit range.
bool TryStrToInt64(std::string_view text, int64_t &value);
// TryStrToInt's grammar with the base prefixes of Pascal integer texts after
// the sign: "$", "0x", "0X", "x" or "X" hexadecimal, "&" octal, "%" binary
// ("$1F", "-0x10", "&17", "%101"). Decimal values keep to the 32-bit signed
// range; prefixed ones may use all 32 bits, so "$FFFFFFFF" is -1.
bool TryStrToIntPrefixed(std::string_view text, int32_t &value);
bool IsIntegerText(std::string_view text);
int32_t StrToIntDef(std::string_view text, int32_t defaultValue);

// Optional sign, digits with at most one decimal separator, optional exponent.
bool IsFloatText(std::string_view text, const TNumberFormat &format);
bool IsFloatText(std::string_view text);
bool TryStrToFloatAnySep(std::string_view text, double &value, const TNumberFormat &format);
bool TryStrToFloatAnySep(std::string_view text, double &value);
double StrToFloatAnySep(std::string_view text, double defaultValue, const TNumberFormat &format);
double StrToFloatAnySep(std::string_view text, double defaultValue);

int32_t BoolToInt(bool value);
std::string BoolToStr01(bool value);

// Size text in the unit chosen by the number of decimal digits, three decimals.
std::string FormatFileSize(int64_t size, const TNumberFormat &format);
std::string FormatFileSize(int64_t size);
std::string FormatFileSizeAs(int64_t size, TSizeType unit, int32_t decimals, bool withUnit, bool thousands,
                             const TNumberFormat &format);
std::string FormatFileSizeAs(int64_t size, TSizeType unit, int32_t decimals, bool withUnit, bool thousands);

// Fixed-point text with the given number of decimals (0 to 30; pattern "0.00"
// for 2) and the format's separators, thousands grouped when asked; empty for
// NaN and infinities.
std::string FormatFloatFixed(double value, int32_t decimals, bool thousands, const TNumberFormat &format);
// Pattern "#.##": at most two decimals, no trailing zeros, no lone leading
// zero ("0.5" is ".5"; 0 and values that round to it are empty).
std::string FormatFloatHashPattern2(double value, const TNumberFormat &format);
// An image resolution as a list cell shows it. unit: 0 none, 1 per inch,
// 2 per centimetre; mode: 0 as stored, 1 dpi, 2 dpc, 3 the extent of pixels
// in inches, 4 in centimetres. A resolution of 0 is a blank.
std::string FormatImageResolution(int32_t resolution, int32_t pixels, int32_t unit, int32_t mode, bool showUnit,
                                  const TNumberFormat &format);
// Nearest integer, halves to the even neighbour; NaN and values outside the
// 64-bit range give 0.
int64_t RoundHalfEven(double value);

// Euclid on the absolute values; 0 when both are 0.
int32_t GreatestCommonDivisor(int32_t a, int32_t b);
// Mode 1: decimal quotient; mode 2: reduced terms; other modes: reduced terms,
// or the decimal quotient when both terms are 20 or more. Empty when a or b is 0.
std::string FormatRatio(int32_t a, int32_t b, int32_t mode, bool largerFirst, std::string_view separator,
                        const TNumberFormat &format);
std::string FormatRatio(int32_t a, int32_t b, int32_t mode, bool largerFirst, std::string_view separator);

// The value of one decimal digit; -1 for any other byte.
constexpr int DecimalDigitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }
// The value of one hexadecimal digit (either case); -1 for any other byte.
constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Bijective base 26 (1 -> A, 27 -> AA); empty below 1.
std::string ColumnIndexToLetters(int64_t n, bool upperCase);
// One or two letters for 1 to 702; empty outside that range.
std::string SpreadsheetColumnName(int32_t n);
std::string SpreadsheetCellName(int32_t column, int32_t row);

} // namespace ombrix
