#include "platform/runtime/AnsiTextIconv.h"

IconvUnitEncoder::IconvUnitEncoder(uint32_t codePage)
    : cd_(iconv_open(("CP" + std::to_string(codePage)).c_str(), "UTF-16LE")) {}

IconvUnitEncoder::~IconvUnitEncoder() {
  if (ok()) iconv_close(cd_);
}

bool IconvUnitEncoder::Encode(char16_t unit, std::string& out) {
  char utf16[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
  char buffer[16];
  char* src = utf16;
  char* dst = buffer;
  size_t srcLeft = sizeof utf16;
  size_t dstLeft = sizeof buffer;
  iconv(cd_, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) return false;
  // Flush the shift state: the Vietnamese and Hebrew converters hold back a
  // base letter waiting for a combining mark.
  if (iconv(cd_, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1)) return false;
  out.append(buffer, static_cast<size_t>(dst - buffer));
  return true;
}
