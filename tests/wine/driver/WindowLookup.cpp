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

// A task dialog's text is its first static with text; its verification
// check box is its one check box (Wine gives neither an id).
struct TaskDialogParts {
  HWND text = nullptr;
  HWND checkBox = nullptr;
};

BOOL CALLBACK CollectTaskDialogParts(HWND window, LPARAM context) {
  auto* parts = reinterpret_cast<TaskDialogParts*>(context);
  const std::wstring className = ClassNameOf(window);
  if (parts->text == nullptr && className == L"Static" && GetWindowTextLengthW(window) > 0) parts->text = window;
  const LONG kind = GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK;
  if (className == L"Button" && (kind == BS_AUTOCHECKBOX || kind == BS_CHECKBOX)) parts->checkBox = window;
  return TRUE;
}

TaskDialogParts PartsOf(HWND box) {
  TaskDialogParts parts;
  EnumChildWindows(box, CollectTaskDialogParts, reinterpret_cast<LPARAM>(&parts));
  return parts;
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

HWND MessageBoxTextControl(HWND box) {
  if (HWND text = GetDlgItem(box, kMessageBoxTextId)) return text;
  // A task dialog with Yes and No asks the same kind of question; one with
  // buttons of its own has at least Cancel.
  if (GetDlgItem(box, IDYES) != nullptr || GetDlgItem(box, IDOK) != nullptr || GetDlgItem(box, IDCANCEL) != nullptr) {
    return PartsOf(box).text;
  }
  return nullptr;
}

HWND VerificationCheckBox(HWND box) { return PartsOf(box).checkBox; }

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
