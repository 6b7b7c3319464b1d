#pragma once
// Sets the user's language (text/Language.h) from what the system says,
// once, at start-up. Windows: the per-user choice, the string value
// "Language" of HKEY_CURRENT_USER\Software\Vornik ("en-US" or "zh-CN"),
// otherwise the display language (GetUserDefaultUILanguage). Elsewhere:
// LC_ALL, LC_MESSAGES and LANG.
#include <optional>

#include "text/Language.h"

void ChooseUserLanguage();

// Where the per-user choice is kept.
inline constexpr char16_t kLanguageSettingKey[] = u"Software\\Vornik";
inline constexpr char16_t kLanguageSettingValue[] = u"Language";

#ifdef _WIN32
// The per-user choice as it stands: a language, or none (the display
// language decides).
std::optional<Language> StoredLanguageChoice();
// Writes the choice, or removes it for none; true when that succeeded (a
// choice already absent counts).
bool StoreLanguageChoice(std::optional<Language> choice);
#endif
