#include "transform/PictureOrientation.h"

#include <cstring>

#include "transform/JpegSegments.h"

namespace {
constexpr uint16_t kOrientationTag = 274;
constexpr uint16_t kShortType = 3;

// The orientation entry of the TIFF structure's first IFD, or 1.
int TiffOrientation(const TiffBytes& tiff) {
  const size_t size = tiff.Size();
  const uint32_t ifd = tiff.FirstIfd();
  if (ifd > size - 2) return 1;
  const uint32_t count = tiff.Read16(ifd);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t entry = size_t{ifd} + 2 + size_t{i} * 12;
    if (entry + 12 > size) return 1;
    if (tiff.Read16(entry) != kOrientationTag) continue;
    if (tiff.Read16(entry + 2) != kShortType) return 1;
    // A SHORT sits in the first two bytes of the value field.
    const uint32_t value = tiff.Read16(entry + 8);
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
  }
  return 1;
}
}  // namespace

int JpegExifOrientation(const uint8_t* jpeg, size_t size) {
  const std::optional<TiffBytes> tiff = JpegExifTiff(jpeg, size);
  return tiff ? TiffOrientation(*tiff) : 1;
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
