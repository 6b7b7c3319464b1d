#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

#include "platform/runtime/FlushBehind.h"

namespace {
constexpr int64_t kStep = 1000;

TEST(FlushBehind, FlushesOnItsOwnThreadOnceAStepIsWritten) {
  std::promise<std::thread::id> flushed;
  std::atomic<int> flushes{0};
  FlushBehind behind(
      [&] {
        if (flushes++ == 0) flushed.set_value(std::this_thread::get_id());
        return 0;
      },
      kStep);
  behind.Written(kStep - 1);
  behind.Written(1);
  auto done = flushed.get_future();
  ASSERT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "no flush after a step";
  EXPECT_NE(done.get(), std::this_thread::get_id());
  EXPECT_EQ(behind.Stop(), 0);
}

TEST(FlushBehind, LessThanAStepStartsNothing) {
  int flushes = 0;
  FlushBehind behind(
      [&] {
        ++flushes;
        return 0;
      },
      kStep);
  behind.Written(kStep - 1);
  EXPECT_EQ(behind.Stop(), 0);
  EXPECT_EQ(flushes, 0);
}

// A write-back error may be reported once only: the flush at the end must
// still hear of it, and a later error must not hide the first.
TEST(FlushBehind, StopReturnsTheFirstErrorOfAnyFlush) {
  std::promise<void> firstFailed, secondFailed;
  std::atomic<int> flushes{0};
  FlushBehind behind(
      [&] {
        if (flushes++ == 0) {
          firstFailed.set_value();
          return 5;
        }
        if (flushes == 2) secondFailed.set_value();
        return 7;
      },
      kStep);
  behind.Written(kStep);
  ASSERT_EQ(firstFailed.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
  behind.Written(kStep);
  // The second flush has run; Stop waits for its result to be kept.
  ASSERT_EQ(secondFailed.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(behind.Stop(), 5);
  behind.Written(10 * kStep);  // after Stop: nothing more
  EXPECT_EQ(flushes.load(), 2);
}
}  // namespace
