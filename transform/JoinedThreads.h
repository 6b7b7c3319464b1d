#pragma once
// Threads that are joined whenever the scope that started them ends. A
// std::thread still joinable when destroyed ends the process: without this,
// a failure to start a second thread (the system out of threads or memory)
// would do so through the first.
#include <cstddef>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

class JoinedThreads {
 public:
  // stop makes every thread started here return soon; it is called before
  // joining them when the scope is left without JoinAll (by an exception).
  JoinedThreads(size_t count, std::function<void()> stop) : stop_(std::move(stop)) { threads_.reserve(count); }
  ~JoinedThreads() {
    if (!Running()) return;
    stop_();
    JoinAll();
  }
  JoinedThreads(const JoinedThreads&) = delete;
  JoinedThreads& operator=(const JoinedThreads&) = delete;

  // Starts work on a thread of its own; whatever starting it throws is
  // passed on, the threads started before still in the group's care.
  template <typename Work>
  void Start(Work&& work) {
    threads_.emplace_back(std::forward<Work>(work));
  }
  // Waits for every thread to return by itself.
  void JoinAll() {
    for (std::thread& thread : threads_) {
      if (thread.joinable()) thread.join();
    }
  }

 private:
  bool Running() const {
    for (const std::thread& thread : threads_) {
      if (thread.joinable()) return true;
    }
    return false;
  }
  std::function<void()> stop_;
  std::vector<std::thread> threads_;
};
