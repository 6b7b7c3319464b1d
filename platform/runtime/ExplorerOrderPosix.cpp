// Without the shell: digit runs by value, other characters by their lowered
// code. Explorer also weighs punctuation by locale; names that differ only
// there may order differently here.
#include "platform/runtime/ExplorerOrder.h"

namespace {
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

char16_t Lowered(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// The end of the digit run that starts at `at`.
size_t DigitsEnd(const std::u16string& text, size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

// The first significant digit of a run, keeping one zero of "000".
size_t WithoutLeadingZeros(const std::u16string& text, size_t at, size_t end) {
  while (at + 1 < end && text[at] == u'0') ++at;
  return at;
}
}  // namespace

bool ExplorerOrderLess(const std::u16string& a, const std::u16string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      const size_t endA = DigitsEnd(a, i), endB = DigitsEnd(b, j);
      const size_t fromA = WithoutLeadingZeros(a, i, endA), fromB = WithoutLeadingZeros(b, j, endB);
      if (endA - fromA != endB - fromB) return endA - fromA < endB - fromB;
      if (const int order = a.compare(fromA, endA - fromA, b, fromB, endB - fromB); order != 0) return order < 0;
      i = endA;
      j = endB;
      continue;
    }
    const char16_t x = Lowered(a[i]), y = Lowered(b[j]);
    if (x != y) return x < y;
    ++i;
    ++j;
  }
  return a.size() - i < b.size() - j;
}
