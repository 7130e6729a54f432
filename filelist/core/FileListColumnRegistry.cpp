/*
 * Holds the fixed order of the registered, non-custom column types and maps column types to their
 * rows, needs, settings keys and checksum slots. The order is checked at compile time to contain
 * each non-custom type exactly once and no custom type. The registry view and the type look-ups
 * read rows through ColumnValueRec, so the rows themselves live with the column values. Keys turn
 * into types by an exact match on a non-custom row first, and only then as a three-character
 * custom prefix followed by a number.
 */
#include "filelist/core/FileListColumnRegistry.h"

#include "base/OBLBasicNumbers.h"

#include <array>

namespace ombrix {

namespace {

// Registration order: the order of the list's column infos.
constexpr std::array<TFileListViewColumnType, 71> kRegistrationOrder{{
    flvColName, flvColSize, flvColDate, flvColExt, flvColType, flvColPath, flvColPathLength, flvColDateModified,
    flvColDateAccessed, flvColDateCreated, flvColVolumeName, flvColFolderLevel, flvColFolderDeepness,
    flvColFileCountAll, flvColFolderCountAll, flvColFileCountDirect, flvColFolderCountDirect, flvColFolder,
    flvColNumbering, flvColStatus, flvColTextEncoding, flvColTextEncodingWithBOM, flvColTextBOM,
    flvColTextLineBreakType, flvColTextLineCount, flvColTextCharCount, flvColTextWordCount, flvColAudioArtist,
    flvColAudioTitle, flvColAudioAlbum, flvColAudioTrack, flvColAudioDiscNumber, flvColAudioDuration,
    flvColAudioYear, flvColAudioGenre, flvColAudioComment, flvColAudioSampleRate, flvColAudioBitRate,
    flvColAudioChannels, flvColVideoWidth, flvColVideoHeight, flvColVideoAspectRatio, flvColVideoDuration,
    flvColVideoFPS, flvColVideoBitrate, flvColImageWidth, flvColImageHeight, flvColImageAspectRatio,
    flvColImageColorDepth, flvColImageResHoriz, flvColImageResVert, flvColImageImgCount, flvColDocumentAuthor,
    flvColDocumentTitle, flvColDocumentPageCount, flvColAttributeHidden, flvColAttributeReadOnly,
    flvColAttributeRating, flvColAttributeLink, flvColCombinedWidth, flvColCombinedHeight, flvColCombinedAspectRatio,
    flvColCombinedDuration, flvColCheckSumMD5, flvColCheckSumCRC32, flvColCheckSumCRC32B, flvColCheckSumSHA1,
    flvColCheckSumSHA2_224, flvColCheckSumSHA2_256, flvColCheckSumSHA2_384, flvColCheckSumSHA2_512
}};

// Registered are exactly the types that are not custom, each once.
constexpr bool RegistrationOrderComplete() {
  // One counter per column type, zero-initialised, so a type left out of the order stays at 0.
  std::array<int, kFileListColumnTypeCount> seen{};
  for (TFileListViewColumnType type : kRegistrationOrder) ++seen[static_cast<size_t>(type)];
  for (int32_t t = flvColName; t < flvColMax; ++t) {
    const bool custom = t == flvColCustomStr || t == flvColCustomInt || t == flvColCustomDynamicContent;
    // A registered type seen twice or not at all, or any custom type seen, makes the check fail.
    if (seen[static_cast<size_t>(t)] != (custom ? 0 : 1)) return false;
  }
  return true;
}
// A wrong registration order stops the build rather than showing up at run time.
static_assert(RegistrationOrderComplete());

} // namespace

std::span<const TFileListViewColumnType> FileListRegistrationOrder() { return kRegistrationOrder; }

TFileListColumnRegistryView FileListColumnRegistry() { return TFileListColumnRegistryView(kRegistrationOrder); }

const TFileListColumnRegistryRec *FindColumnRegistryRec(TFileListViewColumnType type) {
  const TFileListColumnRec *row = ColumnValueRec(type);
  // Custom rows are not registry rows, so custom types give nullptr just like types without a row.
  return row && !row->Custom ? row : nullptr;
}

uint32_t ColumnTypeNeeds(TFileListViewColumnType type) {
  const TFileListColumnRegistryRec *rec = FindColumnRegistryRec(type);
  return rec ? rec->Needs : flnNone;
}

std::string ColumnTypeToKey(TFileListViewColumnType type, int32_t subIndex) {
  const TFileListColumnRec *row = ColumnValueRec(type);
  if (!row) return "unknown";
  // Custom keys carry the sub-index, so sub-index 3 is appended as "3" to the row's key.
  return row->Custom ? row->Key + std::to_string(subIndex) : row->Key;
}

bool KeyToColumnType(std::string_view key, TFileListViewColumnType &type, int32_t &subIndex) {
  subIndex = 0;
  for (const TFileListColumnRec &rec : FileListColumnValues()) {
    // Non-custom keys must match a row's key in full, case included, before any custom reading is
    // tried.
    if (!rec.Custom && key == rec.Key) {
      type = rec.ColumnType;
      return true;
    }
  }
  type = flvColNone;
  // The first three characters are the prefix and the rest must parse as a number: "str12" gives
  // prefix "str" and sub-index 12, while "str" has no rest and "strx" does not parse.
  const std::string_view prefix = key.substr(0, 3);
  const std::string_view rest = key.size() > 3 ? key.substr(3) : std::string_view();
  int32_t number = 0;
  if (rest.empty() || !TryStrToInt(rest, number)) return false;
  // A valid number is kept even when the prefix is unknown.
  subIndex = number;
  for (const TFileListColumnRec &rec : FileListColumnValues()) {
    // Only a custom row whose key equals the three-character prefix matches; otherwise the result
    // is false with type flvColNone.
    if (rec.Custom && prefix == rec.Key) {
      type = rec.ColumnType;
      return true;
    }
  }
  return false;
}

int32_t CheckSumSlotOfColumnType(TFileListViewColumnType type) {
  // The slot is the type's offset from flvColCheckSumMD5 in the enum, which relies on the checksum
  // types being contiguous there.
  if (type < flvColCheckSumMD5 || type > flvColCheckSumSHA2_512) return -1;
  return static_cast<int32_t>(type - flvColCheckSumMD5);
}

} // namespace ombrix
