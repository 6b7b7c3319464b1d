// Reads a wizard's pages as the user sees them, for windows that carry no
// component names (the setup program's and the uninstaller's): starts the
// command line, and for each of PAGES pages writes every visible window
// text of the program, one UTF-8 line each, after "page N"; presses Next
// (the button with id 1) between pages. Then presses Cancel (id 2) and
// writes the text of the box that asks whether to quit, if one comes,
// answering Yes; waits for the program to end.
//   windowtexts OUT-FILE PAGES COMMAND-LINE...
// Every wait is bounded (30 s); on a timeout the program is ended and the
// exit code is 1.
#include <windows.h>

#include <string>
#include <vector>

namespace {
constexpr DWORD kTimeoutMs = 30000;
constexpr DWORD kPollMs = 100;
constexpr int kNextButton = 1;
constexpr int kCancelButton = 2;
constexpr int kBackButton = 3;
constexpr int kMessageBoxText = 0xFFFF;

struct Windows {
  DWORD processId;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM context) {
  auto* windows = reinterpret_cast<Windows*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == windows->processId && IsWindowVisible(window)) windows->found.push_back(window);
  return TRUE;
}

BOOL CALLBACK CollectChild(HWND window, LPARAM context) {
  reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
  return TRUE;
}

std::vector<HWND> TopLevel(DWORD processId) {
  Windows windows{processId, {}};
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&windows));
  return windows.found;
}

std::wstring TextOf(HWND window) {
  wchar_t text[1024] = {};
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000,
                           &length)) {
    return {};
  }
  return std::wstring(text, length);
}

// The wizard has a Back button; a message box has none, and its text in the
// static 0xFFFF.
bool IsWizard(HWND window) { return GetDlgItem(window, kBackButton) != nullptr; }
bool IsMessageBox(HWND window) { return !IsWizard(window) && GetDlgItem(window, kMessageBoxText) != nullptr; }

HWND Wizard(DWORD processId) {
  for (HWND window : TopLevel(processId)) {
    if (IsWizard(window)) return window;
  }
  return nullptr;
}

HWND Box(DWORD processId) {
  for (HWND window : TopLevel(processId)) {
    if (IsMessageBox(window)) return window;
  }
  return nullptr;
}

// The page in place: the wizard's child dialog.
HWND Page(HWND wizard) {
  for (HWND child = GetWindow(wizard, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t name[16] = {};
    GetClassNameW(child, name, 16);
    if (std::wstring(name) == L"#32770" && IsWindowVisible(child)) return child;
  }
  return nullptr;
}

// The title, then every visible descendant's text that is not empty.
std::vector<std::wstring> Texts(HWND wizard) {
  std::vector<std::wstring> texts{TextOf(wizard)};
  std::vector<HWND> children;
  EnumChildWindows(wizard, CollectChild, reinterpret_cast<LPARAM>(&children));
  for (HWND child : children) {
    if (!IsWindowVisible(child)) continue;
    std::wstring text = TextOf(child);
    // An icon's static gives its resource ordinal (0xFFFF, then the number).
    if (!text.empty() && text[0] != 0xFFFF) texts.push_back(text);
  }
  return texts;
}

void Write(HANDLE out, const std::wstring& line) {
  const std::wstring withEnd = line + L"\n";
  const int size = WideCharToMultiByte(CP_UTF8, 0, withEnd.c_str(), static_cast<int>(withEnd.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, withEnd.c_str(), static_cast<int>(withEnd.size()), utf8.data(), size, nullptr,
                      nullptr);
  DWORD written = 0;
  WriteFile(out, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

// Waits until a page other than `previous` is in place and its texts hold
// still for two polls in a row (the page sets some of them after it shows).
bool AwaitPage(DWORD processId, HWND previous, HWND& wizard, std::vector<std::wstring>& texts) {
  std::vector<std::wstring> last;
  for (DWORD waited = 0; waited < kTimeoutMs; waited += kPollMs) {
    Sleep(kPollMs);
    wizard = Wizard(processId);
    HWND page = wizard != nullptr ? Page(wizard) : nullptr;
    if (page == nullptr || page == previous) {
      last.clear();
      continue;
    }
    std::vector<std::wstring> now = Texts(wizard);
    if (now == last) {
      texts = now;
      return true;
    }
    last = now;
  }
  return false;
}

int Fail(HANDLE out, PROCESS_INFORMATION& process, const wchar_t* why) {
  Write(out, std::wstring(L"timeout: ") + why);
  TerminateProcess(process.hProcess, 1);
  return 1;
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) return 2;
  const int pages = _wtoi(argv[2]);
  std::wstring commandLine;
  for (int i = 3; i < argc; ++i) {
    if (i > 3) commandLine += L" ";
    commandLine += argv[i];
  }
  HANDLE out = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return 2;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    Write(out, L"cannot start: " + commandLine);
    return 2;
  }
  HWND previous = nullptr;
  HWND wizard = nullptr;
  for (int page = 1; page <= pages; ++page) {
    std::vector<std::wstring> texts;
    if (!AwaitPage(process.dwProcessId, previous, wizard, texts)) return Fail(out, process, L"no page");
    Write(out, L"page " + std::to_wstring(page));
    for (const std::wstring& text : texts) Write(out, text);
    previous = Page(wizard);
    if (page < pages) PostMessageW(GetDlgItem(wizard, kNextButton), BM_CLICK, 0, 0);
  }
  PostMessageW(GetDlgItem(wizard, kCancelButton), BM_CLICK, 0, 0);
  for (DWORD waited = 0; WaitForSingleObject(process.hProcess, kPollMs) == WAIT_TIMEOUT; waited += kPollMs) {
    if (waited >= kTimeoutMs) return Fail(out, process, L"the program did not end");
    if (HWND box = Box(process.dwProcessId)) {
      Write(out, L"box");
      Write(out, TextOf(GetDlgItem(box, kMessageBoxText)));
      PostMessageW(GetDlgItem(box, IDYES), BM_CLICK, 0, 0);
      // Only one box is expected: wait for its end, not for another.
      for (DWORD gone = 0; Box(process.dwProcessId) == box; gone += kPollMs) {
        if (gone >= kTimeoutMs) return Fail(out, process, L"the box did not close");
        Sleep(kPollMs);
      }
    }
  }
  CloseHandle(out);
  return 0;
}
