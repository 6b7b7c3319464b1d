#include "WindowLookup.h"

#include "ScriptLine.h"

namespace {
constexpr int kMessageBoxTextId = 0xFFFF;
const wchar_t kComponentNameProperty[] = L"ComponentName";

struct TopLevelSearch {
  DWORD processId;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<TopLevelSearch*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->processId && IsWindowVisible(window)) search->found.push_back(window);
  return TRUE;
}

struct ChildSearch {
  const std::wstring* name;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectNamedChild(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<ChildSearch*>(context);
  if (ComponentNameOf(window) == *search->name) search->found.push_back(window);
  return TRUE;
}

BOOL CALLBACK FindPendingPaint(HWND window, LPARAM context) {
  if (!GetUpdateRect(window, nullptr, FALSE)) return TRUE;
  *reinterpret_cast<bool*>(context) = true;
  return FALSE;
}

std::wstring TitleOf(HWND window) {
  wchar_t title[512] = L"";
  GetWindowTextW(window, title, 512);  // reads the stored title: no message to the program
  return title;
}
}  // namespace

std::wstring ComponentNameOf(HWND window) {
  const auto atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(GetPropW(window, kComponentNameProperty)));
  if (atom == 0) return {};
  wchar_t name[256] = L"";
  const UINT length = GlobalGetAtomNameW(atom, name, 256);
  return std::wstring(name, length);
}

std::wstring ClassNameOf(HWND window) {
  wchar_t name[256] = L"";
  const int length = GetClassNameW(window, name, 256);
  return std::wstring(name, static_cast<size_t>(length > 0 ? length : 0));
}

std::vector<HWND> VisibleTopLevelWindows(DWORD processId) {
  TopLevelSearch search{processId, {}};
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<HWND> VisibleFormsNamed(DWORD processId, const std::wstring& name) {
  std::vector<HWND> forms;
  for (HWND window : VisibleTopLevelWindows(processId)) {
    if (ComponentNameOf(window) == name) forms.push_back(window);
  }
  return forms;
}

std::vector<HWND> ControlsNamed(HWND form, const std::wstring& name) {
  ChildSearch search{&name, {}};
  EnumChildWindows(form, CollectNamedChild, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND MessageBoxTextControl(HWND box) { return GetDlgItem(box, kMessageBoxTextId); }

bool IsMessageBox(HWND window) {
  return ClassNameOf(window) == L"#32770" && MessageBoxTextControl(window) != nullptr;
}

HWND VisibleMessageBox(DWORD processId) {
  for (HWND window : VisibleTopLevelWindows(processId)) {
    if (IsMessageBox(window)) return window;
  }
  return nullptr;
}

bool HasPendingPaint(HWND window) {
  bool pending = GetUpdateRect(window, nullptr, FALSE) != FALSE;
  if (!pending) EnumChildWindows(window, FindPendingPaint, reinterpret_cast<LPARAM>(&pending));
  return pending;
}

std::wstring DescribeWindow(HWND window) {
  std::wstring text = ClassNameOf(window);
  const std::wstring name = ComponentNameOf(window);
  if (!name.empty()) text += L" " + name;
  text += L" titled " + Quoted(TitleOf(window));
  if (IsMessageBox(window)) text += L" saying " + Quoted(TitleOf(MessageBoxTextControl(window)));
  return text;
}
