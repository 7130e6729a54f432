/*
 * Turns code-page and line-break ids into captions: short fixed words, or long forms that draw on
 * the translated text table. These captions fill three drop-down boxes. The code-page box and the
 * plain line-break box keep ids_ parallel to their entries, so the entry at index i stands for
 * ids_[i]. RebuildItems refills both together from the show flags and a caption function. Setters
 * look an id up in ids_ and select its entry, and Change maps the picked index back through ids_
 * before firing OnSelectionChange and OnChange. The advanced line-break box builds entries from
 * GetLineBreakParams through the switch-driven ID base.
 */
#include "controls/SprComboBoxesEncoding.h"

#include "base/OBLBasicStrings.h"
#include "base/OBLCodePages.h"
#include "base/OBLLineBreaks.h"
#include "base/OBLUnicode.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"

#include <QSignalBlocker>

namespace ombrix {

namespace {

// The long captions of the real line breaks; LS keeps the spelling its users know.
const char *RealLineBreakCaption(int32_t code) {
  // nullptr marks the codes that are not real line breaks, so LineBreakToCaptionSpr goes on to its
  // own tables.
  switch (code) {
  case lbCRLF: return "CRLF - Windows, DOS, OS/2, CP/M, TOS (U+000D + U+000A)";
  case lbLF: return "LF - Unix, Linux, macOS, Mac OS X, AmigaOS, BSD (U+000A)";
  case lbCR: return "CR - Classic Mac OS, Apple II, Commodore (U+000D)";
  case lbNL: return "NL - AIX OS, IBM Mainframe Systems, OS/390 (U+0015)";
  case lbFF: return "FF - Unicode Form Feed (U+000C)";
  case lbNEL: return "NEL - Unicode New Line (U+0085)";
  case lbLS: return "LS - Unicode Line Seperator (U+2028)";
  case lbPS: return "PS - Unicode Paragraph Separator (U+2029)";
  case lbVT: return "VT - Vertical Tab (U+000B)";
  case lbTab: return "TAB - Horizontal Tab (U+0009)";
  default: return nullptr;
  }
}

std::string WithRegion(const char *name, int32_t regionTextId) {
  // The name is followed by the translated region in parentheses.
  return std::string(name) + " (" + TextTable[regionTextId] + ")";
}

} // namespace

std::string CodePageToCaptionSpr(int32_t codePage, bool longForm) {
  // In the short form only AUTO and KEEP are spelled here; the rest come from
  // CodePageToDisplayName.
  if (!longForm) {
    if (codePage == cpAutoDetect) return "AUTO";
    if (codePage == cpKeep) return "KEEP";
    return CodePageToDisplayName(codePage, false);
  }
  switch (codePage) {
  case cpASCII: return "ASCII (7 BIT)";
  case cpWindowsANSI: return "WINDOWS-ANSI";
  case cpAutoDetect: return TextTable[txAutoDetect];
  case cpKeep: return TextTable[txKeep];
  case cpUTF16LE: return "UTF-16 Little Endian";
  case cpUTF16BE: return "UTF-16 Big Endian";
  case cpWindows1250: return WithRegion("WINDOWS-1250", txCentralEuropean);
  case cpWindows1251: return WithRegion("WINDOWS-1251", txCyrillic);
  case cpWindows1252: return WithRegion("WINDOWS-1252", txWesternEuropean);
  case cpWindows1253: return WithRegion("WINDOWS-1253", txGreek);
  case cpUTF32LE: return "UTF-32 Little Endian";
  case cpUTF32BE: return "UTF-32 Big Endian";
  case cpUTF7ANSI: return "UTF-7 ANSI";
  case cpUTF7: return "UTF-7";
  case cpUTF8: return "UTF-8";
  case cpUTF8BOM: return "UTF-8 BOM";
  case cpLatin1: return "LATIN-1 (ISO 8859-1)";
  case cpLatin2: return "LATIN-2 (ISO 8859-2)";
  default: return CodePageToDisplayName(codePage, true);
  }
}

std::string LineBreakToCaptionSpr(int32_t lineBreak, bool longForm) {
  // A real line break gets the same long caption in both forms.
  if (const char *caption = RealLineBreakCaption(lineBreak)) return caption;
  if (!longForm) {
    switch (lineBreak) {
    case lbAutoDetect: return "AUTO";
    case lbKeep: return "KEEP";
    case lbSystem: return "SYSTEM";
    case lbBinary: return "BINARY";
    case lbNoChar: return "NO";
    case lbCustomStr: return "CUSTOM_STR";
    case lbCustomStrs: return "CUSTOM_STRS";
    case lbCodePoint: return "CUSTOM_CP";
    case lbCodePoints: return "CUSTOM_CPS";
    case lbFixedLength: return "FIXED";
    default: return LineBreakToDisplayName(lineBreak, false);
    }
  }
  switch (lineBreak) {
  case lbAutoDetect: return TextTable[txAutoDetect];
  case lbKeep: return TextTable[txKeep];
  case lbSystem: return TextTable[txSystemLineBreak];
  case lbBinary: return "BINARY";
  case lbNoChar: return TextTable[txNoCharacter];
  case lbCustomStr: return TextTable[txCustomCharacter];
  case lbCustomStrs: return TextTable[txLineBreakAtEachCharacter];
  case lbCodePoint: return TextTable[txCustomCodePoint];
  case lbCodePoints: return TextTable[txLineBreakAtEachCodePoint];
  // Built from two texts, the second in parentheses, like the fixed-length CSV entry.
  case lbFixedLength: return TextTable[txLineBreakAfterThisNumberOf] + " (" + TextTable[txFixedLineLength] + ")";
  default: return LineBreakToDisplayName(lineBreak, true);
  }
}

// ----------------------------------------------------------- TCodePageComboBox

TCodePageComboBox::TCodePageComboBox(QWidget *parent) : TComboBoxBase(parent), CaptionFunc(CodePageToDisplayName) {
  SetEditableStyle(false);
  RebuildItems();
}

void TCodePageComboBox::SetCodePage(int32_t value) {
  // An id that has no entry, for example cpAutoDetect while it is hidden, leaves codePage_
  // unchanged.
  if (value == codePage_) return;
  for (size_t i = 0; i < ids_.size(); ++i) {
    if (ids_[i] != value) continue;
    SelectQuietly(int32_t(i));
    codePage_ = value;
    return;
  }
}

std::string TCodePageComboBox::CodePageAsStrId() const { return CodePageToStrId(codePage_); }
std::string TCodePageComboBox::CodePageAsIsoString() const { return CodePageToStdName(codePage_); }
std::string TCodePageComboBox::CodePageAsString() const { return CodePageToDisplayName(codePage_, false); }
void TCodePageComboBox::SetCodePageAsString(const std::string &text) { SetCodePage(StrToCodePage(text)); }

void TCodePageComboBox::SetShowItemAutoDetect(bool value) {
  if (value == showAutoDetect_) return;
  showAutoDetect_ = value;
  RebuildItems();
}

void TCodePageComboBox::SetShowItemKeep(bool value) {
  if (value == showKeep_) return;
  showKeep_ = value;
  RebuildItems();
}

// Both flags are set with one rebuild and without an equality check.
void TCodePageComboBox::SetShowItems(bool autoDetect, bool keep) {
  showAutoDetect_ = autoDetect;
  showKeep_ = keep;
  RebuildItems();
}

void TCodePageComboBox::RebuildItems() {
  TIntArray standard;
  GetStandardCodePages(standard);
  // A cleared CaptionFunc falls back to the library display names.
  const TIdCaptionFunc caption = CaptionFunc ? CaptionFunc : CodePageToDisplayName;
  setUpdatesEnabled(false);
  {
    QSignalBlocker block(this);
    clear();
  }
  ids_.clear();
  auto add = [&](int32_t id, std::string text) {
    ids_.push_back(id);
    AppendEntry(text);
  };
  // The special entries come first. With both shown, the first standard code page is entry 2 and
  // ids_[2].
  if (showAutoDetect_) add(cpAutoDetect, caption(cpAutoDetect, true));
  if (showKeep_) add(cpKeep, caption(cpKeep, true));
  int32_t selected = -1;
  for (int32_t id : standard) {
    // selected is taken before add, so it is the index that entry is about to get. Only standard
    // code pages are compared with codePage_ here.
    if (id == codePage_) selected = int32_t(ids_.size());
    // Only standard entries are shortened: a caption beginning "WINDOWS-1252" becomes "WIN-1252
    // ...".
    add(id, StrReplaceAll(caption(id, true), "WINDOWS", "WIN"));
  }
  SelectQuietly(selected);
  // The drop-down shows every entry without scrolling.
  setMaxVisibleItems(count());
  setUpdatesEnabled(true);
}

void TCodePageComboBox::RefreshCaptions() {
  const int32_t selected = currentIndex();
  RebuildItems();
  // The old index, not the old id, is selected again, and this replaces the selection RebuildItems
  // made from codePage_. An index past the new end selects nothing.
  SelectQuietly(selected < count() ? selected : -1);
}

void TCodePageComboBox::Change() {
  const int index = currentIndex();
  // The index is checked against ids_, which always holds one id per entry.
  if (index < 0 || index >= int(ids_.size())) return;
  codePage_ = ids_[size_t(index)];
  if (OnSelectionChange) OnSelectionChange(this, codePage_);
  FireOnChange();
}

// ---------------------------------------------------------- TLineBreakComboBox

TLineBreakComboBox::TLineBreakComboBox(QWidget *parent)
    : TComboBoxBase(parent), CaptionFunc(LineBreakToDisplayName) {
  SetEditableStyle(false);
  RebuildItems();
}

void TLineBreakComboBox::SetLineBreak(int32_t value) {
  if (value == lineBreak_) return;
  for (size_t i = 0; i < ids_.size(); ++i) {
    if (ids_[i] != value) continue;
    SelectQuietly(int32_t(i));
    lineBreak_ = value;
    return;
  }
}

// LineBreakToISOStr takes an unsigned code, hence the cast.
std::string TLineBreakComboBox::IsoStringOf(int32_t lineBreak) { return LineBreakToISOStr(uint32_t(lineBreak)); }

std::string TLineBreakComboBox::StringOf(int32_t lineBreak) { return LineBreakToDisplayName(lineBreak, false); }

// Both text forms are parsed by the same StrToLineBreak.
void TLineBreakComboBox::SetLineBreakAsIsoString(const std::string &text) { SetLineBreak(StrToLineBreak(text)); }
void TLineBreakComboBox::SetLineBreakAsString(const std::string &text) { SetLineBreak(StrToLineBreak(text)); }

void TLineBreakComboBox::SetShowItemAutoDetect(bool value) {
  if (value == showAutoDetect_) return;
  showAutoDetect_ = value;
  RebuildItems();
}

void TLineBreakComboBox::SetShowItemKeep(bool value) {
  if (value == showKeep_) return;
  showKeep_ = value;
  RebuildItems();
}

void TLineBreakComboBox::SetShowItemSystem(bool value) {
  if (value == showSystem_) return;
  showSystem_ = value;
  RebuildItems();
}

void TLineBreakComboBox::SetShowExtendedItems(bool value) {
  if (value == showExtended_) return;
  showExtended_ = value;
  RebuildItems();
}

// All four flags are set with one rebuild and without an equality check.
void TLineBreakComboBox::SetShowItems(bool autoDetect, bool keep, bool system, bool extended) {
  showAutoDetect_ = autoDetect;
  showKeep_ = keep;
  showSystem_ = system;
  showExtended_ = extended;
  RebuildItems();
}

void TLineBreakComboBox::RebuildItems() {
  TIntArray codes;
  // The order is auto-detect, keep, system, then the real codes. Extended codes come from
  // GetLineBreakCodes only when showExtended_ is set.
  if (showAutoDetect_) codes.push_back(lbAutoDetect);
  if (showKeep_) codes.push_back(lbKeep);
  if (showSystem_) codes.push_back(lbSystem);
  TIntArray real;
  GetLineBreakCodes(real, showExtended_);
  codes.insert(codes.end(), real.begin(), real.end());
  const TIdCaptionFunc caption = CaptionFunc ? CaptionFunc : LineBreakToDisplayName;
  setUpdatesEnabled(false);
  {
    QSignalBlocker block(this);
    clear();
  }
  ids_.clear();
  int32_t selected = -1;
  for (int32_t code : codes) {
    // Special codes are compared too, so a selected lbAutoDetect stays selected after a rebuild.
    if (code == lineBreak_) selected = int32_t(ids_.size());
    ids_.push_back(code);
    AppendEntry(caption(code, true));
  }
  // -1 when lineBreak_ is not among the shown codes.
  SelectQuietly(selected);
  setMaxVisibleItems(count());
  setUpdatesEnabled(true);
}

void TLineBreakComboBox::RefreshCaptions() {
  const int32_t selected = currentIndex();
  RebuildItems();
  // As in the code-page box, the old index wins over the id-based selection; lineBreak_ is left as
  // it was.
  SelectQuietly(selected < count() ? selected : -1);
}

void TLineBreakComboBox::Change() {
  const int index = currentIndex();
  if (index < 0 || index >= int(ids_.size())) return;
  lineBreak_ = ids_[size_t(index)];
  if (OnSelectionChange) OnSelectionChange(this, lineBreak_);
  FireOnChange();
}

// -------------------------------------------------- TAdvancedLineBreakComboBox

TAdvancedLineBreakComboBox::TAdvancedLineBreakComboBox(QWidget *parent) : TIDComboBoxWithSwitches(parent) {
  RebuildItems();
  // Starts on the first entry.
  SelectFirstItem();
}

void TAdvancedLineBreakComboBox::RebuildItems() {
  TLineBreakParamArray params;
  GetLineBreakParams(params, show_.AutoDetect, show_.Keep, show_.System, show_.Standard, show_.Extended, show_.Tab,
                     show_.CustomStr, show_.CustomStrs, show_.CustomCP, show_.CustomCPs, show_.FixedLineLength,
                     show_.NoChar);
  BeginUpdate();
  Clear();
  for (const auto &param : params) {
    // An empty caption, or no CaptionFunc, falls back to the parameter's display name.
    std::string caption = CaptionFunc ? CaptionFunc(param.code, true) : std::string();
    if (caption.empty()) caption = param.displayName;
    if (param.needsValue) caption += ":";
    // The key is lower-cased with UTF8LowerCase before it is stored with the entry.
    AddItem(caption, UTF8LowerCase(param.key), param.code, param.needsValue);
  }
  EndUpdate();
  // The drop-down is sized to show every entry.
  SetDropDownCount(Count());
}

} // namespace ombrix
