#pragma once
// SHA-0 (FIPS 180, 1993) and SHA-1 (FIPS 180-4); they differ only in the
// expansion of the message schedule.
#include "checksums/OBLHashBase.h"

namespace ombrix {

class THashSHA0 : public TBlockHash {
public:
  THashSHA0() : TBlockHash(20, 64, -1), State(5, 0) {}
  std::string GetName() const override { return "THashSHA0"; }
  void Initialize() override;

protected:
  void Finish() override;
  void TransformBlock(const uint8_t *data, size_t count, size_t index) override;
  THashLibByteArray GetResult() override;
  // Fills w[16..79] from the block words w[0..15].
  virtual void Expand(uint32_t *w);

  THashLibUInt32Array State;
};

class THashSHA1 : public THashSHA0 {
public:
  std::string GetName() const override { return "THashSHA1"; }

protected:
  void Expand(uint32_t *w) override;
  void TransformBlock(const uint8_t *data, size_t count, size_t index) override;
  void TransformBlocks(const uint8_t *data, size_t blocks) override;
};

// True when processor-specific code serves SHA-1/SHA-256 (SHA extensions) or
// SHA-384/SHA-512 (BMI2, with AVX2 or AVX-512VL) and SHA-3 (BMI2); the
// digests are those of the portable code.
bool HashUsesCpuExtensions();
// Tests and benchmarks switch them off to compare with the portable code.
void SetHashCpuExtensionsAllowed(bool allowed);

} // namespace ombrix
