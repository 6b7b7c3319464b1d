#include <gtest/gtest.h>

#include "platform/runtime/Utf.h"
#include "text/UserTexts.h"
#include "transform/PasswordStrength.h"

namespace {
TEST(WeakPasswordHint, NamesWhatMakesAPasswordEasyToGuess) {
  const struct {
    std::u16string password;
    std::u16string hint;
  } cases[] = {
      // Common ones first, whatever their length or letter case.
      {u"123456", Say<Text::CommonPassword>()},
      {u"Password", Say<Text::CommonPassword>()},
      {u"5201314", Say<Text::CommonPassword>()},
      {u"1234567890", Say<Text::CommonPassword>()},
      // Short: fewer than 8 characters, a Chinese one or a pair counted once.
      {u"ab", Say<Text::ShortPassword>()},
      {u"a1!b2@c", Say<Text::ShortPassword>()},
      {u"我的密码很好记", Say<Text::ShortPassword>()},
      {u"\U0001F600\U0001F600\U0001F600\U0001F600x1!", Say<Text::ShortPassword>()},
      // Long enough, but of one kind.
      {u"73910482", Say<Text::OneKindPassword>()},
      {u"correcthorse", Say<Text::OneKindPassword>()},
      {u"CORRECTHORSE", Say<Text::OneKindPassword>()},
      {u"--------", Say<Text::OneKindPassword>()},
      {u"密密密密密密密密", Say<Text::OneKindPassword>()},
      // Mixed and long enough: no remark.
      {u"a1!b2@c3", u""},
      {u"CorrectHorse", u""},
      {u"我的密码很好记住吧", u""},
      {u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600x", u""},
      // No password: the entries ask for one.
      {u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.password));
    EXPECT_EQ(WeakPasswordHint(c.password), c.hint);
  }
}
}  // namespace
