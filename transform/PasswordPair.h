#pragma once
// The check of a password and its confirmation, shared by every front end so
// they refuse the same pairs with the same words.
#include <string>

inline constexpr char16_t kEnterPasswordMessage[] = u"请输入密码";
inline constexpr char16_t kConfirmPasswordMessage[] = u"请确认密码";
inline constexpr char16_t kPasswordsDifferMessage[] = u"两次密码输入不一致，请修改";

// The message of the first problem (no password, no confirmation, the two
// differ), or empty when the password can be used.
std::u16string CheckPasswordPair(const std::u16string& password,
                                 const std::u16string& confirmation);
