// The language chosen at start-up on Windows, read from the real registry
// and the real display language (the Wine session speaks Chinese).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "platform/runtime/LanguageChoice.h"
#include "platform/runtime/WideText.h"

namespace {
// The per-user choice for the test's length; none afterwards.
class LanguageSettingTest : public ::testing::Test {
 protected:
  void TearDown() override {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, WideText(kLanguageSettingKey), WideText(kLanguageSettingValue));
    SetUserLanguage(Language::Chinese);
  }
  static void Write(const wchar_t* value) {
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, WideText(kLanguageSettingKey), WideText(kLanguageSettingValue),
                              REG_SZ, value, static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
  static Language Chosen() {
    ChooseUserLanguage();
    return UserLanguage();
  }
};

bool SessionSpeaksChinese() {
  const char* locale = std::getenv("LC_ALL");
  return locale != nullptr && std::strncmp(locale, "zh", 2) == 0;
}

TEST_F(LanguageSettingTest, WithoutAChoiceTheDisplayLanguageDecides) {
  RegDeleteKeyValueW(HKEY_CURRENT_USER, WideText(kLanguageSettingKey), WideText(kLanguageSettingValue));
  const LANGID display = GetUserDefaultUILanguage();
  std::printf("GetUserDefaultUILanguage: 0x%04x (LC_ALL=%s)\n", display,
              std::getenv("LC_ALL") ? std::getenv("LC_ALL") : "");
  if (SessionSpeaksChinese()) {
    EXPECT_EQ(PRIMARYLANGID(display), LANG_CHINESE);
    EXPECT_EQ(Chosen(), Language::Chinese);
  } else {
    EXPECT_EQ(Chosen(), PRIMARYLANGID(display) == LANG_CHINESE ? Language::Chinese : Language::English);
  }
  Write(L"");  // empty: no choice
  EXPECT_EQ(Chosen(), LanguageFromWindowsLanguageId(display));
  Write(L"fr-FR");  // not one we speak: no choice
  EXPECT_EQ(Chosen(), LanguageFromWindowsLanguageId(display));
}

TEST_F(LanguageSettingTest, TheChoiceOverridesTheDisplayLanguageBothWays) {
  Write(L"en-US");
  EXPECT_EQ(Chosen(), Language::English);
  Write(L"zh-CN");
  EXPECT_EQ(Chosen(), Language::Chinese);
  Write(L"en-US");
  EXPECT_EQ(Chosen(), Language::English);
}
}  // namespace
