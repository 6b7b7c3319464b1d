#include <gtest/gtest.h>

#include "text/UserTexts.h"
#include "transform/PasswordPair.h"

namespace {
TEST(CheckPasswordPair, NamesTheFirstProblemOrNone) {
  const struct {
    std::u16string password;
    std::u16string confirmation;
    std::u16string message;
  } cases[] = {
      {u"", u"", Say<Text::EnterPassword>()},
      {u"", u"密码", Say<Text::EnterPassword>()},
      {u"密码", u"", Say<Text::ConfirmPassword>()},
      {u"密码", u"密马", Say<Text::PasswordsDiffer>()},
      {u"abc", u"ABC", Say<Text::PasswordsDiffer>()},
      {u"abc", u"abc ", Say<Text::PasswordsDiffer>()},
      {u"密码", u"密码", u""},
      {u" ", u" ", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.password.size() << " and " << c.confirmation.size()
                                    << " characters");
    EXPECT_EQ(CheckPasswordPair(c.password, c.confirmation), c.message);
  }
}
}  // namespace
