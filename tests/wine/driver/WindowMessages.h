#pragma once
// Messages to the program's windows, each bounded in time: a program that
// hangs fails the step instead of hanging the test.
#include <windows.h>

#include <string>

// SendMessageTimeoutW; throws StepFailure when the window does not answer.
LRESULT SendBounded(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs,
                    const wchar_t* what);
// WM_GETTEXT, so controls that keep their own text (edits) are read right.
std::wstring WindowText(HWND window, DWORD timeoutMs);
