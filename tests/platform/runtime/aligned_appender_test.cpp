/*
 * Feeds AlignedAppender runs of many sizes and alignments and checks what reaches its sink
 * callback. The first test rebuilds the input from the sink's writes followed by the tail, so a
 * lost, doubled or reordered run of bytes shows up. The second compares pointers instead of bytes,
 * to see that aligned memory arrives uncopied.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/runtime/AlignedAppender.h"

namespace {
constexpr size_t kUnit = AlignedAppender::kUnit;

struct Appends {
  const char* name;
  size_t misalignment;  // of the caller's memory
  std::vector<size_t> sizes;
};

// Whatever the caller hands over, every write is what unbuffered I/O takes,
// and the writes and the tail together are exactly what was appended.
TEST(AlignedAppender, WritesOnlyWholeAlignedUnitsAndKeepsEveryByte) {
  const Appends cases[] = {
      {"aligned chunks, short last", 0, {4 * kUnit, 4 * kUnit, 100}},
      {"a small head, then chunks", 0, {54, 4 * kUnit, 4 * kUnit, 12}},
      {"misaligned memory", 1, {3 * kUnit, 3 * kUnit + 5}},
      {"single bytes", 0, std::vector<size_t>(kUnit + 3, 1)},
      {"more than the staging holds", 7, {40 * kUnit + 9}},
      {"nothing", 0, {}},
      {"exactly one unit", 0, {kUnit}},
  };
  for (const Appends& c : cases) {
    size_t total = 0;
    for (size_t size : c.sizes) total += size;
    // The extra byte keeps the request above zero for the case without appends: 0 + 0 + 1.
    AlignedBytes memory = MakeAlignedBytes(total + c.misalignment + 1, kUnit);
    uint8_t* const input = memory.get() + c.misalignment;
    // i * 13 alone repeats every 256 bytes, so swapped blocks would look equal; the shifted term
    // adds one per 512 bytes, making byte 0 a 0 and byte 512 a 1.
    for (size_t i = 0; i < total; ++i) input[i] = static_cast<uint8_t>(i * 13 + (i >> 9));

    std::vector<uint8_t> written;
    AlignedAppender appender([&](const uint8_t* data, size_t length) {
      EXPECT_TRUE(IsAligned(data, kUnit)) << c.name;
      EXPECT_EQ(length % kUnit, 0u) << c.name;
      EXPECT_GT(length, 0u) << c.name;
      written.insert(written.end(), data, data + length);
    });
    size_t at = 0;
    for (size_t size : c.sizes) {
      appender.Append(input + at, size);
      at += size;
    }
    appender.Finish();
    EXPECT_LT(appender.TailLength(), kUnit) << c.name;
    // For kUnit + 3 single bytes, one unit is written and 3 bytes are the tail.
    EXPECT_EQ(written.size() + appender.TailLength(), total) << c.name;
    written.insert(written.end(), appender.Tail(), appender.Tail() + appender.TailLength());
    EXPECT_EQ(written, std::vector<uint8_t>(input, input + total)) << c.name;
    EXPECT_EQ(appender.Length(), static_cast<int64_t>(total)) << c.name;
  }
}

// Large aligned writes are the stream's own buffers: passed on, not copied.
TEST(AlignedAppender, PassesAlignedWholeUnitsWithoutACopy) {
  AlignedBytes chunk = MakeAlignedBytes(8 * kUnit, kUnit);
  std::vector<const uint8_t*> seen;
  AlignedAppender appender([&](const uint8_t* data, size_t) { seen.push_back(data); });
  appender.Append(chunk.get(), 8 * kUnit);
  // Seven whole units can go straight through; the last kUnit - 10 bytes stay behind as the tail.
  appender.Append(chunk.get(), 8 * kUnit - 10);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], chunk.get());
  EXPECT_EQ(seen[1], chunk.get());
  EXPECT_EQ(appender.TailLength(), kUnit - 10);
}
}  // namespace
