// Windows program: writes, for every ANSI code page the programs accept, what
// WideCharToMultiByte makes of each UTF-16 code unit on its own, and whether
// that is the character's own bytes or a replacement (a look-alike or the
// default character). make-ansi-tables.sh turns the dump into the tables the
// other systems convert with.
//
// Run under Wine: Wine's WideCharToMultiByte carries Windows' best-fit tables,
// so its answers are Windows' answers for these code pages.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/runtime/AnsiText.h"

namespace {
bool Dump(uint32_t codePage, const std::wstring& folder) {
  const std::wstring name = folder + L"\\cp" + std::to_wstring(codePage) + L".txt";
  FILE* out = _wfopen(name.c_str(), L"wb");
  if (out == nullptr) return false;
  for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
    const wchar_t wide = static_cast<wchar_t>(unit);
    char bytes[8];
    const int length = WideCharToMultiByte(codePage, 0, &wide, 1, bytes, sizeof bytes, nullptr, nullptr);
    char exact[8];
    BOOL usedDefault = FALSE;
    const int exactLength = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, &wide, 1, exact,
                                                sizeof exact, nullptr, &usedDefault);
    if (length <= 0 || exactLength <= 0) {
      std::fclose(out);
      return false;
    }
    // A character is its own only when the strict conversion agrees and needed no default.
    const bool own = !usedDefault && exactLength == length && std::string(bytes, length) ==
                                                                  std::string(exact, exactLength);
    std::fprintf(out, "%04X ", unit);
    for (int i = 0; i < length; ++i) std::fprintf(out, "%02X", static_cast<unsigned char>(bytes[i]));
    std::fprintf(out, " %d\n", own ? 1 : 0);
  }
  return std::fclose(out) == 0;
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: DumpCodePages FOLDER\n");
    return 2;
  }
  for (uint32_t codePage : AnsiCodePages()) {
    if (codePage == kUtf8CodePage) continue;
    if (!Dump(codePage, argv[1])) {
      std::fprintf(stderr, "DumpCodePages: code page %u failed\n", codePage);
      return 1;
    }
  }
  return 0;
}
