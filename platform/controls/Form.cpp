#include "platform/controls/Form.h"

#include <functional>

#include "platform/components/ComponentReader.h"
#include "platform/components/ComponentTree.h"
#include "platform/components/EnumProperty.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FileSystem.h"

const wchar_t kFormWindowClass[] = L"VornikForm";
const wchar_t kPanelWindowClass[] = L"VornikPanel";

namespace {
// GetDpiForWindow exists from Windows 10 on; older systems have one DPI.
int WindowDpi(HWND hwnd) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (getDpi != nullptr && hwnd != nullptr) {
    const UINT dpi = getDpi(hwnd);
    if (dpi != 0) return static_cast<int>(dpi);
  }
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

TMessageLoop* messageLoop = nullptr;

void ForEachControl(const TWinControl* container, const std::function<bool(TControl*)>& visit) {
  for (TControl* control : container->Controls()) {
    if (!visit(control)) return;
    if (auto* inner = dynamic_cast<TWinControl*>(control)) ForEachControl(inner, visit);
  }
}
}  // namespace

const TComponentClass TForm::Class{"TForm", &TWinControl::Class, nullptr};

void SetMessageLoop(TMessageLoop* loop) { messageLoop = loop; }

void RegisterFormWindowClasses() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW form{};
  form.cbSize = sizeof form;
  form.style = CS_DBLCLKS;
  form.lpfnWndProc = DefWindowProcW;
  form.hInstance = instance;
  form.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  if (form.hIcon == nullptr) form.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  form.lpszClassName = kFormWindowClass;
  RegisterClassExW(&form);
  WNDCLASSEXW panel = form;
  panel.hIcon = nullptr;
  panel.style = CS_HREDRAW | CS_VREDRAW;
  panel.lpszClassName = kPanelWindowClass;
  RegisterClassExW(&panel);
}

TForm::TForm(TComponent* owner) : TWinControl(owner) { tabStop_ = false; }

TForm::~TForm() = default;

void TForm::ReadProperty(ComponentReader& reader, const std::string& name,
                         const ComponentValue& value) {
  if (name == "ClientWidth") {
    clientWidth_ = static_cast<int>(value.AsInteger());
  } else if (name == "ClientHeight") {
    clientHeight_ = static_cast<int>(value.AsInteger());
  } else if (name == "OldCreateOrder") {
    oldCreateOrder_ = value.AsBoolean();
  } else if (name == "OnCreate") {
    OnCreate = reader.Method(value);
  } else if (name == "Position") {
    position_ = EnumFromIdent<TPosition>(value, {{"poScreenCenter", TPosition::ScreenCenter},
                                                 {"poMainFormCenter", TPosition::MainFormCenter},
                                                 {"poDesigned", TPosition::Designed}});
  } else if (name == "BorderStyle") {
    borderStyle_ = EnumFromIdent<TFormBorderStyle>(
        value, {{"bsSingle", TFormBorderStyle::Single},
                {"bsDialog", TFormBorderStyle::Dialog},
                {"bsSizeable", TFormBorderStyle::Sizeable}});
  } else {
    TWinControl::ReadProperty(reader, name, value);
  }
}

void TForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TForm::AfterConstruction() {
  if (!oldCreateOrder_) DoCreate();
}

void TForm::CreateHandle() { CreateFormWindow(nullptr); }

void TForm::CreateFormWindow(HWND owner) {
  if (HandleAllocated()) return;
  DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  DWORD exStyle = WS_EX_CONTROLPARENT;
  switch (borderStyle_) {
    case TFormBorderStyle::Single: style |= WS_MINIMIZEBOX; break;
    case TFormBorderStyle::Dialog: exStyle |= WS_EX_DLGMODALFRAME; break;
    case TFormBorderStyle::Sizeable: style |= WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX; break;
  }
  if (owner == nullptr) exStyle |= WS_EX_APPWINDOW;
  dpi_ = WindowDpi(nullptr);
  HWND hwnd = CreateWindowExW(exStyle, kFormWindowClass, WideText(Caption()), style, CW_USEDEFAULT,
                              CW_USEDEFAULT, 100, 100, owner, nullptr, GetModuleHandleW(nullptr),
                              nullptr);
  if (hwnd == nullptr) {
    throw Exception(u"Cannot create the window of " + Name() + u". " +
                    SystemErrorText(static_cast<int>(GetLastError())));
  }
  AttachHandle(hwnd);
  dpi_ = WindowDpi(hwnd);
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), FALSE);

  const int width = clientWidth_ > 0 ? clientWidth_ : Width();
  const int height = clientHeight_ > 0 ? clientHeight_ : Height();
  RECT frame{0, 0, Scale(width), Scale(height)};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int outerWidth = frame.right - frame.left;
  const int outerHeight = frame.bottom - frame.top;
  int x = Scale(Left());
  int y = Scale(Top());
  if (position_ != TPosition::Designed) {
    RECT area{};
    HWND around = position_ == TPosition::MainFormCenter && owner != nullptr ? owner : nullptr;
    if (around != nullptr) {
      GetWindowRect(around, &area);
    } else {
      MONITORINFO monitor{};
      monitor.cbSize = sizeof monitor;
      GetMonitorInfoW(MonitorFromWindow(owner != nullptr ? owner : hwnd, MONITOR_DEFAULTTOPRIMARY),
                      &monitor);
      area = monitor.rcWork;
    }
    x = area.left + ((area.right - area.left) - outerWidth) / 2;
    y = area.top + ((area.bottom - area.top) - outerHeight) / 2;
  }
  SetWindowPos(hwnd, nullptr, x, y, outerWidth, outerHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  TWinControl::CreateChildHandles();
}

void TForm::SetClientHeight(int height) {
  const int change = height - clientHeight_;
  clientHeight_ = height;
  if (!HandleAllocated() || change == 0) return;
  RECT outer{};
  GetWindowRect(Handle(), &outer);
  const int scaled = Scale(change);
  SetWindowPos(Handle(), nullptr, outer.left, outer.top - scaled / 2, outer.right - outer.left,
               outer.bottom - outer.top + scaled, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetDialogButton(TDialogRole role, TControl* button, bool on) {
  TControl*& holder = role == TDialogRole::Default ? defaultButton_ : cancelButton_;
  if (on) {
    holder = button;
  } else if (holder == button) {
    holder = nullptr;
  }
}

TControl* TForm::FindControlById(int id) const {
  TControl* found = nullptr;
  ForEachControl(this, [&](TControl* control) {
    if (control->HandleAllocated() && GetDlgCtrlID(control->Handle()) == id) {
      found = control;
      return false;
    }
    return true;
  });
  return found;
}

void TForm::FocusFirstControl() {
  HWND first = GetNextDlgTabItem(Handle(), nullptr, FALSE);
  if (first != nullptr) SetFocus(first);
}

void TForm::Show() {
  CreateHandle();
  IncludeFormState(fsVisible);
  ShowWindow(Handle(), SW_SHOW);
  SetForegroundWindow(Handle());
  FocusFirstControl();
}

void TForm::Hide() {
  ExcludeFormState(fsVisible);
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
}

void TForm::Close() {
  if (formState_ & fsModal) {
    modalResult_ = mrCancel;
  } else if (messageLoop != nullptr && messageLoop->MainForm() == this) {
    Hide();
    messageLoop->Terminate();
  } else {
    Hide();
  }
}

int TForm::ShowModal() {
  if (messageLoop == nullptr) throw Exception(u"No message loop runs to show " + Name());
  TMessageLoop& loop = *messageLoop;
  HWND owner = GetActiveWindow();
  if (owner == nullptr && loop.MainForm() != nullptr) owner = loop.MainForm()->Handle();
  CreateFormWindow(owner);
  if (owner != nullptr) EnableWindow(owner, FALSE);
  IncludeFormState(fsModal);
  modalResult_ = mrNone;
  Show();
  MSG message;
  while (modalResult_ == mrNone && !loop.Terminated()) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
      loop.Terminate();
      break;
    }
    loop.DispatchOne(message);
  }
  ExcludeFormState(fsModal);
  // Enabled before hiding, so the activation goes back to the owner.
  if (owner != nullptr) EnableWindow(owner, TRUE);
  Hide();
  if (owner != nullptr) SetActiveWindow(owner);
  return modalResult_;
}

LRESULT TForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      Close();
      return 0;
    case WM_ACTIVATE:
      // As dialog boxes do: the focus leaves with the activation (to a
      // message box, say) and comes back to the same control, not to the
      // form itself, where typing would go nowhere.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(Handle(), focus)) savedFocus_ = focus;
        return 0;
      }
      if (HIWORD(wParam) == 0) {
        if (savedFocus_ != nullptr && IsWindow(savedFocus_) && IsChild(Handle(), savedFocus_) &&
            IsWindowEnabled(savedFocus_) && IsWindowVisible(savedFocus_)) {
          SetFocus(savedFocus_);
        } else {
          FocusFirstControl();
        }
        return 0;
      }
      break;
    case WM_NEXTDLGCTL: {
      // As dialog boxes do: the dialog manager moves the focus this way for
      // a label's access key, to the control after the label.
      HWND next = lParam != 0 ? reinterpret_cast<HWND>(wParam)
                              : GetNextDlgTabItem(Handle(), GetFocus(), wParam != 0);
      if (next != nullptr && IsChild(Handle(), next)) SetFocus(next);
      return 0;
    }
    case DM_GETDEFID:
      if (defaultButton_ != nullptr && defaultButton_->HandleAllocated()) {
        return MAKELRESULT(GetDlgCtrlID(defaultButton_->Handle()), DC_HASDEFID);
      }
      return 0;
    case WM_COMMAND:
      // Enter and Escape arrive from the dialog manager with the button's id.
      // Windows' dialog manager does not find buttons inside group boxes and
      // panels and sends no window then; Wine's searches deeper and sends it,
      // and the message is reflected to the button like any other.
      if (lParam == 0 || FindControl(reinterpret_cast<HWND>(lParam)) == nullptr) {
        const WORD id = LOWORD(wParam);
        TControl* button = id == IDCANCEL ? cancelButton_ : FindControlById(id);
        if (button != nullptr && button->Enabled()) button->Click();
        return 0;
      }
      break;
    case WM_DPICHANGED: {
      dpi_ = HIWORD(wParam);
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(Handle(), nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      for (TControl* control : Controls()) control->UpdateForDpi();
      return 0;
    }
    default:
      break;
  }
  return TWinControl::WndProc(message, wParam, lParam);
}
