#pragma once
// Swaps pictures into place on a thread of its own while the next picture is
// ciphered, and makes the renames durable in groups: after one or several
// renames in a row it flushes their folders once (natively; Windows renames
// with write-through). A picture counts as done only once that flush is over.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "transform/PictureOutcome.h"
#include "transform/PictureTransform.h"

class CommitBehind {
 public:
  struct Finished {
    size_t index;
    PictureOutcome outcome;  // Written once durable, or Failed
  };

  CommitBehind() = default;
  // Finishes every picture handed over, then stops the thread.
  ~CommitBehind();
  CommitBehind(const CommitBehind&) = delete;
  CommitBehind& operator=(const CommitBehind&) = delete;

  // Hands a ready picture over, waiting while several are waiting already.
  // Where the thread cannot start, the picture is swapped here and now.
  void HandOver(size_t index, std::unique_ptr<ReadyReplacement> ready);
  // The pictures finished since the last call, in no particular order; with
  // all, after waiting for every picture handed over.
  std::vector<Finished> Take(bool all);

 private:
  struct Waiting {
    size_t index;
    std::unique_ptr<ReadyReplacement> ready;
  };
  void Run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Waiting> waiting_;
  std::vector<Finished> finished_;
  size_t inHand_ = 0;  // taken from waiting_, not yet finished
  bool quitting_ = false;
  std::thread thread_;
};
