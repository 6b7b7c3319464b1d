#include "transform/BlockJoiner.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

BlockJoiner::BlockJoiner(int64_t from, int64_t until, size_t blockSize, const PieceTransform& transform,
                         Release release)
    : from_(from), until_(until), blockSize_(blockSize), transform_(transform), release_(std::move(release)) {
  if (blockSize == 0 || blockSize > kMaxBlockSize) throw std::invalid_argument("block size");
}

size_t BlockJoiner::Within(int64_t at, const StreamChunk& chunk) const {
  return static_cast<size_t>(std::clamp<int64_t>(at - chunk.offset, 0, static_cast<int64_t>(chunk.length)));
}

void BlockJoiner::Take(const StreamChunk& chunk) {
  size_t at = Within(from_, chunk);
  const size_t stop = Within(until_, chunk);
  if (carried_ > 0) {
    uint8_t* heldPart = held_.data + held_.length - carried_;
    const size_t take = std::min(blockSize_ - carried_, stop - at);
    std::memcpy(block_, heldPart, carried_);
    std::memcpy(block_ + carried_, chunk.data + at, take);
    transform_(held_.offset + static_cast<int64_t>(held_.length - carried_), block_, carried_ + take);
    std::memcpy(heldPart, block_, carried_);
    std::memcpy(chunk.data + at, block_ + carried_, take);
    at += take;
    carried_ = 0;
    release_(held_);
  }
  size_t whole = stop - at;
  if (chunk.offset + static_cast<int64_t>(chunk.length) < until_) whole -= whole % blockSize_;
  if (whole > 0) transform_(chunk.offset + static_cast<int64_t>(at), chunk.data + at, whole);
  carried_ = stop - at - whole;
  if (carried_ > 0) {
    held_ = chunk;
  } else {
    release_(chunk);
  }
}

void BlockJoiner::Finish() const {
  // Only a stop leaves a block unfinished: the range ends within the file.
  if (carried_ > 0) throw std::logic_error("stream ended inside a block");
}
