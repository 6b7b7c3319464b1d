#pragma once
// Hands the transformed range of a file, as it arrives chunk by chunk, to the
// transform in whole blocks, and releases each chunk once every byte of the
// range in it is done. A chunk is a whole number of blocks long but the
// range need not start on one, so a block may begin in one chunk and end in
// the next: it is put together in a copy, and the chunk it begins in is held
// back until it is done. Runs on one thread; whoever takes a released chunk
// (the writer) may write and reuse it at once.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "transform/PiecePipeline.h"

// A chunk of the file in memory: length bytes from offset.
struct StreamChunk {
  uint8_t* data = nullptr;
  size_t length = 0;
  int64_t offset = 0;
};

class BlockJoiner {
 public:
  static constexpr size_t kMaxBlockSize = 64;
  using Release = std::function<void(const StreamChunk& chunk)>;

  // The range is [from, until); blockSize is at most kMaxBlockSize.
  BlockJoiner(int64_t from, int64_t until, size_t blockSize, const PieceTransform& transform, Release release);

  // The next chunk, adjoining the last one.
  void Take(const StreamChunk& chunk);
  // After the last chunk: std::logic_error when the range ended inside a
  // block the chunks never finished.
  void Finish() const;

 private:
  size_t Within(int64_t at, const StreamChunk& chunk) const;

  int64_t from_, until_;
  size_t blockSize_;
  PieceTransform transform_;
  Release release_;
  StreamChunk held_;
  size_t carried_ = 0;  // the range's bytes at the end of held_, short of a block
  uint8_t block_[kMaxBlockSize];
};
