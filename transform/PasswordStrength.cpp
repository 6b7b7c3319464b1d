#include "transform/PasswordStrength.h"

#include <algorithm>

#include "platform/runtime/PathText.h"
#include "text/UserTexts.h"

namespace {
// Passwords people choose most, by the published leak lists, with the
// Chinese favourites (5201314, woaini); compared in lower case.
constexpr const char16_t* kCommonPasswords[] = {
    u"123456",   u"1234567", u"12345678", u"123456789", u"1234567890", u"password", u"qwerty",
    u"qwertyuiop", u"111111", u"000000",  u"123123",    u"654321",     u"666666",   u"888888",
    u"88888888", u"abc123",  u"a123456",  u"123456a",   u"1q2w3e4r",   u"qwe123",   u"admin",
    u"iloveyou", u"5201314", u"woaini",   u"woaini1314", u"passw0rd",  u"11111111", u"147258369",
    u"aaaaaa",   u"zxcvbnm", u"asdfghjkl",
};

// Characters counted as one each, a surrogate pair as one.
size_t CharacterCount(const std::u16string& text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char16_t c) {
    return c < 0xDC00 || c > 0xDFFF;
  }));
}

bool AllOf(const std::u16string& text, bool (*test)(char16_t)) { return std::all_of(text.begin(), text.end(), test); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLower(char16_t c) { return c >= u'a' && c <= u'z'; }
bool IsUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }

bool OneKind(const std::u16string& password) {
  const bool oneCharacter = std::all_of(password.begin(), password.end(), [&](char16_t c) { return c == password[0]; });
  return oneCharacter || AllOf(password, IsDigit) || AllOf(password, IsLower) || AllOf(password, IsUpper);
}
}  // namespace

std::u16string WeakPasswordHint(const std::u16string& password) {
  if (password.empty()) return {};
  const std::u16string lower = AsciiLowerCase(password);
  for (const char16_t* common : kCommonPasswords) {
    if (lower == common) return Say<Text::CommonPassword>();
  }
  if (CharacterCount(password) < kLeastGoodPasswordLength) return Say<Text::ShortPassword>();
  if (OneKind(password)) return Say<Text::OneKindPassword>();
  return {};
}
