#pragma once
// The MD4 line: shared padding and digest layout, MD4 (RFC 1320) and MD5 (RFC 1321).
#include "checksums/OBLHashBase.h"

namespace ombrix {

// The MD4 line's starting words; SHA-0/-1 and RIPEMD-160/-320 add the fifth.
inline constexpr uint32_t MDInitialValue[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};

class THashMDBase : public TBlockHash {
public:
  THashMDBase(int32_t stateWords, int32_t hashSize);
  void Initialize() override;

protected:
  // Length field least significant byte first, as both RFCs have it.
  void Finish() override;
  THashLibByteArray GetResult() override;

  THashLibUInt32Array State;
};

class THashMD4 : public THashMDBase {
public:
  THashMD4() : THashMDBase(4, 16) {}
  std::string GetName() const override { return "THashMD4"; }

protected:
  void TransformBlock(const uint8_t *data, size_t count, size_t index) override;
  void TransformBlocks(const uint8_t *data, size_t blocks) override;
};

class THashMD5 : public THashMDBase {
public:
  THashMD5() : THashMDBase(4, 16) {}
  std::string GetName() const override { return "THashMD5"; }

protected:
  void TransformBlock(const uint8_t *data, size_t count, size_t index) override;
  void TransformBlocks(const uint8_t *data, size_t blocks) override;
};

} // namespace ombrix
