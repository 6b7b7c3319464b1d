// Prints registry keys below HKEY_CLASSES_ROOT with their default values, as
// UTF-8 lines, for end-to-end tests to compare:
//   <key path>
//   <key path> = <default value>
//   <key path> : <value name> = <text or number>    (with --values)
// Each argument names a key; a missing key prints "<path> (missing)". A path
// starting with HKCU\ or HKLM\ is taken below that root instead.
//   regdump [--values] KEY...
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {
void Print(const std::wstring& line) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, utf8.data(), size, nullptr, nullptr);
  std::fputs(utf8.c_str(), stdout);
  std::fputs("\n", stdout);
}

bool printNamedValues = false;

// The named values: texts as they are, numbers in decimal.
void PrintNamedValues(HKEY key, const std::wstring& path) {
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    DWORD nameLength = 256;
    BYTE data[4096];
    DWORD size = sizeof data;
    DWORD type = 0;
    if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
    if (nameLength == 0) continue;
    std::wstring text;
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
      const auto* chars = reinterpret_cast<const wchar_t*>(data);
      text = std::wstring(chars, wcsnlen(chars, size / sizeof(wchar_t)));
    } else if (type == REG_DWORD && size == sizeof(DWORD)) {
      DWORD number = 0;
      memcpy(&number, data, sizeof number);
      text = std::to_wstring(number);
    } else {
      text = L"(type " + std::to_wstring(type) + L")";
    }
    Print(path + L" : " + name + L" = " + text);
  }
}

// The root a path names with its first part, and the rest of the path.
HKEY SplitRoot(const std::wstring& path, std::wstring& below) {
  if (path.rfind(L"HKCU\\", 0) == 0) {
    below = path.substr(5);
    return HKEY_CURRENT_USER;
  }
  if (path.rfind(L"HKLM\\", 0) == 0) {
    below = path.substr(5);
    return HKEY_LOCAL_MACHINE;
  }
  below = path;
  return HKEY_CLASSES_ROOT;
}

void Dump(const std::wstring& path) {
  HKEY key = nullptr;
  std::wstring below;
  const HKEY root = SplitRoot(path, below);
  if (RegOpenKeyExW(root, below.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS) {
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
  if (printNamedValues) PrintNamedValues(key, path);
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
  int first = 1;
  if (argc > 1 && std::wstring(argv[1]) == L"--values") {
    printNamedValues = true;
    first = 2;
  }
  for (int i = first; i < argc; ++i) Dump(argv[i]);
  return 0;
}
