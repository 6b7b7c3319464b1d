#include "ui/PictureReduction.h"

#include <algorithm>
#include <vector>

namespace {
// The first source index whose centre lies in the result's cell i of n.
uint32_t CellStart(uint32_t i, uint32_t n, uint32_t sourceLength) {
  return static_cast<uint32_t>((uint64_t{i} * sourceLength + n / 2) / n);
}
}  // namespace

void ReduceByArea(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t bytesPerPixel, size_t stride,
                  uint8_t* out, uint32_t outWidth, uint32_t outHeight, size_t outStride) {
  // Where each result column starts in the source; at least one source
  // column a cell, since the result is never larger.
  std::vector<uint32_t> columnStart(outWidth + 1);
  for (uint32_t x = 0; x <= outWidth; ++x) columnStart[x] = x == outWidth ? width : CellStart(x, outWidth, width);
  const uint32_t channels = bytesPerPixel < 3 ? bytesPerPixel : 3;
  // Sums of one result row's cells, channel by channel, over whole source
  // rows at a time.
  std::vector<uint64_t> sums(size_t{outWidth} * channels);
  for (uint32_t y = 0; y < outHeight; ++y) {
    const uint32_t top = CellStart(y, outHeight, height);
    const uint32_t bottom = y + 1 == outHeight ? height : CellStart(y + 1, outHeight, height);
    std::fill(sums.begin(), sums.end(), uint64_t{0});
    for (uint32_t row = top; row < bottom; ++row) {
      const uint8_t* source = pixels + size_t{row} * stride;
      uint64_t* sum = sums.data();
      for (uint32_t x = 0; x < outWidth; ++x, sum += channels) {
        for (uint32_t column = columnStart[x]; column < columnStart[x + 1]; ++column) {
          const uint8_t* pixel = source + size_t{column} * bytesPerPixel;
          for (uint32_t c = 0; c < channels; ++c) sum[c] += pixel[c];
        }
      }
    }
    uint8_t* target = out + size_t{y} * outStride;
    const uint32_t rows = bottom - top;
    for (uint32_t x = 0; x < outWidth; ++x) {
      const uint64_t count = uint64_t{rows} * (columnStart[x + 1] - columnStart[x]);
      uint8_t* pixel = target + size_t{x} * bytesPerPixel;
      for (uint32_t c = 0; c < channels; ++c) {
        pixel[c] = static_cast<uint8_t>((sums[size_t{x} * channels + c] + count / 2) / count);
      }
      for (uint32_t c = channels; c < bytesPerPixel; ++c) pixel[c] = 0;
    }
  }
}
