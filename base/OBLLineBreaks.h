#pragma once
// Line-break and CSV parameter vocabulary: codes, characters, names and
// settings ids, detection and counting of a text's line breaks, and the
// parameter lists the line-break and CSV combo boxes are built from.
#include "base/OBLBasicTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix {

constexpr int32_t lbUnknown = 0;
constexpr int32_t lbAutoDetect = 1;
constexpr int32_t lbKeep = 2;
constexpr int32_t lbSystem = 3;
constexpr int32_t lbBinary = 4;
constexpr int32_t lbNoChar = 7;
constexpr int32_t lbTab = 9;
constexpr int32_t lbLF = 10;
constexpr int32_t lbVT = 11;
constexpr int32_t lbFF = 12;
constexpr int32_t lbCR = 13;
constexpr int32_t lbNL = 21;
constexpr int32_t lbNEL = 85;
constexpr int32_t lbCustomStr = 110;
constexpr int32_t lbCustomStrs = 111;
constexpr int32_t lbCodePoint = 120;
constexpr int32_t lbCodePoints = 121;
constexpr int32_t lbFixedLength = 130;
constexpr int32_t lbCRLF = 1310;
constexpr int32_t lbLS = 2028;
constexpr int32_t lbPS = 2029;

struct TLineBreakParam {
  int32_t code = 0;
  std::string key;
  std::string displayName;
  bool needsValue = false;
};
using TLineBreakParamArray = std::vector<TLineBreakParam>;

struct TCSVParam {
  int32_t code = 0;
  std::string key;
  std::string displayName;
  std::string value;
  bool needsValue = false;
};
using TCSVParamArray = std::vector<TCSVParam>;

// The first kind present, in the order CRLF, LF, CR, NL, FF, NEL, LS, PS, VT; 0 for none.
int32_t DetectLineBreak(std::string_view text);
// The codes DetectLineBreak looks for, best first (for detection over pieces).
const std::vector<int32_t> &LineBreakDetectOrder();
// The characters of a code: CR LF for codes without characters of their own, empty for 7 and 130.
std::string LineBreakToStr(int32_t code);
std::string DetectLineBreakStr(std::string_view text);
// Appends the lines of the text, split at its own line break; returns the new length.
int32_t ExplodeLinesDetected(TStrArray &lines, std::string_view text);
// Occurrences of the code's characters (overlapping ones count); 0 without characters.
int32_t CountLineBreaks(std::string_view text, int32_t code);
// The standard codes, and the extended ones after them when asked for (replaces the content).
void GetLineBreakCodes(TIntArray &codes, bool extended);
std::string LineBreakToDisplayName(int32_t code, bool longName);
// The short settings name of a line-break code ("crlf", "lf", …; "unknown").
std::string LineBreakToISOStr(uint32_t lineBreak);
// A settings id back to its code; 3 (the system's line break) for anything else.
int32_t StrToLineBreak(std::string_view text);

void GetLineBreakParams(TLineBreakParamArray &params, bool showAuto, bool showKeep, bool showSystem,
                        bool showStandard, bool showExtended, bool showTab, bool showCustomString,
                        bool showCustomStrings, bool showCodePoint, bool showCodePoints, bool showFixedLength,
                        bool showNoChar);
void GetCSVParams(TCSVParamArray &params, bool showAuto, bool showKeep, bool showSystem, bool showSeparators,
                  bool showQuotes, bool showCustomString, bool showCustomStrings, bool showCodePoint,
                  bool showCodePoints, bool showFixedLength, bool showNoChar);

} // namespace ombrix
