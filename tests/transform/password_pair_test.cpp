#include <gtest/gtest.h>

#include "transform/PasswordPair.h"

namespace {
TEST(CheckPasswordPair, NamesTheFirstProblemOrNone) {
  const struct {
    std::u16string password;
    std::u16string confirmation;
    std::u16string message;
  } cases[] = {
      {u"", u"", kEnterPasswordMessage},
      {u"", u"密码", kEnterPasswordMessage},
      {u"密码", u"", kConfirmPasswordMessage},
      {u"密码", u"密马", kPasswordsDifferMessage},
      {u"abc", u"ABC", kPasswordsDifferMessage},
      {u"abc", u"abc ", kPasswordsDifferMessage},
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
