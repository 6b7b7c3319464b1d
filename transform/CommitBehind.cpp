#include "transform/CommitBehind.h"

#include <exception>
#include <system_error>
#include <utility>

namespace {
// Enough to keep the thread busy while the next picture is ciphered; each
// holds its picture and its scratch file open.
constexpr size_t kMaxWaiting = 4;
// The renames one folder flush covers at most, so that pictures are not
// reported done too long after their swap.
constexpr size_t kMaxGroup = 32;

PictureOutcome CommitNow(ReadyReplacement& ready, PendingFolderFlushes* deferTo) {
  try {
    ready.Commit(deferTo);
    return PictureOutcome::Written();
  } catch (...) {
    return PictureOutcome::FailedWith(std::current_exception());
  }
}
}  // namespace

CommitBehind::~CommitBehind() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quitting_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void CommitBehind::HandOver(size_t index, std::unique_ptr<ReadyReplacement> ready) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!thread_.joinable()) {
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      lock.unlock();
      PictureOutcome outcome = CommitNow(*ready, nullptr);
      ready.reset();
      lock.lock();
      finished_.push_back({index, std::move(outcome)});
      return;
    }
  }
  changed_.wait(lock, [this] { return waiting_.size() < kMaxWaiting; });
  waiting_.push_back({index, std::move(ready)});
  changed_.notify_all();
}

std::vector<CommitBehind::Finished> CommitBehind::Take(bool all) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (all) changed_.wait(lock, [this] { return waiting_.empty() && inHand_ == 0; });
  std::vector<Finished> taken;
  taken.swap(finished_);
  return taken;
}

void CommitBehind::Run() {
  PendingFolderFlushes flushes;
  std::vector<size_t> renamed;  // swapped, their folder not yet flushed
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return quitting_ || !waiting_.empty(); });
    if (waiting_.empty()) return;  // quitting, and nothing left
    Waiting next = std::move(waiting_.front());
    waiting_.pop_front();
    ++inHand_;
    changed_.notify_all();
    lock.unlock();
    PictureOutcome outcome = CommitNow(*next.ready, &flushes);
    next.ready.reset();
    lock.lock();
    if (outcome.IsWritten()) {
      renamed.push_back(next.index);
    } else {
      finished_.push_back({next.index, std::move(outcome)});
      --inHand_;
    }
    // The folder is flushed once nothing more waits to be renamed: while the
    // cipher keeps up, each picture gets its own flush (behind the next
    // picture's cipher); while the disk is behind, renames gather.
    if (!renamed.empty() && (waiting_.empty() || renamed.size() >= kMaxGroup)) {
      lock.unlock();
      flushes.FlushAll();
      lock.lock();
      for (const size_t index : renamed) finished_.push_back({index, PictureOutcome::Written()});
      inHand_ -= renamed.size();
      renamed.clear();
    }
    changed_.notify_all();
  }
}
