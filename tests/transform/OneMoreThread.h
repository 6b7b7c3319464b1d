#pragma once
// Natively, lets exactly one more thread start in this process, for real:
// new threads get a large default stack and the address space is limited to
// room for one such stack, so the next start fails in the system as it does
// when memory or threads run out (std::system_error). Restored on leaving.
#ifndef _WIN32
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>

class OneMoreThread {
 public:
  OneMoreThread() {
    pthread_attr_t attr;
    pthread_getattr_default_np(&attr);
    pthread_attr_getstacksize(&attr, &previousStack_);
    pthread_attr_setstacksize(&attr, kStack);
    pthread_setattr_default_np(&attr);
    pthread_attr_destroy(&attr);
    getrlimit(RLIMIT_AS, &previousLimit_);
    // What is mapped now (with a sanitizer, terabytes of reserved shadow),
    // one stack, and room for the small mappings a start makes besides.
    rlimit limit = previousLimit_;
    limit.rlim_cur = static_cast<rlim_t>(MappedBytes() + kStack + kStack / 2);
    setrlimit(RLIMIT_AS, &limit);
  }
  ~OneMoreThread() {
    setrlimit(RLIMIT_AS, &previousLimit_);
    pthread_attr_t attr;
    pthread_getattr_default_np(&attr);
    pthread_attr_setstacksize(&attr, previousStack_);
    pthread_setattr_default_np(&attr);
    pthread_attr_destroy(&attr);
  }
  OneMoreThread(const OneMoreThread&) = delete;
  OneMoreThread& operator=(const OneMoreThread&) = delete;

 private:
  static constexpr size_t kStack = size_t{512} << 20;
  static uint64_t MappedBytes() {
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0;
    statm >> pages;
    return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  }
  size_t previousStack_ = 0;
  rlimit previousLimit_{};
};
#endif
