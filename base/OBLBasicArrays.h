#pragma once
// Building, searching, ordering and summing the shared array types.
#include "base/OBLBasicTypes.h"

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace ombrix {

// Stored names "BestUnit", "Byte", "KB", "MB", "GB", "TB".
std::string SizeTypeToStr(TSizeType value);
// Exact, case-sensitive match of a stored name; anything else gives the default.
TSizeType StrToSizeType(std::string_view name, TSizeType defaultValue);
TSizeType IntToSizeType(int32_t number, TSizeType defaultValue);

// The texts in order; a text that is exactly the one-byte NUL text is left out.
TStrArray CreateStrArray(std::initializer_list<std::string_view> texts = {});
int32_t AddToStrArray(TStrArray &array, std::string_view text);
int32_t AddToIntArray(TIntArray &array, int32_t value);
bool AddRowToStrArray2D(TStrArray2D &table, const TStrArray &row);
void SetIntArraySingle(TIntArray &array, int32_t value);
// A negative count gives an empty array.
void FillIntArray(TIntArray &array, int32_t count, int32_t value);
void FillBooleanArray(TBooleanArray &array, int32_t count, bool value);
// Adds delta to every element with 32-bit wrap-around.
bool OffsetIntArray(TIntArray &array, int32_t delta);
void TrimStrArray(TStrArray &array);
// Sum with 32-bit wrap-around; 0 for an empty array.
int32_t SumIntArray(const TIntArray &array);

// Index of the first element equal to (whole) or containing the text; with
// alsoContained and no hit, the first non-empty element contained in the text.
int32_t FindInStrArray(const TStrArray &array, std::string_view text, bool whole, bool ignoreCase,
                       bool alsoContained);
// Index of the first element matching by "*" and "?" wildcards, byte by byte.
// With elementsAreMasks the elements are the masks, otherwise the text is.
int32_t FindMatchingMask(const TStrArray &array, std::string_view text, bool ignoreCase,
                         bool elementsAreMasks);
// One mask against one text, by the rules of FindMatchingMask (case as given).
bool MatchesMask(std::string_view text, std::string_view mask);

// Partition sorts with the middle element as pivot: the order of equal keys is
// reproducible (and not stable). Text keys are the UTF-8 upper case, in byte order.
// The integer sort is ascending by value (ties are invisible there).
void SortStrArrayCaseInsensitive(TStrArray &array);
void SortStrArrayCaseInsensitiveDesc(TStrArray &array);
// The same partition steps over indices into upperKeys, whose elements are the
// upper-case forms computed once by the caller (UTF8UpperCase): items sorted by
// upperKeys[item] end in the order the two sorts above give the texts, ties
// included. An index outside upperKeys is refused (the items stay unchanged).
void SortIndicesByUpperKeys(TIntArray &items, std::span<const std::string_view> upperKeys, bool descending);
void SortIndicesByUpperKeys(TIntArray &items, const TStrArray &upperKeys, bool descending);
void SortIntArray(TIntArray &array);
// Each value once: first-occurrence order below 75 values, ascending from 75 on.
TIntArray UniqueIntArray(const TIntArray &array);

} // namespace ombrix
