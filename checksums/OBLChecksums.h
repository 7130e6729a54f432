#pragma once
// The checksum service: a checksum of a file, stream or string by algorithm id,
// as upper-case hexadecimal (base 16) or the same number in base 2 to 62.
// The empty text means no checksum; an id that selects no algorithm gives it in
// every base. Safe to call from any thread; never throws.
#include "checksums/OBLHashBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ombrix {

namespace ChecksumAlgorithmId {
inline constexpr int32_t Adler32 = 1000;
inline constexpr int32_t Whirlpool = 1001;
inline constexpr int32_t CRC32_BZIP2_Reversed = 2001;  // the "CRC32" column
inline constexpr int32_t CRC32_PKZIP = 2002;           // the "CRC32B" column (zip)
inline constexpr int32_t CRC32_PKZIP_Reversed = 2003;
inline constexpr int32_t Gost = 3001;
inline constexpr int32_t MD2 = 5001;
inline constexpr int32_t MD4 = 5002;
inline constexpr int32_t MD5 = 5003;
inline constexpr int32_t RIPEMD = 6000;
inline constexpr int32_t RIPEMD128 = 6001;
inline constexpr int32_t RIPEMD160 = 6002;
inline constexpr int32_t RIPEMD256 = 6003;
inline constexpr int32_t RIPEMD320 = 6004;
inline constexpr int32_t SHA1 = 7001;
inline constexpr int32_t SHA2_224 = 7002;
inline constexpr int32_t SHA2_256 = 7003;
inline constexpr int32_t SHA2_384 = 7004;
inline constexpr int32_t SHA2_512 = 7005;
inline constexpr int32_t SHA3_224 = 7006;
inline constexpr int32_t SHA3_256 = 7007;
inline constexpr int32_t SHA3_384 = 7008;
inline constexpr int32_t SHA3_512 = 7009;
} // namespace ChecksumAlgorithmId

// A new object of the id's class; null for an id that selects none.
std::unique_ptr<THashBase> CreateChecksumHash(int32_t algorithmId);

// The whole content of a regular file, read in 64 KiB chunks. A missing file,
// an empty name, a folder, a FIFO or device, a file that cannot be opened and
// a file that could not be read to its end give the empty text, and so does a
// file that ends before the size it had when it was opened (it shrank while
// read). A size of 0 is not trusted: files under /proc are read to their end.
std::string GetFileChecksum(const std::string &fileName, int32_t algorithmId, int32_t base = 16);
// The bytes from the stream's position to its end; a null stream is empty input.
std::string GetStreamChecksum(TReadStream *stream, int32_t algorithmId, int32_t base = 16);
// The text's UTF-8 bytes.
std::string GetStringChecksum(std::string_view text, int32_t algorithmId, int32_t base = 16);

// A read-only regular file as a stream (O_RDONLY | O_CLOEXEC). Other kinds of
// file are refused: they could block or never end.
class TFileReadStream : public TReadStream {
public:
  TFileReadStream() = default;
  ~TFileReadStream() override;
  TFileReadStream(const TFileReadStream &) = delete;
  TFileReadStream &operator=(const TFileReadStream &) = delete;

  bool Open(const std::string &fileName);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  int64_t GetPosition() const override { return pos_; }
  int64_t GetSize() const override { return size_; }
  int64_t Read(void *buffer, int64_t count) override;

private:
  int fd_ = -1;
  int64_t size_ = 0;
  int64_t pos_ = 0;
};

} // namespace ombrix
