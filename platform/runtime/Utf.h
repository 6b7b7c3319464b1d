#pragma once
// Lossless conversions between UTF-8 and UTF-16. Ill-formed input is replaced
// with U+FFFD rather than rejected: these texts are shown or used as paths,
// never trusted as keys.
#include <string>

std::string Utf16ToUtf8(const std::u16string& text);
std::u16string Utf8ToUtf16(const std::string& text);

// True when the bytes are well-formed UTF-8, so that Utf8ToUtf16 replaces nothing.
bool IsValidUtf8(const std::string& bytes);
