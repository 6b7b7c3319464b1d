#pragma once
// Streams a file through a transformation into its replacement: a reader
// thread fills buffers, the calling thread transforms them, a writer thread
// writes them in order, all three at once over a fixed set of buffers; a
// file of a chunk or two is done on the calling thread alone. A
// PiecePipeline keeps its threads, queues and buffers from one file to the
// next. Reads and writes are large and aligned, as unbuffered I/O wants
// them: whole chunks at whole multiples of the chunk size, into and from
// aligned memory.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class SourceFile;
class ReplacementFile;

// Bytes per read and per write (the last of a file may be shorter): two
// cipher pieces. Larger chunks no longer fit a core's cache beside the page
// cache's copy, and the copies in and out slow down.
constexpr size_t kStreamChunkSize = size_t{1} << 20;

// Called on the calling thread for each piece of the range in file order,
// the pieces adjoining. Every piece but the last is a whole number of blocks
// long. An exception it throws stops the stream.
using PieceTransform = std::function<void(int64_t offset, uint8_t* data, size_t length)>;

class PiecePipeline {
 public:
  PiecePipeline();
  // Stops the threads; no Stream may be under way.
  ~PiecePipeline();
  PiecePipeline(const PiecePipeline&) = delete;
  PiecePipeline& operator=(const PiecePipeline&) = delete;

  // Copies the whole of source to out, passing [from, from + length) through
  // transform. The first failure of any of the three is raised once the
  // other two have stopped. The threads start at the first call; one that
  // cannot start fails this call (std::system_error) and is tried again at
  // the next.
  void Stream(SourceFile& source, ReplacementFile& out, int64_t from, int64_t length, size_t blockSize,
              const PieceTransform& transform);

  struct State;

 private:
  std::unique_ptr<State> state_;
};

// One file on a pipeline of its own.
void StreamFile(SourceFile& source, ReplacementFile& out, int64_t from, int64_t length, size_t blockSize,
                const PieceTransform& transform);
