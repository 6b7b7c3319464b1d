#pragma once
// Password key derivation: chained MD5 digests rendered as uppercase
// hexadecimal text, over bytes. Uses the process-wide Md5Context; not
// re-entrant. The entries taking a password as text are in
// crypto/TextEntryPoints.h.
#include <cstdint>
#include <string>
#include <string_view>

// The 32 uppercase hexadecimal digits of the MD5 of the bytes.
std::string Md5HexOfBytes(std::string_view bytes);

// result := Md5HexOfBytes(passwordBytes); then repeatCount times (none when 0
// or negative) result := Md5HexOfBytes(result); finally, when swap is set,
// characters 17 to 32 followed by characters 1 to 16. The system calls it
// with (password, 3, true) to make the KeyText. The previous content of
// result is wiped.
void DeriveKeyText(std::string_view passwordBytes, int32_t repeatCount, bool swap,
                   std::string& result);
