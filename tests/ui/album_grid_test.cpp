#include <gtest/gtest.h>

#include "ui/AlbumGrid.h"

namespace {
TEST(AlbumGrid, LaysOutMovesAndKeepsTheChosenCellInView) {
  AlbumGrid grid;
  grid.SetClient(400, 300);  // two columns, two rows in view
  grid.SetCount(7);
  EXPECT_EQ(grid.Columns(), 2u);
  // Centred: 400 - 2 * 180 = 40 px left over, 20 on each side.
  EXPECT_EQ(grid.Box(0).left, 20 + AlbumGrid::kGap / 2);
  EXPECT_EQ(grid.Box(3).left, 20 + AlbumGrid::kCellWidth + AlbumGrid::kGap / 2);
  EXPECT_EQ(grid.Box(3).top, AlbumGrid::kCellHeight + AlbumGrid::kGap / 2);
  EXPECT_EQ(grid.At(grid.Box(3).left + 5, grid.Box(3).top + 5), 3u);
  EXPECT_EQ(grid.At(5, 5), 7u);          // the margin is no cell
  EXPECT_EQ(grid.At(300, 3 * 140 + 5), 7u);  // past the last cell
  struct Move {
    size_t from;
    int dx, dy;
    size_t to;
  } moves[] = {{0, 1, 0, 1}, {1, 1, 0, 2}, {0, 0, 1, 2}, {5, 0, 1, 6}, {6, 0, 1, 6}, {0, -1, 0, 0}, {3, 0, -5, 0}};
  for (const Move& m : moves) EXPECT_EQ(grid.Move(m.from, m.dx, m.dy), m.to) << m.from << " " << m.dx << " " << m.dy;
  // The last row comes into view, and the first again.
  EXPECT_EQ(grid.FirstVisible(), 0u);
  grid.Reveal(6);
  // Scrolled by 260 px: the second row's last pixels are in view.
  EXPECT_EQ(grid.FirstVisible(), 2u);
  EXPECT_GE(grid.Box(6).top, 0);
  EXPECT_LE(grid.Box(6).top + AlbumGrid::kThumbHeight, 300);
  grid.Reveal(0);
  EXPECT_EQ(grid.Box(0).top, AlbumGrid::kGap / 2);
  // Never scrolled past the end.
  grid.ScrollBy(10000);
  EXPECT_EQ(grid.Box(6).top + AlbumGrid::kCellHeight - AlbumGrid::kGap / 2, 300);
}
}  // namespace
