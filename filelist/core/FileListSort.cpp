// Sorting: key kinds, keys per column, the order, the move and the header click.
#include "filelist/core/FileListSort.h"

#include "base/OBLUnicode.h"
#include "filelist/core/FileListArray.h"
#include "filelist/core/FileListColumnRegistry.h"
#include "filelist/core/FileListColumnValues.h"
#include "filelist/core/FileListCore.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace ombrix {

TFileListSortKeyKind SortKeyKindOf(TFileListViewColumnType type) {
  const TFileListColumnValueRec *row = ColumnValueRec(type);
  if (!row) return flskNone;
  switch (row->Kind) {
  case flvkInteger: return flskInteger;
  case flvkReal: return flskReal;
  case flvkText: return flskText;
  }
  return flskNone;
}

int32_t CompareRealKeys(double a, double b) {
  const bool nanA = std::isnan(a), nanB = std::isnan(b);
  if (nanA || nanB) return nanA == nanB ? 0 : nanA ? -1 : 1;
  return a < b ? -1 : b < a ? 1 : 0; // -0 == +0 here already
}

void AppendLowerCaseKey(std::string &out, std::string_view text) {
  // ICU's root-locale lower case of ASCII is exactly A-Z to a-z; any other
  // byte sends the whole text to the base library (mappings can depend on
  // neighbours).
  const size_t start = out.size();
  out.resize(start + text.size());
  char *to = out.data() + start;
  const char *from = text.data();
  size_t left = text.size();
  // Eight bytes at a time: a byte of 0x80 or more stops; 0x20 is added to
  // each byte from 'A' to 'Z' (bytes below 0x80 plus at most 0x3F cannot
  // carry into the next byte).
  constexpr uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
  for (; left >= 8; left -= 8, from += 8, to += 8) {
    uint64_t word;
    std::memcpy(&word, from, 8);
    if (word & kHigh) break;
    const uint64_t atLeastA = word + (0x80 - 'A') * kOnes;
    const uint64_t aboveZ = word + (0x80 - 'Z' - 1) * kOnes;
    word |= ((atLeastA & ~aboveZ) & kHigh) >> 2;
    std::memcpy(to, &word, 8);
  }
  for (; left > 0; --left) {
    const char c = *from++;
    if (static_cast<unsigned char>(c) >= 0x80) {
      out.resize(start);
      AppendUTF8LowerCase(out, text);
      return;
    }
    *to++ = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
  }
}

size_t TFileListSortKeys::Count() const {
  switch (Kind) {
  case flskInteger: return Int.size();
  case flskReal: return Real.size();
  case flskText: return TextStart.size() - 1;
  default: return 0;
  }
}

void TFileListSortKeys::AddText(std::string_view text) {
  TextBytes.append(text);
  TextStart.push_back(TextBytes.size());
}

void TFileListSortKeys::AddLowerCaseText(std::string_view text) {
  AppendLowerCaseKey(TextBytes, text);
  TextStart.push_back(TextBytes.size());
}

int32_t TFileListSortKeys::Compare(size_t a, size_t b) const {
  switch (Kind) {
  case flskInteger: return Int[a] < Int[b] ? -1 : Int[b] < Int[a] ? 1 : 0;
  case flskReal: return CompareRealKeys(Real[a], Real[b]);
  case flskText: {
    // char_traits<char> compares as unsigned char.
    const int c = Text(a).compare(Text(b));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  default: return 0;
  }
}

namespace {

// A key's order as unsigned integers: the whole key for integers and reals,
// the first sixteen bytes (big-endian, zero-padded) for texts, which decide
// most comparisons of file names without reading the key bytes again.
uint64_t IntegerOrderBits(int64_t v) { return static_cast<uint64_t>(v) ^ (uint64_t{1} << 63); }

uint64_t RealOrderBits(double v) {
  if (std::isnan(v)) return 0;
  if (v == 0) v = 0.0; // -0 sorts with +0
  const auto bits = std::bit_cast<uint64_t>(v);
  return (bits >> 63) != 0 ? ~bits : bits | (uint64_t{1} << 63);
}

uint64_t TextPrefixBits(std::string_view text, size_t from) {
  if (text.size() >= from + 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + from, 8);
    return std::endian::native == std::endian::little ? __builtin_bswap64(word) : word;
  }
  uint64_t bits = 0;
  for (size_t i = from; i < from + 8; ++i)
    bits = (bits << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
  return bits;
}

constexpr size_t kPrefixBytes = 16;

struct TOrderItem {
  uint64_t high;
  uint64_t low;
  int32_t index;
};

// The items of one sort: the keys, the direction, and where the bytes held
// in an item begin (0 at first; a bucket whose keys share their first bytes
// takes the next sixteen into its items before it is compared).
struct TOrderContext {
  const TFileListSortKeys &keys;
  bool ascending;
  bool text;

  void TakePrefix(TOrderItem &item, size_t offset) const {
    const std::string_view t = keys.Text(static_cast<size_t>(item.index));
    const uint64_t high = TextPrefixBits(t, offset), low = TextPrefixBits(t, offset + 8);
    item.high = ascending ? high : ~high;
    item.low = ascending ? low : ~low;
  }
  // The bucket at a byte level: the held bytes first, then the key text,
  // where a key that has ended sorts before every byte (a prefix first).
  uint32_t Bucket(const TOrderItem &item, size_t level) const {
    if (level < kPrefixBytes) {
      const uint64_t word = level < 8 ? item.high : item.low;
      return static_cast<uint32_t>(word >> (56 - 8 * (level % 8))) & 0xFFu;
    }
    const std::string_view t = keys.Text(static_cast<size_t>(item.index));
    const uint32_t b = level < t.size() ? static_cast<unsigned char>(t[level]) + 1u : 0u;
    return ascending ? b : 256u - b;
  }
  // Items whose held bytes start at offset: (key, previous position).
  bool Less(const TOrderItem &a, const TOrderItem &b, size_t offset) const {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    if (text) {
      std::string_view ta = keys.Text(static_cast<size_t>(a.index));
      std::string_view tb = keys.Text(static_cast<size_t>(b.index));
      // Equal held bytes: only what follows them can differ, unless a key
      // ends inside them (zero padding against real zero bytes).
      const size_t skip = offset + kPrefixBytes;
      if (ta.size() >= skip && tb.size() >= skip) {
        ta.remove_prefix(skip);
        tb.remove_prefix(skip);
      }
      const int c = ta.compare(tb);
      if (c != 0) return ascending ? c < 0 : c > 0;
    }
    return a.index < b.index;
  }
};

// Most significant byte first: each level splits a range into buckets by one
// byte of the key; small buckets and ranges past the depth bound go to the
// comparison, keys that have all ended are equal and keep their previous
// order. Only the comparison decides within a bucket, so the result is
// exactly its order. This spares the hard-to-predict comparisons of a plain
// sort, and key bytes past the first sixteen are read once per level or
// bucket instead of once per comparison.
void RadixSortItems(TOrderItem *items, TOrderItem *scratch, size_t n, size_t level, int32_t depth,
                    const TOrderContext &context) {
  constexpr size_t kSmall = 64;
  constexpr int32_t kMaxDepth = 48;
  // Keys that agree over a long stretch go to the comparison from there on,
  // instead of one pass per shared byte.
  constexpr size_t kMaxLevel = 256;
  constexpr size_t kBuckets = 257;
  const uint32_t ended = context.ascending ? 0u : 256u;
  while (n > kSmall && depth < kMaxDepth && level < kMaxLevel && (context.text || level < kPrefixBytes)) {
    size_t count[kBuckets] = {};
    for (size_t i = 0; i < n; ++i) ++count[context.Bucket(items[i], level)];
    const uint32_t first = context.Bucket(items[0], level);
    if (count[first] == n) {
      if (level >= kPrefixBytes && first == ended) {
        std::sort(items, items + n, [](const TOrderItem &a, const TOrderItem &b) { return a.index < b.index; });
        return;
      }
      // One bucket holds everything: the byte splits nothing.
      ++level;
      continue;
    }
    size_t start[kBuckets];
    size_t next[kBuckets];
    size_t sum = 0;
    for (size_t b = 0; b < kBuckets; ++b) {
      start[b] = next[b] = sum;
      sum += count[b];
    }
    for (size_t i = 0; i < n; ++i) scratch[next[context.Bucket(items[i], level)]++] = items[i];
    std::copy(scratch, scratch + n, items);
    for (size_t b = 0; b < kBuckets; ++b)
      if (count[b] > 1) RadixSortItems(items + start[b], scratch + start[b], count[b], level + 1, depth + 1, context);
    return;
  }
  size_t offset = 0;
  if (context.text && level >= kPrefixBytes) {
    // The keys here share their first level bytes: hold the next sixteen.
    offset = level;
    for (size_t i = 0; i < n; ++i) context.TakePrefix(items[i], offset);
  }
  std::sort(items, items + n, [&](const TOrderItem &a, const TOrderItem &b) { return context.Less(a, b, offset); });
}

} // namespace

void QuickSortOrder(std::vector<int32_t> &order, const TFileListSortKeys &keys, bool ascending) {
  if (order.size() < 2) return;
  // cmp(i, pivot) < 0: i belongs before the pivot in the sort's direction.
  auto cmp = [&](int32_t a, int32_t b) {
    const int32_t c = keys.Compare(static_cast<size_t>(a), static_cast<size_t>(b));
    return ascending ? c : -c;
  };
  std::vector<std::pair<int32_t, int32_t>> ranges{{0, static_cast<int32_t>(order.size()) - 1}};
  while (!ranges.empty()) {
    auto [l, r] = ranges.back();
    ranges.pop_back();
    int32_t i;
    do {
      i = l;
      int32_t j = r;
      // Keys stay where they are; the pivot is the key of an entry, not of a position.
      const int32_t pivot = order[static_cast<size_t>(l + (r - l) / 2)];
      do {
        while (cmp(order[static_cast<size_t>(i)], pivot) < 0) ++i;
        while (cmp(order[static_cast<size_t>(j)], pivot) > 0) --j;
        if (i <= j) {
          if (i != j) std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(j)]);
          ++i;
          --j;
        }
      } while (i <= j);
      if (l < j) ranges.emplace_back(l, j);
      l = i;
    } while (i < r);
  }
}

std::vector<int32_t> SortOrder(const TFileListSortKeys &keys, bool ascending, bool stable) {
  const size_t n = keys.Count();
  CheckArrayRoom(n * (sizeof(int32_t) + (stable ? 2 * sizeof(TOrderItem) : 0)));
  std::vector<int32_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<int32_t>(i);
  if (!stable) {
    QuickSortOrder(order, keys, ascending);
    return order;
  }
  // Ordering by (key, previous position) is total: any sort by it gives the
  // stable result.
  std::vector<TOrderItem> items(n);
  const bool text = keys.Kind == flskText;
  const TOrderContext context{keys, ascending, text};
  for (size_t i = 0; i < n; ++i) {
    uint64_t high = 0;
    if (keys.Kind == flskInteger) high = IntegerOrderBits(keys.Int[i]);
    if (keys.Kind == flskReal) high = RealOrderBits(keys.Real[i]);
    items[i] = TOrderItem{ascending ? high : ~high, ascending ? 0 : ~uint64_t{0}, static_cast<int32_t>(i)};
    if (text) context.TakePrefix(items[i], 0);
  }
  std::vector<TOrderItem> scratch(n);
  RadixSortItems(items.data(), scratch.data(), n, 0, 0, context);
  for (size_t k = 0; k < n; ++k) order[k] = items[k].index;
  return order;
}

// --- The list's side -------------------------------------------------------------

TFileListSortKeys TFileListCore::BuildSortKeys(TFileListViewColumnType type, int32_t subIndex) {
  TFileListSortKeys keys;
  keys.Kind = SortKeyKindOf(type);
  const TFileListColumnValueRec *row = ColumnValueRec(type);
  if (!row) return keys;
  const int32_t n = ItemCount();
  const size_t count = static_cast<size_t>(n);
  // The keys' room is taken before they are built.
  if (row->Show == flvsDynamic) {
    // The content is known only as it is fetched: room for names of a usual length.
    CheckArrayRoom((count + 1) * sizeof(size_t) + count * 24);
    keys.TextStart.reserve(count + 1);
    keys.TextBytes.reserve(count * 24);
    for (int32_t i = 0; i < n; ++i) {
      // The handler may have shortened the list.
      if (i >= ItemCount()) break;
      keys.AddLowerCaseText(FetchDynamicContent(i, subIndex));
    }
    return keys;
  }
  // Entry fields alone need no record look-up.
  const bool needsRecords = ColumnTypeNeeds(type) != flnNone || type >= flvColCustomStr;
  const TFileListRecordArrays arrays = RecordArrays();
  const TFileListValueContext context{subIndex, exportFormat_.FolderLevel};
  auto valueOf = [&](int32_t i) {
    const TFileListViewItem &e = Item(i);
    return row->Value(e, needsRecords ? arrays.RecordsOf(e) : TFileListCellRecords{}, context);
  };
  // Keys from the path text: its bytes lie wherever the heap put them, so the
  // next entries' texts are fetched ahead.
  const bool fromPath = type == flvColName || type == flvColPath || type == flvColFolder;
  constexpr int32_t kAhead = 8;
  // One loop per key kind: the kind is not decided again per entry.
  auto each = [&](auto add) {
    for (int32_t i = 0; i < n; ++i) add(valueOf(i));
  };
  switch (keys.Kind) {
  case flskInteger:
    CheckArrayRoom(count * sizeof(int64_t));
    keys.Int.reserve(count);
    each([&](const TFileListRawValue &v) { keys.Int.push_back(v.Int); });
    return keys;
  case flskReal:
    CheckArrayRoom(count * sizeof(double));
    keys.Real.reserve(count);
    each([&](const TFileListRawValue &v) { keys.Real.push_back(v.Real); });
    return keys;
  case flskText: break;
  default: return keys;
  }
  // Text keys in one pass: room for keys of a usual length first, so that a
  // sort by name reads each entry once. Where the keys are longer (paths),
  // what the rest takes is measured once the room runs out, and the buffer
  // grows once to that size: it is not grown by doubling, which held three
  // times the keys for a moment.
  CheckArrayRoom((count + 1) * sizeof(size_t) + count * 24 + 64);
  keys.TextStart.reserve(count + 1);
  keys.TextBytes.reserve(count * 24 + 64);
  // What is surely left of the room, counted down in the loop: a key takes
  // at most half as much again lower-cased. Only when it runs short are the
  // buffer's own figures read.
  size_t left = 0;
  auto fit = [&](int32_t i, size_t bytes) {
    left = keys.TextBytes.capacity() - keys.TextBytes.size();
    if (bytes <= left) return;
    size_t rest = 0;
    for (int32_t j = i; j < n; ++j) rest += valueOf(j).Text.size();
    // Lower-casing rarely changes a length.
    const size_t need = keys.TextBytes.size() + std::max(rest + rest / 64 + 64, bytes);
    CheckArrayRoom(need);
    keys.TextBytes.reserve(need);
    left = keys.TextBytes.capacity() - keys.TextBytes.size();
  };
  // The loop once for each way of reading the values, with no choice left
  // inside it.
  auto copy = [&](auto add, auto ahead, auto records) {
    for (int32_t i = 0; i < n; ++i) {
      if constexpr (decltype(ahead)::value)
        if (i + kAhead < n) __builtin_prefetch(Item(i + kAhead).FullPath().data());
      const TFileListViewItem &e = Item(i);
      const std::string_view text =
          row->Value(e, decltype(records)::value ? arrays.RecordsOf(e) : TFileListCellRecords{}, context).Text;
      const size_t most = text.size() + text.size() / 2;
      if (most > left) [[unlikely]]
        fit(i, most);
      left -= most;
      add(text);
    }
  };
  auto copyEach = [&](auto add) {
    if (needsRecords)
      copy(add, std::false_type{}, std::true_type{});
    else if (fromPath)
      copy(add, std::true_type{}, std::false_type{});
    else
      copy(add, std::false_type{}, std::false_type{});
  };
  if (row->LowerCaseKey)
    copyEach([&](std::string_view t) { keys.AddLowerCaseText(t); });
  else
    copyEach([&](std::string_view t) { keys.AddText(t); });
  return keys;
}

bool TFileListCore::MoveEntriesToOrder(const std::vector<int32_t> &order, TIntArray *newRows) {
  // In place, cycle by cycle: each entry moves once, through one temporary
  // per cycle, and no second array of entries is allocated. The cycles are
  // walked first over the small index array (each cycle's positions, then
  // -1), so that the moves can fetch the scattered entries well ahead
  // instead of each read waiting for the previous one. Everything is
  // allocated before the first entry moves: memory that runs out leaves the
  // list as it was.
  const size_t n = order.size();
  if (n != entries_.size()) return false;
  CheckArrayRoom(n * (2 * sizeof(int32_t) + sizeof(uint8_t)));
  // newPosition[old] = new: the duplicate index and the filtered rows follow with it.
  std::vector<int32_t> newPosition(n, -1);
  for (size_t k = 0; k < n; ++k) {
    const int32_t from = order[k];
    if (from < 0 || static_cast<size_t>(from) >= n || newPosition[static_cast<size_t>(from)] >= 0) return false;
    newPosition[static_cast<size_t>(from)] = static_cast<int32_t>(k);
  }
  std::vector<int32_t> walk;
  walk.reserve(n + n / 8 + 16);
  {
    std::vector<uint8_t> placed(n, 0);
    for (size_t start = 0; start < n; ++start) {
      if (placed[start] || static_cast<size_t>(order[start]) == start) continue;
      size_t k = start;
      do {
        placed[k] = 1;
        walk.push_back(static_cast<int32_t>(k));
        k = static_cast<size_t>(order[k]);
      } while (k != start);
      walk.push_back(-1);
    }
  }
  NoteChange();
  constexpr size_t kAhead = 16;
  // Every cache line an entry touches: it straddles three or four.
  auto fetch = [&](size_t position) {
    const char *entry = reinterpret_cast<const char *>(&entries_[position]);
    for (size_t b = 0; b < sizeof(TFileListViewItem); b += 64) __builtin_prefetch(entry + b, 1);
    __builtin_prefetch(entry + sizeof(TFileListViewItem) - 1, 1);
  };
  for (size_t w = 0; w < walk.size(); ++w) {
    const auto start = static_cast<size_t>(walk[w]);
    TFileListViewItem held = std::move(entries_[start]);
    size_t k = start;
    for (++w; walk[w] >= 0; ++w) {
      if (w + kAhead < walk.size() && walk[w + kAhead] >= 0) fetch(static_cast<size_t>(walk[w + kAhead]));
      const auto from = static_cast<size_t>(walk[w]);
      entries_[k] = std::move(entries_[from]);
      k = from;
    }
    entries_[k] = std::move(held);
  }
  // The same paths at new positions: the duplicate index follows without
  // hashing them again, and the filtered rows are the same entries.
  duplicates_.Reorder(newPosition);
  TIntArray &rows = newRows ? *newRows : filteredRows_;
  for (int32_t &row : rows)
    if (row >= 0 && static_cast<size_t>(row) < n) row = newPosition[static_cast<size_t>(row)];
  std::sort(rows.begin(), rows.end());
  if (newRows) filteredRows_.swap(*newRows);
  return true;
}

bool TFileListCore::Sort(TFileListViewColumnType type, int32_t subIndex, bool ascending) {
  if (ItemCount() < 2 || IsSearching() || SortKeyKindOf(type) == flskNone) return false;
  const size_t n = static_cast<size_t>(ItemCount());
  std::vector<int32_t> order;
  {
    // The keys go before the move takes its own room.
    const TFileListSortKeys keys = BuildSortKeys(type, subIndex);
    // A dynamic-content handler that added or removed entries leaves keys
    // that no longer describe the list: nothing moves.
    if (keys.Count() != n || static_cast<size_t>(ItemCount()) != n) return false;
    order = SortOrder(keys, ascending, SortStable);
  }
  // With the filter on its rows are built again, not carried along: an entry
  // added or removed since it went on shows or goes now. The rules are tested
  // before the move (an entry matches wherever it stands), so memory that
  // runs out leaves the list as it was.
  TIntArray rows;
  const bool newRows = filterOn_ && !ViewFilterSuspended;
  if (newRows) rows = BuildFilteredRows();
  MoveEntriesToOrder(order, newRows ? &rows : nullptr);
  if (services_.Notifier) services_.Notifier->RowsReordered();
  if (filterOn_) RefreshItemCount();
  if (OnSortingDone) OnSortingDone(*this);
  return true;
}

void TFileListCore::ColumnHeaderClicked(int32_t viewColumn) {
  TFileListViewColumnType type = flvColNone;
  int32_t subIndex = 0;
  GetColumnTypeAt(viewColumn, type, subIndex);
  if (type == flvColNone || !AllowSortingColumnHeaders) return;
  const bool descending = SortDescendingOnNextClick;
  SortDescendingOnNextClick = !descending;
  Sort(type, subIndex, !descending);
}

} // namespace ombrix
