#include "base/OBLLineBreaks.h"
#include "base/OBLBasic.h"

#include "base/OBLUnicode.h"

#include <iterator>
#include <limits>

namespace ombrix {

namespace {

struct TLineBreakInfo {
  int32_t code;
  const char *chars; // nullptr: CR LF
  const char *longName;
  const char *shortName;
};

constexpr TLineBreakInfo kLineBreaks[] = {
    {lbUnknown, nullptr, "Unknown", "UNKOWN"},
    {lbAutoDetect, nullptr, "Auto Detect", "AUTO"},
    {lbKeep, nullptr, "Keep", "KEEP"},
    {lbSystem, nullptr, "System", "SYSTEM"},
    {lbBinary, nullptr, "BINARY", "BINARY"},
    {lbNoChar, "", "No Linebreak Character", "NO LINEBREAK"},
    {lbTab, "\t", "TAB - Horizontal Tab (U+0009)", nullptr},
    {lbLF, "\n", "LF - Unix, Linux, macOS, Mac OS X, AmigaOS, BSD (U+000A)", nullptr},
    {lbVT, "\v", "VT - Vertical Tab (U+000B)", nullptr},
    {lbFF, "\f", "FF - Unicode Form Feed (U+000C)", nullptr},
    {lbCR, "\r", "CR - Classic Mac OS, Apple II, Commodore (U+000D)", nullptr},
    {lbNL, "\x15", "NL - AIX OS, IBM Mainframe Systems, OS/390 (U+0015)", nullptr},
    {lbNEL, "\xC2\x85", "NEL - Unicode New Line (U+0085)", nullptr},
    {lbFixedLength, "", "Unknown", "UNKOWN"},
    {lbCRLF, "\r\n", "CRLF - Windows, DOS, OS/2, CP/M, TOS (U+000D + U+000A)", nullptr},
    {lbLS, "\xE2\x80\xA8", "LS - Unicode Line Separator (U+2028)", nullptr},
    {lbPS, "\xE2\x80\xA9", "PS - Unicode Paragraph Separator (U+2029)", nullptr},
};

const TLineBreakInfo *Find(int32_t code) {
  for (const auto &lb : kLineBreaks)
    if (lb.code == code) return &lb;
  return nullptr;
}

// Detection order; the byte forms of NEL, LS and PS can only be met where
// decoding the text would meet those characters, since a lead byte is never
// part of another character's sequence.
constexpr int32_t kDetectOrder[] = {lbCRLF, lbLF, lbCR, lbNL, lbFF, lbNEL, lbLS, lbPS, lbVT};


} // namespace

int32_t DetectLineBreak(std::string_view text) {
  for (int32_t code : kDetectOrder)
    if (text.find(Find(code)->chars) != std::string_view::npos) return code;
  return lbUnknown;
}

const std::vector<int32_t> &LineBreakDetectOrder() {
  static const std::vector<int32_t> order(std::begin(kDetectOrder), std::end(kDetectOrder));
  return order;
}

std::string LineBreakToStr(int32_t code) {
  const auto *lb = Find(code);
  return lb && lb->chars ? lb->chars : "\r\n";
}

std::string DetectLineBreakStr(std::string_view text) { return LineBreakToStr(DetectLineBreak(text)); }

int32_t ExplodeLinesDetected(TStrArray &lines, std::string_view text) {
  return Explode(lines, DetectLineBreakStr(text), text);
}

int32_t CountLineBreaks(std::string_view text, int32_t code) {
  // Codes without characters of their own stand for CR LF; 7 and 130 have none.
  return CountSubstr(text, LineBreakToStr(code));
}

void GetLineBreakCodes(TIntArray &codes, bool extended) {
  codes = {lbCRLF, lbLF, lbCR};
  if (extended) codes.insert(codes.end(), {lbNL, lbFF, lbNEL, lbLS, lbPS, lbVT});
}

std::string LineBreakToDisplayName(int32_t code, bool longName) {
  const auto *lb = Find(code);
  if (!lb) lb = Find(lbUnknown);
  return longName || !lb->shortName ? lb->longName : lb->shortName;
}

int32_t StrToLineBreak(std::string_view text) {
  struct TId {
    const char *id;
    int32_t code;
  };
  static constexpr TId kIds[] = {
      {"vt", lbVT},     {"tab", lbTab},     {"system", lbSystem}, {"ps", lbPS},         {"nl", lbNL},
      {"nel", lbNEL},   {"ls", lbLS},       {"lf", lbLF},         {"keep", lbKeep},     {"ff", lbFF},
      {"crlf", lbCRLF}, {"cr", lbCR},       {"binary", lbBinary}, {"autodetect", lbAutoDetect},
      {"auto", lbAutoDetect},
  };
  const std::string key = UTF8LowerCase(Trim(text));
  for (const auto &id : kIds)
    if (key == id.id) return id.code;
  return lbSystem;
}

void GetLineBreakParams(TLineBreakParamArray &params, bool showAuto, bool showKeep, bool showSystem,
                        bool showStandard, bool showExtended, bool showTab, bool showCustomString,
                        bool showCustomStrings, bool showCodePoint, bool showCodePoints, bool showFixedLength,
                        bool showNoChar) {
  params.clear();
  auto add = [&](int32_t code, const char *key, std::string name, bool needsValue) {
    params.push_back({code, key, std::move(name), needsValue});
  };
  if (showAuto) add(lbAutoDetect, "auto", "AUTO", false);
  if (showKeep) add(lbKeep, "keep", "KEEP", false);
  if (showSystem) add(lbSystem, "system", "SYSTEM", false);
  if (showStandard) {
    add(lbCRLF, "crlf", LineBreakToDisplayName(lbCRLF, true), false);
    add(lbLF, "lf", LineBreakToDisplayName(lbLF, true), false);
    add(lbCR, "cr", LineBreakToDisplayName(lbCR, true), false);
  }
  if (showExtended) {
    add(lbNL, "nl", LineBreakToDisplayName(lbNL, true), false);
    add(lbFF, "ff", LineBreakToDisplayName(lbFF, true), false);
    add(lbNEL, "nel", LineBreakToDisplayName(lbNEL, true), false);
    add(lbLS, "ls", LineBreakToDisplayName(lbLS, true), false);
    add(lbPS, "ps", LineBreakToDisplayName(lbPS, true), false);
    add(lbVT, "vt", LineBreakToDisplayName(lbVT, true), false);
  }
  if (showTab) add(lbTab, "tab", "Tab", false);
  if (showCustomString) add(lbCustomStr, "customstr-", "Custom String", true);
  if (showCodePoint) add(lbCodePoint, "customcp-", "Code Point(s)", true);
  if (showCustomStrings) add(lbCustomStrs, "customstrs-", "Custom Strings", true);
  if (showCodePoints) add(lbCodePoints, "customcps-", "Code Points", true);
  if (showFixedLength) add(lbFixedLength, "fixedlength-", "Fixed Line Length", true);
  if (showNoChar) add(lbNoChar, "nochar", "No Linebreak Character", false);
}

void GetCSVParams(TCSVParamArray &params, bool showAuto, bool showKeep, bool showSystem, bool showSeparators,
                  bool showQuotes, bool showCustomString, bool showCustomStrings, bool showCodePoint,
                  bool showCodePoints, bool showFixedLength, bool showNoChar) {
  params.clear();
  auto add = [&](int32_t code, const char *key, const char *name, const char *value, bool needsValue) {
    params.push_back({code, key, name, value, needsValue});
  };
  if (showAuto) add(1, "auto", "Auto Detect", "", false);
  if (showKeep) add(2, "keep", "Keep", "", false);
  if (showSystem) add(10, "system", "System", "", false);
  if (showSeparators) {
    add(11, "comma", "Comma", ",", false);
    add(12, "semicolon", "Semicolon", ";", false);
    add(13, "pipe", "Pipe", "|", false);
    add(14, "hyphen", "Hyphen", "-", false);
    add(15, "space", "Space", " ", false);
    add(16, "tab", "Tab", "\t", false);
  }
  if (showQuotes) {
    add(21, "dquote", "Double Quote", "\"", false);
    add(20, "squote", "Single Quote", "'", false);
  }
  if (showCustomString) add(30, "customstr-", "Custom String", "", true);
  if (showCodePoint) add(32, "customcp-", "Custom Code Point", "", true);
  if (showCustomStrings) add(31, "customstrs-", "Custom Strings", "", true);
  if (showCodePoints) add(33, "customcps-", "Custom Code Points", "", true);
  if (showFixedLength) add(40, "fixedlength-", "Fixed Field Length", "", true);
  if (showNoChar) add(17, "nochar", "No Char", "", false);
}

std::string LineBreakToISOStr(uint32_t lineBreak) {
  switch (lineBreak) {
  case lbAutoDetect: return "auto";
  case lbKeep: return "keep";
  case lbSystem: return "system";
  case lbBinary: return "binary";
  case lbNoChar: return "nochar";
  case lbTab: return "tab";
  case lbLF: return "lf";
  case lbVT: return "vt";
  case lbFF: return "ff";
  case lbCR: return "cr";
  case lbNL: return "nl";
  case lbNEL: return "nel";
  case lbCRLF: return "crlf";
  case lbLS: return "ls";
  case lbPS: return "ps";
  default: return "unknown";
  }
}

} // namespace ombrix
