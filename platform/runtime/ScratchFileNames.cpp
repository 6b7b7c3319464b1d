#include "platform/runtime/ScratchFileNames.h"

#include <cstdint>
#include <random>
#include <string_view>

namespace {
constexpr char16_t kScratchPrefix[] = u".vornik-";
constexpr char16_t kScratchSuffix[] = u".tmp";
constexpr size_t kScratchDigits = 16;

bool IsHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); }
}  // namespace

std::u16string NewScratchFileName() {
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  uint64_t value = generator();
  std::u16string digits(kScratchDigits, u'0');
  for (size_t i = kScratchDigits; i-- > 0; value >>= 4) digits[i] = u"0123456789abcdef"[value & 15];
  return kScratchPrefix + digits + kScratchSuffix;
}

bool IsScratchFileName(const std::u16string& name) {
  const std::u16string_view prefix(kScratchPrefix), suffix(kScratchSuffix);
  if (name.size() != prefix.size() + kScratchDigits + suffix.size()) return false;
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
  for (size_t i = prefix.size(); i < prefix.size() + kScratchDigits; ++i) {
    if (!IsHexDigit(name[i])) return false;
  }
  return true;
}
