#pragma once
// The album's thumbnails, each picture of the folder decrypted and decoded in
// memory and reduced, made on worker threads and posted to the window one by
// one as they are ready, so the window never waits for them.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/LockedMemory.h"
#include "transform/ViewedPicture.h"

struct Thumbnail {
  ViewedContent content = ViewedContent::Unreadable;
  // Blue, green, red, unused; rows top down, width * 4 bytes apart. Empty
  // when the picture cannot be shown (another password, damaged).
  uint32_t width = 0, height = 0;
  LockedBuffer pixels;
};

// Posted as lParam of the window's message; the window takes it over.
struct ThumbnailReady {
  uint64_t generation = 0;
  size_t index = 0;
  Thumbnail thumbnail;
};

// Fits the picture into a box of that size, keeping its proportions.
Thumbnail MakeThumbnail(const std::u16string& path, const std::vector<std::shared_ptr<ViewKey>>& keys,
                        uint32_t boxWidth, uint32_t boxHeight);

class AlbumThumbnails {
 public:
  // Starts making thumbnails of the paths in their order from first on (the
  // cells in view come first), then those before it, with the keys in
  // theirs, on a few threads.
  AlbumThumbnails(HWND window, UINT message, uint64_t generation, std::vector<std::u16string> paths,
                  std::vector<std::shared_ptr<ViewKey>> keys, uint32_t boxWidth, uint32_t boxHeight,
                  size_t first = 0);
  ~AlbumThumbnails();
  AlbumThumbnails(const AlbumThumbnails&) = delete;
  AlbumThumbnails& operator=(const AlbumThumbnails&) = delete;

  // Nothing more is posted; waits up to waitMs for the threads at work.
  void Stop(DWORD waitMs);

  struct State;

 private:
  std::shared_ptr<State> state_;
};
