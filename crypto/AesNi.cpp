// CBC with AES-NI. Only these functions carry the AES instruction set (a
// target attribute per function, no compiler flag), so the program still
// starts on a processor without it; the dispatcher calls them only where
// CPUID reports the instructions.
#include "crypto/AesHardware.h"

#if VORNIK_AES_HARDWARE
#include <immintrin.h>

#include "crypto/Aes.h"

#define VORNIK_AESNI __attribute__((target("aes,sse2")))
#if defined(__i386__)
// 32-bit Windows calls window procedures with the stack aligned to 4 bytes
// only; realign before any xmm register is spilled.
#define VORNIK_AESNI_ENTRY __attribute__((force_align_arg_pointer))
#else
#define VORNIK_AESNI_ENTRY
#endif

namespace {

VORNIK_AESNI inline __m128i Load(const void* p) {
  return _mm_loadu_si128(static_cast<const __m128i*>(p));
}

VORNIK_AESNI inline void Store(void* p, __m128i v) {
  _mm_storeu_si128(static_cast<__m128i*>(p), v);
}

// The context's rows hold a round key's bytes in FIPS-197 order in their
// first four words, which is the register layout the AES instructions take;
// the decryption rows are the equivalent inverse cipher's, as AESDEC wants.
template <int Nr>
VORNIK_AESNI inline void LoadRoundKeys(const uint32_t (*rows)[8], __m128i (&keys)[Nr + 1]) {
#pragma GCC unroll 15
  for (int r = 0; r <= Nr; ++r) keys[r] = Load(rows[r]);
}

// CBC encryption is one dependency chain through every round of every
// block, so its speed is the AESENC latency. The chaining XOR is taken off
// that chain: the next block's state after round 0 is
// C ^ P' ^ k0 = AESENCLAST(s, kNr ^ P' ^ k0), whose key is ready early, and
// the ciphertext C itself is recovered beside the chain.
template <int Nr>
VORNIK_AESNI void CbcEncrypt(uint8_t* data, size_t blocks) {
  __m128i k[Nr + 1];
  LoadRoundKeys<Nr>(AesContext.encryptionKeys, k);
  __m128i state = _mm_xor_si128(_mm_xor_si128(Load(data), k[0]), Load(AesContext.chainingVector));
  for (;;) {
#pragma GCC unroll 14
    for (int r = 1; r < Nr; ++r) state = _mm_aesenc_si128(state, k[r]);
    if (--blocks == 0) break;
    const __m128i nextPlainAndFirstKey = _mm_xor_si128(Load(data + 16), k[0]);
    state = _mm_aesenclast_si128(state, _mm_xor_si128(k[Nr], nextPlainAndFirstKey));
    Store(data, _mm_xor_si128(state, nextPlainAndFirstKey));
    data += 16;
  }
  const __m128i cipher = _mm_aesenclast_si128(state, k[Nr]);
  Store(data, cipher);
  Store(AesContext.chainingVector, cipher);
}

// CBC decryption has no chain between blocks: eight are kept in flight,
// enough to cover the AESDEC latency at its throughput. The chaining XOR
// (the previous ciphertext block) is folded into the last round key.
template <int Nr>
VORNIK_AESNI void CbcDecrypt(uint8_t* data, size_t blocks) {
  constexpr int kInFlight = 8;
  __m128i k[Nr + 1];
  LoadRoundKeys<Nr>(AesContext.decryptionKeys, k);
  __m128i chain = Load(AesContext.chainingVector);
  for (; blocks >= kInFlight; blocks -= kInFlight, data += 16 * kInFlight) {
    __m128i x[kInFlight];
#pragma GCC unroll 8
    for (int j = 0; j < kInFlight; ++j) x[j] = _mm_xor_si128(Load(data + 16 * j), k[Nr]);
#pragma GCC unroll 14
    for (int r = Nr - 1; r > 0; --r) {
#pragma GCC unroll 8
      for (int j = 0; j < kInFlight; ++j) x[j] = _mm_aesdec_si128(x[j], k[r]);
    }
    // Every ciphertext block is read again before the first store.
    x[0] = _mm_aesdeclast_si128(x[0], _mm_xor_si128(k[0], chain));
#pragma GCC unroll 8
    for (int j = 1; j < kInFlight; ++j) {
      x[j] = _mm_aesdeclast_si128(x[j], _mm_xor_si128(k[0], Load(data + 16 * (j - 1))));
    }
    chain = Load(data + 16 * (kInFlight - 1));
#pragma GCC unroll 8
    for (int j = 0; j < kInFlight; ++j) Store(data + 16 * j, x[j]);
  }
  for (; blocks > 0; --blocks, data += 16) {
    const __m128i cipher = Load(data);
    __m128i x = _mm_xor_si128(cipher, k[Nr]);
#pragma GCC unroll 14
    for (int r = Nr - 1; r > 0; --r) x = _mm_aesdec_si128(x, k[r]);
    Store(data, _mm_aesdeclast_si128(x, _mm_xor_si128(k[0], chain)));
    chain = cipher;
  }
  Store(AesContext.chainingVector, chain);
}

}  // namespace

VORNIK_AESNI_ENTRY void AesNiCbcEncryptBlocks(uint8_t* data, size_t blocks) {
  if (blocks == 0) return;
  switch (AesContext.rounds) {
    case 10:
      return CbcEncrypt<10>(data, blocks);
    case 12:
      return CbcEncrypt<12>(data, blocks);
    case 14:
      return CbcEncrypt<14>(data, blocks);
    default:  // not keyed: whatever the table-driven code makes of it
      return TableCbcEncryptBlocks(data, blocks);
  }
}

VORNIK_AESNI_ENTRY void AesNiCbcDecryptBlocks(uint8_t* data, size_t blocks) {
  switch (AesContext.rounds) {
    case 10:
      return CbcDecrypt<10>(data, blocks);
    case 12:
      return CbcDecrypt<12>(data, blocks);
    case 14:
      return CbcDecrypt<14>(data, blocks);
    default:
      return TableCbcDecryptBlocks(data, blocks);
  }
}

#endif
