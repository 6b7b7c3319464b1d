// The catalogue: every key has both forms, the forms take the same
// arguments, and arguments are put in as they are.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "text/UserTexts.h"

namespace {
std::string Narrow(std::u16string_view text) {
  std::string narrow;
  for (char16_t c : text) narrow += c < 0x80 ? static_cast<char>(c) : '?';
  return narrow;
}

// The argument numbers a form uses.
std::set<int> Placeholders(std::u16string_view form) {
  std::set<int> numbers;
  for (size_t i = 0; i + 2 < form.size(); ++i) {
    if (form[i] == u'{' && form[i + 2] == u'}') numbers.insert(form[i + 1] - u'0');
  }
  return numbers;
}

// An access key: "&" before a letter or digit ("&&" and "& " are none).
size_t AccessKeys(std::u16string_view text) {
  size_t keys = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    const char16_t next = text[i + 1];
    if (text[i] == u'&' && ((next >= u'A' && next <= u'Z') || (next >= u'a' && next <= u'z') ||
                            (next >= u'0' && next <= u'9'))) {
      ++keys;
    }
  }
  return keys;
}

bool HasChinese(std::u16string_view text) {
  for (char16_t c : text) {
    if (c >= 0x4E00 && c <= 0x9FFF) return true;
  }
  return false;
}

TEST(UserTexts, EveryKeyHasBothFormsWithTheSameArguments) {
  for (size_t i = 0; i < static_cast<size_t>(Text::Count); ++i) {
    const Text key = static_cast<Text>(i);
    const std::u16string_view chinese = Words(key, Language::Chinese);
    const std::u16string_view english = Words(key, Language::English);
    SCOPED_TRACE("key " + std::to_string(i) + ": " + Narrow(english));
    EXPECT_FALSE(chinese.empty());
    EXPECT_FALSE(english.empty());
    EXPECT_EQ(Placeholders(chinese), Placeholders(english));
    EXPECT_EQ(Placeholders(chinese).size(), ArgumentCount(key));
    // A Chinese character in the English form is a text left untranslated;
    // the product's name is the same in every language.
    std::u16string translated(english);
    const std::u16string_view product = Words(Text::ProductName, Language::English);
    for (size_t at; (at = translated.find(product)) != std::u16string::npos;) translated.erase(at, product.size());
    EXPECT_FALSE(HasChinese(translated));
    // A control's caption keeps its access key in either language; English
    // OK and Cancel have none, as in Windows' own dialogs (Enter and Esc).
    if (english != u"OK" && english != u"Cancel") EXPECT_EQ(AccessKeys(chinese), AccessKeys(english));
  }
}

TEST(UserTexts, ArgumentsArePutInAsTheyAre) {
  SetUserLanguage(Language::Chinese);
  EXPECT_EQ(Say<Text::CannotOpenFile>(u"C:\\照片\\a.bmp", u"磁盘空间不足"), u"无法打开文件“C:\\照片\\a.bmp”。磁盘空间不足");
  // An argument that looks like a placeholder or a format stays as it is.
  EXPECT_EQ(Say<Text::CannotOpenFile>(u"{2}%s%n.bmp", u"{1}"), u"无法打开文件“{2}%s%n.bmp”。{1}");
  EXPECT_EQ(Say<Text::SummaryFailed>(u"3 个文件已加密", 0), u"3 个文件已加密，0 个失败");
  EXPECT_EQ(Say<Text::SystemError>(-5), u"系统错误 -5");
  SetUserLanguage(Language::English);
  EXPECT_EQ(Say<Text::CannotOpenFile>(u"a.bmp", Words(Text::DiskFull)),
            u"Cannot open the file \"a.bmp\". There is not enough space on the disk");
  EXPECT_EQ(Say<Text::SummaryFailed>(Say<Text::SummaryEncrypted>(3), 1), u"Encrypted: 3, failed: 1");
  SetUserLanguage(Language::Chinese);
}

TEST(UserTexts, PlaceholderCheckCatchesMismatches) {
  EXPECT_EQ(PlaceholderMask(u"plain"), 0);
  EXPECT_EQ(PlaceholderMask(u"{1} and {2}"), 0b110);
  EXPECT_EQ(PlaceholderMask(u"{2} before {1}"), 0b110);
  EXPECT_EQ(PlaceholderMask(u"a stray { brace"), -1);
  EXPECT_EQ(PlaceholderMask(u"a stray } brace"), -1);
  EXPECT_EQ(PlaceholderMask(u"{0}"), -1);
  EXPECT_EQ(PlaceholderMask(u"{x}"), -1);
  EXPECT_EQ(PlaceholderMask(u"%s"), 0);  // printf formats mean nothing here
}

TEST(Language, FromLocaleVariables) {
  const struct {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    Language expected;
  } cases[] = {
      {nullptr, nullptr, nullptr, Language::English},
      {"", "", "", Language::English},
      {nullptr, nullptr, "zh_CN.UTF-8", Language::Chinese},
      {nullptr, nullptr, "zh_TW.Big5", Language::Chinese},
      {nullptr, nullptr, "zh", Language::Chinese},
      {nullptr, nullptr, "en_US.UTF-8", Language::English},
      {nullptr, nullptr, "C.UTF-8", Language::English},
      {nullptr, nullptr, "POSIX", Language::English},
      {nullptr, nullptr, "de_DE.UTF-8", Language::English},
      {"C", nullptr, "zh_CN.UTF-8", Language::English},           // LC_ALL first
      {"zh_CN.UTF-8", "en_US.UTF-8", "en_US.UTF-8", Language::Chinese},
      {nullptr, "zh_CN.UTF-8", "en_US.UTF-8", Language::Chinese},  // then LC_MESSAGES
      {nullptr, "en_GB.UTF-8", "zh_CN.UTF-8", Language::English},
      {"", "", "zh_CN.GB18030", Language::Chinese},                 // empty is not set
      {"", "C", "zh_CN.UTF-8", Language::English},
      {"z", nullptr, nullptr, Language::English},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "(unset)") + " " + (c.lcMessages ? c.lcMessages : "(unset)") + " " +
                 (c.lang ? c.lang : "(unset)"));
    EXPECT_EQ(LanguageFromLocaleVariables(c.lcAll, c.lcMessages, c.lang), c.expected);
  }
}

TEST(Language, FromTheSettingAndTheWindowsLanguage) {
  EXPECT_EQ(LanguageFromSetting(u"en-US"), Language::English);
  EXPECT_EQ(LanguageFromSetting(u"zh-CN"), Language::Chinese);
  EXPECT_EQ(LanguageFromSetting(u"EN-us"), Language::English);
  EXPECT_EQ(LanguageFromSetting(u""), std::nullopt);
  EXPECT_EQ(LanguageFromSetting(u"fr-FR"), std::nullopt);
  EXPECT_EQ(LanguageFromSetting(u"en-US "), std::nullopt);
  const struct {
    uint16_t languageId;
    Language expected;
  } cases[] = {
      {0x0804, Language::Chinese},  // zh-CN
      {0x0404, Language::Chinese},  // zh-TW
      {0x0C04, Language::Chinese},  // zh-HK
      {0x1004, Language::Chinese},  // zh-SG
      {0x7C04, Language::Chinese},  // zh-Hant
      {0x0409, Language::English},  // en-US
      {0x0809, Language::English},  // en-GB
      {0x0411, Language::English},  // ja-JP
      {0x0407, Language::English},  // de-DE
      {0x0000, Language::English},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.languageId);
    EXPECT_EQ(LanguageFromWindowsLanguageId(c.languageId), c.expected);
  }
}
}  // namespace
