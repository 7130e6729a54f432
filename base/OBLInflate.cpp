#include "base/OBLInflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>

namespace ombrix {

namespace {

// zlib reports the memory it could not get as a code, not as an exception:
// the caller tells it from a damaged stream by the exception.
void ThrowIfMemory(int rc) {
  if (rc == Z_MEM_ERROR) throw std::bad_alloc();
}

// What a stream may fill to pass cap: a byte more.
size_t MostBytes(size_t cap) { return cap < std::numeric_limits<size_t>::max() ? cap + 1 : cap; }

// The stream of size bytes at data, ended however the inflating ends, also
// by an exception.
class TInflateStream {
public:
  TInflateStream(const void *data, size_t size) {
    const int rc = inflateInit(&zs_);
    ThrowIfMemory(rc);
    started_ = rc == Z_OK;
    zs_.next_in = static_cast<Bytef *>(const_cast<void *>(data));
    zs_.avail_in = static_cast<uInt>(std::min<size_t>(size, std::numeric_limits<uInt>::max()));
  }
  ~TInflateStream() {
    if (started_) inflateEnd(&zs_);
  }
  TInflateStream(const TInflateStream &) = delete;
  TInflateStream &operator=(const TInflateStream &) = delete;

  bool Started() const { return started_; }
  z_stream &Stream() { return zs_; }

private:
  z_stream zs_{};
  bool started_ = false;
};

// Inflates straight into room from its front: no piece is copied, and room
// already there (kept from an earlier stream) is written over, not asked for
// again. Room grows by doubling, to cap + 1 bytes at most: a stream that
// fills that much passes cap. Growing room with realloc clears nothing and
// moves a large block's pages, so a short last step to the cap costs little.
bool InflateInPlace(const void *data, size_t size, size_t cap, TInflateRoom &room, size_t &length, size_t *inflated) {
  length = 0;
  size_t ignored = 0;
  size_t &count = inflated ? *inflated : ignored;
  count = 0;
  TInflateStream stream(data, size);
  if (!stream.Started()) return false;
  z_stream &zs = stream.Stream();
  const size_t most = MostBytes(cap);
  constexpr size_t leastRoom = 4096;
  for (;;) {
    // Room kept from a larger stream may pass this one's cap.
    const size_t usable = std::min(room.size(), most);
    if (length == usable) {
      if (usable == most) break;
      const size_t guess = size <= most / 4 ? std::max(size * 4, leastRoom) : most;
      room.resize(std::min(most, std::max(guess, room.size() <= most / 2 ? room.size() * 2 : most)));
    }
    const size_t space = std::min<size_t>(std::min(room.size(), most) - length, std::numeric_limits<uInt>::max());
    zs.next_out = reinterpret_cast<Bytef *>(room.data()) + length;
    zs.avail_out = static_cast<uInt>(space);
    const int rc = inflate(&zs, Z_NO_FLUSH);
    ThrowIfMemory(rc);
    const size_t got = space - zs.avail_out;
    length += got;
    count += got;
    if (rc == Z_STREAM_END) {
      if (length > cap) break;
      return true;
    }
    if (rc != Z_OK) break;
    // The input ended before the stream did.
    if (zs.avail_in == 0 && zs.avail_out != 0) break;
  }
  length = 0;
  return false;
}

// A string's reserve rounds a step of less than double up to double: fresh
// room takes exactly what is asked.
template <typename TOut> void GrowTo(TOut &out, size_t room) {
  TOut grown;
  grown.reserve(room);
  grown.insert(grown.end(), out.begin(), out.end());
  out.swap(grown);
}

// Pieces are appended into room that doubles as a string or vector grows by
// itself, but never past cap + 1 bytes, so the last step to the cap moves no
// more than the others and nothing is cleared. (Room reserved at once for
// the cap left more memory in use across the reader threads.)
template <typename TOut> bool InflateWholeInto(const void *data, size_t size, size_t cap, TOut &out, size_t *inflated) {
  out.clear();
  size_t ignored = 0;
  size_t &count = inflated ? *inflated : ignored;
  count = 0;
  TInflateStream stream(data, size);
  if (!stream.Started()) return false;
  z_stream &zs = stream.Stream();
  const size_t most = MostBytes(cap);
  unsigned char piece[16384];
  for (;;) {
    const size_t space = std::min(sizeof piece, most - out.size());
    zs.next_out = piece;
    zs.avail_out = static_cast<uInt>(space);
    const int rc = inflate(&zs, Z_NO_FLUSH);
    ThrowIfMemory(rc);
    const size_t got = space - zs.avail_out;
    count += got;
    if (got > out.capacity() - out.size()) GrowTo(out, std::min(most, std::max(2 * out.capacity(), sizeof piece)));
    out.insert(out.end(), piece, piece + got);
    if (rc == Z_STREAM_END) {
      if (out.size() > cap) break;
      return true;
    }
    if (rc != Z_OK || out.size() == most) break;
    // The input ended before the stream did.
    if (zs.avail_in == 0 && zs.avail_out != 0) break;
  }
  out.clear();
  return false;
}

} // namespace

bool InflateWhole(const void *data, size_t size, size_t cap, std::string &out, size_t *inflated) {
  return InflateWholeInto(data, size, cap, out, inflated);
}

bool InflateWhole(const void *data, size_t size, size_t cap, std::vector<uint8_t> &out, size_t *inflated) {
  return InflateWholeInto(data, size, cap, out, inflated);
}

void TInflateRoom::resize(size_t size) {
  if (size <= size_) return;
  void *grown = std::realloc(data_, size);
  if (grown == nullptr) throw std::bad_alloc();
  data_ = static_cast<char *>(grown);
  size_ = size;
}

void TInflateRoom::Release() {
  std::free(data_);
  data_ = nullptr;
  size_ = 0;
}

bool InflateIntoRoom(const void *data, size_t size, size_t cap, TInflateRoom &room, size_t &length,
                     size_t *inflated) {
  return InflateInPlace(data, size, cap, room, length, inflated);
}

} // namespace ombrix
