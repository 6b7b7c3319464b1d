// The viewer's cost on one picture: from the program's start until the
// picture is on the screen (read, decrypted, decoded, window shown and
// painted), beside the decode alone of the same plain bytes, and the
// process's peak memory, as Windows counts them. The window is closed once
// it has painted.
//   viewer-bench.exe PICTURE PASSWORD
// The album's cost on the folder of PICTURE: the thumbnails made as the
// viewer makes them, the time until the first screenful (12) and all are
// made, and the peak memory.
//   viewer-bench.exe --album PICTURE PASSWORD
// Where one picture's time goes, each step alone and in the viewer's order:
// reading, deciphering and judging, the decoder's opening of the stream
// (where Wine decodes the whole frame), conversion and copy of the pixels,
// the reduction to the window's size, and the decode as the viewer makes it.
//   viewer-bench.exe --stages PICTURE PASSWORD
#include <windows.h>
#include <objbase.h>
#include <psapi.h>
#include <wincodec.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <memory>
#include <thread>

#include "platform/runtime/OwnedHandlesWin32.h"
#include "platform/runtime/WholeFileRead.h"
#include "platform/runtime/WideText.h"
#include "transform/FolderPictures.h"
#include "ui/AlbumGrid.h"
#include "ui/AlbumThumbnails.h"
#include "ui/PictureReduction.h"
#include "ui/ViewerWindow.h"

namespace {
LARGE_INTEGER Now() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now;
}

double Ms(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(to.QuadPart - from.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// The viewer's window, once it is shown with nothing left to paint.
HWND PaintedViewer() {
  const HWND window = FindWindowW(L"VornikViewer", nullptr);
  if (window == nullptr || !IsWindowVisible(window) || GetUpdateRect(window, nullptr, FALSE)) return nullptr;
  return window;
}
void PrintPeakMemory() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  std::printf("peak working set %.0f MiB, peak private %.0f MiB\n",
              static_cast<double>(counters.PeakWorkingSetSize) / 1048576.0,
              static_cast<double>(counters.PeakPagefileUsage) / 1048576.0);
}

// A screenful of thumbnails in a window of 1280 x 1024 pixels or less.
constexpr size_t kScreenful = 12;

int RunAlbum(const std::u16string& picture, const std::u16string& password) {
  const LARGE_INTEGER start = Now();
  const FolderPictureList folder = FolderPicturesAround(picture);
  std::vector<std::shared_ptr<ViewKey>> keys{std::make_shared<ViewKey>(password)};
  const HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  constexpr UINT kMade = WM_APP + 2;
  AlbumThumbnails maker(window, kMade, 1, folder.paths, keys, AlbumGrid::kThumbWidth, AlbumGrid::kThumbHeight);
  size_t made = 0, shown = 0;
  LARGE_INTEGER screenful{};
  MSG message;
  while (made < folder.paths.size() && GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message != kMade) continue;
    std::unique_ptr<ThumbnailReady> ready(reinterpret_cast<ThumbnailReady*>(message.lParam));
    shown += ready->thumbnail.pixels.Empty() ? 0 : 1;
    if (++made == std::min(kScreenful, folder.paths.size())) screenful = Now();
  }
  const LARGE_INTEGER all = Now();
  std::printf("album of %zu (%zu shown): first %zu in %.0f ms, all in %.0f ms; ", folder.paths.size(), shown,
              std::min(kScreenful, folder.paths.size()), Ms(start, screenful), Ms(start, all));
  PrintPeakMemory();
  return shown == folder.paths.size() ? 0 : 3;
}
// The window's client area for a picture on a 1280 x 1024 screen (90 % of
// the work area), which the first paint reduces the picture to.
constexpr int kFitWidth = 1150, kFitHeight = 900;

int RunStages(const std::u16string& path, const std::u16string& password) {
  LARGE_INTEGER at = Now();
  auto lap = [&at] {
    const LARGE_INTEGER now = Now();
    const double ms = Ms(at, now);
    at = now;
    return ms;
  };
  const LockedBuffer raw = ReadWholeFile(path, kViewedFileSizeLimit);
  const double read = lap();
  const ViewKey key(password);
  lap();
  const ViewedPicture plain = OpenViewedPicture(path, key);
  const double openMs = lap();
  if (plain.bytes.Empty()) {
    std::fwprintf(stderr, L"not opened: %ls\n", WideText(plain.problem));
    return 3;
  }
  ComRef<IWICImagingFactory> factory;
  ComRef<IWICStream> stream;
  ComRef<IWICBitmapDecoder> decoder;
  ComRef<IWICBitmapFrameDecode> frame;
  CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                   reinterpret_cast<void**>(factory.out()));
  factory->CreateStream(stream.out());
  stream->InitializeFromMemory(plain.bytes.Data(), static_cast<DWORD>(plain.bytes.Size()));
  lap();
  if (FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              decoder.out())) ||
      FAILED(decoder->GetFrame(0, frame.out()))) {
    return 3;
  }
  const double opened = lap();
  UINT width = 0, height = 0;
  frame->GetSize(&width, &height);
  ComRef<IWICBitmapSource> converted;
  WICConvertBitmapSource(GUID_WICPixelFormat24bppBGR, frame.get(), converted.out());
  const size_t stride = (size_t{width} * 3 + 3) / 4 * 4;
  std::vector<uint8_t> pixels(stride * height);
  lap();
  converted->CopyPixels(nullptr, static_cast<UINT>(stride), static_cast<UINT>(pixels.size()), pixels.data());
  const double copied = lap();
  // The reduction the first paint makes, into a bitmap of the window's size.
  const double fit = std::min({1.0, kFitWidth / double(width), kFitHeight / double(height)});
  const int fitWidth = std::max(1, int(width * fit)), fitHeight = std::max(1, int(height * fit));
  // Into a bitmap of the program's own, as the viewer draws off screen.
  const HDC screen = GetDC(nullptr);
  const HDC dc = CreateCompatibleDC(screen);
  BITMAPINFO canvasInfo{};
  canvasInfo.bmiHeader.biSize = sizeof canvasInfo.bmiHeader;
  canvasInfo.bmiHeader.biWidth = fitWidth;
  canvasInfo.bmiHeader.biHeight = -fitHeight;
  canvasInfo.bmiHeader.biPlanes = 1;
  canvasInfo.bmiHeader.biBitCount = 32;
  canvasInfo.bmiHeader.biCompression = BI_RGB;
  void* canvasBits = nullptr;
  const HBITMAP canvas = CreateDIBSection(screen, &canvasInfo, DIB_RGB_COLORS, &canvasBits, nullptr, 0);
  const HGDIOBJ old = SelectObject(dc, canvas);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = static_cast<LONG>(width);
  info.bmiHeader.biHeight = -static_cast<LONG>(height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  double reduce[2] = {};
  for (int mode : {HALFTONE, COLORONCOLOR}) {
    SetStretchBltMode(dc, mode);
    lap();
    StretchDIBits(dc, 0, 0, fitWidth, fitHeight, 0, 0, width, height, pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    GdiFlush();
    reduce[mode == HALFTONE ? 0 : 1] = lap();
  }
  // The viewer's own reduction by area, made once a scale.
  const size_t fitStride = (size_t{static_cast<uint32_t>(fitWidth)} * 3 + 3) / 4 * 4;
  std::vector<uint8_t> fitted(fitStride * fitHeight);
  lap();
  ReduceByArea(pixels.data(), width, height, 3, stride, fitted.data(), fitWidth, fitHeight, fitStride);
  const double ours = lap();
  SelectObject(dc, old);
  DeleteObject(canvas);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  pixels = {};
  lap();
  const DecodedPicture decoded = DecodePicture(plain.bytes);
  const double viewerDecode = lap();
  std::printf("%ux%u, %zu bytes: read %.0f ms; read, decipher, judge %.0f ms; decoder opens %.0f ms; "
              "convert and copy %.0f ms; reduce to %dx%d: halftone %.0f ms, colour on colour %.0f ms, by area (ours) %.0f ms; "
              "viewer's decode %.0f ms\n",
              width, height, raw.Size(), read, openMs, opened, copied, fitWidth, fitHeight, reduce[0], reduce[1], ours,
              viewerDecode);
  return decoded.pixels.Empty() ? 3 : 0;
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  const LARGE_INTEGER start = Now();
  if (argc == 4 && std::wstring(argv[1]) == L"--album") {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    return RunAlbum(FromWide(argv[2]), FromWide(argv[3]));
  }
  if (argc == 4 && std::wstring(argv[1]) == L"--stages") {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    return RunStages(FromWide(argv[2]), FromWide(argv[3]));
  }
  if (argc != 3) return 2;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const std::u16string path = FromWide(argv[1]);
  auto key = std::make_shared<ViewKey>(FromWide(argv[2]));
  LARGE_INTEGER painted{};
  // Polled from another thread, so the viewer's own loop runs as it does
  // for a user; the viewer loads the picture itself, as it does every one.
  std::thread watcher([&painted] {
    HWND window = nullptr;
    while ((window = PaintedViewer()) == nullptr) Sleep(1);
    painted = Now();
    PostMessageW(window, WM_CLOSE, 0, 0);
  });
  bool declined = false;
  if (!OpenViewer(path, std::move(key), FirstPicture::Any, [&declined](const std::u16string&) { declined = true; })) {
    std::_Exit(1);  // the watcher still waits
  }
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (declined) {
    // The watcher waits for a window that will not come.
    std::fwprintf(stderr, L"not shown\n");
    std::_Exit(3);
  }
  watcher.join();
  // The yardstick: the same plain bytes decoded, and nothing else.
  double decodeMs = 0;
  uint32_t width = 0, height = 0;
  {
    const ViewKey again(FromWide(argv[2]));
    const ViewedPicture plain = OpenViewedPicture(path, again);
    const LARGE_INTEGER before = Now();
    const DecodedPicture decoded = DecodePicture(plain.bytes);
    decodeMs = Ms(before, Now());
    width = decoded.width;
    height = decoded.height;
  }
  std::printf("decode alone %.0f ms; ", decodeMs);
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  std::printf("%ux%u: on screen %.0f ms after start; peak working set %.0f MiB, peak private %.0f MiB\n",
              width, height, Ms(start, painted),
              static_cast<double>(counters.PeakWorkingSetSize) / 1048576.0,
              static_cast<double>(counters.PeakPagefileUsage) / 1048576.0);
  return 0;
}
