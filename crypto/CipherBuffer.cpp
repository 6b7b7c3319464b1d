/*
 * Runs one short-lived CipherStream over the whole range; its destructor clears the AES context.
 */
#include "crypto/CipherBuffer.h"

#include "crypto/CipherStream.h"

void CipherBuffer(uint8_t* data, uint32_t length, std::string_view key, bool encrypt) {
  CipherStream stream(reinterpret_cast<const uint8_t*>(key.data()), key.size(), encrypt);
  stream.Run(data, length);
}
