#include "transform/PasswordPair.h"

std::u16string CheckPasswordPair(const std::u16string& password,
                                 const std::u16string& confirmation) {
  if (password.empty()) return kEnterPasswordMessage;
  if (confirmation.empty()) return kConfirmPasswordMessage;
  if (password != confirmation) return kPasswordsDifferMessage;
  return {};
}
