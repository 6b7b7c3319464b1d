#include <windows.h>

#include <shellapi.h>

#include "platform/runtime/Shell.h"
#include "platform/runtime/WideText.h"

void ShellOpen(const std::u16string& target) {
  ShellExecuteW(nullptr, nullptr, WideText(target), nullptr, nullptr, SW_SHOWNORMAL);
}
