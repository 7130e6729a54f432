#pragma once
// Array types and small enumerations shared by every subsystem.
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix {

// The not-given marker: one NUL character, for "no value" where "" is a value
// (shared by the dialogs and the file list).
inline const std::string kNotGiven(1, '\0');

using TStrArray = std::vector<std::string>;
using TStrArray2D = std::vector<TStrArray>;
using TIntArray = std::vector<int32_t>;
using TIntArray2D = std::vector<TIntArray>;
using TInt64Array = std::vector<int64_t>;
// A plain byte per element: std::vector<bool> packs bits and hands out proxies.
using TBooleanArray = std::vector<uint8_t>;
using TBooleanArray2D = std::vector<TBooleanArray>;

struct TIntIntPair {
  int32_t first = 0;
  int32_t second = 0;
  friend bool operator==(const TIntIntPair &, const TIntIntPair &) = default;
};
using TIntIntArray = std::vector<TIntIntPair>;

struct TStrStrPair {
  std::string first;
  std::string second;
  friend bool operator==(const TStrStrPair &, const TStrStrPair &) = default;
};
using TStrStrArray = std::vector<TStrStrPair>;

enum TSizeType : int32_t {
  sizeTypeBestUnit = 0,
  sizeTypeByte = 1,
  sizeTypeKB = 2,
  sizeTypeMB = 3,
  sizeTypeGB = 4,
  sizeTypeTB = 5,
};

enum TAlwaysNeverAskOption : int32_t {
  anaOptAlways = 0,
  anaOptNever = 1,
  anaOptAsk = 2,
};

// Horizontal text alignment in the order the settings files were first
// written with: 0 left, 1 right, 2 centred.
enum TAlignment : int32_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

enum TAlignmentVertical : int32_t {
  tavTop = 0,
  tavCenter = 1,
  tavBottom = 2,
};

// A set of byte values, as the splitting and trimming helpers take it.
class TByteSet {
public:
  TByteSet() = default;
  // Every byte of the text becomes a member.
  TByteSet(std::string_view bytes) {
    for (unsigned char c : bytes) bits_.set(c);
  }
  TByteSet(const char *bytes) : TByteSet(std::string_view(bytes)) {}
  bool Has(unsigned char c) const { return bits_.test(c); }
  TByteSet &Include(unsigned char c) {
    bits_.set(c);
    return *this;
  }
  TByteSet &IncludeRange(unsigned char first, unsigned char last) {
    for (unsigned c = first; c <= last; ++c) bits_.set(c);
    return *this;
  }
  bool Empty() const { return bits_.none(); }

private:
  std::bitset<256> bits_;
};

} // namespace ombrix
