// The current and the default column order of the columns dialog.
#include "filelist/core/FileListColumnOrder.h"

#include <gtest/gtest.h>

using namespace ombrix;

namespace {

// Registers columns with DefaultColumn set: (type, ListIndex, DefaultVisible).
struct TOrderCase {
  TFileListViewColumnType type;
  // Passed to SetColumnListIndex, which accepts any value here, even n or -1; only the column
  // index it is given is range-checked.
  int32_t listIndex;
  // Passed last to AddColumn and read back as the flag each column carries in the default order.
  bool visible;
};

// Returns the indices AddColumn gave, in argument order, so the tests refer to columns by their
// position in the list; a rejected SetColumnListIndex is recorded as a failed check, but the index
// is still kept.
TIntArray Register(TFileListCore &core, std::initializer_list<TOrderCase> columns) {
  TIntArray indices;
  for (const TOrderCase &c : columns) {
    const int32_t index = core.AddColumn(c.type, 0, "C", 80, 0, taLeftJustify, flvEditNone, flvFormatDefault, {},
                                         true, c.visible);
    EXPECT_TRUE(core.SetColumnListIndex(index, c.listIndex));
    indices.push_back(index);
  }
  return indices;
}

} // namespace

// With no column marked default, both orders are empty; SetColumnListIndex rejects column indices
// -1 and one past the end.
TEST(FileListColumnOrder, NoDefaultColumnGivesEmptyOrders) {
  TFileListCore core;
  EXPECT_TRUE(GetColumnOrder(core).empty());
  EXPECT_TRUE(GetDefaultColumnOrder(core).empty());
  EXPECT_FALSE(core.SetColumnListIndex(-1, 0));
  EXPECT_FALSE(core.SetColumnListIndex(static_cast<int32_t>(core.ColumnInfos().size()), 0));
}

TEST(FileListColumnOrder, DefaultOrderByListIndexWithDefaultVisible) {
  TFileListCore core;
  // Taken before Register adds its six columns.
  const int32_t n = static_cast<int32_t>(core.ColumnInfos().size());
  const TIntArray ix = Register(core, {{flvColName, 2, true},
                                       {flvColExt, 0, false},
                                       {flvColSize, 1, true},
                                       // Same position as Ext, later: takes the slot.
                                       {flvColType, 0, true},
                                       // Outside 0..N-1: left out.
                                       {flvColPath, n, true},
                                       {flvColDate, -1, true}});
  // Slot 0 goes to Type, which was set after Ext and replaces it; slot 1 goes to Size and slot 2
  // to Name, each with its own default flag. Ext, Path and Date are left out.
  EXPECT_EQ(GetDefaultColumnOrder(core),
            TFileListViewColumnVisInfoArray({{ix[3], true}, {ix[2], true}, {ix[0], true}}));
}

TEST(FileListColumnOrder, CurrentOrderFollowsSetColumnOrderWithVisible) {
  TFileListCore core;
  const TIntArray ix =
      Register(core, {{flvColName, 0, true}, {flvColExt, 1, true}, {flvColSize, 2, false}, {flvColType, 3, true}});
  core.SetColumnOrder({{ix[2], true}, {ix[0], false}, {ix[3], true}, {ix[1], true}}, false, false);
  // The current order reports exactly the pairs given, so Size is shown even though it was
  // registered hidden, and Name is hidden.
  EXPECT_EQ(GetColumnOrder(core),
            TFileListViewColumnVisInfoArray({{ix[2], true}, {ix[0], false}, {ix[3], true}, {ix[1], true}}));
  // Reset's order stays the registration order with the default flags.
  EXPECT_EQ(GetDefaultColumnOrder(core),
            TFileListViewColumnVisInfoArray({{ix[0], true}, {ix[1], true}, {ix[2], false}, {ix[3], true}}));
}
