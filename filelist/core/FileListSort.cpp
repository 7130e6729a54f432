// Sorting: key kinds, keys per column, the order, the move and the header click.
#include "filelist/core/FileListSort.h"

#include "base/OBLBasicPaths.h"
#include "base/OBLUnicode.h"
#include "filelist/core/FileListColumnRegistry.h"
#include "filelist/core/FileListCore.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace ombrix {

TFileListSortKeyKind SortKeyKindOf(TFileListViewColumnType type) {
  switch (type) {
  case flvColName:
  case flvColExt:
  case flvColPath:
  case flvColFolder:
  case flvColVolumeName:
  case flvColAudioArtist:
  case flvColAudioTitle:
  case flvColAudioAlbum:
  case flvColAudioTrack:
  case flvColAudioDiscNumber:
  case flvColAudioYear:
  case flvColAudioGenre:
  case flvColAudioComment:
  case flvColDocumentAuthor:
  case flvColDocumentTitle:
  case flvColAttributeLink:
  case flvColCheckSumMD5:
  case flvColCheckSumCRC32:
  case flvColCheckSumCRC32B:
  case flvColCheckSumSHA1:
  case flvColCheckSumSHA2_224:
  case flvColCheckSumSHA2_256:
  case flvColCheckSumSHA2_384:
  case flvColCheckSumSHA2_512:
  case flvColCustomStr:
  case flvColCustomDynamicContent: return flskText;
  case flvColDate:
  case flvColDateModified:
  case flvColDateAccessed:
  case flvColDateCreated:
  case flvColImageAspectRatio:
  case flvColAudioDuration:
  case flvColVideoAspectRatio:
  case flvColVideoDuration:
  case flvColVideoFPS:
  case flvColCombinedAspectRatio:
  case flvColCombinedDuration: return flskReal;
  case flvColNone:
  case flvColMax: return flskNone;
  default: return type > flvColNone && type < flvColMax ? flskInteger : flskNone;
  }
}

int32_t CompareRealKeys(double a, double b) {
  const bool nanA = std::isnan(a), nanB = std::isnan(b);
  if (nanA || nanB) return nanA == nanB ? 0 : nanA ? -1 : 1;
  return a < b ? -1 : b < a ? 1 : 0; // -0 == +0 here already
}

void AppendLowerCaseKey(std::string &out, std::string_view text) {
  const bool ascii =
      std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii) {
    out += UTF8LowerCase(text);
    return;
  }
  // ICU's root-locale lower case of ASCII is exactly A-Z to a-z.
  const size_t start = out.size();
  out.append(text);
  for (size_t i = start; i < out.size(); ++i)
    if (out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] + ('a' - 'A'));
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
  std::vector<int32_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<int32_t>(i);
  if (!stable) {
    QuickSortOrder(order, keys, ascending);
    return order;
  }
  // Ordering by (key, previous position) is total: plain std::sort gives the
  // stable result. Most comparisons end at the integer bits.
  std::vector<TOrderItem> items(n);
  const bool text = keys.Kind == flskText;
  for (size_t i = 0; i < n; ++i) {
    uint64_t high = 0, low = 0;
    if (keys.Kind == flskInteger) high = IntegerOrderBits(keys.Int[i]);
    if (keys.Kind == flskReal) high = RealOrderBits(keys.Real[i]);
    if (text) {
      high = TextPrefixBits(keys.Text(i), 0);
      low = TextPrefixBits(keys.Text(i), 8);
    }
    items[i] = ascending ? TOrderItem{high, low, static_cast<int32_t>(i)} : TOrderItem{~high, ~low, static_cast<int32_t>(i)};
  }
  std::sort(items.begin(), items.end(), [&](const TOrderItem &a, const TOrderItem &b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    if (text) {
      std::string_view ta = keys.Text(static_cast<size_t>(a.index));
      std::string_view tb = keys.Text(static_cast<size_t>(b.index));
      // Equal prefixes: only what follows them can differ, unless a key is
      // shorter than the prefix (zero padding against real zero bytes).
      if (ta.size() >= kPrefixBytes && tb.size() >= kPrefixBytes) {
        ta.remove_prefix(kPrefixBytes);
        tb.remove_prefix(kPrefixBytes);
      }
      const int c = ta.compare(tb);
      if (c != 0) return ascending ? c < 0 : c > 0;
    }
    return a.index < b.index;
  });
  for (size_t k = 0; k < n; ++k) order[k] = items[k].index;
  return order;
}

// --- The list's side -------------------------------------------------------------

TFileListSortKeys TFileListCore::BuildSortKeys(TFileListViewColumnType type, int32_t subIndex) {
  TFileListSortKeys keys;
  keys.Kind = SortKeyKindOf(type);
  const int32_t n = ItemCount();
  if (keys.Kind == flskInteger) keys.Int.reserve(static_cast<size_t>(n));
  if (keys.Kind == flskReal) keys.Real.reserve(static_cast<size_t>(n));
  if (keys.Kind == flskText) {
    keys.TextStart.reserve(static_cast<size_t>(n) + 1);
    keys.TextBytes.reserve(static_cast<size_t>(n) * 24);
  }
  // Keys from the path text: its bytes lie wherever the heap put them, so the
  // next entries' texts are fetched ahead.
  const bool fromPath = type == flvColName || type == flvColPath || type == flvColFolder;
  constexpr int32_t kAhead = 8;
  const int32_t checkSumSlot = CheckSumSlotOfColumnType(type);
  auto text = [&](std::string_view t) { keys.AddText(t); };
  auto lower = [&](std::string_view t) { keys.AddLowerCaseText(t); };
  auto integer = [&](int64_t v) { keys.Int.push_back(v); };
  auto real = [&](double v) { keys.Real.push_back(v); };

  for (int32_t i = 0; i < n; ++i) {
    // The dynamic-content handler may have shortened the list.
    if (i >= ItemCount()) break;
    if (fromPath && i + kAhead < n) __builtin_prefetch(Item(i + kAhead).FullPath().data());
    const TFileListViewItem &e = Item(i);
    const TFileListCellRecords r = CellRecords(i);
    switch (type) {
    case flvColName: lower(e.FileName()); break;
    case flvColExt: lower(e.Ext()); break;
    case flvColType: integer(e.FileCategory); break;
    case flvColSize: integer(e.Size); break;
    case flvColDate: real(e.FileDate); break;
    case flvColPath: lower(e.FullPath()); break;
    case flvColFolder: lower(GetFolderNameAtLevel(e.FullPath(), exportFormat_.FolderColumnLevel)); break;
    case flvColNumbering: integer(0); break;
    case flvColFileCountDirect: integer(r.Folder ? r.Folder->FileCountDirect : 0); break;
    case flvColFolderCountDirect: integer(r.Folder ? r.Folder->FolderCountDirect : 0); break;
    case flvColFileCountAll: integer(r.Folder ? r.Folder->FileCountAll : 0); break;
    case flvColFolderCountAll: integer(r.Folder ? r.Folder->FolderCountAll : 0); break;
    case flvColPathLength: integer(e.PathLength()); break;
    case flvColFolderLevel: integer(e.FolderLevel()); break;
    case flvColFolderDeepness: integer(r.Folder ? r.Folder->FolderDeepness : 0); break;
    case flvColVolumeName: text(r.Volume ? std::string_view(r.Volume->VolumeName.str()) : std::string_view()); break;
    case flvColDateModified: real(e.DateModified); break;
    case flvColDateAccessed: real(e.DateAccessed); break;
    case flvColDateCreated: real(e.DateCreated); break;
    case flvColTextEncoding: integer(r.Text ? int64_t{r.Text->Encoding} : -1); break;
    case flvColTextBOM: integer(r.Text ? (r.Text->BOM ? 1 : 0) : -1); break;
    case flvColTextEncodingWithBOM: integer(r.Text ? int64_t{r.Text->Encoding} * 10 + (r.Text->BOM ? 1 : 0) : -1); break;
    case flvColTextLineBreakType: integer(r.Text ? int64_t{r.Text->LineBreak} : -1); break;
    case flvColTextLineCount: integer(r.Text ? r.Text->Lines : -1); break;
    case flvColTextCharCount: integer(r.Text ? r.Text->Chars : -1); break;
    case flvColTextWordCount: integer(r.Text ? r.Text->Words : -1); break;
    case flvColImageWidth: integer(r.Image ? r.Image->Width : -1); break;
    case flvColImageHeight: integer(r.Image ? r.Image->Height : -1); break;
    case flvColImageAspectRatio: real(r.Image ? r.Image->AspectRatioFactor : 0.0); break;
    case flvColImageColorDepth: integer(r.Image ? r.Image->BitsPerPixel : -1); break;
    case flvColImageResHoriz: integer(r.Image ? r.Image->ResolutionX : -1); break;
    case flvColImageResVert: integer(r.Image ? r.Image->ResolutionY : -1); break;
    case flvColImageImgCount: integer(r.Image ? r.Image->FrameCount : -1); break;
    case flvColAudioArtist: text(r.Audio ? r.Audio->Artist : std::string_view()); break;
    case flvColAudioTitle: text(r.Audio ? r.Audio->Title : std::string_view()); break;
    case flvColAudioAlbum: text(r.Audio ? r.Audio->Album : std::string_view()); break;
    case flvColAudioTrack: text(r.Audio ? r.Audio->Track : std::string_view()); break;
    case flvColAudioDiscNumber: text(r.Audio ? r.Audio->DiscNumber : std::string_view()); break;
    case flvColAudioDuration: real(r.Audio ? r.Audio->Duration : 0.0); break;
    case flvColAudioYear: text(r.Audio ? r.Audio->Year : std::string_view()); break;
    case flvColAudioGenre: text(r.Audio ? r.Audio->Genre : std::string_view()); break;
    case flvColAudioComment: text(r.Audio ? r.Audio->Comment : std::string_view()); break;
    case flvColAudioSampleRate: integer(r.Audio ? r.Audio->SampleRate : 0); break;
    case flvColAudioBitRate: integer(r.Audio ? r.Audio->BitRate : 0); break;
    case flvColAudioChannels: integer(r.Audio ? r.Audio->Channels : -1); break;
    case flvColVideoWidth: integer(r.Video ? r.Video->Width : -1); break;
    case flvColVideoHeight: integer(r.Video ? r.Video->Height : -1); break;
    case flvColVideoAspectRatio: real(r.Video ? r.Video->AspectRatioFactor : 0.0); break;
    case flvColVideoDuration: real(r.Video ? r.Video->Duration : 0.0); break;
    case flvColVideoFPS: real(r.Video ? r.Video->FramesPerSecond : 0.0); break;
    case flvColVideoBitrate: integer(r.Video ? r.Video->Bitrate : 0); break;
    case flvColDocumentAuthor: text(r.Document ? r.Document->Author : std::string_view()); break;
    case flvColDocumentTitle: text(r.Document ? r.Document->Title : std::string_view()); break;
    case flvColDocumentPageCount: integer(r.Document ? r.Document->PageCount : -1); break;
    case flvColAttributeHidden: integer(e.Hidden ? 1 : 0); break;
    case flvColAttributeReadOnly: integer(e.ReadOnly ? 1 : 0); break;
    case flvColAttributeRating: integer(r.Attribute ? r.Attribute->Rating : -1); break;
    case flvColAttributeLink: text(r.Attribute ? std::string_view(r.Attribute->Link.str()) : std::string_view()); break;
    case flvColCombinedWidth: integer(r.Image ? r.Image->Width : r.Video ? r.Video->Width : -1); break;
    case flvColCombinedHeight: integer(r.Image ? r.Image->Height : r.Video ? r.Video->Height : -1); break;
    case flvColCombinedAspectRatio:
      real(r.Image ? r.Image->AspectRatioFactor : r.Video ? r.Video->AspectRatioFactor : 0.0);
      break;
    case flvColCombinedDuration: real(r.Audio ? r.Audio->Duration : r.Video ? r.Video->Duration : 0.0); break;
    case flvColStatus: integer(e.Status); break;
    case flvColCustomStr:
      // Beyond the entry's values: an empty key.
      lower(r.CustomStr && subIndex >= 0 && static_cast<size_t>(subIndex) < r.CustomStr->size()
                ? std::string_view((*r.CustomStr)[static_cast<size_t>(subIndex)])
                : std::string_view());
      break;
    case flvColCustomInt:
      integer(r.CustomInt && subIndex >= 0 && static_cast<size_t>(subIndex) < r.CustomInt->size()
                  ? (*r.CustomInt)[static_cast<size_t>(subIndex)]
                  : 0);
      break;
    case flvColCustomDynamicContent: lower(FetchDynamicContent(i, subIndex)); break;
    default:
      if (checkSumSlot >= 0) text(r.CheckSum ? std::string_view((*r.CheckSum)[static_cast<size_t>(checkSumSlot)]) : std::string_view());
      break;
    }
  }
  return keys;
}

void TFileListCore::MoveEntriesToOrder(const std::vector<int32_t> &order) {
  std::vector<TFileListViewItem> moved;
  moved.reserve(entries_.capacity());
  constexpr size_t kAhead = 8;
  for (size_t k = 0; k < order.size(); ++k) {
    if (k + kAhead < order.size()) __builtin_prefetch(&entries_[static_cast<size_t>(order[k + kAhead])]);
    moved.push_back(std::move(entries_[static_cast<size_t>(order[k])]));
  }
  entries_.swap(moved);
  // The same paths at new positions: the duplicate index follows without
  // hashing them again.
  duplicates_.Reorder(order);
}

bool TFileListCore::Sort(TFileListViewColumnType type, int32_t subIndex, bool ascending) {
  if (ItemCount() < 2 || searching_ || SortKeyKindOf(type) == flskNone) return false;
  const size_t n = static_cast<size_t>(ItemCount());
  const TFileListSortKeys keys = BuildSortKeys(type, subIndex);
  // A dynamic-content handler that added or removed entries leaves keys
  // that no longer describe the list: nothing moves.
  if (keys.Count() != n || static_cast<size_t>(ItemCount()) != n) return false;
  MoveEntriesToOrder(SortOrder(keys, ascending, SortStable));
  if (services_.Notifier) services_.Notifier->RowsReordered();
  if (filterOn_) ApplyViewFilter();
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
