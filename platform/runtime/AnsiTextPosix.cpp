// The stand-in for the ANSI code page where the system has none: UTF-8 unless
// a Windows code page was picked, which iconv then supplies.
#include <iconv.h>

#include <cerrno>
#include <string>

#include "platform/runtime/AnsiText.h"
#include "platform/runtime/Utf.h"

namespace {
constexpr uint32_t kUtf8CodePage = 65001;
uint32_t gCodePage = 0;

std::string IconvName(uint32_t codePage) { return "CP" + std::to_string(codePage); }

// One converter per call: conversions are rare (a password, a key text).
class Converter {
 public:
  Converter(const std::string& to, const std::string& from)
      : cd_(iconv_open(to.c_str(), from.c_str())) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts one unit of input; false when the target cannot represent it.
  bool Convert(const char* in, size_t inSize, std::string& out) {
    char buffer[16];
    char* src = const_cast<char*>(in);
    char* dst = buffer;
    size_t srcLeft = inSize;
    size_t dstLeft = sizeof buffer;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) return false;
    // Flush any shift state so stateful encodings stay well-formed.
    if (iconv(cd_, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1)) return false;
    out.append(buffer, static_cast<size_t>(dst - buffer));
    return true;
  }

 private:
  iconv_t cd_;
};
}  // namespace

void SetAnsiCodePage(uint32_t codePage) { gCodePage = codePage; }

uint32_t AnsiCodePage() { return gCodePage == 0 ? kUtf8CodePage : gCodePage; }

bool IsAnsiCodePageAvailable(uint32_t codePage) {
  if (codePage == kUtf8CodePage) return true;
  return Converter(IconvName(codePage), "UTF-16LE").ok();
}

std::string WideToAnsi(const std::u16string& text) {
  const uint32_t codePage = AnsiCodePage();
  if (codePage == kUtf8CodePage) return Utf16ToUtf8(text);
  Converter converter(IconvName(codePage), "UTF-16LE");
  if (!converter.ok()) return Utf16ToUtf8(text);
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t units = (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size()) ? 2 : 1;
    char utf16[4];
    for (size_t k = 0; k < units; ++k) {
      utf16[2 * k] = static_cast<char>(text[i + k] & 0xFF);
      utf16[2 * k + 1] = static_cast<char>(text[i + k] >> 8);
    }
    if (!converter.Convert(utf16, 2 * units, out)) out += '?';
    i += units;
  }
  return out;
}

std::u16string AnsiToWide(const std::string& text) {
  const uint32_t codePage = AnsiCodePage();
  if (codePage == kUtf8CodePage) return Utf8ToUtf16(text);
  Converter converter("UTF-8", IconvName(codePage));
  if (!converter.ok()) return Utf8ToUtf16(text);
  std::string utf8;
  if (!converter.Convert(text.data(), text.size(), utf8)) {
    // Rare: the text is not valid in its code page; keep what is ASCII.
    utf8.clear();
    for (char c : text) utf8 += (static_cast<unsigned char>(c) < 0x80) ? c : '?';
  }
  return Utf8ToUtf16(utf8);
}
