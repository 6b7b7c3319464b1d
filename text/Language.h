#pragma once
// The language the program speaks to its user, chosen once at start-up, and
// the rules that choose it from what the system says. Depends on nothing of
// ours, so every layer may ask it.
#include <cstdint>
#include <optional>
#include <string_view>

enum class Language : uint8_t { Chinese, English };

// Chinese until SetUserLanguage is called: the window program and the tests
// that do not choose speak as they always have.
Language UserLanguage();
void SetUserLanguage(Language language);

// Outside Windows: the first of LC_ALL, LC_MESSAGES and LANG that is set and
// not empty (null or empty: not set); a locale name starting with "zh" gives
// Chinese, anything else (C and POSIX included) English.
Language LanguageFromLocaleVariables(const char* lcAll, const char* lcMessages, const char* lang);

// The per-user choice, "en-US" or "zh-CN" (letter case aside); anything
// else, an empty value included, is no choice.
std::optional<Language> LanguageFromSetting(std::u16string_view value);
// The choice as it is written: "zh-CN" or "en-US".
std::u16string_view SettingOfLanguage(Language language);

// A Windows language identifier (LANGID): a primary language of Chinese
// (any of its sub-languages) gives Chinese, any other English.
Language LanguageFromWindowsLanguageId(uint16_t languageId);
