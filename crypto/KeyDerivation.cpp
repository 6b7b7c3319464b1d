#include "crypto/KeyDerivation.h"

#include <algorithm>
#include <cstddef>

#include "crypto/Md5.h"
#include "platform/runtime/SecureZero.h"

namespace {
void Md5HexDigits(std::string_view bytes, char digits[32]) {
  Md5Init();
  // Md5Update counts in 32 bits; a longer text (never a password) is fed in
  // parts.
  const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t left = bytes.size();
  while (left > 0) {
    const uint32_t part = static_cast<uint32_t>(std::min<size_t>(left, 0x80000000u));
    Md5Update(data, part);
    data += part;
    left -= part;
  }
  Md5FinalHexDigits(digits);
}
}  // namespace

std::string Md5HexOfBytes(std::string_view bytes) {
  char digits[32];
  Md5HexDigits(bytes, digits);
  std::string result(digits, sizeof digits);
  SecureZero(digits, sizeof digits);
  return result;
}

void DeriveKeyText(std::string_view passwordBytes, int32_t repeatCount, bool swap,
                   std::string& result) {
  // The only allocation comes first, so nothing below can throw and leave an
  // intermediate digest unwiped.
  SecureWipe(result);
  result.reserve(32);

  char hex[32];
  Md5HexDigits(passwordBytes, hex);
  for (int32_t i = 0; i < repeatCount; ++i) {
    Md5HexDigits(std::string_view(hex, sizeof hex), hex);  // read whole before written
  }
  if (swap) std::rotate(hex, hex + 16, hex + 32);  // 17..32, then 1..16
  result.assign(hex, sizeof hex);
  SecureZero(hex, sizeof hex);
}
