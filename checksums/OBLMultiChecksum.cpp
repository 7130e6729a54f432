#include "checksums/OBLMultiChecksum.h"

#include "base/OBLNumbers.h"
#include "checksums/OBLChecksums.h"

#include <memory>

namespace ombrix {

namespace {

constexpr int64_t kBlockBytes = 65536;

std::string Rebase(const std::string &hex, int32_t base) {
  if (base == 16) return hex;
  return ConvertBase(hex, 16, static_cast<uint8_t>(base & 0xFF));
}

bool Stopped(const std::atomic<bool> *stop) { return stop && stop->load(std::memory_order_relaxed); }

} // namespace

std::vector<std::string> GetFileChecksums(const std::string &fileName, const std::vector<int32_t> &algorithmIds,
                                          int32_t base, const std::atomic<bool> *stop) {
  std::vector<std::string> texts(algorithmIds.size());
  try {
    std::vector<std::unique_ptr<THashBase>> hashes;
    hashes.reserve(algorithmIds.size());
    for (int32_t id : algorithmIds) {
      hashes.push_back(CreateChecksumHash(id));
      if (hashes.back()) hashes.back()->Initialize();
    }
    TFileReadStream file;
    if (algorithmIds.empty() || !file.Open(fileName)) return texts;
    std::vector<uint8_t> block(static_cast<size_t>(kBlockBytes));
    // As GetFileChecksum: a file whose size reads as 0 is hashed as empty.
    for (bool more = file.GetSize() > 0; more;) {
      if (Stopped(stop)) return std::vector<std::string>(algorithmIds.size());
      const int64_t n = file.Read(block.data(), kBlockBytes);
      if (n < 0) return texts;
      for (auto &hash : hashes)
        if (hash) hash->TransformBytes(block.data(), 0, static_cast<size_t>(n));
      more = n == kBlockBytes;
    }
    for (size_t i = 0; i < hashes.size(); ++i) {
      if (!hashes[i]) {
        texts[i] = Rebase({}, base);
        continue;
      }
      IHashDigestRef digest = hashes[i]->TransformFinal();
      if (digest) texts[i] = Rebase(digest->ToString(false), base);
    }
  } catch (...) {
    // Out of memory and the like: no checksums, and nothing leaves a reader thread.
    return std::vector<std::string>(algorithmIds.size());
  }
  return texts;
}

} // namespace ombrix
