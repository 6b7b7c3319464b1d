#include "transform/PiecePipeline.h"

#include <array>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/runtime/FileReplacement.h"

namespace {
// Enough to keep reader, cipher and writer each busy with one buffer and one
// waiting.
constexpr size_t kBufferCount = 4;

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

void StreamPieces(SourceFile& source, ReplacementFile& out, int64_t from, int64_t length,
                  size_t pieceSize, const PieceTransform& transform) {
  if (length <= 0) return;
  const int64_t pieces = (length + static_cast<int64_t>(pieceSize) - 1) / static_cast<int64_t>(pieceSize);
  const size_t buffers = pieces < static_cast<int64_t>(kBufferCount) ? static_cast<size_t>(pieces) : kBufferCount;
  const size_t bufferSize = length < static_cast<int64_t>(pieceSize) ? static_cast<size_t>(length) : pieceSize;
  std::unique_ptr<uint8_t[]> memory(new uint8_t[buffers * bufferSize]);

  Stream stream;
  for (size_t i = 0; i < buffers; ++i) stream.free.Push({memory.get() + i * bufferSize, 0, 0});

  std::thread reader([&] {
    try {
      Piece piece;
      for (int64_t at = from, end = from + length; at < end; at += static_cast<int64_t>(pieceSize)) {
        if (!stream.free.Pop(piece)) return;
        piece.offset = at;
        piece.length = end - at < static_cast<int64_t>(pieceSize) ? static_cast<size_t>(end - at) : pieceSize;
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
      Piece piece;
      while (stream.done.Pop(piece)) {
        out.Write(piece.data, piece.length);
        stream.free.Push(piece);
      }
    } catch (...) {
      stream.Fail(std::current_exception());
    }
  });
  try {
    Piece piece;
    while (stream.read.Pop(piece)) {
      transform(piece.offset, piece.data, piece.length);
      stream.done.Push(piece);
    }
    stream.done.Finish();
  } catch (...) {
    stream.Fail(std::current_exception());
  }
  reader.join();
  writer.join();
  stream.RaiseFailure();
}
