#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>

#include "transform/JoinedThreads.h"

namespace {
// A thread that runs until told to stop.
struct Stoppable {
  std::mutex mutex;
  std::condition_variable changed;
  bool stop = false;
  std::atomic<bool> returned{false};

  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stop = true;
    }
    changed.notify_all();
  }
  void Run() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return stop; });
    returned = true;
  }
};

// Fails where starting a thread fails: std::thread moves its work in before
// the system is asked for the thread, and the exception leaves the
// constructor as the system's refusal would.
struct RefusedStart {
  RefusedStart() = default;
  RefusedStart(RefusedStart&&) { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); }
  void operator()() const {}
};

TEST(JoinedThreads, AThreadThatCannotStartStopsAndJoinsTheOnesBefore) {
  Stoppable running;
  int stops = 0;
  {
    JoinedThreads threads(2, [&] {
      ++stops;
      running.Stop();
    });
    threads.Start([&] { running.Run(); });
    EXPECT_THROW(threads.Start(RefusedStart{}), std::system_error);
  }
  EXPECT_TRUE(running.returned);
  EXPECT_EQ(stops, 1);
}

TEST(JoinedThreads, ThreadsJoinedByThemselvesAreNotStopped) {
  Stoppable running;
  int stops = 0;
  {
    JoinedThreads threads(1, [&] { ++stops; });
    threads.Start([&] { running.Run(); });
    running.Stop();
    threads.JoinAll();
    EXPECT_TRUE(running.returned);
  }
  EXPECT_EQ(stops, 0);
}
}  // namespace
