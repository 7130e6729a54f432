#include "checksums/OBLHashCRC.h"

#include <stdexcept>

namespace ombrix {

namespace {
// Built during static initialisation, before any thread can hash.
const THashLibUInt32Array gCRC32Tables = THashCRC32Fast::BuildTableSet(0xEDB88320u);
const THashLibUInt32Array gCRC32CTables = THashCRC32Fast::BuildTableSet(0x82F63B78u);
} // namespace

const THashLibUInt32Array &CRC32Tables() { return gCRC32Tables; }
const THashLibUInt32Array &CRC32CTables() { return gCRC32CTables; }

// ---- Adler-32 ----

void THashAdler32::Initialize() {
  A = 1;
  B = 0;
}

void THashAdler32::TransformBytes(const uint8_t *data, size_t index, size_t count) {
  // 3800 bytes per run keep both sums far below 2^31 before the modulus.
  const uint8_t *p = data + index;
  uint32_t a = A, b = B;
  while (count > 0) {
    size_t run = count < 3800 ? count : 3800;
    count -= run;
    while (run--) {
      a += *p++;
      b += a;
    }
    a %= 65521;
    b %= 65521;
  }
  A = a;
  B = b;
}

IHashDigestRef THashAdler32::TransformFinal() {
  IHashDigestRef r = THashResult::CreateFromUInt32((B << 16) | A);
  Initialize();
  return r;
}

// ---- parametrised CRC ----

THashCRC::THashCRC(int32_t width, uint64_t polynomial, uint64_t init, bool reflectIn, bool reflectOut,
                   uint64_t xorOut, uint64_t check, bool swapResultBytes)
    : THashBase(-1, -1), Width(width), Polynomial(polynomial), Init(init), XorOut(xorOut),
      Check(check), ReflectIn(reflectIn), ReflectOut(reflectOut), SwapResultBytes(swapResultBytes) {
  if (width < 3 || width > 64) throw std::invalid_argument("CRC width must be 3 to 64 bits");
  // The digest is the smallest of 1, 2, 4 or 8 bytes that holds the value
  // (width 8 keeps two bytes, as the CRC-16 forms).
  SetHashSize(width < 8 ? 1 : width <= 16 ? 2 : width <= 32 ? 4 : 8);
  SetBlockSize(1);
}

bool THashCRC::SetWidth(int32_t value) {
  if (value < 3 || value > 64) return false;
  if (value != Width) TableGenerated = false;
  Width = value;
  SetHashSize(value < 8 ? 1 : value <= 16 ? 2 : value <= 32 ? 4 : 8);
  return true;
}

void THashCRC::SetPolynomial(uint64_t value) {
  if (value != Polynomial) TableGenerated = false;
  Polynomial = value;
}

void THashCRC::SetReflectIn(bool value) {
  if (value != ReflectIn) TableGenerated = false;
  ReflectIn = value;
}

uint64_t THashCRC::Reflect(uint64_t value, int32_t bits) {
  uint64_t r = 0;
  for (int32_t i = 0; i < bits; ++i) {
    r = (r << 1) | (value & 1);
    value >>= 1;
  }
  return r;
}

void THashCRC::Initialize() {
  Mask = (((uint64_t(1) << (Width - 1)) - 1) << 1) | 1;
  TopBit = uint64_t(1) << (Width - 1);
  Register = Init;
  if (Width >= 8) {
    if (!TableGenerated) GenerateTable();
    if (ReflectIn) Register = Reflect(Register, Width);
  }
}

void THashCRC::GenerateTable() {
  Table.assign(256, 0);
  for (uint64_t i = 0; i < 256; ++i) {
    uint64_t r = ReflectIn ? Reflect(i, 8) : i;
    r <<= Width - 8;
    for (int k = 0; k < 8; ++k) {
      const bool top = (r & TopBit) != 0;
      r <<= 1;
      if (top) r ^= Polynomial;
    }
    if (ReflectIn) r = Reflect(r, Width);
    Table[i] = r & Mask;
  }
  TableGenerated = true;
}

void THashCRC::TransformBytes(const uint8_t *data, size_t index, size_t count) {
  if (count == 0) return;
  if (Width < 8) UpdateBitwise(data, count, index);
  else UpdateByTable(data, count, index);
}

void THashCRC::UpdateBitwise(const uint8_t *data, size_t count, size_t index) {
  for (size_t i = 0; i < count; ++i) {
    uint64_t c = data[index + i];
    if (ReflectIn) c = Reflect(c, 8);
    for (uint64_t bit = 0x80; bit != 0; bit >>= 1) {
      uint64_t h = Register & TopBit;
      Register <<= 1;
      if (c & bit) h ^= TopBit;
      if (h != 0) Register ^= Polynomial;
    }
  }
}

void THashCRC::UpdateByTable(const uint8_t *data, size_t count, size_t index) {
  const uint8_t *p = data + index;
  const uint64_t *table = Table.data();
  uint64_t reg = Register;
  if (ReflectIn) {
    for (size_t i = 0; i < count; ++i) reg = (reg >> 8) ^ table[(reg ^ p[i]) & 0xFF];
  } else {
    const int shift = Width - 8;
    for (size_t i = 0; i < count; ++i) reg = (reg << 8) ^ table[((reg >> shift) ^ p[i]) & 0xFF];
  }
  Register = reg;
}

IHashDigestRef THashCRC::TransformFinal() {
  if (Width >= 8 ? ReflectIn != ReflectOut : ReflectOut) Register = Reflect(Register, Width);
  Register = (Register ^ XorOut) & Mask;
  IHashDigestRef r;
  switch (GetHashSize()) {
  case 1:
    r = THashResult::CreateFromUInt8(uint8_t(Register));
    break;
  case 2: {
    uint16_t v = uint16_t(Register);
    r = THashResult::CreateFromUInt16(SwapResultBytes ? __builtin_bswap16(v) : v);
    break;
  }
  case 4: {
    uint32_t v = uint32_t(Register);
    r = THashResult::CreateFromUInt32(SwapResultBytes ? __builtin_bswap32(v) : v);
    break;
  }
  default: {
    uint64_t v = Register;
    r = THashResult::CreateFromUInt64(SwapResultBytes ? __builtin_bswap64(v) : v);
    break;
  }
  }
  Initialize();
  return r;
}

// ---- slicing-by-16 CRC-32 ----

THashLibUInt32Array THashCRC32Fast::BuildTableSet(uint32_t polynomial) {
  THashLibUInt32Array t(4096);
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (uint32_t j = 0; j < 16; ++j) {
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ ((c & 1) ? polynomial : 0);
      t[j * 256 + i] = c;
    }
  }
  return t;
}

void THashCRC32Fast::UpdateCRC(const THashLibUInt32Array &tables, const uint8_t *data, size_t index,
                               size_t count) {
  const uint32_t *T = tables.data();
  const uint8_t *p = data + index;
  uint32_t c = ~CurrentCRC;
  while (count >= 16) {
    c = T[15 * 256 + ((p[0] ^ c) & 0xFF)] ^ T[14 * 256 + ((p[1] ^ (c >> 8)) & 0xFF)] ^
        T[13 * 256 + ((p[2] ^ (c >> 16)) & 0xFF)] ^ T[12 * 256 + ((p[3] ^ (c >> 24)) & 0xFF)] ^
        T[11 * 256 + p[4]] ^ T[10 * 256 + p[5]] ^ T[9 * 256 + p[6]] ^ T[8 * 256 + p[7]] ^
        T[7 * 256 + p[8]] ^ T[6 * 256 + p[9]] ^ T[5 * 256 + p[10]] ^ T[4 * 256 + p[11]] ^
        T[3 * 256 + p[12]] ^ T[2 * 256 + p[13]] ^ T[1 * 256 + p[14]] ^ T[p[15]];
    p += 16;
    count -= 16;
  }
  while (count--) c = (c >> 8) ^ T[(c ^ *p++) & 0xFF];
  CurrentCRC = ~c;
}

IHashDigestRef THashCRC32Fast::TransformFinal() {
  IHashDigestRef r = THashResult::CreateFromUInt32(CurrentCRC);
  Initialize();
  return r;
}

void THashCRC32_PKZIP::TransformBytes(const uint8_t *data, size_t index, size_t count) {
  if (count == 0) return;
  UpdateCRC(CRC32Tables(), data, index, count);
}

IHashDigestRef THashCRC32_PKZIP_REVERSED::TransformFinal() {
  IHashDigestRef r = THashResult::CreateFromUInt32(__builtin_bswap32(CurrentCRC));
  Initialize();
  return r;
}

} // namespace ombrix
