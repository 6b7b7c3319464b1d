/*
 * Hands a target to the Windows shell, which applies its default action.
 */
#include <windows.h>

#include <shellapi.h>

#include "platform/Control.h"
#include "platform/Shell.h"

void ShellOpen(const std::u16string& target) {
  ShellExecuteW(nullptr, nullptr, WideText(target), nullptr, nullptr, SW_SHOWNORMAL);
}
