// AES block cipher, key schedule and CBC: official vectors
// and the context's states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "crypto/Aes.h"
#include "tests/crypto/CryptoTestSupport.h"

using crypto_test::FromHex;
using crypto_test::Pattern;
using crypto_test::ToHex;

namespace {

// Checks AES against published vectors, first single blocks, then the expanded key, then CBC, and
// last how the context behaves across key sizes, clearing and partial tails. The tests share one
// AesContext: AesInit or AesSetKey fills it, the block calls work with its round keys, and the CBC
// calls also move its chaining vector on. Call order therefore counts, and repeating a CBC run
// from the start needs AesInit or AesResetChain first. Tests leave the context cleared so that the
// next one inherits no key. Blocks are compared as hex text, which keeps failures readable.
std::string Hex16(const uint8_t* block) { return ToHex(block, 16); }

// The 15 rows hold the round keys 0 to 14. With fromRow = 11 it checks rows 11 to 14, the ones
// AES-128 leaves unused; with fromRow = 15 no row is left and the result is true.
bool AllWordsZero(const uint32_t (&table)[15][8], int fromRow = 0) {
  for (int r = fromRow; r < 15; ++r) {
    for (uint32_t w : table[r]) {
      if (w != 0) return false;
    }
  }
  return true;
}

// A cleared context is not zero throughout: the round count and both key tables go to 0, but the
// two vectors go to sixteen 0xFF bytes.
void ExpectClear() {
  EXPECT_EQ(AesContext.rounds, 0);
  EXPECT_TRUE(AllWordsZero(AesContext.encryptionKeys));
  EXPECT_TRUE(AllWordsZero(AesContext.decryptionKeys));
  EXPECT_EQ(Hex16(AesContext.startVector), std::string(32, 'f'));
  EXPECT_EQ(Hex16(AesContext.chainingVector), std::string(32, 'f'));
}

// ---------------------------------------------------------------------------
// FIPS-197 appendix C (example vectors), and the last round key of the key
// expansion examples of appendix A.
struct BlockCase {
  const char* name;
  std::string key;
  std::string plaintext;
  // Lower case, because it is compared as text with what ToHex returns.
  std::string ciphertext;
  int rounds;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of BlockCase.
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class AesFips197 : public testing::TestWithParam<BlockCase> {};

TEST_P(AesFips197, EncryptAndDecrypt) {
  const auto key = FromHex(GetParam().key);
  const auto plain = FromHex(GetParam().plaintext);
  AesClear();
  AesSetKey(key.data(), key.size());
  EXPECT_EQ(AesContext.rounds, GetParam().rounds);

  uint8_t out[16];
  AesEncryptBlock(plain.data(), out);
  EXPECT_EQ(Hex16(out), GetParam().ciphertext);
  uint8_t back[16];
  AesDecryptBlock(out, back);
  EXPECT_EQ(Hex16(back), GetParam().plaintext);

  // In and out as the same memory.
  uint8_t block[16];
  std::memcpy(block, plain.data(), 16);
  // Fails if the cipher stores output bytes before it has read the whole input block. The
  // decryption below starts from this result, so it depends on the encryption being right.
  AesEncryptBlock(block, block);
  EXPECT_EQ(Hex16(block), GetParam().ciphertext);
  AesDecryptBlock(block, block);
  EXPECT_EQ(Hex16(block), GetParam().plaintext);
  AesClear();
}

INSTANTIATE_TEST_SUITE_P(
    AppendixC, AesFips197,
    testing::Values(
        BlockCase{"C1_AES128", "000102030405060708090a0b0c0d0e0f",
                  "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a", 10},
        BlockCase{"C2_AES192", "000102030405060708090a0b0c0d0e0f1011121314151617",
                  "00112233445566778899aabbccddeeff", "dda97ca4864cdfe06eaf70a0ec0d7191", 12},
        BlockCase{"C3_AES256", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
                  "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089", 14}));

struct ExpansionCase {
  const char* name;
  std::string key;
  std::string lastRoundKey;  // w[4 Nr] .. w[4 Nr + 3] as bytes
};

void PrintTo(const ExpansionCase& c, std::ostream* os) { *os << c.name; }

class AesKeyExpansion : public testing::TestWithParam<ExpansionCase> {};

// Compares only the last round key, which is enough for the expansion since each schedule word is
// derived from earlier ones: an error early on spreads to the end.
TEST_P(AesKeyExpansion, LastRoundKeyOfAppendixA) {
  const auto key = FromHex(GetParam().key);
  AesClear();
  AesSetKey(key.data(), key.size());
  const int nr = AesContext.rounds;
  uint8_t bytes[16];
  for (int c = 0; c < 4; ++c) {
    for (int b = 0; b < 4; ++b) {
      // Words hold their first byte in the least significant position. For A1 the word 0xa8f914d0
      // gives d0, 14, f9, a8 for b = 0 to 3, the order in which FIPS-197 prints it.
      bytes[4 * c + b] = static_cast<uint8_t>(AesContext.encryptionKeys[nr][c] >> (8 * b));
    }
  }
  EXPECT_EQ(Hex16(bytes), GetParam().lastRoundKey);
  // Row 0 is the key itself, in both tables.
  EXPECT_EQ(std::memcmp(AesContext.encryptionKeys[0], AesContext.decryptionKeys[0], 16), 0);
  // The last row is also the same in both tables, so decryptionKeys is indexed by encryption round
  // and not reversed. In the equivalent inverse cipher of FIPS-197 only the round keys between the
  // first and the last go through InvMixColumns.
  EXPECT_EQ(std::memcmp(AesContext.encryptionKeys[nr], AesContext.decryptionKeys[nr], 16), 0);
  AesClear();
}

INSTANTIATE_TEST_SUITE_P(
    AppendixA, AesKeyExpansion,
    testing::Values(ExpansionCase{"A1_AES128", "2b7e151628aed2a6abf7158809cf4f3c",
                                  "d014f9a8c9ee2589e13f0cc8b6630ca6"},
                    ExpansionCase{"A2_AES192", "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
                                  "e98ba06f448c773c8ecc720401002202"},
                    ExpansionCase{
                        "A3_AES256",
                        "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
                        "fe4890d1e6188d0b046df344706c631e"}));

// ---------------------------------------------------------------------------
// NIST SP 800-38A F.2.5 (CBC-AES256.Encrypt) and F.2.6 (CBC-AES256.Decrypt).
const char* const kSpKey = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
const char* const kSpIv = "000102030405060708090a0b0c0d0e0f";
const char* const kSpPlain[4] = {
    "6bc1bee22e409f96e93d7e117393172a", "ae2d8a571e03ac9c9eb76fac45af8e51",
    "30c81c46a35ce411e5fbc1191a0a52ef", "f69f2445df4f9b17ad2b417be66c3710"};
const char* const kSpCipher[4] = {
    "f58c4c04d6e5f1ba779eabfb5f7bfbd6", "9cfc4e967edb808d679f777bc6702c7d",
    "39f23369a9d9bacfa530e26304231461", "b2eb05e2c39be9fcda6c19078c6a9d1b"};

// Taking the array by reference fixes its size at four, so a list of another length does not
// compile.
std::vector<uint8_t> Joined(const char* const (&blocks)[4]) {
  std::string hex;
  for (const char* b : blocks) hex += b;
  return FromHex(hex);
}

// Returns void because the ASSERT macros require it. A failed ASSERT ends this helper only, not
// the test that called it.
void InitSp80038a() {
  const auto key = FromHex(kSpKey);
  const auto iv = FromHex(kSpIv);
  AesInit(key.data(), static_cast<uint32_t>(key.size()), iv.data());
  ASSERT_EQ(AesContext.rounds, 14);
  ASSERT_EQ(Hex16(AesContext.startVector), kSpIv);
  ASSERT_EQ(Hex16(AesContext.chainingVector), kSpIv);
}

TEST(AesCbcSp80038a, EncryptF25InOneCall) {
  InitSp80038a();
  auto data = Joined(kSpPlain);
  AesCbcEncrypt(data.data(), static_cast<uint32_t>(data.size()));
  EXPECT_EQ(ToHex(data), ToHex(Joined(kSpCipher)));
  // After encryption the chain stands on the last ciphertext block, ready for a following call,
  // while startVector keeps the IV so that the chain can be reset.
  EXPECT_EQ(Hex16(AesContext.chainingVector), kSpCipher[3]);
  EXPECT_EQ(Hex16(AesContext.startVector), kSpIv);
  AesClear();
}

TEST(AesCbcSp80038a, EncryptF25BlockByBlock) {
  InitSp80038a();
  for (int i = 0; i < 4; ++i) {
    auto block = FromHex(kSpPlain[i]);
    // The context carries the chain from call to call: block 2 is XORed with the ciphertext of
    // block 1 only because no AesInit comes between them.
    AesCbcEncrypt(block.data(), 16);
    EXPECT_EQ(ToHex(block), kSpCipher[i]) << "block " << i + 1;
    EXPECT_EQ(Hex16(AesContext.chainingVector), kSpCipher[i]) << "block " << i + 1;
  }
  AesClear();
}

TEST(AesCbcSp80038a, DecryptF26InOneCall) {
  InitSp80038a();
  auto data = Joined(kSpCipher);
  AesCbcDecrypt(data.data(), static_cast<uint32_t>(data.size()));
  EXPECT_EQ(ToHex(data), ToHex(Joined(kSpPlain)));
  // Decryption chains on ciphertext too. As the data is overwritten in place, the last ciphertext
  // block must be saved before its plaintext replaces it.
  EXPECT_EQ(Hex16(AesContext.chainingVector), kSpCipher[3]);
  AesClear();
}

TEST(AesCbcSp80038a, DecryptF26BlockByBlock) {
  InitSp80038a();
  for (int i = 0; i < 4; ++i) {
    auto block = FromHex(kSpCipher[i]);
    AesCbcDecrypt(block.data(), 16);
    EXPECT_EQ(ToHex(block), kSpPlain[i]) << "block " << i + 1;
    EXPECT_EQ(Hex16(AesContext.chainingVector), kSpCipher[i]) << "block " << i + 1;
  }
  AesClear();
}

TEST(AesCbcSp80038a, DecryptInOddBlockGroups) {
  // Three blocks then one, and one then three: the decryption loop works on
  // pairs of blocks and must hand the chain over at every split.
  for (uint32_t first : {16u, 48u}) {
    SCOPED_TRACE(first);
    InitSp80038a();
    auto data = Joined(kSpCipher);
    AesCbcDecrypt(data.data(), first);
    // For first = 16 the chain must stand on block 0, for first = 48 on block 2, that is, on the
    // last ciphertext block consumed.
    EXPECT_EQ(Hex16(AesContext.chainingVector), kSpCipher[first / 16 - 1]);
    AesCbcDecrypt(data.data() + first, 64 - first);
    EXPECT_EQ(ToHex(data), ToHex(Joined(kSpPlain)));
    AesClear();
  }
}

// ---------------------------------------------------------------------------
// Keying: AesInit, AesClear, key sizes.
const std::vector<uint8_t>& TestKey() {
  // Forty bytes, so that lengths above the 32-byte maximum can be passed without reading past the
  // end.
  static const std::vector<uint8_t> key = Pattern(40, 7);
  return key;
}

TEST(AesContextState, ClearAndInitWithLengthZero) {
  AesInit(TestKey().data(), 32, nullptr);
  AesClear();
  ExpectClear();
  AesInit(TestKey().data(), 32, nullptr);
  // Length 0 loads no key but clears the context; the 32-byte key set just before gives it
  // something to wipe.
  AesInit(TestKey().data(), 0, nullptr);
  ExpectClear();
}

TEST(AesContextState, InitWithoutVectorStartsFromEncryptedOnes) {
  const auto key = FromHex(kSpKey);
  AesInit(key.data(), 32, nullptr);
  uint8_t expected[16];
  std::memset(expected, 0xFF, 16);
  // The expected vector is computed with the key that AesInit has just loaded, so this must run
  // before any call that clears or replaces it.
  AesEncryptBlock(expected, expected);
  EXPECT_EQ(Hex16(AesContext.startVector), Hex16(expected));
  EXPECT_EQ(Hex16(AesContext.chainingVector), Hex16(expected));

  auto block = FromHex(kSpPlain[0]);
  // Only moves the chain away from its start, so that the reset below has something to undo; the
  // ciphertext is not looked at.
  AesCbcEncrypt(block.data(), 16);
  AesResetChain();
  EXPECT_EQ(Hex16(AesContext.chainingVector), Hex16(expected));
  AesClear();
}

// Keys are rounded up to the next AES size: 16 bytes give 10 rounds, 17 give 12, 25 give 14, and
// anything above 32 stays at 14.
int ExpectedRounds(uint32_t length) { return length <= 16 ? 10 : length <= 24 ? 12 : 14; }

TEST(AesKeySizes, RoundCountAndUnusedRowsByKeyLength) {
  for (uint32_t length = 1; length <= 40; ++length) {
    SCOPED_TRACE(length);
    AesInit(TestKey().data(), length, nullptr);
    const int nr = ExpectedRounds(length);
    EXPECT_EQ(AesContext.rounds, nr);
    EXPECT_TRUE(AllWordsZero(AesContext.encryptionKeys, nr + 1));
    EXPECT_TRUE(AllWordsZero(AesContext.decryptionKeys, nr + 1));
    for (int r = 0; r < 15; ++r) {
      // A round key takes four words, so the upper half of each eight-word row must stay zero.
      for (int w = 4; w < 8; ++w) {
        EXPECT_EQ(AesContext.encryptionKeys[r][w], 0u);
        EXPECT_EQ(AesContext.decryptionKeys[r][w], 0u);
      }
    }
  }
  AesClear();
}

TEST(AesKeySizes, ShortKeysAreZeroFilledAndLongKeysCut) {
  // Flattens the state that depends on the key into one byte string: two tables of 15 * 8 * 4 =
  // 480 bytes and the 16-byte start vector, 976 in all. With a null vector the start vector is
  // itself encrypted under the key, so it belongs to the comparison.
  auto schedule = [](const std::vector<uint8_t>& key, uint32_t length) {
    AesInit(key.data(), length, nullptr);
    std::vector<uint8_t> bytes(sizeof AesContext.encryptionKeys + sizeof AesContext.decryptionKeys +
                               16);
    std::memcpy(bytes.data(), AesContext.encryptionKeys, sizeof AesContext.encryptionKeys);
    std::memcpy(bytes.data() + sizeof AesContext.encryptionKeys, AesContext.decryptionKeys,
                sizeof AesContext.decryptionKeys);
    std::memcpy(bytes.data() + bytes.size() - 16, AesContext.startVector, 16);
    return bytes;
  };
  for (uint32_t length = 1; length <= 40; ++length) {
    SCOPED_TRACE(length);
    const uint32_t used = std::min<uint32_t>(length, 32);
    const uint32_t size = used <= 16 ? 16 : used <= 24 ? 24 : 32;
    // Length 20 uses 20 bytes and pads with four zeros to 24; length 40 uses 32 bytes and ignores
    // the last eight.
    std::vector<uint8_t> padded(TestKey().begin(), TestKey().begin() + used);
    padded.resize(size, 0);
    EXPECT_EQ(schedule(TestKey(), length), schedule(padded, size));
  }
  AesClear();
}

TEST(AesKeySizes, RekeyingToASmallerKeyLeavesNoStaleRows) {
  AesClear();
  AesSetKey(TestKey().data(), 32);
  // Rekeys with no AesClear between, so AesSetKey itself has to zero rows 11 to 14 left by the
  // 14-round key. The ascending lengths in the tests above never shrink the key.
  AesSetKey(TestKey().data(), 16);
  EXPECT_EQ(AesContext.rounds, 10);
  EXPECT_TRUE(AllWordsZero(AesContext.encryptionKeys, 11));
  EXPECT_TRUE(AllWordsZero(AesContext.decryptionKeys, 11));
  AesClear();
}

TEST(AesKeySizes, EncryptDecryptRoundTripForEveryKeyLength) {
  for (uint32_t length = 1; length <= 33; ++length) {
    SCOPED_TRACE(length);
    AesInit(TestKey().data(), length, nullptr);
    const auto plain = Pattern(16, length);
    uint8_t block[16];
    AesEncryptBlock(plain.data(), block);
    EXPECT_NE(Hex16(block), ToHex(plain));
    AesDecryptBlock(block, block);
    EXPECT_EQ(Hex16(block), ToHex(plain));
  }
  AesClear();
}

// ---------------------------------------------------------------------------
// The partial tail: after the whole blocks, the t remaining bytes are XORed
// with E_K(last chaining block), in both directions.
class AesCbcTail : public testing::TestWithParam<uint32_t> {};

// Length 17 splits into whole = 16 and tail = 1; length 5 has whole = 0 and tail = 5, so nothing
// but the keystream step applies.
TEST_P(AesCbcTail, KeystreamFromTheLastChainingBlock) {
  const uint32_t length = GetParam();
  const uint32_t whole = length / 16 * 16;
  const uint32_t tail = length % 16;
  const auto key = FromHex(kSpKey);
  const auto plain = Pattern(length, length);

  // Expected: plain CBC over the whole blocks, then the XOR by hand.
  auto expected = plain;
  AesInit(key.data(), 32, nullptr);
  AesCbcEncrypt(expected.data(), whole);
  uint8_t keystream[16];
  // Read after the CBC pass, when chainingVector holds the last ciphertext block, or still the
  // start vector if whole is 0.
  AesEncryptBlock(AesContext.chainingVector, keystream);
  for (uint32_t i = 0; i < tail; ++i) expected[whole + i] ^= keystream[i];
  if (whole == 0) {
    // No whole block: the keystream is E_K(E_K(16 x 0xFF)).
    uint8_t ones[16];
    std::memset(ones, 0xFF, 16);
    // The first call gives the start vector that AesInit derives, the second the keystream made
    // from it.
    AesEncryptBlock(ones, ones);
    AesEncryptBlock(ones, ones);
    EXPECT_EQ(Hex16(keystream), Hex16(ones));
  }

  auto data = plain;
  AesInit(key.data(), 32, nullptr);
  AesCbcEncrypt(data.data(), length);
  EXPECT_TRUE(data == expected);
  EXPECT_EQ(Hex16(AesContext.chainingVector), Hex16(keystream)) << "chain ends on the keystream";

  AesInit(key.data(), 32, nullptr);
  // Decryption reaches the same keystream since it also encrypts the last ciphertext block; the
  // block decryption is not used for the tail.
  AesCbcDecrypt(data.data(), length);
  EXPECT_TRUE(data == plain);
  EXPECT_EQ(Hex16(AesContext.chainingVector), Hex16(keystream));

  if (whole == 0) {
    // The same XOR both ways: encrypting twice restores the bytes.
    AesInit(key.data(), 32, nullptr);
    AesCbcEncrypt(data.data(), length);
    AesInit(key.data(), 32, nullptr);
    AesCbcEncrypt(data.data(), length);
    EXPECT_TRUE(data == plain);
  }
  AesClear();
}

// Lengths 1 to 15 have no whole block and 17 has exactly one. 524289 is 32768 blocks plus one
// byte, a tail after a long chain.
INSTANTIATE_TEST_SUITE_P(Lengths, AesCbcTail,
                         testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u,
                                         14u, 15u, 17u, 524289u));

}  // namespace
