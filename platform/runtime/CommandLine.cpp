#include "platform/runtime/CommandLine.h"

namespace {
bool IsSeparator(char16_t c) { return c >= 1 && c <= 32; }
}  // namespace

std::vector<std::u16string> SplitCommandLine(const std::u16string& commandLine) {
  std::vector<std::u16string> arguments;
  size_t i = 0;
  const size_t n = commandLine.size();
  auto at = [&](size_t k) { return k < n ? commandLine[k] : u'\0'; };
  while (true) {
    while (true) {
      while (IsSeparator(at(i))) ++i;
      if (at(i) == u'"' && at(i + 1) == u'"') {
        i += 2;
      } else {
        break;
      }
    }
    if (at(i) == u'\0') break;
    std::u16string argument;
    while (at(i) != u'\0' && !IsSeparator(at(i))) {
      if (at(i) == u'"') {
        ++i;
        while (at(i) != u'\0' && at(i) != u'"') argument += commandLine[i++];
        if (at(i) == u'"') ++i;
      } else {
        argument += commandLine[i++];
      }
    }
    arguments.push_back(argument);
  }
  return arguments;
}
