#include "crypto/AesTables.h"

namespace {

// Multiplication by x (02) in GF(2^8) modulo the AES polynomial 0x11b.
constexpr uint8_t XTime(uint8_t a) {
  return static_cast<uint8_t>((a << 1) ^ ((a & 0x80) != 0 ? 0x1b : 0));
}

constexpr uint8_t Multiply(uint8_t a, uint8_t b) {
  uint8_t product = 0;
  while (b != 0) {
    if ((b & 1) != 0) product = static_cast<uint8_t>(product ^ a);
    a = XTime(a);
    b = static_cast<uint8_t>(b >> 1);
  }
  return product;
}

constexpr uint8_t RotateByte(uint8_t b, int n) {
  return static_cast<uint8_t>((b << n) | (b >> (8 - n)));
}

constexpr uint32_t Column(uint8_t row0, uint8_t row1, uint8_t row2, uint8_t row3) {
  return uint32_t{row0} | uint32_t{row1} << 8 | uint32_t{row2} << 16 | uint32_t{row3} << 24;
}

constexpr uint32_t RotateWord(uint32_t w, int bits) { return (w << bits) | (w >> (32 - bits)); }

constexpr AesTableSet MakeTables() {
  AesTableSet t{};

  // Powers and logarithms to the base 03, a generator of the multiplicative group.
  uint8_t power[255]{};
  uint8_t logarithm[256]{};
  uint8_t p = 1;
  for (int i = 0; i < 255; ++i) {
    power[i] = p;
    logarithm[p] = static_cast<uint8_t>(i);
    p = Multiply(p, 3);
  }

  // FIPS-197 5.1.1: multiplicative inverse (0 maps to 0), then the affine
  // transform b ^ (b <<< 1) ^ (b <<< 2) ^ (b <<< 3) ^ (b <<< 4) ^ 63.
  for (int x = 0; x < 256; ++x) {
    const uint8_t inverse = x == 0 ? 0 : power[(255 - logarithm[x]) % 255];
    const uint8_t s =
        static_cast<uint8_t>(inverse ^ RotateByte(inverse, 1) ^ RotateByte(inverse, 2) ^
                             RotateByte(inverse, 3) ^ RotateByte(inverse, 4) ^ 0x63);
    t.Sbox[x] = s;
    t.InvSbox[s] = static_cast<uint8_t>(x);
  }

  for (int x = 0; x < 256; ++x) {
    const uint8_t s = t.Sbox[x];
    const uint8_t v = t.InvSbox[x];
    const uint8_t b = static_cast<uint8_t>(x);
    const uint32_t te = Column(Multiply(s, 2), s, s, Multiply(s, 3));
    const uint32_t td = Column(Multiply(v, 14), Multiply(v, 9), Multiply(v, 13), Multiply(v, 11));
    const uint32_t tks = Column(Multiply(b, 14), Multiply(b, 9), Multiply(b, 13), Multiply(b, 11));
    t.Te[0][x] = te;
    t.Td[0][x] = td;
    t.Tks[0][x] = tks;
    for (int r = 1; r < 4; ++r) {
      t.Te[r][x] = RotateWord(te, 8 * r);
      t.Td[r][x] = RotateWord(td, 8 * r);
      t.Tks[r][x] = RotateWord(tks, 8 * r);
    }
  }

  uint8_t rc = 1;
  for (uint32_t& word : t.Rcon) {
    word = rc;
    rc = XTime(rc);
  }
  return t;
}

}  // namespace

// Constant-initialised: the tables sit in read-only data, nothing runs at start-up.
constexpr AesTableSet AesTables = MakeTables();

// A few entries of FIPS-197 (figures 7 and 14) and of the classic tables.
static_assert(AesTables.Sbox[0x00] == 0x63 && AesTables.Sbox[0x53] == 0xed &&
              AesTables.Sbox[0xff] == 0x16);
static_assert(AesTables.InvSbox[0x00] == 0x52 && AesTables.InvSbox[0xed] == 0x53);
static_assert(AesTables.Te[0][0x00] == 0xa56363c6 && AesTables.Td[0][0x00] == 0x50a7f451);
static_assert(AesTables.Rcon[9] == 0x36 && AesTables.Rcon[29] == 0x91);
