#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/runtime/AnsiText.h"
#include "platform/runtime/AnsiTextTables.h"

namespace {
class AnsiTextTest : public ::testing::Test {
 protected:
  void TearDown() override { SetAnsiCodePage(0); }
};

TEST_F(AnsiTextTest, ChineseCodePageGivesGbkBytes) {
  ASSERT_TRUE(IsAnsiCodePageAvailable(936));
  SetAnsiCodePage(936);
  EXPECT_EQ(AnsiCodePage(), 936u);
  EXPECT_EQ(WideToAnsi(u"密码a"), "\xC3\xDC\xC2\xEB" "a");
  EXPECT_EQ(AnsiToWide("\xC3\xDC\xC2\xEB" "a"), u"密码a");
}

TEST_F(AnsiTextTest, UnrepresentableCharactersBecomeTheDefaultCharacter) {
  SetAnsiCodePage(936);
  EXPECT_EQ(WideToAnsi(u"a\u0E01b"), "a?b");  // Thai is not in GBK
  SetAnsiCodePage(1252);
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

namespace {
// What Windows' WideCharToMultiByte gives, look-alikes included; the same
// expectations hold for the real call under Wine and the stand-in elsewhere.
struct Conversion {
  uint32_t codePage;
  std::u16string text;
  std::string bytes;
};

TEST_F(AnsiTextTest, ConvertsAsWindowsDoesLookAlikesIncluded) {
  const Conversion cases[] = {
      {1252, u"\u0101\u0141\u5BC6", "aL?"},         // ā Ł 密: two look-alikes, one default
      {1252, u"\u20AC\u0081", "\x80\x81"},          // the euro sign; an unassigned byte kept
      {1252, u"\U0001F600", "??"},                  // each half of a surrogate pair
      {1250, u"\u0101\u0141", "a\xA3"},             // Ł is Central European's own
      {936, u"\u20AC\uE000", "\x80\xAA\xA1"},       // euro; first user-defined character
      {936, u"\u00A5\u00E0", "\xA3\xA4\xA8\xA4"},     // yen by a full-width look-alike; à
      {932, u"\uFF5E\u00A5", "\x81\x60\\"},         // full-width tilde; yen by look-alike
      {950, u"\u5BC6\uE000", "\xB1\x4B\xFA\x40"},   // 密; first user-defined character
      {949, u"\uAC00\u00E0", "\xB0\xA1" "a"},       // 가; à by look-alike
  };
  for (const Conversion& c : cases) {
    SCOPED_TRACE(c.codePage);
    SetAnsiCodePage(c.codePage);
    EXPECT_EQ(WideToAnsi(c.text), c.bytes);
  }
}

// Every code unit of every code page, against a digest of what the Windows
// call gives: a failure here means Wine's or iconv's tables have changed, and
// tools/codepages/make-ansi-tables.sh must be run again.
TEST_F(AnsiTextTest, EveryCodeUnitOfEveryCodePageConvertsAsOnWindows) {
  for (uint32_t codePage : AnsiCodePages()) {
    if (codePage == kUtf8CodePage) continue;
    SCOPED_TRACE(codePage);
    const AnsiCodePageTable* table = FindAnsiCodePageTable(codePage);
    ASSERT_NE(table, nullptr);
    SetAnsiCodePage(codePage);
    const uint64_t digest = AnsiTableDigest(
        [](char16_t unit) { return WideToAnsi(std::u16string(1, unit)); },
        [codePage](char16_t unit) {
          return IsRepresentableInCodePage(std::u16string(1, unit), codePage);
        });
    EXPECT_EQ(digest, table->digest);
  }
}

struct Representable {
  uint32_t codePage;
  std::u16string text;
  bool own;
};

TEST_F(AnsiTextTest, TellsWhetherACodePageHoldsEveryCharacter) {
  const Representable cases[] = {
      {936, u"密码", true},           {936, u"", true},
      {936, u"\u0E01\u5BC6", false},  // Thai is not in GBK
      {936, u"\u00A5", false},        // a look-alike is no representation
      {1252, u"caf\u00E9?", true},    {1252, u"\u0101", false},
      {1252, u"\u5BC6", false},       {1252, u"\U0001F600", false},
      {65001, u"\U0001F600\u5BC6", true},
      {65001, std::u16string(1, u'\xD800'), false},  // a lone surrogate
  };
  for (const Representable& c : cases) {
    SCOPED_TRACE(c.codePage);
    EXPECT_EQ(IsRepresentableInCodePage(c.text, c.codePage), c.own);
  }
}

TEST(AnsiCodePageList, AcceptsOnlyAnsiCodePagesAllAvailable) {
  for (uint32_t codePage : {874u, 932u, 936u, 949u, 950u, 1250u, 1258u, 65001u}) {
    EXPECT_TRUE(IsAnsiCodePage(codePage)) << codePage;
  }
  for (uint32_t codePage : {0u, 37u, 437u, 1026u, 1200u, 20936u, 54936u, 65000u}) {
    EXPECT_FALSE(IsAnsiCodePage(codePage)) << codePage;
  }
  for (uint32_t codePage : AnsiCodePages()) EXPECT_TRUE(IsAnsiCodePageAvailable(codePage)) << codePage;
}
}  // namespace
