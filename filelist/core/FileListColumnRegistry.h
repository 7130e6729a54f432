#pragma once
// The column registry as data: one row per registered column type, in
// registration order, with its settings key, captions, default width,
// alignment and the information categories it needs; and the key maps.
#include "filelist/core/FileListTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ombrix {

// Information a column needs read (bit set).
enum TFileListColumnNeed : uint32_t {
  flnNone = 0,
  flnFolderInfo = 1u << 0,
  flnVolume = 1u << 1,
  flnText = 1u << 2,
  flnImage = 1u << 3,
  flnAudio = 1u << 4,
  flnVideo = 1u << 5,
  flnDocument = 1u << 6,
  flnAttributes = 1u << 7,
  flnCheckSums = 1u << 8,
};

struct TFileListColumnRegistryRec {
  TFileListViewColumnType ColumnType;
  const char *Key;
  // Caption given at construction (English).
  const char *Caption;
  // Language caption: text id, or -1 for the fixed text below; the two direct
  // counts join TextId, a blank and TextId2.
  int32_t TextId;
  int32_t TextId2;
  const char *FixedCaption;
  int32_t Width;
  bool RightAligned;
  uint32_t Needs;
};

// The 71 registered columns, flvColName to flvColStatus, in registration order.
std::span<const TFileListColumnRegistryRec> FileListColumnRegistry();
// The row of a type; nullptr for the custom types, flvColNone and flvColMax.
const TFileListColumnRegistryRec *FindColumnRegistryRec(TFileListViewColumnType type);
// The needs of a type (flnNone for unregistered types).
uint32_t ColumnTypeNeeds(TFileListViewColumnType type);

// The settings key: "str3" style for custom types, "unknown" for others.
std::string ColumnTypeToKey(TFileListViewColumnType type, int32_t subIndex);
// Inverse of ColumnTypeToKey; case-sensitive. See the definition for the rules
// on custom keys ("str12" is true, "strx" and "str" are false).
bool KeyToColumnType(std::string_view key, TFileListViewColumnType &type, int32_t &subIndex);

// Which checksum slot (0..7) a checksum column fills; -1 for other types.
int32_t CheckSumSlotOfColumnType(TFileListViewColumnType type);

} // namespace ombrix
