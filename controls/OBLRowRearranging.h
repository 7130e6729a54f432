#pragma once
// Where dragged rows land when they are dropped on a row or below the last
// row. Shared by the file list and the virtual list view, which both move
// their selected rows as one block and keep the block's old order.
#include "base/OBLBasicTypes.h"

#include <cstdint>

namespace ombrix {

// New order of count rows after the rows marked in selected are dropped:
// result[newPosition] = oldPosition. targetRow is the row under the drop
// point, or -1 (or any value outside 0..count-1) for below the last row,
// which puts the block at the end. Rows dropped on a row with two or more
// of them above it land after that row; with at most one above it they take
// the target's place, so a block from below lands before the target.
// selected may be shorter than count (missing rows are unselected).
TIntArray RearrangedRowOrder(int32_t count, const TBooleanArray &selected, int32_t targetRow);

} // namespace ombrix
