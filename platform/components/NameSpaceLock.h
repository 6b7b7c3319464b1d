#pragma once
// The global name-space lock: window construction holds its write side while
// components are created and named. The writer may take it again, nested.
#include <condition_variable>
#include <mutex>
#include <thread>

class IReadWriteSync {
 public:
  virtual ~IReadWriteSync() = default;
  virtual void BeginRead() = 0;
  virtual void EndRead() = 0;
  // Always true here: the lock is never handed over while it is waited for.
  virtual bool BeginWrite() = 0;
  virtual void EndWrite() = 0;
};

// Many readers or one writer; the writing thread may nest BeginWrite and
// BeginRead inside its write.
class ReentrantReadWriteSync final : public IReadWriteSync {
 public:
  void BeginRead() override;
  void EndRead() override;
  bool BeginWrite() override;
  void EndWrite() override;
  // How deep the current writer has nested; 0 when nobody writes.
  int WriteDepth() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::thread::id writer_;
  int writeDepth_ = 0;
  int readers_ = 0;
  int writerReads_ = 0;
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
