#include "output/OBLContentTable.h"

#include "filelist/core/FileListArray.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

using namespace ombrix;

namespace {

// Cell texts of all lengths: empty, short, past the short-string size, a
// zero byte inside, and now and then several kilobytes.
std::string CellFor(size_t row, size_t column) {
  switch ((row + column) % 6) {
  case 0: return {};
  case 1: return std::to_string(row);
  case 2: return "cell " + std::to_string(row) + "/" + std::to_string(column) + " with a longer text";
  case 3: return std::string("nul\0inside", 10) + std::to_string(row);
  case 4: return row % 97 == 0 ? std::string(5000 + row % 13, char('a' + column)) : "x";
  default: return "\xC3\xA4\xE2\x82\xAC " + std::to_string(row * 7);
  }
}

} // namespace

TEST(ContentTable, CellsStayWholeWhileTheTableGrowsPastAMegabyte) {
  constexpr size_t kColumns = 3, kRows = 60000;
  TContentTable table;
  table.Start(kColumns); // no size given: the index grows as well
  for (size_t r = 0; r < kRows; ++r) {
    for (size_t c = 0; c < kColumns; ++c) table.Add(CellFor(r, c));
    table.EndRow();
  }
  ASSERT_EQ(table.size(), kRows);
  ASSERT_EQ(table.ColumnCount(), kColumns);
  EXPECT_GT(table.TextBytes(), size_t{2} << 20);
  size_t wrong = 0;
  TStrArray row;
  for (size_t r = 0; r < kRows; ++r) {
    table.GetRow(r, row);
    ASSERT_EQ(row.size(), kColumns);
    for (size_t c = 0; c < kColumns; ++c) {
      wrong += table.Cell(r, c) != CellFor(r, c);
      wrong += row[c] != CellFor(r, c);
    }
  }
  EXPECT_EQ(wrong, 0u);
  // Outside the table: empty.
  EXPECT_EQ(table.Cell(kRows, 0), "");
  EXPECT_EQ(table.Cell(0, kColumns), "");
  // Started again: empty, other columns.
  table.Start(1, 1);
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(table.TextBytes(), 0u);
}

TEST(ContentTable, RowsHaveTheirColumnsAndNoMore) {
  const TContentTable ragged(TStrArray2D{{"a"}, {"b", "c", "d"}, {}});
  ASSERT_EQ(ragged.size(), 3u);
  ASSERT_EQ(ragged.ColumnCount(), 3u);
  TStrArray row;
  ragged.GetRow(0, row);
  EXPECT_EQ(row, (TStrArray{"a", "", ""}));
  ragged.GetRow(1, row);
  EXPECT_EQ(row, (TStrArray{"b", "c", "d"}));
  ragged.GetRow(2, row);
  EXPECT_EQ(row, (TStrArray{"", "", ""}));

  TContentTable table;
  table.Start(2);
  table.Add("one");
  table.Add("two");
  EXPECT_THROW(table.Add("three"), std::out_of_range);
  table.EndRow();
  table.Add("next");
  table.EndRow();
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table.Cell(0, 1), "two");
  EXPECT_EQ(table.Cell(1, 0), "next");
  EXPECT_EQ(table.Cell(1, 1), "");

  // Rows without columns still count, as a list without export columns has.
  table.Start(0);
  table.EndRow();
  table.EndRow();
  EXPECT_EQ(table.size(), 2u);
  EXPECT_EQ(table.Cell(0, 0), "");
}

TEST(ContentTable, RefusedRoomLeavesTheCellsMadeSoFar) {
  // Every growth of the text or the index, on the heap or in reserved space,
  // is refused once and then allowed.
  static size_t asked = 0;
  asked = 0;
  ArrayRoomCheck() = [](size_t) {
    if (++asked % 2 == 1) throw std::bad_alloc();
  };
  constexpr size_t kColumns = 4, kRows = 60000;
  TContentTable table;
  table.Start(kColumns);
  size_t refused = 0;
  for (size_t r = 0; r < kRows; ++r) {
    for (size_t c = 0; c < kColumns; ++c) {
      // The same cell once more after each refusal; one add may grow the
      // row index, the cell index and the text.
      for (int attempt = 0;; ++attempt) {
        ASSERT_LT(attempt, 4);
        const size_t bytes = table.TextBytes();
        try {
          table.Add(CellFor(r, c));
          break;
        } catch (const std::bad_alloc &) {
          ++refused;
          ASSERT_EQ(table.TextBytes(), bytes) << "a refused cell left text behind";
        }
      }
    }
    table.EndRow();
  }
  ArrayRoomCheck() = nullptr;
  EXPECT_GT(refused, 20u);
  EXPECT_GT(table.TextBytes(), size_t{2} << 20); // mapped, and grown there
  ASSERT_EQ(table.size(), kRows);
  size_t wrong = 0;
  for (size_t r = 0; r < kRows; ++r)
    for (size_t c = 0; c < kColumns; ++c) wrong += table.Cell(r, c) != CellFor(r, c);
  EXPECT_EQ(wrong, 0u);
}

TEST(ContentTable, AnIndexBeyondMemoryIsRefusedAndTheTableStaysUsable) {
  // So many rows that their index's bytes pass what a size can count: the
  // count must be refused, not wrapped round to a small block.
  TContentTable table;
  EXPECT_THROW(table.Start(1, (size_t{1} << 62) + 1), std::bad_alloc);
  table.Start(2);
  table.AddRow({"a", "b"});
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table.Cell(0, 1), "b");
}
