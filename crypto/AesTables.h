#pragma once
// Lookup tables of the table-driven AES (FIPS-197), generated at compile time
// from the definitions of the standard (AesTables.cpp).
//
// Word convention: a 32-bit word holds a column of four consecutive state
// bytes, the byte of row 0 in its least significant 8 bits. With S = Sbox[x],
// InvS = InvSbox[x], products in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1 and
// rotl8 a left rotation of the word by 8 bits:
//   Te[0][x] = column (02*S, 01*S, 01*S, 03*S)       MixColumns of S in row 0
//   Td[0][x] = column (0e*InvS, 09*InvS, 0d*InvS, 0b*InvS)  InvMixColumns
//   Tks[0][x] = column (0e*x, 09*x, 0d*x, 0b*x)      InvMixColumns, no S-box
//   T[r][x] = rotl8^r(T[0][x]): the same byte standing in row r (r = 1..3)
//   Rcon[i] = x^i in GF(2^8) (01, 02, 04, ... 1b, 36, ...), held as a word
//             whose row-0 byte is the constant; 30 held, key expansion uses
//             at most the first 10.
#include <cstdint>

struct AesTableSet {
  uint8_t Sbox[256];
  uint8_t InvSbox[256];
  uint32_t Te[4][256];   // Te0..Te3: SubBytes and MixColumns of one byte
  uint32_t Td[4][256];   // Td0..Td3: InvSubBytes and InvMixColumns of one byte
  uint32_t Tks[4][256];  // InvMixColumns of one byte, for the decryption key schedule
  uint32_t Rcon[30];
};

extern const AesTableSet AesTables;
