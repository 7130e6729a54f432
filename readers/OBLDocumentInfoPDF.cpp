#include "readers/OBLDocumentInfoPDF.h"

#include "base/OBLBasic.h"
#include "base/OBLByteArrays.h"
#include "base/OBLInflate.h"
#include "base/OBLReadPieces.h"
#include "base/OBLUnicode.h"
#include "readers/OBLCharacterReferences.h"
#include "readers/OBLDocDOM.h"
#include "readers/OBLDocumentInfo.h"
#include "readers/OBLFileReader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ombrix {

namespace {

// Limits against hostile files. The object number limit is the one ISO 32000
// names for indirect objects.
constexpr int64_t maxObjectNumber = TXRefTable::kLastNumber;
constexpr size_t maxSectionText = 64u << 20;
constexpr int maxXRefSections = 1000;
// All section texts of one file together: a long Prev chain whose sections
// each run to the end of a big file would otherwise read it again and again.
constexpr size_t maxSectionTextTotal = 256u << 20;
constexpr size_t readChunk = 1000;
// Number pairs taken from one object stream's header.
constexpr size_t maxStreamObjects = 1u << 22;
// What reading one object stream costs at least against the text budget: no
// object stream with its dictionary and keywords is shorter in a file.
constexpr size_t minObjectStreamText = 64;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A view without the bytes that trimmed(c) tells at either end.
template <typename TTrimmed> std::string_view TrimView(std::string_view s, TTrimmed trimmed) {
  while (!s.empty() && trimmed(s.front())) s.remove_prefix(1);
  while (!s.empty() && trimmed(s.back())) s.remove_suffix(1);
  return s;
}

// Trim's rule (bytes up to the blank off both ends), on a view.
std::string_view TrimView(std::string_view s) {
  return TrimView(s, [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// Integer text (optional leading blanks, optional sign, at most 18 digits):
// offsets need more than 32 bits, and no PDF number needs more than 18 digits.
bool TryPdfInteger(std::string_view s, int64_t &value) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i >= s.size() || s.size() - i > 18) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) return false;
    v = v * 10 + (s[i] - '0');
  }
  value = negative ? -v : v;
  return true;
}

// The value of the first run of digits from a position, saturated instead of
// overflowing; 0 when there is none. (The basic unit's FirstDigitRun gives the
// digits as text.)
int64_t FirstDigitRunValue(std::string_view s, size_t from = 0) {
  size_t i = from;
  while (i < s.size() && !IsDigit(s[i])) ++i;
  int64_t v = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i)
    v = v > (std::numeric_limits<int64_t>::max() - 9) / 10 ? std::numeric_limits<int64_t>::max() : v * 10 + (s[i] - '0');
  return v;
}

int32_t ClampInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Lines split at every CR LF, LF or CR, mixed as they come. ExplodeLines of
// the basic unit picks one kind per text, but a cross-reference table may mix
// them ("xref" and the subsection line ending in LF, entries in CR LF).
std::vector<std::string_view> SplitLines(std::string_view s) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\r' && s[i] != '\n') continue;
    out.push_back(s.substr(start, i - start));
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < s.size()) out.push_back(s.substr(start));
  return out;
}

// The page rule: "/Page" at i not followed by a letter, with "/Type" at the
// end of the (up to) 8 trimmed bytes in front of it.
constexpr size_t kPageMarkBefore = 8, kPageMarkKey = 5;
bool IsPageMarkAt(std::string_view text, size_t i) {
  if (i + kPageMarkKey < text.size()) {
    char next = text[i + kPageMarkKey];
    if ((next >= 'A' && next <= 'Z') || (next >= 'a' && next <= 'z')) return false;
  }
  size_t from = i >= kPageMarkBefore ? i - kPageMarkBefore : 0;
  const std::string front = Trim(text.substr(from, i - from));
  return front.size() >= kPageMarkKey && front.compare(front.size() - kPageMarkKey, kPageMarkKey, "/Type") == 0;
}

// The page rule on text in memory.
int32_t CountPageMarks(std::string_view text) {
  int32_t count = 0;
  for (size_t i = text.find("/Page"); i != std::string_view::npos; i = text.find("/Page", i + 1))
    if (IsPageMarkAt(text, i)) ++count;
  return count;
}

// A number entry of a dictionary text: the first digit run after "/key"
// when the key stands whole (followed by a blank, a line break or a digit);
// -1 when the key is missing. An indirect reference ("12 0 R") sets
// indirect, as its number is an object number, not the value.
int64_t DictNumber(std::string_view dict, std::string_view key, bool *indirect = nullptr) {
  if (indirect) *indirect = false;
  for (size_t at = dict.find('/'); at != std::string_view::npos; at = dict.find('/', at + 1)) {
    if (dict.substr(at + 1, key.size()) != key) continue;
    size_t i = at + 1 + key.size();
    if (i >= dict.size()) return -1;
    char c = dict[i];
    if (c != ' ' && c != '\r' && c != '\n' && c != '\t' && !IsDigit(c)) continue;
    while (i < dict.size() && (dict[i] == ' ' || dict[i] == '\r' || dict[i] == '\n' || dict[i] == '\t')) ++i;
    if (i >= dict.size() || !IsDigit(dict[i])) return -1;
    int64_t v = FirstDigitRunValue(dict, i);
    if (indirect) {
      size_t j = i;
      while (j < dict.size() && IsDigit(dict[j])) ++j;
      size_t k = dict.find_first_not_of(" \r\n\t", j);
      if (k != std::string_view::npos && k > j && IsDigit(dict[k])) {
        while (k < dict.size() && IsDigit(dict[k])) ++k;
        k = dict.find_first_not_of(" \r\n\t", k);
        *indirect = k != std::string_view::npos && dict[k] == 'R';
      }
    }
    return v;
  }
  return -1;
}

// PDFDocEncoding: ISO 8859-1 except 0x18-0x1F and 0x80-0xA0.
uint32_t PDFDocCharToUnicode(uint8_t b) {
  static const uint16_t low[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
  static const uint16_t high[33] = {0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039,
                                    0x203A, 0x2212, 0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A,
                                    0x2122, 0xFB01, 0xFB02, 0x0141, 0x0152, 0x0160, 0x0178, 0x017D, 0x0131,
                                    0x0142, 0x0153, 0x0161, 0x017E, 0xFFFD, 0x20AC};
  if (b >= 0x18 && b <= 0x1F) return low[b - 0x18];
  if (b >= 0x80 && b <= 0xA0) return high[b - 0x80];
  return b;
}

// Text string bytes to UTF-8: UTF-16BE or UTF-8 after their byte-order mark
// (the mark itself is not part of the text), else PDFDocEncoding.
std::string TextStringToUTF8(const std::string &bytes) {
  if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFE && uint8_t(bytes[1]) == 0xFF) {
    std::string s = BytesToStr(TByteArr(bytes.begin(), bytes.end()));
    return s.size() >= 3 ? s.substr(3) : std::string();
  }
  if (bytes.size() >= 3 && uint8_t(bytes[0]) == 0xEF && uint8_t(bytes[1]) == 0xBB && uint8_t(bytes[2]) == 0xBF)
    return bytes.substr(3);
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) UTF8Append(out, PDFDocCharToUnicode(static_cast<uint8_t>(c)));
  return out;
}

// The escapes of a literal string: \n \r \t \b \f \( \) \\, one to three
// octal digits, and a backslash before a line break (continuation).
std::string UnescapeLiteral(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c != '\\' || i + 1 >= s.size()) {
      out += c;
      continue;
    }
    char e = s[++i];
    switch (e) {
    case 'n': out += '\n'; break;
    case 'r': out += '\r'; break;
    case 't': out += '\t'; break;
    case 'b': out += '\b'; break;
    case 'f': out += '\f'; break;
    case '\r':
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
      break;
    case '\n': break;
    default:
      if (e >= '0' && e <= '7') {
        int v = e - '0';
        for (int k = 0; k < 2 && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7'; ++k) v = v * 8 + (s[++i] - '0');
        out += static_cast<char>(v & 0xFF);
      } else {
        out += e; // \( \) \\ and unknown escapes stand for the character itself
      }
    }
  }
  return out;
}

// The object numbers of a cross-reference stream's rows, taken from its
// Index pairs as runs of consecutive numbers: one pair, or none (0 on),
// numbers every row on from its first number in one run without end; with
// several pairs the rows end with the last one, and a pair that counts no
// rows numbers none. Reachable tells whether a pair after the current run
// still holds a number within limit.
class TXRefRowNumbers {
public:
  TXRefRowNumbers(const TXRefIndex &index, int64_t limit)
      : numbers_(index), limit_(limit), pairs_(index.size() / 2), paired_(index.size() > 2 && index.size() % 2 == 0),
        onePair_(index.size() == 2) {}
  bool NextRun(int64_t &first, size_t &count) {
    if (!paired_) {
      if (pair_ > 0) return false;
      pair_ = 1;
      first = onePair_ ? numbers_.Next() : 0;
      count = std::numeric_limits<size_t>::max();
      return true;
    }
    while (pair_ < pairs_) {
      const int32_t from = numbers_.Next(), rows = numbers_.Next();
      ++pair_;
      if (rows > 0) {
        first = from;
        count = size_t(rows);
        return true;
      }
    }
    return false;
  }
  // After a number past the limit: whether a later pair holds a number
  // within it. The pairs are looked through once in all, and only when a
  // run crosses the limit.
  bool Reachable() {
    if (!paired_) return false;
    if (!looked_ || reachable_ < pair_) {
      looked_ = true;
      TXRefIndex::TReader ahead = numbers_;
      for (reachable_ = pair_; reachable_ < pairs_; ++reachable_) {
        const int64_t first = ahead.Next(), count = ahead.Next();
        if (count > 0 && first <= limit_ && first + count > 0) break;
      }
    }
    return reachable_ < pairs_;
  }

private:
  TXRefIndex::TReader numbers_;
  const int64_t limit_;
  const size_t pairs_;
  const bool paired_, onePair_;
  // The next pair to number rows, and the first reachable pair from the
  // one that was next when they were last looked through.
  size_t pair_ = 0, reachable_ = 0;
  bool looked_ = false;
};

// A cross-reference stream's row holds three fields of at most 8 bytes.
constexpr size_t kMostFieldBytes = 24;

// PNG's Paeth predictor: of left, above and above-left, the one nearest to
// left + above - aboveLeft; written without branches, as the choice follows
// the data.
inline int Paeth(int left, int above, int aboveLeft) {
  const int pa = std::abs(above - aboveLeft), pb = std::abs(left - aboveLeft),
            pc = std::abs(left + above - 2 * aboveLeft);
  const int notLeft = pb <= pc ? above : aboveLeft;
  const bool takeLeft = (pa <= pb) & (pa <= pc);
  return takeLeft ? left : notLeft;
}

// Undoes a PNG predictor on count rows of width field bytes after their
// filter byte, in place; above is the row above the first, already undone
// (zeros for the first row of a stream). Filter types past 4 predict
// nothing. The row above is held from one row to the next, in registers
// where the width N is known here: rows that keep nothing cost a few
// instructions a byte.
template <size_t N> void UndoPNGRows(uint8_t *row, size_t count, const uint8_t *above, size_t width = N) {
  static_assert(N <= kMostFieldBytes);
  if (N != 0) width = N;
  // Whole registers, not bytes: a byte packed beside another in one
  // register would wait for it.
  unsigned up[N != 0 ? N : kMostFieldBytes];
  for (size_t i = 0; i < width; ++i) up[i] = above[i];
  for (size_t k = 0; k < count; ++k, row += width + 1) {
    uint8_t *f = row + 1;
    switch (row[0]) {
    case 1:
      up[0] = f[0];
      for (size_t i = 1; i < width; ++i) up[i] = (f[i] + up[i - 1]) & 0xFF;
      break;
    case 2:
      for (size_t i = 0; i < width; ++i) up[i] = (f[i] + up[i]) & 0xFF;
      break;
    case 3:
      up[0] = (f[0] + up[0] / 2) & 0xFF;
      for (size_t i = 1; i < width; ++i) up[i] = (f[i] + (up[i - 1] + up[i]) / 2) & 0xFF;
      break;
    case 4: {
      unsigned aboveLeft = up[0];
      up[0] = (f[0] + up[0]) & 0xFF;
      for (size_t i = 1; i < width; ++i) {
        const unsigned upper = up[i];
        up[i] = (f[i] + unsigned(Paeth(int(up[i - 1]), int(upper), int(aboveLeft)))) & 0xFF;
        aboveLeft = upper;
      }
      break;
    }
    default:
      for (size_t i = 0; i < width; ++i) up[i] = f[i];
      break;
    }
    for (size_t i = 0; i < width; ++i) f[i] = uint8_t(up[i]);
  }
}

// Of count (at most 64) type bytes, those of the types in types (bit v for
// type v, of 0 to 2): bit k for byte k. Sixteen bytes are compared at a time
// where SSE2 is at hand, else eight at a time, each exactly (no borrow runs
// from one byte into the next). Inlined, so that a count and types known to
// the caller leave no loop to run.
[[gnu::always_inline]] inline uint64_t RowsOfTypes(const uint8_t *p, size_t count, unsigned types) {
  uint64_t bits = 0;
  size_t k = 0;
#if defined(__SSE2__)
  for (; k + 16 <= count; k += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + k));
    __m128i hits = _mm_setzero_si128();
    for (unsigned v = 0; v < 3; ++v)
      if ((types >> v & 1) != 0) hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(char(v))));
    bits |= uint64_t(unsigned(_mm_movemask_epi8(hits))) << k;
  }
#else
  constexpr uint64_t kOnes = 0x0101010101010101, kLows = 0x7F7F7F7F7F7F7F7F;
  // Gathers the high bits of the eight bytes into the top byte, byte k's
  // into bit 56 + k: no two products meet, so nothing carries.
  constexpr uint64_t kGather = 0x0002040810204081;
  if constexpr (std::endian::native == std::endian::little) {
    for (; k + 8 <= count; k += 8) {
      uint64_t word = 0;
      std::memcpy(&word, p + k, 8);
      uint64_t hits = 0;
      for (unsigned v = 0; v < 3; ++v)
        if ((types >> v & 1) != 0) {
          const uint64_t x = word ^ (kOnes * v);
          hits |= ~(((x & kLows) + kLows) | x | kLows); // the high bit of each byte that is v
        }
      bits |= (hits * kGather >> 56) << k;
    }
  }
#endif
  for (; k < count; ++k) bits |= uint64_t(p[k] <= 2 && (types >> p[k] & 1) != 0) << k;
  return bits;
}

// RowsOfTypes of a span of rows: a whole word of 64 is compared without a loop.
[[gnu::always_inline]] inline uint64_t RowsOfTypesIn(const uint8_t *p, size_t span, unsigned types) {
  return span == 64 ? RowsOfTypes(p, 64, types) : RowsOfTypes(p, span, types);
}

// The first bytes of count rows of length N (or length, where N is 0) side
// by side in out. Eight rows a step, at offsets known here where N is.
template <size_t N> void GatherFirstBytes(const uint8_t *p, size_t count, size_t length, uint8_t *out) {
  if (N != 0) length = N;
  size_t k = 0;
  for (; k + 8 <= count; k += 8, p += 8 * length)
    for (size_t i = 0; i < 8; ++i) out[k + i] = p[i * length];
  for (; k < count; ++k, p += length) out[k] = *p;
}

// A type field no row of the three types has.
constexpr uint64_t kNoRowType = 3;

// A big-endian field of up to four bytes; a wider one reads as 0.
uint64_t RowField(const uint8_t *p, int32_t w) {
  uint64_t v = 0;
  if (w >= 1 && w <= 4)
    for (int32_t b = 0; b < w; ++b) v = v << 8 | p[b];
  return v;
}

bool IsPDFWhiteSpace(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\f' || c == '\0'; }

// Whether a stream dictionary names a filter: then its data is what the
// filter made; without one it is the data as written. A Filter of null or
// of an empty array names none, as PDF reads them.
bool NamesFilter(std::string_view dict) {
  for (size_t at = dict.find("/Filter"); at != std::string_view::npos; at = dict.find("/Filter", at + 7)) {
    size_t next = at + 7;
    if (next >= dict.size()) return true;
    const char c = dict[next];
    if (!(IsPDFWhiteSpace(c) || c == '/' || c == '[' || c == '(' || c == '<')) continue;
    while (next < dict.size() && IsPDFWhiteSpace(dict[next])) ++next;
    const std::string_view value = dict.substr(next);
    if (value.starts_with("null")) {
      const char after = value.size() > 4 ? value[4] : ' ';
      if (IsPDFWhiteSpace(after) || after == '/' || after == '>' || after == ']') continue;
    } else if (value.starts_with("[")) {
      size_t close = 1;
      while (close < value.size() && IsPDFWhiteSpace(value[close])) ++close;
      if (close < value.size() && value[close] == ']') continue;
    }
    return true;
  }
  return false;
}

// A zlib header (deflate, no preset dictionary, which a PDF never uses) at
// the front of a stream's data.
bool StartsZlibStream(std::string_view data) {
  if (data.size() < 2) return false;
  const auto cmf = uint8_t(data[0]), flg = uint8_t(data[1]);
  return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && (flg & 0x20) == 0 && (cmf * 256 + flg) % 31 == 0;
}

} // namespace

// One inflated object stream: its data (in the reader's room) and the
// (object number, offset) pairs of its header; offsets count from First. Its
// arrays keep their room from one stream to the next.
struct TDocumentInfoPDF::TObjectStream {
  std::string_view data;
  size_t first = 0;
  std::vector<std::pair<uint32_t, uint32_t>> objects; // in header order
  std::vector<uint32_t> byNumber;                     // indices into objects, by object number
  std::vector<uint32_t> offsets;                      // distinct offsets, ascending
  bool asWritten = false; // no filter: its objects stand in the file's bytes

  void Clear() {
    data = {};
    asWritten = false;
    first = 0;
    objects.clear();
    byNumber.clear();
    offsets.clear();
  }
  // The index of an object: the row's hint when the header agrees, else
  // the first entry of that number; objects.size() when there is none.
  size_t Find(int32_t number, int32_t hint) const {
    if (hint >= 0 && size_t(hint) < objects.size() && objects[size_t(hint)].first == uint32_t(number))
      return size_t(hint);
    auto it = std::lower_bound(byNumber.begin(), byNumber.end(), uint32_t(number),
                               [&](uint32_t k, uint32_t n) { return objects[k].first < n; });
    return it != byNumber.end() && objects[*it].first == uint32_t(number) ? *it : objects.size();
  }
  // Where object k's offset stands among the distinct offsets.
  size_t OffsetRank(size_t k) const {
    return size_t(std::lower_bound(offsets.begin(), offsets.end(), objects[k].second) - offsets.begin());
  }
  // An object runs from its offset to the next larger offset in the stream.
  std::string_view Text(size_t k) const {
    const size_t next = OffsetRank(k) + 1;
    size_t begin = first + objects[k].second;
    size_t end = next < offsets.size() ? first + offsets[next] : data.size();
    return data.substr(begin, std::min(end - begin, kMaxObjectText));
  }
};

// --- The cross-reference table ---------------------------------------------------------

TIntArray TXRefIndex::Values() const {
  TIntArray values(size_);
  TReader numbers(*this);
  for (int32_t &v : values) v = numbers.Next();
  return values;
}

static_assert(sizeof(TXRefEntry) == 12);

TXRefEntry TXRefEntry::Plain(int32_t number, int64_t offset, bool isFree) {
  TXRefEntry e;
  e.number_ = static_cast<uint32_t>(number);
  e.kind_ = isFree ? kFree : kPlain;
  e.low_ = static_cast<uint32_t>(static_cast<uint64_t>(offset));
  e.high_ = static_cast<uint32_t>(static_cast<uint64_t>(offset) >> 32);
  return e;
}

TXRefEntry TXRefEntry::Packed(int32_t number, int32_t stream, int32_t index) {
  TXRefEntry e;
  e.number_ = static_cast<uint32_t>(number);
  e.kind_ = kPacked;
  e.low_ = static_cast<uint32_t>(stream);
  e.high_ = static_cast<uint32_t>(index);
  return e;
}

void TXRefTable::GrowTo(size_t word) {
  if (word >= defined_.size()) defined_.resize(std::max(word + 1, std::min(defined_.size() * 2, word + 4096)));
}

uint64_t TXRefTable::DefinedBitsAtTheEnds(int64_t number) const {
  if (number <= -64 || number > kLastNumber) return ~uint64_t{0};
  uint64_t bits = 0;
  for (int64_t k = 0; k < 64; ++k) {
    const int64_t n = number + k;
    if (n < 0 || n > kLastNumber || Defines(static_cast<int32_t>(n))) bits |= uint64_t{1} << k;
  }
  return bits;
}

void TXRefTable::Hide(int64_t number, uint64_t bits) {
  // Only the bits of numbers from 0 to the last one.
  if (number < 0) {
    if (number <= -64) return;
    bits >>= -number;
    number = 0;
  }
  if (number > kLastNumber) return;
  if (kLastNumber - number < 63) bits &= (uint64_t{2} << (kLastNumber - number)) - 1;
  if (bits == 0) return;
  const size_t word = size_t(number) / 64, shift = size_t(number) % 64;
  const size_t last = (size_t(number) + size_t(63 - std::countl_zero(bits))) / 64;
  GrowTo(last);
  defined_[word] |= bits << shift;
  if (last > word) defined_[word + 1] |= bits >> (64 - shift);
}

void TXRefTable::Add(const TXRefEntry &entry) {
  Define(entry.Number());
  entries_.push_back(entry);
}

void TXRefTable::Reserve(size_t more, size_t most) {
  const size_t want = std::min(entries_.size() + more, most);
  if (want <= entries_.capacity()) return;
  entries_.reserve(std::min(std::max(want, entries_.capacity() * 2), most));
}

void TXRefTable::Finish() {
  // Each number is there once; a sound file's sections list them mostly in order.
  auto byNumber = [](const TXRefEntry &a, const TXRefEntry &b) { return a.Number() < b.Number(); };
  if (!std::is_sorted(entries_.begin(), entries_.end(), byNumber))
    std::sort(entries_.begin(), entries_.end(), byNumber);
  std::vector<uint64_t>().swap(defined_);
}

const TXRefEntry *TXRefTable::Find(int32_t number) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), number,
                             [](const TXRefEntry &e, int32_t n) { return e.Number() < n; });
  return it != entries_.end() && it->Number() == number ? &*it : nullptr;
}

void TXRefTable::Clear() {
  std::vector<TXRefEntry>().swap(entries_);
  std::vector<uint64_t>().swap(defined_);
}

// --- The reader ------------------------------------------------------------------------

TDocumentInfoPDF::TDocumentInfoPDF(const std::string &fileName, bool readMetaInfo)
    : readOutMetaInfo_(readMetaInfo) {
  Clear();
  if (!fileName.empty()) LoadFromFile(fileName);
}

TDocumentInfoPDF::~TDocumentInfoPDF() = default;

void TDocumentInfoPDF::Clear() {
  table_.Clear();
  infoObject_ = rootObject_ = metadataObject_ = 0;
  pageCount_ = 0;
  metaTitle_.clear();
  metaAuthor_.clear();
  metaSubject_.clear();
  metaKeywords_.clear();
  metaCreated_.clear();
  metaModified_.clear();
  metaApplication_.clear();
  metaCreatedWith_.clear();
  pdfVersion_.clear();
  fileSize_ = 0;
  plainEntries_ = packedEntries_ = 0;
  ReleaseRoom();
}

void TDocumentInfoPDF::ReleaseRoom() {
  streamNumber_ = 0;
  streamValid_ = false;
  stream_.reset();
  room_.Release();
}

bool TDocumentInfoPDF::LoadFromFile(const std::string &fileName, const std::atomic<bool> *stop) {
  Clear();
  sectionBudget_ = maxSectionTextTotal;
  inflatedBytes_ = 0;
  objectStreamBytesRead_ = 0;
  xrefStreamRowsRead_ = 0;
  stop_ = stop;
  const bool read = Load(fileName);
  stop_ = nullptr;
  ReleaseRoom();
  return read;
}

bool TDocumentInfoPDF::Load(const std::string &fileName) {
  TFileReader reader;
  if (!reader.Open(fileName)) return false;
  fileSize_ = reader.Size();
  inflateBudget_ = InflateBudget(fileSize_);
  // Object streams do not overlap, so the page count reads each of them once
  // and the Info dictionary and the catalog a second time at most.
  objectStreamTextBudget_ = 2 * static_cast<size_t>(fileSize_) + readChunk;
  // Every step ends at once when the read is to stop; what it left is no value.
  auto stopped = [&] {
    if (!Stopping()) return false;
    Clear();
    return true;
  };
  CountPages(reader);
  if (stopped()) return false;
  if (fileSize_ < 35) return true;
  if (readOutMetaInfo_) ReadHeader(reader);
  int64_t offset = 0;
  if (!ReadStartXRef(reader, offset)) return true;
  // Page objects inside compressed object streams are found through the
  // cross-reference table, which the page count alone needs then too.
  ReadXRef(reader, offset);
  if (stopped()) return false;
  // The values before the page count: it goes through every object stream,
  // and whatever that leaves of the budgets is not theirs to need.
  if (readOutMetaInfo_) {
    if (infoObject_ > 0) ReadInfo(reader, infoObject_);
    if (rootObject_ > 0) ReadCatalog(reader, rootObject_);
    if (metadataObject_ > 0) ReadXMP(reader, metadataObject_);
    if (stopped()) return false;
  }
  CountPagesInObjectStreams(reader);
  return !stopped();
}

// Streams through the file: a "/Page" not followed by a letter counts when
// the (up to) 8 bytes in front of it, trimmed, end in "/Type". The bytes a
// piece's last marks need stay at the front for the next piece.
void TDocumentInfoPDF::CountPages(TFileReader &reader) {
  constexpr size_t before = kPageMarkBefore, key = kPageMarkKey, piece = size_t{1} << 20;
  pageCount_ = 0;
  if (!reader.Seek(0)) return;
  const TReadPiece room(before + key + piece);
  size_t have = 0;
  size_t scanFrom = 0; // first start position not yet decided
  while (true) {
    const size_t got = reader.Read(room.data() + have, piece);
    const bool atEnd = got == 0;
    have += got;
    const std::string_view buf(room.chars(), have);
    // A start is decided once the byte after the key is in the buffer, or at the end.
    size_t decidable = buf.size() >= key ? buf.size() - key + (atEnd ? 1 : 0) : 0;
    for (size_t i = buf.find("/Page", scanFrom); i != std::string::npos && i < decidable;
         i = buf.find("/Page", i + 1))
      if (IsPageMarkAt(buf, i)) ++pageCount_;
    if (TPDFStepHook hook = PDFPageScanHook()) hook(stop_);
    if (atEnd || Stopping()) break;
    scanFrom = std::max(scanFrom, decidable);
    const size_t keep = scanFrom >= before ? scanFrom - before : 0;
    std::memmove(room.data(), room.data() + keep, have - keep);
    have -= keep;
    scanFrom -= keep;
  }
}

void TDocumentInfoPDF::ReadHeader(TFileReader &reader) {
  std::string head;
  if (!reader.Seek(0) || !reader.ReadString(head, 9)) return;
  if (head.compare(0, 5, "%PDF-") == 0) pdfVersion_ = Trim(std::string_view(head).substr(5, 4));
}

bool TDocumentInfoPDF::ReadStartXRef(TFileReader &reader, int64_t &offset) {
  std::string tail;
  if (!reader.Seek(fileSize_ - 34) || !reader.ReadString(tail, 34)) return false;
  size_t sx = tail.find("startxref");
  if (sx == std::string::npos) return false;
  size_t eof = tail.find("%%EOF", sx + 9);
  if (eof == std::string::npos) return false;
  const std::string number = Trim(std::string_view(tail).substr(sx + 9, eof - sx - 9));
  return !number.empty() && TryPdfInteger(number, offset);
}

std::string TDocumentInfoPDF::ReadSectionText(TFileReader &reader, int64_t offset) {
  std::string text;
  if (offset < 0 || offset >= fileSize_ || !reader.Seek(offset)) return text;
  size_t found = std::string::npos;
  char chunk[readChunk];
  size_t limit = std::min(maxSectionText, sectionBudget_);
  while (text.size() < limit) {
    size_t got = reader.Read(chunk, readChunk);
    sectionBudget_ -= std::min(sectionBudget_, got);
    size_t searchFrom = text.size() >= 8 ? text.size() - 8 : 0;
    text.append(chunk, got);
    found = text.find("startxref", searchFrom);
    if (found != std::string::npos || got < 10) break;
  }
  if (found != std::string::npos) text = Trim(std::string_view(text).substr(0, found));
  size_t trailer = text.find("trailer");
  if (trailer != std::string::npos && text.find(">>", trailer) != std::string::npos) {
    size_t open = text.find("<<", trailer);
    if (open != std::string::npos) {
      int depth = 0;
      for (size_t i = open; i + 1 < text.size(); ++i) {
        if (text[i] == '<' && text[i + 1] == '<') {
          ++depth;
          ++i;
        } else if (text[i] == '>' && text[i + 1] == '>') {
          ++i;
          if (--depth == 0) {
            text.resize(i + 1);
            break;
          }
        }
      }
    }
  }
  return text;
}

// Follows the Prev chain from the newest section. Every section is read at
// most once and the chain has a length bound: a Prev that points back into
// the chain (or at itself) ends the walk instead of looping.
void TDocumentInfoPDF::ReadXRef(TFileReader &reader, int64_t offset) {
  std::set<int64_t> visited;
  int64_t next = offset;
  while (next >= 0 && visited.size() < size_t(maxXRefSections) && visited.insert(next).second) {
    int64_t prev = ReadXRefSection(reader, next);
    if (TPDFStepHook hook = PDFSectionHook()) hook(stop_);
    if (prev <= 0 || Stopping()) break;
    next = prev;
  }
  table_.Finish();
}

int64_t TDocumentInfoPDF::ReadXRefSection(TFileReader &reader, int64_t offset) {
  std::string text = ReadSectionText(reader, offset);
  if (text.compare(0, 4, "xref") == 0) return ReadXRefTable(text);
  return ReadXRefStream(offset, text);
}

void TDocumentInfoPDF::TakeInfoAndRoot(const TXRefTrailer &trailer) {
  if (infoObject_ <= 0) infoObject_ = trailer.info;
  if (rootObject_ <= 0) rootObject_ = trailer.root;
}

int64_t TDocumentInfoPDF::ReadXRefTable(std::string_view text) {
  const std::string body = Trim(text.substr(4));
  std::string table = body, trailerText;
  size_t trailer = body.find("trailer");
  if (trailer != std::string::npos) {
    table = Trim(std::string_view(body).substr(0, trailer));
    trailerText = Trim(std::string_view(body).substr(trailer + 7));
  }
  int64_t current = 0;
  for (std::string_view rawLine : SplitLines(table)) {
    const std::string trimmedLine = Trim(rawLine);
    std::string_view line = trimmedLine;
    size_t blank = line.find(' ');
    if (line.size() < 15) {
      int64_t first = 0;
      if (blank != std::string_view::npos && TryPdfInteger(line.substr(0, blank), first)) current = first;
      continue;
    }
    if (blank == std::string_view::npos) continue;
    size_t blank2 = line.find(' ', blank + 1);
    const std::string off = Trim(line.substr(0, blank));
    const std::string gen = Trim(blank2 == std::string_view::npos ? line.substr(blank + 1)
                                                                   : line.substr(blank + 1, blank2 - blank - 1));
    const std::string kind = blank2 == std::string_view::npos ? std::string() : Trim(line.substr(blank2 + 1));
    int64_t o = 0, g = 0;
    if (TryPdfInteger(off, o) && TryPdfInteger(gen, g)) {
      AddXRefEntry(current, o, kind == "f");
      ++current;
    }
  }
  TXRefTrailer t = ParseTrailer(trailerText);
  TakeInfoAndRoot(t);
  return t.prev;
}

void TDocumentInfoPDF::AddXRefEntry(int64_t objectNumber, int64_t offset, bool isFree) {
  if (offset < 0 || offset > fileSize_ || objectNumber < 0 || objectNumber > maxObjectNumber) return;
  const auto number = static_cast<int32_t>(objectNumber);
  // A newer section defined it already.
  if (table_.Defines(number) || plainEntries_ >= MaxPlainEntries()) return;
  ++plainEntries_;
  table_.Add(TXRefEntry::Plain(number, offset, isFree));
}

void TDocumentInfoPDF::AddStreamEntry(int64_t objectNumber, int64_t streamNumber, int64_t index) {
  if (objectNumber < 0 || objectNumber > maxObjectNumber || streamNumber <= 0 || streamNumber > maxObjectNumber ||
      index < 0 || index > maxObjectNumber || objectNumber == streamNumber)
    return;
  const auto number = static_cast<int32_t>(objectNumber);
  if (table_.Defines(number) || packedEntries_ >= MaxPackedEntries()) return;
  ++packedEntries_;
  table_.Add(TXRefEntry::Packed(number, static_cast<int32_t>(streamNumber), static_cast<int32_t>(index)));
}

// Every object the table can point at in the file takes more than 16 bytes
// of it ("1 0 obj" ... "endobj"), so more entries than that cannot be
// genuine. An object inside an object stream takes a deflated row, a
// deflated header pair and its deflated text: the densest sound files hold
// one in ten or more bytes, and the packed entries have a bound of their
// own, four bytes each.
size_t TDocumentInfoPDF::MaxPlainEntries() const { return static_cast<size_t>(fileSize_ / 16) + 64; }
size_t TDocumentInfoPDF::MaxPackedEntries() const { return static_cast<size_t>(fileSize_ / 4) + 64; }
size_t TDocumentInfoPDF::KeepableEntries() const {
  return (MaxPlainEntries() - std::min(plainEntries_, MaxPlainEntries())) +
         (MaxPackedEntries() - std::min(packedEntries_, MaxPackedEntries()));
}

size_t TDocumentInfoPDF::InflateBudget(int64_t fileSize) {
  const uint64_t scaled = static_cast<uint64_t>(std::max<int64_t>(fileSize, 0)) * kInflatePerFileByte;
  return static_cast<size_t>(std::max<uint64_t>(kLeastInflateBudget, scaled));
}

int32_t TDocumentInfoPDF::TableLength() const {
  return table_.empty() ? 0 : table_[table_.size() - 1].Number() + 1;
}

int64_t TDocumentInfoPDF::ReadXRefStream(int64_t offset, std::string_view text) {
  size_t firstDigit = 0;
  while (firstDigit < text.size() && !IsDigit(text[firstDigit])) ++firstDigit;
  if (firstDigit < text.size()) AddXRefEntry(FirstDigitRunValue(text, firstDigit), offset);

  size_t open = text.find("<<");
  size_t keyword = open == std::string_view::npos ? open : text.find("stream", open);
  if (keyword == std::string_view::npos) return 0;
  std::string_view dict = keyword >= open + 3 ? text.substr(open + 2, keyword - 1 - (open + 2)) : std::string_view();
  dict = TrimView(dict, [](char c) { return c == '\r' || c == '\n' || c == '<' || c == '>'; });
  TXRefTrailer t = ParseTrailer(dict);
  TakeInfoAndRoot(t);

  // The room is written over: no object stream is held in it any more.
  streamNumber_ = 0;
  streamValid_ = false;
  size_t size = 0;
  if (!ReadStreamData(text, keyword, t.length, NamesFilter(dict), size) || t.w.size() != 3) return t.prev;
  size_t fieldBytes = 0;
  for (int32_t w : t.w) {
    if (w < 0 || w > 8) return t.prev;
    fieldBytes += size_t(w);
  }
  // PNG predictors put a filter-type byte in front of every row; without a
  // predictor the rows are the bare fields.
  const bool png = t.predictor >= 10 && t.predictor <= 15;
  if (!png && t.predictor > 1) return t.prev; // TIFF or unknown predictors
  const size_t rowLength = fieldBytes + (png ? 1 : 0);
  if (rowLength == 0 || size % rowLength != 0) return t.prev;
  const size_t rows = size / rowLength;
  if (KeepableEntries() == 0) return t.prev;
  table_.Reserve(std::min(rows, KeepableEntries()), MaxPlainEntries() + MaxPackedEntries());
  ReadXRefRows(t, reinterpret_cast<uint8_t *>(room_.data()), rows, rowLength, png);
  return t.prev;
}

// Every row is read that the inflated stream holds (so a live row after
// millions of free ones still counts) up to the table's bounds. A row that
// can do nothing (of a number a newer section defines or hides, of a type
// whose bound is reached or that names no stream, past the object-number
// limit) costs a bit test or less and no memory: without a predictor rows
// are taken 64 at a time, those whose numbers are defined passed over by
// the table's bits, the free ones hiding their numbers together and the
// others passed over by their type bytes, and the rows past the limit
// unread, or the stream ends there where no later row can be within it.
// Under a PNG predictor every row is undone, as the next one needs it. A
// free row hides older definitions of its number.
void TDocumentInfoPDF::ReadXRefRows(const TXRefTrailer &t, uint8_t *bytes, size_t rows, size_t rowLength, bool png) {
  const int32_t w0 = t.w[0], w1 = t.w[1], w2 = t.w[2];
  const size_t fieldBytes = rowLength - (png ? 1 : 0);
  // A type-2 row names its stream in the second field; without one (or with
  // one wider than four bytes, which reads as 0) it names none.
  const bool namesStreams = w1 >= 1 && w1 <= 4;
  // Which types a row may still keep; no type field means type 1. Free rows
  // hide numbers while the table can keep anything.
  bool keepPlain = false, keepPacked = false;
  auto updateKeep = [&] {
    keepPlain = plainEntries_ < MaxPlainEntries();
    keepPacked = namesStreams && packedEntries_ < MaxPackedEntries();
    return KeepableEntries() > 0;
  };
  updateKeep();
  // Takes one row's undone fields, numbered within the object numbers and
  // not defined yet; false once the table can keep no more. A type wider
  // than four bytes is none of the three.
  auto take = [&](const uint8_t *fields, int64_t number) {
    const uint64_t type = w0 == 0 ? 1 : w0 <= 4 ? RowField(fields, w0) : kNoRowType;
    if (type == 0) {
      table_.Hide(static_cast<int32_t>(number));
    } else if (type == 1 && keepPlain) {
      const size_t before = plainEntries_;
      AddXRefEntry(number, int64_t(RowField(fields + w0, w1)));
      if (plainEntries_ != before) return updateKeep();
    } else if (type == 2 && keepPacked) {
      const size_t before = packedEntries_;
      AddStreamEntry(number, int64_t(RowField(fields + w0, w1)), int64_t(RowField(fields + w0 + w1, w2)));
      if (packedEntries_ != before) return updateKeep();
    }
    return true;
  };
  static const uint8_t kNoRowAbove[kMostFieldBytes] = {};
  const uint8_t *above = kNoRowAbove;
  // Undoes the predictor of rows [from, to).
  using TUndoRows = void (*)(uint8_t *, size_t, const uint8_t *, size_t);
  static constexpr TUndoRows kUndoRows[] = {&UndoPNGRows<0>, &UndoPNGRows<1>, &UndoPNGRows<2>,
                                            &UndoPNGRows<3>, &UndoPNGRows<4>, &UndoPNGRows<5>,
                                            &UndoPNGRows<6>, &UndoPNGRows<7>, &UndoPNGRows<8>};
  auto undo = [&](size_t from, size_t to) {
    if (from >= to || fieldBytes == 0) return;
    kUndoRows[fieldBytes < std::size(kUndoRows) ? fieldBytes : 0](bytes + from * rowLength, to - from, above,
                                                                   fieldBytes);
    above = bytes + (to - 1) * rowLength + 1;
  };

  // The rows were inflated a while before and stand mostly outside the
  // nearer caches: those some way ahead of the comparisons are asked for
  // early, so that the comparisons do not wait for each line.
  constexpr size_t kRowBytesAhead = 1024;
  // Where the type bytes of 64 rows wider than one byte stand among their
  // bytes: bit i of word w for byte 64 w + i.
  uint64_t rowStarts[kMostFieldBytes] = {};
  if (!png && w0 == 1 && rowLength > 1)
    for (size_t k = 0; k < 64; ++k) rowStarts[k * rowLength / 64] |= uint64_t{1} << (k * rowLength % 64);

  TXRefRowNumbers numbers(t.index, maxObjectNumber);
  int64_t first = 0;
  size_t count = 0;
  for (size_t r = 0; r < rows && numbers.NextRun(first, count);) {
    const size_t n = std::min(count, rows - r);
    const size_t within =
        first > maxObjectNumber ? 0 : size_t(std::min<uint64_t>(n, uint64_t(maxObjectNumber - first) + 1));
    const size_t end = r + within;
    if (png) {
      for (; r < end; ++r) {
        undo(r, r + 1);
        ++xrefStreamRowsRead_;
        const int64_t number = first + int64_t(r - (end - within));
        if (!table_.Defines(static_cast<int32_t>(number)) && !take(above, number)) return;
      }
    } else if ((w0 == 0 && !keepPlain) || w0 > 4) {
      // No row of this run can keep anything.
      xrefStreamRowsRead_ += within;
      r = end;
    } else {
      // Row k of this run is numbered base + k.
      const size_t runStart = r;
      const int64_t base = first - int64_t(runStart);
      const bool typeBytes = w0 == 1 && rowLength == 1;
      // Rows of up to nine bytes have their type bytes gathered at offsets
      // known when compiled.
      using TGather = void (*)(const uint8_t *, size_t, size_t, uint8_t *);
      static constexpr TGather kGathers[] = {&GatherFirstBytes<0>, &GatherFirstBytes<0>, &GatherFirstBytes<2>,
                                             &GatherFirstBytes<3>, &GatherFirstBytes<4>, &GatherFirstBytes<5>,
                                             &GatherFirstBytes<6>, &GatherFirstBytes<7>, &GatherFirstBytes<8>,
                                             &GatherFirstBytes<9>};
      const TGather gather = kGathers[rowLength < std::size(kGathers) ? rowLength : 0];
      while (r < end) {
        if (w0 == 0 && !keepPlain) break;
        const unsigned types = 1u | unsigned(keepPlain) << 1 | unsigned(keepPacked) << 2;
        if (typeBytes && types == 1) {
          // Only free rows can still do something, to the end of the run:
          // they hide their numbers 64 at a time straight from their bytes
          // (hiding a number again changes nothing, so the table's bits are
          // only asked before writing them), and after 64 rows without one
          // the next is searched as a byte.
          while (r < end) {
            const size_t span = std::min<size_t>(64, end - r);
            __builtin_prefetch(bytes + std::min(r + kRowBytesAhead, end));
            const uint64_t freed = RowsOfTypesIn(bytes + r, span, 1);
            if (freed == 0) {
              const void *hit = r + span < end ? std::memchr(bytes + r + span, 0, end - r - span) : nullptr;
              r = hit ? size_t(static_cast<const uint8_t *>(hit) - bytes) : end;
              continue;
            }
            if ((freed & ~table_.DefinedBits(base + int64_t(r))) != 0) table_.Hide(base + int64_t(r), freed);
            r += span;
          }
          break;
        }
        const size_t span = std::min<size_t>(64, end - r);
        if (w0 == 1 && !typeBytes && span == 64) {
          // Whether any of these rows is free or of a type that can still
          // keep, from all their bytes at the type bytes' places: nothing is
          // gathered, or waits for a gathered byte to be stored, where none is.
          const uint8_t *p = bytes + r * rowLength;
          bool any = false;
          for (size_t w = 0; w < rowLength && !any; ++w) {
            __builtin_prefetch(bytes + std::min(r * rowLength + 64 * w + kRowBytesAhead, end * rowLength));
            any = (RowsOfTypes(p + 64 * w, 64, types) & rowStarts[w]) != 0;
          }
          if (!any) {
            r += span;
            continue;
          }
        }
        uint64_t open = ~table_.DefinedBits(base + int64_t(r));
        if (span < 64) open &= (uint64_t{1} << span) - 1;
        if (open != 0 && w0 == 1) {
          // By the type bytes (those of wider rows put side by side first):
          // the free rows hide their numbers together, and the others are
          // visited only where their type can still keep, so that rows past
          // a bound cost no visit each.
          alignas(8) uint8_t gathered[64];
          const uint8_t *typeOf = bytes + r;
          if (!typeBytes) {
            gather(bytes + r * rowLength, span, rowLength, gathered);
            typeOf = gathered;
          }
          const uint64_t freed = RowsOfTypesIn(typeOf, span, 1) & open;
          table_.Hide(base + int64_t(r), freed);
          open &= ~freed;
          if (open != 0) open &= types == 1 ? 0 : RowsOfTypesIn(typeOf, span, types & ~1u);
        }
        for (; open != 0; open &= open - 1) {
          const size_t row = r + size_t(std::countr_zero(open));
          const uint8_t *fields = bytes + row * rowLength;
          if (w0 == 1 && !(*fields == 1 ? keepPlain : *fields == 2 && keepPacked)) continue;
          if (!take(fields, base + int64_t(row))) {
            xrefStreamRowsRead_ += row + 1 - runStart;
            return;
          }
        }
        r += span;
      }
      r = end;
      xrefStreamRowsRead_ += within;
    }
    if (within == n) continue;
    // The rows past the limit: the first is read; the rest of the run can
    // keep nothing, but under a predictor the rows after it need them undone.
    ++xrefStreamRowsRead_;
    if (!numbers.Reachable()) return;
    if (png) {
      // Rows filtered by nothing, by their left neighbours or by a type past
      // 4 do not need the row above: only the rows from the last of them on
      // are undone for the rows after. It is looked for among the last rows
      // only, so that rows that all need the row above cost little more.
      constexpr size_t kRowsLookedBack = 4096;
      const size_t to = r + (n - within), stop = to - std::min(n - within, kRowsLookedBack);
      size_t from = to;
      while (from > stop && bytes[(from - 1) * rowLength] >= 2 && bytes[(from - 1) * rowLength] <= 4) --from;
      if (from > stop) {
        above = kNoRowAbove;
        --from;
      } else {
        from = r;
      }
      undo(from, to);
      xrefStreamRowsRead_ += n - within - 1;
    }
    r += n - within;
  }
}

size_t TDocumentInfoPDF::StreamDataStart(std::string_view text, size_t streamKeyword) {
  const size_t start = streamKeyword + 6;
  return start + (text.substr(start, 2) == "\r\n" ? 2 : 1);
}

bool TDocumentInfoPDF::ReadStreamData(std::string_view text, size_t streamKeyword, int64_t length, bool filtered,
                                      size_t &size, bool *asWritten) {
  size = 0;
  if (asWritten) *asWritten = false;
  if (length < 1) return false;
  const size_t start = StreamDataStart(text, streamKeyword);
  if (start >= text.size()) return false;
  // Never copy more than the file really holds after the keyword.
  size_t count = static_cast<size_t>(std::min<int64_t>(length, int64_t(text.size() - start)));
  // One budget for the whole file: a Prev chain of sections sharing one
  // deflated run would inflate it once per section otherwise.
  if (inflateBudget_ == 0) return false;
  const size_t cap = std::min(inflateBudget_, kMaxStreamBytes);
  const std::string_view data = text.substr(start, count);
  // A stream that names a filter is inflated; one that names none holds its
  // data as written. Streams that name none but inflate whole have been read
  // as zlib streams all along, and still are, and one that inflates past the
  // bound is given up as any other; data that only begins like one and
  // fails is taken as written.
  if (filtered || StartsZlibStream(data)) {
    size_t inflated = 0;
    const bool whole = InflateIntoRoom(data.data(), count, cap, room_, size, &inflated);
    inflatedBytes_ += inflated;
    inflateBudget_ -= std::min(inflateBudget_, inflated);
    if (whole || filtered || inflated > cap) return whole;
  }
  if (count < static_cast<uint64_t>(length) || count > std::min(inflateBudget_, kMaxStreamBytes)) return false;
  room_.resize(count);
  std::memcpy(room_.data(), data.data(), count);
  size = count;
  if (asWritten) *asWritten = true;
  inflatedBytes_ += count;
  inflateBudget_ -= count;
  return true;
}

// The pieces between slashes, trimmed, are read in place: an Index of
// millions of pairs makes no string of each number.
TXRefTrailer TDocumentInfoPDF::ParseTrailer(std::string_view text) {
  TXRefTrailer t;
  for (size_t from = 0; from <= text.size();) {
    const size_t slash = std::min(text.find('/', from), text.size());
    const std::string_view piece = TrimView(text.substr(from, slash - from));
    from = slash + 1;
    auto number = [&](std::string_view key) -> std::optional<int64_t> {
      if (!piece.starts_with(key)) return std::nullopt;
      return FirstDigitRunValue(piece, key.size());
    };
    if (auto v = number("Info "))
      t.info = ClampInt32(*v);
    else if (auto v = number("Prev "))
      t.prev = *v;
    else if (auto v = number("Size "))
      t.size = ClampInt32(*v);
    else if (auto v = number("Length "))
      t.length = ClampInt32(*v);
    else if (auto v = number("Root "))
      t.root = ClampInt32(*v);
    else if (auto v = number("Columns "))
      t.columns = ClampInt32(*v);
    else if (auto v = number("Predictor "))
      t.predictor = ClampInt32(*v);
    else if (piece.starts_with("W[") || piece.starts_with("W [") || piece.starts_with("Index[") ||
             piece.starts_with("Index [")) {
      const bool isW = piece.front() == 'W';
      const std::string_view rest = TrimView(
          piece.substr(isW ? 1 : 5), [](char c) { return c == '\r' || c == '\n' || c == ' ' || c == '[' || c == ']'; });
      // Items between single blanks; one that is no whole number counts not.
      auto items = [&](auto &arr, size_t most) {
        for (size_t at = 0; at <= rest.size() && arr.size() < most;) {
          const size_t blank = std::min(rest.find(' ', at), rest.size());
          int64_t v = 0;
          if (TryPdfInteger(rest.substr(at, blank - at), v) && v >= std::numeric_limits<int32_t>::min() &&
              v <= std::numeric_limits<int32_t>::max())
            arr.push_back(static_cast<int32_t>(v));
          at = blank + 1;
        }
      };
      if (isW)
        items(t.w, 4);
      else
        items(t.index, std::numeric_limits<size_t>::max());
    }
  }
  return t;
}

std::string TDocumentInfoPDF::ReadObject(TFileReader &reader, int32_t objectNumber) {
  if (objectNumber <= 0 || objectNumber >= TableLength()) return {};
  // An object the table does not define (or marks free) has no text; reading
  // at offset 0 would return some other object.
  const TXRefEntry *entry = table_.Find(objectNumber);
  if (entry == nullptr || entry->Free()) return {};
  if (entry->InStream()) return ReadStreamObject(reader, objectNumber, *entry);
  return ReadPlainObject(reader, entry->Offset());
}

std::string TDocumentInfoPDF::ReadPlainObject(TFileReader &reader, int64_t offset, size_t limit, size_t *used) {
  if (used) *used = 0;
  if (!reader.Seek(offset)) return {};
  std::string text;
  size_t found = std::string::npos;
  char chunk[readChunk];
  while (text.size() < limit) {
    size_t got = reader.Read(chunk, readChunk);
    size_t searchFrom = text.size() >= 5 ? text.size() - 5 : 0;
    text.append(chunk, got);
    found = text.find("endobj", searchFrom);
    if (found != std::string::npos || got < 10) break;
  }
  // The object's own bytes; what the last chunk read past them belongs to
  // whatever follows.
  if (used) *used = found == std::string::npos ? text.size() : found + 6;
  if (found == std::string::npos) return text;
  size_t obj = text.find("obj");
  if (obj >= found) return {};
  return Trim(std::string_view(text).substr(obj + 3, found - obj - 3));
}

// Inflates an object stream and splits its header into the object numbers
// and offsets. Only the last one is kept (failed ones too, as null): the
// page count goes through the streams one after the other, and the values
// need a stream or two. Object streams are read only from plain objects
// (never from inside another object stream), and /Extends is not followed:
// the table already says which stream holds which object.
const TDocumentInfoPDF::TObjectStream *TDocumentInfoPDF::LoadObjectStream(TFileReader &reader, int32_t streamNumber) {
  if (streamNumber_ == streamNumber) return streamValid_ ? stream_.get() : nullptr;
  streamNumber_ = streamNumber;
  streamValid_ = false;
  if (inflateBudget_ == 0 || objectStreamTextBudget_ == 0 || Stopping()) return nullptr;
  const TXRefEntry *entry = table_.Find(streamNumber);
  if (entry == nullptr || entry->Free() || entry->InStream()) return nullptr;
  size_t used = 0;
  const std::string text =
      ReadPlainObject(reader, entry->Offset(), std::min(kMaxObjectText, objectStreamTextBudget_), &used);
  objectStreamBytesRead_ += static_cast<size_t>(std::max<int64_t>(reader.Position() - entry->Offset(), 0));
  // Object streams do not overlap in a sound file, so together their texts
  // are never longer than the file: many rows naming streams at one big
  // offset read it about once, not once per stream.
  objectStreamTextBudget_ -= std::min(objectStreamTextBudget_, std::max(used, minObjectStreamText));
  size_t open = text.find("<<");
  size_t keyword = open == std::string::npos ? open : text.find("stream", open);
  if (keyword == std::string::npos) return nullptr;
  const std::string_view dict = std::string_view(text).substr(open, keyword - open);
  bool indirect = false;
  int64_t length = DictNumber(dict, "Length", &indirect);
  const int64_t count = DictNumber(dict, "N");
  const int64_t first = DictNumber(dict, "First");
  if (count < 0 || first < 0) return nullptr;
  if (length < 1 || indirect) {
    // An indirect length: the data runs up to "endstream" (inflating stops
    // at the end of the compressed stream anyway).
    const size_t start = StreamDataStart(text, keyword);
    const size_t end = text.find("endstream", keyword + 6);
    length = end == std::string::npos || end < start ? int64_t(text.size()) : int64_t(end - start);
  }
  size_t size = 0;
  bool asWritten = false;
  if (!ReadStreamData(text, keyword, length, NamesFilter(dict), size, &asWritten) ||
      static_cast<uint64_t>(first) > size)
    return nullptr;
  // Kept from one stream to the next, with the room of its arrays.
  if (!stream_) stream_ = std::make_unique<TObjectStream>();
  TObjectStream *stream = stream_.get();
  stream->Clear();
  stream->data = std::string_view(room_.data(), size);
  stream->asWritten = asWritten;
  stream->first = static_cast<size_t>(first);
  // The header holds N pairs of integers in front of First; a claimed N
  // larger than what is there reads only the pairs that are there.
  std::string_view header = stream->data.substr(0, stream->first);
  size_t i = 0;
  auto nextNumber = [&](int64_t &v) {
    while (i < header.size() && !IsDigit(header[i])) {
      if (header[i] != ' ' && header[i] != '\r' && header[i] != '\n' && header[i] != '\t' && header[i] != '\f')
        return false;
      ++i;
    }
    if (i >= header.size()) return false;
    v = FirstDigitRunValue(header, i);
    while (i < header.size() && IsDigit(header[i])) ++i;
    return true;
  };
  for (int64_t k = 0; k < count && stream->objects.size() < maxStreamObjects; ++k) {
    int64_t number = 0, offset = 0;
    if (!nextNumber(number) || !nextNumber(offset)) break;
    if (number > maxObjectNumber || static_cast<uint64_t>(offset) >= stream->data.size() - stream->first) break;
    stream->objects.emplace_back(static_cast<uint32_t>(number), static_cast<uint32_t>(offset));
  }
  stream->byNumber.resize(stream->objects.size());
  for (uint32_t k = 0; k < stream->byNumber.size(); ++k) stream->byNumber[k] = k;
  // The first entry of a number first, as a stable sort would put it.
  std::sort(stream->byNumber.begin(), stream->byNumber.end(), [&](uint32_t a, uint32_t b) {
    const uint32_t na = stream->objects[a].first, nb = stream->objects[b].first;
    return na != nb ? na < nb : a < b;
  });
  for (const auto &o : stream->objects) stream->offsets.push_back(o.second);
  std::sort(stream->offsets.begin(), stream->offsets.end());
  stream->offsets.erase(std::unique(stream->offsets.begin(), stream->offsets.end()), stream->offsets.end());
  streamValid_ = true;
  return stream;
}

std::string TDocumentInfoPDF::ReadStreamObject(TFileReader &reader, int32_t objectNumber, const TXRefEntry &entry) {
  const TObjectStream *stream = LoadObjectStream(reader, entry.Stream());
  if (!stream) return {};
  size_t k = stream->Find(objectNumber, entry.StreamIndex());
  if (k >= stream->objects.size()) return {};
  return Trim(stream->Text(k));
}

// Page objects stored in object streams, one per object the table holds
// there (so a stream replaced by a later update is not counted). A piece of
// a stream that several rows point at is counted once. The rows are taken
// stream by stream, so that each stream is inflated once and only one is
// kept at a time; what orders them is an index of the table's packed rows,
// four bytes a row.
void TDocumentInfoPDF::CountPagesInObjectStreams(TFileReader &reader) {
  std::vector<uint32_t> rows;
  for (size_t k = 0; k < table_.size(); ++k)
    if (table_[k].InStream()) {
      if (rows.empty()) rows.reserve(packedEntries_);
      rows.push_back(static_cast<uint32_t>(k));
    }
  // In a stream, the rows keep the order of their numbers.
  std::sort(rows.begin(), rows.end(), [&](uint32_t a, uint32_t b) {
    const int32_t sa = table_[a].Stream(), sb = table_[b].Stream();
    return sa != sb ? sa < sb : a < b;
  });
  std::vector<bool> seen; // the current stream's distinct offsets counted
  for (size_t r = 0; r < rows.size(); ++r) {
    if (Stopping()) return;
    const TXRefEntry &row = table_[rows[r]];
    const bool newStream = r == 0 || row.Stream() != table_[rows[r - 1]].Stream();
    const TObjectStream *stream = LoadObjectStream(reader, row.Stream());
    // The scan of the raw bytes counted the pages of a stream kept as written.
    if (!stream || stream->asWritten) continue;
    if (newStream) seen.assign(stream->offsets.size(), false);
    size_t k = stream->Find(row.Number(), row.StreamIndex());
    if (k >= stream->objects.size()) continue;
    const size_t rank = stream->OffsetRank(k);
    if (seen[rank]) continue;
    seen[rank] = true;
    pageCount_ = ClampInt32(int64_t(pageCount_) + CountPageMarks(stream->Text(k)));
  }
}

// Only string values are collected; a name, number, array or reference in
// front of a string entry ends up in the collected key, of which the last
// name is the entry's key.
TStrStrArray TDocumentInfoPDF::ParseStringDictionary(TFileReader &reader, int32_t objectNumber) {
  TStrStrArray out;
  std::string object = ReadObject(reader, objectNumber);
  std::string_view s = object;
  while (!s.empty() && (s.front() == '<' || s.front() == ' ' || s.front() == '\r' || s.front() == '\n'))
    s.remove_prefix(1);
  if (s.empty()) return out;
  s.remove_suffix(1);
  std::string key, value;
  bool inValue = false, escaped = false;
  int depth = 0;
  for (char c : s) {
    if (!inValue) {
      if (c == '(' || c == '<') {
        inValue = true;
        value.assign(1, c);
        depth = 1;
        escaped = false;
      } else {
        key += c;
      }
      continue;
    }
    value += c;
    bool closes = false;
    if (value.front() == '(') {
      // Literal strings may hold balanced parentheses and escapes.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '(')
        ++depth;
      else if (c == ')')
        closes = --depth == 0;
    } else {
      closes = c == '>';
    }
    if (!closes) continue;
    std::string_view k = key;
    size_t slash = k.rfind('/');
    if (slash != std::string_view::npos) k = k.substr(slash + 1);
    std::string name = TrimCharSet(k, " \r\n\t/");
    if (!name.empty()) out.push_back({std::move(name), DecodePDFString(value)});
    key.clear();
    value.clear();
    inValue = false;
  }
  return out;
}

std::string TDocumentInfoPDF::DecodePDFString(std::string_view value) {
  if (value.size() >= 2 && value.front() == '<' && value.back() == '>') {
    std::string hex;
    for (char c : value.substr(1, value.size() - 2))
      if (IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) hex += c;
    if (hex.size() % 2) hex += '0';
    return TextStringToUTF8(BytesToRawStr(HexListToBytes(hex, "")));
  }
  if (value.size() >= 2 && value.front() == '(' && value.back() == ')')
    return TextStringToUTF8(UnescapeLiteral(value.substr(1, value.size() - 2)));
  return std::string(value);
}

std::string TDocumentInfoPDF::PDFDateToReadable(std::string_view text) {
  if (text.substr(0, 2) == "D:") text.remove_prefix(2);
  text = text.substr(0, 14);
  if (text.empty()) return {}; // no date is not midnight of year 0
  return YYYYMMDDHHNNSSToReadable(text);
}

void TDocumentInfoPDF::ReadInfo(TFileReader &reader, int32_t objectNumber) {
  if (objectNumber <= 0 || objectNumber >= TableLength()) return;
  TStrStrArray dict = ParseStringDictionary(reader, objectNumber);
  if (dict.empty()) return;
  auto get = [&](std::string_view key) {
    for (const auto &p : dict)
      if (p.first == key) return p.second;
    return std::string();
  };
  metaTitle_ = get("Title");
  metaAuthor_ = get("Author");
  metaSubject_ = get("Subject");
  metaKeywords_ = get("Keywords");
  metaApplication_ = get("Creator");
  metaCreatedWith_ = get("Producer");
  metaCreated_ = PDFDateToReadable(get("CreationDate"));
  metaModified_ = PDFDateToReadable(get("ModDate"));
}

void TDocumentInfoPDF::ReadCatalog(TFileReader &reader, int32_t objectNumber) {
  std::string text = ReadObject(reader, objectNumber);
  TStrArray pieces;
  Explode(pieces, "/", text);
  for (const std::string &piece : pieces) {
    if (piece.compare(0, 9, "Metadata ") != 0) continue;
    int64_t n = FirstDigitRunValue(piece, 9);
    if (n > 0) metadataObject_ = ClampInt32(n);
    break;
  }
}

void TDocumentInfoPDF::ReadXMP(TFileReader &reader, int32_t objectNumber) {
  std::string text = ReadObject(reader, objectNumber);
  size_t begin = text.find("stream");
  if (begin == std::string::npos) return;
  size_t end = text.find("endstream", begin + 6);
  if (end == std::string::npos) return;
  TDocDOM dom;
  dom.SetNodeBudget(TDocumentInfo::kMaxPackagePartNodes);
  dom.SetKeptTags({"dc:title", "dc:creator", "dc:subject", "pdf:Keywords", "xmp:CreatorTool", "pdf:Producer",
                   "xmp:CreateDate", "xmp:ModifyDate"});
  dom.LoadFromString(Trim(std::string_view(text).substr(begin + 6, end - begin - 6)));
  // The tree keeps references as written; a value is decoded as it is taken.
  auto valueOf = [](const TDOMNode *n) { return DecodeElementText(Trim(n->GetText(" ")), TReferenceNames::xml); };
  // A list is read as exiftool reads it: an rdf:Alt gives its x-default entry
  // (else its first), an rdf:Seq or rdf:Bag its non-empty entries in order
  // joined with "; ". Each entry is its own text, so the line breaks and
  // indents between entries enter no value; plain text reads whole.
  auto element = [&](std::string_view tag) {
    const TDOMNode *n = dom.GetElementByTag(tag);
    if (!n) return std::string();
    const TDOMNode *list = nullptr;
    for (const TDOMNode *c : n->Children())
      if (c->NodeType() == dntNode) {
        list = c;
        break;
      }
    const bool alt = list && list->TagName() == "rdf:Alt";
    if (!list || (!alt && list->TagName() != "rdf:Seq" && list->TagName() != "rdf:Bag")) return valueOf(n);
    const TDOMNode *first = nullptr;
    std::string joined;
    for (const TDOMNode *li : list->Children()) {
      if (li->NodeType() != dntNode || li->TagName() != "rdf:li") continue;
      if (!first) first = li;
      if (alt) {
        if (UTF8LowerCase(Trim(li->GetAttribute("xml:lang"))) == "x-default") return valueOf(li);
        continue;
      }
      const std::string entry = valueOf(li);
      if (entry.empty()) continue;
      if (!joined.empty()) joined += "; ";
      joined += entry;
    }
    // A container without entries reads as plain text.
    if (!first) return valueOf(n);
    return alt ? valueOf(first) : joined;
  };
  auto fill = [&](std::string &field, std::string_view tag) {
    if (field.empty()) field = element(tag);
  };
  fill(metaTitle_, "dc:title");
  fill(metaAuthor_, "dc:creator");
  fill(metaSubject_, "dc:subject");
  fill(metaKeywords_, "pdf:Keywords");
  fill(metaApplication_, "xmp:CreatorTool");
  fill(metaCreatedWith_, "pdf:Producer");
  auto date = [&](std::string &field, std::string_view tag) {
    if (!field.empty() && field != "0000-00-00 00:00:00") return;
    std::string s = element(tag).substr(0, 19);
    std::replace(s.begin(), s.end(), 'T', ' ');
    field = s;
  };
  date(metaCreated_, "xmp:CreateDate");
  date(metaModified_, "xmp:ModifyDate");
}

} // namespace ombrix
