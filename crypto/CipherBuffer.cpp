#include "crypto/CipherBuffer.h"

#include <algorithm>

#include "crypto/Aes.h"

namespace {
constexpr uint32_t kPieceSize = 524288;  // 512 KiB, a whole number of blocks
constexpr size_t kMaxKeyBytes = 256;
}  // namespace

void CipherBuffer(uint8_t* data, uint32_t length, std::string_view key, bool encrypt) {
  const auto keyLength = static_cast<uint32_t>(std::min(key.size(), kMaxKeyBytes));
  AesInit(reinterpret_cast<const uint8_t*>(key.data()), keyLength, nullptr);
  // An empty key (never a KeyText) leaves the context clear, with no round
  // keys, for which the block operations are not defined: the range is left
  // as it is rather than "encrypted" under an all-zero schedule that would
  // look like a valid result.
  if (keyLength == 0) return;

  void (*const run)(uint8_t*, uint32_t) = encrypt ? AesCbcEncrypt : AesCbcDecrypt;
  try {
    const uint32_t pieces = length / kPieceSize;
    for (uint32_t i = 0; i < pieces; ++i) {
      run(data, kPieceSize);
      data += kPieceSize;
    }
    if (const uint32_t rest = length % kPieceSize; rest != 0) run(data, rest);
  } catch (...) {
    // Only the first choice of AES path allocates.
    AesClear();
    throw;
  }
  AesClear();
}
