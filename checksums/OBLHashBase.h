#pragma once
// Bases of every hash and checksum class: sizes and name, hashing a whole byte
// array, text or stream, and the block buffer of the block hashes.
#include "checksums/OBLHashResult.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace ombrix {

// A readable stream that knows its position and size.
class TReadStream {
public:
  virtual ~TReadStream() = default;
  virtual int64_t GetPosition() const = 0;
  virtual int64_t GetSize() const = 0;
  // Reads up to count bytes and advances by them. Returns the number read: less
  // than count only at the end; -1 when the read failed.
  virtual int64_t Read(void *buffer, int64_t count) = 0;
};

// A stream over bytes in memory (the caller keeps them alive).
class TBytesStream : public TReadStream {
public:
  TBytesStream(const void *data, size_t size) : data_(static_cast<const uint8_t *>(data)), size_(size) {}
  explicit TBytesStream(std::string_view s) : TBytesStream(s.data(), s.size()) {}
  int64_t GetPosition() const override { return static_cast<int64_t>(pos_); }
  int64_t GetSize() const override { return static_cast<int64_t>(size_); }
  int64_t Read(void *buffer, int64_t count) override;
  void SetPosition(size_t pos) { pos_ = pos < size_ ? pos : size_; }

private:
  const uint8_t *data_;
  size_t size_;
  size_t pos_ = 0;
};

// Clears scratch words that held message or key material; the empty asm keeps
// the compiler from dropping the store as dead.
inline void WipeScratch(void *p, size_t bytes) {
  std::memset(p, 0, bytes);
  asm volatile("" : : "r"(p) : "memory");
}
template <typename T, size_t N> inline void WipeScratch(T (&a)[N]) { WipeScratch(a, sizeof a); }

// Adds the working registers of a block back into the chaining value, one
// scalar add each (gathering them into an array first costs stores in the
// last round).
template <typename T, typename... V> [[gnu::always_inline]] inline void AddToState(T *state, V... v) {
  size_t i = 0;
  ((state[i++] += v), ...);
}

class THashBase {
public:
  THashBase(int32_t hashSize, int32_t blockSize);
  virtual ~THashBase() = default;
  THashBase(const THashBase &) = delete;
  THashBase &operator=(const THashBase &) = delete;

  virtual int32_t GetBlockSize() const { return BlockSize; }
  virtual void SetBlockSize(int32_t value) { BlockSize = value; }
  virtual int32_t GetHashSize() const { return HashSize; }
  virtual void SetHashSize(int32_t value) { HashSize = value; }
  // The class name, such as "THashMD5".
  virtual std::string GetName() const = 0;

  // Digest of the text's bytes in the named encoding (see StringToEncodedBytes).
  virtual IHashDigestRef ComputeString(std::string_view text, const char *encoding);
  virtual IHashDigestRef ComputeBytes(const THashLibByteArray &data);
  // Digest of the stream from its position: length bytes, or all with -1.
  // Null when a read failed or the stream ended before length bytes: a
  // partial input has no digest.
  IHashDigestRef ComputeStream(TReadStream *stream, int64_t length = -1);
  // Feeds the stream in reads of StreamBufferSize bytes; false as above.
  bool TransformStream(TReadStream *stream, int64_t length = -1);

  virtual void TransformBytes(const uint8_t *data, size_t index, size_t count) = 0;
  void TransformBytes(const THashLibByteArray &data) { TransformBytes(data.data(), 0, data.size()); }
  virtual void Initialize() = 0;
  // Finishes the message, returns its digest and initialises for the next.
  virtual IHashDigestRef TransformFinal() = 0;

protected:
  int32_t StreamBufferSize = 65536;
  int32_t BlockSize;
  int32_t HashSize;
};

// The partial block kept between calls of TransformBytes.
struct THashBuffer {
  explicit THashBuffer(size_t length) : Data(length) { Initialize(); }
  void Initialize();
  // Copies as much as fits; true when the buffer is then full.
  bool Feed(const uint8_t *data, size_t &index, size_t &count, uint64_t &processedBytes);

  THashLibByteArray Data;
  int32_t Position = 0;
};

class TBlockHash : public THashBase {
public:
  // bufferSize -1 means one block.
  TBlockHash(int32_t hashSize, int32_t blockSize, int32_t bufferSize = -1);

  using THashBase::TransformBytes;
  void TransformBytes(const uint8_t *data, size_t index, size_t count) override;
  void Initialize() override;
  IHashDigestRef TransformFinal() override;

  uint64_t GetProcessedBytes() const { return ProcessedBytes; }
  int32_t GetBufferPosition() const { return Buffer.Position; }

protected:
  // Padding and length field; feeds them through TransformBytes.
  virtual void Finish() = 0;
  // Compresses the count (block size) bytes of data from index on.
  virtual void TransformBlock(const uint8_t *data, size_t count, size_t index) = 0;
  // Compresses that many whole buffer lengths of data in a row. The default
  // calls TransformBlock for each; an algorithm overrides it to keep its state
  // in registers from block to block.
  virtual void TransformBlocks(const uint8_t *data, size_t blocks);
  // A new array of HashSize bytes: the digest of the finished state.
  virtual THashLibByteArray GetResult() = 0;
  // The Merkle-Damgard end: 0x80, zeros, then the message length in bits in a
  // field of lengthBytes (8, 16 or 32) that closes the last block.
  void PadWithBitLength(size_t lengthBytes, bool bigEndian);

  THashBuffer Buffer;
  uint64_t ProcessedBytes = 0;
};

} // namespace ombrix
