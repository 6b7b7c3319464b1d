#include <windows.h>

#include <string>

#include "platform/runtime/LanguageChoice.h"
#include "platform/runtime/WideText.h"

namespace {
// The per-user choice as written, or empty when there is none.
std::u16string LanguageSetting() {
  wchar_t value[32] = {};
  DWORD bytes = sizeof(value);
  if (RegGetValueW(HKEY_CURRENT_USER, WideText(kLanguageSettingKey), WideText(kLanguageSettingValue), RRF_RT_REG_SZ,
                   nullptr, value, &bytes) != ERROR_SUCCESS) {
    return {};
  }
  return FromWide(value);
}
}  // namespace

void ChooseUserLanguage() {
  if (const std::optional<Language> chosen = LanguageFromSetting(LanguageSetting())) {
    SetUserLanguage(*chosen);
    return;
  }
  SetUserLanguage(LanguageFromWindowsLanguageId(GetUserDefaultUILanguage()));
}
