#include "checksums/OBLHashSHA2.h"

#include "checksums/OBLHashConstants.h"
#include "checksums/OBLHashSHANI.h"

#include <bit>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace ombrix {

// ---- 256 family ----

THashSHA2_224::THashSHA2_224() : THashSHA2_256Base(28, SHA224InitialValue) {}
THashSHA2_256::THashSHA2_256() : THashSHA2_256Base(32, SHA256InitialValue) {}

void THashSHA2_256Base::Initialize() {
  State.assign(InitialValue, InitialValue + 8);
  TBlockHash::Initialize();
}

void THashSHA2_256Base::Finish() { PadWithBitLength(8, true); }

THashLibByteArray THashSHA2_256Base::GetResult() {
  THashLibByteArray out(static_cast<size_t>(HashSize));
  BigEndianCopy32(State.data(), 0, out.data(), 0, out.size());
  return out;
}

void THashSHA2_256Base::TransformBlocks(const uint8_t *data, size_t blocks) {
  if (ShaNiEnabled()) {
    ShaNiSha256Blocks(State.data(), data, blocks);
    return;
  }
  TBlockHash::TransformBlocks(data, blocks);
}

void THashSHA2_256Base::TransformBlock(const uint8_t *data, size_t, size_t index) {
  if (ShaNiEnabled()) {
    ShaNiSha256Block(State.data(), data + index);
    return;
  }
  uint32_t w[64];
  BigEndianCopy32(data, index, w, 0, 64);
  for (int t = 16; t < 64; ++t) {
    const uint32_t s0 = std::rotr(w[t - 15], 7) ^ std::rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
    const uint32_t s1 = std::rotr(w[t - 2], 17) ^ std::rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
    w[t] = s1 + w[t - 7] + s0 + w[t - 16];
  }
  uint32_t a = State[0], b = State[1], c = State[2], d = State[3];
  uint32_t e = State[4], f = State[5], g = State[6], h = State[7];
  for (int t = 0; t < 64; ++t) {
    const uint32_t S1 = std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25);
    const uint32_t ch = g ^ (e & (f ^ g));
    const uint32_t t1 = h + S1 + ch + SHA256RoundConstants[t] + w[t];
    const uint32_t S0 = std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22);
    const uint32_t maj = (a & b) | (c & (a | b));
    const uint32_t t2 = S0 + maj;
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  AddToState(State.data(), a, b, c, d, e, f, g, h);
  WipeScratch(w);
}

// ---- 512 family ----

THashSHA2_384::THashSHA2_384() : THashSHA2_512Base(48, SHA384InitialValue) {}
THashSHA2_512::THashSHA2_512() : THashSHA2_512Base(64, SHA512InitialValue) {}

void THashSHA2_512Base::Initialize() {
  State.assign(InitialValue, InitialValue + 8);
  TBlockHash::Initialize();
}

void THashSHA2_512Base::Finish() { PadWithBitLength(16, true); }

THashLibByteArray THashSHA2_512Base::GetResult() {
  THashLibByteArray out(static_cast<size_t>(HashSize));
  BigEndianCopy64(State.data(), 0, out.data(), 0, out.size());
  return out;
}

namespace {
// One SHA-512 round on registers renamed from round to round instead of moved;
// kw is "K[t], W[t]", or "0, K[t] + W[t]" where the sums are made ahead.
// Maj(a, b, c) = b ^ ((a ^ b) & (b ^ c)), and b ^ c is the previous round's
// a ^ b, kept in bc.
#define SHA512_ADD_KW(k, w) (k) + (w)
#define SHA512_ROUND(a, b, c, d, e, f, g, h, kw)                                                 \
  {                                                                                               \
    const uint64_t t1 = h + (std::rotr(e, 14) ^ std::rotr(e, 18) ^ std::rotr(e, 41)) +            \
                        (g ^ (e & (f ^ g))) + SHA512_ADD_KW(kw);                                  \
    d += t1;                                                                                      \
    const uint64_t ab = a ^ b;                                                                    \
    h = t1 + (std::rotr(a, 28) ^ std::rotr(a, 34) ^ std::rotr(a, 39)) + (b ^ (ab & bc));          \
    bc = ab;                                                                                      \
  }
// Rounds t to t+3, and t+4 to t+7, with KW(j) giving K[j], W[j].
#define SHA512_ROUNDS4_FIRST(KW, t)                                                               \
  SHA512_ROUND(a, b, c, d, e, f, g, h, KW((t) + 0));                                              \
  SHA512_ROUND(h, a, b, c, d, e, f, g, KW((t) + 1));                                              \
  SHA512_ROUND(g, h, a, b, c, d, e, f, KW((t) + 2));                                              \
  SHA512_ROUND(f, g, h, a, b, c, d, e, KW((t) + 3))
#define SHA512_ROUNDS4_SECOND(KW, t)                                                              \
  SHA512_ROUND(e, f, g, h, a, b, c, d, KW((t) + 0));                                              \
  SHA512_ROUND(d, e, f, g, h, a, b, c, KW((t) + 1));                                              \
  SHA512_ROUND(c, d, e, f, g, h, a, b, KW((t) + 2));                                              \
  SHA512_ROUND(b, c, d, e, f, g, h, a, KW((t) + 3))
#define SHA512_ROUNDS8(KW, t)                                                                     \
  SHA512_ROUNDS4_FIRST(KW, t);                                                                    \
  SHA512_ROUNDS4_SECOND(KW, (t) + 4)

// Compiled twice: for any x86-64, and with BMI2 (rotates that keep their source).
// The chaining value stays in registers from block to block.
__attribute__((always_inline)) inline void Sha512Blocks(uint64_t *state, const uint8_t *block, size_t blocks) {
  // The schedule is a ring of 16 words, extended while the rounds use it.
  uint64_t w[16];
  uint64_t a = state[0], b = state[1], c = state[2], d = state[3];
  uint64_t e = state[4], f = state[5], g = state[6], h = state[7];
  for (; blocks > 0; --blocks, block += 128) {
    BigEndianCopy64(block, 0, w, 0, 128);
    const uint64_t a0 = a, b0 = b, c0 = c, d0 = d, e0 = e, f0 = f, g0 = g, h0 = h;
    uint64_t bc = b ^ c;
    // Round base + j uses ring word j; past the first 16 rounds it is extended in place.
#define PLAIN(j) SHA512RoundConstants[base + (j)], w[j]
#define SCHED(j)                                                                                  \
  SHA512RoundConstants[base + (j)],                                                               \
      (w[j] += (std::rotr(w[((j) + 14) & 15], 19) ^ std::rotr(w[((j) + 14) & 15], 61) ^           \
                (w[((j) + 14) & 15] >> 6)) +                                                      \
               w[((j) + 9) & 15] +                                                                \
               (std::rotr(w[((j) + 1) & 15], 1) ^ std::rotr(w[((j) + 1) & 15], 8) ^                \
                (w[((j) + 1) & 15] >> 7)))
    {
      const int base = 0;
      SHA512_ROUNDS8(PLAIN, 0);
      SHA512_ROUNDS8(PLAIN, 8);
  }
#pragma GCC unroll 4
  for (int base = 16; base < 80; base += 16) {
    SHA512_ROUNDS8(SCHED, 0);
    SHA512_ROUNDS8(SCHED, 8);
  }
#undef SCHED
#undef PLAIN
  a += a0, b += b0, c += c0, d += d0, e += e0, f += f0, g += g0, h += h0;
  }
  state[0] = a, state[1] = b, state[2] = c, state[3] = d;
  state[4] = e, state[5] = f, state[6] = g, state[7] = h;
  WipeScratch(w);
}

#if defined(__x86_64__)
__attribute__((target("bmi2"))) void Sha512BlocksBmi2(uint64_t *state, const uint8_t *block, size_t blocks) {
  Sha512Blocks(state, block, blocks);
}

// The message schedule four words at a time in AVX2 registers, running 16
// words ahead of the scalar rounds so that the two chains overlap.
#define OMBRIX_AVX2 __attribute__((target("avx2,bmi,bmi2"), always_inline)) inline
OMBRIX_AVX2 __m256i Rotr64x4(__m256i x, int n) {
  return _mm256_or_si256(_mm256_srli_epi64(x, n), _mm256_slli_epi64(x, 64 - n));
}
OMBRIX_AVX2 __m256i SmallSigma0x4(__m256i x) {
  return _mm256_xor_si256(_mm256_xor_si256(Rotr64x4(x, 1), Rotr64x4(x, 8)), _mm256_srli_epi64(x, 7));
}
OMBRIX_AVX2 __m256i SmallSigma1x4(__m256i x) {
  return _mm256_xor_si256(_mm256_xor_si256(Rotr64x4(x, 19), Rotr64x4(x, 61)), _mm256_srli_epi64(x, 6));
}
// Words 1 to 3 of a, then word 0 of b.
OMBRIX_AVX2 __m256i ShiftInOne(__m256i a, __m256i b) {
  return _mm256_permute4x64_epi64(_mm256_blend_epi32(a, b, 0x03), 0x39);
}
// W[t..t+3] from W[t-16..t-1] held in x0 to x3.
OMBRIX_AVX2 __m256i NextFourWords(__m256i x0, __m256i x1, __m256i x2, __m256i x3) {
  const __m256i v = _mm256_add_epi64(_mm256_add_epi64(x0, SmallSigma0x4(ShiftInOne(x0, x1))), ShiftInOne(x2, x3));
  // sigma1 of W[t-2] and W[t-1] completes W[t] and W[t+1]; theirs completes the other two.
  const __m256i lo = _mm256_add_epi64(v, SmallSigma1x4(_mm256_permute4x64_epi64(x3, 0xEE)));
  const __m256i hi = _mm256_add_epi64(v, SmallSigma1x4(_mm256_permute4x64_epi64(lo, 0x44)));
  return _mm256_blend_epi32(lo, hi, 0xF0);
}
OMBRIX_AVX2 __m256i LoadBigEndian4(const uint8_t *p) {
  const __m256i swap = _mm256_set_epi8(8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,
                                       13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7);
  return _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)), swap);
}
#undef OMBRIX_AVX2

// The block loop both vector paths share: W[t] + K[t] for every round is
// written four words at a time, NEXT making the next four schedule words.
#define SHA512_VECTOR_BLOCKS(NEXT)                                                                \
  alignas(32) uint64_t wk[80];                                                                    \
  const uint64_t *k = SHA512RoundConstants;                                                       \
  uint64_t a = state[0], b = state[1], c = state[2], d = state[3];                                \
  uint64_t e = state[4], f = state[5], g = state[6], h = state[7];                                \
  for (; blocks > 0; --blocks, block += 128) {                                                    \
    __m256i x0 = LoadBigEndian4(block), x1 = LoadBigEndian4(block + 32);                          \
    __m256i x2 = LoadBigEndian4(block + 64), x3 = LoadBigEndian4(block + 96);                     \
    SHA512_STORE4(0, x0);                                                                         \
    SHA512_STORE4(4, x1);                                                                         \
    SHA512_STORE4(8, x2);                                                                         \
    SHA512_STORE4(12, x3);                                                                        \
    const uint64_t a0 = a, b0 = b, c0 = c, d0 = d, e0 = e, f0 = f, g0 = g, h0 = h;                \
    uint64_t bc = b ^ c;                                                                          \
    _Pragma("GCC unroll 2") for (int t = 0; t < 64; t += 8) {                                     \
      SHA512_SCHEDULE4(NEXT, t)                                                                   \
      SHA512_ROUNDS4_FIRST(SHA512_WK, t);                                                         \
      SHA512_SCHEDULE4(NEXT, t + 4)                                                               \
      SHA512_ROUNDS4_SECOND(SHA512_WK, t + 4);                                                    \
    }                                                                                             \
    for (int t = 64; t < 80; t += 8) {                                                            \
      SHA512_ROUNDS8(SHA512_WK, t);                                                               \
    }                                                                                             \
    a += a0, b += b0, c += c0, d += d0, e += e0, f += f0, g += g0, h += h0;                       \
  }                                                                                               \
  state[0] = a, state[1] = b, state[2] = c, state[3] = d;                                         \
  state[4] = e, state[5] = f, state[6] = g, state[7] = h;                                         \
  WipeScratch(wk);
#define SHA512_STORE4(t, w)                                                                       \
  _mm256_store_si256(reinterpret_cast<__m256i *>(wk + (t)),                                        \
                     _mm256_add_epi64((w), _mm256_loadu_si256(reinterpret_cast<const __m256i *>(k + (t)))))
#define SHA512_WK(j) 0, wk[j]
#define SHA512_SCHEDULE4(NEXT, t)                                                                 \
  {                                                                                               \
    const __m256i n = NEXT(x0, x1, x2, x3);                                                       \
    SHA512_STORE4((t) + 16, n);                                                                   \
    x0 = x1;                                                                                      \
    x1 = x2;                                                                                      \
    x2 = x3;                                                                                      \
    x3 = n;                                                                                       \
  }

__attribute__((target("avx2,bmi,bmi2"))) void Sha512BlocksAvx2(uint64_t *state, const uint8_t *block,
                                                                size_t blocks) {
  SHA512_VECTOR_BLOCKS(NextFourWords)
}

// The same schedule on AVX-512VL in 256-bit registers: rotates and the
// three-way exclusive or are one instruction each, which leaves the rounds
// more of the processor.
#define OMBRIX_AVX512 __attribute__((target("avx512f,avx512vl,bmi,bmi2"), always_inline)) inline
OMBRIX_AVX512 __m256i SmallSigma0x4Avx512(__m256i x) {
  return _mm256_ternarylogic_epi64(_mm256_ror_epi64(x, 1), _mm256_ror_epi64(x, 8), _mm256_srli_epi64(x, 7), 0x96);
}
OMBRIX_AVX512 __m256i SmallSigma1x4Avx512(__m256i x) {
  return _mm256_ternarylogic_epi64(_mm256_ror_epi64(x, 19), _mm256_ror_epi64(x, 61), _mm256_srli_epi64(x, 6), 0x96);
}
OMBRIX_AVX512 __m256i NextFourWordsAvx512(__m256i x0, __m256i x1, __m256i x2, __m256i x3) {
  // Words 1 to 3 of x0 and word 0 of x1 (and so on) by one alignment each.
  const __m256i v = _mm256_add_epi64(_mm256_add_epi64(x0, SmallSigma0x4Avx512(_mm256_alignr_epi64(x1, x0, 1))),
                                     _mm256_alignr_epi64(x3, x2, 1));
  const __m256i lo = _mm256_add_epi64(v, SmallSigma1x4Avx512(_mm256_permute4x64_epi64(x3, 0xEE)));
  const __m256i hi = _mm256_add_epi64(v, SmallSigma1x4Avx512(_mm256_permute4x64_epi64(lo, 0x44)));
  return _mm256_blend_epi32(lo, hi, 0xF0);
}
#undef OMBRIX_AVX512

__attribute__((target("avx512f,avx512vl,bmi,bmi2"))) void Sha512BlocksAvx512(uint64_t *state, const uint8_t *block,
                                                                           size_t blocks) {
  SHA512_VECTOR_BLOCKS(NextFourWordsAvx512)
}
#undef SHA512_SCHEDULE4
#undef SHA512_WK
#undef SHA512_STORE4
#undef SHA512_VECTOR_BLOCKS

bool HasAvx512vl() {
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx512f") &&
                                                     __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("bmi"));
  return has;
}

bool HasAvx2() {
  // Initialised explicitly: the first call may come from a static constructor.
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi"));
  return has;
}
#endif
void Sha512BlocksPlain(uint64_t *state, const uint8_t *block, size_t blocks) { Sha512Blocks(state, block, blocks); }
} // namespace

#undef SHA512_ROUNDS8
#undef SHA512_ROUNDS4_SECOND
#undef SHA512_ROUNDS4_FIRST
#undef SHA512_ROUND
#undef SHA512_ADD_KW

std::vector<TSha512BlockPath> Sha512BlockPaths() {
  std::vector<TSha512BlockPath> paths{{"portable", Sha512BlocksPlain}};
#if defined(__x86_64__)
  if (HashCpuHasBmi2()) {
    paths.push_back({"BMI2", Sha512BlocksBmi2});
    if (HasAvx2()) paths.push_back({"AVX2", Sha512BlocksAvx2});
    if (HasAvx512vl()) paths.push_back({"AVX-512VL", Sha512BlocksAvx512});
  }
#endif
  return paths;
}

void THashSHA2_512Base::TransformBlock(const uint8_t *data, size_t, size_t index) {
  TransformBlocks(data + index, 1);
}

void THashSHA2_512Base::TransformBlocks(const uint8_t *data, size_t blocks) {
#if defined(__x86_64__)
  if (HashCpuHasBmi2() && HasAvx512vl()) {
    Sha512BlocksAvx512(State.data(), data, blocks);
    return;
  }
  if (HashCpuHasBmi2() && HasAvx2()) {
    Sha512BlocksAvx2(State.data(), data, blocks);
    return;
  }
  if (HashCpuHasBmi2()) {
    Sha512BlocksBmi2(State.data(), data, blocks);
    return;
  }
#endif
  Sha512BlocksPlain(State.data(), data, blocks);
}

} // namespace ombrix
