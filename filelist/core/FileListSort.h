#pragma once
// Sorting the file list by one column. Keys are computed once per entry into
// side vectors (the entry itself holds no key), an index vector is ordered by
// them, and one pass then moves the entries.
//
// Stable mode: ties keep their previous order, in both directions. That is
// the same as ordering by (key, previous position), a total order, so any
// sort gives the one result. Unstable mode: the classic middle-pivot
// quicksort, whose tie order is observable and kept as it is.
//
// Keys: integers as signed 64-bit values; texts byte for byte as unsigned
// bytes, a prefix first; reals in a total order (NaN first ascending, -0
// equal to +0), since IEEE comparisons with NaN break the sort's contract.
#include "filelist/core/FileListTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix {

enum TFileListSortKeyKind : int32_t { flskNone, flskInteger, flskText, flskReal };

// The key kind of a column type; flskNone for flvColNone, flvColMax and
// values outside the enum.
TFileListSortKeyKind SortKeyKindOf(TFileListViewColumnType type);

// -1, 0 or 1 in the total order of real keys.
int32_t CompareRealKeys(double a, double b);

// Appends the lower-case form of a text key: ASCII bytes directly, anything
// else through the base library's Unicode lower-casing (which keeps bytes
// that are not valid UTF-8 as they are).
void AppendLowerCaseKey(std::string &out, std::string_view text);

// One key per entry, in list order. Text keys share one byte buffer.
struct TFileListSortKeys {
  TFileListSortKeyKind Kind = flskNone;
  std::vector<int64_t> Int;
  std::vector<double> Real;
  std::string TextBytes;
  // Entry i's text is TextBytes[TextStart[i] .. TextStart[i + 1]).
  std::vector<size_t> TextStart{0};

  size_t Count() const;
  std::string_view Text(size_t i) const { return std::string_view(TextBytes).substr(TextStart[i], TextStart[i + 1] - TextStart[i]); }
  void AddText(std::string_view text);
  // Adds text lower-cased (AppendLowerCaseKey).
  void AddLowerCaseText(std::string_view text);
  // -1, 0 or 1: key a against key b.
  int32_t Compare(size_t a, size_t b) const;
};

// The entries' order after a sort: order[k] is the current position of the
// entry that goes to position k.
std::vector<int32_t> SortOrder(const TFileListSortKeys &keys, bool ascending, bool stable);

// The unstable mode's quicksort over positions 0..n-1 (ranges kept on an
// explicit stack, so a degenerate input cannot exhaust the call stack; the
// ranges are disjoint, so their order does not change the result).
void QuickSortOrder(std::vector<int32_t> &order, const TFileListSortKeys &keys, bool ascending);

} // namespace ombrix
