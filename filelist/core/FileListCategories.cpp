#include "filelist/core/FileListCategories.h"

#include "base/OBLBasicStrings.h"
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

struct TCategoryNames { const char *singular; const char *plural; };
constexpr std::array<TCategoryNames, 13> kNames{{
  {"Folder", "Folders"}, {"Text", "Text Files"}, {"Image", "Images"}, {"Audio", "Audio Files"},
  {"Video", "Videos"}, {"Document", "Documents"}, {"Spreadsheet", "Spreadsheets"},
  {"Website", "Websites"}, {"Font", "Fonts"}, {"Executable", "Executables"},
  {"Archive", "Archives"}, {"Playlist", "Playlists"}, {"Other", "Others"},
}};
// clang-format on

} // namespace

std::span<const TFileCategoryExtRec> FileCategoryExtensions() { return kExtensions; }

int32_t GetFileCategory(std::string_view extension) {
  // No listed extension is longer than five letters.
  if (extension.empty() || extension.size() > 5) return 12;
  const std::string upper = AsciiUpperCase(extension);
  for (const TFileCategoryExtRec &rec : kExtensions)
    if (upper == rec.Ext) return rec.Category;
  return 12;
}

std::string GetFileCategoryName(int32_t category, bool plural) {
  if (category < 0 || category >= static_cast<int32_t>(kNames.size())) return {};
  const TCategoryNames &names = kNames[static_cast<size_t>(category)];
  return plural ? names.plural : names.singular;
}

bool IsAudioReaderExtension(std::string_view upperExt) { return AudioReaderClaims(upperExt); }
bool IsVideoReaderExtension(std::string_view upperExt) { return VideoReaderClaims(upperExt); }

} // namespace ombrix
