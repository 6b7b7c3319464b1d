// Prints the version resource's texts of a program as Windows reads them
// (GetFileVersionInfoW, VerQueryValueW in the first translation), one
// UTF-8 line each, for end-to-end tests to compare:
//   <name>=<text>
// A name the resource lacks prints nothing; a program without a version
// resource ends with exit code 1.
//   versionstrings PROGRAM
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {
void Print(const std::wstring& line) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, utf8.data(), size, nullptr, nullptr);
  std::fputs(utf8.c_str(), stdout);
  std::fputs("\n", stdout);
}

const wchar_t* const kNames[] = {L"ProductName",  L"FileDescription",  L"CompanyName",
                                 L"LegalCopyright", L"OriginalFilename", L"FileVersion",
                                 L"ProductVersion"};
}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: versionstrings PROGRAM\n", stderr);
    return 2;
  }
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(argv[1], &ignored);
  if (size == 0) return 1;
  std::vector<BYTE> data(size);
  if (!GetFileVersionInfoW(argv[1], 0, size, data.data())) return 1;
  struct Translation {
    WORD language;
    WORD codePage;
  }* translations = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                      &length) ||
      length < sizeof(Translation)) {
    return 1;
  }
  wchar_t block[64];
  swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\", translations[0].language, translations[0].codePage);
  Print(std::wstring(L"Translation=") + std::wstring(block + 16, 8));
  for (const wchar_t* name : kNames) {
    wchar_t* text = nullptr;
    UINT textLength = 0;
    if (VerQueryValueW(data.data(), (std::wstring(block) + name).c_str(), reinterpret_cast<void**>(&text),
                       &textLength) &&
        text != nullptr) {
      Print(std::wstring(name) + L"=" + text);
    }
  }
  return 0;
}
