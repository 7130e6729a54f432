#include "filelist/core/FileListColumnRegistry.h"

#include "base/OBLBasicNumbers.h"

#include <array>

namespace ombrix {

namespace {

constexpr uint32_t kImageVideo = flnImage | flnVideo;
constexpr uint32_t kAudioVideo = flnAudio | flnVideo;

// clang-format off
constexpr std::array<TFileListColumnRegistryRec, 71> kRegistry{{
  {flvColName, "name", "Name", 229, -1, "", 150, false, flnNone},
  {flvColSize, "size", "Size", 232, -1, "", 100, true, flnNone},
  {flvColDate, "date", "Date", 106, -1, "", 135, false, flnNone},
  {flvColExt, "ext", "Format", 284, -1, "", 80, false, flnNone},
  {flvColType, "type", "Type", 230, -1, "", 90, false, flnNone},
  {flvColPath, "path", "Path", 235, -1, "", 300, false, flnNone},
  {flvColPathLength, "path_length", "Path Length", 292, -1, "", 90, true, flnNone},
  {flvColDateModified, "date_modified", "Modified", 318, -1, "", 135, false, flnNone},
  {flvColDateAccessed, "date_accessed", "Accessed", 319, -1, "", 135, false, flnNone},
  {flvColDateCreated, "date_created", "Created", 317, -1, "", 135, false, flnNone},
  {flvColVolumeName, "volume_name", "Volume Name", 297, -1, "", 110, false, flnVolume},
  {flvColFolderLevel, "folder_level", "Folder Level", 293, -1, "", 90, true, flnNone},
  {flvColFolderDeepness, "folder_deepness", "Deepness", 294, -1, "", 90, true, flnFolderInfo},
  {flvColFileCountAll, "filecount_all", "File Count", 290, -1, "", 90, true, flnFolderInfo},
  {flvColFolderCountAll, "foldercount_all", "Folder Count", 291, -1, "", 90, true, flnFolderInfo},
  {flvColFileCountDirect, "filecount_direct", "File Count Direct", 10, 361, "", 90, true, flnFolderInfo},
  {flvColFolderCountDirect, "foldercount_direct", "Folder Count Direct", 241, 361, "", 90, true, flnFolderInfo},
  {flvColFolder, "folder", "Folder", 239, -1, "", 90, false, flnNone},
  {flvColNumbering, "numbering", "Number", 643, -1, "", 90, true, flnNone},
  {flvColStatus, "status", "Status", 233, -1, "", 110, false, flnNone},
  {flvColTextEncoding, "text_encoding", "Encoding", 285, -1, "", 100, false, flnText},
  {flvColTextEncodingWithBOM, "text_encodingwithbom", "Encoding", 285, -1, "", 110, false, flnText},
  {flvColTextBOM, "text_bom", "BOM", -1, -1, "BOM", 45, false, flnText},
  {flvColTextLineBreakType, "text_linebreaktype", "Line Break", 122, -1, "", 95, false, flnText},
  {flvColTextLineCount, "text_linecount", "Lines", 126, -1, "", 70, true, flnText},
  {flvColTextCharCount, "text_charcount", "Characters", 384, -1, "", 70, true, flnText},
  {flvColTextWordCount, "text_wordcount", "Words", 387, -1, "", 70, true, flnText},
  {flvColAudioArtist, "audio_artist", "Artist", 696, -1, "", 100, false, flnAudio},
  {flvColAudioTitle, "audio_title", "Title", 697, -1, "", 120, false, flnAudio},
  {flvColAudioAlbum, "audio_album", "Album", 698, -1, "", 120, false, flnAudio},
  {flvColAudioTrack, "audio_track", "Track", 699, -1, "", 60, false, flnAudio},
  {flvColAudioDiscNumber, "audio_discnumber", "Disc Number", 700, -1, "", 60, false, flnAudio},
  {flvColAudioDuration, "audio_duration", "Duration", 701, -1, "", 70, false, flnAudio},
  {flvColAudioYear, "audio_year", "Year", 466, -1, "", 60, false, flnAudio},
  {flvColAudioGenre, "audio_genre", "Genre", 702, -1, "", 90, false, flnAudio},
  {flvColAudioComment, "audio_comment", "Comment", 703, -1, "", 120, false, flnAudio},
  {flvColAudioSampleRate, "audio_samplerate", "SampleRate", 704, -1, "", 75, true, flnAudio},
  {flvColAudioBitRate, "audio_bitrate", "BitRate", 705, -1, "", 75, true, flnAudio},
  {flvColAudioChannels, "audio_channels", "Channels", 706, -1, "", 75, false, flnAudio},
  {flvColVideoWidth, "video_width", "Width", 613, -1, "", 80, true, flnVideo},
  {flvColVideoHeight, "video_height", "Height", 614, -1, "", 80, true, flnVideo},
  {flvColVideoAspectRatio, "video_aspectratio", "Aspect Ratio", 615, -1, "", 110, true, flnVideo},
  {flvColVideoDuration, "video_duration", "Duration", 701, -1, "", 70, true, flnVideo},
  {flvColVideoFPS, "video_fps", "FPS", -1, -1, "FPS", 60, true, flnVideo},
  {flvColVideoBitrate, "video_bitrate", "BitRate", 705, -1, "", 75, true, flnVideo},
  {flvColImageWidth, "image_width", "Width", 613, -1, "", 80, true, flnImage},
  {flvColImageHeight, "image_height", "Height", 614, -1, "", 80, true, flnImage},
  {flvColImageAspectRatio, "image_aspectratio", "Aspect Ratio", 615, -1, "", 110, true, flnImage},
  {flvColImageColorDepth, "image_colordepth", "Color Depth", 621, -1, "", 80, true, flnImage},
  {flvColImageResHoriz, "image_reshoriz", "Horizontal Resolution", 623, -1, "", 80, true, flnImage},
  {flvColImageResVert, "image_resvert", "Vertical Resolution", 624, -1, "", 80, true, flnImage},
  {flvColImageImgCount, "image_imgcount", "Image Count", 625, -1, "", 80, true, flnImage},
  {flvColDocumentAuthor, "document_author", "Author", 712, -1, "", 120, false, flnDocument},
  {flvColDocumentTitle, "document_title", "Title", 697, -1, "", 120, false, flnDocument},
  {flvColDocumentPageCount, "document_pagecount", "Page Count", 607, -1, "", 75, true, flnDocument},
  {flvColAttributeHidden, "attribute_hidden", "Hidden", 327, -1, "", 110, false, flnNone},
  {flvColAttributeReadOnly, "attribute_readonly", "ReadOnly", 325, -1, "", 110, false, flnNone},
  {flvColAttributeRating, "attribute_rating", "Rating", 332, -1, "", 75, true, flnAttributes},
  {flvColAttributeLink, "attribute_link", "Link", 553, -1, "", 150, false, flnAttributes},
  {flvColCombinedWidth, "combined_width", "Width", 613, -1, "", 80, true, kImageVideo},
  {flvColCombinedHeight, "combined_height", "Height", 614, -1, "", 80, true, kImageVideo},
  {flvColCombinedAspectRatio, "combined_aspectratio", "Aspect Ratio", 615, -1, "", 110, true, kImageVideo},
  {flvColCombinedDuration, "combined_duration", "Duration", 701, -1, "", 70, true, kAudioVideo},
  {flvColCheckSumMD5, "checksum_md5", "MD5", -1, -1, "MD5", 90, false, flnCheckSums},
  {flvColCheckSumCRC32, "checksum_crc32", "CRC32", -1, -1, "CRC32", 90, false, flnCheckSums},
  {flvColCheckSumCRC32B, "checksum_crc32b", "CRC32B", -1, -1, "CRC32B", 90, false, flnCheckSums},
  {flvColCheckSumSHA1, "checksum_sha1", "SHA1", -1, -1, "SHA1", 90, false, flnCheckSums},
  {flvColCheckSumSHA2_224, "checksum_sha224", "SHA224", -1, -1, "SHA224", 90, false, flnCheckSums},
  {flvColCheckSumSHA2_256, "checksum_sha256", "SHA256", -1, -1, "SHA256", 90, false, flnCheckSums},
  {flvColCheckSumSHA2_384, "checksum_sha384", "SHA384", -1, -1, "SHA384", 90, false, flnCheckSums},
  {flvColCheckSumSHA2_512, "checksum_sha512", "SHA512", -1, -1, "SHA512", 90, false, flnCheckSums},
}};
// clang-format on

// Row of each type in kRegistry, -1 for the unregistered ones.
constexpr std::array<int8_t, kFileListColumnTypeCount> BuildRowOfType() {
  std::array<int8_t, kFileListColumnTypeCount> rows{};
  for (auto &r : rows) r = -1;
  for (size_t i = 0; i < kRegistry.size(); ++i) rows[static_cast<size_t>(kRegistry[i].ColumnType)] = int8_t(i);
  return rows;
}
constexpr std::array<int8_t, kFileListColumnTypeCount> kRowOfType = BuildRowOfType();

struct TCustomPrefix {
  const char *prefix;
  TFileListViewColumnType type;
};
constexpr std::array<TCustomPrefix, 3> kCustomPrefixes{{
    {"str", flvColCustomStr},
    {"int", flvColCustomInt},
    {"dyn", flvColCustomDynamicContent},
}};

} // namespace

std::span<const TFileListColumnRegistryRec> FileListColumnRegistry() { return kRegistry; }

const TFileListColumnRegistryRec *FindColumnRegistryRec(TFileListViewColumnType type) {
  if (type < 0 || type >= kFileListColumnTypeCount) return nullptr;
  const int row = kRowOfType[static_cast<size_t>(type)];
  return row < 0 ? nullptr : &kRegistry[static_cast<size_t>(row)];
}

uint32_t ColumnTypeNeeds(TFileListViewColumnType type) {
  const TFileListColumnRegistryRec *rec = FindColumnRegistryRec(type);
  return rec ? rec->Needs : flnNone;
}

std::string ColumnTypeToKey(TFileListViewColumnType type, int32_t subIndex) {
  for (const TCustomPrefix &custom : kCustomPrefixes)
    if (custom.type == type) return custom.prefix + std::to_string(subIndex);
  const TFileListColumnRegistryRec *rec = FindColumnRegistryRec(type);
  return rec ? rec->Key : "unknown";
}

bool KeyToColumnType(std::string_view key, TFileListViewColumnType &type, int32_t &subIndex) {
  subIndex = 0;
  for (const TFileListColumnRegistryRec &rec : kRegistry) {
    if (key == rec.Key) {
      type = rec.ColumnType;
      return true;
    }
  }
  type = flvColNone;
  const std::string_view prefix = key.substr(0, 3);
  const std::string_view rest = key.size() > 3 ? key.substr(3) : std::string_view();
  int32_t number = 0;
  if (rest.empty() || !TryStrToInt(rest, number)) return false;
  // A valid number is kept even when the prefix is unknown.
  subIndex = number;
  for (const TCustomPrefix &custom : kCustomPrefixes) {
    if (prefix == custom.prefix) {
      type = custom.type;
      return true;
    }
  }
  return false;
}

int32_t CheckSumSlotOfColumnType(TFileListViewColumnType type) {
  if (type < flvColCheckSumMD5 || type > flvColCheckSumSHA2_512) return -1;
  return static_cast<int32_t>(type - flvColCheckSumMD5);
}

} // namespace ombrix
