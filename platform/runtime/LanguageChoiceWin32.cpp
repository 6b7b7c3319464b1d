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

std::optional<Language> StoredLanguageChoice() { return LanguageFromSetting(LanguageSetting()); }

bool StoreLanguageChoice(std::optional<Language> choice) {
  if (!choice) {
    const LSTATUS removed =
        RegDeleteKeyValueW(HKEY_CURRENT_USER, WideText(kLanguageSettingKey), WideText(kLanguageSettingValue));
    return removed == ERROR_SUCCESS || removed == ERROR_FILE_NOT_FOUND;
  }
  const std::u16string value(SettingOfLanguage(*choice));
  return RegSetKeyValueW(HKEY_CURRENT_USER, WideText(kLanguageSettingKey), WideText(kLanguageSettingValue), REG_SZ,
                         WideText(value), static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))) == ERROR_SUCCESS;
}

void ChooseUserLanguage() {
  if (const std::optional<Language> chosen = StoredLanguageChoice()) {
    SetUserLanguage(*chosen);
    return;
  }
  SetUserLanguage(LanguageFromWindowsLanguageId(GetUserDefaultUILanguage()));
}
