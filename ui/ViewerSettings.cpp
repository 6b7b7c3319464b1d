#include "ui/ViewerSettings.h"

#include <windows.h>

namespace {
constexpr wchar_t kSettingsKey[] = L"Software\\Vornik";

bool ReadDword(const wchar_t* name, DWORD& value) {
  DWORD size = sizeof value;
  return RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) ==
         ERROR_SUCCESS;
}
}  // namespace

ViewerSettings ReadViewerSettings() {
  ViewerSettings settings;
  DWORD value = 0;
  if (ReadDword(L"ViewerLockSeconds", value)) settings.lockSeconds = value;
  if (ReadDword(L"ViewerHideFromCapture", value)) settings.hideFromCapture = value != 0;
  return settings;
}
