// The viewer's cost on one picture: from the program's start until the
// picture is on the screen (read, decrypted, decoded, window shown and
// painted), and the process's peak memory, as Windows counts them. The
// window is closed once it has painted.
//   viewer-bench.exe PICTURE PASSWORD
#include <windows.h>
#include <objbase.h>
#include <psapi.h>

#include <cstdio>
#include <memory>
#include <thread>

#include "platform/runtime/WideText.h"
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
}  // namespace

int wmain(int argc, wchar_t** argv) {
  const LARGE_INTEGER start = Now();
  if (argc != 3) return 2;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const std::u16string path = FromWide(argv[1]);
  auto key = std::make_unique<ViewKey>(FromWide(argv[2]));
  PictureOnScreen first = LoadPictureOnScreen(path, *key);
  const LARGE_INTEGER loaded = Now();
  if (first.decoded.pixels.Empty()) {
    std::fwprintf(stderr, L"not shown: %ls\n", WideText(first.problem));
    return 3;
  }
  const uint32_t width = first.decoded.width, height = first.decoded.height;
  LARGE_INTEGER painted{};
  // Polled from another thread, so the viewer's own loop runs as it does
  // for a user.
  std::thread watcher([&painted] {
    HWND window = nullptr;
    while ((window = PaintedViewer()) == nullptr) Sleep(1);
    painted = Now();
    PostMessageW(window, WM_CLOSE, 0, 0);
  });
  const int code = RunViewer(path, std::move(key), std::move(first));
  watcher.join();
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  std::printf("%ux%u: loaded %.0f ms, on screen %.0f ms after start; peak working set %.0f MiB, peak private %.0f MiB\n",
              width, height, Ms(start, loaded), Ms(start, painted),
              static_cast<double>(counters.PeakWorkingSetSize) / 1048576.0,
              static_cast<double>(counters.PeakPagefileUsage) / 1048576.0);
  return code;
}
