#include <gtest/gtest.h>

#include <vector>

#include "ui/PictureReduction.h"

namespace {
// Each result pixel is the rounded mean of the source pixels whose centres
// lie in its area; 32-bit pixels keep their fourth byte 0.
TEST(PictureReduction, AveragesTheSourcePixelsOfEachCell) {
  // 4 x 2 grey levels (three equal bytes a pixel), rows padded to 12 + 4.
  const uint8_t levels[2][4] = {{0, 10, 20, 31}, {100, 110, 121, 130}};
  std::vector<uint8_t> source(2 * 16, 0xEE);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      for (int c = 0; c < 3; ++c) source[y * 16 + x * 3 + c] = levels[y][x];
    }
  }
  struct Case {
    uint32_t width, height;
    std::vector<uint8_t> expected;  // first byte of each result pixel
  } cases[] = {
      // (0 + 10 + 100 + 110) / 4; (20 + 31 + 121 + 130) / 4 = 75.5, half up.
      {2, 1, {55, 76}},
      // All eight: 522 / 8 = 65.25.
      {1, 1, {65}},
      {4, 2, {0, 10, 20, 31, 100, 110, 121, 130}},
      {3, 2, {0, 15, 31, 100, 116, 130}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const size_t stride = (c.width * 3 + 3) / 4 * 4;
    std::vector<uint8_t> out(stride * c.height, 0xEE);
    ReduceByArea(source.data(), 4, 2, 3, 16, out.data(), c.width, c.height, stride);
    for (uint32_t y = 0; y < c.height; ++y) {
      for (uint32_t x = 0; x < c.width; ++x) {
        for (int channel = 0; channel < 3; ++channel) {
          EXPECT_EQ(out[y * stride + x * 3 + channel], c.expected[y * c.width + x]) << x << "," << y;
        }
      }
    }
  }
  // 32 bits a pixel: the unused byte is 0 whatever the source holds.
  const std::vector<uint8_t> four = {10, 20, 30, 255, 30, 40, 50, 255};
  std::vector<uint8_t> one(4, 0xEE);
  ReduceByArea(four.data(), 2, 1, 4, 8, one.data(), 1, 1, 4);
  EXPECT_EQ(one, (std::vector<uint8_t>{20, 30, 40, 0}));
}
}  // namespace
