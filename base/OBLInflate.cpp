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
// by an exception. It counts what it inflates into inflated, where given.
class TInflateStream {
public:
  TInflateStream(const void *data, size_t size, size_t *inflated) : count_(inflated ? *inflated : ignored_) {
    count_ = 0;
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
  // Inflates into the space bytes at out; the bytes it wrote. rc is zlib's.
  size_t Inflate(void *out, size_t space, int &rc) {
    zs_.next_out = static_cast<Bytef *>(out);
    zs_.avail_out = static_cast<uInt>(std::min<size_t>(space, std::numeric_limits<uInt>::max()));
    const uInt given = zs_.avail_out;
    rc = inflate(&zs_, Z_NO_FLUSH);
    ThrowIfMemory(rc);
    const size_t got = given - zs_.avail_out;
    count_ += got;
    return got;
  }
  // Whether the input ended before the stream did.
  bool Starved() const { return zs_.avail_in == 0 && zs_.avail_out != 0; }

private:
  z_stream zs_{};
  bool started_ = false;
  size_t ignored_ = 0;
  size_t &count_;
};

// Inflates straight into room from its front: no piece is copied, and room
// already there (kept from an earlier stream) is written over, not asked for
// again. Room grows by doubling, to cap + 1 bytes at most: a stream that
// fills that much passes cap. Growing room with realloc clears nothing and
// moves a large block's pages, so a short last step to the cap costs little.
bool InflateInPlace(const void *data, size_t size, size_t cap, TInflateRoom &room, size_t &length, size_t *inflated) {
  length = 0;
  TInflateStream stream(data, size, inflated);
  if (!stream.Started()) return false;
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
    int rc = Z_OK;
    length += stream.Inflate(room.data() + length, std::min(room.size(), most) - length, rc);
    if (rc == Z_STREAM_END) {
      if (length > cap) break;
      return true;
    }
    if (rc != Z_OK || stream.Starved()) break;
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
  TInflateStream stream(data, size, inflated);
  if (!stream.Started()) return false;
  const size_t most = MostBytes(cap);
  unsigned char piece[16384];
  for (;;) {
    int rc = Z_OK;
    const size_t got = stream.Inflate(piece, std::min(sizeof piece, most - out.size()), rc);
    if (got > out.capacity() - out.size()) GrowTo(out, std::min(most, std::max(2 * out.capacity(), sizeof piece)));
    out.insert(out.end(), piece, piece + got);
    if (rc == Z_STREAM_END) {
      if (out.size() > cap) break;
      return true;
    }
    if (rc != Z_OK || out.size() == most || stream.Starved()) break;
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
