#pragma once
// The stored form of a window description: a 2-byte tag and an LZMA stream
// (5 property bytes, the signed 64-bit unpacked size, the data), the whole
// XORed with the store's key.
#include <cstddef>
#include <cstdint>

class TMemoryStream;

constexpr uint16_t kDescriptionImageTag = 0xB2F5;  // bytes F5 B2

// XORs every byte of the stream with key[i mod keyLength], counting from the
// first byte whatever the position, and leaves the position at 0. XOR being
// its own inverse, the same call scrambles an image.
void UnscrambleImage(TMemoryStream& stream, const uint8_t* key, size_t keyLength);

// Decodes the unscrambled image at the input's position into the empty
// output. A wrong tag or rejected properties decode nothing; corrupt data
// stops the decoding. Both streams end at position 0.
void UnpackLzmaImage(TMemoryStream& input, TMemoryStream& output);
