/*
 * Checks the conversion between UTF-16 text and bytes in the ANSI code page, which is a global
 * setting. The tests choose a code page, convert and compare, and the fixture puts the default
 * back afterwards so that no choice reaches the next test.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/runtime/AnsiText.h"

namespace {
class AnsiTextTest : public ::testing::Test {
 protected:
  void TearDown() override { SetAnsiCodePage(0); }
};

TEST_F(AnsiTextTest, ChineseCodePageGivesGbkBytes) {
  ASSERT_TRUE(IsAnsiCodePageAvailable(936));
  SetAnsiCodePage(936);
  EXPECT_EQ(AnsiCodePage(), 936u);
  // The literal is split because a hex escape swallows every hex digit after it: without the gap,
  // the letter a would become part of the last escape.
  EXPECT_EQ(WideToAnsi(u"密码a"), "\xC3\xDC\xC2\xEB" "a");
  EXPECT_EQ(AnsiToWide("\xC3\xDC\xC2\xEB" "a"), u"密码a");
}

TEST_F(AnsiTextTest, UnrepresentableCharactersBecomeTheDefaultCharacter) {
  SetAnsiCodePage(936);
  EXPECT_EQ(WideToAnsi(u"a\u0E01b"), "a?b");  // Thai is not in GBK
  SetAnsiCodePage(1252);
  // Code page 1252 has the first character at 0xE9 but lacks the second, which becomes the
  // question mark.
  EXPECT_EQ(WideToAnsi(u"\u00e9\u5bc6"), "\xE9?");
}

TEST_F(AnsiTextTest, EmptyAndAsciiTextsAreTheSameEverywhere) {
  for (uint32_t codePage : {0u, 936u, 1252u, 65001u}) {
    SCOPED_TRACE(codePage);
    SetAnsiCodePage(codePage);
    EXPECT_EQ(WideToAnsi(u""), "");
    EXPECT_EQ(WideToAnsi(u"0123456789ABCDEF"), "0123456789ABCDEF");
    EXPECT_EQ(AnsiToWide("0123456789ABCDEF"), u"0123456789ABCDEF");
  }
}

TEST_F(AnsiTextTest, DefaultIsTheSystemCodePage) {
#ifdef _WIN32
  // The test run sets the Chinese locale, so that Wine reports code page 936.
  const char* expected = std::getenv("VORNIK_EXPECTED_ACP");
  if (expected == nullptr) GTEST_SKIP() << "VORNIK_EXPECTED_ACP not set";
  EXPECT_EQ(AnsiCodePage(), static_cast<uint32_t>(std::atoi(expected)));
#else
  EXPECT_EQ(AnsiCodePage(), 65001u);
  EXPECT_EQ(WideToAnsi(u"密码"), "\xE5\xAF\x86\xE7\xA0\x81");
#endif
}
}  // namespace
