#include "Screenshot.h"

#include <windows.h>

#include "StepFailure.h"

namespace {
// Releases GDI objects on every way out.
struct ScreenCapture {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  ~ScreenCapture() {
    if (previous != nullptr) SelectObject(memory, previous);
    if (bitmap != nullptr) DeleteObject(bitmap);
    if (memory != nullptr) DeleteDC(memory);
    if (screen != nullptr) ReleaseDC(nullptr, screen);
  }
};

void WriteWholeFile(const std::wstring& path, const void* header, DWORD headerSize, const void* pixels,
                    DWORD pixelsSize) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    throw StepFailure(L"cannot create " + path + L": error " + std::to_wstring(GetLastError()));
  }
  DWORD written = 0;
  const bool ok = WriteFile(file, header, headerSize, &written, nullptr) && written == headerSize &&
                  WriteFile(file, pixels, pixelsSize, &written, nullptr) && written == pixelsSize;
  const DWORD error = GetLastError();
  CloseHandle(file);
  if (!ok) throw StepFailure(L"cannot write " + path + L": error " + std::to_wstring(error));
}
}  // namespace

void SaveScreenshot(const std::wstring& path) {
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  ScreenCapture capture;
  if (capture.screen == nullptr || capture.memory == nullptr || width <= 0 || height <= 0) {
    throw StepFailure(L"cannot read the screen");
  }

#pragma pack(push, 1)
  struct BmpHeader {
    BITMAPFILEHEADER file;
    BITMAPINFOHEADER info;
  } header{};
#pragma pack(pop)
  header.info.biSize = sizeof header.info;
  header.info.biWidth = width;
  header.info.biHeight = height;  // bottom-up, as BMP files usually are
  header.info.biPlanes = 1;
  header.info.biBitCount = 24;
  header.info.biCompression = BI_RGB;
  const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
  const DWORD pixelsSize = stride * static_cast<DWORD>(height);
  header.info.biSizeImage = pixelsSize;
  header.file.bfType = 0x4D42;  // "BM"
  header.file.bfOffBits = sizeof header;
  header.file.bfSize = sizeof header + pixelsSize;

  void* pixels = nullptr;
  capture.bitmap = CreateDIBSection(capture.screen, reinterpret_cast<BITMAPINFO*>(&header.info), DIB_RGB_COLORS,
                                    &pixels, nullptr, 0);
  if (capture.bitmap == nullptr) throw StepFailure(L"cannot make a bitmap of the screen's size");
  capture.previous = SelectObject(capture.memory, capture.bitmap);
  if (!BitBlt(capture.memory, 0, 0, width, height, capture.screen, left, top, SRCCOPY | CAPTUREBLT)) {
    throw StepFailure(L"cannot copy the screen: error " + std::to_wstring(GetLastError()));
  }
  GdiFlush();
  WriteWholeFile(path, &header, sizeof header, pixels, pixelsSize);
}
