#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "platform/runtime/LockedMemory.h"

#ifndef _WIN32
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {
TEST(LockedBuffer, StartsZeroedLockedAndMovesOwnership) {
  LockedBuffer buffer(5000);
  ASSERT_EQ(buffer.Size(), 5000u);
  EXPECT_TRUE(buffer.Locked());
  for (size_t i = 0; i < buffer.Size(); ++i) ASSERT_EQ(buffer.Data()[i], 0) << i;
  std::memset(buffer.Data(), 0xAB, buffer.Size());
  LockedBuffer moved(std::move(buffer));
  EXPECT_TRUE(buffer.Empty());
  EXPECT_EQ(moved.Size(), 5000u);
  EXPECT_EQ(moved.Data()[4999], 0xAB);
  moved.Release();
  EXPECT_TRUE(moved.Empty());
  EXPECT_EQ(moved.Data(), nullptr);
}

TEST(LockedBuffer, ShrinkWipesWhatItGivesUp) {
  LockedBuffer buffer(4096);
  std::memset(buffer.Data(), 0x5A, buffer.Size());
  buffer.Shrink(100);
  EXPECT_EQ(buffer.Size(), 100u);
  EXPECT_EQ(buffer.Data()[99], 0x5A);
  // Still our pages: the part given up reads as zeros.
  for (size_t i = 100; i < 4096; ++i) ASSERT_EQ(buffer.Data()[i], 0) << i;
}

// What the pages hold as they go back to the system, per release.
struct ReleasedPages {
  size_t releases = 0;
  size_t bytes = 0;
  size_t nonZero = 0;
};
ReleasedPages released;

void ObserveRelease(const uint8_t* pages, size_t size) {
  ++released.releases;
  released.bytes += size;
  for (size_t i = 0; i < size; ++i) released.nonZero += pages[i] != 0;
}

// Every way a buffer lets go of its pages wipes them first: Release, the
// destructor, a move assignment over a full buffer, and the part Shrink
// gave up, which goes back with the rest.
TEST(LockedBuffer, PagesAreWipedBeforeTheyAreGivenBack) {
  released = {};
  const LockedReleaseObserver previous = SetLockedReleaseObserver(ObserveRelease);
  {
    LockedBuffer released1(10000), destroyed(4096), overwritten(8192), shrunk(8192);
    for (LockedBuffer* buffer : {&released1, &destroyed, &overwritten, &shrunk}) {
      std::memset(buffer->Data(), 0xC3, buffer->Size());
    }
    shrunk.Shrink(10);
    released1.Release();
    overwritten = LockedBuffer(16);
  }
  SetLockedReleaseObserver(previous);
  // Four buffers and the one moved in.
  EXPECT_EQ(released.releases, 5u);
  EXPECT_GE(released.bytes, 10000u + 4096 + 8192 + 8192 + 16);
  EXPECT_EQ(released.nonZero, 0u);
}

#ifndef _WIN32
// A process without the right to lock beyond a small quota, as users are:
// a large buffer is still handed out, unlocked.
TEST(LockedBuffer, BeyondTheLockQuotaGoesOnUnlocked) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Root ignores RLIMIT_MEMLOCK through CAP_IPC_LOCK: drop it first.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[2]{};
    if (syscall(SYS_capget, &header, caps) != 0) _exit(10);
    caps[CAP_IPC_LOCK / 32].effective &= ~(1u << (CAP_IPC_LOCK % 32));
    if (syscall(SYS_capset, &header, caps) != 0) _exit(11);
    const rlimit quota{64 * 1024, 64 * 1024};
    if (setrlimit(RLIMIT_MEMLOCK, &quota) != 0) _exit(12);
    LockedBuffer small(4096);
    if (!small.Locked()) _exit(13);
    LockedBuffer large(8 << 20);
    if (large.Locked()) _exit(14);
    std::memset(large.Data(), 1, large.Size());
    _exit(large.Data()[(8 << 20) - 1] == 1 ? 0 : 15);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif
}  // namespace
