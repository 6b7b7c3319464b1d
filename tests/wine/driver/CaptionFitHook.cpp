// The measuring hook: a DLL the driver hooks into the program's window
// thread (WH_CALLWNDPROC), so each caption is measured with the font handle
// the control holds (WM_GETFONT), which means nothing in another process.
// It reports, per caption, the size the text needs and the room the control
// leaves it; the driver compares them and reports.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "CaptionFitRecords.h"

namespace {
using caption_fit::Block;
using caption_fit::Record;

// Items a list view shows at most are measured; more only repeat the rule.
constexpr int kMaxListItems = 50;

std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

template <size_t N>
void CopyText(wchar_t (&to)[N], const std::wstring& from) {
  const size_t length = std::min(from.size(), N - 1);
  from.copy(to, length);
  to[length] = L'\0';
}

int Width(const RECT& r) { return std::max<int>(0, r.right - r.left); }
int Height(const RECT& r) { return std::max<int>(0, r.bottom - r.top); }

// The part of the control's client area that shows: a control that reaches
// past its parent's edge, or the form's, loses what lies beyond.
RECT ShownClient(HWND control, HWND form) {
  RECT shown{};
  GetClientRect(control, &shown);
  MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&shown), 2);
  for (HWND parent = GetParent(control); parent != nullptr; parent = GetParent(parent)) {
    RECT client{};
    GetClientRect(parent, &client);
    MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&client), 2);
    if (!IntersectRect(&shown, &shown, &client)) return RECT{};
    if (parent == form) break;
  }
  return shown;
}

// A DC of the control with a font selected: the control's own, or the
// system font that a control without one draws in.
class FontDc {
 public:
  FontDc(HWND window, HFONT font) : window_(window), dc_(GetDC(window)) {
    old_ = SelectObject(dc_, font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  }
  ~FontDc() {
    SelectObject(dc_, old_);
    ReleaseDC(window_, dc_);
  }
  FontDc(const FontDc&) = delete;
  FontDc& operator=(const FontDc&) = delete;

  // DrawTextW's own measure (DT_CALCRECT): prefixes, tabs and line breaks
  // are taken as the control takes them when it paints. For word-wrapped
  // text the width is the room the lines are broken to.
  SIZE Needs(const std::wstring& text, UINT format, int width = 0) const {
    RECT r{0, 0, width, 0};
    DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT);
    return SIZE{Width(r), Height(r)};
  }
  int LineHeight() const {
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc_, &metrics);
    return metrics.tmHeight;
  }
  int CharWidth(wchar_t c) const {
    SIZE size{};
    GetTextExtentPoint32W(dc_, &c, 1, &size);
    return size.cx;
  }

 private:
  HWND window_;
  HDC dc_;
  HGDIOBJ old_;
};

HFONT FontOf(HWND window) { return reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)); }

class Measurer {
 public:
  Measurer(Block& block, HWND form, int dpi) : block_(block), form_(form), dpi_(dpi) {}

  void Control(HWND control) {
    if (!IsWindowVisible(control)) return;  // shows nothing
    const std::wstring kind = ClassOf(control);
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    const RECT shown = ShownClient(control, form_);
    const std::wstring text = TextOf(control);
    if (_wcsicmp(kind.c_str(), L"Button") == 0) {
      if (!text.empty()) Button(control, kind, style, text, shown);
    } else if (_wcsicmp(kind.c_str(), L"Static") == 0) {
      if (!text.empty()) Static(control, kind, style, text, shown);
    } else if (_wcsicmp(kind.c_str(), L"Edit") == 0) {
      Edit(control, kind, style, text, shown);
    } else if (kind == WC_HEADERW) {
      Header(control, kind, shown);
    } else if (kind == WC_LISTVIEWW) {
      ListItems(control, kind, style, shown);
    } else if (!text.empty()) {
      Other(control, kind, text, shown);
    }
  }

 private:
  int Scale(int pixelsAt96) const { return MulDiv(pixelsAt96, dpi_, 96); }

  Record* Add(HWND control, const std::wstring& kind, const std::wstring& text) {
    if (block_.count >= caption_fit::kMaxRecords) return nullptr;
    Record& record = block_.records[block_.count++];
    record = Record{};
    record.control = control;
    CopyText(record.className, kind);
    CopyText(record.text, text);
    return &record;
  }
  void Skip(HWND control, const std::wstring& kind, const std::wstring& text, const std::wstring& why) {
    if (Record* record = Add(control, kind, text)) CopyText(record->skipped, why);
  }
  void Measured(HWND control, const std::wstring& kind, const std::wstring& text, SIZE needs, int roomWidth,
                int roomHeight, const std::wstring& part = {}) {
    Record* record = Add(control, kind, text);
    if (record == nullptr) return;
    CopyText(record->part, part);
    record->neededWidth = needs.cx;
    record->neededHeight = needs.cy;
    record->roomWidth = std::max(0, roomWidth);
    record->roomHeight = std::max(0, roomHeight);
  }

  // One line, or lines broken to the room when the control wraps them.
  void Text(HWND control, const std::wstring& kind, const std::wstring& text, UINT format, bool wraps,
            int roomWidth, int roomHeight) {
    const FontDc dc(control, FontOf(control));
    const SIZE needs = wraps ? dc.Needs(text, format | DT_WORDBREAK, std::max(1, roomWidth))
                             : dc.Needs(text, format | DT_SINGLELINE);
    Measured(control, kind, text, needs, roomWidth, roomHeight);
  }

  void Button(HWND control, const std::wstring& kind, LONG style, const std::wstring& text, const RECT& shown) {
    if (style & (BS_BITMAP | BS_ICON)) return Skip(control, kind, text, L"shows a picture");
    const bool wraps = (style & BS_MULTILINE) != 0;
    switch (style & BS_TYPEMASK) {
      case BS_OWNERDRAW:
      case BS_USERBUTTON: return Skip(control, kind, text, L"draws itself");
      case BS_GROUPBOX:
        // The caption sits in the top border, indented from both corners.
        return Text(control, kind, text, 0, false, Width(shown) - 2 * Scale(7), Height(shown));
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX:
      case BS_3STATE:
      case BS_AUTO3STATE:
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON:
        if (!(style & BS_PUSHLIKE)) {
          // The glyph, then a gap of half a digit's width (Wine) or a few
          // pixels (Windows), then the text with a pixel for the focus frame.
          const FontDc dc(control, FontOf(control));
          const int glyph = std::max(Scale(13), GetSystemMetrics(SM_CXMENUCHECK));
          const int gap = std::max(dc.CharWidth(L'0') / 2, Scale(3));
          return Text(control, kind, text, 0, wraps, Width(shown) - glyph - gap - 1, Height(shown));
        }
        [[fallthrough]];
      default: {
        // The raised edge and the focus frame inside it.
        const int across = GetSystemMetrics(SM_CXEDGE) + 2, down = GetSystemMetrics(SM_CYEDGE) + 1;
        return Text(control, kind, text, 0, wraps, Width(shown) - 2 * across, Height(shown) - 2 * down);
      }
    }
  }

  void Static(HWND control, const std::wstring& kind, LONG style, const std::wstring& text, const RECT& shown) {
    const LONG type = style & SS_TYPEMASK;
    if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP) {
      return Skip(control, kind, text, L"shows a picture or a frame");
    }
    const LONG ellipsis = style & SS_ELLIPSISMASK;
    if (ellipsis == SS_PATHELLIPSIS || ellipsis == SS_WORDELLIPSIS) {
      return Skip(control, kind, text, L"shortened on purpose (path or word ellipsis)");
    }
    // An end ellipsis is measured all the same: it only marks text that was
    // cut, and a caption cut short has lost words.
    UINT format = DT_EXPANDTABS | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0);
    if (style & SS_EDITCONTROL) format |= DT_EDITCONTROL;
    const bool wraps = (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) && ellipsis == 0 &&
                       !(style & SS_CENTERIMAGE);
    Text(control, kind, text, format, wraps, Width(shown), Height(shown));
  }

  void Edit(HWND control, const std::wstring& kind, LONG style, const std::wstring& text, const RECT& shown) {
    if (style & ES_MULTILINE) {
      if (!text.empty()) Skip(control, kind, text, L"a multi-line entry scrolls its lines");
      return;
    }
    const LRESULT margins = SendMessageW(control, EM_GETMARGINS, 0, 0);
    const int roomWidth = Width(shown) - LOWORD(margins) - HIWORD(margins) - 1;  // 1: the caret
    const FontDc dc(control, FontOf(control));
    // Typed text scrolls sideways; a line of the font must show whole.
    const bool typed = (style & ES_PASSWORD) || !(style & ES_READONLY);
    SIZE needs{0, dc.LineHeight()};
    if (!typed) needs.cx = dc.Needs(text, DT_SINGLELINE | DT_NOPREFIX).cx;
    Measured(control, kind, typed ? L"" : text, needs, roomWidth, Height(shown), typed ? L"line height" : L"");
  }

  void Header(HWND header, const std::wstring& kind, const RECT& shown) {
    const FontDc dc(header, FontOf(header));
    const int count = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    // Header text is drawn inside a margin of three edges on each side.
    const int margin = 2 * 3 * GetSystemMetrics(SM_CXEDGE);
    for (int i = 0; i < count; ++i) {
      wchar_t buffer[caption_fit::kTextCapacity] = {};
      HDITEMW item{};
      item.mask = HDI_TEXT;
      item.pszText = buffer;
      item.cchTextMax = caption_fit::kTextCapacity;
      RECT r{};
      if (!SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)) ||
          !SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)) ||
          buffer[0] == L'\0') {
        continue;
      }
      MapWindowPoints(header, nullptr, reinterpret_cast<POINT*>(&r), 2);
      IntersectRect(&r, &r, &shown);
      const SIZE needs = dc.Needs(buffer, DT_SINGLELINE);
      Measured(header, kind, buffer, SIZE{needs.cx + margin, needs.cy}, Width(r), Height(r),
               L"column " + std::to_wstring(i + 1));
    }
  }

  void ListItems(HWND list, const std::wstring& kind, LONG style, const RECT& shown) {
    // Only the report view gives each label a fixed room; the other views
    // size and wrap their labels themselves.
    if ((style & LVS_TYPEMASK) != LVS_REPORT) return;
    const FontDc dc(list, FontOf(list));
    const int count = std::min<int>(kMaxListItems, static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)));
    // The list view draws a label inside a padding on each side (6 pixels
    // on Windows, 5 on Wine): the larger one.
    const int padding = 2 * 6;
    for (int i = 0; i < count; ++i) {
      wchar_t buffer[caption_fit::kTextCapacity] = {};
      LVITEMW item{};
      item.pszText = buffer;
      item.cchTextMax = caption_fit::kTextCapacity;
      SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      if (buffer[0] == L'\0') continue;
      RECT label{};
      label.left = LVIR_LABEL;
      if (!SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&label))) continue;
      MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&label), 2);
      if (label.top < shown.top || label.bottom > shown.bottom) continue;  // scrolled out of view
      IntersectRect(&label, &label, &shown);
      const SIZE needs = dc.Needs(buffer, DT_SINGLELINE | DT_NOPREFIX);
      Measured(list, kind, buffer, SIZE{needs.cx + padding, needs.cy}, Width(label), Height(label),
               L"item " + std::to_wstring(i + 1));
    }
  }

  // A window of the program's own class: measured as one line inside an
  // 8-pixel margin (the panel's) when it tells its font.
  void Other(HWND control, const std::wstring& kind, const std::wstring& text, const RECT& shown) {
    const HFONT font = FontOf(control);
    if (font == nullptr) return Skip(control, kind, text, L"tells no font (WM_GETFONT)");
    const FontDc dc(control, font);
    Measured(control, kind, text, dc.Needs(text, DT_SINGLELINE | DT_NOPREFIX), Width(shown) - 2 * Scale(8),
             Height(shown));
  }

  Block& block_;
  HWND form_;
  int dpi_;
};

void MeasureForm(HWND form, DWORD driverProcessId) {
  HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, caption_fit::MappingName(driverProcessId).c_str());
  if (mapping == nullptr) return;
  auto* block = static_cast<Block*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(Block)));
  if (block != nullptr) {
    block->count = 0;
    HDC screen = GetDC(form);
    block->dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(form, screen);
    Measurer measurer(*block, form, block->dpi);
    EnumChildWindows(
        form,
        [](HWND control, LPARAM context) -> BOOL {
          reinterpret_cast<Measurer*>(context)->Control(control);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&measurer));
    InterlockedExchange(&block->done, 1);
    UnmapViewOfFile(block);
  }
  CloseHandle(mapping);
}
}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK MeasureCaptionsHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    static const UINT message = RegisterWindowMessageW(caption_fit::kMessageName);
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (call->message == message) MeasureForm(call->hwnd, static_cast<DWORD>(call->wParam));
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
