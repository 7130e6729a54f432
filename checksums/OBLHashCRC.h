#pragma once
// Checksums that take bytes as they come: Adler-32, the parametrised CRC and
// the table-driven CRC-32 forms.
#include "checksums/OBLHashBase.h"

namespace ombrix {

// Adler-32 of RFC 1950.
class THashAdler32 : public THashBase {
public:
  THashAdler32() : THashBase(4, 1) {}
  std::string GetName() const override { return "THashAdler32"; }
  using THashBase::TransformBytes;
  void TransformBytes(const uint8_t *data, size_t index, size_t count) override;
  void Initialize() override;
  IHashDigestRef TransformFinal() override;

private:
  uint32_t A = 1;
  uint32_t B = 0;
};

// A CRC of 3 to 64 bits in the width/poly/init/refin/refout/xorout model of the
// CRC catalogues. The constructor throws std::invalid_argument for any other width.
class THashCRC : public THashBase {
public:
  THashCRC(int32_t width, uint64_t polynomial, uint64_t init, bool reflectIn, bool reflectOut,
           uint64_t xorOut, uint64_t check, bool swapResultBytes);
  std::string GetName() const override { return "THashCRC"; }
  using THashBase::TransformBytes;
  void TransformBytes(const uint8_t *data, size_t index, size_t count) override;
  void Initialize() override;
  IHashDigestRef TransformFinal() override;

  static uint64_t Reflect(uint64_t value, int32_t bits);

  int32_t GetWidth() const { return Width; }
  uint64_t GetPolynomial() const { return Polynomial; }
  uint64_t GetInit() const { return Init; }
  bool GetReflectIn() const { return ReflectIn; }
  bool GetReflectOut() const { return ReflectOut; }
  uint64_t GetXorOut() const { return XorOut; }
  uint64_t GetMask() const { return Mask; }
  // Each setter takes effect at the next Initialize; a changed parameter
  // drops the lookup table, which is then built anew. A width outside 3 to 64
  // is refused (false) and changes nothing.
  bool SetWidth(int32_t value);
  void SetPolynomial(uint64_t value);
  void SetInit(uint64_t value) { Init = value; }
  void SetReflectIn(bool value);
  void SetReflectOut(bool value) { ReflectOut = value; }
  void SetXorOut(uint64_t value) { XorOut = value; }
  // The catalogue check value is kept with the parameters, never compared.
  void SetCheck(uint64_t value) { Check = value; }

private:
  void GenerateTable();
  void UpdateBitwise(const uint8_t *data, size_t count, size_t index);
  void UpdateByTable(const uint8_t *data, size_t count, size_t index);

  int32_t Width;
  uint64_t Polynomial;
  uint64_t Init;
  uint64_t XorOut;
  uint64_t Check;
  uint64_t Mask = 0;
  uint64_t TopBit = 0;
  uint64_t Register = 0;
  bool ReflectIn;
  bool ReflectOut;
  bool TableGenerated = false;
  bool SwapResultBytes;
  THashLibUInt64Array Table;
};

// CRC-32/BZIP2 with the four result bytes least significant first.
class THashCRC32_BZIP2_REVERSED : public THashCRC {
public:
  THashCRC32_BZIP2_REVERSED()
      : THashCRC(32, 0x04C11DB7, 0xFFFFFFFF, false, false, 0xFFFFFFFF, 0xFC891918, true) {}
  std::string GetName() const override { return "THashCRC32_BZIP2_REVERSED"; }
};

// Reflected CRC-32 by slicing-by-16 over a set of 16 tables.
class THashCRC32Fast : public THashBase {
public:
  THashCRC32Fast() : THashBase(4, 1) {}
  void Initialize() override { CurrentCRC = 0; }
  IHashDigestRef TransformFinal() override;
  uint32_t GetCurrentCRC() const { return CurrentCRC; }

  // 16 tables of 256 entries for a reflected 32-bit polynomial.
  static THashLibUInt32Array BuildTableSet(uint32_t polynomial);

protected:
  void UpdateCRC(const THashLibUInt32Array &tables, const uint8_t *data, size_t index, size_t count);
  uint32_t CurrentCRC = 0;
};

// CRC-32 of zip (CRC-32/ISO-HDLC), most significant byte first.
class THashCRC32_PKZIP : public THashCRC32Fast {
public:
  std::string GetName() const override { return "THashCRC32_PKZIP"; }
  using THashBase::TransformBytes;
  void TransformBytes(const uint8_t *data, size_t index, size_t count) override;
};

// The zip CRC-32 with its four result bytes least significant first.
class THashCRC32_PKZIP_REVERSED : public THashCRC32_PKZIP {
public:
  std::string GetName() const override { return "THashCRC32_PKZIP_REVERSED"; }
  IHashDigestRef TransformFinal() override;
};

// The table sets, built once at program start and only read afterwards.
const THashLibUInt32Array &CRC32Tables();
const THashLibUInt32Array &CRC32CTables();

} // namespace ombrix
