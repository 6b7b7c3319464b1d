#include <gtest/gtest.h>

#include "platform/runtime/CommandLine.h"

namespace {
using Args = std::vector<std::u16string>;

TEST(SplitCommandLine, FollowsTheRunTimeRules) {
  const std::pair<std::u16string, Args> cases[] = {
      {u"vornik.exe", {u"vornik.exe"}},
      {u"\"C:\\Program Files\\V\\vornik.exe\" \"C:\\照片 1.jpg\" 0",
       {u"C:\\Program Files\\V\\vornik.exe", u"C:\\照片 1.jpg", u"0"}},
      {u"v.exe \"\"", {u"v.exe"}},                       // empty quotes make no argument
      {u"v.exe \"\"a b", {u"v.exe", u"a", u"b"}},         // skipped in front of an argument
      {u"v.exe a\"\"b", {u"v.exe", u"ab"}},              // inside one, they vanish
      {u"v.exe a\"b c\"d", {u"v.exe", u"ab cd"}},        // quotes toggle mid-argument
      {u"v.exe\t x\x01y \x1f", {u"v.exe", u"x", u"y"}},  // codes 1 to 32 separate
      {u"v.exe \"open", {u"v.exe", u"open"}},            // an unclosed quote runs to the end
      {u"v.exe \\\"a b\\\"", {u"v.exe", u"\\a b\\"}},     // no backslash escapes
      {u"  ", {}},
  };
  for (const auto& [line, expected] : cases) {
    SCOPED_TRACE(std::string(line.begin(), line.end()));
    EXPECT_EQ(SplitCommandLine(line), expected);
  }
}
}  // namespace
