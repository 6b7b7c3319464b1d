/*
 * Checks ExplorerOrderLess on file names in both directions, so that each pair has one strict
 * order.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>

#include "platform/runtime/ExplorerOrder.h"

namespace {
// Pairs in the order Explorer lists them; each system's comparison must agree.
TEST(ExplorerOrder, NumbersByValueLettersWithoutCase) {
  // In the x7y pair 1 comes before 02 by value, though character by character 0 would sort first.
  const std::pair<std::u16string, std::u16string> ordered[] = {
      {u"2.jpg", u"10.jpg"},         {u"photo9.png", u"photo10.png"}, {u"a.bmp", u"B.bmp"},
      {u"img2b.jpg", u"IMG10a.jpg"}, {u"abc", u"abcd"},               {u"x7y1", u"x7y02"},
      {u"照片1.jpg", u"照片12.jpg"},
  };
  for (size_t i = 0; i < std::size(ordered); ++i) {
    EXPECT_TRUE(ExplorerOrderLess(ordered[i].first, ordered[i].second)) << "pair " << i;
    EXPECT_FALSE(ExplorerOrderLess(ordered[i].second, ordered[i].first)) << "pair " << i;
  }
  // Sorting needs a strict order: no name is less than itself.
  EXPECT_FALSE(ExplorerOrderLess(u"Same.jpg", u"Same.jpg"));
}
}  // namespace
