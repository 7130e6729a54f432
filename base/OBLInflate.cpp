#include "base/OBLInflate.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>

namespace ombrix {

namespace {

// zlib reports the memory it could not get as a code, not as an exception:
// the caller tells it from a damaged stream by the exception.
void ThrowIfMemory(int rc) {
  if (rc == Z_MEM_ERROR) throw std::bad_alloc();
}

// Ends the stream however the inflating ends, also by an exception.
class TInflateStream {
public:
  TInflateStream() {
    const int rc = inflateInit(&zs_);
    ThrowIfMemory(rc);
    started_ = rc == Z_OK;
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

template <typename TOut> bool InflateInto(const void *data, size_t size, size_t cap, TOut &out, size_t *inflated) {
  out.clear();
  size_t ignored = 0;
  size_t &count = inflated ? *inflated : ignored;
  count = 0;
  TInflateStream stream;
  if (!stream.Started()) return false;
  z_stream &zs = stream.Stream();
  zs.next_in = static_cast<Bytef *>(const_cast<void *>(data));
  zs.avail_in = static_cast<uInt>(std::min<size_t>(size, std::numeric_limits<uInt>::max()));
  unsigned char block[16384];
  for (;;) {
    zs.next_out = block;
    zs.avail_out = sizeof block;
    const int rc = inflate(&zs, Z_NO_FLUSH);
    ThrowIfMemory(rc);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    const size_t got = sizeof block - zs.avail_out;
    count += got;
    if (got > cap - out.size()) break;
    out.insert(out.end(), block, block + got);
    if (rc == Z_STREAM_END) return true;
    // The input ended before the stream did.
    if (zs.avail_in == 0 && zs.avail_out != 0) break;
  }
  out.clear();
  return false;
}

} // namespace

bool InflateWhole(const void *data, size_t size, size_t cap, std::string &out, size_t *inflated) {
  return InflateInto(data, size, cap, out, inflated);
}

bool InflateWhole(const void *data, size_t size, size_t cap, std::vector<uint8_t> &out, size_t *inflated) {
  return InflateInto(data, size, cap, out, inflated);
}

} // namespace ombrix
