#pragma once
// Output groups and summaries: entries gathered by the values of up to three
// group columns, each group with its entries and totals; the grouped content
// table, whose rows are made one at a time from the entries; the summary
// texts of the whole list and of one group.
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
  // List position of each entry of the group, in list order (a view into the
  // group array that holds the group). No cell text is held: an entry's row
  // is made when it is written (GetExportGroupRow).
  std::span<const int32_t> EntryIndices;
  int64_t FileCount = 0;
  // The sum of the sizes that are known; the entries whose size could not be
  // read are counted apart and not added.
  int64_t TotalSize = 0;
  int64_t UnknownSizeCount = 0;
  // Audio plus video durations, seconds.
  double TotalDuration = 0;
  int64_t TotalLines = 0;
  int64_t TotalWords = 0;
  int64_t TotalCharacters = 0;
};
struct TExportGroupWork;

// The groups, and the entry positions of all groups one group after the
// other, which the groups view: one array for all entries rather than small
// arrays per group. Moving keeps the views valid; copying would not, so
// there is none. Building groups again into the same array reuses its memory
// (entry positions, captions and the working arrays of the last build).
struct TFileListViewExportGroupArray : std::vector<TFileListViewExportGroup> {
  TFileListViewExportGroupArray();
  ~TFileListViewExportGroupArray();
  TFileListViewExportGroupArray(const TFileListViewExportGroupArray &) = delete;
  TFileListViewExportGroupArray &operator=(const TFileListViewExportGroupArray &) = delete;
  TFileListViewExportGroupArray(TFileListViewExportGroupArray &&) noexcept;
  TFileListViewExportGroupArray &operator=(TFileListViewExportGroupArray &&) noexcept;

  TIntArray AllEntryIndices;
  // Name cells of entry rows are file links.
  bool Links = false;
  // Keys, key ids and orders of the last build.
  std::unique_ptr<TExportGroupWork> Work;
  // Frees Work: an output that builds its groups once needs none of it
  // while it writes.
  void ReleaseWork();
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
// and any other value as first met in the list. Name cells of the rows made
// from the groups become file links when withLinks and LinkSpreadsheet are
// both set.
void GetExportGroups(const TFileListExportSource &list, TFileListViewExportGroupArray &groups, bool withLinks);

// The row of one entry of the groups: one cell per export column, name cells
// as links when the groups were built with them. cells keeps its memory
// between calls.
void GetExportGroupRow(const TFileListExportCellTexts &texts, const TFileListViewExportGroupArray &groups,
                       int32_t entry, TStrArray &cells);

// The rows of FlattenExportGroups' table made one at a time, so that no
// table is held: the rows a writer asks for in order cost nothing to find.
// Holds references to the list, the cell texts and the groups, which stay as
// they are while it is used.
class TExportGroupTableRows {
public:
  TExportGroupTableRows(const TFileListExportSource &list, const TFileListExportCellTexts &texts,
                        const TFileListViewExportGroupArray &groups, bool withGroupColumnHeaders, bool withLinks);
  size_t Count() const { return count_; }
  size_t ColumnCount() const { return columns_; }
  // Row r's cells (one per column) and their link marks (marks on the name
  // cells of entry rows when links are made, as FlattenExportGroups'
  // linkMask).
  void Fill(size_t r, TStrArray &cells, TBooleanArray &marks) const;

private:
  // Rows of group g before its entries: the blank row, the caption row and
  // the column captions, as switched on.
  size_t LeadRows(size_t g) const { return (g > 0 ? 1 : 0) + (captionRows_ ? 1 : 0) + (headers_ ? 1 : 0); }

  const TFileListExportCellTexts &texts_;
  const TFileListViewExportGroupArray &groups_;
  size_t columns_ = 0, count_ = 0;
  bool captionRows_ = false, headers_ = false;
  TStrArray captions_;
  TBooleanArray entryMarks_;
  // The group of the last row asked for and the table row it starts at.
  mutable size_t group_ = 0, groupStart_ = 0;
};

// The grouped content table: before every group but the first a row of empty
// cells; with GroupCaptionRows a row holding the caption in its first cell;
// with GroupColumnHeaders and withGroupColumnHeaders a row of column
// captions; then the group's rows. No overall caption or summary row.
// linkMask, when given, marks the name cells of entry rows when the groups
// were built with links (withLinks and LinkSpreadsheet).
void FlattenExportGroups(const TFileListExportSource &list, TContentTable &table,
                         const TFileListViewExportGroupArray &groups, bool withGroupColumnHeaders,
                         TBooleanArray2D *linkMask = nullptr, bool withLinks = false);

// Any of the six summary switches is set.
bool HasExportSummary(const TFileListExportSource &list);
// The summary parts that are switched on and not zero (lines, characters,
// words, duration), joined by " - "; the empty text when none is left. Where
// sizes are unknown, the size part says how many beside the sum of the known
// ones instead of passing that sum for all of them.
std::string GetExportSummary(const TFileListExportSource &list);
std::string GetExportGroupSummary(const TFileListExportSource &list, const TFileListViewExportGroup &group);

// Sums over all entries: sizes that are known; audio plus video durations of the entries
// that have such information; lines, characters and words of the entries
// with text information.
int64_t GetTotalSize(const TFileListExportSource &list);
double GetTotalDuration(const TFileListExportSource &list);
int64_t GetTotalLines(const TFileListExportSource &list);
int64_t GetTotalCharacters(const TFileListExportSource &list);
int64_t GetTotalWords(const TFileListExportSource &list);

} // namespace ombrix
