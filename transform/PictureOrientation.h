#pragma once
// How a photo is meant to be seen: the EXIF orientation (tag 274) says how the
// stored pixels are turned or mirrored, and a viewer undoes it, as the
// system's photo viewer does.
#include <cstddef>
#include <cstdint>

// The orientation a JPEG's APP1 "Exif" segment gives, 1 to 8; 1 (as stored)
// when there is none or it is malformed. Never reads past size.
int JpegExifOrientation(const uint8_t* jpeg, size_t size);

// True when the orientation swaps width and height (5 to 8).
bool OrientationSwapsSides(int orientation);

// Writes the width x height pixels (pixelBytes each, rows top down and
// stride bytes apart) as they are meant to be seen into out, whose rows are
// outStride bytes apart; its width is height when the orientation swaps the
// sides. 1 and unknown values copy.
void OrientPixels(const uint8_t* pixels, uint32_t width, uint32_t height, size_t pixelBytes, size_t stride,
                  int orientation, uint8_t* out, size_t outStride);
