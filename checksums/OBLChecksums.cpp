#include "checksums/OBLChecksums.h"

#include "base/OBLNumbers.h"
#include "checksums/OBLHash64Funcs.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ombrix {

namespace {

std::string Rebase(const std::string &hex, int32_t base) {
  if (base == 16) return hex;
  return ConvertBase(hex, 16, static_cast<uint8_t>(base & 0xFF));
}

enum class TOutcome { Ok, NoAlgorithm, Failed };

// The base-16 digest text of the stream or string, or why there is none.
TOutcome Hex(TReadStream *stream, const std::string_view *text, int32_t id, std::string &hex) {
  hex.clear();
  std::unique_ptr<THashBase> hash = CreateChecksumHash(id);
  if (!hash) return TOutcome::NoAlgorithm;
  // A string's own bytes are hashed (ill-formed UTF-8 is not repaired first).
  IHashDigestRef digest = text ? hash->ComputeString(*text, "UTF-8") : hash->ComputeStream(stream, -1);
  if (!digest) return TOutcome::Failed;
  hex = digest->ToString(false);
  return TOutcome::Ok;
}

std::string Checksum(TReadStream *stream, const std::string_view *text, int32_t id, int32_t base) {
  try {
    std::string hex;
    switch (Hex(stream, text, id, hex)) {
    case TOutcome::Ok: return Rebase(hex, base);
    case TOutcome::NoAlgorithm: return {}; // re-based, the empty text would read "0", a plausible checksum
    case TOutcome::Failed: return {};
    }
  } catch (...) {
    // Out of memory and the like: no checksum, and nothing leaves a reader thread.
  }
  return {};
}

} // namespace

std::unique_ptr<THashBase> CreateChecksumHash(int32_t algorithmId) {
  using namespace ChecksumAlgorithmId;
  switch (algorithmId) {
  case Adler32: return std::make_unique<THashAdler32>();
  case Whirlpool: return std::make_unique<THashWhirlPool>();
  case CRC32_BZIP2_Reversed: return std::make_unique<THashCRC32_BZIP2_REVERSED>();
  case CRC32_PKZIP: return std::make_unique<THashCRC32_PKZIP>();
  case CRC32_PKZIP_Reversed: return std::make_unique<THashCRC32_PKZIP_REVERSED>();
  case Gost: return std::make_unique<THashGost>();
  case MD2: return std::make_unique<THashMD2>();
  case MD4: return std::make_unique<THashMD4>();
  case MD5: return std::make_unique<THashMD5>();
  case RIPEMD: return std::make_unique<THashRIPEMD>();
  case RIPEMD128: return std::make_unique<THashRIPEMD128>();
  case RIPEMD160: return std::make_unique<THashRIPEMD160>();
  case RIPEMD256: return std::make_unique<THashRIPEMD256>();
  case RIPEMD320: return std::make_unique<THashRIPEMD320>();
  case SHA1: return std::make_unique<THashSHA1>();
  case SHA2_224: return std::make_unique<THashSHA2_224>();
  case SHA2_256: return std::make_unique<THashSHA2_256>();
  case SHA2_384: return std::make_unique<THashSHA2_384>();
  case SHA2_512: return std::make_unique<THashSHA2_512>();
  case SHA3_224: return std::make_unique<THashSHA3_224>();
  case SHA3_256: return std::make_unique<THashSHA3_256>();
  case SHA3_384: return std::make_unique<THashSHA3_384>();
  case SHA3_512: return std::make_unique<THashSHA3_512>();
  default: return nullptr;
  }
}

std::string GetStreamChecksum(TReadStream *stream, int32_t algorithmId, int32_t base) {
  return Checksum(stream, nullptr, algorithmId, base);
}

std::string GetStringChecksum(std::string_view text, int32_t algorithmId, int32_t base) {
  return Checksum(nullptr, &text, algorithmId, base);
}

std::string GetFileChecksum(const std::string &fileName, int32_t algorithmId, int32_t base) {
  // No exception may leave: the caller is a reader thread.
  try {
    TFileReadStream file;
    if (!file.Open(fileName)) return {};
    return GetStreamChecksum(&file, algorithmId, base);
  } catch (...) {
    return {};
  }
}

// ---- file stream ----

TFileReadStream::~TFileReadStream() { Close(); }

bool TFileReadStream::Open(const std::string &fileName) {
  Close();
  if (fileName.empty()) return false;
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  fd_ = fd;
  size_ = static_cast<int64_t>(st.st_size);
  pos_ = 0;
  return true;
}

void TFileReadStream::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
  pos_ = 0;
}

int64_t TFileReadStream::Read(void *buffer, int64_t count) {
  if (fd_ < 0) return -1;
  auto *out = static_cast<uint8_t *>(buffer);
  int64_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd_, out + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += n;
  }
  pos_ += done;
  return done;
}

} // namespace ombrix
