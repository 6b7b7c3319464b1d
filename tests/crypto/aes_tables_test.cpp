// The lookup tables against FIPS-197, recomputed here from the definitions
// by other means than AesTables.cpp uses (inverse by search rather than by
// logarithms, the affine transform bit by bit as in equation 5.1).
#include <gtest/gtest.h>

#include <cstdint>

#include "crypto/AesTables.h"

namespace {

// FIPS-197 4.2: multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1, bit by bit.
uint8_t GfMultiply(uint8_t a, uint8_t b) {
  unsigned product = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if ((b >> bit) & 1) product ^= unsigned{a} << bit;
  }
  for (int bit = 14; bit >= 8; --bit) {
    if ((product >> bit) & 1) product ^= 0x11bu << (bit - 8);
  }
  return static_cast<uint8_t>(product);
}

uint8_t GfInverse(uint8_t a) {
  if (a == 0) return 0;
  for (unsigned b = 1; b < 256; ++b) {
    if (GfMultiply(a, static_cast<uint8_t>(b)) == 1) return static_cast<uint8_t>(b);
  }
  ADD_FAILURE() << "no inverse";
  return 0;
}

// FIPS-197 equation 5.1: b'_i = b_i ^ b_(i+4) ^ b_(i+5) ^ b_(i+6) ^ b_(i+7) ^ c_i, c = 0x63.
uint8_t Affine(uint8_t b) {
  unsigned out = 0;
  for (int i = 0; i < 8; ++i) {
    const unsigned bit = ((b >> i) ^ (b >> ((i + 4) % 8)) ^ (b >> ((i + 5) % 8)) ^
                          (b >> ((i + 6) % 8)) ^ (b >> ((i + 7) % 8)) ^ (0x63 >> i)) &
                         1;
    out |= bit << i;
  }
  return static_cast<uint8_t>(out);
}

// A column, row 0 in the least significant byte, with the byte standing in row `row`.
uint32_t ColumnWithByteInRow(const uint8_t coefficients[4], uint8_t value, int row) {
  uint32_t word = 0;
  for (int i = 0; i < 4; ++i) {
    // Multiplying a column holding only `value` in row `row` by the circulant
    // MixColumns matrix: output row i gets coefficient[(i - row) mod 4] * value.
    const uint8_t product = GfMultiply(coefficients[(i - row + 4) % 4], value);
    word |= uint32_t{product} << (8 * i);
  }
  return word;
}

struct Reference {
  uint8_t sbox[256];
  uint8_t invSbox[256];
  Reference() {
    for (int x = 0; x < 256; ++x) sbox[x] = Affine(GfInverse(static_cast<uint8_t>(x)));
    for (int x = 0; x < 256; ++x) invSbox[sbox[x]] = static_cast<uint8_t>(x);
  }
};

const Reference& Ref() {
  static const Reference reference;
  return reference;
}

// The first column of the MixColumns matrix, a(x) = {03}x^3 + {01}x^2 + {01}x + {02}.
constexpr uint8_t kMix[4] = {0x02, 0x01, 0x01, 0x03};
// The first column of InvMixColumns, a^-1(x) = {0b}x^3 + {0d}x^2 + {09}x + {0e}.
constexpr uint8_t kInvMix[4] = {0x0e, 0x09, 0x0d, 0x0b};

TEST(AesTables, SboxAndInverse) {
  // Spot checks against FIPS-197 figures 7 and 14 as well.
  EXPECT_EQ(AesTables.Sbox[0x53], 0xed);
  EXPECT_EQ(AesTables.InvSbox[0x53], 0x50);
  for (int x = 0; x < 256; ++x) {
    EXPECT_EQ(AesTables.Sbox[x], Ref().sbox[x]) << "x = " << x;
    EXPECT_EQ(AesTables.InvSbox[x], Ref().invSbox[x]) << "x = " << x;
  }
}

TEST(AesTables, EncryptionTables) {
  for (int row = 0; row < 4; ++row) {
    for (int x = 0; x < 256; ++x) {
      EXPECT_EQ(AesTables.Te[row][x], ColumnWithByteInRow(kMix, Ref().sbox[x], row))
          << "Te" << row << "[" << x << "]";
    }
  }
}

TEST(AesTables, DecryptionTables) {
  for (int row = 0; row < 4; ++row) {
    for (int x = 0; x < 256; ++x) {
      EXPECT_EQ(AesTables.Td[row][x], ColumnWithByteInRow(kInvMix, Ref().invSbox[x], row))
          << "Td" << row << "[" << x << "]";
    }
  }
}

TEST(AesTables, KeyScheduleInvMixColumnsTables) {
  for (int row = 0; row < 4; ++row) {
    for (int x = 0; x < 256; ++x) {
      EXPECT_EQ(AesTables.Tks[row][x], ColumnWithByteInRow(kInvMix, static_cast<uint8_t>(x), row))
          << "Tks" << row << "[" << x << "]";
    }
  }
}

TEST(AesTables, RoundConstants) {
  // FIPS-197 5.2: Rcon[i] = [x^(i-1), 00, 00, 00], powers of x = {02}.
  uint8_t power = 1;
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(AesTables.Rcon[i], uint32_t{power}) << "i = " << i;
    power = GfMultiply(power, 2);
  }
  EXPECT_EQ(AesTables.Rcon[8], 0x1bu);
  EXPECT_EQ(AesTables.Rcon[9], 0x36u);
}

}  // namespace
