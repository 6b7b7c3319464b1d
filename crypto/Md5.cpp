/*
 * Gathers message bytes into 64-byte blocks, folds each full block into four chaining words and
 * renders the final state as hexadecimal text. A digest needs Md5Init, then Md5Update as often as
 * wanted, then one of the final calls, which pads, reads out the state and clears it. The steps
 * all work on Md5Context and rely on the buffer being zero beyond bufferFill.
 */
#include "crypto/Md5.h"

#include <cstring>

#include "platform/runtime/SecureZero.h"

Md5ContextData Md5Context;

namespace {

// T[i] = floor(2^32 * |sin(i + 1)|), RFC 1321 section 3.4.
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Left-rotation amounts of the four rounds, four per round (RFC 1321 S11..S44).
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// n must lie between 1 and 31, as a shift by 32 is undefined; the amounts in kShift run from 4 to
// 23.
inline uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

}  // namespace

void Md5Clear() {
  Md5Context.bitCountHigh = 0;
  Md5Context.bitCountLow = 0;
  Md5Context.bufferFill = 0;
  SecureZero(Md5Context.buffer, sizeof Md5Context.buffer);
  SecureZero(Md5Context.state, sizeof Md5Context.state);
}

void Md5Init() {
  Md5Clear();
  Md5Context.state[0] = 0x67452301;
  Md5Context.state[1] = 0xefcdab89;
  Md5Context.state[2] = 0x98badcfe;
  Md5Context.state[3] = 0x10325476;
}

void Md5Update(const uint8_t* data, uint32_t length) {
  const uint32_t bits = length << 3;  // length * 8, modulo 2^32
  // These are the bits that length * 8 pushes past 2^32: for 0x80000000 bytes the low word gains 0
  // and the high word 4.
  Md5Context.bitCountHigh += length >> 29;
  Md5Context.bitCountLow += bits;
  // An unsigned sum smaller than one of its addends has wrapped, so a carry is due.
  if (Md5Context.bitCountLow < bits) ++Md5Context.bitCountHigh;

  while (length > 0) {
    const uint32_t room = 64 - Md5Context.bufferFill;
    // The comparison is strict, so input that exactly fills the block is transformed at once and
    // bufferFill never stays at 64.
    if (room > length) {
      std::memcpy(Md5Context.buffer + Md5Context.bufferFill, data, length);
      Md5Context.bufferFill += length;
      return;
    }
    std::memcpy(Md5Context.buffer + Md5Context.bufferFill, data, room);
    data += room;
    length -= room;
    Md5Transform();
  }
}

void Md5Transform() {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i) {
    const uint8_t* p = Md5Context.buffer + 4 * i;
    x[i] = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
  }

  uint32_t a = Md5Context.state[0];
  uint32_t b = Md5Context.state[1];
  uint32_t c = Md5Context.state[2];
  uint32_t d = Md5Context.state[3];
  // Steps 1 to 64: rounds F, G, H and I of RFC 1321 section 3.4, each step
  // a = b + ((a + fn(b, c, d) + X[k] + T[i]) <<< s), then the words rotate.
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int k;
    switch (i >> 4) {
      case 0:
        f = (b & c) | (~b & d);
        k = i;
        break;
      case 1:
        f = (b & d) | (c & ~d);
        // Rounds two to four visit the words in a different order: step 16 takes x[1], step 17
        // takes x[6].
        k = (5 * i + 1) & 15;
        break;
      case 2:
        f = b ^ c ^ d;
        k = (3 * i + 5) & 15;
        break;
      default:
        f = c ^ (b | ~d);
        k = (7 * i) & 15;
        break;
    }
    // Computed before the words move, because it needs the old values of all four.
    const uint32_t next = b + RotateLeft(a + f + x[k] + kSine[i], kShift[i >> 4][i & 3]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  Md5Context.state[0] += a;
  Md5Context.state[1] += b;
  Md5Context.state[2] += c;
  Md5Context.state[3] += d;

  SecureZero(x, sizeof x);
  Md5Context.bufferFill = 0;
  // Md5FinalHexDigits writes no zero padding of its own and depends on this wipe.
  SecureZero(Md5Context.buffer, sizeof Md5Context.buffer);
}

void Md5FinalHexDigits(char digits[32]) {
  Md5Context.buffer[Md5Context.bufferFill] = 0x80;
  // From 56 on, the 0x80 byte leaves no room for the 8-byte length, which then goes into a second
  // block. A 60-byte message puts 0x80 at offset 60, and its 480 bits go into the next block as E0
  // 01.
  if (Md5Context.bufferFill >= 56) Md5Transform();
  for (int i = 0; i < 4; ++i) {
    Md5Context.buffer[56 + i] = static_cast<uint8_t>(Md5Context.bitCountLow >> (8 * i));
    Md5Context.buffer[60 + i] = static_cast<uint8_t>(Md5Context.bitCountHigh >> (8 * i));
  }
  Md5Transform();
  for (int w = 0; w < 4; ++w) {
    for (int i = 0; i < 4; ++i) {
      Md5Context.digest[4 * w + i] = static_cast<uint8_t>(Md5Context.state[w] >> (8 * i));
    }
  }
  // The digest field survives this, so the digits can still be made from it.
  Md5Clear();

  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int i = 0; i < 16; ++i) {
    digits[2 * i] = kDigits[Md5Context.digest[i] >> 4];
    digits[2 * i + 1] = kDigits[Md5Context.digest[i] & 15];
  }
}

void Md5FinalHex(std::string& result) {
  char digits[32];
  Md5FinalHexDigits(digits);
  result.assign(digits, sizeof digits);
  SecureZero(digits, sizeof digits);
}
