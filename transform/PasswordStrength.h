#pragma once
// A remark on a password that is easy to guess, for a hint beside the
// entries. It never refuses anything: pictures already encrypted must open
// with whatever password they were given.
#include <string>

inline constexpr char16_t kCommonPasswordHint[] = u"这是很常见的密码，容易被猜中";
inline constexpr char16_t kShortPasswordHint[] = u"密码较短，容易被猜中；建议至少 8 个字符";
inline constexpr char16_t kOneKindPasswordHint[] = u"密码只用了一种字符，容易被猜中；建议混用字母、数字和符号";
// Said whatever the password: nothing can bring a picture back without it.
inline constexpr char16_t kForgottenPasswordNote[] = u"忘记密码就无法恢复图片";

// Fewer characters than this make a password short.
inline constexpr size_t kLeastGoodPasswordLength = 8;

// The hint for a weak password (a common one, a short one, one of digits
// only, of one letter case only or of one repeated character), or empty.
// Nothing for an empty password: the entries ask for one.
std::u16string WeakPasswordHint(const std::u16string& password);
