#pragma once
// The bytes a transformation must give: one pass of the buffer cipher over a
// region, keyed as the program keys a password. Tests hold the streamed and
// checked paths against it.
#include <cstdint>
#include <string>

#include "crypto/CipherBuffer.h"
#include "crypto/TextEntryPoints.h"
#include "tests/support/TestFiles.h"

namespace testfiles {

inline Bytes ReferenceCipher(Bytes bytes, size_t start, size_t length, const std::u16string& password,
                             bool encrypt) {
  std::string keyText;
  DeriveKeyText(password, 3, true, keyText);
  CipherBuffer(bytes.data() + start, static_cast<uint32_t>(length), keyText, encrypt);
  return bytes;
}

}  // namespace testfiles
