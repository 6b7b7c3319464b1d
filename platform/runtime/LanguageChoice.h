#pragma once
// Sets the user's language (text/Language.h) from what the system says,
// once, at start-up. Windows: the per-user choice, the string value
// "Language" of HKEY_CURRENT_USER\Software\Vornik ("en-US" or "zh-CN"),
// otherwise the display language (GetUserDefaultUILanguage). Elsewhere:
// LC_ALL, LC_MESSAGES and LANG.
#include "text/Language.h"

void ChooseUserLanguage();

// Where the per-user choice is kept.
inline constexpr char16_t kLanguageSettingKey[] = u"Software\\Vornik";
inline constexpr char16_t kLanguageSettingValue[] = u"Language";
