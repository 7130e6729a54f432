#include "base/OBLBasicArrays.h"

#include "base/OBLBasicStrings.h"
#include "base/OBLUnicode.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace ombrix {

namespace {

constexpr const char *kSizeTypeNames[] = {"BestUnit", "Byte", "KB", "MB", "GB", "TB"};

int32_t ToIndex(size_t n) { return static_cast<int32_t>(n); }

// The partition sort with the middle element as pivot. The pivot key is taken
// once per pass; element keys are computed at every comparison. Equal keys end
// up in the order these exact steps give, which callers may observe. The
// smaller side is sorted by recursion and the larger one by the loop: the two
// ranges are disjoint, so the result is the same as sorting left first, and the
// depth stays logarithmic even for hostile input.
template <typename T, typename KeyFn, typename BeforeFn>
void PartitionSort(std::vector<T> &a, std::ptrdiff_t l, std::ptrdiff_t r, KeyFn key, BeforeFn before) {
  while (l < r) {
    std::ptrdiff_t i = l;
    std::ptrdiff_t j = r;
    const auto pivot = key(a[static_cast<size_t>((l + r) / 2)]);
    do {
      while (before(key(a[static_cast<size_t>(i)]), pivot)) ++i;
      while (before(pivot, key(a[static_cast<size_t>(j)]))) --j;
      if (i <= j) {
        std::swap(a[static_cast<size_t>(i)], a[static_cast<size_t>(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - l < r - i) {
      if (l < j) PartitionSort(a, l, j, key, before);
      l = i;
    } else {
      if (i < r) PartitionSort(a, i, r, key, before);
      r = j;
    }
  }
}

template <typename T, typename KeyFn, typename BeforeFn>
void PartitionSortAll(std::vector<T> &a, KeyFn key, BeforeFn before) {
  if (a.size() < 2) return;
  PartitionSort(a, 0, static_cast<std::ptrdiff_t>(a.size()) - 1, key, before);
}

} // namespace

std::string SizeTypeToStr(TSizeType value) {
  const auto v = static_cast<int32_t>(value);
  if (v < 0 || v > 5) return {};
  return kSizeTypeNames[v];
}

TSizeType StrToSizeType(std::string_view name, TSizeType defaultValue) {
  for (int32_t i = 0; i <= 5; ++i)
    if (name == kSizeTypeNames[i]) return static_cast<TSizeType>(i);
  return defaultValue;
}

TSizeType IntToSizeType(int32_t number, TSizeType defaultValue) {
  if (number < 0 || number > 5) return defaultValue;
  return static_cast<TSizeType>(number);
}

TStrArray CreateStrArray(std::initializer_list<std::string_view> texts) {
  TStrArray result;
  for (auto t : texts)
    if (!(t.size() == 1 && t[0] == '\0')) result.emplace_back(t);
  return result;
}

int32_t AddToStrArray(TStrArray &array, std::string_view text) {
  array.emplace_back(text);
  return ToIndex(array.size() - 1);
}

int32_t AddToIntArray(TIntArray &array, int32_t value) {
  array.push_back(value);
  return ToIndex(array.size() - 1);
}

bool AddRowToStrArray2D(TStrArray2D &table, const TStrArray &row) {
  table.push_back(row);
  return true;
}

void SetIntArraySingle(TIntArray &array, int32_t value) { array.assign(1, value); }

void FillIntArray(TIntArray &array, int32_t count, int32_t value) {
  array.assign(static_cast<size_t>(std::max(count, 0)), value);
}

void FillBooleanArray(TBooleanArray &array, int32_t count, bool value) {
  array.assign(static_cast<size_t>(std::max(count, 0)), value ? 1 : 0);
}

bool OffsetIntArray(TIntArray &array, int32_t delta) {
  for (auto &v : array) v = static_cast<int32_t>(static_cast<uint32_t>(v) + static_cast<uint32_t>(delta));
  return true;
}

void TrimStrArray(TStrArray &array) {
  for (auto &s : array) s = Trim(s);
}

int32_t SumIntArray(const TIntArray &array) {
  uint32_t sum = 0;
  for (auto v : array) sum += static_cast<uint32_t>(v);
  return static_cast<int32_t>(sum);
}

int32_t FindInStrArray(const TStrArray &array, std::string_view text, bool whole, bool ignoreCase,
                       bool alsoContained) {
  const std::string needle = ignoreCase ? UTF8UpperCase(text) : std::string(text);
  auto form = [&](const std::string &s) { return ignoreCase ? UTF8UpperCase(s) : s; };
  if (whole) {
    for (size_t i = 0; i < array.size(); ++i)
      if (form(array[i]) == needle) return ToIndex(i);
    return -1;
  }
  if (!needle.empty()) {
    for (size_t i = 0; i < array.size(); ++i)
      if (form(array[i]).find(needle) != std::string::npos) return ToIndex(i);
  }
  if (alsoContained) {
    for (size_t i = 0; i < array.size(); ++i) {
      if (array[i].empty()) continue;
      if (needle.find(form(array[i])) != std::string::npos) return ToIndex(i);
    }
  }
  return -1;
}

bool MatchesMask(std::string_view text, std::string_view mask) {
  if (text == mask) return true;
  if (mask.empty()) return false;
  if (mask.find_first_not_of('*') == std::string_view::npos) return true;
  if (text.empty()) return false;
  // Greedy scan that falls back to the last "*": linear memory, no recursion.
  size_t t = 0, m = 0;
  size_t starMask = std::string_view::npos, starText = 0;
  while (t < text.size()) {
    if (m < mask.size() && mask[m] == '*') {
      while (m < mask.size() && mask[m] == '*') ++m;
      starMask = m;
      starText = t;
    } else if (m < mask.size() && (mask[m] == '?' || mask[m] == text[t])) {
      ++m;
      ++t;
    } else if (starMask != std::string_view::npos) {
      m = starMask;
      t = ++starText;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

int32_t FindMatchingMask(const TStrArray &array, std::string_view text, bool ignoreCase,
                         bool elementsAreMasks) {
  const std::string t = ignoreCase ? UTF8UpperCase(text) : std::string(text);
  for (size_t i = 0; i < array.size(); ++i) {
    const std::string e = ignoreCase ? UTF8UpperCase(array[i]) : array[i];
    const bool hit = elementsAreMasks ? MatchesMask(t, e) : MatchesMask(e, t);
    if (hit) return ToIndex(i);
  }
  return -1;
}

void SortStrArrayCaseInsensitive(TStrArray &array) {
  PartitionSortAll(
      array, [](const std::string &s) { return UTF8UpperCase(s); },
      [](const std::string &a, const std::string &b) { return a < b; });
}

void SortStrArrayCaseInsensitiveDesc(TStrArray &array) {
  PartitionSortAll(
      array, [](const std::string &s) { return UTF8UpperCase(s); },
      [](const std::string &a, const std::string &b) { return b < a; });
}

void SortIndicesByUpperKeys(TIntArray &items, std::span<const std::string_view> upperKeys, bool descending) {
  for (int32_t item : items)
    if (item < 0 || static_cast<size_t>(item) >= upperKeys.size()) return;
  auto key = [&](int32_t item) { return upperKeys[static_cast<size_t>(item)]; };
  if (descending)
    PartitionSortAll(items, key, [](std::string_view a, std::string_view b) { return b < a; });
  else
    PartitionSortAll(items, key, [](std::string_view a, std::string_view b) { return a < b; });
}

void SortIndicesByUpperKeys(TIntArray &items, const TStrArray &upperKeys, bool descending) {
  const std::vector<std::string_view> views(upperKeys.begin(), upperKeys.end());
  SortIndicesByUpperKeys(items, views, descending);
}

// Equal integers cannot be told apart, so any correct sort gives the same
// result as the partition steps; introsort also stays n log n on inputs that
// drive a middle-pivot sort quadratic (organ pipes), such as integer lists.
void SortIntArray(TIntArray &array) { std::sort(array.begin(), array.end()); }

TIntArray UniqueIntArray(const TIntArray &array) {
  TIntArray result;
  if (array.size() < 75) {
    for (auto v : array)
      if (std::find(result.begin(), result.end(), v) == result.end()) result.push_back(v);
    return result;
  }
  TIntArray sorted = array;
  SortIntArray(sorted);
  for (size_t i = 0; i < sorted.size(); ++i)
    if (i == 0 || sorted[i] != sorted[i - 1]) result.push_back(sorted[i]);
  return result;
}

} // namespace ombrix
