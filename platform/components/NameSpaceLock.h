#pragma once
// The global name-space lock: window construction holds its write side while
// components are created and named. The writer may take it again, nested.
#include <condition_variable>
#include <mutex>
#include <thread>

class IReadWriteSync {
 public:
  virtual ~IReadWriteSync() = default;
  // Always true here: the lock is never handed over while it is waited for.
  virtual bool BeginWrite() = 0;
  virtual void EndWrite() = 0;
};

// One writer at a time; the writing thread may nest BeginWrite inside its
// write. Nothing reads the name space without writing, so there is no read
// side to take.
class ReentrantReadWriteSync final : public IReadWriteSync {
 public:
  bool BeginWrite() override;
  void EndWrite() override;
  // How deep the current writer has nested; 0 when nobody writes.
  int WriteDepth() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::thread::id writer_;
  int writeDepth_ = 0;
};

ReentrantReadWriteSync& GlobalNameSpace();

// Holds the write side of the global name space from construction until
// Release or destruction, whichever comes first.
class NameSpaceWriteLock {
 public:
  NameSpaceWriteLock() { GlobalNameSpace().BeginWrite(); }
  ~NameSpaceWriteLock() { Release(); }
  NameSpaceWriteLock(const NameSpaceWriteLock&) = delete;
  NameSpaceWriteLock& operator=(const NameSpaceWriteLock&) = delete;
  void Release() {
    if (held_) GlobalNameSpace().EndWrite();
    held_ = false;
  }

 private:
  bool held_ = true;
};
