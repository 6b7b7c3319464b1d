#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "platform/runtime/FileReplacement.h"
#include "tests/support/TestFiles.h"
#include "tests/transform/OneMoreThread.h"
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

// Takes turns between the writer and the transform: the writer waits before
// a chosen write until the transform has reached a chosen chunk, and the
// transform waits in a chosen chunk until the writer has reached a chosen
// write. Both then know what the other has done, without sleeping.
class Turns {
 public:
  // Write number (from 1) -> the chunk the transform must have reached first.
  std::map<int, int64_t> writeAfterChunk;
  // Chunk -> the write the writer must have reached first.
  std::map<int64_t, int> chunkAfterWrite;

  int BeforeWrite() {
    std::unique_lock<std::mutex> lock(mutex_);
    const int write = ++writes_;
    changed_.notify_all();
    if (const auto wait = writeAfterChunk.find(write); wait != writeAfterChunk.end()) {
      Await(lock, [&] { return chunk_ >= wait->second; });
    }
    return 0;
  }
  // The transform's pieces in whole blocks within a chunk (not a block put
  // together across two): the chunk they lie in has been reached.
  void InChunk(int64_t offset, size_t length) {
    if (length <= kBlock) return;
    std::unique_lock<std::mutex> lock(mutex_);
    chunk_ = offset / kChunk;
    changed_.notify_all();
    if (const auto wait = chunkAfterWrite.find(chunk_); wait != chunkAfterWrite.end()) {
      Await(lock, [&] { return writes_ >= wait->second; });
    }
  }
  int Writes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return writes_;
  }
  // A turn that never came: the stream no longer runs as these turns expect.
  bool Stuck() const { return stuck_; }

 private:
  template <typename Condition>
  void Await(std::unique_lock<std::mutex>& lock, Condition condition) {
    if (!changed_.wait_for(lock, std::chrono::seconds(60), condition)) stuck_ = true;
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  int writes_ = 0;
  int64_t chunk_ = -1;
  std::atomic<bool> stuck_{false};
};

Turns* turns = nullptr;
int TakeTurn(FileStep step) { return step == FileStep::Write ? turns->BeforeWrite() : 0; }

// Streams [54, size - 12) of a file of size bytes through Mark, taking the
// given turns, and checks the result.
void StreamTakingTurns(int64_t size, Turns& taking) {
  TempDir dir;
  const auto path = dir / u"picture.bin";
  Bytes original(static_cast<size_t>(size));
  for (size_t i = 0; i < original.size(); ++i) original[i] = static_cast<uint8_t>(i * 5 + (i >> 13));
  WriteBytes(path, original);
  turns = &taking;
  const FileStepHook previous = SetFileStepHook(TakeTurn);
  {
    SourceFile source(U16(path));
    ReplacementFile out(source);
    StreamFile(source, out, 54, size - 54 - 12, kBlock, [&](int64_t offset, uint8_t* data, size_t length) {
      taking.InChunk(offset, length);
      for (size_t i = 0; i < length; ++i) data[i] ^= Mark(offset + static_cast<int64_t>(i));
    });
    out.Commit();
  }
  SetFileStepHook(previous);
  turns = nullptr;
  EXPECT_FALSE(taking.Stuck());
  Bytes expected = original;
  for (int64_t at = 54; at < size - 12; ++at) expected[static_cast<size_t>(at)] ^= Mark(at);
  EXPECT_EQ(ReadBytes(path), expected);
}

// Chunks that wait for the disk together go out in fewer, larger writes,
// and still land where they belong: the first write waits until the
// transform has reached the last chunk.
TEST(StreamFile, ChunksThatWaitTogetherAreWrittenTogether) {
  Turns taking;
  taking.writeAfterChunk = {{1, 5}};
  StreamTakingTurns(6 * kChunk + 5, taking);
  // Seven chunks, the last of 5 bytes written at the end on its own.
  EXPECT_LT(taking.Writes(), 7) << "every chunk was written on its own";
}

// Eight buffers in a ring: chunk 8 is read into chunk 0's buffer, in memory
// before chunk 7 though it follows it in the file. These turns leave chunks
// 6, 7 and 8 waiting together for the writer's fourth write; only 6 and 7
// may go out as one.
TEST(StreamFile, ChunksThatFollowInTheFileButNotInMemoryAreWrittenApart) {
  Turns taking;
  // Write 1 takes chunk 0, write 2 chunk 1 (each alone: the transform waits),
  // write 3 chunks 2-5, write 4 what is left of 6-8.
  taking.chunkAfterWrite = {{1, 1}, {2, 2}, {8, 3}, {9, 4}};
  taking.writeAfterChunk = {{1, 2}, {2, 8}, {3, 9}};
  StreamTakingTurns(10 * kChunk + 100, taking);
  EXPECT_GE(taking.Writes(), 5);
}

#ifndef _WIN32
// A thread that cannot start (the system has no memory for its stack) fails
// the stream with the system's error, and the thread started before it is
// stopped and joined instead of ending the process.
TEST(StreamFile, AThreadThatCannotStartFailsTheStreamAndWritesNothing) {
  TempDir dir;
  const auto path = dir / u"picture.bin";
  const Bytes original(static_cast<size_t>(3 * kChunk), 0x11);
  WriteBytes(path, original);
  {
    SourceFile source(U16(path));
    ReplacementFile out(source);
    OneMoreThread limit;
    // The ground for the test: one thread starts, a second does not.
    {
      std::atomic<bool> release{false};
      std::thread first([&] {
        while (!release) std::this_thread::yield();
      });
      EXPECT_THROW(std::thread([] {}).join(), std::system_error);
      release = true;
      first.join();
    }
    EXPECT_THROW(StreamFile(source, out, 54, 3 * kChunk - 66, kBlock, [](int64_t, uint8_t*, size_t) {}),
                 std::system_error);
  }
  EXPECT_EQ(ReadBytes(path), original);
  EXPECT_EQ(dir.Entries().size(), 1u);
}
#endif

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
// A pipeline keeps its threads and queues from file to file: a file that
// failed leaves nothing behind that stops or spoils the next one.
TEST(PiecePipeline, StreamsTheNextFileWholeAfterOneFailed) {
  TempDir dir;
  const auto failing = dir / u"failing.bin";
  const auto next = dir / u"next.bin";
  const Bytes original(static_cast<size_t>(3 * kChunk + 100), 0x11);
  WriteBytes(failing, original);
  WriteBytes(next, original);
  PiecePipeline pipeline;
  {
    SourceFile source(U16(failing));
    ReplacementFile out(source);
    int pieces = 0;
    EXPECT_THROW(pipeline.Stream(source, out, 0, 3 * kChunk + 100, kBlock,
                                 [&](int64_t, uint8_t*, size_t) {
                                   if (++pieces == 2) throw std::runtime_error("stop");
                                 }),
                 std::runtime_error);
  }
  SourceFile source(U16(next));
  ReplacementFile out(source);
  pipeline.Stream(source, out, 0, 3 * kChunk + 100, kBlock, [](int64_t offset, uint8_t* data, size_t length) {
    for (size_t i = 0; i < length; ++i) data[i] ^= Mark(offset + static_cast<int64_t>(i));
  });
  out.Commit();
  Bytes expected = original;
  for (size_t i = 0; i < expected.size(); ++i) expected[i] ^= Mark(static_cast<int64_t>(i));
  EXPECT_EQ(ReadBytes(next), expected);
  EXPECT_EQ(ReadBytes(failing), original);
}
}  // namespace
