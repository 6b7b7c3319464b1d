#pragma once
// Flushes a file on a thread of its own each time a given amount more was
// written, so that the disk takes the data while the rest is still being
// made and the flush at the end has little left to do. For systems that
// cannot start write-back without waiting for it (Windows has no
// sync_file_range).
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class FlushBehind {
 public:
  // Returns 0, or the system's error code.
  using Flush = std::function<int()>;

  FlushBehind(Flush flush, int64_t step);
  ~FlushBehind();
  FlushBehind(const FlushBehind&) = delete;
  FlushBehind& operator=(const FlushBehind&) = delete;

  // Counts bytes written; wakes the thread (started at the first step) once
  // a step's worth is waiting.
  void Written(size_t bytes);
  // Waits for a flush under way and starts no more. Returns the first error
  // any flush met: some systems report a write-back error only once, so the
  // flush at the end might not see it again.
  int Stop();

 private:
  void Run();
  Flush flush_;
  const int64_t step_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread thread_;
  int64_t waiting_ = 0;
  int error_ = 0;
  bool stopping_ = false;
};
