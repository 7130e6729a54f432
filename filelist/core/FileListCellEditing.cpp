// The texts editors start with and the values they may write back.
#include "filelist/core/FileListCellTexts.h"
#include "filelist/core/FileListCore.h"

#include "base/OBLBasicNumbers.h"
#include "base/OBLBasicStrings.h"

namespace ombrix {

std::string TFileListCore::GetCellEditingText(int32_t index, TFileListViewColumnType type, int32_t subIndex) {
  if (index < 0 || index >= ItemCount()) return {};
  const TFileListViewItem &entry = Item(index);
  const TFileListCellRecords records = CellRecords(index);
  const TFileListCellFormat &format = CellFormat();
  auto captionText = [&] {
    TFileListViewColumnInfo column;
    column.ColumnType = type;
    column.SubIndex = subIndex;
    std::string out;
    FormatFileListCell(entry, index, column, records, format, flcfCaption, out);
    return out;
  };
  auto audio = [&](std::string TFileListViewAudioInfo::*field) {
    return records.Audio != nullptr ? records.Audio->*field : std::string();
  };
  switch (type) {
  case flvColName:
  case flvColExt:
  case flvColType:
  case flvColPath:
  case flvColFolder:
  case flvColNumbering:
  case flvColPathLength:
  case flvColFolderLevel:
  case flvColStatus:
  case flvColCustomStr:
    return captionText();
  case flvColSize:
    return entry.IsFolder ? std::string(" ") : captionText();
  case flvColDate:
    // The locale's own form, whatever date format the list shows.
    return FormatDateTimeByPattern("c", entry.FileDate, format.Locale != nullptr ? *format.Locale : FormatSettings());
  case flvColVolumeName:
    return records.Volume != nullptr ? records.Volume->VolumeName.str() : std::string();
  case flvColAudioArtist: return audio(&TFileListViewAudioInfo::Artist);
  case flvColAudioTitle: return audio(&TFileListViewAudioInfo::Title);
  case flvColAudioAlbum: return audio(&TFileListViewAudioInfo::Album);
  case flvColAudioTrack: return audio(&TFileListViewAudioInfo::Track);
  case flvColAudioDiscNumber: return audio(&TFileListViewAudioInfo::DiscNumber);
  case flvColAudioYear: return audio(&TFileListViewAudioInfo::Year);
  case flvColAudioGenre: return audio(&TFileListViewAudioInfo::Genre);
  case flvColAudioComment: return audio(&TFileListViewAudioInfo::Comment);
  case flvColCustomInt:
    if (records.CustomInt == nullptr || subIndex < 0 || static_cast<size_t>(subIndex) >= records.CustomInt->size())
      return {};
    return std::to_string((*records.CustomInt)[static_cast<size_t>(subIndex)]);
  default:
    return "?";
  }
}

bool TFileListCore::SetCustomCellValue(int32_t index, TFileListViewColumnType type, int32_t subIndex,
                                       const std::string &value) {
  if (index < 0 || index >= ItemCount() || subIndex < 0) return false;
  if (type != flvColCustomStr && type != flvColCustomInt) return false;
  const int32_t row = Item(index).CustomIndex;
  // An entry added before custom columns were registered has no values.
  if (row < 0 || static_cast<size_t>(row) >= customValues_.size()) return false;
  TFileListViewCustomValues &values = customValues_[static_cast<size_t>(row)];
  const auto slot = static_cast<size_t>(subIndex);
  if (type == flvColCustomStr) {
    if (slot >= values.Str.size()) return false;
    values.Str[slot] = value;
    return true;
  }
  int32_t number = 0;
  if (slot >= values.Int.size() || !TryStrToInt(Trim(value), number)) return false;
  values.Int[slot] = number;
  return true;
}

} // namespace ombrix
