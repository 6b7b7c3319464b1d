#pragma once
// Texts cross the Win32 boundary as wchar_t, which on Windows is UTF-16 like
// char16_t: the same code units, only another type. These are the one place
// that says so; the rest of the program keeps its texts as std::u16string.
#include <cstddef>
#include <string>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "wchar_t must be UTF-16 on Windows");

// A text to pass in; a null text stays null (the system's default).
inline const wchar_t* WideText(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}
inline const wchar_t* WideText(const char16_t* text) {
  return reinterpret_cast<const wchar_t*>(text);
}

// A buffer the system writes into (it must be sized first).
inline wchar_t* WideBuffer(std::u16string& text) { return reinterpret_cast<wchar_t*>(text.data()); }

// A text the system handed out, up to its terminating zero or of a length.
inline std::u16string FromWide(const wchar_t* text) {
  return text == nullptr ? std::u16string() : std::u16string(reinterpret_cast<const char16_t*>(text));
}
inline std::u16string FromWide(const wchar_t* text, std::size_t length) {
  return std::u16string(reinterpret_cast<const char16_t*>(text), length);
}
