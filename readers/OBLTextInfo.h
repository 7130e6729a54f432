#pragma once
// Text information of one file: code page, signature, line-break kind, and
// line, character and word counts of the decoded text.
#include "base/OBLLineBreaks.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ombrix {

// Counts decoded UTF-8 text handed over in pieces; the counts equal those of
// the whole text at once. Count() consumes what it can and leaves in buffer
// only an incomplete character at its end for the next piece.
class TTextCounter {
public:
  void Count(std::string &buffer, bool final);
  // A control character other than tab, LF, VT, FF, CR, 21 and 26 was met;
  // counting stops there.
  bool Binary() const { return binary_; }
  int64_t Chars() const { return chars_; }
  int64_t Words() const { return words_; }
  // First kind present in the order CRLF, LF, CR, NL, FF, NEL, LS, PS, VT; 0 for none.
  int32_t LineBreak() const;
  // Breaks of the reported kind plus one; 0 for an empty text.
  int64_t Lines() const;

private:
  int64_t chars_ = 0;
  int64_t words_ = 0;
  bool inWord_ = false;
  bool prevCR_ = false;
  bool binary_ = false;
  bool any_ = false;
  // CRLF, LF, CR, NL, FF, NEL, LS, PS, VT, in detection order.
  int64_t breaks_[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
};

class TTextInfo {
public:
  // Reads the file when the name is not empty.
  explicit TTextInfo(const std::string &fileName = {});

  // True when the file was read as text; false when it is missing, no regular
  // file, unreadable or binary. Bad input never throws; memory that runs out
  // throws std::bad_alloc. Tag keeps its value.
  bool LoadFromFile(const std::string &fileName);
  // Fills Chars, Words, LineBreak and Lines from UTF-8 text; always true.
  bool AnalyseText(std::string_view text);

  uint32_t Encoding() const { return encoding_; }
  uint32_t LineBreak() const { return lineBreak_; }
  int32_t Lines() const { return lines_; }
  int32_t Chars() const { return chars_; }
  int32_t Words() const { return words_; }
  bool BOM() const { return bom_; }
  int32_t Tag() const { return tag_; }
  void SetTag(int32_t tag) { tag_ = tag; }

  std::string EncodingAsStr() const;
  std::string LineBreakAsStr() const;
  std::string LineBreakAsISOStr() const;

private:
  void Clear();

  uint32_t encoding_ = 0;
  uint32_t lineBreak_ = 0;
  int32_t lines_ = 0;
  int32_t chars_ = 0;
  int32_t words_ = 0;
  bool bom_ = false;
  int32_t tag_ = 0;
};


} // namespace ombrix
