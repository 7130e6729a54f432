/*
 * Computes the row order after a drag: unselected rows keep their order, and the selected rows are
 * inserted as one block at a computed position among them.
 */
#include "controls/OBLRowRearranging.h"

namespace ombrix {

TIntArray RearrangedRowOrder(int32_t count, const TBooleanArray &selected, int32_t targetRow) {
  if (count <= 0) return {};
  const bool atEnd = targetRow < 0 || targetRow >= count;
  const int32_t target = atEnd ? count : targetRow;
  TIntArray kept;
  TIntArray moved;
  kept.reserve(static_cast<size_t>(count));
  int32_t above = 0;
  for (int32_t e = 0; e < count; ++e) {
    const bool isSelected = static_cast<size_t>(e) < selected.size() && selected[static_cast<size_t>(e)];
    if (isSelected) {
      moved.push_back(e);
      if (e < target) ++above;
    } else {
      kept.push_back(e);
    }
  }
  const int32_t keptCount = static_cast<int32_t>(kept.size());
  int32_t insertAt = keptCount;
  // Example: five rows, rows 1 and 2 selected, target 4: kept is 0,3,4 and above is 2, so insertAt
  // is 4-2+1=3 and the order becomes 0,3,4,1,2.
  if (!atEnd) insertAt = above <= 1 ? target : target - above + 1;
  // The block is inserted among the kept rows; the arithmetic above can point
  // past them when most rows are selected.
  if (insertAt > keptCount) insertAt = keptCount;
  if (insertAt < 0) insertAt = 0;
  TIntArray order;
  order.reserve(static_cast<size_t>(count));
  order.insert(order.end(), kept.begin(), kept.begin() + insertAt);
  order.insert(order.end(), moved.begin(), moved.end());
  order.insert(order.end(), kept.begin() + insertAt, kept.end());
  return order;
}

} // namespace ombrix
