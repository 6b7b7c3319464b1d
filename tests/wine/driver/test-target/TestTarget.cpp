// A small window program for the driver's self-test: one control of each kind
// the driver handles, named through the "ComponentName" property the way the
// product names its controls.
//   driver-test-target [EXIT-CODE [ARGUMENTS...]]
// pnlArgs shows every argument in brackets; btnClose ends the program with
// EXIT-CODE (0 when missing).
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <cwchar>
#include <string>

namespace {
constexpr COLORREF kBackground = RGB(0x20, 0x60, 0xA0);  // the self-test finds it in a screenshot
const wchar_t kFormClass[] = L"DriverTargetForm";
const wchar_t kSecondClass[] = L"DriverTargetSecond";
const wchar_t kPanelClass[] = L"DriverTargetPanel";

enum ControlId : int {
  kName = 100, kSecret, kShow, kAlert, kNotice, kSecond, kDisabled, kHang, kClose, kList, kChecked, kArgs,
  kGroup, kSecondName, kSecondClose, kTwin, kLink = kTwin + 2, kAsk
};

int exitCode = 0;
HWND form = nullptr;
HWND secondForm = nullptr;

void Name(HWND window, const wchar_t* name) {
  SetPropW(window, L"ComponentName", reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(GlobalAddAtomW(name))));
}

HWND Add(HWND parent, const wchar_t* name, const wchar_t* windowClass, const wchar_t* text, DWORD style, int id,
         int x, int y, int width, int height) {
  HWND control = CreateWindowExW(0, windowClass, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                 nullptr);
  Name(control, name);
  return control;
}

std::wstring TextOf(HWND window) {
  wchar_t text[1024] = L"";
  GetWindowTextW(window, text, 1024);
  return text;
}

std::wstring ArgumentsInBrackets() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::wstring text;
  for (int i = 1; i < count; ++i) text += L"[" + std::wstring(arguments[i]) + L"]";
  if (count > 1) exitCode = static_cast<int>(std::wcstol(arguments[1], nullptr, 10));
  LocalFree(arguments);
  return text;
}

// The captions of the ticked items, so a test sees what the program saw.
void ShowTickedItems(HWND list) {
  std::wstring ticked;
  const int count = ListView_GetItemCount(list);
  for (int i = 0; i < count; ++i) {
    if (!ListView_GetCheckState(list, i)) continue;
    wchar_t caption[64] = L"";
    ListView_GetItemText(list, i, 0, caption, 64);
    ticked += (ticked.empty() ? L"" : L" ") + std::wstring(caption);
  }
  SetWindowTextW(GetDlgItem(form, kChecked), ticked.c_str());
}

void BuildList(HWND group) {
  HWND list = Add(group, L"lvItems", WC_LISTVIEWW, L"", WS_BORDER | LVS_REPORT | LVS_NOCOLUMNHEADER, kList, 10, 10,
                  180, 90);
  ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  column.cx = 150;
  ListView_InsertColumn(list, 0, &column);
  const wchar_t* captions[] = {L"Bmp", L"Jpg", L"Png"};
  for (int i = 0; i < 3; ++i) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    item.pszText = const_cast<LPWSTR>(captions[i]);
    ListView_InsertItem(list, &item);
    ListView_SetCheckState(list, i, i < 2);
  }
}

void BuildForm(HWND window) {
  form = window;
  Add(window, L"pnlArgs", kPanelClass, ArgumentsInBrackets().c_str(), 0, kArgs, 10, 10, 600, 24);
  Add(window, L"edtName", L"Edit", L"", WS_BORDER | ES_AUTOHSCROLL, kName, 10, 44, 240, 24);
  Add(window, L"edtSecret", L"Edit", L"", WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD, kSecret, 10, 74, 240, 24);
  Add(window, L"cbShow", L"Button", L"Show", BS_AUTOCHECKBOX, kShow, 260, 74, 100, 24);
  Add(window, L"btnAlert", L"Button", L"Alert", BS_PUSHBUTTON, kAlert, 10, 110, 90, 28);
  Add(window, L"btnNotice", L"Button", L"Notice", BS_PUSHBUTTON, kNotice, 110, 110, 90, 28);
  Add(window, L"btnSecond", L"Button", L"Second", BS_PUSHBUTTON, kSecond, 210, 110, 90, 28);
  EnableWindow(Add(window, L"btnDisabled", L"Button", L"Disabled", BS_PUSHBUTTON, kDisabled, 310, 110, 90, 28),
               FALSE);
  Add(window, L"btnHang", L"Button", L"Hang", BS_PUSHBUTTON, kHang, 410, 110, 90, 28);
  Add(window, L"btnClose", L"Button", L"Close", BS_PUSHBUTTON, kClose, 510, 110, 90, 28);
  // The list sits one level deeper, the way controls sit in group boxes.
  HWND group = Add(window, L"grpList", kPanelClass, L"", 0, kGroup, 10, 150, 200, 110);
  BuildList(group);
  Add(window, L"lblChecked", L"Static", L"", 0, kChecked, 220, 150, 300, 24);
  // Two controls under one name: the driver must refuse to pick one.
  Add(window, L"lblTwin", L"Static", L"twin 1", 0, kTwin, 220, 184, 100, 24);
  Add(window, L"lblTwin", L"Static", L"twin 2", 0, kTwin + 1, 330, 184, 100, 24);
  // A link-like label: only a mouse click reaches it.
  Add(window, L"lblLink", L"Static", L"link", SS_NOTIFY, kLink, 220, 218, 100, 24);
  Add(window, L"btnAsk", L"Button", L"Ask", BS_PUSHBUTTON, kAsk, 330, 218, 90, 28);
  ShowTickedItems(GetDlgItem(group, kList));
}

// Modal like an About box: the first form is disabled while it is open.
void OpenSecondForm() {
  if (secondForm != nullptr) return;
  EnableWindow(form, FALSE);
  secondForm = CreateWindowExW(0, kSecondClass, L"Second form", WS_OVERLAPPED | WS_CAPTION, 700, 40, 300, 160, form,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
  Name(secondForm, L"FormSecond");
  Add(secondForm, L"edtName", L"Edit", L"", WS_BORDER, kSecondName, 10, 10, 200, 24);
  Add(secondForm, L"btnCloseSecond", L"Button", L"Close", BS_PUSHBUTTON, kSecondClose, 10, 44, 90, 28);
  ShowWindow(secondForm, SW_SHOWNORMAL);
}

void OnCommand(HWND window, int id, int code) {
  HWND secret = GetDlgItem(window, kSecret);
  switch (id) {
    case kShow:
      SendMessageW(secret, EM_SETPASSWORDCHAR,
                   IsDlgButtonChecked(window, kShow) == BST_CHECKED ? 0 : static_cast<WPARAM>(L'*'), 0);
      InvalidateRect(secret, nullptr, TRUE);
      break;
    case kAlert:
      MessageBoxW(window, TextOf(GetDlgItem(window, kName)).c_str(), nullptr, MB_OK | MB_ICONERROR);
      break;
    case kNotice:
      MessageBoxW(window, TextOf(GetDlgItem(window, kName)).c_str(), L"提示", MB_OK | MB_ICONINFORMATION);
      break;
    case kSecond:
      OpenSecondForm();
      break;
    case kLink:
      if (code == STN_CLICKED) MessageBoxW(window, L"link clicked", L"提示", MB_OK | MB_ICONINFORMATION);
      break;
    case kAsk: {
      // A Yes/No question whose text is edtName's; "yes-first" makes Yes the
      // default. The answer replaces edtName's text.
      const std::wstring name = TextOf(GetDlgItem(window, kName));
      const UINT defaultButton = name == L"yes-first" ? MB_DEFBUTTON1 : MB_DEFBUTTON2;
      const int answer = MessageBoxW(window, (name + L"\nsecond line").c_str(), L"提示",
                                     MB_YESNO | MB_ICONWARNING | defaultButton);
      SetWindowTextW(GetDlgItem(window, kName), answer == IDYES ? L"yes" : L"no");
      break;
    }
    case kHang:
      Sleep(60000);  // long enough for any bounded wait of the driver to run out
      break;
    case kClose:
      DestroyWindow(window);
      break;
    default:
      break;
  }
}

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      BuildForm(window);
      return 0;
    case WM_COMMAND:
      OnCommand(window, LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom == static_cast<UINT_PTR>(kList) && header->code == LVN_ITEMCHANGED) ShowTickedItems(header->hwndFrom);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(exitCode);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK SecondProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == kSecondClose) {
    EnableWindow(form, TRUE);
    DestroyWindow(window);
    return 0;
  }
  if (message == WM_DESTROY) secondForm = nullptr;
  return DefWindowProcW(window, message, wParam, lParam);
}

// A plain container with a caption, like a panel: hands notifications up.
LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND || message == WM_NOTIFY) return SendMessageW(GetParent(window), message, wParam, lParam);
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT area;
    GetClientRect(window, &area);
    const std::wstring text = TextOf(window);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void Register(const wchar_t* name, WNDPROC procedure, HBRUSH background) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = background;
  windowClass.lpszClassName = name;
  RegisterClassW(&windowClass);
}
}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_LISTVIEW_CLASSES;
  InitCommonControlsEx(&controls);
  Register(kFormClass, FormProc, CreateSolidBrush(kBackground));
  Register(kSecondClass, SecondProc, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  Register(kPanelClass, PanelProc, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  HWND window = CreateWindowExW(0, kFormClass, L"Driver target", WS_OVERLAPPEDWINDOW, 40, 40, 640, 480, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  Name(window, L"FormTarget");
  ShowWindow(window, show);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
