#pragma once
// Processor-specific paths chosen at run time: SHA-1 and SHA-256 block steps on
// the x86 SHA extensions, and whether BMI2 (with AVX-512VL or AVX2 for the
// message schedule) serves SHA-384/SHA-512 and SHA-3.
// Internal to the hash classes; the results are those of the portable code.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ombrix {

// True when the processor has the SHA extensions and they are allowed.
bool ShaNiEnabled();
// True when the processor has BMI2 and it is allowed.
bool HashCpuHasBmi2();
// One 64-byte block into state (5 or 8 words in natural order).
void ShaNiSha1Block(uint32_t *state, const uint8_t *block);
void ShaNiSha256Block(uint32_t *state, const uint8_t *block);
// The same for that many blocks in a row.
void ShaNiSha1Blocks(uint32_t *state, const uint8_t *block, size_t blocks);
void ShaNiSha256Blocks(uint32_t *state, const uint8_t *block, size_t blocks);

// Every SHA-384/SHA-512 block path this processor can run, the portable one
// first, so that tests can hold each against it: blocks of 128 bytes into a
// state of 8 words.
struct TSha512BlockPath {
  const char *Name;
  void (*Blocks)(uint64_t *state, const uint8_t *block, size_t blocks);
};
std::vector<TSha512BlockPath> Sha512BlockPaths();

} // namespace ombrix
