#pragma once
// Several checksums of one file in a single read pass: every hash is fed the
// same 64 KiB blocks, so a file with four checksum columns is read once.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace ombrix {

// One text per id, in the order of ids, each equal to what GetFileChecksum
// gives for that id and base. When the file cannot be opened or read to its
// end, or stop becomes true between two blocks, every text is empty. An id
// that selects no algorithm gives what GetFileChecksum gives for it. Safe to
// call from any thread; never throws.
// Memory that runs out also gives empty texts (none at all when not even
// those could be had); memoryRanOut, when given, then turns true, so that a
// caller can tell a file it may read later from one it cannot read.
std::vector<std::string> GetFileChecksums(const std::string &fileName, const std::vector<int32_t> &algorithmIds,
                                          int32_t base = 16, const std::atomic<bool> *stop = nullptr,
                                          bool *memoryRanOut = nullptr);

} // namespace ombrix
