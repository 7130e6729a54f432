#include "base/OBLFileFilterObjects.h"

#include "base/OBLBasic.h"
#include "base/OBLFileExtensions.h"
#include "base/OBLRegExprW.h"
#include "base/OBLUnicode.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace ombrix {

namespace {

bool HasWildcards(const TStrArray &list) {
  for (const std::string &entry : list)
    if (entry.find_first_of("*?") != std::string::npos) return true;
  return false;
}

// The engine compares one unit with its inverted case; its default knows only
// ASCII. Names are matched without upper-casing them, so letters such as "Ä"
// and "ä" must meet here.
char16_t UnicodeInvertCase(char16_t c) {
  if (c < 128) return TRegExprW::DefaultInvertCase(c);
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  const UChar32 cp = c;
  UChar32 other = cp;
  if (u_isupper(cp) || u_istitle(cp))
    other = u_tolower(cp);
  else if (u_islower(cp))
    other = u_toupper(cp);
  return other <= 0xFFFF ? char16_t(other) : c;
}

} // namespace

// --- Extension filter ----------------------------------------------------------

TFileExtensionFilterObj::TFileExtensionFilterObj(std::string_view currentListText, std::string_view generalListText)
    : defaultCurrentText_(currentListText), defaultGeneralText_(generalListText) {
  SetExtensionLists(currentListText, generalListText);
}

void TFileExtensionFilterObj::ParseExtensionList(std::string_view text, bool intoGeneral) {
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) return;
  TStrArray parts;
  ExplodeCharSet(parts, TByteSet(",;"), trimmed);
  for (const std::string &part : parts) {
    std::string ext = UTF8UpperCase(Trim(part));
    std::erase(ext, '.');
    if (ext.empty()) continue;
    if (intoGeneral) {
      general_.push_back(std::move(ext));
    } else if (general_.empty() || std::find(general_.begin(), general_.end(), ext) != general_.end()) {
      current_.push_back(std::move(ext));
    }
  }
}

void TFileExtensionFilterObj::RebuildLookup() {
  currentSet_.Clear();
  generalSet_.Clear();
  if (!general_.empty()) {
    for (const std::string &ext : current_.empty() ? general_ : current_) currentSet_.SetValue(ext, 1);
    for (const std::string &ext : general_) generalSet_.SetValue(ext, 1);
  } else {
    for (const std::string &ext : current_) currentSet_.SetValue(ext, 1);
  }
  AllowAllExtensions = current_.empty() && general_.empty();
  containsGeneral_ = !general_.empty();
  generalHasWildcards_ = HasWildcards(general_);
  currentHasWildcards_ = HasWildcards(current_);
}

void TFileExtensionFilterObj::SetExtensionLists(std::string_view currentListText, std::string_view generalListText) {
  current_.clear();
  general_.clear();
  ParseExtensionList(generalListText, true);
  ParseExtensionList(currentListText, false);
  RebuildLookup();
}

void TFileExtensionFilterObj::SetCurrentExtensions(std::string_view text) {
  current_.clear();
  ParseExtensionList(text, false);
  RebuildLookup();
}

void TFileExtensionFilterObj::AddExtensionsFromText(std::string_view text, std::string_view separator,
                                                    bool clearFirst) {
  if (clearFirst) current_.clear();
  Explode(current_, separator, text);
  AllowAllExtensions = current_.empty();
}

void TFileExtensionFilterObj::Assign(const TFileExtensionFilterObj &other) {
  if (&other == this) return;
  SetExtensionLists(Implode(other.current_, ","), Implode(other.general_, ","));
}

void TFileExtensionFilterObj::Clear() { SetExtensionLists(defaultCurrentText_, defaultGeneralText_); }

bool TFileExtensionFilterObj::Matches(std::string_view extension, bool useGeneralList) const {
  if (AllowAllExtensions) return true;
  // The lists hold upper case; callers pass either case.
  for (unsigned char c : extension) {
    if ((c >= 'a' && c <= 'z') || c >= 0x80) {
      const std::string upper = UTF8UpperCase(extension);
      if (upper != extension) return Matches(upper, useGeneralList);
      break;
    }
  }
  if (!useGeneralList) {
    if (currentSet_.Contains(extension)) return true;
    return currentHasWildcards_ && FindMatchingMask(current_, extension, false, true) >= 0;
  }
  if (!containsGeneral_) return true;
  if (generalSet_.Contains(extension)) return true;
  return generalHasWildcards_ && FindMatchingMask(general_, extension, false, true) >= 0;
}

std::string TFileExtensionFilterObj::GetDialogFilter() const {
  TStrArray entries;
  for (const TFileExtensionFileTypeRec &group : GroupFileExtsByType(general_)) {
    // Audio, video and web pages have no caption of their own: they go with "Files".
    const std::string *caption = &StrFiles;
    switch (group.category) {
    case fetText: caption = &StrTextFiles; break;
    case fetImage: caption = &StrImages; break;
    case fetDocument: caption = &StrDocuments; break;
    case fetFont: caption = &StrFonts; break;
    default: break;
    }
    entries.push_back(FileDialogFilterText(*caption, group.extensions));
  }
  if (AllowAllExtensions) entries.push_back(StrAllFiles + "|*.*");
  return Implode(entries, "|");
}

std::string TFileExtensionFilterObj::GetIncludeListText(std::string_view separator) const {
  return Implode(general_, separator);
}

std::string TFileExtensionFilterObj::GetCurrentExtensionsText(std::string_view separator) const {
  return Implode(current_, separator);
}

// --- Name filter ---------------------------------------------------------------

TFileNameFilterObj::TFileNameFilterObj(std::string_view filterText, bool isRegex, bool matchCase)
    : defaultText_(filterText), defaultIsRegex_(isRegex) {
  SetFilter(filterText, isRegex, matchCase);
}

TFileNameFilterObj::~TFileNameFilterObj() = default;

void TFileNameFilterObj::SetFilter(std::string_view text, bool isRegex, bool matchCase) {
  if (text.empty()) {
    AllowAllNames = true;
    FilterStr.clear();
    upperFilter_.clear();
  } else {
    AllowAllNames = false;
    FilterStr = std::string(text);
    upperFilter_ = UTF8UpperCase(text);
  }
  FilterStrIsRegex = isRegex;
  FilterStrMatchCase = matchCase;
  if (FilterStrIsRegex && !FilterStr.empty())
    CompileRegex(FilterStr);
  else
    regex_.reset();
}

void TFileNameFilterObj::Assign(const TFileNameFilterObj &other) {
  if (&other == this) return;
  SetFilter(other.FilterStr, other.FilterStrIsRegex, other.FilterStrMatchCase);
}

void TFileNameFilterObj::Clear() { SetFilter(defaultText_, defaultIsRegex_, FilterStrMatchCase); }

// Without match case the pattern stays as written and the engine ignores case:
// upper-casing it would turn \d, \w, \s, \b into their opposites.
bool TFileNameFilterObj::CompileRegex(const std::string &pattern) {
  regex_.reset();
  auto engine = std::make_unique<TRegExprW>();
  engine->InvertCase = &UnicodeInvertCase;
  engine->SetModifier(1, !FilterStrMatchCase);
  engine->SetExpression(UTF8ToUTF16(pattern));
  if (!engine->Compile() || !engine->OK) {
    FilterStrIsRegex = false;
    return false;
  }
  regex_ = std::move(engine);
  return true;
}

bool TFileNameFilterObj::Matches(std::string_view fileName) const {
  if (AllowAllNames) return true;
  const std::string name = ExtractFileNameOnly(fileName);
  if (FilterStrIsRegex && regex_) {
    const std::u16string units = UTF8ToUTF16(name);
    if (!regex_->Exec(units)) return false;
    return regex_->GetMatchLen(0) == static_cast<int32_t>(units.size());
  }
  if (FilterStr.find_first_of("*?") != std::string::npos) {
    if (FilterStrMatchCase) return MatchesMask(name, FilterStr);
    return MatchesMask(UTF8UpperCase(name), upperFilter_);
  }
  if (FilterStrMatchCase) return name.find(FilterStr) != std::string::npos;
  return UTF8UpperCase(name).find(upperFilter_) != std::string::npos;
}

} // namespace ombrix
