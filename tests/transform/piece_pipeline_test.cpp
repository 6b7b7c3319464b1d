#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/runtime/FileReplacement.h"
#include "tests/support/TestFiles.h"
#include "transform/PiecePipeline.h"

using testfiles::Bytes;
using testfiles::ReadBytes;
using testfiles::TempDir;
using testfiles::U16;
using testfiles::WriteBytes;

namespace {
constexpr size_t kBlock = 16;
constexpr int64_t kChunk = static_cast<int64_t>(kStreamChunkSize);

struct Range {
  const char* name;
  int64_t size, from, length;
};

// A change that depends only on each byte's place in the file, so that any
// piece lost, repeated, moved or split wrongly shows in the result.
uint8_t Mark(int64_t offset) { return static_cast<uint8_t>(0x5A ^ (offset * 31) ^ (offset >> 12)); }

// The range rarely starts on a block, so blocks run across the chunks that
// reads and writes use: each must reach the transform whole, in file order,
// and everything outside the range must be copied as it was.
TEST(StreamFile, HandsTheRangeOverInWholeBlocksAndCopiesTheRest) {
  const Range ranges[] = {
      {"a header, a block cut at every chunk", 2 * kChunk + 100, 54, 2 * kChunk + 100 - 54 - 12},
      {"the range ends just after a chunk, inside a cut block", kChunk + 3 + 12, 54, kChunk + 3 - 54},
      {"from byte zero", 2 * kChunk + 7, 0, 2 * kChunk + 7},
      {"ends on a chunk boundary", 2 * kChunk, 54, 2 * kChunk - 54},
      {"a small file", 300, 54, 300 - 54 - 12},
      {"an empty range", 5000, 54, 0},
      {"only the kept tail after the last chunk", kChunk + 12, 1043, kChunk - 1043},
  };
  for (const Range& r : ranges) {
    TempDir dir;
    const auto path = dir / u"picture.bin";
    Bytes original(static_cast<size_t>(r.size));
    for (size_t i = 0; i < original.size(); ++i) original[i] = static_cast<uint8_t>(i * 7 + (i >> 11));
    WriteBytes(path, original);

    int64_t next = r.from;
    bool lastSeen = false;
    SourceFile source(U16(path));
    ReplacementFile out(source);
    StreamFile(source, out, r.from, r.length, kBlock, [&](int64_t offset, uint8_t* data, size_t length) {
      EXPECT_FALSE(lastSeen) << r.name << ": a piece after one that was not whole blocks";
      EXPECT_EQ(offset, next) << r.name;
      lastSeen = length % kBlock != 0;
      for (size_t i = 0; i < length; ++i) data[i] ^= Mark(offset + static_cast<int64_t>(i));
      next += static_cast<int64_t>(length);
    });
    out.Commit();
    EXPECT_EQ(next, r.from + r.length) << r.name;

    Bytes expected = original;
    for (int64_t at = r.from; at < r.from + r.length; ++at) expected[static_cast<size_t>(at)] ^= Mark(at);
    EXPECT_EQ(ReadBytes(path), expected) << r.name;
    EXPECT_EQ(dir.Entries().size(), 1u) << r.name;
  }
}

std::atomic<int> writes{0};
// The first write waits, as a busy disk would, so that chunks pile up.
int SlowFirstWrite(FileStep step) {
  if (step == FileStep::Write && writes++ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(300));
  return 0;
}

// Chunks that wait for the disk together go out in fewer, larger writes,
// and still land where they belong.
TEST(StreamFile, ChunksThatWaitTogetherAreWrittenTogether) {
  TempDir dir;
  const auto path = dir / u"picture.bin";
  const int64_t size = 6 * kChunk + 5;
  Bytes original(static_cast<size_t>(size));
  for (size_t i = 0; i < original.size(); ++i) original[i] = static_cast<uint8_t>(i * 5 + (i >> 13));
  WriteBytes(path, original);
  writes = 0;
  const FileStepHook previous = SetFileStepHook(SlowFirstWrite);
  {
    SourceFile source(U16(path));
    ReplacementFile out(source);
    StreamFile(source, out, 54, size - 54 - 12, kBlock, [](int64_t offset, uint8_t* data, size_t length) {
      for (size_t i = 0; i < length; ++i) data[i] ^= Mark(offset + static_cast<int64_t>(i));
    });
    out.Commit();
  }
  SetFileStepHook(previous);
  // Seven chunks, the last of 5 bytes written at the end on its own.
  EXPECT_LT(writes.load(), 7) << "every chunk was written on its own";
  Bytes expected = original;
  for (int64_t at = 54; at < size - 12; ++at) expected[static_cast<size_t>(at)] ^= Mark(at);
  EXPECT_EQ(ReadBytes(path), expected);
}

TEST(StreamFile, AFailingTransformStopsTheStreamAndWritesNothing) {
  TempDir dir;
  const auto path = dir / u"picture.bin";
  const Bytes original(static_cast<size_t>(3 * kChunk), 0x11);
  WriteBytes(path, original);
  {
    SourceFile source(U16(path));
    ReplacementFile out(source);
    int pieces = 0;
    EXPECT_THROW(StreamFile(source, out, 54, 3 * kChunk - 54, kBlock,
                            [&](int64_t, uint8_t*, size_t) {
                              if (++pieces == 3) throw std::runtime_error("stop");
                            }),
                 std::runtime_error);
    EXPECT_THROW(StreamFile(source, out, 54, 3 * kChunk, kBlock, [](int64_t, uint8_t*, size_t) {}),
                 std::invalid_argument);
  }
  EXPECT_EQ(ReadBytes(path), original);
  EXPECT_EQ(dir.Entries().size(), 1u);
}
}  // namespace
