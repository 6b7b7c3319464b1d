// MD5: known answers and the context's invariants.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "crypto/KeyDerivation.h"
#include "crypto/Md5.h"
#include "tests/crypto/CryptoTestSupport.h"


namespace {

// Checks MD5 against known digests, then looks into the shared Md5Context between and after calls.
// A digest is made either in one step by Md5HexOfBytes or by Md5Init, a number of Md5Update calls
// and Md5FinalHex, in that order, and both ways must agree however the message is cut. The context
// tests read the fill level, bit count and buffer directly, and some write to them to reach states
// that would otherwise take long input. Each test that hashes starts afresh, so none relies on
// what an earlier one left.
struct DigestCase {
  std::string message;
  std::string digest;  // uppercase, as Md5FinalHex renders it
};

// Short, stable names for the CTest tests (the value replaces the index).
void PrintTo(const DigestCase& c, std::ostream* os) { *os << c.message.size() << "_bytes"; }

// ---------------------------------------------------------------------------
// RFC 1321 appendix A.5, digests upper-cased.
class Md5Rfc1321 : public testing::TestWithParam<DigestCase> {};

TEST_P(Md5Rfc1321, Md5HexOfBytes) {
  EXPECT_EQ(Md5HexOfBytes(GetParam().message), GetParam().digest);
}

// The 62-byte message leaves no room for the padding in its own block, and the 80-byte one spans
// two blocks.
INSTANTIATE_TEST_SUITE_P(
    AppendixA5, Md5Rfc1321,
    testing::Values(DigestCase{"", "D41D8CD98F00B204E9800998ECF8427E"},
                    DigestCase{"a", "0CC175B9C0F1B6A831C399E269772661"},
                    DigestCase{"abc", "900150983CD24FB0D6963F7D28E17F72"},
                    DigestCase{"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
                    DigestCase{"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
                    DigestCase{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                               "D174AB98D277D9F5A5611C2C9F419D9F"},
                    DigestCase{
                        "1234567890123456789012345678901234567890123456789012345678901234567890"
                        "1234567890",
                        "57EDF4A22BE3C955AC49DA2E2107B67A"}));

// ---------------------------------------------------------------------------
// Messages around the block and padding boundaries. The message of n bytes is
// the alphabet repeated, cut to n; the digests were made with
//   printf 'abcdefghijklmnopqrstuvwxyz%.0s' 1 2 3 | head -c $n | md5sum
// and upper-cased.
std::string Alphabet(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

struct BoundaryCase {
  size_t length;
  std::string digest;
};

// Lengths must differ within the suite, as they are what tells the cases apart in the output.
void PrintTo(const BoundaryCase& c, std::ostream* os) { *os << c.length << "_bytes"; }

class Md5Boundary : public testing::TestWithParam<BoundaryCase> {};

// Feeds the message in chunks of the given sizes, cycling through them.
std::string DigestInChunks(const std::string& message, const std::vector<uint32_t>& chunks) {
  Md5Init();
  const auto* data = reinterpret_cast<const uint8_t*>(message.data());
  size_t done = 0;
  // Ends only if chunks has at least one entry above 0, unless the message is empty; an empty list
  // would divide by zero. Zero entries make an empty update and leave done as it is.
  for (size_t k = 0; done < message.size(); ++k) {
    // The last part is cut to what remains: 64 bytes in chunks {0, 63, 0, 2} are fed as 0, 63, 0
    // and 1.
    const uint32_t part =
        std::min<uint32_t>(chunks[k % chunks.size()], static_cast<uint32_t>(message.size() - done));
    Md5Update(data + done, part);
    done += part;
  }
  std::string result;
  Md5FinalHex(result);
  return result;
}

TEST_P(Md5Boundary, WholeAndInChunks) {
  const std::string message = Alphabet(GetParam().length);
  EXPECT_EQ(Md5HexOfBytes(message), GetParam().digest);
  EXPECT_EQ(DigestInChunks(message, {static_cast<uint32_t>(message.size())}), GetParam().digest);
  EXPECT_EQ(DigestInChunks(message, {1}), GetParam().digest) << "byte by byte";
  EXPECT_EQ(DigestInChunks(message, {3, 7, 13, 1, 29}), GetParam().digest) << "odd chunks";
  EXPECT_EQ(DigestInChunks(message, {0, 63, 0, 2}), GetParam().digest) << "empty chunks between";
}

// Padding needs one marker byte and eight length bytes. 55 + 1 + 8 = 64 just fills one block, 56
// and 63 push the length into a second, 64 leaves a block of padding alone, and 65 carries one
// byte over.
INSTANTIATE_TEST_SUITE_P(BlockEdges, Md5Boundary,
                         testing::Values(BoundaryCase{55, "0D7AE056B2F015CD7DC67494EFD658F1"},
                                         BoundaryCase{56, "31FCFB5165169EB55898E7E4CF34D19A"},
                                         BoundaryCase{63, "1B30C0670C15E7DA3C2BA7BCE77EBE99"},
                                         BoundaryCase{64, "A2EAF6295C32ADC403865FD96A2F182B"},
                                         BoundaryCase{65, "EBA2CCE0CA8DF47E62414A736B3105A2"}));

// ---------------------------------------------------------------------------
// The context between and after operations.

bool BufferZeroFrom(uint32_t position) {
  for (uint32_t i = position; i < 64; ++i) {
    if (Md5Context.buffer[i] != 0) return false;
  }
  return true;
}

TEST(Md5Context, ClearAfterFinalHexButForTheDigest) {
  const std::string message = Alphabet(100);
  Md5Init();
  // 100 bytes are one full block and 36 bytes left in the buffer, so the clearing afterwards has
  // real content to remove.
  Md5Update(reinterpret_cast<const uint8_t*>(message.data()), 100);
  std::string result = "previous content that must go";
  Md5FinalHex(result);

  EXPECT_EQ(result,
            "C850E15189EE11CD8535000B8D8FD6DE");  // the alphabet pipeline above, head -c 100
  EXPECT_EQ(Md5Context.bitCountHigh, 0u);
  EXPECT_EQ(Md5Context.bitCountLow, 0u);
  EXPECT_EQ(Md5Context.bufferFill, 0u);
  for (uint32_t word : Md5Context.state) EXPECT_EQ(word, 0u);
  EXPECT_TRUE(BufferZeroFrom(0));
  // The raw digest is the one field that outlives Md5FinalHex. It is lower case here because ToHex
  // renders it, while Md5FinalHex writes upper case.
  EXPECT_EQ(crypto_test::ToHex(Md5Context.digest, 16), "c850e15189ee11cd8535000b8d8fd6de");
}

TEST(Md5Context, InitSetsTheRfcWordsAndClearsTheRest) {
  // Nonzero values written by hand, so that the zeros checked below must come from Md5Init and not
  // from an earlier test.
  Md5Context.bitCountLow = 5;
  Md5Context.bufferFill = 7;
  Md5Context.buffer[3] = 1;
  Md5Init();
  EXPECT_EQ(Md5Context.state[0], 0x67452301u);
  EXPECT_EQ(Md5Context.state[1], 0xefcdab89u);
  EXPECT_EQ(Md5Context.state[2], 0x98badcfeu);
  EXPECT_EQ(Md5Context.state[3], 0x10325476u);
  EXPECT_EQ(Md5Context.bitCountLow, 0u);
  EXPECT_EQ(Md5Context.bufferFill, 0u);
  EXPECT_TRUE(BufferZeroFrom(0));
}

TEST(Md5Context, BufferIsZeroBeyondTheFill) {
  const std::string message = Alphabet(200);
  const auto* data = reinterpret_cast<const uint8_t*>(message.data());
  Md5Init();
  uint32_t total = 0;
  // The running totals are 10, 64, 65, 135, 135 and 200, which leave fills of 10, 0, 1, 7, 7 and
  // 8. The second part completes a block exactly, and 70 both completes one and starts the next.
  for (uint32_t part : {10u, 54u, 1u, 70u, 0u, 65u}) {
    Md5Update(data + total, part);
    total += part;
    EXPECT_EQ(Md5Context.bufferFill, total % 64) << "after " << total << " bytes";
    // A processed block must be wiped, not just marked as used: at 64 bytes the fill is 0 and the
    // whole buffer has to be zero.
    EXPECT_TRUE(BufferZeroFrom(Md5Context.bufferFill)) << "after " << total << " bytes";
    EXPECT_EQ(Md5Context.bitCountLow, total * 8);
  }
  std::string result;
  // Called to finish and clear the context; the digest is not checked.
  Md5FinalHex(result);
}

TEST(Md5Context, BitCountCarriesIntoTheHighHalf) {
  const uint8_t bytes[3] = {'x', 'y', 'z'};
  Md5Init();
  // Setting the counter directly avoids feeding about 512 MiB to reach the carry.
  Md5Context.bitCountLow = 0xFFFFFFF0u;  // as if 2^29 - 2 bytes had been added
  Md5Update(bytes, 3);                   // 24 more bits wrap the low half to 8
  EXPECT_EQ(Md5Context.bitCountLow, 8u);
  EXPECT_EQ(Md5Context.bitCountHigh, 1u);
  // Eight more bits take the low half from 8 to 16 without a wrap, so the high half must stay at
  // 1.
  Md5Update(bytes, 1);
  EXPECT_EQ(Md5Context.bitCountLow, 16u);
  EXPECT_EQ(Md5Context.bitCountHigh, 1u);
  std::string result;
  // The digest means nothing here, since the counter was altered; the call only leaves the context
  // cleared.
  Md5FinalHex(result);
}

}  // namespace
