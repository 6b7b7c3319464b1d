#include "ClientPixels.h"

#include <cstdio>

#include "StepFailure.h"

ClientPixels ReadClientPixels(HWND window) {
  RECT client{};
  if (!GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) {
    throw StepFailure(L"the window has no client area");
  }
  ClientPixels read;
  read.width = client.right;
  read.height = client.bottom;
  read.pixels.assign(static_cast<size_t>(read.width) * read.height, 0);
  HDC source = GetDC(window);
  if (source == nullptr) throw StepFailure(L"cannot get the window's device context");
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = read.width;
  info.bmiHeader.biHeight = -read.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP copy = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(source);
  HGDIOBJ old = SelectObject(memory, copy);
  const BOOL copied = BitBlt(memory, 0, 0, read.width, read.height, source, 0, 0, SRCCOPY);
  GdiFlush();
  if (copied) {
    const auto* from = static_cast<const uint32_t*>(bits);
    for (size_t i = 0; i < read.pixels.size(); ++i) read.pixels[i] = from[i] & 0x00FFFFFF;
  }
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(copy);
  ReleaseDC(window, source);
  if (!copied) throw StepFailure(L"BitBlt of the client area failed: error " + std::to_wstring(GetLastError()));
  return read;
}

RECT PictureBox(const ClientPixels& client) {
  const uint32_t background = client.At(0, 0);
  RECT box{client.width, client.height, 0, 0};
  for (int y = 0; y < client.height; ++y) {
    for (int x = 0; x < client.width; ++x) {
      if (client.At(x, y) == background) continue;
      if (x < box.left) box.left = x;
      if (y < box.top) box.top = y;
      if (x + 1 > box.right) box.right = x + 1;
      if (y + 1 > box.bottom) box.bottom = y + 1;
    }
  }
  if (box.right <= box.left) return RECT{0, 0, 0, 0};
  return box;
}

std::wstring ColourText(uint32_t colour) {
  wchar_t text[8];
  swprintf(text, 8, L"#%06X", colour & 0xFFFFFF);
  return text;
}
