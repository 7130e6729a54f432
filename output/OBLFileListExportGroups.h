#pragma once
// Output groups and summaries: entries gathered by the values of up to three
// group columns, each group with its rows and totals; the grouped content
// table; the summary texts of the whole list and of one group.
//
// Grouping costs two passes over the entries and one sort of their keys:
// each entry's key is computed once into one buffer that keeps each distinct
// key once, groups are found through a hash map over the exact keys, and the
// sort computes each distinct key's upper case once. Nothing is allocated per
// group or per key.
#include "base/OBLBasicTypes.h"
#include "output/OBLFileListExport.h"
#include "output/OBLFileListExportSource.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ombrix {

struct TFileListViewExportGroup {
  // The group key.
  std::string Caption;
  // One row per entry, in list order, one cell per export column (a view
  // into the rows of the group array that holds the group).
  std::span<const TStrArray> Rows;
  // List position of the entry of each row (a view as well).
  std::span<const int32_t> EntryIndices;
  int64_t FileCount = 0;
  int64_t TotalSize = 0;
  // Audio plus video durations, seconds.
  double TotalDuration = 0;
  int64_t TotalLines = 0;
  int64_t TotalWords = 0;
  int64_t TotalCharacters = 0;
};
struct TExportGroupWork;

// The groups, and the rows and entry positions of all groups one group after
// the other, which the groups view: one array for all rows rather than small
// arrays per group. Moving keeps the views valid; copying would not, so
// there is none. Building groups again into the same array reuses its memory
// (rows, cells, captions and the working arrays of the last build).
struct TFileListViewExportGroupArray : std::vector<TFileListViewExportGroup> {
  TFileListViewExportGroupArray();
  ~TFileListViewExportGroupArray();
  TFileListViewExportGroupArray(const TFileListViewExportGroupArray &) = delete;
  TFileListViewExportGroupArray &operator=(const TFileListViewExportGroupArray &) = delete;
  TFileListViewExportGroupArray(TFileListViewExportGroupArray &&) noexcept;
  TFileListViewExportGroupArray &operator=(TFileListViewExportGroupArray &&) noexcept;

  TStrArray2D AllRows;
  TIntArray AllEntryIndices;
  // Keys, key ids and orders of the last build.
  std::unique_ptr<TExportGroupWork> Work;
};

// Between the values of a group key.
inline constexpr const char *kExportGroupKeySeparator = " > ";
// Between the parts of a summary.
inline constexpr const char *kExportSummarySeparator = " - ";

// Empties the group columns, then appends the column type of each key that is
// not the one-character NUL text and that KeyToColumnType accepts (the
// sub-index is dropped). Returns the number of group columns minus 1 (-1 for
// none). Switching grouping on or off is left to the caller.
int32_t SetExportGroupColumns(TFileListViewColumnTypeArr &groupColumns, const std::string &key1,
                              const std::string &key2, const std::string &key3);

// The value a group column gives an entry: the file name without extension
// for the name, the plural category caption for the type, the path text, the
// folder, and the cell text for the types that group sensibly; empty for
// sizes, dates, counts, durations, comments, checksums, ratios, resolutions,
// frame rates, links, page counts, numbering and custom columns.
std::string ExportGroupKeyValue(const TFileListExportCellTexts &texts, int32_t entry, TFileListViewColumnType type);
// The values of the group columns joined by " > ". An empty value leaves no
// trace while the key is still empty and otherwise ends the key in " > "; a
// key that already ends so takes the next value directly ("A", "", "T" give
// "A > T").
std::string ExportGroupKey(const TFileListExportCellTexts &texts, int32_t entry,
                           const TFileListViewColumnTypeArr &groupColumns);

// The groups of the list by its group columns (whether or not grouping is
// switched on), ordered by ExportGroupSortOrder: 0 ascending and 1
// descending by the case-insensitive partition sort of the base library, 2
// and any other value as first met in the list. Name cells become file links
// when withLinks and LinkSpreadsheet are both set.
void GetExportGroups(const TFileListExportSource &list, TFileListViewExportGroupArray &groups, bool withLinks);

// The grouped content table: before every group but the first a row of empty
// cells; with GroupCaptionRows a row holding the caption in its first cell;
// with GroupColumnHeaders and withGroupColumnHeaders a row of column
// captions; then the group's rows. No overall caption or summary row.
// linkMask, when given, marks the name cells of entry rows when the groups
// were built with links (withLinks and LinkSpreadsheet).
void FlattenExportGroups(const TFileListExportSource &list, TStrArray2D &table,
                         const TFileListViewExportGroupArray &groups, bool withGroupColumnHeaders,
                         TBooleanArray2D *linkMask = nullptr, bool withLinks = false);

// Any of the six summary switches is set.
bool HasExportSummary(const TFileListExportSource &list);
// The summary parts that are switched on and not zero (lines, characters,
// words, duration), joined by " - "; the empty text when none is left.
std::string GetExportSummary(const TFileListExportSource &list);
std::string GetExportGroupSummary(const TFileListExportSource &list, const TFileListViewExportGroup &group);

// Sums over all entries: sizes; audio plus video durations of the entries
// that have such information; lines, characters and words of the entries
// with text information.
int64_t GetTotalSize(const TFileListExportSource &list);
double GetTotalDuration(const TFileListExportSource &list);
int64_t GetTotalLines(const TFileListExportSource &list);
int64_t GetTotalCharacters(const TFileListExportSource &list);
int64_t GetTotalWords(const TFileListExportSource &list);

} // namespace ombrix
