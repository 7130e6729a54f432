#include "output/OBLFileListExportGroups.h"

#include "base/OBLBasicArrays.h"
#include "base/OBLBasicNumbers.h"
#include "base/OBLBasicPaths.h"
#include "base/OBLDateTime.h"
#include "base/OBLUnicode.h"
#include "filelist/core/FileListColumnRegistry.h"
#include "filelist/core/FileListColumnValues.h"

#include <string_view>
#include <functional>

namespace ombrix {

namespace {

std::string_view TrimControls(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) < 33) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) < 33) text.remove_suffix(1);
  return text;
}

struct TTotals {
  int64_t Count = 0, Size = 0, Lines = 0, Characters = 0, Words = 0;
  double Duration = 0;
};

void AddEntry(const TFileListExportSource &list, const TFileListViewItem &item, int64_t &count, int64_t &size,
              int64_t &lines, int64_t &characters, int64_t &words, double &duration) {
  ++count;
  size += item.Size;
  if (const TFileListViewTextInfo *text = list.TextInfo(item.TextInfoIndex)) {
    lines += text->Lines;
    words += text->Words;
    characters += text->Chars;
  }
  if (const TFileListViewAudioInfo *audio = list.AudioInfo(item.AudioInfoIndex)) duration += audio->Duration;
  if (const TFileListViewVideoInfo *video = list.VideoInfo(item.VideoInfoIndex)) duration += video->Duration;
}

TTotals ListTotals(const TFileListExportSource &list) {
  TTotals t;
  for (const TFileListViewItem &item : list.Items())
    AddEntry(list, item, t.Count, t.Size, t.Lines, t.Characters, t.Words, t.Duration);
  return t;
}

std::string CountPart(int64_t count, const std::string &singular, const std::string &plural) {
  return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

std::string SummaryText(const TFileListExportSource &list, const TTotals &t) {
  const TFileListViewExportFormatInfo &f = list.ExportFormatInfo();
  const TFileListViewStrRes &words = list.Texts();
  TStrArray parts;
  if (f.SummaryFileCount) parts.push_back(CountPart(t.Count, words.File, words.Files));
  if (f.SummaryTotalSize) parts.push_back(FormatFileSize(t.Size, GetNumberFormat()));
  if (f.SummaryLines && t.Lines > 0) parts.push_back(CountPart(t.Lines, words.Line, words.Lines));
  if (f.SummaryCharacters && t.Characters > 0)
    parts.push_back(CountPart(t.Characters, words.Character, words.Characters));
  if (f.SummaryWords && t.Words > 0) parts.push_back(CountPart(t.Words, words.Word, words.Words));
  if (f.SummaryDuration && t.Duration > 0) {
    const bool withMS = f.AudioDurationWithMS || f.VideoDurationWithMS || f.CombinedDurationWithMS;
    parts.push_back(SecondsToTimeText(t.Duration, withMS, ":"));
  }
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += kExportSummarySeparator;
    text += parts[i];
  }
  return text;
}

} // namespace

int32_t SetExportGroupColumns(TFileListViewColumnTypeArr &groupColumns, const std::string &key1,
                              const std::string &key2, const std::string &key3) {
  groupColumns.clear();
  for (const std::string *key : {&key1, &key2, &key3}) {
    if (*key == kNotGiven) continue;
    TFileListViewColumnType type = flvColNone;
    int32_t subIndex = 0;
    if (KeyToColumnType(*key, type, subIndex)) groupColumns.push_back(type);
  }
  return static_cast<int32_t>(groupColumns.size()) - 1;
}

std::string ExportGroupKeyValue(const TFileListExportCellTexts &texts, int32_t entry, TFileListViewColumnType type) {
  const TFileListColumnValueRec *row = ColumnValueRec(type);
  if (!row || !row->GroupKey) return {};
  const TFileListViewItem &item = texts.List().Item(entry);
  // Names group without their extension, types by their plural caption.
  if (row->Show == flvsName) return TFileListExportCellTexts::NameWithoutExtension(item);
  if (row->Show == flvsCategory) return texts.List().GetFileCategoryCaption(item.FileCategory, true);
  return texts.CellText(entry, type);
}

std::string ExportGroupKey(const TFileListExportCellTexts &texts, int32_t entry,
                           const TFileListViewColumnTypeArr &groupColumns) {
  static constexpr std::string_view kSep = kExportGroupKeySeparator;
  std::string key;
  for (TFileListViewColumnType type : groupColumns) {
    std::string value = ExportGroupKeyValue(texts, entry, type);
    const std::string_view trimmed = TrimControls(key);
    if (trimmed.empty()) {
      key = std::move(value);
    } else if (std::string_view(key).ends_with(kSep)) {
      // Tested before trimming: the trim would take the separator's blank.
      key += value;
    } else {
      key = std::string(trimmed);
      key += kSep;
      key += value;
    }
  }
  return key;
}

void GetExportGroups(const TFileListExportSource &list, TFileListViewExportGroupArray &groups, bool withLinks) {
  groups.clear();
  groups.AllRows.clear();
  groups.AllEntryIndices.clear();
  const TFileListExportCellTexts texts(list);
  const int32_t count = list.ItemCount();
  const TFileListViewColumnTypeArr &groupColumns = list.ExportGroupColumns();

  // Pass 1: every entry's key, once; the distinct exact keys get ids through
  // an open-addressing table (linear in the entries for any number of keys).
  TStrArray keys(static_cast<size_t>(count));
  TIntArray keyIds(static_cast<size_t>(count));
  TIntArray firstEntryOfKey;
  std::vector<size_t> hashOfKey;
  TIntArray entriesOfKey;
  size_t capacity = 16;
  while (capacity < static_cast<size_t>(count) * 2) capacity *= 2;
  std::vector<int32_t> slots(capacity, -1);
  const std::hash<std::string_view> hasher;
  for (int32_t i = 0; i < count; ++i) {
    std::string &key = keys[static_cast<size_t>(i)];
    key = ExportGroupKey(texts, i, groupColumns);
    const size_t hash = hasher(key);
    size_t slot = hash & (capacity - 1);
    int32_t id = -1;
    while (slots[slot] >= 0) {
      const int32_t candidate = slots[slot];
      if (hashOfKey[static_cast<size_t>(candidate)] == hash &&
          keys[static_cast<size_t>(firstEntryOfKey[static_cast<size_t>(candidate)])] == key) {
        id = candidate;
        break;
      }
      slot = (slot + 1) & (capacity - 1);
    }
    if (id < 0) {
      id = static_cast<int32_t>(firstEntryOfKey.size());
      slots[slot] = id;
      firstEntryOfKey.push_back(i);
      hashOfKey.push_back(hash);
      entriesOfKey.push_back(0);
    }
    ++entriesOfKey[static_cast<size_t>(id)];
    keyIds[static_cast<size_t>(i)] = id;
  }
  std::vector<int32_t>().swap(slots);

  // The collected keys (duplicates kept) in group order. Exactly equal keys
  // cannot be told apart, so sorting their ids gives the order the text sort
  // gives the keys, ties between case variants included.
  TIntArray order = keyIds;
  const int32_t sortOrder = list.ExportGroupSortOrder();
  if (sortOrder == 0 || sortOrder == 1) {
    // Upper-case forms once per distinct key, side by side in one buffer.
    std::string upperText;
    std::vector<size_t> ends;
    ends.reserve(firstEntryOfKey.size());
    for (int32_t first : firstEntryOfKey) {
      const std::string &key = keys[static_cast<size_t>(first)];
      // ASCII text maps to ASCII capitals under the full case mapping too;
      // only other text needs the Unicode tables.
      bool ascii = true;
      for (char c : key) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
      if (ascii) {
        for (char c : key) upperText.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
      } else {
        upperText += UTF8UpperCase(key);
      }
      ends.push_back(upperText.size());
    }
    std::vector<std::string_view> upperKeys;
    upperKeys.reserve(ends.size());
    for (size_t k = 0, start = 0; k < ends.size(); start = ends[k], ++k)
      upperKeys.emplace_back(upperText.data() + start, ends[k] - start);
    SortIndicesByUpperKeys(order, upperKeys, sortOrder == 1);
  }
  TIntArray groupOfKey(firstEntryOfKey.size(), -1);
  groups.reserve(firstEntryOfKey.size());
  for (int32_t id : order) {
    if (groupOfKey[static_cast<size_t>(id)] >= 0) continue;
    groupOfKey[static_cast<size_t>(id)] = static_cast<int32_t>(groups.size());
    // Each distinct key is needed once more, as the caption.
    TFileListViewExportGroup &group = groups.emplace_back();
    group.Caption = std::move(keys[static_cast<size_t>(firstEntryOfKey[static_cast<size_t>(id)])]);
  }
  TStrArray().swap(keys);

  // Pass 2: rows and totals. The entries are taken group by group (list order
  // inside a group), so that each group's record and arrays are written in
  // one stretch rather than at random across all groups.
  TIntArray groupStart(groups.size() + 1, 0);
  for (int32_t i = 0; i < count; ++i)
    ++groupStart[static_cast<size_t>(groupOfKey[static_cast<size_t>(keyIds[static_cast<size_t>(i)])]) + 1];
  for (size_t g = 1; g < groupStart.size(); ++g) groupStart[g] += groupStart[g - 1];
  TIntArray entriesByGroup(static_cast<size_t>(count));
  {
    TIntArray next(groupStart.begin(), groupStart.end() - 1);
    for (int32_t i = 0; i < count; ++i) {
      const auto g = static_cast<size_t>(groupOfKey[static_cast<size_t>(keyIds[static_cast<size_t>(i)])]);
      entriesByGroup[static_cast<size_t>(next[g]++)] = i;
    }
  }
  // The rows of all groups lie one after the other in one array, in this
  // order; each group views its stretch (no arrays of its own).
  const bool links = ExportLinksMade(list, withLinks);
  const TFileListViewColumnTypeIndexRecArr &columns = list.ExportColumns();
  const std::span<const TFileListViewItem> items = list.Items();
  groups.AllRows.resize(static_cast<size_t>(count));
  for (size_t gi = 0; gi < groups.size(); ++gi) {
    TFileListViewExportGroup &g = groups[gi];
    for (int32_t k = groupStart[gi]; k < groupStart[gi + 1]; ++k) {
      const int32_t i = entriesByGroup[static_cast<size_t>(k)];
      AddEntry(list, items[static_cast<size_t>(i)], g.FileCount, g.TotalSize, g.TotalLines, g.TotalCharacters,
               g.TotalWords, g.TotalDuration);
      TStrArray &row = groups.AllRows[static_cast<size_t>(k)];
      row.reserve(columns.size());
      for (const TFileListViewColumnTypeIndexRec &column : columns)
        row.push_back(texts.CellText(i, column.ColumnType, links));
    }
  }
  groups.AllEntryIndices = std::move(entriesByGroup);
  for (size_t gi = 0; gi < groups.size(); ++gi) {
    const auto first = static_cast<size_t>(groupStart[gi]);
    const auto n = static_cast<size_t>(groupStart[gi + 1]) - first;
    groups[gi].Rows = std::span<const TStrArray>(groups.AllRows).subspan(first, n);
    groups[gi].EntryIndices = std::span<const int32_t>(groups.AllEntryIndices).subspan(first, n);
  }
}

void FlattenExportGroups(const TFileListExportSource &list, TStrArray2D &table,
                         const TFileListViewExportGroupArray &groups, bool withGroupColumnHeaders,
                         TBooleanArray2D *linkMask, bool withLinks) {
  table.clear();
  if (linkMask) linkMask->clear();
  const TFileListViewExportFormatInfo &f = list.ExportFormatInfo();
  const TFileListViewColumnTypeIndexRecArr &columns = list.ExportColumns();
  const size_t columnCount = columns.size();
  TStrArray captions;
  const bool headers = f.GroupColumnHeaders && withGroupColumnHeaders;
  if (headers) {
    TFileListViewExportColumnFormatInfoArray formats;
    GetExportColumnFormatInfo(list, formats);
    for (const TFileListViewExportColumnFormatInfo &format : formats) captions.push_back(format.Caption);
  }
  TBooleanArray entryMask(columnCount, 0);
  if (ExportLinksMade(list, withLinks))
    for (size_t c = 0; c < columnCount; ++c) entryMask[c] = columns[c].ColumnType == flvColName ? 1 : 0;
  const TBooleanArray noLinks(columnCount, 0);
  auto addRow = [&](TStrArray row, bool entryRow) {
    table.push_back(std::move(row));
    if (linkMask) linkMask->push_back(entryRow ? entryMask : noLinks);
  };
  for (size_t g = 0; g < groups.size(); ++g) {
    if (g > 0) addRow(TStrArray(columnCount), false);
    if (f.GroupCaptionRows) {
      TStrArray row(columnCount);
      if (columnCount > 0) row[0] = groups[g].Caption;
      addRow(std::move(row), false);
    }
    if (headers) addRow(captions, false);
    for (const TStrArray &row : groups[g].Rows) addRow(row, true);
  }
}

bool HasExportSummary(const TFileListExportSource &list) {
  const TFileListViewExportFormatInfo &f = list.ExportFormatInfo();
  return f.SummaryFileCount || f.SummaryTotalSize || f.SummaryLines || f.SummaryCharacters || f.SummaryWords ||
         f.SummaryDuration;
}

std::string GetExportSummary(const TFileListExportSource &list) { return SummaryText(list, ListTotals(list)); }

std::string GetExportGroupSummary(const TFileListExportSource &list, const TFileListViewExportGroup &group) {
  TTotals t;
  t.Count = group.FileCount;
  t.Size = group.TotalSize;
  t.Lines = group.TotalLines;
  t.Characters = group.TotalCharacters;
  t.Words = group.TotalWords;
  t.Duration = group.TotalDuration;
  return SummaryText(list, t);
}

int64_t GetTotalSize(const TFileListExportSource &list) { return ListTotals(list).Size; }
double GetTotalDuration(const TFileListExportSource &list) { return ListTotals(list).Duration; }
int64_t GetTotalLines(const TFileListExportSource &list) { return ListTotals(list).Lines; }
int64_t GetTotalCharacters(const TFileListExportSource &list) { return ListTotals(list).Characters; }
int64_t GetTotalWords(const TFileListExportSource &list) { return ListTotals(list).Words; }

} // namespace ombrix
