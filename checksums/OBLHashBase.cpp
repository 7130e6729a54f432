#include "checksums/OBLHashBase.h"

#include <algorithm>
#include <cstring>

namespace ombrix {

int64_t TBytesStream::Read(void *buffer, int64_t count) {
  if (count <= 0 || pos_ >= size_) return 0;
  const size_t n = std::min(static_cast<size_t>(count), size_ - pos_);
  std::memcpy(buffer, data_ + pos_, n);
  pos_ += n;
  return static_cast<int64_t>(n);
}

THashBase::THashBase(int32_t hashSize, int32_t blockSize) : BlockSize(blockSize), HashSize(hashSize) {}

IHashDigestRef THashBase::ComputeString(std::string_view text, const char *encoding) {
  return ComputeBytes(StringToEncodedBytes(text, encoding));
}

IHashDigestRef THashBase::ComputeBytes(const THashLibByteArray &data) {
  Initialize();
  TransformBytes(data.data(), 0, data.size());
  return TransformFinal();
}

IHashDigestRef THashBase::ComputeStream(TReadStream *stream, int64_t length) {
  Initialize();
  if (!TransformStream(stream, length)) {
    Initialize();
    return nullptr;
  }
  return TransformFinal();
}

bool THashBase::TransformStream(TReadStream *stream, int64_t length) {
  if (stream == nullptr) return true;
  const int64_t chunk = StreamBufferSize;
  if (length < 0) {
    // Read to the end, whatever the size says: files under /proc report 0
    // and have content. A stream that ends before the size it reported at the
    // start (a file that shrank while it was read) has no checksum.
    const int64_t expectedEnd = stream->GetSize();
    THashLibByteArray buffer(static_cast<size_t>(chunk));
    for (;;) {
      const int64_t n = stream->Read(buffer.data(), chunk);
      if (n < 0) return false;
      TransformBytes(buffer.data(), 0, static_cast<size_t>(n));
      if (n < chunk) return stream->GetPosition() >= expectedEnd;
    }
  }
  if (stream->GetPosition() >= stream->GetSize()) return length == 0;
  THashLibByteArray buffer(static_cast<size_t>(chunk));
  int64_t total = 0;
  for (;;) {
    const int64_t n = stream->Read(buffer.data(), chunk);
    if (n < 0) return false;
    if (total + n >= length) {
      TransformBytes(buffer.data(), 0, static_cast<size_t>(length - total));
      return true;
    }
    // A stream that ends before the promised length must not be read forever.
    if (n == 0) return false;
    TransformBytes(buffer.data(), 0, static_cast<size_t>(n));
    total += n;
  }
}

void THashBuffer::Initialize() {
  Position = 0;
  std::fill(Data.begin(), Data.end(), 0);
}

bool THashBuffer::Feed(const uint8_t *data, size_t &index, size_t &count, uint64_t &processedBytes) {
  if (data == nullptr || count == 0) return false;
  const size_t room = Data.size() - static_cast<size_t>(Position);
  const size_t n = std::min(count, room);
  std::memcpy(Data.data() + Position, data + index, n);
  Position += static_cast<int32_t>(n);
  index += n;
  count -= n;
  processedBytes += n;
  return static_cast<size_t>(Position) == Data.size();
}

TBlockHash::TBlockHash(int32_t hashSize, int32_t blockSize, int32_t bufferSize)
    : THashBase(hashSize, blockSize),
      Buffer(static_cast<size_t>(bufferSize == -1 ? blockSize : bufferSize)) {}

void TBlockHash::TransformBytes(const uint8_t *data, size_t index, size_t count) {
  const size_t length = Buffer.Data.size();
  if (Buffer.Position > 0) {
    if (Buffer.Feed(data, index, count, ProcessedBytes)) {
      Buffer.Position = 0;
      TransformBlock(Buffer.Data.data(), length, 0);
    }
  }
  if (count >= length) {
    const size_t blocks = count / length;
    ProcessedBytes += blocks * length;
    TransformBlocks(data + index, blocks);
    index += blocks * length;
    count -= blocks * length;
  }
  if (count > 0) Buffer.Feed(data, index, count, ProcessedBytes);
}

void TBlockHash::TransformBlocks(const uint8_t *data, size_t blocks) {
  const size_t length = Buffer.Data.size();
  for (size_t i = 0; i < blocks; ++i) TransformBlock(data, length, i * length);
}

void TBlockHash::Initialize() {
  Buffer.Initialize();
  ProcessedBytes = 0;
}

void TBlockHash::PadWithBitLength(size_t lengthBytes, bool bigEndian) {
  const size_t block = static_cast<size_t>(BlockSize), p = static_cast<size_t>(Buffer.Position);
  const size_t n = p < block - lengthBytes ? block - lengthBytes - p : 2 * block - lengthBytes - p;
  uint8_t pad[2 * 128] = {0x80};
  // The bits of the byte count: the low 64 and the 3 above them.
  const uint64_t lo = ProcessedBytes << 3, hi = ProcessedBytes >> 61;
  uint8_t *field = pad + n;
  for (size_t i = 0; i < 8; ++i) {
    if (bigEndian) {
      field[lengthBytes - 1 - i] = uint8_t(lo >> (8 * i));
      if (lengthBytes >= 16) field[lengthBytes - 9 - i] = uint8_t(hi >> (8 * i));
    } else {
      field[i] = uint8_t(lo >> (8 * i));
      if (lengthBytes >= 16) field[8 + i] = uint8_t(hi >> (8 * i));
    }
  }
  TransformBytes(pad, 0, n + lengthBytes);
}

IHashDigestRef TBlockHash::TransformFinal() {
  Finish();
  THashLibByteArray digest = GetResult();
  Initialize();
  return THashResult::Create(std::move(digest));
}

} // namespace ombrix
