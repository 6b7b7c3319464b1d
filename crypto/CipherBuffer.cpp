#include "crypto/CipherBuffer.h"

#include "crypto/CipherStream.h"
#include "crypto/SecureZero.h"
#include "platform/runtime/AnsiText.h"

void CipherBuffer(uint8_t* data, uint32_t length, const std::u16string& keyText, bool encrypt) {
  std::string key = WideToAnsi(keyText);
  {
    CipherStream stream(reinterpret_cast<const uint8_t*>(key.data()), key.size(), encrypt);
    SecureWipe(key);
    stream.Run(data, length);
  }
}
