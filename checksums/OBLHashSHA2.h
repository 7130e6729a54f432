#pragma once
// The SHA-2 family of FIPS 180-4: SHA-224 and SHA-256 on 32-bit words, SHA-384
// and SHA-512 on 64-bit words.
#include "checksums/OBLHashBase.h"

namespace ombrix {

class THashSHA2_256Base : public TBlockHash {
public:
  THashSHA2_256Base(int32_t hashSize, const uint32_t *initialValue)
      : TBlockHash(hashSize, 64, -1), State(8, 0), InitialValue(initialValue) {}
  void Initialize() override;

protected:
  void Finish() override;
  void TransformBlock(const uint8_t *data, size_t count, size_t index) override;
  void TransformBlocks(const uint8_t *data, size_t blocks) override;
  // The first HashSize bytes of the state.
  THashLibByteArray GetResult() override;

  THashLibUInt32Array State;
  const uint32_t *InitialValue;
};

class THashSHA2_224 : public THashSHA2_256Base {
public:
  THashSHA2_224();
  std::string GetName() const override { return "THashSHA2_224"; }
};

class THashSHA2_256 : public THashSHA2_256Base {
public:
  THashSHA2_256();
  std::string GetName() const override { return "THashSHA2_256"; }
};

class THashSHA2_512Base : public TBlockHash {
public:
  THashSHA2_512Base(int32_t hashSize, const uint64_t *initialValue)
      : TBlockHash(hashSize, 128, -1), State(8, 0), InitialValue(initialValue) {}
  void Initialize() override;

protected:
  void Finish() override;
  void TransformBlock(const uint8_t *data, size_t count, size_t index) override;
  void TransformBlocks(const uint8_t *data, size_t blocks) override;
  THashLibByteArray GetResult() override;

  THashLibUInt64Array State;
  const uint64_t *InitialValue;
};

class THashSHA2_384 : public THashSHA2_512Base {
public:
  THashSHA2_384();
  std::string GetName() const override { return "THashSHA2_384"; }
};

class THashSHA2_512 : public THashSHA2_512Base {
public:
  THashSHA2_512();
  std::string GetName() const override { return "THashSHA2_512"; }
};

} // namespace ombrix
