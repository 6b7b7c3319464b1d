#pragma once
// Small helpers shared by the crypto tests.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace crypto_test {

inline std::vector<uint8_t> FromHex(const std::string& hex) {
  auto nibble = [](char c) -> uint8_t {
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
    return static_cast<uint8_t>(c - 'A' + 10);
  };
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<uint8_t>(nibble(hex[i]) << 4 | nibble(hex[i + 1])));
  }
  return bytes;
}

inline std::string ToHex(const uint8_t* data, size_t length) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (size_t i = 0; i < length; ++i) {
    hex += kDigits[data[i] >> 4];
    hex += kDigits[data[i] & 15];
  }
  return hex;
}

inline std::string ToHex(const std::vector<uint8_t>& data) {
  return ToHex(data.data(), data.size());
}

// Widens an ASCII text to UTF-16.
inline std::u16string Widen(const std::string& ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

// Deterministic filler bytes (a 32-bit linear congruential generator).
inline std::vector<uint8_t> Pattern(size_t length, uint32_t lcg = 1) {
  std::vector<uint8_t> bytes(length);
  for (auto& b : bytes) {
    lcg = lcg * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(lcg >> 24);
  }
  return bytes;
}

}  // namespace crypto_test
