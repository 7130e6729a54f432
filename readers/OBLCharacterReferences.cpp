#include "readers/OBLCharacterReferences.h"

#include "readers/OBLCharacterReferencesData.h"

#include "base/OBLBasicNumbers.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace ombrix {

namespace {

constexpr size_t npos = std::string::npos;
constexpr char32_t kReplacement = 0xFFFD;
// The longest name of HTML 4's ("thetasym"); XML's are shorter.
constexpr size_t kLongestName = 8;
constexpr std::string_view kCDataOpen = "<![CDATA[", kCDataClose = "]]>";

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The character a name stands for, or 0 when it names none.
char32_t NamedCharacter(std::string_view name, TReferenceNames names) {
  if (name == "amp") return '&';
  if (name == "lt") return '<';
  if (name == "gt") return '>';
  if (name == "quot") return '"';
  if (name == "apos") return '\'';
  if (names != TReferenceNames::html) return 0;
  const THTMLEntity *end = kHTMLEntities + kHTMLEntityCount;
  const THTMLEntity *at = std::lower_bound(kHTMLEntities, end, name, [](const THTMLEntity &e, std::string_view n) {
    return std::string_view(e.name) < n;
  });
  return at != end && std::string_view(at->name) == name ? at->codePoint : 0;
}

// The reference at the start of text (text[0] is "&"): its length up to and
// including its ";", with the character it gives; 0 when none stands there.
size_t ReadReference(std::string_view text, TReferenceNames names, char32_t &character) {
  if (text.size() < 3) return 0; // "&x;" at the least
  size_t i = 1;
  if (text[1] == '#') {
    const bool hex = text[2] == 'x' || text[2] == 'X';
    i = hex ? 3 : 2;
    const size_t digits = i;
    // Past 10FFFF the value stops growing: any number of digits is read.
    uint32_t value = 0;
    for (int d; i < text.size() && (d = hex ? HexDigitValue(text[i]) : DecimalDigitValue(text[i])) >= 0; ++i)
      if (value <= 0x10FFFF) value = value * (hex ? 16 : 10) + uint32_t(d);
    if (i == digits || i >= text.size() || text[i] != ';') return 0;
    const bool isCharacter = value != 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
    character = isCharacter ? char32_t(value) : kReplacement;
    return i + 1;
  }
  while (i < text.size() && i <= kLongestName + 1 && IsAsciiAlnum(text[i])) ++i;
  if (i == 1 || i >= text.size() || text[i] != ';') return 0;
  character = NamedCharacter(text.substr(1, i - 1), names);
  return character != 0 ? i + 1 : 0;
}

// Moves text[from, to) down to write (write <= from) and gives where it ends.
size_t MoveDown(std::string &text, size_t from, size_t to, size_t write) {
  if (write != from && to > from) std::memmove(&text[write], &text[from], to - from);
  return write + (to - from);
}

// Decodes text[from, to) into the room from write on (write <= from) and
// gives where it ends. A reference is never shorter than its character's
// UTF-8 ("&#9;" is 4 bytes, a name of two letters stands for one below
// U+10000), so what is written never passes what is still to be read.
size_t DecodeDown(std::string &text, size_t from, size_t to, size_t write, TReferenceNames names) {
  while (from < to) {
    const size_t amp = std::string_view(text).substr(0, to).find('&', from);
    const size_t plain = amp == npos ? to : amp;
    write = MoveDown(text, from, plain, write);
    from = plain;
    if (from == to) break;
    char32_t character = 0;
    const size_t length = ReadReference(std::string_view(text).substr(from, to - from), names, character);
    if (length == 0) {
      text[write++] = '&';
      ++from;
      continue;
    }
    U8_APPEND_UNSAFE(&text[0], write, character);
    from += length;
  }
  return write;
}

} // namespace

std::string DecodeCharacterReferences(std::string text, TReferenceNames names) {
  const size_t first = text.find('&');
  if (first == npos) return text;
  text.resize(DecodeDown(text, first, text.size(), first, names));
  return text;
}

std::string DecodeElementText(std::string text, TReferenceNames names) {
  const size_t first = text.find('&');
  if (first == npos) return text;
  // Up to the first reference or section nothing moves.
  size_t from = std::min(first, text.find(kCDataOpen)), write = from;
  while (from < text.size()) {
    const size_t open = text.find(kCDataOpen, from);
    write = DecodeDown(text, from, open == npos ? text.size() : open, write, names);
    if (open == npos) break;
    const size_t close = text.find(kCDataClose, open + kCDataOpen.size());
    from = close == npos ? text.size() : close + kCDataClose.size();
    write = MoveDown(text, open, from, write);
  }
  text.resize(write);
  return text;
}

} // namespace ombrix
