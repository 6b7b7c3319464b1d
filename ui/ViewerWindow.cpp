#include "ui/ViewerWindow.h"

#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

#include "platform/runtime/SecureZero.h"
#include "platform/runtime/ScopeExit.h"
#include "platform/runtime/WideText.h"
#include "text/UserTexts.h"
#include "transform/FolderPictures.h"
#include "transform/PictureOrientation.h"
#include "ui/AlbumGrid.h"
#include "ui/AlbumThumbnails.h"
#include "ui/ProgramDocuments.h"
#include "ui/PictureReduction.h"
#include "ui/ViewGeometry.h"
#include "ui/ViewTitle.h"
#include "ui/ViewerSettings.h"

namespace {
constexpr wchar_t kWindowClass[] = L"VornikViewer";
// A thumbnail of another password, or one not yet made, in its place.
constexpr COLORREF kLockedCellColour = RGB(0x50, 0x50, 0x50);
constexpr COLORREF kWaitingCellColour = RGB(0x40, 0x40, 0x40);
constexpr COLORREF kChosenFrameColour = RGB(0x40, 0xA0, 0xFF);
constexpr wchar_t kAlbumButtonName[] = L"btnAlbum";
constexpr UINT kThumbnailMade = WM_APP + 2;
constexpr int kAlbumButtonId = 100;
// The album's button shows while the mouse moves over the window, as a
// photo viewer's controls do, and goes this long after it stops.
constexpr UINT_PTR kControlsTimer = 3;
constexpr UINT kControlsShownMs = 3000;
// Found by these names from outside, as every form of the program is.
constexpr wchar_t kNameProperty[] = L"ComponentName";
constexpr wchar_t kFormName[] = L"FormViewer";
constexpr wchar_t kNoticeName[] = L"lblNotice";
constexpr wchar_t kStatusName[] = L"lblStatus";
constexpr wchar_t kKeysName[] = L"lblKeys";
constexpr wchar_t kEntryName[] = L"lbePass";
// Checks for the idle lock.
constexpr UINT_PTR kIdleTimer = 2;
constexpr UINT kIdleCheckMs = 500;
// Windows 10 2004 and later keep a window with this affinity out of every
// capture; earlier ones know only WDA_MONITOR, which shows it black there.
constexpr DWORD kExcludeFromCapture = 0x11;
// The status line (at the last picture, say) goes after this long.
constexpr UINT_PTR kStatusTimer = 1;
constexpr UINT kStatusShownMs = 2500;
// The window's client area for a picture: its own size within this share
// of the work area, and no smaller than the least size.
constexpr int kWorkAreaPercent = 90;
constexpr int kLeastClientWidth = 480, kLeastClientHeight = 360;

// A bitmap's description, its rows top down.
BITMAPINFO TopDownBitmap(LONG width, LONG height, WORD bitsPerPixel) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = bitsPerPixel;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// The key list ("keys\tmeaning" lines) with as many tabs after each key as
// bring every meaning to one column: a static control expands a tab to the
// next multiple of eight average character widths, so a key wider than one
// stop would push its meaning out of line with the rest.
std::wstring AlignedKeyList(HWND label, std::u16string_view list) {
  std::vector<std::pair<std::wstring, std::wstring>> rows;
  for (size_t start = 0; start <= list.size();) {
    size_t end = list.find(u"\r\n", start);
    if (end == std::u16string_view::npos) end = list.size();
    const std::u16string_view line = list.substr(start, end - start);
    const size_t tab = line.find(u'\t');
    rows.emplace_back(WideText(std::u16string(line.substr(0, tab))),
                      tab == std::u16string_view::npos ? L"" : WideText(std::u16string(line.substr(tab + 1))));
    start = end + 2;
  }
  HDC dc = GetDC(label);
  const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const int stop = std::max<int>(1, 8 * metrics.tmAveCharWidth);
  std::vector<int> widths;
  int widest = 0;
  for (const auto& row : rows) {
    SIZE size{};
    GetTextExtentPoint32W(dc, row.first.c_str(), static_cast<int>(row.first.size()), &size);
    widths.push_back(size.cx);
    widest = std::max<int>(widest, size.cx);
  }
  SelectObject(dc, previous);
  ReleaseDC(label, dc);
  // The column: the first stop past the widest key with a space's room.
  const int column = (widest + metrics.tmAveCharWidth) / stop + 1;
  std::wstring text;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) text += L"\r\n";
    text += rows[i].first;
    if (rows[i].second.empty()) continue;
    text.append(static_cast<size_t>(std::max(1, column - widths[i] / stop)), L'\t');
    text += rows[i].second;
  }
  return text;
}
// A picture loaded for the window (lParam: LoadedPicture*).
constexpr UINT kPictureLoaded = WM_APP + 1;
// How long the window's end waits for a picture still loading; one held by
// a stalled disk is left to the process's end.
constexpr DWORD kLoaderStopWaitMs = 2000;
constexpr double kZoomStep = 1.25;
// Per notch of a wheel.
constexpr double kWheelZoomStep = 1.1;
// Pixels at 96 DPI.
constexpr int kNoticeTextSize = 20;
constexpr int kSmallTextSize = 15;

std::u16string FileNameOf(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

void NameWindow(HWND window, const wchar_t* name) {
  SetPropW(window, kNameProperty, reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(GlobalAddAtomW(name))));
}

void UnnameWindow(HWND window) {
  const auto atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(RemovePropW(window, kNameProperty)));
  if (atom != 0) GlobalDeleteAtom(atom);
}

class Viewer {
 public:
  Viewer(const std::u16string& path, std::shared_ptr<ViewKey> key, FirstPicture first, FirstPictureRefused refused)
      : key_(std::move(key)), first_(first), refused_(std::move(refused)), folder_(FolderPicturesAround(path)) {}
  void OnShown(std::function<void()> shown) { onShown_ = std::move(shown); }

  // The window, hidden until the first picture is loaded; it owns the
  // viewer from then on and deletes it as it goes.
  bool Create();

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // The password entry's, ahead of the edit control's own: Enter and Escape
  // are the viewer's, whichever loop dispatches them.
  static LRESULT CALLBACK EntryProcedure(HWND entry, UINT message, WPARAM wParam, LPARAM lParam);
  // True when the entry's key was taken.
  bool EntryKey(WPARAM key);
  // The first picture loaded: the window shows with it, or goes.
  void FirstLoaded(PictureOnScreen picture);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  // True when a locked viewer took the message.
  bool TakeLockedInput(UINT message, WPARAM wParam);
  void OnPaint();
  // The labels' colours; the brush for their background.
  LRESULT ColourLabel(HDC dc);
  void OnDpiChanged(int dpi, const RECT& suggested);
  void OnWheel(WPARAM wParam, LPARAM lParam);
  void OnDoubleClick(LPARAM lParam);
  void OnButtonDown(LPARAM lParam);
  void OnMouseMove(LPARAM lParam);
  // True when the command was the album button's.
  bool OnCommand(WPARAM wParam);
  void OnTimer(WPARAM timer);
  void ThumbnailMade(std::unique_ptr<ThumbnailReady> ready);
  void OnDestroy();

  void Show(size_t index);
  void Loaded(std::unique_ptr<LoadedPicture> loaded);
  void Refresh();
  void Paint(HDC target);
  void Layout();
  void OnKey(WPARAM key);
  void OnChar(wchar_t character);
  void Say(std::u16string_view status);
  void ToggleKeys();
  void ToggleFullscreen();
  // A quarter turn of what is shown, clockwise or not; nothing is written.
  void Turn(bool clockwise);
  void UpdateTitle();
  void PlaceWindow();
  // Input of the user's, as the idle lock counts it.
  void NoteInput(UINT message, LPARAM lParam);
  void Lock();
  void TryUnlock();
  // The entry for the password of a picture another password opened.
  void AskOtherPassword();
  void TryOtherPassword();
  void HideEntry();
  // What was typed into the entry, which is emptied.
  std::u16string TakeTyped();
  void ForgetKeys();
  void ShowAlbum();
  // Back to one picture, that of index.
  void LeaveAlbum(size_t index);
  void AlbumKey(WPARAM key);
  void Choose(size_t index);
  void StopThumbnails();
  void PaintAlbum(HDC dc);
  // The picture, reduced once for its zoom or the part of it in view.
  void PaintPicture(HDC dc);
  void StopLoading();
  // The picture reduced to the scale shown, or nullptr where the system
  // stretches the part in view itself (enlarged, 100 %, or a reduction far
  // larger than the window).
  const DecodedPicture* Reduced();
  // The notice's text at the window's DPI.
  void SetNoticeFont(int dpi);

  std::shared_ptr<ViewKey> key_;
  FirstPicture first_;
  FirstPictureRefused refused_;
  std::function<void()> onShown_;
  // Until the first picture is loaded, the window stays hidden.
  bool firstPending_ = true;
  WNDPROC entryProcedure_ = nullptr;
  // Passwords given for pictures of another password, kept for the rest of
  // the session and wiped with the window or at the lock.
  std::vector<std::shared_ptr<ViewKey>> otherKeys_;
  bool askingOther_ = false;
  bool album_ = false;
  AlbumGrid grid_;
  size_t chosen_ = 0;
  // Per picture of the folder, once made; wiped at the lock and the end.
  std::vector<std::unique_ptr<Thumbnail>> thumbnails_;
  std::unique_ptr<AlbumThumbnails> maker_;
  uint64_t albumGeneration_ = 0;
  HWND albumButton_ = nullptr;
  // Where the pointer was on the screen at the last move, and whether the
  // message in hand moved it: the system repeats a move when a window
  // appears or changes under a still mouse.
  POINT lastCursor_{};
  bool pointerMoved_ = false;
  FolderPictureList folder_;
  PictureOnScreen shown_;
  std::unique_ptr<PictureLoader> loader_;
  // The load the window waits for; 0 for none.
  uint64_t awaited_ = 0;
  uint64_t lastTicket_ = 0;
  ViewGeometry geometry_;
  // The picture reduced to the scale shown, made at the first paint at that
  // scale and kept for the next ones; wiped with the picture.
  DecodedPicture reduced_;
  HWND window_ = nullptr;
  HWND notice_ = nullptr;
  HWND status_ = nullptr;
  HWND keys_ = nullptr;
  HWND entry_ = nullptr;
  ViewerSettings settings_ = ReadViewerSettings();
  bool locked_ = false;
  ULONGLONG lastInput_ = GetTickCount64();

  bool fullscreen_ = false;
  WINDOWPLACEMENT placement_{};
  LONG_PTR style_ = 0;
  HFONT font_ = nullptr;
  // The key list's and the button's.
  HFONT smallFont_ = nullptr;
  HBRUSH background_ = nullptr;
  bool dragging_ = false;
  POINT dragFrom_{};
};

bool Viewer::Create() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = Procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  windowClass.lpszClassName = kWindowClass;
  windowClass.style = CS_DBLCLKS;
  RegisterClassExW(&windowClass);
  background_ = CreateSolidBrush(RGB((kViewBackground >> 16) & 0xFF, (kViewBackground >> 8) & 0xFF,
                                     kViewBackground & 0xFF));
  window_ = CreateWindowExW(0, kWindowClass, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                            CW_USEDEFAULT, 640, 480, nullptr, nullptr, instance, this);
  if (window_ == nullptr) return false;
  GetCursorPos(&lastCursor_);
  loader_ = std::make_unique<PictureLoader>(window_, kPictureLoaded, key_);
  NameWindow(window_, kFormName);
  notice_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_CENTER | SS_NOPREFIX, 0, 0, 0, 0, window_, nullptr,
                            instance, nullptr);
  NameWindow(notice_, kNoticeName);
  status_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_CENTER | SS_NOPREFIX, 0, 0, 0, 0, window_, nullptr,
                            instance, nullptr);
  NameWindow(status_, kStatusName);
  keys_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, window_, nullptr,
                          instance, nullptr);
  NameWindow(keys_, kKeysName);
  entry_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL, 0, 0,
                           0, 0, window_, nullptr, instance, nullptr);
  NameWindow(entry_, kEntryName);
  SetWindowLongPtrW(entry_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  entryProcedure_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(entry_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EntryProcedure)));
  albumButton_ = CreateWindowExW(0, L"BUTTON", WideText(std::u16string(Words(Text::ViewAlbumButton))),
                                 WS_CHILD | BS_PUSHBUTTON, 0, 0, 0, 0, window_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kAlbumButtonId)), instance, nullptr);
  NameWindow(albumButton_, kAlbumButtonName);
  if (settings_.hideFromCapture) {
    // Wine 8 refuses both (error 8) and keeps no window out of captures;
    // a refusal leaves the window as it is.
    if (!SetWindowDisplayAffinity(window_, kExcludeFromCapture)) SetWindowDisplayAffinity(window_, WDA_MONITOR);
  }
  if (settings_.lockSeconds > 0) SetTimer(window_, kIdleTimer, kIdleCheckMs, nullptr);
  const HDC screen = GetDC(window_);
  SetNoticeFont(GetDeviceCaps(screen, LOGPIXELSY));
  ReleaseDC(window_, screen);
  awaited_ = ++lastTicket_;
  loader_->Request(folder_.paths[folder_.current], awaited_);
  return true;
}

void Viewer::FirstLoaded(PictureOnScreen picture) {
  firstPending_ = false;
  const bool shown = !picture.decoded.pixels.Empty() &&
                     (first_ == FirstPicture::Any || picture.content == ViewedContent::Plain);
  if (!shown) {
    if (refused_) refused_(picture.problem);
    DestroyWindow(window_);
    return;
  }
  shown_ = std::move(picture);
  // Sized to the picture, which is known only now.
  PlaceWindow();
  Refresh();
  if (onShown_) onShown_();
  ShowWindow(window_, SW_SHOWNORMAL);
  SetForegroundWindow(window_);
}

LRESULT CALLBACK Viewer::EntryProcedure(HWND entry, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* viewer = reinterpret_cast<Viewer*>(GetWindowLongPtrW(entry, GWLP_USERDATA));
  if (message == WM_KEYDOWN && viewer->EntryKey(wParam)) return 0;
  // The characters of the keys taken: the edit control would beep at them.
  if (message == WM_CHAR && (wParam == L'\r' || wParam == 0x1B)) return 0;
  return CallWindowProcW(viewer->entryProcedure_, entry, message, wParam, lParam);
}

LRESULT CALLBACK Viewer::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* viewer = static_cast<Viewer*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    viewer->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(viewer));
  }
  auto* viewer = reinterpret_cast<Viewer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (viewer == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    delete viewer;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  // No exception crosses into the system.
  try {
    return viewer->Handle(message, wParam, lParam);
  } catch (...) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
}

LRESULT Viewer::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  NoteInput(message, lParam);
  if (locked_ && TakeLockedInput(message, wParam)) return 0;
  switch (message) {
    case WM_SIZE:
      Layout();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_CTLCOLORSTATIC:
      return ColourLabel(reinterpret_cast<HDC>(wParam));
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_KEYDOWN:
      OnKey(wParam);
      return 0;
    case WM_SYSKEYDOWN:
      // F10 and Alt alone would open the (absent) menu.
      if (wParam == VK_F10) return 0;
      break;
    case WM_CHAR:
      OnChar(static_cast<wchar_t>(wParam));
      return 0;
    case WM_MOUSEWHEEL:
      OnWheel(wParam, lParam);
      return 0;
    case WM_LBUTTONDBLCLK:
      OnDoubleClick(lParam);
      return 0;
    case WM_LBUTTONDOWN:
      OnButtonDown(lParam);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(lParam);
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      dragging_ = false;
      if (message == WM_LBUTTONUP) ReleaseCapture();
      return 0;
    case WM_COMMAND:
      if (OnCommand(wParam)) return 0;
      break;
    case WM_TIMER:
      OnTimer(wParam);
      return 0;
    case kThumbnailMade:
      ThumbnailMade(std::unique_ptr<ThumbnailReady>(reinterpret_cast<ThumbnailReady*>(lParam)));
      return 0;
    case kPictureLoaded:
      Loaded(std::unique_ptr<LoadedPicture>(reinterpret_cast<LoadedPicture*>(lParam)));
      return 0;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

bool Viewer::TakeLockedInput(UINT message, WPARAM wParam) {
  // Nothing but the entry, and Escape to close.
  switch (message) {
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) DestroyWindow(window_);
      return true;
    case WM_CHAR:
    case WM_MOUSEWHEEL:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONDOWN:
      SetFocus(entry_);
      return true;
    default:
      return false;
  }
}

void Viewer::OnPaint() {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(window_, &paint);
  Paint(dc);
  EndPaint(window_, &paint);
}

LRESULT Viewer::ColourLabel(HDC dc) {
  SetTextColor(dc, RGB(240, 240, 240));
  SetBkColor(dc, RGB((kViewBackground >> 16) & 0xFF, (kViewBackground >> 8) & 0xFF, kViewBackground & 0xFF));
  return reinterpret_cast<LRESULT>(background_);
}

void Viewer::OnDpiChanged(int dpi, const RECT& suggested) {
  SetNoticeFont(dpi);
  SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Viewer::OnWheel(WPARAM wParam, LPARAM lParam) {
  if (album_) {
    grid_.ScrollBy(-GET_WHEEL_DELTA_WPARAM(wParam) * AlbumGrid::kCellHeight / WHEEL_DELTA);
    InvalidateRect(window_, nullptr, FALSE);
    return;
  }
  // As the system's photo viewer: the wheel zooms at the pointer, with
  // or without Ctrl.
  POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ScreenToClient(window_, &at);
  const double notches = GET_WHEEL_DELTA_WPARAM(wParam) / static_cast<double>(WHEEL_DELTA);
  geometry_.ZoomBy(std::pow(kWheelZoomStep, notches), at.x, at.y);
  UpdateTitle();
  InvalidateRect(window_, nullptr, FALSE);
}

void Viewer::OnDoubleClick(LPARAM lParam) {
  if (album_) {
    const size_t at = grid_.At(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    if (at < folder_.paths.size()) LeaveAlbum(at);
    return;
  }
  // Fit and 100 % in turn, the point clicked kept under the pointer.
  if (geometry_.Fitting()) {
    geometry_.ZoomBy(1 / geometry_.Scale(), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  } else {
    geometry_.Fit();
  }
  UpdateTitle();
  InvalidateRect(window_, nullptr, FALSE);
}

void Viewer::OnButtonDown(LPARAM lParam) {
  if (album_) {
    const size_t at = grid_.At(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    if (at < folder_.paths.size()) Choose(at);
    return;
  }
  if (shown_.content == ViewedContent::WrongPassword && awaited_ == 0) {
    AskOtherPassword();
    return;
  }
  dragging_ = true;
  dragFrom_ = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  SetCapture(window_);
}

void Viewer::OnMouseMove(LPARAM lParam) {
  if (pointerMoved_) {
    if (!locked_) {
      ShowWindow(albumButton_, SW_SHOW);
      SetTimer(window_, kControlsTimer, kControlsShownMs, nullptr);
    }
  }
  if (dragging_) {
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    geometry_.PanBy(at.x - dragFrom_.x, at.y - dragFrom_.y);
    dragFrom_ = at;
    InvalidateRect(window_, nullptr, FALSE);
  }
}

bool Viewer::OnCommand(WPARAM wParam) {
  if (LOWORD(wParam) != kAlbumButtonId || HIWORD(wParam) != BN_CLICKED) return false;
  // The keys stay with the window, not the button.
  SetFocus(window_);
  if (album_) {
    LeaveAlbum(chosen_);
  } else {
    ShowAlbum();
  }
  return true;
}

void Viewer::OnTimer(WPARAM timer) {
  if (timer == kIdleTimer && !locked_) {
    // Waiting for a picture is not being away: the time counts from
    // when it is on the screen.
    if (awaited_ != 0) lastInput_ = GetTickCount64();
    if (GetTickCount64() - lastInput_ >= settings_.lockSeconds * 1000ull) Lock();
  }
  if (timer == kControlsTimer) {
    POINT at{};
    GetCursorPos(&at);
    if (WindowFromPoint(at) != albumButton_) {
      KillTimer(window_, kControlsTimer);
      ShowWindow(albumButton_, SW_HIDE);
    }
  }
  if (timer == kStatusTimer) {
    KillTimer(window_, kStatusTimer);
    SetWindowTextW(status_, L"");
    ShowWindow(status_, SW_HIDE);
  }
}

void Viewer::ThumbnailMade(std::unique_ptr<ThumbnailReady> ready) {
  if (ready->generation == albumGeneration_ && ready->index < thumbnails_.size()) {
    thumbnails_[ready->index] = std::make_unique<Thumbnail>(std::move(ready->thumbnail));
    if (album_) InvalidateRect(window_, nullptr, FALSE);
  }
}

void Viewer::OnDestroy() {
  KillTimer(window_, kStatusTimer);
  KillTimer(window_, kIdleTimer);
  KillTimer(window_, kControlsTimer);
  UnnameWindow(albumButton_);
  UnnameWindow(entry_);
  UnnameWindow(status_);
  UnnameWindow(keys_);
  // The picture and the key go with the window, and so does any picture
  // posted but not yet taken.
  StopLoading();
  StopThumbnails();
  shown_ = PictureOnScreen();
  reduced_ = DecodedPicture();
  ForgetKeys();
  UnnameWindow(notice_);
  UnnameWindow(window_);
  DeleteObject(font_);
  DeleteObject(smallFont_);
  DeleteObject(background_);
  PostQuitMessage(0);
}

void Viewer::SetNoticeFont(int dpi) {
  auto make = [dpi](int size) {
    return CreateFontW(-MulDiv(size, dpi, 96), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Microsoft YaHei UI");
  };
  const HFONT font = make(kNoticeTextSize), small = make(kSmallTextSize);
  for (HWND label : {notice_, status_, entry_}) SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  for (HWND label : {keys_, albumButton_}) SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(small), TRUE);
  if (font_ != nullptr) DeleteObject(font_);
  if (smallFont_ != nullptr) DeleteObject(smallFont_);
  font_ = font;
  smallFont_ = small;
}

void Viewer::OnKey(WPARAM key) {
  if (album_) {
    AlbumKey(key);
    return;
  }
  const size_t last = folder_.paths.size() - 1;
  switch (key) {
    case VK_ESCAPE:
      // The overlay, then fullscreen, then the window.
      if (IsWindowVisible(keys_)) {
        ToggleKeys();
      } else if (fullscreen_) {
        ToggleFullscreen();
      } else {
        DestroyWindow(window_);
      }
      break;
    case VK_F1:
      OpenUserGuide(window_);
      break;
    case VK_RETURN:
      if (shown_.content == ViewedContent::WrongPassword && awaited_ == 0) AskOtherPassword();
      break;
    case VK_F11:
      ToggleFullscreen();
      break;
    case VK_LEFT:
    case VK_PRIOR:
      if (folder_.current > 0) {
        Show(folder_.current - 1);
      } else {
        Say(Words(Text::ViewFirstPicture));
      }
      break;
    case VK_RIGHT:
    case VK_NEXT:
      if (folder_.current < last) {
        Show(folder_.current + 1);
      } else {
        Say(Words(Text::ViewLastPicture));
      }
      break;
    case VK_HOME:
      Show(0);
      break;
    case VK_END:
      Show(last);
      break;
    default:
      break;
  }
}

void Viewer::OnChar(wchar_t character) {
  RECT client;
  GetClientRect(window_, &client);
  const double x = client.right / 2.0, y = client.bottom / 2.0;
  if (character == L'g' || character == L'G') {
    if (album_) {
      LeaveAlbum(chosen_);
    } else {
      ShowAlbum();
    }
    return;
  }
  if (album_) return;
  switch (character) {
    case L'+':
    case L'=':
      geometry_.ZoomBy(kZoomStep, x, y);
      break;
    case L'-':
      geometry_.ZoomBy(1 / kZoomStep, x, y);
      break;
    case L'0':
      geometry_.Fit();
      break;
    case L'1':
      geometry_.ActualSize();
      break;
    case L'?':
    case L'h':
    case L'H':
      ToggleKeys();
      return;
    case L'r':
      Turn(true);
      return;
    case L'R':
      Turn(false);
      return;
    default:
      return;
  }
  UpdateTitle();
  InvalidateRect(window_, nullptr, FALSE);
}

void Viewer::Say(std::u16string_view status) {
  SetWindowTextW(status_, WideText(std::u16string(status)));
  ShowWindow(status_, SW_SHOW);
  SetTimer(window_, kStatusTimer, kStatusShownMs, nullptr);
}

void Viewer::ToggleKeys() {
  const bool show = !IsWindowVisible(keys_);
  // Empty while hidden, so what is read from outside is what is seen.
  SetWindowTextW(keys_, show ? AlignedKeyList(keys_, Words(Text::ViewKeys)).c_str() : L"");
  ShowWindow(keys_, show ? SW_SHOW : SW_HIDE);
  Layout();
}

void Viewer::ToggleFullscreen() {
  if (!fullscreen_) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    placement_.length = sizeof placement_;
    if (!GetWindowPlacement(window_, &placement_) ||
        !GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor)) {
      return;
    }
    style_ = GetWindowLongPtrW(window_, GWL_STYLE);
    SetWindowLongPtrW(window_, GWL_STYLE, (style_ & ~WS_OVERLAPPEDWINDOW) | WS_POPUP);
    const RECT& all = monitor.rcMonitor;
    SetWindowPos(window_, HWND_TOP, all.left, all.top, all.right - all.left, all.bottom - all.top,
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    fullscreen_ = true;
  } else {
    SetWindowLongPtrW(window_, GWL_STYLE, style_);
    SetWindowPlacement(window_, &placement_);
    SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    fullscreen_ = false;
  }
}

void Viewer::Turn(bool clockwise) {
  DecodedPicture& picture = shown_.decoded;
  if (picture.pixels.Empty()) return;
  // EXIF's orientations 6 and 8 are the quarter turns a viewer undoes.
  const int orientation = clockwise ? 6 : 8;
  const uint32_t bytesPerPixel = picture.bitsPerPixel / 8u;
  const size_t turnedStride = (size_t{picture.height} * bytesPerPixel + 3) / 4 * 4;
  LockedBuffer turned;
  try {
    turned = LockedBuffer(turnedStride * picture.width);
  } catch (const std::bad_alloc&) {
    return;
  }
  OrientPixels(picture.pixels.Data(), picture.width, picture.height, bytesPerPixel, picture.stride, orientation,
               turned.Data(), turnedStride);
  picture.pixels = std::move(turned);
  picture.stride = turnedStride;
  std::swap(picture.width, picture.height);
  reduced_ = DecodedPicture();
  geometry_.SetPicture(picture.width, picture.height);
  UpdateTitle();
  InvalidateRect(window_, nullptr, FALSE);
}

void Viewer::PlaceWindow() {
  RECT work{0, 0, 1024, 768};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int workWidth = work.right - work.left, workHeight = work.bottom - work.top;
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE, 0);
  const int frameWidth = frame.right - frame.left, frameHeight = frame.bottom - frame.top;
  const int mostWidth = workWidth * kWorkAreaPercent / 100 - frameWidth;
  const int mostHeight = workHeight * kWorkAreaPercent / 100 - frameHeight;
  // The picture's own size, reduced as a whole to fit.
  double width = shown_.decoded.width, height = shown_.decoded.height;
  if (width > 0 && height > 0) {
    const double reduce = std::min({1.0, mostWidth / width, mostHeight / height});
    width *= reduce;
    height *= reduce;
  }
  // The least size is at 96 DPI: it must hold the key list, whose font grows with the DPI.
  HDC screen = GetDC(window_);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(window_, screen);
  const int leastWidth = MulDiv(kLeastClientWidth, dpi, 96), leastHeight = MulDiv(kLeastClientHeight, dpi, 96);
  const int clientWidth = std::clamp(static_cast<int>(width), std::min(leastWidth, mostWidth), mostWidth);
  const int clientHeight = std::clamp(static_cast<int>(height), std::min(leastHeight, mostHeight), mostHeight);
  const int outerWidth = clientWidth + frameWidth, outerHeight = clientHeight + frameHeight;
  SetWindowPos(window_, nullptr, work.left + (workWidth - outerWidth) / 2, work.top + (workHeight - outerHeight) / 2,
               outerWidth, outerHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Viewer::StopThumbnails() {
  if (maker_ != nullptr) maker_->Stop(kLoaderStopWaitMs);
  maker_.reset();
  ++albumGeneration_;
  MSG left;
  while (PeekMessageW(&left, window_, kThumbnailMade, kThumbnailMade, PM_REMOVE)) {
    delete reinterpret_cast<ThumbnailReady*>(left.lParam);
  }
  thumbnails_.clear();
}

void Viewer::ShowAlbum() {
  album_ = true;
  if (IsWindowVisible(keys_)) ToggleKeys();
  if (askingOther_) HideEntry();
  ShowWindow(notice_, SW_HIDE);
  grid_.SetCount(folder_.paths.size());
  grid_.Reveal(folder_.current);
  if (maker_ == nullptr) {
    // Made once a session (until the lock), with every key given so far.
    thumbnails_.clear();
    thumbnails_.resize(folder_.paths.size());
    std::vector<std::shared_ptr<ViewKey>> keys{key_};
    keys.insert(keys.end(), otherKeys_.begin(), otherKeys_.end());
    maker_ = std::make_unique<AlbumThumbnails>(window_, kThumbnailMade, albumGeneration_, folder_.paths, keys,
                                               AlbumGrid::kThumbWidth, AlbumGrid::kThumbHeight, grid_.FirstVisible());
  }
  Choose(folder_.current);
}

void Viewer::LeaveAlbum(size_t index) {
  album_ = false;
  Show(index);
  Refresh();
}

void Viewer::Choose(size_t index) {
  chosen_ = index;
  grid_.Reveal(index);
  UpdateTitle();
  InvalidateRect(window_, nullptr, FALSE);
}

void Viewer::AlbumKey(WPARAM key) {
  const size_t last = folder_.paths.size() - 1;
  switch (key) {
    case VK_ESCAPE:
      LeaveAlbum(folder_.current);
      break;
    case VK_RETURN:
      LeaveAlbum(chosen_);
      break;
    case VK_LEFT:
      Choose(grid_.Move(chosen_, -1, 0));
      break;
    case VK_RIGHT:
      Choose(grid_.Move(chosen_, 1, 0));
      break;
    case VK_UP:
      Choose(grid_.Move(chosen_, 0, -1));
      break;
    case VK_DOWN:
      Choose(grid_.Move(chosen_, 0, 1));
      break;
    case VK_HOME:
      Choose(0);
      break;
    case VK_END:
      Choose(last);
      break;
    case VK_F1:
      OpenUserGuide(window_);
      break;
    default:
      break;
  }
}

void Viewer::PaintAlbum(HDC dc) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(240, 240, 240));
  const HGDIOBJ oldFont = SelectObject(dc, font_);
  RECT client;
  GetClientRect(window_, &client);
  for (size_t i = 0; i < folder_.paths.size(); ++i) {
    const CellBox box = grid_.Box(i);
    if (box.top + box.height < 0 || box.top > client.bottom) continue;
    RECT cell{box.left, box.top, box.left + box.width, box.top + box.height};
    if (i == chosen_) {
      RECT frame{cell.left - 4, cell.top - 4, cell.right + 4, cell.bottom + 4};
      const HBRUSH brush = CreateSolidBrush(kChosenFrameColour);
      FillRect(dc, &frame, brush);
      DeleteObject(brush);
      FillRect(dc, &cell, background_);
    }
    const Thumbnail* thumbnail = i < thumbnails_.size() ? thumbnails_[i].get() : nullptr;
    if (thumbnail == nullptr || thumbnail->pixels.Empty()) {
      // Not made yet, or nothing to show: a tile, with a word for why.
      const bool other = thumbnail != nullptr && thumbnail->content == ViewedContent::WrongPassword;
      const HBRUSH brush = CreateSolidBrush(thumbnail == nullptr ? kWaitingCellColour : kLockedCellColour);
      FillRect(dc, &cell, brush);
      DeleteObject(brush);
      if (other) {
        RECT text{cell.left, cell.bottom - 28, cell.right, cell.bottom};
        DrawTextW(dc, WideText(std::u16string(Words(Text::ViewOtherPasswordCell))), -1, &text,
                  DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
      }
      continue;
    }
    const BITMAPINFO info =
        TopDownBitmap(static_cast<LONG>(thumbnail->width), static_cast<LONG>(thumbnail->height), 32);
    const int left = box.left + (box.width - static_cast<int>(thumbnail->width)) / 2;
    const int top = box.top + (box.height - static_cast<int>(thumbnail->height)) / 2;
    SetDIBitsToDevice(dc, left, top, thumbnail->width, thumbnail->height, 0, 0, 0, thumbnail->height,
                      thumbnail->pixels.Data(), &info, DIB_RGB_COLORS);
    if (thumbnail->content == ViewedContent::Plain) {
      // Plain pictures as they are, marked in a corner.
      const std::u16string word(Words(Text::ViewPlainCell));
      SIZE extent{64, 26};
      GetTextExtentPoint32W(dc, WideText(word), static_cast<int>(word.size()), &extent);
      // As wide as the word in the user's language, within the thumbnail.
      const int markWidth = std::min<int>(static_cast<int>(thumbnail->width), std::max<int>(64, extent.cx + 12));
      RECT mark{left, top, left + markWidth, top + 26};
      FillRect(dc, &mark, background_);
      DrawTextW(dc, WideText(word), -1, &mark, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
  }
  SelectObject(dc, oldFont);
}

const DecodedPicture* Viewer::Reduced() {
  const DecodedPicture& picture = shown_.decoded;
  const double scale = geometry_.Scale();
  if (scale >= 1) return nullptr;
  const PicturePlacement place = geometry_.Place();
  const uint32_t width = std::max<uint32_t>(1, static_cast<uint32_t>(std::lround(place.width)));
  const uint32_t height = std::max<uint32_t>(1, static_cast<uint32_t>(std::lround(place.height)));
  if (width > picture.width || height > picture.height) return nullptr;
  if (!reduced_.pixels.Empty() && reduced_.width == width && reduced_.height == height) return &reduced_;
  reduced_ = DecodedPicture();
  // Zoomed in far beyond the window, the part in view is small: the system
  // stretches it, and no copy as large as the picture is made.
  RECT client;
  GetClientRect(window_, &client);
  if (uint64_t{width} * height > 4 * uint64_t(std::max<LONG>(client.right, 1)) * std::max<LONG>(client.bottom, 1)) {
    return nullptr;
  }
  const size_t stride = (size_t{width} * picture.bitsPerPixel / 8 + 3) / 4 * 4;
  try {
    reduced_.pixels = LockedBuffer(stride * height);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  ReduceByArea(picture.pixels.Data(), picture.width, picture.height, picture.bitsPerPixel / 8u, picture.stride,
               reduced_.pixels.Data(), width, height, stride);
  reduced_.width = width;
  reduced_.height = height;
  reduced_.bitsPerPixel = picture.bitsPerPixel;
  reduced_.stride = stride;
  return &reduced_;
}

void Viewer::StopLoading() {
  if (loader_ == nullptr) return;
  loader_->Stop(kLoaderStopWaitMs);
  loader_.reset();
  awaited_ = 0;
  MSG left;
  while (PeekMessageW(&left, window_, kPictureLoaded, kPictureLoaded, PM_REMOVE)) {
    delete reinterpret_cast<LoadedPicture*>(left.lParam);
  }
}

void Viewer::NoteInput(UINT message, LPARAM) {
  switch (message) {
    case WM_MOUSEMOVE: {
      POINT at{};
      GetCursorPos(&at);
      pointerMoved_ = at.x != lastCursor_.x || at.y != lastCursor_.y;
      if (!pointerMoved_) return;
      lastCursor_ = at;
      break;
    }
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_MOUSEWHEEL:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      break;
    default:
      return;
  }
  lastInput_ = GetTickCount64();
}

// Everything the picture and the key left in memory is wiped; the folder's
// list and the place in it stay, so the password brings the same picture
// back.
void Viewer::Lock() {
  locked_ = true;
  StopLoading();
  shown_ = PictureOnScreen();
  StopThumbnails();
  album_ = false;
  ShowWindow(albumButton_, SW_HIDE);
  ForgetKeys();
  askingOther_ = false;
  if (IsWindowVisible(keys_)) ToggleKeys();
  Refresh();
  SetWindowTextW(notice_, WideText(std::u16string(Words(Text::ViewLockedNotice))));
  ShowWindow(notice_, SW_SHOW);
  ShowWindow(entry_, SW_SHOW);
  SetFocus(entry_);
}

std::u16string Viewer::TakeTyped() {
  const int length = GetWindowTextLengthW(entry_);
  std::wstring typed(static_cast<size_t>(length) + 1, L'\0');
  typed.resize(static_cast<size_t>(GetWindowTextW(entry_, typed.data(), length + 1)));
  SetWindowTextW(entry_, L"");
  std::u16string password(typed.begin(), typed.end());
  SecureWipe(typed);
  return password;
}

void Viewer::HideEntry() {
  askingOther_ = false;
  SetWindowTextW(entry_, L"");
  ShowWindow(entry_, SW_HIDE);
  SetFocus(window_);
}

void Viewer::ForgetKeys() {
  key_->Forget();
  for (const auto& key : otherKeys_) key->Forget();
  otherKeys_.clear();
}

void Viewer::AskOtherPassword() {
  askingOther_ = true;
  SetWindowTextW(notice_, WideText(std::u16string(Words(Text::ViewOtherPasswordPrompt))));
  ShowWindow(notice_, SW_SHOW);
  ShowWindow(entry_, SW_SHOW);
  SetFocus(entry_);
}

void Viewer::TryOtherPassword() {
  std::u16string password = TakeTyped();
  ScopeExit wipe([&password]() noexcept { SecureWipe(password); });
  if (password.empty()) return;
  // Tried on this picture alone; kept once it opens it.
  awaited_ = ++lastTicket_;
  loader_->Request(folder_.paths[folder_.current], awaited_, std::make_shared<ViewKey>(password));
}

void Viewer::TryUnlock() {
  std::u16string password = TakeTyped();
  ScopeExit wipe([&password]() noexcept { SecureWipe(password); });
  if (password.empty()) return;
  auto key = std::make_shared<ViewKey>(password);
  if (!key->SamePasswordAs(*key_)) {
    Say(Words(Text::ViewWrongPassword));
    return;
  }
  key_ = std::move(key);
  loader_ = std::make_unique<PictureLoader>(window_, kPictureLoaded, key_);
  locked_ = false;
  lastInput_ = GetTickCount64();
  ShowWindow(entry_, SW_HIDE);
  SetFocus(window_);
  awaited_ = ++lastTicket_;
  loader_->Request(folder_.paths[folder_.current], awaited_);
  Refresh();
}

bool Viewer::EntryKey(WPARAM key) {
  if (key == VK_RETURN) {
    if (locked_) {
      TryUnlock();
    } else if (askingOther_) {
      TryOtherPassword();
    }
    return true;
  }
  if (key == VK_ESCAPE) {
    if (locked_) {
      DestroyWindow(window_);
    } else {
      // Back to the picture's notice.
      HideEntry();
      Refresh();
    }
    return true;
  }
  return false;
}

void Viewer::Show(size_t index) {
  if (index == folder_.current) return;
  if (askingOther_) HideEntry();
  folder_.current = index;
  // The picture left is wiped before the next is read.
  shown_ = PictureOnScreen();
  awaited_ = ++lastTicket_;
  loader_->Request(folder_.paths[index], awaited_);
  Refresh();
}

void Viewer::Loaded(std::unique_ptr<LoadedPicture> loaded) {
  // One overtaken by a later walk is wiped as it goes.
  if (loaded->ticket != awaited_) return;
  awaited_ = 0;
  if (firstPending_) {
    FirstLoaded(std::move(loaded->picture));
    return;
  }
  if (loaded->ownKey) {
    if (loaded->picture.content == ViewedContent::WrongPassword) {
      // The entry stays for another try.
      Say(Words(Text::ViewWrongPassword));
      SetFocus(entry_);
      return;
    }
    HideEntry();
    otherKeys_.push_back(loaded->ownKey);
    loader_->AddKey(loaded->ownKey);
  }
  shown_ = std::move(loaded->picture);
  Refresh();
}

void Viewer::UpdateTitle() {
  if (locked_) {
    SetWindowTextW(window_, WideText(std::u16string(Words(Text::ViewLockedTitle))));
    return;
  }
  ViewTitleParts parts;
  const size_t index = album_ ? chosen_ : folder_.current;
  parts.name = FileNameOf(folder_.paths[index]);
  parts.place = index + 1;
  parts.count = folder_.paths.size();
  if (!album_) {
    parts.plain = shown_.content == ViewedContent::Plain;
    if (!shown_.decoded.pixels.Empty()) parts.scale = geometry_.Scale();
  }
  const std::u16string shownTitle = ViewTitle(parts);
  const std::wstring title = WideText(album_ ? ::Say<Text::ViewAlbumTitle>(shownTitle) : shownTitle);
  // Set only when it changes: a resize asks for it often.
  wchar_t now[512] = L"";
  GetWindowTextW(window_, now, 512);
  if (title != now) SetWindowTextW(window_, title.c_str());
}

void Viewer::Refresh() {
  reduced_ = DecodedPicture();
  const bool showing = !shown_.decoded.pixels.Empty();
  geometry_.SetPicture(shown_.decoded.width, shown_.decoded.height);
  const std::u16string problem =
      shown_.content == ViewedContent::WrongPassword ? std::u16string(Words(Text::ViewAskOtherPassword))
                                                     : shown_.problem;
  SetWindowTextW(notice_, WideText(showing ? std::u16string() : problem));
  ShowWindow(notice_, showing || awaited_ != 0 ? SW_HIDE : SW_SHOW);
  // The arrow cursor comes back with the picture.
  SetCursor(LoadCursorW(nullptr, awaited_ != 0 ? IDC_APPSTARTING : IDC_ARROW));
  Layout();
  InvalidateRect(window_, nullptr, FALSE);
}

void Viewer::Layout() {
  RECT client;
  GetClientRect(window_, &client);
  geometry_.SetClient(client.right, client.bottom);
  grid_.SetClient(client.right, client.bottom);
  MoveWindow(albumButton_, std::max(0, static_cast<int>(client.right) - 104), 8, 96, 28, TRUE);
  const int margin = 24;
  const int inner = std::max(0, static_cast<int>(client.right) - 2 * margin);
  MoveWindow(notice_, margin, client.bottom / 2 - 40, inner, 80, TRUE);
  MoveWindow(status_, margin, std::max(0, static_cast<int>(client.bottom) - 60), inner, 40, TRUE);
  MoveWindow(keys_, margin, margin, inner, std::max(0, static_cast<int>(client.bottom) - 2 * margin), TRUE);
  const int entryWidth = std::min(inner, 320);
  MoveWindow(entry_, (client.right - entryWidth) / 2, client.bottom / 2 + 48, entryWidth, 32, TRUE);
  UpdateTitle();
  InvalidateRect(window_, nullptr, FALSE);
}

// Drawn off screen and copied, so nothing flickers; the copy's pixels are
// locked and wiped like the picture's.
void Viewer::Paint(HDC target) {
  RECT client;
  GetClientRect(window_, &client);
  const int width = std::max<LONG>(client.right, 1), height = std::max<LONG>(client.bottom, 1);
  const BITMAPINFO info = TopDownBitmap(width, height, 32);
  void* bits = nullptr;
  const HBITMAP canvas = CreateDIBSection(target, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (canvas == nullptr) {
    FillRect(target, &client, background_);
    return;
  }
  const size_t canvasBytes = size_t{static_cast<unsigned>(width)} * static_cast<unsigned>(height) * 4;
  const bool locked = VirtualLock(bits, canvasBytes) != FALSE;
  const HDC dc = CreateCompatibleDC(target);
  const HGDIOBJ old = SelectObject(dc, canvas);
  const RECT all{0, 0, width, height};
  FillRect(dc, &all, background_);
  if (album_) {
    PaintAlbum(dc);
  } else {
    PaintPicture(dc);
  }
  BitBlt(target, 0, 0, width, height, dc, 0, 0, SRCCOPY);
  GdiFlush();
  SecureZero(bits, canvasBytes);
  if (locked) VirtualUnlock(bits, canvasBytes);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(canvas);
}

void Viewer::PaintPicture(HDC dc) {
  const DecodedPicture& picture = shown_.decoded;
  if (picture.pixels.Empty()) return;
  if (const DecodedPicture* reduced = Reduced()) {
    const PicturePlacement place = geometry_.Place();
    const BITMAPINFO source =
        TopDownBitmap(static_cast<LONG>(reduced->width), static_cast<LONG>(reduced->height), reduced->bitsPerPixel);
    SetDIBitsToDevice(dc, static_cast<int>(std::lround(place.left)), static_cast<int>(std::lround(place.top)),
                      reduced->width, reduced->height, 0, 0, 0, reduced->height, reduced->pixels.Data(), &source,
                      DIB_RGB_COLORS);
    return;
  }
  const VisiblePart part = geometry_.Visible();
  if (part.Empty()) return;
  // The rows shown are passed as a bitmap of their own, starting at its
  // first row: the source rectangle then needs no row offset, whose
  // direction in a top-down bitmap the documentation leaves unsaid.
  const int rows = part.sourceBottom - part.sourceTop;
  const BITMAPINFO source = TopDownBitmap(static_cast<LONG>(picture.width), rows, picture.bitsPerPixel);
  // Halftone averages the pixels a reduction merges; an enlargement shows
  // them as squares.
  SetStretchBltMode(dc, geometry_.Scale() < 1 ? HALFTONE : COLORONCOLOR);
  SetBrushOrgEx(dc, 0, 0, nullptr);
  StretchDIBits(dc, part.destLeft, part.destTop, part.destRight - part.destLeft, part.destBottom - part.destTop,
                part.sourceLeft, 0, part.sourceRight - part.sourceLeft, rows,
                picture.pixels.Data() + size_t(part.sourceTop) * picture.stride, &source, DIB_RGB_COLORS, SRCCOPY);
}
}  // namespace

bool OpenViewer(const std::u16string& path, std::shared_ptr<ViewKey> key, FirstPicture first,
                FirstPictureRefused refused, std::function<void()> shown) {
  auto viewer = std::make_unique<Viewer>(path, key, first, std::move(refused));
  viewer->OnShown(std::move(shown));
  if (!viewer->Create()) {
    key->Forget();
    return false;
  }
  viewer.release();
  return true;
}
