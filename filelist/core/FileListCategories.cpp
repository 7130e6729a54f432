/*
 * Maps a file extension to a category number by looking it up in a table that the compiler hashes
 * from the extension list, so every thread shares it without building it at run time. Each lookup
 * packs the extension into one 64-bit key, hashes the key to a start slot, and probes forward
 * until it finds the key or a free slot. A static_assert runs every listed extension through that
 * same lookup. Category numbers also index the table of English names. The two reader predicates
 * only pass their question on to the audio and video reader libraries.
 */
#include "filelist/core/FileListCategories.h"

#include "filelist/core/FileListItem.h"
#include "readers/OBLAudioInfo.h"
#include "readers/OBLVideoInfo.h"

#include <array>

namespace ombrix {

namespace {

// clang-format off
constexpr std::array<TFileCategoryExtRec, 110> kExtensions{{
  {"TXT", 1},
  {"BMP", 2}, {"CUR", 2}, {"DIB", 2}, {"GIF", 2}, {"ICNS", 2}, {"ICO", 2}, {"JFIF", 2}, {"JIF", 2},
  {"JPE", 2}, {"JPEG", 2}, {"JPG", 2}, {"PAM", 2}, {"PBM", 2}, {"PDD", 2}, {"PGM", 2}, {"PNG", 2},
  {"PNM", 2}, {"PPM", 2}, {"PSD", 2}, {"SVG", 2}, {"TGA", 2}, {"TIF", 2}, {"TIFF", 2}, {"WEBP", 2},
  {"AAC", 3}, {"AC3", 3}, {"AIFF", 3}, {"AMR", 3}, {"APE", 3}, {"AU", 3}, {"BWF", 3}, {"FLAC", 3},
  {"M4A", 3}, {"MID", 3}, {"MKA", 3}, {"MP2", 3}, {"MP3", 3}, {"OGA", 3}, {"OGG", 3}, {"OPUS", 3},
  {"RA", 3}, {"SPX", 3}, {"VOC", 3}, {"WAV", 3}, {"WAVE", 3}, {"WMA", 3}, {"WV", 3},
  {"3G2", 4}, {"3GP", 4}, {"3GPP", 4}, {"ASF", 4}, {"AVI", 4}, {"DIVX", 4}, {"F4V", 4}, {"FLV", 4},
  {"M2TS", 4}, {"M4V", 4}, {"MKV", 4}, {"MOV", 4}, {"MP4", 4}, {"MPEG", 4}, {"MPG", 4}, {"OGV", 4},
  {"QT", 4}, {"TS", 4}, {"VOB", 4}, {"WEBM", 4}, {"WMV", 4},
  {"DOC", 5}, {"DOCX", 5}, {"EPUB", 5}, {"ODT", 5}, {"PDF", 5}, {"RTF", 5},
  {"ODS", 6}, {"XLSX", 6}, {"XLX", 6},
  {"HTM", 7}, {"HTML", 7},
  {"AFM", 8}, {"DFONT", 8}, {"FNT", 8}, {"FON", 8}, {"FOT", 8}, {"MMM", 8}, {"OTF", 8}, {"PFA", 8},
  {"PFB", 8}, {"PFM", 8}, {"TTC", 8}, {"TTF", 8},
  {"APP", 9}, {"BAT", 9}, {"EXE", 9}, {"JAR", 9}, {"SH", 9},
  {"7Z", 10}, {"GZ", 10}, {"ISO", 10}, {"RAR", 10}, {"TAR", 10}, {"ZIP", 10},
  {"ASX", 11}, {"EMP", 11}, {"M3U", 11}, {"M3U8", 11}, {"PLS", 11}, {"WPL", 11}, {"XSPF", 11},
}};

// Indexed by category number, so the order of the rows must match the numbers in the extension
// table (row 12 is the fallback category).
struct TCategoryNames { const char *singular; const char *plural; };
constexpr std::array<TCategoryNames, 13> kNames{{
  {"Folder", "Folders"}, {"Text", "Text Files"}, {"Image", "Images"}, {"Audio", "Audio Files"},
  {"Video", "Videos"}, {"Document", "Documents"}, {"Spreadsheet", "Spreadsheets"},
  {"Website", "Websites"}, {"Font", "Fonts"}, {"Executable", "Executables"},
  {"Archive", "Archives"}, {"Playlist", "Playlists"}, {"Other", "Others"},
}};
// clang-format on


// Every added file asks for its category: a scan of the table cost an eighth
// of a walk. The table is hashed once, by the compiler, so threads share it
// from the start. An extension of up to five bytes is one number (ASCII
// letters upper-cased, the length on top, so "A" and "A\0" differ).
constexpr size_t kMaxExtLength = 5;
// HashSlot keeps the top 8 bits of a 64-bit product, which gives 0..255 and so matches this size;
// the list fills well under half of it, so a probe always reaches a free slot and ends.
constexpr size_t kHashSlots = 256;

// Precondition: at most kMaxExtLength bytes, or the characters would reach the length byte.
// Example: "mp3" gives 3 << 56 | 'M' | 'P' << 8 | '3' << 16; bytes other than a to z stay as they
// are.
constexpr uint64_t PackExtension(std::string_view ext) {
  uint64_t key = uint64_t{ext.size()} << 56;
  for (size_t i = 0; i < ext.size(); ++i) {
    auto c = static_cast<unsigned char>(ext[i]);
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - ('a' - 'A'));
    key |= uint64_t{c} << (8 * i);
  }
  return key;
}

// The multiplication wraps modulo 2^64, and its top byte picks the start slot.
constexpr size_t HashSlot(uint64_t key) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 56); }

struct THashSlot {
  // A packed key carries a length of at least 1 in its top byte, so it is never 0.
  uint64_t Key = 0; // 0: free (no listed extension is empty)
  int32_t Category = 0;
};

// Linear probing: a taken slot sends the record to the next one, wrapping from 255 to 0, in the
// order of kExtensions.
constexpr auto kHashed = [] {
  std::array<THashSlot, kHashSlots> table{};
  for (const TFileCategoryExtRec &rec : kExtensions) {
    const uint64_t key = PackExtension(rec.Ext);
    size_t i = HashSlot(key);
    while (table[i].Key != 0) i = (i + 1) % kHashSlots;
    table[i] = THashSlot{key, rec.Category};
  }
  return table;
}();

// An empty extension, or one longer than five bytes, never reaches the table: it could not be
// packed without clashing.
constexpr int32_t LookUpCategory(std::string_view extension) {
  if (extension.empty() || extension.size() > kMaxExtLength) return fcOther;
  const uint64_t key = PackExtension(extension);
  // Stops at a matching key, or at a free slot, which means the extension is not listed.
  for (size_t i = HashSlot(key);; i = (i + 1) % kHashSlots) {
    if (kHashed[i].Key == key) return kHashed[i].Category;
    if (kHashed[i].Key == 0) return fcOther;
  }
}

// Fails the build if an extension is too long to pack, or if its lookup gives another category, as
// happens when it is listed twice with different categories.
constexpr bool EveryExtensionIsFound() {
  for (const TFileCategoryExtRec &rec : kExtensions) {
    if (std::string_view(rec.Ext).size() > kMaxExtLength) return false;
    if (LookUpCategory(rec.Ext) != rec.Category) return false;
  }
  return true;
}
static_assert(EveryExtensionIsFound(), "an extension is listed twice or is too long");

} // namespace

std::span<const TFileCategoryExtRec> FileCategoryExtensions() { return kExtensions; }

int32_t GetFileCategory(std::string_view extension) { return LookUpCategory(extension); }

// The bounds check comes before indexing kNames; the result is a copy of the static literal.
std::string GetFileCategoryName(int32_t category, bool plural) {
  if (category < 0 || category >= static_cast<int32_t>(kNames.size())) return {};
  const TCategoryNames &names = kNames[static_cast<size_t>(category)];
  return plural ? names.plural : names.singular;
}

// The extension is passed on unchanged: unlike GetFileCategory, nothing is upper-cased here.
bool IsAudioReaderExtension(std::string_view upperExt) { return AudioReaderClaims(upperExt); }
bool IsVideoReaderExtension(std::string_view upperExt) { return VideoReaderClaims(upperExt); }

} // namespace ombrix
