#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "transform/BlockJoiner.h"

namespace {
using Bytes = std::vector<uint8_t>;
constexpr size_t kBlock = 16;

uint8_t Mark(int64_t offset) { return static_cast<uint8_t>(0x5A ^ (offset * 31) ^ (offset >> 4)); }

struct Joined {
  const char* what;
  size_t size, chunk;
  int64_t from, until;
};

// Each chunk in a buffer of its own, released to a writer that goes first:
// it copies the chunk out at once and hands the buffer on for the next read
// (here: overwrites it). A chunk released before its last block was done, or
// a block finished in a buffer already released, shows in what was written.
TEST(BlockJoiner, ReleasesEachChunkOnlyOnceItsRangeIsDone) {
  const Joined cases[] = {
      {"blocks cut at every chunk", 10 * 64 + 7, 64, 6, 10 * 64 + 7 - 12},
      {"the range ends just after a chunk, inside a cut block", 2 * 64 + 20, 64, 6, 64 + 3},
      {"the range ends on a chunk boundary", 4 * 64, 64, 6, 3 * 64},
      {"from the first byte", 3 * 64 + 5, 64, 0, 3 * 64 + 5},
      {"the range within one chunk", 3 * 64, 64, 70, 100},
      {"an empty range", 3 * 64, 64, 54, 54},
      {"one-block chunks", 9 * 16 + 3, 16, 5, 9 * 16 + 3},
  };
  for (const Joined& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes original(c.size);
    for (size_t i = 0; i < c.size; ++i) original[i] = static_cast<uint8_t>(i * 7 + 3);
    std::vector<Bytes> buffers;
    for (size_t at = 0; at < c.size; at += c.chunk) {
      buffers.emplace_back(original.begin() + at, original.begin() + std::min(c.size, at + c.chunk));
    }

    Bytes written;
    int64_t next = c.from;
    bool lastSeen = false;
    BlockJoiner joiner(
        c.from, c.until, kBlock,
        [&](int64_t offset, uint8_t* data, size_t length) {
          EXPECT_FALSE(lastSeen) << "a piece after one that was not whole blocks";
          EXPECT_EQ(offset, next);
          lastSeen = length % kBlock != 0;
          for (size_t i = 0; i < length; ++i) data[i] ^= Mark(offset + static_cast<int64_t>(i));
          next += static_cast<int64_t>(length);
        },
        [&](const StreamChunk& chunk) {
          EXPECT_EQ(chunk.offset, static_cast<int64_t>(written.size())) << "released out of order";
          written.insert(written.end(), chunk.data, chunk.data + chunk.length);
          std::fill(chunk.data, chunk.data + chunk.length, uint8_t{0xEE});
        });
    for (size_t i = 0; i < buffers.size(); ++i) {
      joiner.Take({buffers[i].data(), buffers[i].size(), static_cast<int64_t>(i * c.chunk)});
    }
    joiner.Finish();
    EXPECT_EQ(next, c.until);

    Bytes expected = original;
    for (int64_t at = c.from; at < c.until; ++at) expected[static_cast<size_t>(at)] ^= Mark(at);
    EXPECT_EQ(written, expected);
  }
}

// Chunks that stop inside the range's last block leave it unfinished.
TEST(BlockJoiner, ChunksEndingInsideABlockOfTheRangeAreAFault) {
  Bytes chunk(64, 0);
  BlockJoiner joiner(6, 100, kBlock, [](int64_t, uint8_t*, size_t) {}, [](const StreamChunk&) {});
  joiner.Take({chunk.data(), chunk.size(), 0});
  EXPECT_THROW(joiner.Finish(), std::logic_error);
}
}  // namespace
