#include "platform/controls/Panel.h"

#include <commctrl.h>

#include "platform/components/ComponentTree.h"
#include "platform/components/EnumProperty.h"
#include "platform/controls/Form.h"
#include "platform/runtime/PathShortening.h"

const TComponentClass TPanel::Class{"TPanel", &TWinControl::Class, CreateComponentOf<TPanel>};

TPanel::TPanel(TComponent* owner) : TWinControl(owner) {}

void TPanel::ReadProperty(ComponentReader& reader, const std::string& name,
                          const ComponentValue& value) {
  if (name == "BevelOuter") {
    bevelOuter_ = EnumFromIdent<Bevel>(
        value, {{"bvNone", Bevel::None}, {"bvLowered", Bevel::Lowered}, {"bvRaised", Bevel::Raised}});
  } else if (name == "Alignment") {
    alignment_ = AlignmentFromIdent(value);
  } else if (name == "ShowHint") {
    showHint_ = value.AsBoolean();
  } else {
    TWinControl::ReadProperty(reader, name, value);
  }
}

void TPanel::SetHint(const std::u16string& hint) {
  TControl::SetHint(hint);
  UpdateTooltip();
}

void TPanel::FillCreateParams(CreateParams& params) {
  params.className = kPanelWindowClass;
  params.style = WS_CLIPCHILDREN;
  params.exStyle = WS_EX_CONTROLPARENT;
}

void TPanel::AfterCreateHandle() { UpdateTooltip(); }

void TPanel::UpdateTooltip() {
  if (!HandleAllocated() || !showHint_) return;
  if (tooltip_ == nullptr) {
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(),
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(Handle());
    tool.lpszText = const_cast<wchar_t*>(WideText(Hint()));
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, Scale(600));
    return;
  }
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = Handle();
  tool.uId = reinterpret_cast<UINT_PTR>(Handle());
  tool.lpszText = const_cast<wchar_t*>(WideText(Hint()));
  SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TPanel::SetPathCaption(const std::u16string& start, const std::u16string& path) {
  pathStart_ = start;
  path_ = path;
  SetCaption(start + path);
}

// Measured with the font the panel paints in: what fits is what shows.
std::u16string TPanel::FittedText(HDC dc, int width) const {
  if (!ShowsPath()) return Caption();
  return pathStart_ + ShortenPathInMiddle(path_, [&](const std::u16string& text) {
           const std::u16string line = pathStart_ + text;
           SIZE size{};
           GetTextExtentPoint32W(dc, WideText(line), static_cast<int>(line.size()), &size);
           return size.cx <= width;
         });
}

std::u16string TPanel::ShownText() {
  if (!HandleAllocated()) return Caption();
  RECT r;
  GetClientRect(Handle(), &r);
  HDC dc = GetDC(Handle());
  HGDIOBJ oldFont = SelectObject(dc, FontHandle());
  const std::u16string text = FittedText(dc, r.right - r.left - 2 * Scale(8));
  SelectObject(dc, oldFont);
  ReleaseDC(Handle(), dc);
  return text;
}

void TPanel::Paint(HDC dc) {
  RECT r;
  GetClientRect(Handle(), &r);
  FillRect(dc, &r, SolidBrush(Color()));
  if (bevelOuter_ != Bevel::None) {
    DrawEdge(dc, &r, bevelOuter_ == Bevel::Lowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  }
  InflateRect(&r, -Scale(8), 0);
  HGDIOBJ oldFont = SelectObject(dc, FontHandle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorRef(Font().color));
  // A path caption is fitted by us; DrawText's own path ellipsis cuts from
  // the start and took the mode word with it.
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (ShowsPath() ? DT_END_ELLIPSIS : DT_PATH_ELLIPSIS);
  format |= alignment_ == TAlignment::LeftJustify    ? DT_LEFT
            : alignment_ == TAlignment::RightJustify ? DT_RIGHT
                                                     : DT_CENTER;
  const std::u16string text = FittedText(dc, r.right - r.left);
  DrawTextW(dc, WideText(text), static_cast<int>(text.size()), &r, format);
  SelectObject(dc, oldFont);
}

LRESULT TPanel::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(Handle(), &ps);
      Paint(dc);
      EndPaint(Handle(), &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_GETFONT:
      // Our own window class keeps no font; tell the one the caption is painted in.
      return reinterpret_cast<LRESULT>(FontHandle());
    case WM_SETTEXT: {
      const LRESULT result = DefaultProc(message, wParam, lParam);
      InvalidateRect(Handle(), nullptr, FALSE);
      return result;
    }
    case WM_DESTROY:
      if (tooltip_ != nullptr) DestroyWindow(tooltip_);
      tooltip_ = nullptr;
      break;
    default:
      break;
  }
  return TWinControl::WndProc(message, wParam, lParam);
}
