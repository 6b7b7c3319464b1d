// The buffer cipher's entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "crypto/Aes.h"
#include "crypto/CipherBuffer.h"
#include "tests/crypto/CryptoTestSupport.h"

using crypto_test::FromHex;
using crypto_test::Pattern;
using crypto_test::ToHex;

namespace {

constexpr uint32_t kPiece = 524288;
// DeriveKeyText(u"password", 3, true); see KeyDerivationTest.cpp.
const std::string kKeyText = "FD12433F097107D9AAA0CC98C7DC4AB6";

void ExpectContextClear() {
  EXPECT_EQ(AesContext.rounds, 0);
  for (int r = 0; r < 15; ++r) {
    for (int w = 0; w < 8; ++w) {
      EXPECT_EQ(AesContext.encryptionKeys[r][w], 0u);
      EXPECT_EQ(AesContext.decryptionKeys[r][w], 0u);
    }
  }
  EXPECT_EQ(ToHex(AesContext.startVector, 16), std::string(32, 'f'));
  EXPECT_EQ(ToHex(AesContext.chainingVector, 16), std::string(32, 'f'));
}

// One CBC pass over the whole range with the key text's 32 ASCII bytes.
std::vector<uint8_t> SinglePass(std::vector<uint8_t> data, const std::string& keyText,
                                bool encrypt) {
  AesInit(reinterpret_cast<const uint8_t*>(keyText.data()), static_cast<uint32_t>(keyText.size()),
          nullptr);
  if (encrypt) {
    AesCbcEncrypt(data.data(), static_cast<uint32_t>(data.size()));
  } else {
    AesCbcDecrypt(data.data(), static_cast<uint32_t>(data.size()));
  }
  AesClear();
  return data;
}

// ---------------------------------------------------------------------------
// Known answers made with OpenSSL 3.0 on the shell, for the key text above:
//   K=$(printf %s FD12433F097107D9AAA0CC98C7DC4AB6 | xxd -p -c 64)   # 32 ASCII bytes
//   IV=$(head -c 16 /dev/zero | tr '\0' '\377' |
//        openssl enc -aes-256-ecb -nopad -K $K | xxd -p)          # E_K(16 x FF)
//     = 45c7c724db48a415b0c20d7a826af648
//   PT = bytes 00 01 .. 24 (37 bytes)
//   first 32 bytes: echo <PT 00..1f> | xxd -r -p |
//        openssl enc -aes-256-cbc -nopad -K $K -iv $IV | xxd -p
//   tail keystream: E_K(last ciphertext block) = echo e75d..dc9c | xxd -r -p |
//        openssl enc -aes-256-ecb -nopad -K $K | xxd -p = 89e0fc577d...,
//        its first 5 bytes XORed with PT 20..24 by hand.
//   5 bytes only: PT 00..04 XOR E_K(IV) = 46fb748927...
struct KnownAnswer {
  uint32_t length;  // plaintext is bytes 00, 01, ...
  std::string ciphertext;
};

void PrintTo(const KnownAnswer& c, std::ostream* os) { *os << c.length << "_bytes"; }

class CipherBufferKnownAnswer : public testing::TestWithParam<KnownAnswer> {};

TEST_P(CipherBufferKnownAnswer, OpenSslReference) {
  std::vector<uint8_t> plain(GetParam().length);
  for (uint32_t i = 0; i < GetParam().length; ++i) plain[i] = static_cast<uint8_t>(i);
  auto data = plain;
  CipherBuffer(data.data(), GetParam().length, kKeyText, true);
  EXPECT_EQ(ToHex(data), GetParam().ciphertext);
  CipherBuffer(data.data(), GetParam().length, kKeyText, false);
  EXPECT_EQ(ToHex(data), ToHex(plain));
}

INSTANTIATE_TEST_SUITE_P(OpenSsl, CipherBufferKnownAnswer,
                         testing::Values(KnownAnswer{5, "46fa768a23"},
                                         KnownAnswer{37,
                                                     "d954ef62544224925689e354de47687f"
                                                     "e75d6db520a2bc35490a8879a61ddc9c"
                                                     "a9c1de7459"}));

// ---------------------------------------------------------------------------
TEST(CipherBuffer, PiecesEqualOneCbcPass) {
  const uint32_t length = 2 * kPiece + 4099;  // two pieces, 256 blocks and a 3-byte tail
  const auto plain = Pattern(length, 11);

  auto data = plain;
  CipherBuffer(data.data(), length, kKeyText, true);
  EXPECT_TRUE(data == SinglePass(plain, kKeyText, true));
  ExpectContextClear();

  CipherBuffer(data.data(), length, kKeyText, false);
  EXPECT_TRUE(data == plain);
  EXPECT_TRUE(SinglePass(SinglePass(plain, kKeyText, true), kKeyText, false) == plain);
  ExpectContextClear();
}

TEST(CipherBuffer, RoundTripAndDeterminismForManyLengths) {
  for (uint32_t length : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 4096u, kPiece - 1, kPiece,
                          kPiece + 1, kPiece + 16, 3 * kPiece}) {
    SCOPED_TRACE(length);
    const auto plain = Pattern(length, length + 3);
    // Exactly sized heap buffers, so that AddressSanitizer sees any access
    // beyond the range.
    std::unique_ptr<uint8_t[]> first(new uint8_t[length + 1]);
    std::unique_ptr<uint8_t[]> second(new uint8_t[length + 1]);
    std::copy(plain.begin(), plain.end(), first.get());
    std::copy(plain.begin(), plain.end(), second.get());
    CipherBuffer(first.get(), length, kKeyText, true);
    CipherBuffer(second.get(), length, kKeyText, true);
    EXPECT_TRUE(std::equal(first.get(), first.get() + length, second.get()))
        << "same input, same output";
    if (length >= 16) {
      EXPECT_FALSE(std::equal(plain.begin(), plain.end(), first.get()));
    }
    CipherBuffer(first.get(), length, kKeyText, false);
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), first.get()));
    ExpectContextClear();
  }
}

TEST(CipherBuffer, NoByteOutsideTheRangeIsTouched) {
  constexpr size_t kGuard = 64;
  for (uint32_t length : {0u, 5u, 16u, 37u, kPiece + 7}) {
    SCOPED_TRACE(length);
    std::vector<uint8_t> buffer(kGuard + length + kGuard, 0xA5);
    const auto plain = Pattern(length, 5);
    std::copy(plain.begin(), plain.end(), buffer.begin() + kGuard);
    for (bool encrypt : {true, false}) {
      CipherBuffer(buffer.data() + kGuard, length, kKeyText, encrypt);
      for (size_t i = 0; i < kGuard; ++i) {
        ASSERT_EQ(buffer[i], 0xA5) << "before the range, offset " << i;
        ASSERT_EQ(buffer[kGuard + length + i], 0xA5) << "after the range, offset " << i;
      }
    }
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), buffer.begin() + kGuard));
  }
}

TEST(CipherBuffer, LengthZeroTouchesNothingAndClears) {
  uint8_t byte = 0x5A;
  AesInit(reinterpret_cast<const uint8_t*>(kKeyText.data()), 32, nullptr);
  CipherBuffer(&byte, 0, kKeyText, true);
  EXPECT_EQ(byte, 0x5A);
  ExpectContextClear();
}

TEST(CipherBuffer, OneChangedByteChangesItsBlockAndEverythingAfter) {
  const uint32_t length = 16 * 40 + 9;
  const auto plain = Pattern(length, 21);
  auto reference = plain;
  CipherBuffer(reference.data(), length, kKeyText, true);
  for (uint32_t position : {0u, 17u, 16u * 20 + 15, 16u * 39, length - 9, length - 1}) {
    SCOPED_TRACE(position);
    auto changed = plain;
    changed[position] ^= 0x01;
    CipherBuffer(changed.data(), length, kKeyText, true);
    const uint32_t blockStart = position / 16 * 16;
    EXPECT_TRUE(std::equal(reference.begin(), reference.begin() + blockStart, changed.begin()))
        << "nothing before the changed block";
    for (uint32_t start = blockStart; start < length; start += 16) {
      const uint32_t end = std::min(start + 16, length);
      EXPECT_FALSE(
          std::equal(reference.begin() + start, reference.begin() + end, changed.begin() + start))
          << "block at " << start;
    }
  }
}

TEST(CipherBuffer, KeyTextBeyond32CharactersDoesNotCount) {
  const auto plain = Pattern(100, 9);
  auto expected = plain;
  CipherBuffer(expected.data(), 100, kKeyText, true);
  for (const std::string& longer :
       {kKeyText + "X", kKeyText + std::string(300, 'Z'), kKeyText + kKeyText}) {
    auto data = plain;
    CipherBuffer(data.data(), 100, longer, true);
    EXPECT_TRUE(data == expected) << longer.size() << " characters";
  }
  // A shorter key text runs a smaller AES, zero-filled: 16 characters are AES-128.
  auto shortKey = plain;
  CipherBuffer(shortKey.data(), 100, kKeyText.substr(0, 16), true);
  EXPECT_TRUE(shortKey == SinglePass(plain, kKeyText.substr(0, 16), true));
  ExpectContextClear();
}

TEST(CipherBuffer, EmptyKeyTextLeavesTheRangeUnchanged) {
  const auto plain = Pattern(70, 2);
  auto data = plain;
  CipherBuffer(data.data(), 70, "", true);
  EXPECT_TRUE(data == plain);
  CipherBuffer(data.data(), 70, "", false);
  EXPECT_TRUE(data == plain);
  ExpectContextClear();
}

}  // namespace
