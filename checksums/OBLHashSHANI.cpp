#include "checksums/OBLHashSHANI.h"

#include "checksums/OBLHashConstants.h"
#include "checksums/OBLHashSHA1.h"

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define OMBRIX_HAVE_SHANI 1
#endif

namespace ombrix {

namespace {
#ifdef OMBRIX_HAVE_SHANI
bool DetectShaNi() {
  unsigned a, b, c, d;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  const bool ssse3 = c & (1u << 9), sse41 = c & (1u << 19);
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
  const bool sha = b & (1u << 29);
  return ssse3 && sse41 && sha;
}
bool DetectBmi2() {
  unsigned a, b, c, d;
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
  return b & (1u << 8);
}
const bool gHasShaNi = DetectShaNi();
const bool gHasBmi2 = DetectBmi2();
#else
const bool gHasShaNi = false;
const bool gHasBmi2 = false;
#endif
std::atomic<bool> gCpuPathsAllowed{true};

} // namespace

bool ShaNiEnabled() { return gHasShaNi && gCpuPathsAllowed.load(std::memory_order_relaxed); }
bool HashCpuHasBmi2() { return gHasBmi2 && gCpuPathsAllowed.load(std::memory_order_relaxed); }
bool HashUsesCpuExtensions() { return ShaNiEnabled() || HashCpuHasBmi2(); }
void SetHashCpuExtensionsAllowed(bool allowed) { gCpuPathsAllowed.store(allowed); }

#ifdef OMBRIX_HAVE_SHANI

// The state stays in registers from block to block.
__attribute__((target("sha,sse4.1,ssse3"))) void ShaNiSha1Blocks(uint32_t *state, const uint8_t *block,
                                                                  size_t blocks) {
  const __m128i mask = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
  __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(state)), 0x1B);
  __m128i eState = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
  for (; blocks > 0; --blocks, block += 64) {
    const __m128i eSave = eState;
    const __m128i abcdSave = abcd;
    __m128i w[4];
    for (int i = 0; i < 4; ++i)
      w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(block + 16 * i)), mask);

    __m128i e = _mm_add_epi32(eSave, w[0]);
    __m128i prev = abcd;
#pragma GCC unroll 20
    for (int g = 0; g < 20; ++g) {
      if (g >= 4) {
        // W[t] = rotl1(W[t-3] ^ W[t-8] ^ W[t-14] ^ W[t-16]) for four words at once.
        __m128i t = _mm_xor_si128(_mm_sha1msg1_epu32(w[g & 3], w[(g + 1) & 3]), w[(g + 2) & 3]);
        w[g & 3] = _mm_sha1msg2_epu32(t, w[(g + 3) & 3]);
      }
      if (g > 0) e = _mm_sha1nexte_epu32(prev, w[g & 3]);
      prev = abcd;
      switch (g / 5) {
      case 0: abcd = _mm_sha1rnds4_epu32(abcd, e, 0); break;
      case 1: abcd = _mm_sha1rnds4_epu32(abcd, e, 1); break;
      case 2: abcd = _mm_sha1rnds4_epu32(abcd, e, 2); break;
      default: abcd = _mm_sha1rnds4_epu32(abcd, e, 3); break;
      }
  }
  eState = _mm_sha1nexte_epu32(prev, eSave);
  abcd = _mm_add_epi32(abcd, abcdSave);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i *>(state), _mm_shuffle_epi32(abcd, 0x1B));
  state[4] = static_cast<uint32_t>(_mm_extract_epi32(eState, 3));
}

__attribute__((target("sha,sse4.1,ssse3"))) void ShaNiSha256Blocks(uint32_t *state, const uint8_t *block,
                                                                    size_t blocks) {
  const __m128i mask = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
  __m128i tmp = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(state)), 0xB1);
  __m128i s1 = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(state + 4)), 0x1B);
  __m128i s0 = _mm_alignr_epi8(tmp, s1, 8);   // ABEF
  s1 = _mm_blend_epi16(s1, tmp, 0xF0);        // CDGH
  for (; blocks > 0; --blocks, block += 64) {
    const __m128i s0Save = s0, s1Save = s1;
    __m128i w[4];
    for (int i = 0; i < 4; ++i)
      w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(block + 16 * i)), mask);

#pragma GCC unroll 16
    for (int g = 0; g < 16; ++g) {
      if (g >= 4) {
        __m128i t = _mm_sha256msg1_epu32(w[g & 3], w[(g + 1) & 3]);
        t = _mm_add_epi32(t, _mm_alignr_epi8(w[(g + 3) & 3], w[(g + 2) & 3], 4));
        w[g & 3] = _mm_sha256msg2_epu32(t, w[(g + 3) & 3]);
      }
      __m128i msg = _mm_add_epi32(w[g & 3], _mm_loadu_si128(reinterpret_cast<const __m128i *>(SHA256RoundConstants + 4 * g)));
      s1 = _mm_sha256rnds2_epu32(s1, s0, msg);
      s0 = _mm_sha256rnds2_epu32(s0, s1, _mm_shuffle_epi32(msg, 0x0E));
  }
  s0 = _mm_add_epi32(s0, s0Save);
  s1 = _mm_add_epi32(s1, s1Save);
  }
  tmp = _mm_shuffle_epi32(s0, 0x1B);          // FEBA
  s1 = _mm_shuffle_epi32(s1, 0xB1);           // DCHG
  s0 = _mm_blend_epi16(tmp, s1, 0xF0);        // DCBA
  s1 = _mm_alignr_epi8(s1, tmp, 8);           // HGFE
  _mm_storeu_si128(reinterpret_cast<__m128i *>(state), s0);
  _mm_storeu_si128(reinterpret_cast<__m128i *>(state + 4), s1);
}

#else
void ShaNiSha1Blocks(uint32_t *, const uint8_t *, size_t) {}
void ShaNiSha256Blocks(uint32_t *, const uint8_t *, size_t) {}
#endif

void ShaNiSha1Block(uint32_t *state, const uint8_t *block) { ShaNiSha1Blocks(state, block, 1); }
void ShaNiSha256Block(uint32_t *state, const uint8_t *block) { ShaNiSha256Blocks(state, block, 1); }

} // namespace ombrix
