#include <windows.h>

#include <string>

#include "platform/runtime/AnsiText.h"
#include "platform/runtime/Utf.h"
#include "platform/runtime/WideText.h"

namespace {
uint32_t gCodePage = 0;

// usedDefault may be null; UTF-8 does not take it.
std::string Narrow(UINT codePage, DWORD flags, const std::u16string& text, BOOL* usedDefault) {
  if (text.empty()) return {};
  const wchar_t* wide = WideText(text);
  const int wideLength = static_cast<int>(text.size());
  const int size = WideCharToMultiByte(codePage, flags, wide, wideLength, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(codePage, flags, wide, wideLength, out.data(), size, nullptr, usedDefault);
  return out;
}
}  // namespace

void SetAnsiCodePage(uint32_t codePage) { gCodePage = codePage; }

uint32_t AnsiCodePage() { return gCodePage == 0 ? GetACP() : gCodePage; }

bool IsAnsiCodePageAvailable(uint32_t codePage) { return IsValidCodePage(codePage) != 0; }

std::string WideToAnsi(const std::u16string& text) {
  return Narrow(gCodePage == 0 ? CP_ACP : gCodePage, 0, text, nullptr);
}

bool IsRepresentableInCodePage(const std::u16string& text, uint32_t codePage) {
  // UTF-8 takes no default-character flags; only a lone surrogate is lost there.
  if (codePage == kUtf8CodePage) return Utf8ToUtf16(Utf16ToUtf8(text)) == text;
  BOOL usedDefault = FALSE;
  const std::string strict = Narrow(codePage, WC_NO_BEST_FIT_CHARS, text, &usedDefault);
  // The key is made from the best-fit conversion: it must be the strict one.
  return !usedDefault && strict == Narrow(codePage, 0, text, nullptr);
}

std::u16string AnsiToWide(const std::string& text) {
  if (text.empty()) return {};
  const UINT codePage = gCodePage == 0 ? CP_ACP : gCodePage;
  const int length = static_cast<int>(text.size());
  const int size = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
  if (size <= 0) return {};
  std::u16string out(static_cast<size_t>(size), u'\0');
  MultiByteToWideChar(codePage, 0, text.data(), length, WideBuffer(out),
                      size);
  return out;
}
