#pragma once
// An integer as the decimal digits the program shows in its texts.
#include <string>
#include <type_traits>

template <typename Integer>
std::u16string DecimalText(Integer value) {
  static_assert(std::is_integral_v<Integer>, "DecimalText takes integers");
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}
