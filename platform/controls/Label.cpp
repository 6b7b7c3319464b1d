#include "platform/controls/Label.h"

#include "platform/components/ComponentTree.h"

const TComponentClass TLabel::Class{"TLabel", &TControl::Class, CreateComponentOf<TLabel>};

TLabel::TLabel(TComponent* owner) : TControl(owner) {}

void TLabel::ReadProperty(ComponentReader& reader, const std::string& name,
                          const ComponentValue& value) {
  if (name == "Alignment") {
    alignment_ = AlignmentFromIdent(value);
  } else if (name == "WordWrap") {
    wordWrap_ = value.AsBoolean();
  } else {
    TControl::ReadProperty(reader, name, value);
  }
}

void TLabel::FillCreateParams(CreateParams& params) {
  params.className = L"STATIC";
  params.style = SS_NOTIFY | (alignment_ == TAlignment::Center         ? SS_CENTER
                              : alignment_ == TAlignment::RightJustify ? SS_RIGHT
                                                                       : SS_LEFT);
  if (!wordWrap_) params.style |= SS_ENDELLIPSIS | SS_NOPREFIX;
  if (IsLink()) params.style |= WS_TABSTOP;
}

LRESULT TLabel::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsLink()) return TControl::WndProc(message, wParam, lParam);
  const auto opensLink = [](UINT keyMessage, WPARAM key) {
    return (keyMessage == WM_KEYDOWN || keyMessage == WM_CHAR) && (key == VK_RETURN || key == VK_SPACE);
  };
  switch (message) {
    case WM_GETDLGCODE: {
      // Enter opens the link instead of pressing the default button.
      const auto* keyMessage = reinterpret_cast<const MSG*>(lParam);
      if (keyMessage != nullptr && opensLink(keyMessage->message, keyMessage->wParam)) return DLGC_WANTMESSAGE;
      break;
    }
    case WM_KEYDOWN:
      if (opensLink(message, wParam)) {
        Click();
        return 0;
      }
      break;
    case WM_CHAR:
      if (opensLink(message, wParam)) return 0;
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(Handle(), nullptr, TRUE);
      break;
    case WM_PAINT: {
      const LRESULT result = TControl::WndProc(message, wParam, lParam);
      if (GetFocus() == Handle()) {
        HDC dc = GetDC(Handle());
        RECT area{};
        GetClientRect(Handle(), &area);
        DrawFocusRect(dc, &area);
        ReleaseDC(Handle(), dc);
      }
      return result;
    }
    default:
      break;
  }
  return TControl::WndProc(message, wParam, lParam);
}

bool TLabel::HandleCommand(WORD code) {
  if (code != STN_CLICKED) return false;
  Click();
  return true;
}

bool TLabel::HandleControlColor(HDC dc, HBRUSH& brush) {
  SetTextColor(dc, ColorRef(Font().color));
  SetBkMode(dc, TRANSPARENT);
  brush = SolidBrush(Color());
  return true;
}
