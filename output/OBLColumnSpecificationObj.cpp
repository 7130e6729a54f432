/*
 * Keeps one record per output column and answers lookups by index, giving defaults for any index
 * without a record. The three Has/Needs checks each scan every record, so a writer can skip width,
 * alignment or style output when no column differs from the default.
 */
#include "output/OBLColumnSpecificationObj.h"

#include "base/OBLBasicTypes.h"

namespace ombrix {

int32_t TColumnSpecificationObj::AddColumn(TCSDataType dataType, TCSWidthType widthType, double width,
                                           TCSAlignment alignment) {
  // The brace order follows the record's fields (width type, width, alignment, data type), which
  // is not the argument order.
  columns_.push_back({widthType, width, alignment, dataType});
  return Count() - 1;
}

bool TColumnSpecificationObj::GetColumnWidth(int32_t index, TCSWidthType &widthType, double &width) const {
  // Negative and too-large indexes both end here, and the out-parameters are written on this path
  // too, so callers need not preset them.
  if (index < 0 || index >= Count()) {
    widthType = csWidthDefault;
    width = 0;
    return false;
  }
  widthType = columns_[static_cast<size_t>(index)].WidthType;
  width = columns_[static_cast<size_t>(index)].Width;
  return true;
}

TCSAlignment TColumnSpecificationObj::GetColumnAlignment(int32_t index, TCSAlignment defaultValue) const {
  if (index < 0 || index >= Count()) return defaultValue;
  return columns_[static_cast<size_t>(index)].Alignment;
}

bool TColumnSpecificationObj::HasCustomWidths() const {
  for (const TCSColumnRec &c : columns_)
    if (c.WidthType != csWidthDefault) return true;
  return false;
}

bool TColumnSpecificationObj::HasCustomAlignments() const {
  for (const TCSColumnRec &c : columns_)
    if (c.Alignment != csAlignDefault) return true;
  return false;
}

bool TColumnSpecificationObj::NeedsStyles() const {
  // A percent or date column counts even when its alignment is csAlignDefault.
  for (const TCSColumnRec &c : columns_)
    if (c.Alignment != csAlignDefault || c.DataType == csDataPercentage || c.DataType == csDataDate) return true;
  return false;
}

TCSAlignment CSAlignmentFromAlignment(int32_t listAlignment) {
  switch (listAlignment) {
  case taLeftJustify: return csAlignLeft;
  case taRightJustify: return csAlignRight;
  case taCenter: return csAlignCenter;
  default: return csAlignDefault;
  }
}

} // namespace ombrix
