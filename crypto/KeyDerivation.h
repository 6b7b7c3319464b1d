#pragma once
// Password key derivation: chained MD5 digests rendered as
// uppercase hexadecimal text. Uses the process-wide Md5Context; not re-entrant.
#include <cstdint>
#include <string>

// The 32 uppercase hexadecimal digits of the MD5 of the text's bytes in the
// ANSI code page (platform/AnsiText.h, WideToAnsi).
std::string Md5HexOfText(const std::u16string& text);

// result := Md5HexOfText(text); then repeatCount times (none when 0 or
// negative) result := Md5HexOfText of result widened to UTF-16; finally, when
// swap is set, characters 17 to 32 followed by characters 1 to 16. The system
// calls it with (password, 3, true) to make the KeyText.
void DeriveKeyText(const std::u16string& text, int32_t repeatCount, bool swap, std::string& result);
