#include "transform/PasswordPair.h"

#include "text/UserTexts.h"

std::u16string CheckPasswordPair(const std::u16string& password,
                                 const std::u16string& confirmation) {
  if (password.empty()) return Say<Text::EnterPassword>();
  if (confirmation.empty()) return Say<Text::ConfirmPassword>();
  if (password != confirmation) return Say<Text::PasswordsDiffer>();
  return {};
}
