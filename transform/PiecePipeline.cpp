#include "transform/PiecePipeline.h"

#include <array>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/runtime/AlignedAppender.h"
#include "platform/runtime/AlignedMemory.h"
#include "platform/runtime/FileReplacement.h"
#include "transform/BlockJoiner.h"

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
  // Empty and open again, for the next file; no stage may be waiting.
  void Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    head_ = count_ = 0;
    finished_ = aborted_ = false;
  }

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

class StageQueues {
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
  // Kept from file to file: under Wine each mutex and condition variable
  // made is a round trip to its server, and so is each one given back.
  void Reset() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      failure_ = nullptr;
    }
    free.Reset();
    read.Reset();
    done.Reset();
  }
  PieceQueue free, read, done;

 private:
  std::mutex mutex_;
  std::exception_ptr failure_;
};
}  // namespace

// The file in hand: what the reader and the writer work on.
struct PipelineJob {
  SourceFile& source;
  ReplacementFile& out;
  int64_t size;
  size_t bufferSize;
  StageQueues& stream;
};

struct PiecePipeline::State {
  std::mutex mutex;
  std::condition_variable wake;  // a new job, or quitting
  std::condition_variable idle;  // a part of the job done
  PipelineJob* job = nullptr;
  uint64_t generation = 0;  // counts the jobs posted
  uint64_t readDone = 0, writeDone = 0;  // the last job each part finished
  bool quitting = false;
  std::thread reader, writer;
  StageQueues stream;
  AlignedBytes memory;
  size_t memorySize = 0;

  // Runs part on every job posted after the thread started, until quitting.
  void Serve(void (*part)(PipelineJob&), uint64_t State::*done, uint64_t seen) {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      wake.wait(lock, [&] { return quitting || generation != seen; });
      if (quitting) return;
      seen = generation;
      PipelineJob& current = *job;
      lock.unlock();
      part(current);
      lock.lock();
      this->*done = seen;
      idle.notify_all();
    }
  }
  void Start(std::thread& thread, void (*part)(PipelineJob&), uint64_t State::*done) {
    if (thread.joinable()) return;
    // Under the lock: the thread sees the generation of the jobs before it.
    std::lock_guard<std::mutex> lock(mutex);
    this->*done = generation;
    thread = std::thread([this, part, done, seen = generation] { Serve(part, done, seen); });
  }
};

namespace {
void ReadPieces(PipelineJob& job) {
  try {
    Piece piece;
    for (int64_t at = 0; at < job.size; at += static_cast<int64_t>(kStreamChunkSize)) {
      if (!job.stream.free.Pop(piece)) return;
      piece.offset = at;
      piece.length = job.size - at < static_cast<int64_t>(kStreamChunkSize) ? static_cast<size_t>(job.size - at)
                                                                            : kStreamChunkSize;
      job.source.ReadAt(piece.offset, piece.data, piece.length);
      job.stream.read.Push(piece);
    }
    job.stream.read.Finish();
  } catch (...) {
    job.stream.Fail(std::current_exception());
  }
}

void WritePieces(PipelineJob& job) {
  try {
    Piece first;
    while (job.stream.done.Pop(first)) {
      Piece last = first, next;
      size_t count = 1;
      while (count < kChunksPerWrite && job.stream.done.PopFollowing(last, next)) {
        last = next;
        ++count;
      }
      job.out.Write(first.data, static_cast<size_t>(last.data + last.length - first.data));
      for (size_t i = 0; i < count; ++i) job.stream.free.Push({first.data + i * job.bufferSize, 0, 0});
    }
  } catch (...) {
    job.stream.Fail(std::current_exception());
  }
}
}  // namespace

namespace {
// A picture of a chunk or two has nothing to overlap that would pay for
// handing its chunks between three threads: each hand-off is a wait and a
// wake (under Wine a round trip to its server, a few of which cost as much
// as reading the MiB, measured).
constexpr int64_t kChunksOnOneThread = 2;

void StreamOnThisThread(SourceFile& source, ReplacementFile& out, int64_t from, int64_t until, size_t blockSize,
                        const PieceTransform& transform, uint8_t* memory, size_t buffers, size_t bufferSize) {
  std::array<uint8_t*, kBufferCount> free{};
  size_t freeCount = 0;
  for (size_t i = 0; i < buffers; ++i) free[freeCount++] = memory + i * bufferSize;
  BlockJoiner joiner(from, until, blockSize, transform, [&](const Piece& done) {
    out.Write(done.data, done.length);
    free[freeCount++] = done.data;
  });
  const int64_t size = source.Size();
  for (int64_t at = 0; at < size; at += static_cast<int64_t>(kStreamChunkSize)) {
    // The joiner holds back at most one chunk, and there is a buffer for
    // each chunk of the file.
    Piece piece{free[--freeCount], 0, at};
    piece.length = size - at < static_cast<int64_t>(kStreamChunkSize) ? static_cast<size_t>(size - at)
                                                                      : kStreamChunkSize;
    source.ReadAt(piece.offset, piece.data, piece.length);
    joiner.Take(piece);
  }
  joiner.Finish();
}
}  // namespace

PiecePipeline::PiecePipeline() : state_(std::make_unique<State>()) {}

PiecePipeline::~PiecePipeline() {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->quitting = true;
  }
  state_->wake.notify_all();
  if (state_->reader.joinable()) state_->reader.join();
  if (state_->writer.joinable()) state_->writer.join();
}

void PiecePipeline::Stream(SourceFile& source, ReplacementFile& out, int64_t from, int64_t length,
                           size_t blockSize, const PieceTransform& transform) {
  const int64_t size = source.Size();
  const int64_t until = from + length;
  if (from < 0 || length < 0 || until > size) throw std::invalid_argument("range outside the file");
  if (size == 0) return;
  if (blockSize == 0 || blockSize > BlockJoiner::kMaxBlockSize) throw std::invalid_argument("block size");
  State& state = *state_;
  const int64_t chunks = (size + static_cast<int64_t>(kStreamChunkSize) - 1) / static_cast<int64_t>(kStreamChunkSize);
  const size_t buffers = chunks < static_cast<int64_t>(kBufferCount) ? static_cast<size_t>(chunks) : kBufferCount;
  const size_t unit = AlignedAppender::kUnit;
  const size_t bufferSize = size < static_cast<int64_t>(kStreamChunkSize)
                                ? (static_cast<size_t>(size) + unit - 1) / unit * unit
                                : kStreamChunkSize;
  // Grown to the largest file so far, never shrunk: a run of small pictures
  // after a large one reuses its memory.
  if (state.memorySize < buffers * bufferSize) {
    state.memory.reset();
    state.memory = MakeAlignedBytes(buffers * bufferSize, unit);
    state.memorySize = buffers * bufferSize;
  }
  if (chunks <= kChunksOnOneThread) {
    StreamOnThisThread(source, out, from, until, blockSize, transform, state.memory.get(), buffers, bufferSize);
    return;
  }
  state.Start(state.reader, ReadPieces, &State::readDone);
  state.Start(state.writer, WritePieces, &State::writeDone);

  // The reader and the writer are done with the last file.
  state.stream.Reset();
  PipelineJob job{source, out, size, bufferSize, state.stream};
  for (size_t i = 0; i < buffers; ++i) job.stream.free.Push({state.memory.get() + i * bufferSize, 0, 0});
  uint64_t posted = 0;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    state.job = &job;
    posted = ++state.generation;
  }
  state.wake.notify_all();
  try {
    BlockJoiner joiner(from, until, blockSize, transform, [&job](const Piece& done) { job.stream.done.Push(done); });
    Piece piece;
    while (job.stream.read.Pop(piece)) joiner.Take(piece);
    joiner.Finish();
    job.stream.done.Finish();
  } catch (...) {
    job.stream.Fail(std::current_exception());
  }
  {
    std::unique_lock<std::mutex> lock(state.mutex);
    state.idle.wait(lock, [&] { return state.readDone == posted && state.writeDone == posted; });
    state.job = nullptr;
  }
  job.stream.RaiseFailure();
}

void StreamFile(SourceFile& source, ReplacementFile& out, int64_t from, int64_t length, size_t blockSize,
                const PieceTransform& transform) {
  PiecePipeline pipeline;
  pipeline.Stream(source, out, from, length, blockSize, transform);
}
