#include <gtest/gtest.h>

#include "platform/runtime/Utf.h"

namespace {
TEST(Utf, ConvertsEveryPlaneBothWays) {
  const std::u16string wide = u"a\u00e9\u5bc6\U0001F600z";
  const std::string narrow = "a\xC3\xA9\xE5\xAF\x86\xF0\x9F\x98\x80z";
  EXPECT_EQ(Utf16ToUtf8(wide), narrow);
  EXPECT_EQ(Utf8ToUtf16(narrow), wide);
}

TEST(Utf, ReplacesIllFormedInput) {
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
  const struct {
    std::string input;
    std::u16string output;
  } cases[] = {
      {"\xC3", u"\uFFFD"},             // cut off
      {"\xC0\xAF", u"\uFFFD"},         // overlong
      {"\xED\xA0\x80", u"\uFFFD"},     // encoded surrogate
      {"\xFF" "a", u"\uFFFD" u"a"},    // never a lead byte
      {"\xE5\xAF" "a", u"\uFFFD" u"a"},  // continuation missing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input.size());
    EXPECT_EQ(Utf8ToUtf16(c.input), c.output);
    EXPECT_FALSE(IsValidUtf8(c.input));
    EXPECT_FALSE(IsValidUtf8("ok" + c.input + "ok"));
  }
}

TEST(Utf, TellsWellFormedInput) {
  // U+FFFD's own bytes are well-formed: only a replacement made here is not.
  for (const std::string valid : {"", "a\xC3\xA9\xE5\xAF\x86\xF0\x9F\x98\x80", "\xEF\xBF\xBD",
                                  "\xF4\x8F\xBF\xBF"}) {
    EXPECT_TRUE(IsValidUtf8(valid)) << valid;
  }
  EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // past U+10FFFF
}
}  // namespace
