#pragma once
// Inflating a whole zlib stream held in memory, for formats that keep parts
// of their metadata deflated (ID3v2 frames, PDF object streams).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ombrix {

// The stream of size bytes at data, inflated into out. False, with out
// empty, when the stream is damaged, its input ends before the stream does,
// or it inflates to more than cap bytes. inflated, where given, is set to
// the bytes inflated, also those of a stream given up (a caller's budget
// over many streams counts them). Memory that zlib cannot get throws
// std::bad_alloc, as memory that the output cannot get does.
bool InflateWhole(const void *data, size_t size, size_t cap, std::string &out, size_t *inflated = nullptr);
bool InflateWhole(const void *data, size_t size, size_t cap, std::vector<uint8_t> &out, size_t *inflated = nullptr);

// Room for inflated bytes that a caller keeps from one stream to the next,
// so that many streams ask for memory once, not each. It grows with realloc,
// which moves a large block's pages instead of copying them, and its new
// bytes are not cleared: a page is first touched when zlib writes it.
class TInflateRoom {
public:
  TInflateRoom() = default;
  ~TInflateRoom() { Release(); }
  TInflateRoom(const TInflateRoom &) = delete;
  TInflateRoom &operator=(const TInflateRoom &) = delete;

  char *data() const { return data_; }
  size_t size() const { return size_; }
  // Grows to size bytes (std::bad_alloc when memory refuses); never shrinks.
  void resize(size_t size);
  void Release();

private:
  char *data_ = nullptr;
  size_t size_ = 0;
};

// The stream inflated in place at the front of room; length tells how much
// of it the stream took. Room grows as the stream needs, never past cap + 1
// bytes. False, with length 0, as InflateWhole.
bool InflateIntoRoom(const void *data, size_t size, size_t cap, TInflateRoom &room, size_t &length,
                     size_t *inflated = nullptr);

} // namespace ombrix
