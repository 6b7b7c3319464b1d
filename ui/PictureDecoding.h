#pragma once
// A picture's bytes in memory turned into pixels with the Windows Imaging
// Component, without a file: the stream is one over the caller's buffer. The
// pixels are kept in locked memory, turned as the picture's EXIF orientation
// says, and any transparency is laid over the background colour.
#include <cstdint>
#include <string>

#include "platform/runtime/LockedMemory.h"

// What the viewer draws behind a picture and around it (0x00RRGGBB).
inline constexpr uint32_t kViewBackground = 0x00303030;

struct DecodedPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  // Blue, green, red (24) or blue, green, red, unused (32).
  uint16_t bitsPerPixel = 32;
  // Bytes from one row to the next, a whole number of 32-bit words as
  // bitmaps want them.
  size_t stride = 0;
  // The rows top down; empty when the picture cannot be shown.
  LockedBuffer pixels;
  // Why not, for the user.
  std::u16string problem;
};

// COM must be initialised on the calling thread. The size the picture's
// header claims is checked against the memory free now before a decoder
// sees the bytes (transform/ViewedPictureSize.h); a picture whose size
// cannot be read is not handed to one.
DecodedPicture DecodePicture(const LockedBuffer& bytes);

// Physical memory free now, or what is left of the address space if less.
uint64_t AvailableMemory();
