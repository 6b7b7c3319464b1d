#include <windows.h>

#include <shellapi.h>

#include "platform/runtime/Shell.h"
#include "platform/runtime/SystemFunction.h"
#include "platform/runtime/WideText.h"

void ShellOpen(const std::u16string& target) {
  static const auto execute = SystemFunction<decltype(ShellExecuteW)>(L"shell32.dll", "ShellExecuteW");
  execute(nullptr, nullptr, WideText(target), nullptr, nullptr, SW_SHOWNORMAL);
}
