// Key derivation over bytes: known answers computed on the shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "crypto/KeyDerivation.h"
#include "crypto/Md5.h"
#include "tests/crypto/CryptoTestSupport.h"

namespace {

struct DeriveCase {
  std::string password;  // ASCII, so the same bytes under every code page
  int32_t repeatCount;
  bool swap;
  std::string expected;
};

// Short, stable names for the CTest tests (the value replaces the index).
void PrintTo(const DeriveCase& c, std::ostream* os) {
  std::string name = c.password.empty() ? "empty" : c.password;
  std::replace_if(
      name.begin(), name.end(),
      [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
  *os << name << "_repeat" << c.repeatCount << (c.swap ? "_swap" : "");
}

class KeyDerivation : public testing::TestWithParam<DeriveCase> {};

TEST_P(KeyDerivation, KnownAnswer) {
  std::string result = "poison";
  DeriveKeyText(GetParam().password, GetParam().repeatCount, GetParam().swap, result);
  EXPECT_EQ(result, GetParam().expected);
}

// Expected values made independently with bash and coreutils:
//   derive() {  # password repeat swap|noswap
//     h=$(printf %s "$1" | md5sum | cut -c1-32 | tr a-f A-F)
//     i=0; while [ $i -lt $2 ]; do
//       h=$(printf %s "$h" | md5sum | cut -c1-32 | tr a-f A-F); i=$((i+1)); done
//     if [ "$3" = swap ]; then echo "${h:16:16}${h:0:16}"; else echo "$h"; fi; }
// A negative repeat count runs the loop no time, like 0.
INSTANTIATE_TEST_SUITE_P(
    Shell, KeyDerivation,
    testing::Values(DeriveCase{"password", 0, false, "5F4DCC3B5AA765D61D8327DEB882CF99"},
                    DeriveCase{"password", 0, true, "1D8327DEB882CF995F4DCC3B5AA765D6"},
                    DeriveCase{"password", -1, false, "5F4DCC3B5AA765D61D8327DEB882CF99"},
                    DeriveCase{"password", INT32_MIN, true, "1D8327DEB882CF995F4DCC3B5AA765D6"},
                    DeriveCase{"password", 1, false, "3B73CCA8B7D9D93A834631FB22769334"},
                    DeriveCase{"password", 3, false, "AAA0CC98C7DC4AB6FD12433F097107D9"},
                    DeriveCase{"password", 3, true,
                               "FD12433F097107D9AAA0CC98C7DC4AB6"},  // the system's call
                    DeriveCase{"Vornik 2024!", 3, true, "C9A444A36A1B9A73BE1C292581BFEEC4"},
                    DeriveCase{"Vornik 2024!", 0, false, "E1F346350FE6726DBFE343DE0D8488F1"},
                    DeriveCase{"", 3, true, "FF37234EC8EE35D09E437346EBA2CB75"},
                    DeriveCase{"", 0, false, "D41D8CD98F00B204E9800998ECF8427E"}));

TEST(KeyDerivationShape, ThirtyTwoHexDigitsAndSwapIsARotation) {
  for (const char* password : {"", "a", "password", "a much longer password of many words"}) {
    SCOPED_TRACE(password);
    std::string plain;
    std::string swapped;
    DeriveKeyText(password, 3, false, plain);
    DeriveKeyText(password, 3, true, swapped);
    ASSERT_EQ(plain.size(), 32u);
    EXPECT_EQ(plain.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(swapped, plain.substr(16) + plain.substr(0, 16));
    std::string again;
    DeriveKeyText(password, 3, true, again);
    EXPECT_EQ(again, swapped) << "deterministic";
  }
}

TEST(KeyDerivationShape, Md5ContextClearAfterwards) {
  std::string result;
  DeriveKeyText("password", 3, true, result);
  EXPECT_EQ(Md5Context.bitCountLow, 0u);
  EXPECT_EQ(Md5Context.bitCountHigh, 0u);
  EXPECT_EQ(Md5Context.bufferFill, 0u);
  EXPECT_TRUE(std::all_of(std::begin(Md5Context.state), std::end(Md5Context.state),
                          [](uint32_t w) { return w == 0; }));
  EXPECT_TRUE(std::all_of(std::begin(Md5Context.buffer), std::end(Md5Context.buffer),
                          [](uint8_t b) { return b == 0; }));
}

}  // namespace
