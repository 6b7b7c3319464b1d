/*
 * Implements a write lock that its owning thread may retake, counting the depth under a mutex and
 * waking waiters when it returns to zero.
 */
#include "platform/components/NameSpaceLock.h"

bool ReentrantReadWriteSync::BeginWrite() {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto self = std::this_thread::get_id();
  // Without this branch a nested call would wait for its own thread forever.
  if (writeDepth_ > 0 && writer_ == self) {
    ++writeDepth_;
    return true;
  }
  changed_.wait(lock, [this] { return writeDepth_ == 0; });
  writer_ = self;
  writeDepth_ = 1;
  return true;
}

void ReentrantReadWriteSync::EndWrite() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Calls from a thread that is not the writer change nothing.
  if (writeDepth_ == 0 || writer_ != std::this_thread::get_id()) return;
  if (--writeDepth_ == 0) {
    writer_ = std::thread::id();
    changed_.notify_all();
  }
}

int ReentrantReadWriteSync::WriteDepth() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return writeDepth_;
}

ReentrantReadWriteSync& GlobalNameSpace() {
  static ReentrantReadWriteSync lock;
  return lock;
}
