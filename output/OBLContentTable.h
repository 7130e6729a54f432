#pragma once
// A content table held whole (the text made at once, the spreadsheet
// preview): every cell's text in one block, row after row, and where each
// cell ends. A cell costs its bytes and four more, where a string per cell
// cost 32 bytes and, past 15 bytes, a heap block of its own: a table of a
// million cells takes under half the memory, and goes in three frees.
//
// Every row has ColumnCount cells. Views of cells stay valid until the
// table changes. A failed allocation throws std::bad_alloc and leaves the
// table as it was.
#include "base/OBLBasicTypes.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ombrix {

// A growing array of plain values in one block: on the heap while small,
// then mapped on its own, in huge pages where the kernel has them. Fresh
// memory then costs a fault per 2 MiB instead of one per 4 KiB, which was
// most of the time of a large table made for the first time; a mapped block
// grows by moving its pages (mremap), never its bytes.
template <class T> class TPlainBuffer {
public:
  TPlainBuffer() = default;
  TPlainBuffer(const TPlainBuffer &) = delete;
  TPlainBuffer &operator=(const TPlainBuffer &) = delete;
  TPlainBuffer(TPlainBuffer &&other) noexcept { Swap(other); }
  TPlainBuffer &operator=(TPlainBuffer &&other) noexcept {
    TPlainBuffer gone(std::move(other));
    Swap(gone);
    return *this;
  }
  ~TPlainBuffer();
  void Swap(TPlainBuffer &other) noexcept;

  size_t size() const { return size_; }
  const T *data() const { return data_; }
  const T &operator[](size_t i) const { return data_[i]; }
  // Room for count more without another allocation.
  void Reserve(size_t more);
  void Append(const T *first, size_t count);
  void Push(T value) { Append(&value, 1); }
  // Empty, the room given back.
  void Clear();

private:
  T *data_ = nullptr;
  size_t size_ = 0, capacity_ = 0;
  bool mapped_ = false;
};

class TContentTable {
public:
  TContentTable() = default;
  // The given rows; a shorter row is filled up with empty cells to the
  // longest.
  explicit TContentTable(const TStrArray2D &rows);
  // A table moved from is empty.
  TContentTable(TContentTable &&other) noexcept { Swap(other); }
  TContentTable &operator=(TContentTable &&other) noexcept {
    TContentTable gone(std::move(other));
    Swap(gone);
    return *this;
  }

  // Empty, with rows of columns cells from now on; rows sizes the index
  // ahead.
  void Start(size_t columns, size_t rows = 0);
  // The next cell of the row being made; past the last column it throws
  // std::out_of_range, and a row of over 4 GiB of text std::length_error.
  void Add(std::string_view cell);
  // Ends the row being made, its missing cells empty.
  void EndRow();
  // A whole row: its cells, then EndRow.
  void AddRow(const TStrArray &cells);

  size_t size() const { return rows_; }
  bool empty() const { return rows_ == 0; }
  size_t ColumnCount() const { return columns_; }
  // Cell (row, column) of a made row; empty outside the table.
  std::string_view Cell(size_t row, size_t column) const;
  // Row r's cells into cells (exactly ColumnCount), keeping their memory.
  void GetRow(size_t row, TStrArray &cells) const;
  // The bytes of all cells.
  size_t TextBytes() const { return text_.size(); }

private:
  void Swap(TContentTable &other) noexcept;

  TPlainBuffer<char> text_;
  // Where each row's text starts, and where each cell ends counted from
  // there, cells in row order.
  TPlainBuffer<uint64_t> rowStarts_;
  TPlainBuffer<uint32_t> ends_;
  size_t columns_ = 0, rows_ = 0, inRow_ = 0;
};

} // namespace ombrix
