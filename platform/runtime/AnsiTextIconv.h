#pragma once
// iconv's conversion of single UTF-16 code units to a Windows code page: the
// bulk of the ANSI code page stand-in, which AnsiTextTables corrects to
// Windows' own answers.
#include <iconv.h>

#include <cstdint>
#include <string>

class IconvUnitEncoder {
 public:
  explicit IconvUnitEncoder(uint32_t codePage);
  ~IconvUnitEncoder();
  IconvUnitEncoder(const IconvUnitEncoder&) = delete;
  IconvUnitEncoder& operator=(const IconvUnitEncoder&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // Appends the unit's bytes; false when iconv has none for it.
  bool Encode(char16_t unit, std::string& out);

 private:
  iconv_t cd_;
};
