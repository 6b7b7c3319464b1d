#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "transform/ProgressScale.h"

namespace {
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kGiB = int64_t{1} << 30;

struct Scaled {
  const char* what;
  int64_t done, total, scale, expected;
};

const Scaled kCases[] = {
    {"nothing done", 0, 100, 100, 0},
    {"half", 50, 100, 100, 50},
    {"all", 100, 100, 100, 100},
    {"rounded down", 2, 3, 100, 66},
    {"a third of a byte", 1, 3, 1, 0},
    {"done below zero", -5, 100, 100, 0},
    {"done beyond the total", 150, 100, 100, 100},
    {"no total", 5, 0, 100, 0},
    {"a negative total", 5, -1, 100, 0},
    {"no scale", 5, 10, 0, 0},
    {"a negative scale", 5, 10, -3, 0},
    // done * scale passes 2^63 from about 3.04e9 on.
    {"three quarters of a 3.5 GB picture", 2625000000, 3500000000, 3500000000, 2625000000},
    {"a 4 GiB picture at 2 GiB in percent", 2 * kGiB, 4 * kGiB + 4097, 100, 49},
    {"bytes onto another size", 3000000000, 3500000000, 4000000000, 3428571428},
    {"a 4 GiB picture in percent", 4 * kGiB - 1, 4 * kGiB, 100, 99},
    {"the largest values", kMax, kMax, kMax, kMax},
    {"one short of the largest", kMax - 1, kMax, kMax, kMax - 1},
    {"one of the largest", 1, kMax, kMax, 1},
    {"just under half of the largest", kMax / 2, kMax, 100, 49},
    {"just over half of the largest", kMax / 2 + 1, kMax, 100, 50},
    {"a product of 126 bits", 3000000000000000000, 9000000000000000000, 6000000000000000000,
     2000000000000000000},
};

TEST(ScaleProgress, GivesTheExactShareWithoutOverflow) {
  for (const Scaled& c : kCases) {
    EXPECT_EQ(ScaleProgress(c.done, c.total, c.scale), c.expected) << c.what;
  }
}

// The progress of a picture larger than the product allows never goes back
// and stays within the picture's size.
TEST(ScaleProgress, RisesStepByStepOverAPictureOf3Point5GB) {
  const int64_t size = 3500000000;
  int64_t last = 0;
  for (int64_t done = 0; done <= size; done += size / 997) {
    const int64_t scaled = ScaleProgress(done, size, size);
    EXPECT_GE(scaled, last) << done;
    EXPECT_LE(scaled, size) << done;
    EXPECT_EQ(scaled, done) << done;
    last = scaled;
  }
}
}  // namespace
