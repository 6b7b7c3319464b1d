#pragma once
// Telling Wine from Windows, where the two differ in what the file
// replacement relies on.
#include <windows.h>

// Only Wine's ntdll has this export.
inline bool UnderWine() {
  static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  return wine;
}
