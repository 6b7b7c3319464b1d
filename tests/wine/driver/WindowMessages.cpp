#include "WindowMessages.h"

#include <vector>

#include "StepFailure.h"

LRESULT SendBounded(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs,
                    const wchar_t* what) {
  DWORD_PTR result = 0;
  SetLastError(ERROR_SUCCESS);
  // Not SMTO_ABORTIFHUNG: a program whose start took more than 5 s before
  // its first window counts as hung until it fetches a message, although
  // it answers a moment later; the time limit bounds one that really hangs.
  if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_BLOCK, timeoutMs, &result)) {
    const DWORD error = GetLastError();
    if (!IsWindow(window)) throw StepFailure(std::wstring(L"the window went away during ") + what);
    throw StepFailure(std::wstring(L"the program did not answer ") + what + L" within " +
                      std::to_wstring(timeoutMs) + L" ms (error " + std::to_wstring(error) + L")");
  }
  return static_cast<LRESULT>(result);
}

std::wstring WindowText(HWND window, DWORD timeoutMs) {
  const LRESULT length = SendBounded(window, WM_GETTEXTLENGTH, 0, 0, timeoutMs, L"WM_GETTEXTLENGTH");
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
  const LRESULT copied = SendBounded(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                                     timeoutMs, L"WM_GETTEXT");
  return std::wstring(buffer.data(), static_cast<size_t>(copied));
}
