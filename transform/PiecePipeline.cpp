#include "transform/PiecePipeline.h"

#include <array>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>

#include "platform/runtime/AlignedAppender.h"
#include "platform/runtime/AlignedMemory.h"
#include "platform/runtime/FileReplacement.h"
#include "transform/BlockJoiner.h"
#include "transform/JoinedThreads.h"

namespace {
// Enough to keep reader, transform and writer busy while the transform
// holds back one chunk (whose last block runs on into the next) and the
// writer takes up to kChunksPerWrite at once.
constexpr size_t kBufferCount = 8;
// A disk takes one large request faster than several small ones: chunks
// that are done and follow each other in memory as in the file are written
// together.
constexpr size_t kChunksPerWrite = 4;

using Piece = StreamChunk;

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
    Abort();
  }
  void Abort() {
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
  if (blockSize == 0 || blockSize > BlockJoiner::kMaxBlockSize) throw std::invalid_argument("block size");
  const int64_t chunks = (size + static_cast<int64_t>(kStreamChunkSize) - 1) / static_cast<int64_t>(kStreamChunkSize);
  const size_t buffers = chunks < static_cast<int64_t>(kBufferCount) ? static_cast<size_t>(chunks) : kBufferCount;
  const size_t unit = AlignedAppender::kUnit;
  const size_t bufferSize = size < static_cast<int64_t>(kStreamChunkSize)
                                ? (static_cast<size_t>(size) + unit - 1) / unit * unit
                                : kStreamChunkSize;
  AlignedBytes memory = MakeAlignedBytes(buffers * bufferSize, unit);

  Stream stream;
  for (size_t i = 0; i < buffers; ++i) stream.free.Push({memory.get() + i * bufferSize, 0, 0});

  // Threads that cannot all start stop those that did.
  JoinedThreads threads(2, [&stream] { stream.Abort(); });
  threads.Start([&] {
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
  threads.Start([&] {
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
    BlockJoiner joiner(from, until, blockSize, transform, [&stream](const Piece& done) { stream.done.Push(done); });
    Piece piece;
    while (stream.read.Pop(piece)) joiner.Take(piece);
    joiner.Finish();
    stream.done.Finish();
  } catch (...) {
    stream.Fail(std::current_exception());
  }
  threads.JoinAll();
  stream.RaiseFailure();
}
