/*
 * Builds each column type's default export caption and alignment, and returns one type's format,
 * falling back to a shared empty format for types outside the range.
 */
#include "filelist/core/FileListExportSettings.h"

#include "filelist/core/FileListColumnRegistry.h"


namespace ombrix {

bool IsExportColumnRightAligned(TFileListViewColumnType type) {
  const TFileListColumnRec *row = ColumnValueRec(type);
  // A type with no value record is output left-aligned.
  return row && row->OutputRightAligned;
}

TFileListViewExportColumnFormats DefaultExportColumnFormats() {
  TFileListViewExportColumnFormats formats{};
  // Starting at flvColName leaves the flvColNone element empty and left-aligned; a type without a
  // registry record keeps an empty caption.
  for (int32_t t = flvColName; t < kFileListColumnTypeCount; ++t) {
    const auto type = static_cast<TFileListViewColumnType>(t);
    TFileListViewExportColumnFormatInfo &f = formats[static_cast<size_t>(t)];
    if (const TFileListColumnRegistryRec *rec = FindColumnRegistryRec(type)) f.Caption = rec->Caption;
    f.Alignment = IsExportColumnRightAligned(type) ? taRightJustify : taLeftJustify;
  }
  return formats;
}

const TFileListViewExportColumnFormatInfo &
TFileListViewExportFormatInfo::ColumnFormat(TFileListViewColumnType type) const {
  // Static, so the returned reference stays valid after the call.
  static const TFileListViewExportColumnFormatInfo none;
  const auto t = static_cast<int32_t>(type);
  if (t <= flvColNone || t >= kFileListColumnTypeCount) return none;
  return ColumnFormats[static_cast<size_t>(t)];
}

} // namespace ombrix
