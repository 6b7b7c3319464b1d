// The stand-in for the ANSI code page where the system has none: UTF-8 unless
// a Windows code page was picked. Then iconv converts and the generated
// tables correct it to Windows' own answers, look-alikes included.
#include <iconv.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/runtime/AnsiText.h"
#include "platform/runtime/AnsiTextIconv.h"
#include "platform/runtime/AnsiTextTables.h"
#include "platform/runtime/Utf.h"

namespace {
uint32_t gCodePage = 0;

bool IsSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// Windows' conversion of single code units of one code page.
class UnitEncoder {
 public:
  explicit UnitEncoder(uint32_t codePage)
      : codePage_(codePage), table_(FindAnsiCodePageTable(codePage)), iconv_(codePage) {}
  uint32_t codePage() const { return codePage_; }
  bool ok() const { return table_ != nullptr && iconv_.ok(); }

  void Encode(char16_t unit, std::string& out) {
    const AnsiUnitRun* end = table_->differences + table_->differenceCount;
    const AnsiUnitRun* run = std::upper_bound(
        table_->differences, end, unit,
        [](char16_t u, const AnsiUnitRun& r) { return u < r.first; });
    if (run != table_->differences) {
      --run;
      if (unit - run->first < run->count) {
        const unsigned code = run->code + (unit - run->first);
        if (run->length == 2) out += static_cast<char>(code >> 8);
        out += static_cast<char>(code & 0xFF);
        return;
      }
    }
    if (!iconv_.Encode(unit, out)) out += table_->defaultChar;
  }

  bool IsOwn(char16_t unit) {
    std::string bytes;
    Encode(unit, bytes);
    if (bytes.size() == 1 && bytes[0] == table_->defaultChar && unit != u'?') return false;
    const AnsiUnitRange* end = table_->lookAlikes + table_->lookAlikeCount;
    const AnsiUnitRange* range = std::upper_bound(
        table_->lookAlikes, end, unit,
        [](char16_t u, const AnsiUnitRange& r) { return u < r.first; });
    return range == table_->lookAlikes || unit > (range - 1)->last;
  }

 private:
  uint32_t codePage_;
  const AnsiCodePageTable* table_;
  IconvUnitEncoder iconv_;
};

// Opening an iconv converter costs more than converting a password; keep the
// last one, per thread since iconv's state is not shared safely.
UnitEncoder& EncoderFor(uint32_t codePage) {
  thread_local std::unique_ptr<UnitEncoder> last;
  if (!last || last->codePage() != codePage) last = std::make_unique<UnitEncoder>(codePage);
  return *last;
}
}  // namespace

void SetAnsiCodePage(uint32_t codePage) { gCodePage = codePage; }

uint32_t AnsiCodePage() { return gCodePage == 0 ? kUtf8CodePage : gCodePage; }

bool IsAnsiCodePageAvailable(uint32_t codePage) {
  return codePage == kUtf8CodePage || EncoderFor(codePage).ok();
}

std::string WideToAnsi(const std::u16string& text) {
  const uint32_t codePage = AnsiCodePage();
  if (codePage == kUtf8CodePage) return Utf16ToUtf8(text);
  UnitEncoder& encoder = EncoderFor(codePage);
  if (!encoder.ok()) return Utf16ToUtf8(text);
  // Unit by unit, as Windows does in these code pages: a surrogate pair gives
  // two default characters.
  std::string out;
  for (char16_t unit : text) encoder.Encode(unit, out);
  return out;
}

bool IsRepresentableInCodePage(const std::u16string& text, uint32_t codePage) {
  if (codePage == kUtf8CodePage) return Utf8ToUtf16(Utf16ToUtf8(text)) == text;
  UnitEncoder& encoder = EncoderFor(codePage);
  if (!encoder.ok()) return false;
  return std::all_of(text.begin(), text.end(), [&](char16_t unit) {
    return !IsSurrogate(unit) && encoder.IsOwn(unit);
  });
}

std::u16string AnsiToWide(const std::string& text) {
  const uint32_t codePage = AnsiCodePage();
  if (codePage == kUtf8CodePage) return Utf8ToUtf16(text);
  const iconv_t cd = iconv_open("UTF-16LE", ("CP" + std::to_string(codePage)).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return Utf8ToUtf16(text);
  std::string utf16(4 * text.size() + 4, '\0');
  char* src = const_cast<char*>(text.data());
  char* dst = utf16.data();
  size_t srcLeft = text.size();
  size_t dstLeft = utf16.size();
  const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1);
  iconv_close(cd);
  std::u16string out;
  if (!ok) {
    // Rare: the text is not valid in its code page; keep what is ASCII.
    for (char c : text) out += static_cast<unsigned char>(c) < 0x80 ? static_cast<char16_t>(c) : u'?';
    return out;
  }
  const size_t length = utf16.size() - dstLeft;
  for (size_t i = 0; i + 1 < length; i += 2) {
    out += static_cast<char16_t>(static_cast<unsigned char>(utf16[i]) |
                                 static_cast<unsigned char>(utf16[i + 1]) << 8);
  }
  return out;
}
