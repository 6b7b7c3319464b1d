#pragma once
// Where the album's thumbnails lie in the viewer's window: rows of cells of
// one size, as many to a row as the width takes, scrolled by whole pixels
// so the chosen cell is always in view. In device pixels.
#include <cstddef>

struct CellBox {
  int left = 0, top = 0, width = 0, height = 0;
};

class AlbumGrid {
 public:
  // The box a thumbnail is fitted into, and the room around it.
  static constexpr int kThumbWidth = 160, kThumbHeight = 120, kGap = 20;
  static constexpr int kCellWidth = kThumbWidth + kGap, kCellHeight = kThumbHeight + kGap;

  void SetClient(int width, int height);
  void SetCount(size_t count);
  size_t Columns() const;
  // The thumbnail's box of that cell, after scrolling.
  CellBox Box(size_t index) const;
  // The cell under the point, or count when none.
  size_t At(int x, int y) const;
  // The cell a key moves to from index: dx, dy in cells, kept inside.
  size_t Move(size_t index, int dx, int dy) const;
  // The first cell of the first row in view, whole or not.
  size_t FirstVisible() const;
  // Scrolls as little as shows the whole cell.
  void Reveal(size_t index);
  void ScrollBy(int dy);

 private:
  int Rows() const;
  int Left() const;
  void Clamp();

  int clientWidth_ = 1, clientHeight_ = 1;
  size_t count_ = 0;
  int scroll_ = 0;
};
