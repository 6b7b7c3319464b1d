#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "crypto/TextEntryPoints.h"
#include "platform/runtime/AnsiText.h"

namespace {
// Key texts computed with md5sum over the password's bytes, then three more
// times over the upper-case hex text, halves swapped.
constexpr char kGbkKeyText[] = "0C3799114F0D55C6873FBF5D2E4807E2";   // C3DC C2EB
constexpr char kUtf8KeyText[] = "1485D2D5258D7DCD2A4A3DEEEF8A0A0C";  // E5AF86 E7A081

std::string Derive(const std::u16string& password) {
  std::string key;
  DeriveKeyText(password, 3, true, key);
  return key;
}

class KeyTextCodePage : public ::testing::Test {
 protected:
  void TearDown() override { SetAnsiCodePage(0); }
};

TEST_F(KeyTextCodePage, ChinesePasswordIsKeyedByItsBytesInTheCodePage) {
  SetAnsiCodePage(936);
  EXPECT_EQ(Derive(u"密码"), kGbkKeyText);
  SetAnsiCodePage(65001);
  EXPECT_EQ(Derive(u"密码"), kUtf8KeyText);
}

#ifdef _WIN32
TEST_F(KeyTextCodePage, ChineseSystemCodePageIsUsedByDefault) {
  const char* expected = std::getenv("VORNIK_EXPECTED_ACP");
  if (expected == nullptr || std::string(expected) != "936") {
    GTEST_SKIP() << "not running under code page 936";
  }
  EXPECT_EQ(Derive(u"密码"), kGbkKeyText);
}
#endif
}  // namespace
