/*
 * Converts each text to ANSI bytes, hands them to the byte entry of the same purpose and wipes
 * them on return or exception.
 */
#include "crypto/TextEntryPoints.h"

#include "platform/runtime/SecureZero.h"
#include "platform/runtime/AnsiText.h"
#include "platform/runtime/ScopeExit.h"

namespace {
// Runs the byte entry on the text's ANSI bytes and wipes them, however it ends.
template <typename Use>
auto WithAnsiBytes(const std::u16string& text, Use use) {
  std::string bytes = WideToAnsi(text);
  ScopeExit wipe([&bytes]() noexcept { SecureWipe(bytes); });
  // The view is valid only during this call, so use must not keep it or return anything that
  // points into it.
  return use(std::string_view(bytes));
}
}  // namespace

std::string Md5HexOfText(const std::u16string& text) {
  return WithAnsiBytes(text, [](std::string_view bytes) { return Md5HexOfBytes(bytes); });
}

void DeriveKeyText(const std::u16string& text, int32_t repeatCount, bool swap,
                   std::string& result) {
  WithAnsiBytes(text, [&](std::string_view bytes) {
    DeriveKeyText(bytes, repeatCount, swap, result);
  });
}

void CipherBuffer(uint8_t* data, uint32_t length, const std::u16string& keyText, bool encrypt) {
  // The string_view argument selects the byte overload, so this does not call itself.
  WithAnsiBytes(keyText, [&](std::string_view key) { CipherBuffer(data, length, key, encrypt); });
}
