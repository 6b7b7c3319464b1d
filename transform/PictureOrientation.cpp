#include "transform/PictureOrientation.h"

#include <cstring>

namespace {
constexpr uint16_t kOrientationTag = 274;
constexpr uint16_t kShortType = 3;

uint16_t Read16(const uint8_t* p, bool bigEndian) {
  return bigEndian ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[1] << 8 | p[0]);
}

uint32_t Read32(const uint8_t* p, bool bigEndian) {
  return bigEndian ? (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3])
                   : (uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
}

// The orientation entry of the TIFF structure's first IFD, or 1.
int TiffOrientation(const uint8_t* tiff, size_t size) {
  if (size < 8) return 1;
  bool bigEndian;
  if (std::memcmp(tiff, "II*\0", 4) == 0) {
    bigEndian = false;
  } else if (std::memcmp(tiff, "MM\0*", 4) == 0) {
    bigEndian = true;
  } else {
    return 1;
  }
  const uint32_t ifd = Read32(tiff + 4, bigEndian);
  if (ifd > size - 2) return 1;
  const uint16_t count = Read16(tiff + ifd, bigEndian);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t entry = size_t{ifd} + 2 + size_t{i} * 12;
    if (entry + 12 > size) return 1;
    if (Read16(tiff + entry, bigEndian) != kOrientationTag) continue;
    if (Read16(tiff + entry + 2, bigEndian) != kShortType) return 1;
    // A SHORT sits in the first two bytes of the value field.
    const uint16_t value = Read16(tiff + entry + 8, bigEndian);
    return value >= 1 && value <= 8 ? value : 1;
  }
  return 1;
}
}  // namespace

int JpegExifOrientation(const uint8_t* jpeg, size_t size) {
  if (size < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return 1;
  size_t at = 2;
  // The segments before the image data; EXIF is among them.
  while (at + 4 <= size) {
    if (jpeg[at] != 0xFF) return 1;
    const uint8_t marker = jpeg[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return 1;  // start of scan, end of image
    const size_t length = size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
    if (length < 2 || at + 2 + length > size) return 1;
    const uint8_t* body = jpeg + at + 4;
    const size_t bodySize = length - 2;
    if (marker == 0xE1 && bodySize >= 6 && std::memcmp(body, "Exif\0\0", 6) == 0) {
      return TiffOrientation(body + 6, bodySize - 6);
    }
    at += 2 + length;
  }
  return 1;
}

bool OrientationSwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

void OrientPixels(const uint8_t* pixels, uint32_t width, uint32_t height, size_t pixelBytes, size_t stride,
                  int orientation, uint8_t* out, size_t outStride) {
  const size_t w = width, h = height;
  const size_t outWidth = OrientationSwapsSides(orientation) ? h : w;
  const size_t outHeight = OrientationSwapsSides(orientation) ? w : h;
  // For each pixel seen at (x, y), the stored one it shows.
  for (size_t y = 0; y < outHeight; ++y) {
    uint8_t* row = out + y * outStride;
    for (size_t x = 0; x < outWidth; ++x) {
      size_t sx = x, sy = y;
      switch (orientation) {
        case 2: sx = w - 1 - x; break;                       // mirrored left to right
        case 3: sx = w - 1 - x; sy = h - 1 - y; break;       // turned half round
        case 4: sy = h - 1 - y; break;                       // mirrored top to bottom
        case 5: sx = y; sy = x; break;                       // mirrored along the diagonal
        case 6: sx = y; sy = h - 1 - x; break;               // to be turned clockwise
        case 7: sx = w - 1 - y; sy = h - 1 - x; break;       // mirrored along the other diagonal
        case 8: sx = w - 1 - y; sy = x; break;               // to be turned anticlockwise
        default: break;
      }
      std::memcpy(row + x * pixelBytes, pixels + sy * stride + sx * pixelBytes, pixelBytes);
    }
  }
}
