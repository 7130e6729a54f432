/*
 * Builds a table into three growing buffers: all cell bytes, one 64-bit text start per row, and
 * one 32-bit end per cell counted from its row's start. Rows are made by Start, then Add per cell
 * and EndRow, which pads the missing cells with zero-length ends. Cell finds a cell's bytes from
 * the previous cell's end. TPlainBuffer grows on the heap below 2 MiB and moves to an anonymous
 * mapping, advised for huge pages, from there on.
 */
#include "output/OBLContentTable.h"

#include "filelist/core/FileListArray.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

namespace ombrix {

namespace {
// From this size on a buffer is mapped; mapped sizes are multiples of it.
constexpr size_t kHugePage = size_t{2} << 20;
} // namespace

template <class T> TPlainBuffer<T>::~TPlainBuffer() { Clear(); }

template <class T> void TPlainBuffer<T>::Reserve(size_t more) {
  // capacity_ is never below size_, so the unsigned difference cannot wrap.
  if (more <= capacity_ - size_) return;
  // Checked before any sum, so size_ + more cannot wrap and stays under half of SIZE_MAX bytes.
  if (more > SIZE_MAX / sizeof(T) / 2 - size_) throw std::bad_alloc();
  // Doubling keeps the moves few.
  const size_t grown = std::max({size_ + more, capacity_ * 2, 4096 / sizeof(T)});
  CheckArrayRoom(grown * sizeof(T));
  if (grown * sizeof(T) < kHugePage) {
    void *room = std::realloc(data_, grown * sizeof(T));
    if (!room) throw std::bad_alloc();
    data_ = static_cast<T *>(room);
    capacity_ = grown;
    return;
  }
  // kHugePage is a power of two, so the mask rounds up to its next multiple: 3 MiB becomes 4 MiB.
  const size_t bytes = (grown * sizeof(T) + kHugePage - 1) & ~(kHugePage - 1);
  void *room;
  if (mapped_) {
    // The old length is exactly the mapped bytes, because a mapped capacity_ is always set from
    // them.
    room = ::mremap(data_, capacity_ * sizeof(T), bytes, MREMAP_MAYMOVE);
    if (room == MAP_FAILED) throw std::bad_alloc();
  } else {
    room = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (room == MAP_FAILED) throw std::bad_alloc();
    ::madvise(room, bytes, MADV_HUGEPAGE);
    // The heap block is copied once and then freed; free of a null data_ does nothing.
    if (size_ > 0) std::memcpy(room, data_, size_ * sizeof(T));
    std::free(data_);
    mapped_ = true;
  }
  data_ = static_cast<T *>(room);
  // The capacity takes the whole rounded mapping, so the next growths use its slack before
  // remapping.
  capacity_ = bytes / sizeof(T);
}

template <class T> void TPlainBuffer<T>::Append(const T *first, size_t count) {
  if (count == 0) return;
  Reserve(count);
  std::memcpy(data_ + size_, first, count * sizeof(T));
  size_ += count;
}

template <class T> void TPlainBuffer<T>::Clear() {
  if (mapped_)
    ::munmap(data_, capacity_ * sizeof(T));
  else
    std::free(data_);
  mapped_ = false;
  data_ = nullptr;
  size_ = capacity_ = 0;
}

template <class T> void TPlainBuffer<T>::Swap(TPlainBuffer &other) noexcept {
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  std::swap(capacity_, other.capacity_);
  std::swap(mapped_, other.mapped_);
}

// The member definitions live only in this file, so only these three element types can be used.
template class TPlainBuffer<char>;
template class TPlainBuffer<uint32_t>;
template class TPlainBuffer<uint64_t>;

TContentTable::TContentTable(const TStrArray2D &rows) {
  size_t columns = 0;
  // The widest row sets the column count, and the row count sizes the row index ahead.
  for (const TStrArray &row : rows) columns = std::max(columns, row.size());
  Start(columns, rows.size());
  for (const TStrArray &row : rows) AddRow(row);
}

void TContentTable::Swap(TContentTable &other) noexcept {
  text_.Swap(other.text_);
  rowStarts_.Swap(other.rowStarts_);
  ends_.Swap(other.ends_);
  std::swap(columns_, other.columns_);
  std::swap(rows_, other.rows_);
  std::swap(inRow_, other.inRow_);
}

void TContentTable::Start(size_t columns, size_t rows) {
  text_.Clear();
  rowStarts_.Clear();
  ends_.Clear();
  columns_ = columns;
  rows_ = inRow_ = 0;
  rowStarts_.Reserve(rows);
  // The product is guarded against overflow. With zero columns nothing is reserved, and any Add
  // then throws.
  if (columns > 0 && rows <= SIZE_MAX / columns) ends_.Reserve(rows * columns);
}

void TContentTable::Add(std::string_view cell) {
  if (inRow_ >= columns_) throw std::out_of_range("content table row is full");
  // The row's start and the cell's end have room before the text goes in:
  // text without its end would join the next cell.
  if (inRow_ == 0) rowStarts_.Reserve(1);
  ends_.Reserve(1);
  // rowStarts_[rows_] is the current row's start, pushed by its first cell.
  const uint64_t start = inRow_ == 0 ? text_.size() : rowStarts_[rows_];
  // For example, a row starting at byte 100 with 3 bytes already in it, given "ab", gets end 5.
  const uint64_t end = text_.size() - start + cell.size();
  // Thrown before anything is appended, so the table stays as it was.
  if (end > UINT32_MAX) throw std::length_error("content table row too long");
  text_.Append(cell.data(), cell.size());
  if (inRow_ == 0) rowStarts_.Push(start);
  ends_.Push(static_cast<uint32_t>(end));
  ++inRow_;
}

void TContentTable::EndRow() {
  if (inRow_ == 0) {
    rowStarts_.Reserve(1);
    ends_.Reserve(columns_);
    // Both reserves come before this push, so a failed allocation leaves no half-made row.
    rowStarts_.Push(text_.size());
  } else {
    ends_.Reserve(columns_ - inRow_);
  }
  // The padding repeats the last end (or 0 for an empty row), so every padded cell has zero
  // length.
  const uint32_t end = inRow_ == 0 ? 0 : ends_[ends_.size() - 1];
  for (; inRow_ < columns_; ++inRow_) ends_.Push(end);
  inRow_ = 0;
  ++rows_;
}

void TContentTable::AddRow(const TStrArray &cells) {
  for (const std::string &cell : cells) Add(cell);
  EndRow();
}

std::string_view TContentTable::Cell(size_t row, size_t column) const {
  if (row >= rows_ || column >= columns_) return {};
  const size_t i = row * columns_ + column;
  // Column 0 starts at the row start. With ends {2, 5}, column 1 spans bytes 2 to 5 of its row.
  const uint32_t begin = column == 0 ? 0 : ends_[i - 1];
  return {text_.data() + rowStarts_[row] + begin, ends_[i] - begin};
}

void TContentTable::GetRow(size_t row, TStrArray &cells) const {
  cells.resize(columns_);
  for (size_t c = 0; c < columns_; ++c) {
    const std::string_view cell = Cell(row, c);
    cells[c].assign(cell.data(), cell.size());
  }
}

} // namespace ombrix
