#pragma once
// The implementations of CBC over whole blocks that the dispatcher chooses
// from. Each one works in place on `blocks` 16-byte blocks with the round keys
// of AesContext, continuing from its chaining vector and leaving it at the
// last ciphertext block, and gives exactly the bytes of the table-driven one.
// A partial tail is not theirs: AesCbcEncrypt and AesCbcDecrypt handle it.
#include <cstddef>
#include <cstdint>

#if defined(VORNIK_NO_AES_HARDWARE)
#define VORNIK_AES_HARDWARE 0
#elif defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define VORNIK_AES_HARDWARE 1
#else
#define VORNIK_AES_HARDWARE 0
#endif

using AesCbcBlocksFunction = void (*)(uint8_t* data, size_t blocks);

// Table-driven, for every processor (Aes.cpp).
void TableCbcEncryptBlocks(uint8_t* data, size_t blocks);
void TableCbcDecryptBlocks(uint8_t* data, size_t blocks);

#if VORNIK_AES_HARDWARE
// AES-NI on xmm registers (AesNi.cpp). Encryption is serial in CBC, so it is
// also what the VAES paths use for that direction.
void AesNiCbcEncryptBlocks(uint8_t* data, size_t blocks);
void AesNiCbcDecryptBlocks(uint8_t* data, size_t blocks);
// VAES decryption, two blocks per instruction on ymm registers (AVX2) or four
// on zmm registers (AVX-512) (AesVaes.cpp).
void VaesAvx2CbcDecryptBlocks(uint8_t* data, size_t blocks);
void VaesAvx512CbcDecryptBlocks(uint8_t* data, size_t blocks);
#endif
