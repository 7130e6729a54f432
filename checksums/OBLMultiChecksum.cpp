#include "checksums/OBLMultiChecksum.h"

#include "base/OBLNumbers.h"
#include "checksums/OBLChecksums.h"

#include <barrier>
#include <memory>
#include <new>
#include <thread>

namespace ombrix {

namespace {

constexpr int64_t kBlockBytes = 65536;
// Files from this size on feed each hash on a helper thread of its own; the
// blocks are the same, only the hashes run side by side.
constexpr int64_t kParallelFromBytes = 4 * 1024 * 1024;
// Blocks handed to the helpers at once (a step of 1 MiB keeps the
// hand-off cost small against the hashing).
constexpr int kBlocksPerStep = 16;

using THashes = std::vector<std::unique_ptr<THashBase>>;

std::string Rebase(const std::string &hex, int32_t base) {
  if (base == 16) return hex;
  return ConvertBase(hex, 16, static_cast<uint8_t>(base & 0xFF));
}

bool Stopped(const std::atomic<bool> *stop) { return stop && stop->load(std::memory_order_relaxed); }

enum class TFeed { Done, Failed, Stopped };

// Every hash is fed from the same 64 KiB blocks, one after the other.
TFeed FeedSequential(TFileReadStream &file, THashes &hashes, const std::atomic<bool> *stop) {
  std::vector<uint8_t> block(static_cast<size_t>(kBlockBytes));
  // As GetFileChecksum: a file whose size reads as 0 is hashed as empty.
  for (bool more = file.GetSize() > 0; more;) {
    if (Stopped(stop)) return TFeed::Stopped;
    const int64_t n = file.Read(block.data(), kBlockBytes);
    if (n < 0) return TFeed::Failed;
    for (auto &hash : hashes)
      if (hash) hash->TransformBytes(block.data(), 0, static_cast<size_t>(n));
    more = n == kBlockBytes;
  }
  return TFeed::Done;
}

// The same blocks, read by this thread into one buffer while one helper per
// hash works through the other. Returns false when no helper could be started
// (nothing was read then).
bool FeedParallel(TFileReadStream &file, THashes &hashes, const std::atomic<bool> *stop, TFeed &outcome) {
  struct TStep {
    std::vector<uint8_t> Bytes = std::vector<uint8_t>(static_cast<size_t>(kBlockBytes) * kBlocksPerStep);
    size_t Length = 0;
  };
  TStep steps[2];
  bool eof = false;
  // Written by this thread before each meeting, read by the helpers after it.
  bool finish = false;
  outcome = TFeed::Done;
  auto fill = [&](TStep &step) {
    step.Length = 0;
    for (int b = 0; b < kBlocksPerStep && !eof; ++b) {
      if (Stopped(stop)) {
        outcome = TFeed::Stopped;
        return;
      }
      const int64_t n = file.Read(step.Bytes.data() + step.Length, kBlockBytes);
      if (n < 0) {
        outcome = TFeed::Failed;
        return;
      }
      step.Length += static_cast<size_t>(n);
      eof = n != kBlockBytes;
    }
  };

  const std::ptrdiff_t helpers = static_cast<std::ptrdiff_t>(hashes.size());
  std::barrier meeting(helpers + 1);
  std::vector<std::thread> threads;
  try {
    for (auto &hash : hashes)
      threads.emplace_back([&, h = hash.get()] {
        for (int cur = 0;; cur ^= 1) {
          meeting.arrive_and_wait();
          if (finish) return;
          if (h) h->TransformBytes(steps[cur].Bytes.data(), 0, steps[cur].Length);
          meeting.arrive_and_wait();
        }
      });
  } catch (...) {
    // Too few threads: release those started and hash on this thread instead.
    for (std::ptrdiff_t missing = helpers - static_cast<std::ptrdiff_t>(threads.size()); missing > 0; --missing)
      meeting.arrive_and_drop();
    finish = true;
    meeting.arrive_and_wait();
    for (auto &t : threads) t.join();
    return false;
  }

  fill(steps[0]);
  for (int cur = 0;; cur ^= 1) {
    finish = outcome != TFeed::Done || steps[cur].Length == 0;
    meeting.arrive_and_wait();
    if (finish) break;
    if (eof)
      steps[cur ^ 1].Length = 0;
    else
      fill(steps[cur ^ 1]);
    meeting.arrive_and_wait();
  }
  for (auto &t : threads) t.join();
  return true;
}

} // namespace

std::vector<std::string> GetFileChecksums(const std::string &fileName, const std::vector<int32_t> &algorithmIds,
                                          int32_t base, const std::atomic<bool> *stop, bool *memoryRanOut) {
  if (memoryRanOut) *memoryRanOut = false;
  std::vector<std::string> texts;
  // Every text empty, without asking for memory.
  auto empty = [&texts] {
    for (std::string &text : texts) text.clear();
    return std::move(texts);
  };
  try {
    texts.resize(algorithmIds.size());
    if (algorithmIds.empty()) return texts;
    auto makeHashes = [&] {
      THashes hashes;
      for (int32_t id : algorithmIds) {
        hashes.push_back(CreateChecksumHash(id));
        if (hashes.back()) hashes.back()->Initialize();
      }
      return hashes;
    };
    THashes hashes = makeHashes();
    TFileReadStream file;
    if (!file.Open(fileName)) return texts;
    TFeed outcome = TFeed::Done;
    size_t real = 0;
    for (const auto &hash : hashes) real += hash ? 1 : 0;
    if (real < 2 || file.GetSize() < kParallelFromBytes || !FeedParallel(file, hashes, stop, outcome))
      outcome = FeedSequential(file, hashes, stop);
    if (outcome != TFeed::Done) return texts;
    for (size_t i = 0; i < hashes.size(); ++i) {
      if (!hashes[i]) {
        texts[i] = Rebase({}, base);
        continue;
      }
      IHashDigestRef digest = hashes[i]->TransformFinal();
      if (digest) texts[i] = Rebase(digest->ToString(false), base);
    }
  } catch (const std::bad_alloc &) {
    if (memoryRanOut) *memoryRanOut = true;
    return empty();
  } catch (...) {
    // Nothing leaves a reader thread.
    return empty();
  }
  return texts;
}

} // namespace ombrix
