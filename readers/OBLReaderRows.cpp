#include "readers/OBLReaderRows.h"

#include "readers/OBLFileReader.h"

namespace ombrix {

std::span<const uint8_t> ReadSignatureHead(const std::string &path, std::array<uint8_t, kSignatureHeadBytes> &buffer) {
  TFileReader f;
  if (!f.Open(path)) return {};
  const size_t got = f.Read(buffer.data(), buffer.size());
  if (got < kSignatureMinBytes) return {};
  return std::span<const uint8_t>(buffer.data(), got);
}

} // namespace ombrix
