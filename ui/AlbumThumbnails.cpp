#include "ui/AlbumThumbnails.h"

#include <objbase.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/runtime/SystemFunction.h"
#include "transform/PictureOrientation.h"
#include "ui/PictureLoader.h"

namespace {
// Threads making thumbnails at once: two keep both cores of a small machine
// busy, and the window's own thread free to paint.
constexpr int kThumbnailThreads = 2;
}  // namespace

namespace {
// Fitted into the box, each pixel of the thumbnail taking the one at its
// centre in the picture.
Thumbnail Reduce(const DecodedPicture& decoded, ViewedContent content, uint32_t boxWidth, uint32_t boxHeight) {
  Thumbnail thumbnail;
  thumbnail.content = content;
  if (decoded.pixels.Empty()) return thumbnail;
  const double scale = std::min({1.0, boxWidth / static_cast<double>(decoded.width),
                                 boxHeight / static_cast<double>(decoded.height)});
  thumbnail.width = std::max<uint32_t>(1, static_cast<uint32_t>(decoded.width * scale));
  thumbnail.height = std::max<uint32_t>(1, static_cast<uint32_t>(decoded.height * scale));
  try {
    thumbnail.pixels = LockedBuffer(size_t{thumbnail.width} * thumbnail.height * 4);
  } catch (const std::bad_alloc&) {
    thumbnail.width = thumbnail.height = 0;
    return thumbnail;
  }
  const size_t bytesPerPixel = decoded.bitsPerPixel / 8u;
  for (uint32_t y = 0; y < thumbnail.height; ++y) {
    const uint32_t fromY = std::min(decoded.height - 1, static_cast<uint32_t>((y + 0.5) / scale));
    const uint8_t* row = decoded.pixels.Data() + fromY * decoded.stride;
    uint8_t* out = thumbnail.pixels.Data() + size_t{y} * thumbnail.width * 4;
    for (uint32_t x = 0; x < thumbnail.width; ++x) {
      const uint32_t fromX = std::min(decoded.width - 1, static_cast<uint32_t>((x + 0.5) / scale));
      const uint8_t* pixel = row + fromX * bytesPerPixel;
      out[x * 4] = pixel[0];
      out[x * 4 + 1] = pixel[1];
      out[x * 4 + 2] = pixel[2];
      out[x * 4 + 3] = 0;
    }
  }
  return thumbnail;
}

// The photo's EXIF thumbnail, turned as the photo is; nothing when it has
// none or it cannot be decoded.
std::optional<Thumbnail> FromExifThumbnail(const std::u16string& path,
                                           const std::vector<std::shared_ptr<ViewKey>>& keys, uint32_t boxWidth,
                                           uint32_t boxHeight) {
  std::vector<const ViewKey*> tried;
  for (const auto& key : keys) tried.push_back(key.get());
  std::optional<ViewedThumbnail> found = OpenViewedThumbnail(path, tried);
  if (!found) return std::nullopt;
  DecodedPicture decoded = DecodePicture(found->jpeg);
  found->jpeg.Release();
  if (decoded.pixels.Empty()) return std::nullopt;
  if (found->orientation != 1) {
    const bool swaps = OrientationSwapsSides(found->orientation);
    const uint32_t bytesPerPixel = decoded.bitsPerPixel / 8u;
    const size_t turnedStride = (size_t{swaps ? decoded.height : decoded.width} * bytesPerPixel + 3) / 4 * 4;
    LockedBuffer turned(turnedStride * (swaps ? decoded.width : decoded.height));
    OrientPixels(decoded.pixels.Data(), decoded.width, decoded.height, bytesPerPixel, decoded.stride,
                 found->orientation, turned.Data(), turnedStride);
    decoded.pixels = std::move(turned);
    decoded.stride = turnedStride;
    if (swaps) std::swap(decoded.width, decoded.height);
  }
  return Reduce(decoded, found->content, boxWidth, boxHeight);
}
}  // namespace

Thumbnail MakeThumbnail(const std::u16string& path, const std::vector<std::shared_ptr<ViewKey>>& keys,
                        uint32_t boxWidth, uint32_t boxHeight) {
  // A camera's own thumbnail spares reading, deciphering and decoding the
  // whole photo.
  try {
    if (std::optional<Thumbnail> small = FromExifThumbnail(path, keys, boxWidth, boxHeight)) return std::move(*small);
  } catch (const std::bad_alloc&) {
  }
  PictureOnScreen picture;
  for (const auto& key : keys) {
    picture = LoadPictureOnScreenHere(path, *key);
    if (picture.content != ViewedContent::WrongPassword) break;
  }
  return Reduce(picture.decoded, picture.content, boxWidth, boxHeight);
}

struct AlbumThumbnails::State {
  std::mutex mutex;
  std::condition_variable idle;
  HWND window = nullptr;
  UINT message = 0;
  uint64_t generation = 0;
  std::vector<std::u16string> paths;
  std::vector<std::shared_ptr<ViewKey>> keys;
  uint32_t boxWidth = 0, boxHeight = 0;
  size_t first = 0;
  size_t next = 0;
  int running = 0;
  bool stopped = false;
};

namespace {
void MakeWhileLeft(std::shared_ptr<AlbumThumbnails::State> state) {
  static const auto initialize = SystemFunction<decltype(CoInitializeEx)>(L"ole32.dll", "CoInitializeEx");
  static const auto uninitialize = SystemFunction<decltype(CoUninitialize)>(L"ole32.dll", "CoUninitialize");
  const bool com = SUCCEEDED(initialize(nullptr, COINIT_MULTITHREADED));
  for (;;) {
    size_t index = 0;
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      if (state->stopped || state->next >= state->paths.size()) break;
      index = (state->first + state->next++) % state->paths.size();
    }
    auto ready = std::make_unique<ThumbnailReady>();
    ready->generation = state->generation;
    ready->index = index;
    ready->thumbnail = MakeThumbnail(state->paths[index], state->keys, state->boxWidth, state->boxHeight);
    std::lock_guard<std::mutex> lock(state->mutex);
    if (state->stopped) break;
    if (PostMessageW(state->window, state->message, 0, reinterpret_cast<LPARAM>(ready.get()))) ready.release();
  }
  if (com) uninitialize();
  std::lock_guard<std::mutex> lock(state->mutex);
  --state->running;
  state->idle.notify_all();
}
}  // namespace

AlbumThumbnails::AlbumThumbnails(HWND window, UINT message, uint64_t generation, std::vector<std::u16string> paths,
                                 std::vector<std::shared_ptr<ViewKey>> keys, uint32_t boxWidth, uint32_t boxHeight,
                                 size_t first)
    : state_(std::make_shared<State>()) {
  state_->first = first;
  state_->window = window;
  state_->message = message;
  state_->generation = generation;
  state_->paths = std::move(paths);
  state_->keys = std::move(keys);
  state_->boxWidth = boxWidth;
  state_->boxHeight = boxHeight;
  std::lock_guard<std::mutex> lock(state_->mutex);
  for (int i = 0; i < kThumbnailThreads; ++i) {
    try {
      std::thread(MakeWhileLeft, state_).detach();
      ++state_->running;
    } catch (const std::system_error&) {
      break;
    }
  }
}

AlbumThumbnails::~AlbumThumbnails() { Stop(0); }

void AlbumThumbnails::Stop(DWORD waitMs) {
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->stopped = true;
  state_->idle.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return state_->running == 0; });
}
