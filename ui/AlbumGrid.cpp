#include "ui/AlbumGrid.h"

#include <algorithm>

void AlbumGrid::SetClient(int width, int height) {
  clientWidth_ = std::max(width, 1);
  clientHeight_ = std::max(height, 1);
  Clamp();
}

void AlbumGrid::SetCount(size_t count) {
  count_ = count;
  Clamp();
}

size_t AlbumGrid::Columns() const { return static_cast<size_t>(std::max(1, clientWidth_ / kCellWidth)); }

int AlbumGrid::Rows() const { return static_cast<int>((count_ + Columns() - 1) / Columns()); }

// The grid is centred across the window.
int AlbumGrid::Left() const {
  const int used = static_cast<int>(std::min(Columns(), std::max<size_t>(count_, 1))) * kCellWidth;
  return std::max(0, (clientWidth_ - used) / 2);
}

size_t AlbumGrid::FirstVisible() const {
  return std::min(count_, static_cast<size_t>(std::max(0, scroll_) / kCellHeight) * Columns());
}

CellBox AlbumGrid::Box(size_t index) const {
  const int column = static_cast<int>(index % Columns()), row = static_cast<int>(index / Columns());
  return {Left() + column * kCellWidth + kGap / 2, row * kCellHeight + kGap / 2 - scroll_, kThumbWidth, kThumbHeight};
}

size_t AlbumGrid::At(int x, int y) const {
  const int column = (x - Left()) / kCellWidth, row = (y + scroll_) / kCellHeight;
  if (x < Left() || column >= static_cast<int>(Columns()) || y + scroll_ < 0) return count_;
  const size_t index = static_cast<size_t>(row) * Columns() + static_cast<size_t>(column);
  return index < count_ ? index : count_;
}

size_t AlbumGrid::Move(size_t index, int dx, int dy) const {
  if (count_ == 0) return 0;
  const long long moved = static_cast<long long>(index) + dx + static_cast<long long>(dy) * static_cast<long long>(Columns());
  return static_cast<size_t>(std::clamp<long long>(moved, 0, static_cast<long long>(count_) - 1));
}

void AlbumGrid::Reveal(size_t index) {
  const int top = static_cast<int>(index / Columns()) * kCellHeight;
  if (top < scroll_) scroll_ = top;
  if (top + kCellHeight > scroll_ + clientHeight_) scroll_ = top + kCellHeight - clientHeight_;
  Clamp();
}

void AlbumGrid::ScrollBy(int dy) {
  scroll_ += dy;
  Clamp();
}

void AlbumGrid::Clamp() { scroll_ = std::clamp(scroll_, 0, std::max(0, Rows() * kCellHeight - clientHeight_)); }
