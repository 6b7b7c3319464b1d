#include "platform/controls/Control.h"

#include <commctrl.h>

#include <algorithm>
#include <map>

#include "platform/components/ComponentReader.h"
#include "platform/components/ComponentTree.h"
#include "platform/components/EnumProperty.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/SystemFunction.h"

namespace {
// comctl32's subclassing, found when the first control is made (see
// platform/runtime/SystemFunction.h).
struct SubclassFunctions {
  decltype(SetWindowSubclass)* set = SystemFunction<decltype(SetWindowSubclass)>(L"comctl32.dll", "SetWindowSubclass");
  decltype(RemoveWindowSubclass)* remove =
      SystemFunction<decltype(RemoveWindowSubclass)>(L"comctl32.dll", "RemoveWindowSubclass");
  decltype(DefSubclassProc)* callDefault =
      SystemFunction<decltype(DefSubclassProc)>(L"comctl32.dll", "DefSubclassProc");
};
const SubclassFunctions& Subclassing() {
  static const SubclassFunctions functions;
  return functions;
}
constexpr wchar_t kObjectProperty[] = L"VornikControl";
constexpr wchar_t kNameProperty[] = L"ComponentName";
constexpr UINT_PTR kSubclassId = 1;

int NextControlId() {
  static int next = 1000;
  return next++;
}

TExceptionHandler& ExceptionHandler() {
  static TExceptionHandler handler;
  return handler;
}
}  // namespace

void SetControlExceptionHandler(TExceptionHandler handler) {
  ExceptionHandler() = std::move(handler);
}

const TComponentClass TControl::Class{"TControl", &TComponent::Class, nullptr};
const TComponentClass TWinControl::Class{"TWinControl", &TControl::Class, nullptr};

COLORREF ColorRef(TColor color) {
  return (color & kSystemColorFlag) ? GetSysColor(static_cast<int>(color & 0xFF))
                                    : static_cast<COLORREF>(color & 0xFFFFFF);
}

HBRUSH SolidBrush(TColor color) {
  static std::map<COLORREF, HBRUSH> brushes;
  const COLORREF ref = ColorRef(color);
  HBRUSH& brush = brushes[ref];
  if (brush == nullptr) brush = CreateSolidBrush(ref);
  return brush;
}

TControl* FindControl(HWND hwnd) {
  return hwnd == nullptr ? nullptr : static_cast<TControl*>(GetPropW(hwnd, kObjectProperty));
}

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  IncludeState(csDestroying);
  DestroyHandle();
  SetParent(nullptr);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent_ != nullptr) {
    AnnounceDialogRoles(parent_, false);
    auto& siblings = parent_->controls_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_ != nullptr) {
    parent_->controls_.push_back(this);
    AnnounceDialogRoles(parent_, true);
    if (parent_->HandleAllocated()) CreateHandle();
  }
}

void TControl::SetParentComponent(TComponent* parent) {
  if (auto* container = dynamic_cast<TWinControl*>(parent)) SetParent(container);
}

void TControl::SetCaption(const std::u16string& caption) {
  caption_ = caption;
  if (handle_ != nullptr) SetWindowTextW(handle_, WideText(caption_));
}

void TControl::SetHint(const std::u16string& hint) { hint_ = hint; }

void TControl::SetVisible(bool visible) {
  visible_ = visible;
  if (handle_ != nullptr) ShowWindow(handle_, visible ? SW_SHOWNA : SW_HIDE);
}

void TControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (handle_ != nullptr) EnableWindow(handle_, enabled);
}

const TFont& TControl::Font() const {
  return (parentFont_ && parent_ != nullptr) ? parent_->Font() : font_;
}

void TControl::SetFontColor(TColor color) {
  if (parentFont_) font_ = Font();
  parentFont_ = false;
  font_.color = color;
  if (handle_ != nullptr) InvalidateRect(handle_, nullptr, TRUE);
}

void TControl::SetColor(TColor color) {
  color_ = color;
  parentColor_ = false;
  if (handle_ != nullptr) InvalidateRect(handle_, nullptr, TRUE);
}

TColor TControl::Color() const {
  return (parentColor_ && parent_ != nullptr) ? parent_->Color() : color_;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  left_ = left, top_ = top, width_ = width, height_ = height;
  if (handle_ != nullptr) {
    const RECT r = ScaledBounds();
    SetWindowPos(handle_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::ReadProperty(ComponentReader& reader, const std::string& name,
                            const ComponentValue& value) {
  auto integer = [&] { return static_cast<int>(value.AsInteger()); };
  if (name == "Left") {
    left_ = integer();
  } else if (name == "Top") {
    top_ = integer();
  } else if (name == "Width") {
    width_ = integer();
  } else if (name == "Height") {
    height_ = integer();
  } else if (name == "Caption" || name == "Text") {
    caption_ = value.AsText();
  } else if (name == "Hint") {
    hint_ = value.AsText();
  } else if (name == "Visible") {
    visible_ = value.AsBoolean();
  } else if (name == "Enabled") {
    enabled_ = value.AsBoolean();
  } else if (name == "Color") {
    color_ = ColorFromValue(value);
    parentColor_ = false;
  } else if (name == "ParentColor") {
    parentColor_ = value.AsBoolean();
  } else if (name == "ParentFont") {
    parentFont_ = value.AsBoolean();
  } else if (name.rfind("Font.", 0) == 0) {
    if (!ReadFontProperty(font_, name.substr(5), value)) reader.UnknownProperty(name);
    parentFont_ = false;
  } else if (name == "TabOrder") {
    tabOrder_ = integer();
  } else if (name == "TabStop") {
    tabStop_ = value.AsBoolean();
  } else if (name == "Cursor") {
    cursor_ = EnumFromIdent<TCursor>(
        value, {{"crHandPoint", TCursor::HandPoint}, {"crDefault", TCursor::Default}});
  } else if (name == "OnClick") {
    OnClick = reader.Method(value);
  } else {
    TComponent::ReadProperty(reader, name, value);
  }
}

int TControl::Dpi() const { return parent_ != nullptr ? parent_->Dpi() : 96; }

int TControl::Scale(int value) const { return MulDiv(value, Dpi(), 96); }

RECT TControl::ScaledBounds() const {
  return RECT{Scale(left_), Scale(top_), Scale(left_ + width_), Scale(top_ + height_)};
}

HWND TControl::ParentHandle() const { return parent_ != nullptr ? parent_->Handle() : nullptr; }

HFONT TControl::FontHandle() {
  const int dpi = Dpi();
  if (font_handle_ != nullptr && font_dpi_ == dpi) return font_handle_;
  if (font_handle_ != nullptr) DeleteObject(font_handle_);
  const TFont& font = Font();
  font_handle_ = CreateFontW(-MulDiv(font.size, dpi, 72), 0, 0, 0,
                             (font.style & fsBold) ? FW_BOLD : FW_NORMAL,
                             (font.style & fsItalic) != 0, (font.style & fsUnderline) != 0,
                             (font.style & fsStrikeOut) != 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             WideText(font.name));
  font_dpi_ = dpi;
  return font_handle_;
}

void TControl::FillCreateParams(CreateParams&) {}

void TControl::CreateHandle() {
  if (handle_ != nullptr || parent_ == nullptr || !parent_->HandleAllocated()) return;
  CreateParams params;
  FillCreateParams(params);
  DWORD style = params.style | WS_CHILD | WS_CLIPSIBLINGS;
  if (visible_) style |= WS_VISIBLE;
  if (!enabled_) style |= WS_DISABLED;
  if (tabStop_) style |= WS_TABSTOP;
  const RECT r = ScaledBounds();
  HWND hwnd = CreateWindowExW(params.exStyle, params.className, WideText(caption_), style, r.left,
                              r.top, r.right - r.left, r.bottom - r.top, ParentHandle(),
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(NextControlId())),
                              GetModuleHandleW(nullptr), nullptr);
  if (hwnd == nullptr) {
    throw Exception(u"Cannot create the window of " + Name() + u". " +
                    SystemErrorText(static_cast<int>(GetLastError())));
  }
  AttachHandle(hwnd);
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), FALSE);
  AfterCreateHandle();
}

void TControl::AttachHandle(HWND hwnd) {
  handle_ = hwnd;
  Subclassing().set(hwnd, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  SetPropW(hwnd, kObjectProperty, this);
  if (!Name().empty()) {
    name_atom_ = GlobalAddAtomW(WideText(Name()));
    SetPropW(hwnd, kNameProperty, reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(name_atom_)));
  }
}

void TControl::DestroyHandle() {
  if (handle_ != nullptr) DestroyWindow(handle_);
}

void TControl::ReleaseWindow() {
  if (handle_ == nullptr) return;
  Subclassing().remove(handle_, SubclassProc, kSubclassId);
  RemovePropW(handle_, kObjectProperty);
  RemovePropW(handle_, kNameProperty);
  if (name_atom_ != 0) GlobalDeleteAtom(name_atom_);
  name_atom_ = 0;
  handle_ = nullptr;
  if (font_handle_ != nullptr) DeleteObject(font_handle_);
  font_handle_ = nullptr;
}

void TControl::UpdateForDpi() {
  if (handle_ == nullptr) return;
  SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), TRUE);
  SetBounds(left_, top_, width_, height_);
}

bool TControl::HandleCommand(WORD) { return false; }

bool TControl::HandleNotify(NMHDR*, LRESULT&) { return false; }

bool TControl::HandleControlColor(HDC, HBRUSH&) { return false; }

LRESULT TControl::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return Subclassing().callDefault(handle_, message, wParam, lParam);
}

LRESULT TControl::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETCURSOR && cursor_ == TCursor::HandPoint && LOWORD(lParam) == HTCLIENT) {
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    return TRUE;
  }
  return DefaultProc(message, wParam, lParam);
}

LRESULT CALLBACK TControl::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR, DWORD_PTR data) {
  auto* control = reinterpret_cast<TControl*>(data);
  if (message == WM_NCDESTROY) {
    const LRESULT result = Subclassing().callDefault(hwnd, message, wParam, lParam);
    control->ReleaseWindow();
    return result;
  }
  try {
    return control->WndProc(message, wParam, lParam);
  } catch (...) {
    const TExceptionHandler& handler = ExceptionHandler();
    if (!handler) std::terminate();
    handler(std::current_exception());
    return 0;
  }
}

TWinControl::~TWinControl() {
  IncludeState(csDestroying);
  DestroyHandle();
  // The children outlive this part of the object (their owner deletes them
  // later), so they let go of it now, while the list is still alive.
  while (!controls_.empty()) controls_.back()->SetParent(nullptr);
}

void TWinControl::CreateHandle() {
  TControl::CreateHandle();
  CreateChildHandles();
}

void TWinControl::CreateChildHandles() {
  if (!HandleAllocated()) return;
  // Windows are made in tab order, which is the order the dialog manager
  // moves the focus in.
  std::vector<TControl*> ordered = controls_;
  std::stable_sort(ordered.begin(), ordered.end(), [](TControl* a, TControl* b) {
    const int ka = a->tabOrder_ < 0 ? INT32_MAX : a->tabOrder_;
    const int kb = b->tabOrder_ < 0 ? INT32_MAX : b->tabOrder_;
    return ka < kb;
  });
  for (TControl* control : ordered) control->CreateHandle();
}

void TWinControl::SetDialogButton(TDialogRole role, TControl* button, bool on) {
  if (Parent() != nullptr) Parent()->SetDialogButton(role, button, on);
}

void TWinControl::AnnounceDialogRoles(TWinControl* parent, bool on) {
  for (TControl* control : controls_) control->AnnounceDialogRoles(parent, on);
}

void TWinControl::UpdateForDpi() {
  TControl::UpdateForDpi();
  for (TControl* control : controls_) control->UpdateForDpi();
}

bool TWinControl::ChildControlColor(HWND child, HDC dc, HBRUSH& brush) {
  TControl* control = FindControl(child);
  if (control == nullptr) return false;
  if (control->HandleControlColor(dc, brush)) return true;
  SetTextColor(dc, ColorRef(control->Font().color));
  SetBkColor(dc, ColorRef(control->Color()));
  brush = SolidBrush(control->Color());
  return true;
}

LRESULT TWinControl::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (TControl* child = FindControl(reinterpret_cast<HWND>(lParam))) {
        if (child->HandleCommand(HIWORD(wParam))) return 0;
      }
      break;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      LRESULT result = 0;
      if (TControl* child = FindControl(header->hwndFrom)) {
        if (child->HandleNotify(header, result)) return result;
      }
      break;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      HBRUSH brush = nullptr;
      if (ChildControlColor(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam), brush)) {
        return reinterpret_cast<LRESULT>(brush);
      }
      break;
    }
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(Handle(), &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, SolidBrush(Color()));
      return 1;
    }
    default:
      break;
  }
  return TControl::WndProc(message, wParam, lParam);
}
