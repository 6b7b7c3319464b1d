#pragma once
// What a window's client area shows, read back as the screen has it.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct ClientPixels {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows top down
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// BitBlt of the client area from the window's own device context; throws
// StepFailure when it cannot be read.
ClientPixels ReadClientPixels(HWND window);

// The smallest rectangle holding every pixel that differs from the one at
// the client's top left corner (the background a picture lies on); empty
// when there is none.
RECT PictureBox(const ClientPixels& client);

// "#RRGGBB".
std::wstring ColourText(uint32_t colour);
