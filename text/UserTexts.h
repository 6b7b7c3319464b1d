#pragma once
// The user's texts in the language chosen at start-up (text/Language.h).
//   Words(Text::DiskFull)                  a text without arguments
//   Say<Text::CannotOpenFile>(path, why)   a text with its arguments put in
// Arguments are put in as they are, never read as a format; their number is
// checked when the program is built.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "text/Language.h"
#include "text/UserTextTable.h"

std::u16string_view Words(Text key, Language language);
inline std::u16string_view Words(Text key) { return Words(key, UserLanguage()); }

// An argument: a text or an integer (written in decimal digits).
class TextArgument {
 public:
  TextArgument(std::u16string_view text) : text_(text) {}
  TextArgument(const std::u16string& text) : text_(text) {}
  TextArgument(const char16_t* text) : text_(text) {}
  template <typename Integer, typename = std::enable_if_t<std::is_integral_v<Integer>>>
  TextArgument(Integer number) : digits_(Digits(static_cast<int64_t>(number))), text_(digits_) {}
  TextArgument(const TextArgument&) = delete;
  TextArgument& operator=(const TextArgument&) = delete;

  std::u16string_view View() const { return text_; }

 private:
  static std::u16string Digits(int64_t number);
  std::u16string digits_;
  std::u16string_view text_;
};

// The form with "{n}" replaced by the n-th argument.
std::u16string FillPlaceholders(std::u16string_view form, std::initializer_list<std::u16string_view> arguments);

template <Text key, typename... Arguments>
std::u16string Say(const Arguments&... arguments) {
  static_assert(ArgumentCount(key) == sizeof...(Arguments), "the text takes another number of arguments");
  return FillPlaceholders(Words(key), {TextArgument(arguments).View()...});
}
