#include "crypto/KeyDerivation.h"

#include <algorithm>
#include <cstddef>

#include "crypto/Md5.h"
#include "crypto/ScopeExit.h"
#include "crypto/SecureZero.h"
#include "platform/runtime/AnsiText.h"

std::string Md5HexOfText(const std::u16string& text) {
  std::string bytes = WideToAnsi(text);
  ScopeExit wipeBytes([&bytes]() noexcept { SecureWipe(bytes); });

  Md5Init();
  // The text is hashed straight from the converted bytes. Md5Update counts in
  // 32 bits; a longer text (never a password) would be fed in parts.
  const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t left = bytes.size();
  while (left > 0) {
    const uint32_t part = static_cast<uint32_t>(std::min<size_t>(left, 0x80000000u));
    Md5Update(data, part);
    data += part;
    left -= part;
  }
  std::string result;
  Md5FinalHex(result);
  return result;
}

void DeriveKeyText(const std::u16string& text, int32_t repeatCount, bool swap,
                   std::string& result) {
  std::string hex = Md5HexOfText(text);
  std::u16string wide;
  // The intermediate texts are wiped before their buffers are released, on
  // every path (an exception can only be an allocation failure).
  ScopeExit wipeTexts([&hex, &wide]() noexcept {
    SecureWipe(hex);
    SecureWipe(wide);
  });

  for (int32_t i = 0; i < repeatCount; ++i) {
    SecureWipe(wide);
    wide = AnsiToWide(hex);  // exact: the hexadecimal text is ASCII
    std::string next = Md5HexOfText(wide);
    SecureWipe(hex);
    hex.swap(next);  // next now holds the wiped buffer and releases it
  }
  if (swap) std::rotate(hex.begin(), hex.begin() + 16, hex.end());  // 17..32, then 1..16
  // Hand the buffer over without a copy; the caller's previous content comes
  // back into hex and is wiped with it.
  result.swap(hex);
}
