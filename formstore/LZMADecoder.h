#pragma once
// Decodes an LZMA stream of the SDK's stand-alone layout (5 property bytes,
// then the data) with liblzma.
#include <cstdint>

class TMemoryStream;

// The most a description may unpack to; far above any window's needs, it
// keeps a damaged size field from asking for unbounded memory.
constexpr int64_t kMaxUnpackedDescription = 64ll << 20;

class TLZMADecoder {
 public:
  // Checks the properties: lc at most 8, lp at most 4, pb at most 4 (so the
  // first byte is below 225), a dictionary below 2^31, and what liblzma
  // itself accepts (lc + lp at most 4). Nothing is decoded yet.
  bool SetDecoderProperties(const uint8_t properties[5]);
  // Decodes from the input's position into the output: exactly outSize bytes
  // when it is not negative, otherwise up to the end marker. On corrupt or
  // missing data it stops, and the output keeps what was decoded before.
  // True when the stream ended as it should.
  bool Code(TMemoryStream& input, TMemoryStream& output, int64_t outSize);

 private:
  uint8_t properties_[5] = {};
  bool accepted_ = false;
};
