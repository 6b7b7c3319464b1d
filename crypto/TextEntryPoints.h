#pragma once
// The cipher's entries that take texts. This is the one place where texts
// become bytes for the crypto core: a password or key text is converted to
// the ANSI code page (platform/runtime/AnsiText.h, WideToAnsi), the converted
// bytes are wiped afterwards, and the byte entries of crypto/KeyDerivation.h
// and crypto/CipherBuffer.h do the rest.
#include <cstdint>
#include <string>

#include "crypto/CipherBuffer.h"
#include "crypto/KeyDerivation.h"

// Md5HexOfBytes of the text's bytes in the ANSI code page.
std::string Md5HexOfText(const std::u16string& text);

// DeriveKeyText of the password's bytes in the ANSI code page. The repeated
// digests are ASCII, so they are the same bytes in every code page.
void DeriveKeyText(const std::u16string& text, int32_t repeatCount, bool swap, std::string& result);

// CipherBuffer keyed by the key text's bytes in the ANSI code page.
void CipherBuffer(uint8_t* data, uint32_t length, const std::u16string& keyText, bool encrypt);
