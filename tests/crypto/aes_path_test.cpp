// Every AES path this processor offers, each forced in turn: known answers,
// and byte-for-byte agreement with the table-driven path over random keys,
// start vectors and lengths, in place, across calls and across pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "crypto/Aes.h"
#include "crypto/AesDispatch.h"
#include "crypto/CipherBuffer.h"
#include "crypto/Md5.h"
#include "tests/crypto/CryptoTestSupport.h"

using crypto_test::FromHex;
using crypto_test::ToHex;

// Test names and messages show paths by name (found by argument lookup).
static void PrintTo(AesPath path, std::ostream* os) { *os << AesPathName(path); }

namespace {

constexpr uint32_t kPiece = 524288;
constexpr uint32_t kMiB = 1 << 20;

// Puts the process back on the path it had however a test ends.
class ForcedAesPath {
 public:
  ForcedAesPath() = default;
  ~ForcedAesPath() { SetAesPathForTesting(before_); }
  ForcedAesPath(const ForcedAesPath&) = delete;
  ForcedAesPath& operator=(const ForcedAesPath&) = delete;
  bool Force(AesPath path) { return SetAesPathForTesting(path); }

 private:
  AesPath before_ = ActiveAesPath();
};

class AesPathTest : public testing::TestWithParam<AesPath> {
 protected:
  void SetUp() override {
    if (!forced_.Force(GetParam())) {
      GTEST_SKIP() << AesPathName(GetParam()) << " is not available on this processor";
    }
    ASSERT_EQ(ActiveAesPath(), GetParam());
  }

  ForcedAesPath forced_;
};

// Comparisons with the table-driven path: they say something only about the
// other paths.
class AesHardwarePathTest : public AesPathTest {};

std::string PathName(const testing::TestParamInfo<AesPath>& info) {
  return AesPathName(info.param);
}

// ---------------------------------------------------------------------------
// NIST SP 800-38A F.2.1 to F.2.6: CBC with each key size, both directions.
struct Sp80038aCase {
  const char* name;
  const char* key;
  const char* ciphertext;
};

const char* const kSpIv = "000102030405060708090a0b0c0d0e0f";
const char* const kSpPlain =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
const Sp80038aCase kSpCases[] = {
    {"AES128", "2b7e151628aed2a6abf7158809cf4f3c",
     "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
     "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
    {"AES192", "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
     "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
     "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd"},
    {"AES256", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
     "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
};

TEST_P(AesPathTest, Sp80038aVectors) {
  for (const Sp80038aCase& c : kSpCases) {
    SCOPED_TRACE(c.name);
    const auto key = FromHex(c.key);
    const auto iv = FromHex(kSpIv);
    auto data = FromHex(kSpPlain);
    AesInit(key.data(), static_cast<uint32_t>(key.size()), iv.data());
    AesCbcEncrypt(data.data(), static_cast<uint32_t>(data.size()));
    EXPECT_EQ(ToHex(data), c.ciphertext);
    EXPECT_EQ(ToHex(AesContext.chainingVector, 16), std::string(c.ciphertext).substr(96));

    AesInit(key.data(), static_cast<uint32_t>(key.size()), iv.data());
    AesCbcDecrypt(data.data(), static_cast<uint32_t>(data.size()));
    EXPECT_EQ(ToHex(data), kSpPlain);
    EXPECT_EQ(ToHex(AesContext.chainingVector, 16), std::string(c.ciphertext).substr(96));
  }
  AesClear();
}

// A long known answer through CipherBuffer: two whole pieces, 45 blocks and
// an 11-byte tail of bytes i mod 251, under the key text below. Made with
// OpenSSL 3.0 (enc -aes-256-cbc -nopad with the start vector E_K(16 x FF) =
// 45c7c724db48a415b0c20d7a826af648, the tail XORed with enc -aes-256-ecb of
// the last ciphertext block), digested with md5sum.
TEST_P(AesPathTest, CipherBufferLongKnownAnswer) {
  const uint32_t length = 2 * kPiece + 16 * 45 + 11;
  const std::string keyText = "FD12433F097107D9AAA0CC98C7DC4AB6";
  auto digest = [](const std::vector<uint8_t>& bytes) {
    Md5Init();
    Md5Update(bytes.data(), static_cast<uint32_t>(bytes.size()));
    std::string hex;
    Md5FinalHex(hex);
    return hex;
  };
  std::vector<uint8_t> data(length);
  for (uint32_t i = 0; i < length; ++i) data[i] = static_cast<uint8_t>(i % 251);
  ASSERT_EQ(digest(data), "5BE34CBD4B779A9F9BBB5BA72EF29D79");

  CipherBuffer(data.data(), length, keyText, true);
  EXPECT_EQ(digest(data), "D211D9583B8A4E6BEA734FC7A0D16834");
  EXPECT_EQ(ToHex(data.data() + length - 27, 27),
            "03cf2345e1b9eebcbde9458d2647d52219eeb5eb2f276dce08956a");
  CipherBuffer(data.data(), length, keyText, false);
  EXPECT_EQ(digest(data), "5BE34CBD4B779A9F9BBB5BA72EF29D79");
}

// ---------------------------------------------------------------------------
// Agreement with the table-driven path.

// Lengths around every group size the paths work in (1, 2, 4, 8, 16 and 32
// blocks), odd tails, piece sizes, and a few MiB.
const uint32_t kLengths[] = {0,
                             5,
                             16,
                             17,
                             47,
                             48,
                             65,
                             16 * 7 + 9,
                             16 * 8,
                             16 * 9 + 3,
                             16 * 15 + 15,
                             16 * 16,
                             16 * 17 + 1,
                             16 * 31,
                             16 * 32,
                             16 * 33 + 7,
                             16 * 35,
                             16 * 40 + 2,
                             4096 + 13,
                             65536 + 16 * 5 + 11,
                             kPiece - 16,
                             kPiece - 1,
                             kPiece,
                             kPiece + 1,
                             kPiece + 16 * 37 + 5,
                             3 * kPiece + 16 * 3 + 14,
                             5 * kMiB + 16 * 29 + 3};

// 16, 24 and 32 bytes give the three round counts; 5 and 40 bytes are
// zero-filled and cut.
const uint32_t kKeyLengths[] = {32, 16, 24, 5, 40};

struct Keying {
  std::vector<uint8_t> key;
  std::vector<uint8_t> vector;  // empty: the start vector E_K(16 x FF)

  void Init() const {
    AesInit(key.data(), static_cast<uint32_t>(key.size()),
            vector.empty() ? nullptr : vector.data());
  }
};

std::vector<uint8_t> RandomBytes(std::mt19937& random, size_t length) {
  std::vector<uint8_t> bytes(length);
  for (auto& b : bytes) b = static_cast<uint8_t>(random() >> 24);
  return bytes;
}

// The table path's ciphertext and final chaining vector.
struct Reference {
  std::vector<uint8_t> ciphertext;
  std::string chain;
};

Reference TableEncrypt(const Keying& keying, std::vector<uint8_t> data) {
  ForcedAesPath table;
  EXPECT_TRUE(table.Force(AesPath::Table));
  keying.Init();
  AesCbcEncrypt(data.data(), static_cast<uint32_t>(data.size()));
  Reference reference{std::move(data), ToHex(AesContext.chainingVector, 16)};
  AesClear();
  return reference;
}

TEST_P(AesHardwarePathTest, SameBytesAsTheTablePathInPlace) {
  constexpr size_t kGuard = 64;
  std::mt19937 random(20240601);
  for (size_t i = 0; i < std::size(kLengths); ++i) {
    const uint32_t length = kLengths[i];
    Keying keying{RandomBytes(random, kKeyLengths[i % std::size(kKeyLengths)]),
                  i % 2 == 0 ? RandomBytes(random, 16) : std::vector<uint8_t>{}};
    const auto plain = RandomBytes(random, length);
    SCOPED_TRACE(testing::Message()
                 << "length " << length << ", key " << keying.key.size() << " bytes, "
                 << (keying.vector.empty() ? "E_K(FF)" : "random") << " start vector");
    const Reference reference = TableEncrypt(keying, plain);
    ASSERT_EQ(ActiveAesPath(), GetParam());

    // The range sits between guard bytes in an exactly sized heap block, so
    // a stray access either way shows (AddressSanitizer sees the heap ends).
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[kGuard + length + kGuard]);
    uint8_t* data = buffer.get() + kGuard;
    std::memset(buffer.get(), 0xA5, kGuard + length + kGuard);
    std::copy(plain.begin(), plain.end(), data);
    auto guardsIntact = [&] {
      for (size_t g = 0; g < kGuard; ++g) {
        if (buffer[g] != 0xA5 || data[length + g] != 0xA5) return false;
      }
      return true;
    };

    keying.Init();
    AesCbcEncrypt(data, length);
    EXPECT_TRUE(std::equal(data, data + length, reference.ciphertext.begin())) << "encryption";
    EXPECT_EQ(ToHex(AesContext.chainingVector, 16), reference.chain) << "encryption";

    keying.Init();
    AesCbcDecrypt(data, length);
    EXPECT_TRUE(std::equal(data, data + length, plain.begin())) << "decryption";
    EXPECT_EQ(ToHex(AesContext.chainingVector, 16), reference.chain) << "decryption";
    EXPECT_TRUE(guardsIntact());
    AesClear();
  }
}

// The chaining vector carries over between calls of any size: the range
// split into runs of 1 to 67 blocks gives the bytes of one pass.
TEST_P(AesPathTest, CallsOfManySizesChainLikeOnePass) {
  std::mt19937 random(7);
  const uint32_t length = 16 * 1000;
  const Keying keying{RandomBytes(random, 32), RandomBytes(random, 16)};
  const auto plain = RandomBytes(random, length);
  const Reference reference = TableEncrypt(keying, plain);
  const uint32_t runs[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 67};

  for (bool encrypt : {true, false}) {
    SCOPED_TRACE(encrypt ? "encryption" : "decryption");
    auto data = encrypt ? plain : reference.ciphertext;
    keying.Init();
    uint32_t done = 0;
    for (size_t i = 0; done < length; ++i) {
      const uint32_t size = std::min(16 * runs[i % std::size(runs)], length - done);
      if (encrypt) {
        AesCbcEncrypt(data.data() + done, size);
      } else {
        AesCbcDecrypt(data.data() + done, size);
      }
      done += size;
    }
    EXPECT_TRUE(data == (encrypt ? reference.ciphertext : plain));
    EXPECT_EQ(ToHex(AesContext.chainingVector, 16), reference.chain);
    AesClear();
  }
}

// CipherBuffer over several pieces with random key texts gives the table
// path's bytes and still leaves the context clear.
TEST_P(AesHardwarePathTest, CipherBufferAcrossPiecesMatchesTheTablePath) {
  std::mt19937 random(99);
  for (uint32_t length : {kPiece - 1, kPiece, kPiece + 16 * 8 + 3, 3 * kPiece + 17}) {
    std::string keyText;
    for (int i = 0; i < 32; ++i) keyText += "0123456789ABCDEF"[random() % 16];
    SCOPED_TRACE(testing::Message() << "length " << length << ", key text " << keyText);
    const auto plain = RandomBytes(random, length);

    auto expected = plain;
    {
      ForcedAesPath table;
      ASSERT_TRUE(table.Force(AesPath::Table));
      CipherBuffer(expected.data(), length, keyText, true);
    }
    ASSERT_EQ(ActiveAesPath(), GetParam());
    auto data = plain;
    CipherBuffer(data.data(), length, keyText, true);
    EXPECT_TRUE(data == expected);
    CipherBuffer(data.data(), length, keyText, false);
    EXPECT_TRUE(data == plain);
    EXPECT_EQ(AesContext.rounds, 0);
    EXPECT_EQ(ToHex(AesContext.chainingVector, 16), std::string(32, 'f'));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryPath, AesPathTest,
                         testing::Values(AesPath::Table, AesPath::AesNi, AesPath::VaesAvx2,
                                         AesPath::VaesAvx512),
                         PathName);
INSTANTIATE_TEST_SUITE_P(EveryHardwarePath, AesHardwarePathTest,
                         testing::Values(AesPath::AesNi, AesPath::VaesAvx2, AesPath::VaesAvx512),
                         PathName);

}  // namespace
