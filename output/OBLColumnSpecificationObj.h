#pragma once
// Per output column of a spreadsheet: how wide it is, how its cells are
// aligned and which cell type its values get.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ombrix {

enum TCSWidthType : int32_t {
  csWidthDefault = 0, // no width written
  csWidthDynamic = 1, // from the longest text of the column
  csWidthFixed = 2,   // Width in centimetres
};

enum TCSAlignment : int32_t {
  csAlignDefault = 0, // no alignment written
  csAlignLeft = 1,
  csAlignCenter = 2,
  csAlignRight = 3,
  csAlignJustify = 4,
};

enum TCSDataType : int32_t {
  csDataDefault = 0,
  csDataDynamic = 1, // integer texts become numbers, others text
  csDataStr = 2,
  csDataNumber = 3,
  csDataPercentage = 4,
  csDataDate = 5,
  csDataBoolean = 6,
  csDataFormula = 7,
};

struct TCSColumnRec {
  TCSWidthType WidthType = csWidthDefault;
  double Width = 0; // centimetres; read only for csWidthFixed
  TCSAlignment Alignment = csAlignDefault;
  TCSDataType DataType = csDataDefault;
};

using TCSColumnRecArr = std::vector<TCSColumnRec>;
using TCSDataTypeArr = std::vector<TCSDataType>;
using TCSAlignmentArr = std::vector<TCSAlignment>;

// Column i of the output uses entry i; columns beyond Count have no entry.
class TColumnSpecificationObj {
public:
  void Clear() { columns_.clear(); }
  // Returns the index of the new entry. The argument order is not the field order.
  int32_t AddColumn(TCSDataType dataType, TCSWidthType widthType, double width, TCSAlignment alignment);
  void Assign(const TColumnSpecificationObj &source) { columns_ = source.columns_; }

  // The entry's width type and width and true for an index below Count;
  // otherwise csWidthDefault, 0 and false.
  bool GetColumnWidth(int32_t index, TCSWidthType &widthType, double &width) const;
  // The entry's alignment, or the given default for an index without entry.
  TCSAlignment GetColumnAlignment(int32_t index, TCSAlignment defaultValue) const;

  bool HasCustomWidths() const;
  bool HasCustomAlignments() const;
  // Some entry has an alignment, or is a percent or date column.
  bool NeedsStyles() const;

  const TCSColumnRecArr &Columns() const { return columns_; }
  int32_t Count() const { return static_cast<int32_t>(columns_.size()); }

private:
  TCSColumnRecArr columns_;
};

// The alignment of a list column (left 0, right 1, center 2) as a cell
// alignment; anything else gives csAlignDefault.
TCSAlignment CSAlignmentFromAlignment(int32_t listAlignment);

} // namespace ombrix
