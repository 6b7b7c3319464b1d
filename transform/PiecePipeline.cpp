#include "transform/PiecePipeline.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/runtime/AlignedAppender.h"
#include "platform/runtime/AlignedMemory.h"
#include "platform/runtime/FileReplacement.h"

namespace {
// Enough to keep reader, transform and writer busy while the transform
// holds back one chunk (whose last block runs on into the next) and the
// writer takes up to kChunksPerWrite at once.
constexpr size_t kBufferCount = 8;
// A disk takes one large request faster than several small ones: chunks
// that are done and follow each other in memory as in the file are written
// together.
constexpr size_t kChunksPerWrite = 4;
constexpr size_t kMaxBlockSize = 64;

struct Piece {
  uint8_t* data = nullptr;
  size_t length = 0;
  int64_t offset = 0;
};

// A queue that never holds more than all the buffers, so it needs no memory
// of its own after construction.
class PieceQueue {
 public:
  void Push(const Piece& piece) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ring_[(head_ + count_) % kBufferCount] = piece;
      ++count_;
    }
    ready_.notify_one();
  }
  // Waits for a piece; false once finished and drained, or aborted.
  bool Pop(Piece& piece) {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [this] { return aborted_ || count_ > 0 || finished_; });
    if (aborted_ || count_ == 0) return false;
    piece = ring_[head_];
    head_ = (head_ + 1) % kBufferCount;
    --count_;
    return true;
  }
  // Takes the next piece without waiting, if there is one and it continues
  // last both in memory and in the file.
  bool PopFollowing(const Piece& last, Piece& piece) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (aborted_ || count_ == 0) return false;
    const Piece& next = ring_[head_];
    if (next.data != last.data + last.length || next.offset != last.offset + static_cast<int64_t>(last.length)) {
      return false;
    }
    piece = next;
    head_ = (head_ + 1) % kBufferCount;
    --count_;
    return true;
  }
  void Finish() { Close(finished_); }
  void Abort() { Close(aborted_); }

 private:
  void Close(bool& flag) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      flag = true;
    }
    ready_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable ready_;
  std::array<Piece, kBufferCount> ring_{};
  size_t head_ = 0, count_ = 0;
  bool finished_ = false, aborted_ = false;
};

class Stream {
 public:
  // The first failure wins; every stage then stops at its next wait.
  void Fail(std::exception_ptr failure) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!failure_) failure_ = failure;
    }
    free.Abort();
    read.Abort();
    done.Abort();
  }
  void RaiseFailure() {
    if (failure_) std::rethrow_exception(failure_);
  }
  PieceQueue free, read, done;

 private:
  std::mutex mutex_;
  std::exception_ptr failure_;
};
}  // namespace

void StreamFile(SourceFile& source, ReplacementFile& out, int64_t from, int64_t length, size_t blockSize,
                const PieceTransform& transform) {
  const int64_t size = source.Size();
  const int64_t until = from + length;
  if (from < 0 || length < 0 || until > size) throw std::invalid_argument("range outside the file");
  if (size == 0) return;
  if (blockSize == 0 || blockSize > kMaxBlockSize) throw std::invalid_argument("block size");
  const int64_t chunks = (size + static_cast<int64_t>(kStreamChunkSize) - 1) / static_cast<int64_t>(kStreamChunkSize);
  const size_t buffers = chunks < static_cast<int64_t>(kBufferCount) ? static_cast<size_t>(chunks) : kBufferCount;
  const size_t unit = AlignedAppender::kUnit;
  const size_t bufferSize = size < static_cast<int64_t>(kStreamChunkSize)
                                ? (static_cast<size_t>(size) + unit - 1) / unit * unit
                                : kStreamChunkSize;
  AlignedBytes memory = MakeAlignedBytes(buffers * bufferSize, unit);

  Stream stream;
  for (size_t i = 0; i < buffers; ++i) stream.free.Push({memory.get() + i * bufferSize, 0, 0});

  std::thread reader([&] {
    try {
      Piece piece;
      for (int64_t at = 0; at < size; at += static_cast<int64_t>(kStreamChunkSize)) {
        if (!stream.free.Pop(piece)) return;
        piece.offset = at;
        piece.length = size - at < static_cast<int64_t>(kStreamChunkSize) ? static_cast<size_t>(size - at)
                                                                          : kStreamChunkSize;
        source.ReadAt(piece.offset, piece.data, piece.length);
        stream.read.Push(piece);
      }
      stream.read.Finish();
    } catch (...) {
      stream.Fail(std::current_exception());
    }
  });
  std::thread writer([&] {
    try {
      Piece first;
      while (stream.done.Pop(first)) {
        Piece last = first, next;
        size_t count = 1;
        while (count < kChunksPerWrite && stream.done.PopFollowing(last, next)) {
          last = next;
          ++count;
        }
        out.Write(first.data, static_cast<size_t>(last.data + last.length - first.data));
        for (size_t i = 0; i < count; ++i) stream.free.Push({first.data + i * bufferSize, 0, 0});
      }
    } catch (...) {
      stream.Fail(std::current_exception());
    }
  });
  try {
    // The chunk size is a whole number of blocks but the range need not
    // start on one: a block may begin in one chunk and end in the next. That
    // chunk is held back until the block, put together in a copy, is done.
    Piece held;
    size_t carried = 0;  // the range's bytes at the end of held, short of a block
    uint8_t block[kMaxBlockSize];
    auto within = [](int64_t at, const Piece& piece) {
      return static_cast<size_t>(std::clamp<int64_t>(at - piece.offset, 0, static_cast<int64_t>(piece.length)));
    };
    Piece piece;
    while (stream.read.Pop(piece)) {
      size_t at = within(from, piece);
      const size_t stop = within(until, piece);
      if (carried > 0) {
        uint8_t* heldPart = held.data + held.length - carried;
        const size_t take = std::min(blockSize - carried, stop - at);
        std::memcpy(block, heldPart, carried);
        std::memcpy(block + carried, piece.data + at, take);
        transform(held.offset + static_cast<int64_t>(held.length - carried), block, carried + take);
        std::memcpy(heldPart, block, carried);
        std::memcpy(piece.data + at, block + carried, take);
        at += take;
        carried = 0;
        stream.done.Push(held);
      }
      size_t whole = stop - at;
      if (piece.offset + static_cast<int64_t>(piece.length) < until) whole -= whole % blockSize;
      if (whole > 0) transform(piece.offset + static_cast<int64_t>(at), piece.data + at, whole);
      carried = stop - at - whole;
      if (carried > 0) {
        held = piece;
      } else {
        stream.done.Push(piece);
      }
    }
    // Only a stop leaves a block unfinished: the range ends within the file.
    if (carried > 0) throw std::logic_error("stream ended inside a block");
    stream.done.Finish();
  } catch (...) {
    stream.Fail(std::current_exception());
  }
  reader.join();
  writer.join();
  stream.RaiseFailure();
}
