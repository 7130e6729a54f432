#include "output/OBLFileListExportGroups.h"

#include "base/OBLBasicArrays.h"
#include "base/OBLBasicNumbers.h"
#include "base/OBLBasicPaths.h"
#include "base/OBLBasicStrings.h"
#include "base/OBLDateTime.h"
#include "base/OBLUnicode.h"
#include "filelist/core/FileListArray.h"
#include "filelist/core/FileListColumnRegistry.h"
#include "filelist/core/FileListColumnValues.h"

#include <cstring>
#include <functional>
#include <string_view>

namespace ombrix {

namespace {

std::string_view TrimControls(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) < 33) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) < 33) text.remove_suffix(1);
  return text;
}

// The totals of the whole list, or of one group, kept in the group's record.
using TTotals = TFileListViewExportGroup;

void AddEntry(const TFileListExportSource &list, const TFileListViewItem &item, TTotals &t) {
  ++t.FileCount;
  // A size that could not be read is no 0: it stays out of the sum and is
  // counted, so that the summary does not pass the sum for all sizes.
  if (item.StatusUnknown)
    ++t.UnknownSizeCount;
  else
    t.TotalSize += item.Size;
  if (const TFileListViewTextInfo *text = list.TextInfo(item.TextInfoIndex)) {
    t.TotalLines += text->Lines;
    t.TotalWords += text->Words;
    t.TotalCharacters += text->Chars;
  }
  if (const TFileListViewAudioInfo *audio = list.AudioInfo(item.AudioInfoIndex)) t.TotalDuration += audio->Duration;
  if (const TFileListViewVideoInfo *video = list.VideoInfo(item.VideoInfoIndex)) t.TotalDuration += video->Duration;
}

TTotals ListTotals(const TFileListExportSource &list) {
  TTotals t;
  for (const TFileListViewItem &item : list.Items()) AddEntry(list, item, t);
  return t;
}

std::string CountPart(int64_t count, const std::string &singular, const std::string &plural) {
  return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

// The sum of the known sizes as before; where sizes are unknown, how many,
// after the sum of the others ("6 Byte + 2 of unknown size") or alone.
std::string SizePart(const TTotals &t, const TFileListViewStrRes &words) {
  const std::string sum = FormatFileSize(t.TotalSize, GetNumberFormat());
  if (t.UnknownSizeCount <= 0) return sum;
  const std::string unknown = StrReplaceAll(words.UnknownSizeCount, "<N>", std::to_string(t.UnknownSizeCount));
  return t.UnknownSizeCount < t.FileCount ? sum + " + " + unknown : unknown;
}

std::string SummaryText(const TFileListExportSource &list, const TTotals &t) {
  const TFileListViewExportFormatInfo &f = list.ExportFormatInfo();
  const TFileListViewStrRes &words = list.Texts();
  TStrArray parts;
  if (f.SummaryFileCount) parts.push_back(CountPart(t.FileCount, words.File, words.Files));
  if (f.SummaryTotalSize) parts.push_back(SizePart(t, words));
  if (f.SummaryLines && t.TotalLines > 0) parts.push_back(CountPart(t.TotalLines, words.Line, words.Lines));
  if (f.SummaryCharacters && t.TotalCharacters > 0)
    parts.push_back(CountPart(t.TotalCharacters, words.Character, words.Characters));
  if (f.SummaryWords && t.TotalWords > 0) parts.push_back(CountPart(t.TotalWords, words.Word, words.Words));
  if (f.SummaryDuration && t.TotalDuration > 0) {
    const bool withMS = f.AudioDurationWithMS || f.VideoDurationWithMS || f.CombinedDurationWithMS;
    parts.push_back(SecondsToTimeText(t.TotalDuration, withMS, ":"));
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

namespace {

// The key value of one group column as a view: into the entry's path for the
// name, else into scratch.
std::string_view GroupKeyValue(const TFileListExportCellTexts &texts, int32_t entry, TFileListViewColumnType type,
                               std::string &scratch) {
  const TFileListColumnValueRec *row = ColumnValueRec(type);
  if (!row || !row->GroupKey) return {};
  const TFileListViewItem &item = texts.List().Item(entry);
  // Names group without their extension, types by their plural caption.
  if (row->Show == flvsName) {
    const std::string_view name = item.FileName();
    return name.substr(0, name.rfind('.'));
  }
  if (row->Show == flvsCategory)
    scratch = texts.List().GetFileCategoryCaption(item.FileCategory, true);
  else
    scratch = texts.CellText(entry, type);
  return scratch;
}

// Appends the entry's group key to out.
void AppendGroupKey(const TFileListExportCellTexts &texts, int32_t entry,
                    const TFileListViewColumnTypeArr &groupColumns, std::string &out, std::string &scratch) {
  static constexpr std::string_view kSep = kExportGroupKeySeparator;
  const size_t start = out.size();
  for (TFileListViewColumnType type : groupColumns) {
    const std::string_view value = GroupKeyValue(texts, entry, type, scratch);
    const std::string_view key(out.data() + start, out.size() - start);
    const std::string_view trimmed = TrimControls(key);
    if (trimmed.empty()) {
      out.resize(start);
    } else if (!key.ends_with(kSep)) {
      // Tested before trimming: the trim would take the separator's blank.
      const size_t lead = static_cast<size_t>(trimmed.data() - key.data()), length = trimmed.size();
      if (lead > 0) std::memmove(out.data() + start, trimmed.data(), length);
      out.resize(start + length);
      out += kSep;
    }
    out += value;
  }
}

} // namespace

std::string ExportGroupKeyValue(const TFileListExportCellTexts &texts, int32_t entry, TFileListViewColumnType type) {
  std::string scratch;
  return std::string(GroupKeyValue(texts, entry, type, scratch));
}

std::string ExportGroupKey(const TFileListExportCellTexts &texts, int32_t entry,
                           const TFileListViewColumnTypeArr &groupColumns) {
  std::string key, scratch;
  AppendGroupKey(texts, entry, groupColumns, key, scratch);
  return key;
}

// The working arrays of one build; a new build into the same group array
// finds them with their memory.
struct TExportGroupWork {
  // The distinct keys side by side; key id k spans keyStart[k] to keyStart[k + 1].
  std::string KeyText;
  std::vector<size_t> KeyStart;
  std::vector<size_t> HashOfKey;
  // Key id of each entry.
  TIntArray KeyIds;
  std::vector<int32_t> Slots;
  std::string UpperText;
  std::vector<size_t> UpperStart;
  std::vector<std::string_view> UpperKeys;
  TIntArray Order;
  TIntArray GroupOfKey;
  TIntArray GroupStart;
  TIntArray Next;
  std::string Scratch;
};

TFileListViewExportGroupArray::TFileListViewExportGroupArray() = default;
TFileListViewExportGroupArray::~TFileListViewExportGroupArray() = default;
TFileListViewExportGroupArray::TFileListViewExportGroupArray(TFileListViewExportGroupArray &&) noexcept = default;
TFileListViewExportGroupArray &
TFileListViewExportGroupArray::operator=(TFileListViewExportGroupArray &&) noexcept = default;
void TFileListViewExportGroupArray::ReleaseWork() { Work.reset(); }

void GetExportGroups(const TFileListExportSource &list, TFileListViewExportGroupArray &groups, bool withLinks) {
  if (!groups.Work) groups.Work = std::make_unique<TExportGroupWork>();
  TExportGroupWork &w = *groups.Work;
  const TFileListExportCellTexts texts(list);
  const int32_t count = list.ItemCount();
  // The entries' key ids, their order and their places in the groups.
  CheckArrayRoom(static_cast<size_t>(count) * 3 * sizeof(int32_t));
  const TFileListViewColumnTypeArr &groupColumns = list.ExportGroupColumns();
  auto keyOf = [&](const std::string &text, const std::vector<size_t> &starts, size_t id) {
    return std::string_view(text.data() + starts[id], starts[id + 1] - starts[id]);
  };

  // Pass 1: every entry's key, once; the distinct exact keys get ids through
  // an open-addressing table (linear in the entries for any number of keys).
  // The table grows with the distinct keys, not the entries: a million
  // entries in a thousand groups need a small one.
  w.KeyText.clear();
  w.KeyStart.assign(1, 0);
  w.HashOfKey.clear();
  w.KeyIds.resize(static_cast<size_t>(count));
  size_t capacity = 16;
  w.Slots.assign(capacity, -1);
  auto grow = [&] {
    capacity *= 2;
    w.Slots.assign(capacity, -1);
    for (size_t k = 0; k < w.HashOfKey.size(); ++k) {
      size_t slot = w.HashOfKey[k] & (capacity - 1);
      while (w.Slots[slot] >= 0) slot = (slot + 1) & (capacity - 1);
      w.Slots[slot] = static_cast<int32_t>(k);
    }
  };
  const std::hash<std::string_view> hasher;
  for (int32_t i = 0; i < count; ++i) {
    const size_t start = w.KeyText.size();
    AppendGroupKey(texts, i, groupColumns, w.KeyText, w.Scratch);
    const std::string_view key(w.KeyText.data() + start, w.KeyText.size() - start);
    const size_t hash = hasher(key);
    size_t slot = hash & (capacity - 1);
    int32_t id = -1;
    while (w.Slots[slot] >= 0) {
      const auto candidate = static_cast<size_t>(w.Slots[slot]);
      if (w.HashOfKey[candidate] == hash && keyOf(w.KeyText, w.KeyStart, candidate) == key) {
        id = static_cast<int32_t>(candidate);
        break;
      }
      slot = (slot + 1) & (capacity - 1);
    }
    if (id >= 0) {
      w.KeyText.resize(start); // each distinct key is kept once
    } else {
      id = static_cast<int32_t>(w.HashOfKey.size());
      w.Slots[slot] = id;
      w.HashOfKey.push_back(hash);
      w.KeyStart.push_back(w.KeyText.size());
      // At most half full, as a table sized for every entry would be.
      if (w.HashOfKey.size() * 2 > capacity) grow();
    }
    w.KeyIds[static_cast<size_t>(i)] = id;
  }
  const size_t keyCount = w.HashOfKey.size();

  // The collected keys (duplicates kept) in group order. Exactly equal keys
  // cannot be told apart, so sorting their ids gives the order the text sort
  // gives the keys, ties between case variants included.
  w.Order.assign(w.KeyIds.begin(), w.KeyIds.end());
  const int32_t sortOrder = list.ExportGroupSortOrder();
  if (sortOrder == 0 || sortOrder == 1) {
    // Upper-case forms once per distinct key, side by side in one buffer.
    w.UpperText.clear();
    w.UpperStart.assign(1, 0);
    for (size_t k = 0; k < keyCount; ++k) {
      const std::string_view key = keyOf(w.KeyText, w.KeyStart, k);
      // ASCII text maps to ASCII capitals under the full case mapping too;
      // only other text needs the Unicode tables.
      bool ascii = true;
      for (char c : key) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
      if (ascii) {
        for (char c : key) w.UpperText.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
      } else {
        w.UpperText += UTF8UpperCase(key);
      }
      w.UpperStart.push_back(w.UpperText.size());
    }
    w.UpperKeys.resize(keyCount);
    for (size_t k = 0; k < keyCount; ++k) w.UpperKeys[k] = keyOf(w.UpperText, w.UpperStart, k);
    SortIndicesByUpperKeys(w.Order, w.UpperKeys, sortOrder == 1);
  }
  // Group records are reused with their captions' memory.
  w.GroupOfKey.assign(keyCount, -1);
  size_t groupCount = 0;
  for (int32_t id : w.Order)
    if (w.GroupOfKey[static_cast<size_t>(id)] < 0) w.GroupOfKey[static_cast<size_t>(id)] = static_cast<int32_t>(groupCount++);
  groups.resize(groupCount);
  for (size_t k = 0; k < keyCount; ++k) {
    TFileListViewExportGroup &group = groups[static_cast<size_t>(w.GroupOfKey[k])];
    group.Caption.assign(keyOf(w.KeyText, w.KeyStart, k));
    group.FileCount = group.TotalSize = group.UnknownSizeCount = 0;
    group.TotalLines = group.TotalWords = group.TotalCharacters = 0;
    group.TotalDuration = 0;
  }

  // Pass 2: entry positions and totals. The entries are taken group by group
  // (list order inside a group), so that each group's record is written in
  // one stretch rather than at random across all groups.
  w.GroupStart.assign(groupCount + 1, 0);
  for (int32_t i = 0; i < count; ++i)
    ++w.GroupStart[static_cast<size_t>(w.GroupOfKey[static_cast<size_t>(w.KeyIds[static_cast<size_t>(i)])]) + 1];
  for (size_t g = 1; g < w.GroupStart.size(); ++g) w.GroupStart[g] += w.GroupStart[g - 1];
  TIntArray &entriesByGroup = groups.AllEntryIndices;
  entriesByGroup.resize(static_cast<size_t>(count));
  w.Next.assign(w.GroupStart.begin(), w.GroupStart.end() - 1);
  for (int32_t i = 0; i < count; ++i) {
    const auto g = static_cast<size_t>(w.GroupOfKey[static_cast<size_t>(w.KeyIds[static_cast<size_t>(i)])]);
    entriesByGroup[static_cast<size_t>(w.Next[g]++)] = i;
  }
  groups.Links = ExportLinksMade(list, withLinks);
  const std::span<const TFileListViewItem> items = list.Items();
  for (size_t gi = 0; gi < groupCount; ++gi) {
    TFileListViewExportGroup &g = groups[gi];
    for (int32_t k = w.GroupStart[gi]; k < w.GroupStart[gi + 1]; ++k) {
      const int32_t i = entriesByGroup[static_cast<size_t>(k)];
      AddEntry(list, items[static_cast<size_t>(i)], g);
    }
    const auto first = static_cast<size_t>(w.GroupStart[gi]);
    const auto n = static_cast<size_t>(w.GroupStart[gi + 1]) - first;
    g.EntryIndices = std::span<const int32_t>(groups.AllEntryIndices).subspan(first, n);
  }
}

void GetExportGroupRow(const TFileListExportCellTexts &texts, const TFileListViewExportGroupArray &groups,
                       int32_t entry, TStrArray &cells) {
  const TFileListViewColumnTypeIndexRecArr &columns = texts.List().ExportColumns();
  cells.resize(columns.size());
  for (size_t c = 0; c < columns.size(); ++c) cells[c] = texts.CellText(entry, columns[c].ColumnType, groups.Links);
}

TExportGroupTableRows::TExportGroupTableRows(const TFileListExportSource &list, const TFileListExportCellTexts &texts,
                                             const TFileListViewExportGroupArray &groups, bool withGroupColumnHeaders,
                                             bool withLinks)
    : texts_(texts), groups_(groups) {
  const TFileListViewExportFormatInfo &f = list.ExportFormatInfo();
  const TFileListViewColumnTypeIndexRecArr &columns = list.ExportColumns();
  columns_ = columns.size();
  captionRows_ = f.GroupCaptionRows;
  headers_ = f.GroupColumnHeaders && withGroupColumnHeaders;
  if (headers_) {
    TFileListViewExportColumnFormatInfoArray formats;
    GetExportColumnFormatInfo(list, formats);
    for (const TFileListViewExportColumnFormatInfo &format : formats) captions_.push_back(format.Caption);
  }
  const bool links = ExportLinksMade(list, withLinks);
  for (const TFileListViewColumnTypeIndexRec &column : columns)
    entryMarks_.push_back(links && column.ColumnType == flvColName ? 1 : 0);
  for (size_t g = 0; g < groups.size(); ++g) count_ += LeadRows(g) + groups[g].EntryIndices.size();
}

void TExportGroupTableRows::Fill(size_t r, TStrArray &cells, TBooleanArray &marks) const {
  if (r < groupStart_) group_ = groupStart_ = 0;
  while (group_ < groups_.size() && r >= groupStart_ + LeadRows(group_) + groups_[group_].EntryIndices.size()) {
    groupStart_ += LeadRows(group_) + groups_[group_].EntryIndices.size();
    ++group_;
  }
  cells.assign(columns_, std::string());
  marks.assign(columns_, 0);
  if (group_ >= groups_.size()) return;
  const TFileListViewExportGroup &group = groups_[group_];
  size_t at = r - groupStart_;
  if (group_ > 0 && at-- == 0) return; // the blank row between groups
  if (captionRows_ && at-- == 0) {
    if (columns_ > 0) cells[0] = group.Caption;
    return;
  }
  if (headers_ && at-- == 0) {
    cells = captions_;
    return;
  }
  GetExportGroupRow(texts_, groups_, group.EntryIndices[at], cells);
  marks = entryMarks_;
}

void FlattenExportGroups(const TFileListExportSource &list, TContentTable &table,
                         const TFileListViewExportGroupArray &groups, bool withGroupColumnHeaders,
                         TBooleanArray2D *linkMask, bool withLinks) {
  const TFileListExportCellTexts texts(list);
  const TExportGroupTableRows rows(list, texts, groups, withGroupColumnHeaders, withLinks);
  table.Start(rows.ColumnCount(), rows.Count());
  if (linkMask) linkMask->assign(rows.Count(), TBooleanArray());
  TStrArray cells;
  TBooleanArray marks;
  for (size_t r = 0; r < rows.Count(); ++r) {
    rows.Fill(r, cells, linkMask ? (*linkMask)[r] : marks);
    table.AddRow(cells);
  }
}

bool HasExportSummary(const TFileListExportSource &list) {
  const TFileListViewExportFormatInfo &f = list.ExportFormatInfo();
  return f.SummaryFileCount || f.SummaryTotalSize || f.SummaryLines || f.SummaryCharacters || f.SummaryWords ||
         f.SummaryDuration;
}

std::string GetExportSummary(const TFileListExportSource &list) { return SummaryText(list, ListTotals(list)); }

std::string GetExportGroupSummary(const TFileListExportSource &list, const TFileListViewExportGroup &group) {
  return SummaryText(list, group);
}

int64_t GetTotalSize(const TFileListExportSource &list) { return ListTotals(list).TotalSize; }
double GetTotalDuration(const TFileListExportSource &list) { return ListTotals(list).TotalDuration; }
int64_t GetTotalLines(const TFileListExportSource &list) { return ListTotals(list).TotalLines; }
int64_t GetTotalCharacters(const TFileListExportSource &list) { return ListTotals(list).TotalCharacters; }
int64_t GetTotalWords(const TFileListExportSource &list) { return ListTotals(list).TotalWords; }

} // namespace ombrix
