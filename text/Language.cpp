#include "text/Language.h"

#include <atomic>

namespace {
std::atomic<Language> userLanguage{Language::Chinese};

// The primary language of a LANGID and the one of Chinese (winnt.h's
// PRIMARYLANGID and LANG_CHINESE), written out so this builds everywhere.
constexpr uint16_t kPrimaryLanguageMask = 0x3FF;
constexpr uint16_t kChinesePrimaryLanguage = 0x04;

bool SameLetters(std::u16string_view text, std::u16string_view lowerCase) {
  if (text.size() != lowerCase.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != lowerCase[i]) return false;
  }
  return true;
}
}  // namespace

Language UserLanguage() { return userLanguage.load(std::memory_order_relaxed); }

void SetUserLanguage(Language language) { userLanguage.store(language, std::memory_order_relaxed); }

Language LanguageFromLocaleVariables(const char* lcAll, const char* lcMessages, const char* lang) {
  for (const char* value : {lcAll, lcMessages, lang}) {
    if (value == nullptr || value[0] == '\0') continue;
    return value[0] == 'z' && value[1] == 'h' ? Language::Chinese : Language::English;
  }
  return Language::English;
}

std::optional<Language> LanguageFromSetting(std::u16string_view value) {
  if (SameLetters(value, u"zh-cn")) return Language::Chinese;
  if (SameLetters(value, u"en-us")) return Language::English;
  return std::nullopt;
}

std::u16string_view SettingOfLanguage(Language language) {
  return language == Language::Chinese ? u"zh-CN" : u"en-US";
}

Language LanguageFromWindowsLanguageId(uint16_t languageId) {
  return (languageId & kPrimaryLanguageMask) == kChinesePrimaryLanguage ? Language::Chinese : Language::English;
}
