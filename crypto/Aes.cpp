#include "crypto/Aes.h"

#include <cstring>

#include "crypto/AesDispatch.h"
#include "crypto/AesHardware.h"
#include "crypto/AesTables.h"
#include "platform/runtime/SecureZero.h"

AesContextData AesContext;

namespace {

// Loads and stores of little-endian words; memcpy keeps them free of alignment
// and aliasing problems and compiles to one move.
inline uint32_t Load32(const uint8_t* p) {
  uint32_t w;
  std::memcpy(&w, p, 4);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  w = __builtin_bswap32(w);
#endif
  return w;
}

inline void Store32(uint8_t* p, uint32_t w) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  w = __builtin_bswap32(w);
#endif
  std::memcpy(p, &w, 4);
}

inline uint8_t Byte0(uint32_t w) { return static_cast<uint8_t>(w); }
inline uint8_t Byte1(uint32_t w) { return static_cast<uint8_t>(w >> 8); }
inline uint8_t Byte2(uint32_t w) { return static_cast<uint8_t>(w >> 16); }
inline uint8_t Byte3(uint32_t w) { return static_cast<uint8_t>(w >> 24); }

// SubWord of FIPS-197 5.2.
inline uint32_t SubWord(uint32_t w) {
  const uint8_t* s = AesTables.Sbox;
  return uint32_t{s[Byte0(w)]} | uint32_t{s[Byte1(w)]} << 8 | uint32_t{s[Byte2(w)]} << 16 |
         uint32_t{s[Byte3(w)]} << 24;
}

// InvMixColumns of one column word.
inline uint32_t InvMixColumn(uint32_t w) {
  return AesTables.Tks[0][Byte0(w)] ^ AesTables.Tks[1][Byte1(w)] ^ AesTables.Tks[2][Byte2(w)] ^
         AesTables.Tks[3][Byte3(w)];
}

// One block state as four column words.
struct State {
  uint32_t c0, c1, c2, c3;
};

inline State LoadState(const uint8_t* p) {
  return {Load32(p), Load32(p + 4), Load32(p + 8), Load32(p + 12)};
}

inline void StoreState(uint8_t* p, const State& s) {
  Store32(p, s.c0);
  Store32(p + 4, s.c1);
  Store32(p + 8, s.c2);
  Store32(p + 12, s.c3);
}

inline State Xor(const State& a, const State& b) {
  return {a.c0 ^ b.c0, a.c1 ^ b.c1, a.c2 ^ b.c2, a.c3 ^ b.c3};
}

inline State XorRoundKey(const State& s, const uint32_t* k) {
  return {s.c0 ^ k[0], s.c1 ^ k[1], s.c2 ^ k[2], s.c3 ^ k[3]};
}

// One output column of an encryption round. XORed as a tree, round key
// first, its five terms take two steps after the last lookup instead of
// four; CBC encryption waits for every round, so that is most of its time.
// The empty asm keeps the compiler from chaining the XORs again.
inline uint32_t EncryptColumn(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t k) {
  uint32_t left = (a ^ k) ^ b;
  uint32_t right = c ^ d;
#if defined(__GNUC__)
  __asm__("" : "+r"(left), "+r"(right));
#endif
  return left ^ right;
}

// A regular round: each output column is the XOR of the four table words of
// the bytes that ShiftRows brings into it (row r from column c + r), and the
// round key.
inline State EncryptRound(const State& s, const uint32_t* k) {
  const auto& te = AesTables.Te;
  return {EncryptColumn(te[0][Byte0(s.c0)], te[1][Byte1(s.c1)], te[2][Byte2(s.c2)],
                        te[3][Byte3(s.c3)], k[0]),
          EncryptColumn(te[0][Byte0(s.c1)], te[1][Byte1(s.c2)], te[2][Byte2(s.c3)],
                        te[3][Byte3(s.c0)], k[1]),
          EncryptColumn(te[0][Byte0(s.c2)], te[1][Byte1(s.c3)], te[2][Byte2(s.c0)],
                        te[3][Byte3(s.c1)], k[2]),
          EncryptColumn(te[0][Byte0(s.c3)], te[1][Byte1(s.c0)], te[2][Byte2(s.c1)],
                        te[3][Byte3(s.c2)], k[3])};
}

// The last round: SubBytes and ShiftRows byte by byte, then the round key.
inline uint32_t SubShiftColumn(const uint8_t* box, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return uint32_t{box[Byte0(a)]} | uint32_t{box[Byte1(b)]} << 8 | uint32_t{box[Byte2(c)]} << 16 |
         uint32_t{box[Byte3(d)]} << 24;
}

inline State EncryptLastRound(const State& s, const uint32_t* k) {
  const uint8_t* box = AesTables.Sbox;
  return {SubShiftColumn(box, s.c0, s.c1, s.c2, s.c3) ^ k[0],
          SubShiftColumn(box, s.c1, s.c2, s.c3, s.c0) ^ k[1],
          SubShiftColumn(box, s.c2, s.c3, s.c0, s.c1) ^ k[2],
          SubShiftColumn(box, s.c3, s.c0, s.c1, s.c2) ^ k[3]};
}

// The rounds of the equivalent inverse cipher: InvShiftRows takes row r from
// column c - r.
inline State DecryptRound(const State& s, const uint32_t* k) {
  const auto& td = AesTables.Td;
  return {td[0][Byte0(s.c0)] ^ td[1][Byte1(s.c3)] ^ td[2][Byte2(s.c2)] ^ td[3][Byte3(s.c1)] ^ k[0],
          td[0][Byte0(s.c1)] ^ td[1][Byte1(s.c0)] ^ td[2][Byte2(s.c3)] ^ td[3][Byte3(s.c2)] ^ k[1],
          td[0][Byte0(s.c2)] ^ td[1][Byte1(s.c1)] ^ td[2][Byte2(s.c0)] ^ td[3][Byte3(s.c3)] ^ k[2],
          td[0][Byte0(s.c3)] ^ td[1][Byte1(s.c2)] ^ td[2][Byte2(s.c1)] ^ td[3][Byte3(s.c0)] ^ k[3]};
}

inline State DecryptLastRound(const State& s, const uint32_t* k) {
  const uint8_t* box = AesTables.InvSbox;
  return {SubShiftColumn(box, s.c0, s.c3, s.c2, s.c1) ^ k[0],
          SubShiftColumn(box, s.c1, s.c0, s.c3, s.c2) ^ k[1],
          SubShiftColumn(box, s.c2, s.c1, s.c0, s.c3) ^ k[2],
          SubShiftColumn(box, s.c3, s.c2, s.c1, s.c0) ^ k[3]};
}

// FIPS-197 5.1 with encryption rows 0 to Nr.
inline State Encrypt(State s) {
  const uint32_t(*rk)[8] = AesContext.encryptionKeys;
  const int rounds = AesContext.rounds;
  s = XorRoundKey(s, rk[0]);
  for (int r = 1; r < rounds; ++r) s = EncryptRound(s, rk[r]);
  return EncryptLastRound(s, rk[rounds]);
}

// FIPS-197 5.3.5 with decryption rows Nr down to 0.
inline State Decrypt(State s) {
  const uint32_t(*dk)[8] = AesContext.decryptionKeys;
  const int rounds = AesContext.rounds;
  s = XorRoundKey(s, dk[rounds]);
  for (int r = rounds - 1; r > 0; --r) s = DecryptRound(s, dk[r]);
  return DecryptLastRound(s, dk[0]);
}

// Two independent blocks side by side: CBC decryption can overlap them,
// which keeps more table lookups in flight than one block's dependency chain.
inline void Decrypt2(State& a, State& b) {
  const uint32_t(*dk)[8] = AesContext.decryptionKeys;
  const int rounds = AesContext.rounds;
  a = XorRoundKey(a, dk[rounds]);
  b = XorRoundKey(b, dk[rounds]);
  for (int r = rounds - 1; r > 0; --r) {
    a = DecryptRound(a, dk[r]);
    b = DecryptRound(b, dk[r]);
  }
  a = DecryptLastRound(a, dk[0]);
  b = DecryptLastRound(b, dk[0]);
}

// The partial tail of both directions: chaining vector := E_K(chaining
// vector), then its first t bytes are XORed into the tail.
void CipherTail(uint8_t* tail, uint32_t t) {
  AesEncryptBlock(AesContext.chainingVector, AesContext.chainingVector);
  for (uint32_t i = 0; i < t; ++i) {
    tail[i] = static_cast<uint8_t>(tail[i] ^ AesContext.chainingVector[i]);
  }
}

}  // namespace

void AesClear() {
  AesContext.rounds = 0;
  SecureZero(AesContext.encryptionKeys, sizeof AesContext.encryptionKeys);
  SecureZero(AesContext.decryptionKeys, sizeof AesContext.decryptionKeys);
  SecureFill(AesContext.startVector, 0xFF, sizeof AesContext.startVector);
  SecureFill(AesContext.chainingVector, 0xFF, sizeof AesContext.chainingVector);
}

void AesSetKey(const uint8_t* key, size_t length) {
  // 1. The first L = min(length, 32) bytes, zero-filled to 32.
  const size_t used = length < 32 ? length : 32;
  uint8_t workKey[32] = {};
  if (used > 0) std::memcpy(workKey, key, used);

  // 2. Key size by L.
  int nk;
  int nr;
  if (used <= 16) {
    nk = 4;
    nr = 10;
  } else if (used <= 24) {
    nk = 6;
    nr = 12;
  } else {
    nk = 8;
    nr = 14;
  }

  // 3. FIPS-197 5.2 key expansion into w[0 .. 4 (Nr + 1) - 1]. In the word
  // convention RotWord ([a0 a1 a2 a3] -> [a1 a2 a3 a0]) is a right rotation
  // by 8 bits, and Rcon's word has its constant in the low byte.
  uint32_t w[4 * 15];
  for (int i = 0; i < nk; ++i) w[i] = Load32(workKey + 4 * i);
  const int total = 4 * (nr + 1);
  for (int i = nk; i < total; ++i) {
    uint32_t temp = w[i - 1];
    if (i % nk == 0) {
      temp = SubWord((temp >> 8) | (temp << 24)) ^ AesTables.Rcon[i / nk - 1];
    } else if (nk > 6 && i % nk == 4) {
      temp = SubWord(temp);
    }
    w[i] = w[i - nk] ^ temp;
  }

  // Rows beyond Nr and words 4 to 7 of every row stay zero, whatever an
  // earlier key of another size left there.
  AesContext.rounds = nr;
  SecureZero(AesContext.encryptionKeys, sizeof AesContext.encryptionKeys);
  for (int i = 0; i < total; ++i) AesContext.encryptionKeys[i / 4][i % 4] = w[i];

  // 4. Equivalent inverse cipher: same rows, InvMixColumns on rows 1 to Nr - 1.
  std::memcpy(AesContext.decryptionKeys, AesContext.encryptionKeys,
              sizeof AesContext.decryptionKeys);
  for (int r = 1; r < nr; ++r) {
    for (int c = 0; c < 4; ++c) {
      AesContext.decryptionKeys[r][c] = InvMixColumn(AesContext.decryptionKeys[r][c]);
    }
  }

  SecureZero(workKey, sizeof workKey);
  SecureZero(w, sizeof w);
}

void AesEncryptBlock(const uint8_t in[16], uint8_t out[16]) {
  StoreState(out, Encrypt(LoadState(in)));
}

void AesDecryptBlock(const uint8_t in[16], uint8_t out[16]) {
  StoreState(out, Decrypt(LoadState(in)));
}

void AesResetChain() {
  std::memcpy(AesContext.chainingVector, AesContext.startVector, sizeof AesContext.chainingVector);
}

void AesInit(const uint8_t* key, uint32_t length, const uint8_t* vector) {
  AesClear();
  if (length == 0) return;
  AesSetKey(key, length);
  if (vector != nullptr) {
    std::memcpy(AesContext.startVector, vector, sizeof AesContext.startVector);
  } else {
    // Already 16 x 0xFF from AesClear; the start vector becomes E_K(16 x 0xFF).
    AesEncryptBlock(AesContext.startVector, AesContext.startVector);
  }
  AesResetChain();
}

void TableCbcEncryptBlocks(uint8_t* data, size_t blocks) {
  State chain = LoadState(AesContext.chainingVector);
  for (size_t i = 0; i < blocks; ++i, data += 16) {
    chain = Encrypt(Xor(LoadState(data), chain));
    StoreState(data, chain);
  }
  StoreState(AesContext.chainingVector, chain);
}

void TableCbcDecryptBlocks(uint8_t* data, size_t blocks) {
  // Each ciphertext block is read into registers before its plaintext
  // overwrites it; nothing else of the range is copied. Blocks go in pairs
  // (independent of each other in CBC decryption) so that their table
  // lookups overlap; an odd last block goes alone.
  State chain = LoadState(AesContext.chainingVector);
  for (; blocks >= 2; blocks -= 2, data += 32) {
    const State first = LoadState(data);
    const State second = LoadState(data + 16);
    State a = first;
    State b = second;
    Decrypt2(a, b);
    StoreState(data, Xor(a, chain));
    StoreState(data + 16, Xor(b, first));
    chain = second;
  }
  if (blocks == 1) {
    const State cipher = LoadState(data);
    StoreState(data, Xor(Decrypt(cipher), chain));
    chain = cipher;
  }
  StoreState(AesContext.chainingVector, chain);
}

// The whole blocks go to the implementation chosen for this processor; all
// of them give the same bytes.
void AesCbcEncrypt(uint8_t* data, uint32_t length) {
  const uint32_t blocks = length / 16;
  if (blocks != 0) ActiveAesCbcFunctions().encryptBlocks(data, blocks);
  if (const uint32_t t = length % 16; t != 0) CipherTail(data + 16 * blocks, t);
}

void AesCbcDecrypt(uint8_t* data, uint32_t length) {
  const uint32_t blocks = length / 16;
  if (blocks != 0) ActiveAesCbcFunctions().decryptBlocks(data, blocks);
  if (const uint32_t t = length % 16; t != 0) CipherTail(data + 16 * blocks, t);
}
