#include <gtest/gtest.h>

#include "platform/runtime/Utf.h"
#include "transform/PasswordStrength.h"

namespace {
TEST(WeakPasswordHint, NamesWhatMakesAPasswordEasyToGuess) {
  const struct {
    std::u16string password;
    const char16_t* hint;
  } cases[] = {
      // Common ones first, whatever their length or letter case.
      {u"123456", kCommonPasswordHint},
      {u"Password", kCommonPasswordHint},
      {u"5201314", kCommonPasswordHint},
      {u"1234567890", kCommonPasswordHint},
      // Short: fewer than 8 characters, a Chinese one or a pair counted once.
      {u"ab", kShortPasswordHint},
      {u"a1!b2@c", kShortPasswordHint},
      {u"我的密码很好记", kShortPasswordHint},
      {u"\U0001F600\U0001F600\U0001F600\U0001F600x1!", kShortPasswordHint},
      // Long enough, but of one kind.
      {u"73910482", kOneKindPasswordHint},
      {u"correcthorse", kOneKindPasswordHint},
      {u"CORRECTHORSE", kOneKindPasswordHint},
      {u"--------", kOneKindPasswordHint},
      {u"密密密密密密密密", kOneKindPasswordHint},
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
