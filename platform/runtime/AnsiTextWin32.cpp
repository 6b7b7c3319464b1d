#include <windows.h>

#include <string>

#include "platform/runtime/AnsiText.h"

namespace {
uint32_t gCodePage = 0;
}

void SetAnsiCodePage(uint32_t codePage) { gCodePage = codePage; }

uint32_t AnsiCodePage() { return gCodePage == 0 ? GetACP() : gCodePage; }

bool IsAnsiCodePageAvailable(uint32_t codePage) { return IsValidCodePage(codePage) != 0; }

std::string WideToAnsi(const std::u16string& text) {
  if (text.empty()) return {};
  const UINT codePage = gCodePage == 0 ? CP_ACP : gCodePage;
  const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int wideLength = static_cast<int>(text.size());
  const int size = WideCharToMultiByte(codePage, 0, wide, wideLength, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(codePage, 0, wide, wideLength, out.data(), size, nullptr, nullptr);
  return out;
}

std::u16string AnsiToWide(const std::string& text) {
  if (text.empty()) return {};
  const UINT codePage = gCodePage == 0 ? CP_ACP : gCodePage;
  const int length = static_cast<int>(text.size());
  const int size = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
  if (size <= 0) return {};
  std::u16string out(static_cast<size_t>(size), u'\0');
  MultiByteToWideChar(codePage, 0, text.data(), length, reinterpret_cast<wchar_t*>(out.data()),
                      size);
  return out;
}
