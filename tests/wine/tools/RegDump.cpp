// Prints registry keys below HKEY_CLASSES_ROOT with their default values, as
// UTF-8 lines, for end-to-end tests to compare:
//   <key path>
//   <key path> = <default value>
//   <key path> [<value name>] = <string value>
// Each argument names a key; a missing key prints "<path> (missing)".
#include <windows.h>

#include <cstdio>
#include <string>

namespace {
void Print(const std::wstring& line) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, utf8.data(), size, nullptr, nullptr);
  std::fputs(utf8.c_str(), stdout);
  std::fputs("\n", stdout);
}

void Dump(const std::wstring& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    Print(path + L" (missing)");
    return;
  }
  wchar_t value[2048];
  DWORD size = sizeof value;
  DWORD type = 0;
  if (RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) ==
          ERROR_SUCCESS &&
      type == REG_SZ) {
    Print(path + L" = " + std::wstring(value, wcsnlen(value, size / sizeof(wchar_t))));
  } else {
    Print(path);
  }
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    DWORD nameLength = 256;
    size = sizeof value;
    if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) !=
        ERROR_SUCCESS) {
      break;
    }
    if (nameLength > 0 && type == REG_SZ) {
      Print(path + L" [" + name + L"] = " + std::wstring(value, wcsnlen(value, size / sizeof(wchar_t))));
    }
  }
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    DWORD length = 256;
    if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
      break;
    }
    Dump(path + L"\\" + name);
  }
  RegCloseKey(key);
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  for (int i = 1; i < argc; ++i) Dump(argv[i]);
  return 0;
}
