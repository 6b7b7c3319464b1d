// The entries that take texts: a text is keyed by its bytes in the ANSI code
// page, and the byte entries do the rest.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "crypto/TextEntryPoints.h"
#include "platform/runtime/AnsiText.h"
#include "tests/crypto/CryptoTestSupport.h"

using crypto_test::Pattern;
using crypto_test::Widen;

namespace {

// Non-ASCII passwords are hashed as their bytes in the chosen code page.
class ScopedCodePage {
 public:
  explicit ScopedCodePage(uint32_t codePage) { SetAnsiCodePage(codePage); }
  ~ScopedCodePage() { SetAnsiCodePage(0); }
};

struct CodePageCase {
  uint32_t codePage;
  std::string md5;      // of the password's bytes in that code page
  std::string keyText;  // DeriveKeyText(password, 3, swap)
};

void PrintTo(const CodePageCase& c, std::ostream* os) { *os << "cp" << c.codePage; }

class KeyDerivationCodePage : public testing::TestWithParam<CodePageCase> {};

TEST_P(KeyDerivationCodePage, PasswordBytesInTheCodePage) {
  if (!IsAnsiCodePageAvailable(GetParam().codePage)) GTEST_SKIP() << "code page not available";
  ScopedCodePage codePage(GetParam().codePage);
  const std::u16string password = u"\u5bc6\u7801";  // 密码
  EXPECT_EQ(Md5HexOfText(password), GetParam().md5);
  std::string result;
  DeriveKeyText(password, 3, true, result);
  EXPECT_EQ(result, GetParam().keyText);
}

// Made with the derive() pipeline of KeyDerivationTest.cpp, the first md5sum fed through
// `iconv -f UTF-8 -t CP936` for code page 936 (bytes C3 DC C2 EB) and
// unconverted for UTF-8 (E5 AF 86 E7 A0 81).
INSTANTIATE_TEST_SUITE_P(Shell, KeyDerivationCodePage,
                         testing::Values(CodePageCase{936, "D2293E30F0C964C5F6242486AA8A483C",
                                                      "0C3799114F0D55C6873FBF5D2E4807E2"},
                                         CodePageCase{65001, "A8105204604A0B11E916F3879AAE3B0B",
                                                      "1485D2D5258D7DCD2A4A3DEEEF8A0A0C"}));

// An ASCII key text is its own bytes: the text entry gives the byte entry's
// result, an empty one included.
TEST(TextEntryPoints, AsciiTextGivesTheBytesResult) {
  for (const std::string ascii : {"", "password", "FD12433F097107D9AAA0CC98C7DC4AB6"}) {
    SCOPED_TRACE(ascii);
    EXPECT_EQ(Md5HexOfText(Widen(ascii)), Md5HexOfBytes(ascii));
    std::string fromText;
    std::string fromBytes;
    DeriveKeyText(Widen(ascii), 3, true, fromText);
    DeriveKeyText(ascii, 3, true, fromBytes);
    EXPECT_EQ(fromText, fromBytes);
    for (bool encrypt : {true, false}) {
      auto byText = Pattern(37, 4);
      auto byBytes = byText;
      CipherBuffer(byText.data(), 37, Widen(ascii), encrypt);
      CipherBuffer(byBytes.data(), 37, ascii, encrypt);
      EXPECT_EQ(byText, byBytes);
    }
  }
}

}  // namespace
