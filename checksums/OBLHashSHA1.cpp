#include "checksums/OBLHashSHA1.h"

#include "checksums/OBLHashMD.h"
#include "checksums/OBLHashSHANI.h"

#include <algorithm>
#include <bit>

namespace ombrix {

void THashSHA0::Initialize() {
  std::copy_n(MDInitialValue, 5, State.begin());
  TBlockHash::Initialize();
}

void THashSHA0::Finish() { PadWithBitLength(8, true); }

THashLibByteArray THashSHA0::GetResult() {
  THashLibByteArray out(20);
  BigEndianCopy32(State.data(), 0, out.data(), 0, 20);
  return out;
}

void THashSHA0::Expand(uint32_t *w) {
  for (int t = 16; t < 80; ++t) w[t] = w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16];
}

void THashSHA1::Expand(uint32_t *w) {
  for (int t = 16; t < 80; ++t) w[t] = std::rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
}

void THashSHA1::TransformBlock(const uint8_t *data, size_t count, size_t index) {
  if (ShaNiEnabled()) {
    ShaNiSha1Block(State.data(), data + index);
    return;
  }
  THashSHA0::TransformBlock(data, count, index);
}

void THashSHA1::TransformBlocks(const uint8_t *data, size_t blocks) {
  if (ShaNiEnabled()) {
    ShaNiSha1Blocks(State.data(), data, blocks);
    return;
  }
  TBlockHash::TransformBlocks(data, blocks);
}

void THashSHA0::TransformBlock(const uint8_t *data, size_t, size_t index) {
  uint32_t w[80];
  BigEndianCopy32(data, index, w, 0, 64);
  Expand(w);
  uint32_t a = State[0], b = State[1], c = State[2], d = State[3], e = State[4];

  // Five steps per line with the working variables renamed, no copies.
#define S(a, b, c, d, e, f, k, t)                                   \
  e += std::rotl(a, 5) + (f) + k + w[t];                            \
  b = std::rotl(b, 30)
#define CH(b, c, d) (d ^ (b & (c ^ d)))
#define PAR(b, c, d) (b ^ c ^ d)
#define MAJ(b, c, d) ((b & c) | (d & (b | c)))
#define FIVE(F, K, t)                                               \
  S(a, b, c, d, e, F(b, c, d), K, t);                               \
  S(e, a, b, c, d, F(a, b, c), K, t + 1);                           \
  S(d, e, a, b, c, F(e, a, b), K, t + 2);                           \
  S(c, d, e, a, b, F(d, e, a), K, t + 3);                           \
  S(b, c, d, e, a, F(c, d, e), K, t + 4)
  FIVE(CH, 0x5A827999u, 0); FIVE(CH, 0x5A827999u, 5);
  FIVE(CH, 0x5A827999u, 10); FIVE(CH, 0x5A827999u, 15);
  FIVE(PAR, 0x6ED9EBA1u, 20); FIVE(PAR, 0x6ED9EBA1u, 25);
  FIVE(PAR, 0x6ED9EBA1u, 30); FIVE(PAR, 0x6ED9EBA1u, 35);
  FIVE(MAJ, 0x8F1BBCDCu, 40); FIVE(MAJ, 0x8F1BBCDCu, 45);
  FIVE(MAJ, 0x8F1BBCDCu, 50); FIVE(MAJ, 0x8F1BBCDCu, 55);
  FIVE(PAR, 0xCA62C1D6u, 60); FIVE(PAR, 0xCA62C1D6u, 65);
  FIVE(PAR, 0xCA62C1D6u, 70); FIVE(PAR, 0xCA62C1D6u, 75);
#undef FIVE
#undef MAJ
#undef PAR
#undef CH
#undef S

  AddToState(State.data(), a, b, c, d, e);
  WipeScratch(w);
}

} // namespace ombrix
