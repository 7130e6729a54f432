#include "checksums/OBLHashMD.h"

#include <algorithm>
#include <bit>

namespace ombrix {

THashMDBase::THashMDBase(int32_t stateWords, int32_t hashSize)
    : TBlockHash(hashSize, 64, -1), State(static_cast<size_t>(stateWords), 0) {}

void THashMDBase::Initialize() {
  std::copy_n(MDInitialValue, 4, State.begin());
  TBlockHash::Initialize();
}

void THashMDBase::Finish() { PadWithBitLength(8, false); }

THashLibByteArray THashMDBase::GetResult() {
  THashLibByteArray out(State.size() * 4);
  LittleEndianCopy32(State.data(), 0, out.data(), 0, out.size());
  return out;
}

namespace {
inline void LoadWords(const uint8_t *block, uint32_t *x) { LittleEndianCopy32(block, 0, x, 0, 64); }

// Forms with the fewest steps after x, the newest word: the rest is ready first.
inline uint32_t F4(uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); }
inline uint32_t G4(uint32_t x, uint32_t y, uint32_t z) { return (x & (y | z)) | (y & z); }
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t F5(uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); }
// (x & z) | (y & ~z) as a sum of its two disjoint halves: the half without x
// is ready before x, which leaves one AND on the chain through x.
inline uint32_t G5(uint32_t x, uint32_t y, uint32_t z) { return (y & ~z) + (x & z); }
inline uint32_t I5(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// The chaining value stays in registers from block to block.
void Md4Blocks(uint32_t *state, const uint8_t *data, size_t blocks) {
  uint32_t x[16];
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (; blocks > 0; --blocks, data += 64) {
    LoadWords(data, x);
    const uint32_t a0 = a, b0 = b, c0 = c, d0 = d;

#define R1(a, b, c, d, k, s) a = std::rotl(a + F4(b, c, d) + x[k], s)
#define R2(a, b, c, d, k, s) a = std::rotl(a + G4(b, c, d) + x[k] + 0x5A827999u, s)
#define R3(a, b, c, d, k, s) a = std::rotl(a + H(b, c, d) + x[k] + 0x6ED9EBA1u, s)
    R1(a, b, c, d, 0, 3); R1(d, a, b, c, 1, 7); R1(c, d, a, b, 2, 11); R1(b, c, d, a, 3, 19);
    R1(a, b, c, d, 4, 3); R1(d, a, b, c, 5, 7); R1(c, d, a, b, 6, 11); R1(b, c, d, a, 7, 19);
    R1(a, b, c, d, 8, 3); R1(d, a, b, c, 9, 7); R1(c, d, a, b, 10, 11); R1(b, c, d, a, 11, 19);
    R1(a, b, c, d, 12, 3); R1(d, a, b, c, 13, 7); R1(c, d, a, b, 14, 11); R1(b, c, d, a, 15, 19);

    R2(a, b, c, d, 0, 3); R2(d, a, b, c, 4, 5); R2(c, d, a, b, 8, 9); R2(b, c, d, a, 12, 13);
    R2(a, b, c, d, 1, 3); R2(d, a, b, c, 5, 5); R2(c, d, a, b, 9, 9); R2(b, c, d, a, 13, 13);
    R2(a, b, c, d, 2, 3); R2(d, a, b, c, 6, 5); R2(c, d, a, b, 10, 9); R2(b, c, d, a, 14, 13);
    R2(a, b, c, d, 3, 3); R2(d, a, b, c, 7, 5); R2(c, d, a, b, 11, 9); R2(b, c, d, a, 15, 13);

    R3(a, b, c, d, 0, 3); R3(d, a, b, c, 8, 9); R3(c, d, a, b, 4, 11); R3(b, c, d, a, 12, 15);
    R3(a, b, c, d, 2, 3); R3(d, a, b, c, 10, 9); R3(c, d, a, b, 6, 11); R3(b, c, d, a, 14, 15);
    R3(a, b, c, d, 1, 3); R3(d, a, b, c, 9, 9); R3(c, d, a, b, 5, 11); R3(b, c, d, a, 13, 15);
    R3(a, b, c, d, 3, 3); R3(d, a, b, c, 11, 9); R3(c, d, a, b, 7, 11); R3(b, c, d, a, 15, 15);
#undef R1
#undef R2
#undef R3
    a += a0;
    b += b0;
    c += c0;
    d += d0;
  }
  state[0] = a;
  state[1] = b;
  state[2] = c;
  state[3] = d;
  WipeScratch(x);
}

void Md5Blocks(uint32_t *state, const uint8_t *data, size_t blocks) {
  uint32_t x[16];
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (; blocks > 0; --blocks, data += 64) {
    LoadWords(data, x);
    const uint32_t a0 = a, b0 = b, c0 = c, d0 = d;

#define STEP(f, a, b, c, d, k, t, s) a = b + std::rotl(a + f(b, c, d) + x[k] + t, s)
    STEP(F5, a, b, c, d, 0, 0xD76AA478u, 7);   STEP(F5, d, a, b, c, 1, 0xE8C7B756u, 12);
    STEP(F5, c, d, a, b, 2, 0x242070DBu, 17);  STEP(F5, b, c, d, a, 3, 0xC1BDCEEEu, 22);
    STEP(F5, a, b, c, d, 4, 0xF57C0FAFu, 7);   STEP(F5, d, a, b, c, 5, 0x4787C62Au, 12);
    STEP(F5, c, d, a, b, 6, 0xA8304613u, 17);  STEP(F5, b, c, d, a, 7, 0xFD469501u, 22);
    STEP(F5, a, b, c, d, 8, 0x698098D8u, 7);   STEP(F5, d, a, b, c, 9, 0x8B44F7AFu, 12);
    STEP(F5, c, d, a, b, 10, 0xFFFF5BB1u, 17); STEP(F5, b, c, d, a, 11, 0x895CD7BEu, 22);
    STEP(F5, a, b, c, d, 12, 0x6B901122u, 7);  STEP(F5, d, a, b, c, 13, 0xFD987193u, 12);
    STEP(F5, c, d, a, b, 14, 0xA679438Eu, 17); STEP(F5, b, c, d, a, 15, 0x49B40821u, 22);

    STEP(G5, a, b, c, d, 1, 0xF61E2562u, 5);   STEP(G5, d, a, b, c, 6, 0xC040B340u, 9);
    STEP(G5, c, d, a, b, 11, 0x265E5A51u, 14); STEP(G5, b, c, d, a, 0, 0xE9B6C7AAu, 20);
    STEP(G5, a, b, c, d, 5, 0xD62F105Du, 5);   STEP(G5, d, a, b, c, 10, 0x02441453u, 9);
    STEP(G5, c, d, a, b, 15, 0xD8A1E681u, 14); STEP(G5, b, c, d, a, 4, 0xE7D3FBC8u, 20);
    STEP(G5, a, b, c, d, 9, 0x21E1CDE6u, 5);   STEP(G5, d, a, b, c, 14, 0xC33707D6u, 9);
    STEP(G5, c, d, a, b, 3, 0xF4D50D87u, 14);  STEP(G5, b, c, d, a, 8, 0x455A14EDu, 20);
    STEP(G5, a, b, c, d, 13, 0xA9E3E905u, 5);  STEP(G5, d, a, b, c, 2, 0xFCEFA3F8u, 9);
    STEP(G5, c, d, a, b, 7, 0x676F02D9u, 14);  STEP(G5, b, c, d, a, 12, 0x8D2A4C8Au, 20);

    STEP(H, a, b, c, d, 5, 0xFFFA3942u, 4);    STEP(H, d, a, b, c, 8, 0x8771F681u, 11);
    STEP(H, c, d, a, b, 11, 0x6D9D6122u, 16);  STEP(H, b, c, d, a, 14, 0xFDE5380Cu, 23);
    STEP(H, a, b, c, d, 1, 0xA4BEEA44u, 4);    STEP(H, d, a, b, c, 4, 0x4BDECFA9u, 11);
    STEP(H, c, d, a, b, 7, 0xF6BB4B60u, 16);   STEP(H, b, c, d, a, 10, 0xBEBFBC70u, 23);
    STEP(H, a, b, c, d, 13, 0x289B7EC6u, 4);   STEP(H, d, a, b, c, 0, 0xEAA127FAu, 11);
    STEP(H, c, d, a, b, 3, 0xD4EF3085u, 16);   STEP(H, b, c, d, a, 6, 0x04881D05u, 23);
    STEP(H, a, b, c, d, 9, 0xD9D4D039u, 4);    STEP(H, d, a, b, c, 12, 0xE6DB99E5u, 11);
    STEP(H, c, d, a, b, 15, 0x1FA27CF8u, 16);  STEP(H, b, c, d, a, 2, 0xC4AC5665u, 23);

    STEP(I5, a, b, c, d, 0, 0xF4292244u, 6);   STEP(I5, d, a, b, c, 7, 0x432AFF97u, 10);
    STEP(I5, c, d, a, b, 14, 0xAB9423A7u, 15); STEP(I5, b, c, d, a, 5, 0xFC93A039u, 21);
    STEP(I5, a, b, c, d, 12, 0x655B59C3u, 6);  STEP(I5, d, a, b, c, 3, 0x8F0CCC92u, 10);
    STEP(I5, c, d, a, b, 10, 0xFFEFF47Du, 15); STEP(I5, b, c, d, a, 1, 0x85845DD1u, 21);
    STEP(I5, a, b, c, d, 8, 0x6FA87E4Fu, 6);   STEP(I5, d, a, b, c, 15, 0xFE2CE6E0u, 10);
    STEP(I5, c, d, a, b, 6, 0xA3014314u, 15);  STEP(I5, b, c, d, a, 13, 0x4E0811A1u, 21);
    STEP(I5, a, b, c, d, 4, 0xF7537E82u, 6);   STEP(I5, d, a, b, c, 11, 0xBD3AF235u, 10);
    STEP(I5, c, d, a, b, 2, 0x2AD7D2BBu, 15);  STEP(I5, b, c, d, a, 9, 0xEB86D391u, 21);
#undef STEP
    a += a0;
    b += b0;
    c += c0;
    d += d0;
  }
  state[0] = a;
  state[1] = b;
  state[2] = c;
  state[3] = d;
  WipeScratch(x);
}

} // namespace

void THashMD4::TransformBlock(const uint8_t *data, size_t, size_t index) { Md4Blocks(State.data(), data + index, 1); }
void THashMD4::TransformBlocks(const uint8_t *data, size_t blocks) { Md4Blocks(State.data(), data, blocks); }
void THashMD5::TransformBlock(const uint8_t *data, size_t, size_t index) { Md5Blocks(State.data(), data + index, 1); }
void THashMD5::TransformBlocks(const uint8_t *data, size_t blocks) { Md5Blocks(State.data(), data, blocks); }

} // namespace ombrix
