#pragma once
// A picture of the whole screen as a 24-bit BMP file, to see what a failing
// step saw.
#include <string>

// Throws StepFailure when the screen cannot be read or the file written.
void SaveScreenshot(const std::wstring& path);
