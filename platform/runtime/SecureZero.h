#pragma once
// Wiping of key material. The stores go through a volatile pointer, so the
// compiler cannot drop them as dead writes to memory that is about to be
// released or never read again.
#include <cstddef>
#include <cstdint>
#include <string>

inline void SecureFill(void* data, uint8_t value, size_t length) noexcept {
  volatile uint8_t* bytes = static_cast<volatile uint8_t*>(data);
  for (size_t i = 0; i < length; ++i) bytes[i] = value;
}

inline void SecureZero(void* data, size_t length) noexcept { SecureFill(data, 0, length); }

// Overwrites the characters of a string with zeros, then empties it (its
// buffer stays allocated, so a later assignment that fits does not leave an
// unwiped copy behind).
template <typename Char>
void SecureWipe(std::basic_string<Char>& text) noexcept {
  if (!text.empty()) SecureZero(&text[0], text.size() * sizeof(Char));
  text.clear();
}
