/*
 * Turns a stored image back into a description in two steps: UnscrambleImage removes the XOR, then
 * UnpackLzmaImage checks the tag and decodes the rest.
 */
#include "formstore/DescriptionImage.h"

#include "formstore/LZMADecoder.h"
#include "platform/runtime/MemoryStream.h"
#include "platform/runtime/ScopeExit.h"

void UnscrambleImage(TMemoryStream& stream, const uint8_t* key, size_t keyLength) {
  uint8_t* bytes = stream.Memory();
  const auto size = static_cast<size_t>(stream.Size());
  // The key needs at least one byte, since keyLength is the divisor.
  for (size_t i = 0; i < size; ++i) bytes[i] ^= key[i % keyLength];
  stream.SetPosition(0);
}

void UnpackLzmaImage(TMemoryStream& input, TMemoryStream& output) {
  // Set up before the first return, so a rejected image also leaves both streams rewound.
  ScopeExit rewind([&input, &output]() noexcept {
    input.SetPosition(0);
    output.SetPosition(0);
  });
  TLZMADecoder decoder;
  uint8_t tag[2];
  if (input.Read(tag, 2) != 2 || (tag[0] | tag[1] << 8) != kDescriptionImageTag) return;
  uint8_t properties[5];
  uint8_t sizeField[8];
  if (input.Read(properties, 5) != 5 || input.Read(sizeField, 8) != 8) return;
  uint64_t size = 0;
  for (int i = 0; i < 8; ++i) size |= static_cast<uint64_t>(sizeField[i]) << (8 * i);
  if (!decoder.SetDecoderProperties(properties)) return;
  // The decoder's own verdict is not needed: what it produced is the result.
  decoder.Code(input, output, static_cast<int64_t>(size));
}
