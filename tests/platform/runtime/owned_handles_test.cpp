#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime/OwnedHandles.h"

namespace {
// A resource kind whose release is recorded instead of done.
std::vector<int> closed;
struct CountedKind {
  using Value = int;
  static int None() { return -1; }
  static bool Held(int value) { return value >= 0; }
  static void Close(int value) { closed.push_back(value); }
};
using Counted = UniqueHandle<CountedKind>;

TEST(UniqueHandle, ReleasesEachValueExactlyOnceWhateverHappensToItsOwner) {
  closed.clear();
  {
    Counted empty;
    EXPECT_FALSE(empty.valid());
    Counted first(1);
    first.Reset(2);  // 1 released at once
    Counted moved(std::move(first));
    EXPECT_FALSE(first.valid());
    EXPECT_EQ(moved.get(), 2);
    Counted target(3);
    target = std::move(moved);  // 3 released, 2 now held by target
    Counted given(4);
    EXPECT_EQ(given.Release(), 4);  // never released by us
    Counted closedEarly(5);
    closedEarly.Close();
    closedEarly.Close();
  }
  EXPECT_EQ(closed, (std::vector<int>{1, 3, 5, 2}));
}
}  // namespace
