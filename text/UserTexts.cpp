#include "text/UserTexts.h"

#include <string>

std::u16string_view Words(Text key, Language language) {
  const UserTextForms& row = kUserTexts[static_cast<size_t>(key)];
  return language == Language::English ? row.english : row.chinese;
}

std::u16string TextArgument::Digits(int64_t number) {
  const std::string digits = std::to_string(number);
  return std::u16string(digits.begin(), digits.end());
}

std::u16string FillPlaceholders(std::u16string_view form, std::initializer_list<std::u16string_view> arguments) {
  std::u16string text;
  text.reserve(form.size());
  for (size_t i = 0; i < form.size(); ++i) {
    // The table's checks allow a brace only in "{1}" to "{9}".
    if (form[i] == u'{' && i + 2 < form.size() && form[i + 2] == u'}') {
      const size_t number = static_cast<size_t>(form[i + 1] - u'0');
      if (number >= 1 && number <= arguments.size()) {
        text += arguments.begin()[number - 1];
        i += 2;
        continue;
      }
    }
    text += form[i];
  }
  return text;
}
