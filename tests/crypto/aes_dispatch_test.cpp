// The choice of AES path by processor features, and the table-driven path
// when the hardware paths are out of the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "crypto/Aes.h"
#include "crypto/AesDispatch.h"
#include "crypto/CipherBuffer.h"
#include "tests/crypto/CryptoTestSupport.h"

using crypto_test::ToHex;

namespace {

CpuFeatures Features(bool aesNi, bool avx2, bool vaes, bool avx512f) {
  CpuFeatures features;
  features.aesNi = aesNi;
  features.avx2 = avx2;
  features.vaes = vaes;
  features.avx512f = avx512f;
  return features;
}

struct ChoiceCase {
  const char* name;
  CpuFeatures features;
  std::vector<AesPath> available;  // with the hardware paths built
};

TEST(AesDispatch, PathsByProcessorFeatures) {
  using P = AesPath;
  const ChoiceCase cases[] = {
      {"nothing", Features(false, false, false, false), {P::Table}},
      {"AES-NI", Features(true, false, false, false), {P::Table, P::AesNi}},
      {"AVX2 without AES", Features(false, true, false, false), {P::Table}},
      {"VAES reported without AES-NI", Features(false, true, true, true), {P::Table}},
      {"AES-NI and AVX2, no VAES", Features(true, true, false, true), {P::Table, P::AesNi}},
      {"VAES with AVX2", Features(true, true, true, false), {P::Table, P::AesNi, P::VaesAvx2}},
      {"VAES with AVX-512 only",
       Features(true, false, true, true),
       {P::Table, P::AesNi, P::VaesAvx512}},
      {"everything",
       Features(true, true, true, true),
       {P::Table, P::AesNi, P::VaesAvx2, P::VaesAvx512}},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
#if VORNIK_AES_HARDWARE
    const std::vector<AesPath> expected = c.available;
#else
    const std::vector<AesPath> expected{P::Table};
#endif
    EXPECT_EQ(AvailableAesPaths(c.features), expected);
    EXPECT_EQ(ChooseAesPath(c.features), expected.back());
  }
}

TEST(AesDispatch, ProcessorChoiceIsTheActivePathAndCanBeForced) {
  const AesPath chosen = ChooseAesPath(ProcessorFeatures());
  EXPECT_EQ(AvailableAesPaths(), AvailableAesPaths(ProcessorFeatures()));
  EXPECT_EQ(ActiveAesPath(), chosen);
  for (AesPath path : AvailableAesPaths()) {
    SCOPED_TRACE(AesPathName(path));
    ASSERT_TRUE(SetAesPathForTesting(path));
    EXPECT_EQ(ActiveAesPath(), path);
    EXPECT_EQ(ActiveAesCbcFunctions().encryptBlocks, AesCbcFunctionsOf(path).encryptBlocks);
    EXPECT_EQ(ActiveAesCbcFunctions().decryptBlocks, AesCbcFunctionsOf(path).decryptBlocks);
  }
  ASSERT_TRUE(SetAesPathForTesting(chosen));
}

TEST(AesDispatch, PathsOfAnotherProcessorCannotBeForced) {
  const std::vector<AesPath> available = AvailableAesPaths();
  for (AesPath path : {AesPath::AesNi, AesPath::VaesAvx2, AesPath::VaesAvx512}) {
    if (std::find(available.begin(), available.end(), path) != available.end()) continue;
    SCOPED_TRACE(AesPathName(path));
    const AesPath before = ActiveAesPath();
    EXPECT_FALSE(SetAesPathForTesting(path));
    EXPECT_EQ(ActiveAesPath(), before);
  }
}

// The functions behind each path, whether or not this processor can run it:
// a path handed another path's functions gives the same bytes, so only the
// table itself shows the slip.
TEST(AesDispatch, EachPathHasItsOwnFunctions) {
  struct PathFunctions {
    AesPath path;
    AesCbcBlocksFunction encrypt;
    AesCbcBlocksFunction decrypt;
  };
  const PathFunctions table[] = {
      {AesPath::Table, TableCbcEncryptBlocks, TableCbcDecryptBlocks},
#if VORNIK_AES_HARDWARE
      {AesPath::AesNi, AesNiCbcEncryptBlocks, AesNiCbcDecryptBlocks},
      {AesPath::VaesAvx2, AesNiCbcEncryptBlocks, VaesAvx2CbcDecryptBlocks},
      {AesPath::VaesAvx512, AesNiCbcEncryptBlocks, VaesAvx512CbcDecryptBlocks},
#endif
  };
  for (const PathFunctions& expected : table) {
    SCOPED_TRACE(AesPathName(expected.path));
    EXPECT_EQ(AesCbcFunctionsOf(expected.path).encryptBlocks, expected.encrypt);
    EXPECT_EQ(AesCbcFunctionsOf(expected.path).decryptBlocks, expected.decrypt);
  }
}

// With the hardware paths disabled the table-driven functions run, and give
// the known answer of an OpenSSL-made vector (see CipherBufferTest.cpp).
TEST(AesDispatch, TablePathRunsTheTableFunctions) {
  const AesPath chosen = ActiveAesPath();
  ASSERT_TRUE(SetAesPathForTesting(AesPath::Table));
  EXPECT_EQ(ActiveAesCbcFunctions().encryptBlocks, &TableCbcEncryptBlocks);
  EXPECT_EQ(ActiveAesCbcFunctions().decryptBlocks, &TableCbcDecryptBlocks);

  std::vector<uint8_t> data(37);
  for (uint8_t i = 0; i < 37; ++i) data[i] = i;
  CipherBuffer(data.data(), 37, "FD12433F097107D9AAA0CC98C7DC4AB6", true);
  EXPECT_EQ(ToHex(data),
            "d954ef62544224925689e354de47687fe75d6db520a2bc35490a8879a61ddc9ca9c1de7459");
  ASSERT_TRUE(SetAesPathForTesting(chosen));
}

}  // namespace
