#pragma once
// AES (FIPS-197) with its key schedule in one process-wide context, and CBC
// over whole blocks with a keystream for a trailing partial block. Plain
// module-level state, not re-entrant: one user at a time.
//
// Words: a 32-bit word holds four consecutive bytes of a key, block or round
// key, the first byte in its least significant 8 bits.
#include <cstddef>
#include <cstdint>

struct AesContextData {
  int32_t rounds;                  // Nr: 10, 12 or 14 once keyed; 0 when clear
  uint32_t encryptionKeys[15][8];  // row r: round key r in words 0-3; 4-7 stay zero
  uint32_t decryptionKeys[15][8];  // equivalent inverse cipher, same rows
  uint8_t startVector[16];         // CBC initialisation vector of this keying
  uint8_t chainingVector[16];      // running CBC vector
};

// The single process-wide context; every field is zero at start-up. Only
// one transformation may run at a time: crypto/CipherContextLock.h.
extern AesContextData AesContext;

// Round count 0, both round-key tables zero, both vectors 16 bytes of 0xFF.
void AesClear();
// Keys the context: the first min(length, 32) bytes, zero-filled to the key
// size; 1..16 bytes give AES-128, 17..24 AES-192, 25 and more AES-256. Does
// not touch the vectors. length should be at least 1.
void AesSetKey(const uint8_t* key, size_t length);
// One block under the current round keys; out may be the same memory as in.
// Defined only for a keyed context.
void AesEncryptBlock(const uint8_t in[16], uint8_t out[16]);
void AesDecryptBlock(const uint8_t in[16], uint8_t out[16]);
// Chaining vector := start vector.
void AesResetChain();
// AesClear; when length is not 0, AesSetKey, start vector := vector or, when
// vector is null, E_K(16 x 0xFF); then AesResetChain. With length 0 the
// context stays clear.
void AesInit(const uint8_t* key, uint32_t length, const uint8_t* vector);
// CBC over the length / 16 whole blocks in place, continuing from and
// advancing the chaining vector; a partial tail of t bytes is XORed with the
// first t bytes of E_K(chaining vector), which then becomes the chaining vector.
void AesCbcEncrypt(uint8_t* data, uint32_t length);
void AesCbcDecrypt(uint8_t* data, uint32_t length);
