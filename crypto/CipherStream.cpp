#include "crypto/CipherStream.h"

#include "crypto/Aes.h"

CipherStream::CipherStream(const uint8_t* key, size_t keyLength, bool encrypt) : encrypt_(encrypt) {
  const uint32_t length = static_cast<uint32_t>(keyLength < kMaxKeyBytes ? keyLength : kMaxKeyBytes);
  AesInit(key, length, nullptr);
  // An empty key leaves the context clear, with no round keys, for which the
  // block operations are not defined: the data is left as it is rather than
  // "encrypted" under an all-zero schedule that would look like a result.
  keyed_ = length != 0;
}

CipherStream::~CipherStream() { AesClear(); }

void CipherStream::Run(uint8_t* data, size_t length) {
  if (!keyed_) return;
  void (*const run)(uint8_t*, uint32_t) = encrypt_ ? AesCbcEncrypt : AesCbcDecrypt;
  for (; length >= kPieceSize; data += kPieceSize, length -= kPieceSize) run(data, kPieceSize);
  if (length != 0) run(data, static_cast<uint32_t>(length));
}
