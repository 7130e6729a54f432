#pragma once
// Processor-specific paths chosen at run time: SHA-1 and SHA-256 block steps on
// the x86 SHA extensions, and whether BMI2 (with AVX2 for SHA-384/SHA-512)
// serves SHA-384/SHA-512 and SHA-3.
// Internal to the hash classes; the results are those of the portable code.
#include <cstddef>
#include <cstdint>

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

} // namespace ombrix
