#pragma once
// A picture reduced by averaging: each pixel of the result is the mean of
// the source pixels whose centres fall in its area, as a halftone reduction
// gives it. Done once for a scale, it spares the system's stretching of the
// whole picture at every paint (Wine's takes as long as decoding it).
// Portable: plain pixel arithmetic, tested natively.
#include <cstddef>
#include <cstdint>

// Blue, green, red (and unused) bytes, rows top down; the result has the
// same bytes a pixel. Needs 1 <= outWidth <= width, 1 <= outHeight <= height.
void ReduceByArea(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t bytesPerPixel, size_t stride,
                  uint8_t* out, uint32_t outWidth, uint32_t outHeight, size_t outStride);
