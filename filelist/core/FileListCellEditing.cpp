// The texts editors start with and the values they may write back.
#include "filelist/core/FileListCellTexts.h"
#include "filelist/core/FileListCore.h"

#include "base/OBLBasicNumbers.h"
#include "base/OBLBasicStrings.h"

namespace ombrix {

// Builds the text an in-place editor starts with for one cell; the column row's Editing kind picks
// the form, and an index outside the list gives an empty text.
std::string TFileListCore::GetCellEditingText(int32_t index, TFileListViewColumnType type, int32_t subIndex) {
  if (index < 0 || index >= ItemCount()) return {};
  const TFileListViewItem &entry = Item(index);
  const TFileListCellRecords records = CellRecords(index);
  const TFileListCellFormat &format = CellFormat();
  // Formats the cell as the first visible column shows it, so the editor opens with the displayed
  // caption.
  auto captionText = [&] {
    TFileListViewColumnInfo column;
    column.ColumnType = type;
    column.SubIndex = subIndex;
    std::string out;
    FormatFileListCell(entry, index, column, records, format, flcfCaption, out);
    return out;
  };
  // The value as stored, not as the cell shows it.
  auto raw = [&] {
    // Only called from cases of the switch below, so the row it dereferences exists.
    return ColumnValueRec(type)->Value(entry, records, TFileListValueContext{subIndex, format.Display.FolderColumnLevel});
  };
  const TFileListColumnRec *row = ColumnValueRec(type);
  // A type without a row is handled like fletNone.
  switch (row ? row->Editing : fletNone) {
  case fletCaption: return captionText();
  // Folders get a single blank instead of their size caption.
  case fletSizeCaption: return entry.IsFolder ? std::string(" ") : captionText();
  case fletLocaleDate: {
    // The locale's own form, whatever date format the list shows.
    const TFileListRawValue value = raw();
    if (value.Unknown) return {};
    return FormatDateTimeByPattern("c", value.Real, format.Locale != nullptr ? *format.Locale : FormatSettings());
  }
  case fletRawText: return std::string(raw().Text);
  case fletCustomInt: {
    const TFileListRawValue value = raw();
    // An absent number gives an empty text rather than "0".
    return value.Present ? std::to_string(value.Int) : std::string();
  }
  case fletUnset:
  case fletNone: break;
  }
  // fletUnset, fletNone and a type without a row all end here.
  return "?";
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
    // The change is noted only once the write is certain, so a rejected value records nothing.
    NoteChange();
    values.Str[slot] = value;
    return true;
  }
  int32_t number = 0;
  // The text is trimmed before parsing: " 42 " stores 42, while "4x" or a slot past the entry's
  // numbers returns false and leaves the value as it was.
  if (slot >= values.Int.size() || !TryStrToInt(Trim(value), number)) return false;
  NoteChange();
  values.Int[slot] = number;
  return true;
}

} // namespace ombrix
