#pragma once
// How large a picture's pixels will be, read from its own header before any
// decoder sees the bytes: a decoder trusts the header and may allocate or
// overflow on a size it claims (Wine's JPEG decoder decodes the whole frame
// as it opens the stream). The frame's size is read from the JPEG's first
// start-of-frame segment, the PNG's IHDR chunk or the BMP's info header,
// chosen by the bytes' signature.
#include <cstddef>
#include <cstdint>
#include <optional>

struct PictureDimensions {
  uint32_t width = 0;
  uint32_t height = 0;
};

// Nothing when the bytes are no BMP, JPEG or PNG, the header is cut short,
// or it claims no size (zero, or a JPEG height left to a later segment).
// Never reads past size.
std::optional<PictureDimensions> ReadPictureDimensions(const uint8_t* bytes, size_t size);

// No more pixels than this are ever decoded, whatever memory there is.
inline constexpr uint64_t kMaxDecodedPixels = uint64_t{1} << 28;

// Bytes of memory a picture of that size takes while it is decoded and
// shown: the decoder's own frame and ours, 4 bytes a pixel each at most.
uint64_t DecodingBytes(PictureDimensions dimensions);

// Whether a picture of that size may be decoded with availableBytes of
// physical memory free: within kMaxDecodedPixels, and needing no more than
// half of what is free, so the system and the rest of the program keep room.
bool DecodingFits(PictureDimensions dimensions, uint64_t availableBytes);
