// CBC decryption with VAES: the AES rounds on two (ymm, AVX2) or four (zmm,
// AVX-512) blocks per instruction. Encryption stays with AES-NI, since its
// blocks form one chain. Target attributes per function, as in AesNi.cpp.
#include "crypto/AesHardware.h"

#if VORNIK_AES_HARDWARE
#include <immintrin.h>

#include <cstring>

#include "crypto/Aes.h"

#define VORNIK_VAES256 __attribute__((target("aes,vaes,avx2")))
#define VORNIK_VAES512 __attribute__((target("aes,vaes,avx512f")))
#if defined(__i386__)
#define VORNIK_VAES_ENTRY __attribute__((force_align_arg_pointer))
#else
#define VORNIK_VAES_ENTRY
#endif

namespace {

// Registers in flight per loop turn: eight cover the latency of the AES
// instructions at their throughput on current processors.
constexpr int kInFlight = 8;

// ---------------------------------------------------------------------------
// ymm: two blocks per register.

VORNIK_VAES256 inline __m256i Load256(const void* p) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

VORNIK_VAES256 inline __m256i Broadcast256(const void* p) {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(static_cast<const __m128i*>(p)));
}

template <int Nr>
VORNIK_VAES256 void CbcDecrypt256(uint8_t* data, size_t blocks) {
  __m256i k[Nr + 1];
#pragma GCC unroll 15
  for (int r = 0; r <= Nr; ++r) k[r] = Broadcast256(AesContext.decryptionKeys[r]);
  uint8_t nextChain[16];
  std::memcpy(nextChain, data + 16 * (blocks - 1), 16);
  // The high lane holds the ciphertext block before the next one to decrypt.
  __m256i previous = Broadcast256(AesContext.chainingVector);

  for (; blocks >= 2 * kInFlight; blocks -= 2 * kInFlight, data += 32 * kInFlight) {
    __m256i x[kInFlight];
#pragma GCC unroll 8
    for (int j = 0; j < kInFlight; ++j) x[j] = _mm256_xor_si256(Load256(data + 32 * j), k[Nr]);
#pragma GCC unroll 14
    for (int r = Nr - 1; r > 0; --r) {
#pragma GCC unroll 8
      for (int j = 0; j < kInFlight; ++j) x[j] = _mm256_aesdec_epi128(x[j], k[r]);
    }
    // Each block's chaining XOR, the block before it, is folded into the
    // last round key; all of them are read before the first store.
    const __m256i before = _mm256_permute2x128_si256(previous, Load256(data), 0x21);
    x[0] = _mm256_aesdeclast_epi128(x[0], _mm256_xor_si256(k[0], before));
#pragma GCC unroll 8
    for (int j = 1; j < kInFlight; ++j) {
      x[j] = _mm256_aesdeclast_epi128(x[j], _mm256_xor_si256(k[0], Load256(data + 32 * j - 16)));
    }
    previous = Load256(data + 32 * (kInFlight - 1));
#pragma GCC unroll 8
    for (int j = 0; j < kInFlight; ++j)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(data + 32 * j), x[j]);
  }

  // The rest two blocks at a time; a single last block through a masked load
  // and store, which touch no byte past the range.
  while (blocks > 0) {
    const size_t n = blocks < 2 ? blocks : 2;
    const __m256i mask = n == 2 ? _mm256_set1_epi64x(-1) : _mm256_set_epi64x(0, 0, -1, -1);
    const __m256i cipher = _mm256_maskload_epi64(reinterpret_cast<const long long*>(data), mask);
    __m256i x = _mm256_xor_si256(cipher, k[Nr]);
#pragma GCC unroll 14
    for (int r = Nr - 1; r > 0; --r) x = _mm256_aesdec_epi128(x, k[r]);
    const __m256i before = _mm256_permute2x128_si256(previous, cipher, 0x21);
    x = _mm256_aesdeclast_epi128(x, _mm256_xor_si256(k[0], before));
    _mm256_maskstore_epi64(reinterpret_cast<long long*>(data), mask, x);
    previous = cipher;
    blocks -= n;
    data += 16 * n;
  }
  std::memcpy(AesContext.chainingVector, nextChain, 16);
}

// ---------------------------------------------------------------------------
// zmm: four blocks per register.

VORNIK_VAES512 inline __m512i Load512(const void* p) { return _mm512_loadu_si512(p); }

// The zero-masking forms with a full mask are the plain instructions; the
// unmasked intrinsics of GCC 12 trip -Wuninitialized inside its own header.
constexpr __mmask8 kAllQwords = 0xFF;
constexpr __mmask16 kAllDwords = 0xFFFF;

VORNIK_VAES512 inline __m512i Broadcast512(const void* p) {
  return _mm512_maskz_broadcast_i32x4(kAllDwords, _mm_loadu_si128(static_cast<const __m128i*>(p)));
}

// [lane 3 of previous, lanes 0-2 of current]: the block before each block.
VORNIK_VAES512 inline __m512i BlocksBefore(__m512i current, __m512i previous) {
  return _mm512_maskz_alignr_epi64(kAllQwords, current, previous, 6);
}

template <int Nr>
VORNIK_VAES512 void CbcDecrypt512(uint8_t* data, size_t blocks) {
  __m512i k[Nr + 1];
#pragma GCC unroll 15
  for (int r = 0; r <= Nr; ++r) k[r] = Broadcast512(AesContext.decryptionKeys[r]);
  uint8_t nextChain[16];
  std::memcpy(nextChain, data + 16 * (blocks - 1), 16);
  // Lane 3 holds the ciphertext block before the next one to decrypt.
  __m512i previous = Broadcast512(AesContext.chainingVector);

  for (; blocks >= 4 * kInFlight; blocks -= 4 * kInFlight, data += 64 * kInFlight) {
    __m512i x[kInFlight];
#pragma GCC unroll 8
    for (int j = 0; j < kInFlight; ++j) x[j] = _mm512_xor_si512(Load512(data + 64 * j), k[Nr]);
#pragma GCC unroll 14
    for (int r = Nr - 1; r > 0; --r) {
#pragma GCC unroll 8
      for (int j = 0; j < kInFlight; ++j) x[j] = _mm512_aesdec_epi128(x[j], k[r]);
    }
    x[0] = _mm512_aesdeclast_epi128(x[0],
                                    _mm512_xor_si512(k[0], BlocksBefore(Load512(data), previous)));
#pragma GCC unroll 8
    for (int j = 1; j < kInFlight; ++j) {
      x[j] = _mm512_aesdeclast_epi128(x[j], _mm512_xor_si512(k[0], Load512(data + 64 * j - 16)));
    }
    previous = Load512(data + 64 * (kInFlight - 1));
#pragma GCC unroll 8
    for (int j = 0; j < kInFlight; ++j) _mm512_storeu_si512(data + 64 * j, x[j]);
  }

  // The rest four blocks at a time, the last one to three through masked
  // loads and stores.
  while (blocks > 0) {
    const size_t n = blocks < 4 ? blocks : 4;
    const __mmask8 mask = static_cast<__mmask8>((1u << (2 * n)) - 1);
    const __m512i cipher = _mm512_maskz_loadu_epi64(mask, data);
    __m512i x = _mm512_xor_si512(cipher, k[Nr]);
#pragma GCC unroll 14
    for (int r = Nr - 1; r > 0; --r) x = _mm512_aesdec_epi128(x, k[r]);
    x = _mm512_aesdeclast_epi128(x, _mm512_xor_si512(k[0], BlocksBefore(cipher, previous)));
    _mm512_mask_storeu_epi64(data, mask, x);
    previous = cipher;
    blocks -= n;
    data += 16 * n;
  }
  std::memcpy(AesContext.chainingVector, nextChain, 16);
}

}  // namespace

VORNIK_VAES_ENTRY void VaesAvx2CbcDecryptBlocks(uint8_t* data, size_t blocks) {
  if (blocks == 0) return;
  switch (AesContext.rounds) {
    case 10:
      return CbcDecrypt256<10>(data, blocks);
    case 12:
      return CbcDecrypt256<12>(data, blocks);
    case 14:
      return CbcDecrypt256<14>(data, blocks);
    default:
      return TableCbcDecryptBlocks(data, blocks);
  }
}

VORNIK_VAES_ENTRY void VaesAvx512CbcDecryptBlocks(uint8_t* data, size_t blocks) {
  if (blocks == 0) return;
  switch (AesContext.rounds) {
    case 10:
      return CbcDecrypt512<10>(data, blocks);
    case 12:
      return CbcDecrypt512<12>(data, blocks);
    case 14:
      return CbcDecrypt512<14>(data, blocks);
    default:
      return TableCbcDecryptBlocks(data, blocks);
  }
}

#endif
