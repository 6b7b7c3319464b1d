#include "ui/ViewerWindow.h"

#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "crypto/SecureZero.h"
#include "platform/runtime/ScopeExit.h"
#include "platform/runtime/WideText.h"
#include "transform/FolderPictures.h"
#include "ui/ViewGeometry.h"

namespace {
constexpr wchar_t kWindowClass[] = L"VornikViewer";
constexpr char16_t kProgramName[] = u"Vornik精灵";
constexpr char16_t kPlainMark[] = u"（未加密）";
// Found by these names from outside, as every form of the program is.
constexpr wchar_t kNameProperty[] = L"ComponentName";
constexpr wchar_t kFormName[] = L"FormViewer";
constexpr wchar_t kNoticeName[] = L"lblNotice";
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
  Viewer(const std::u16string& path, std::shared_ptr<ViewKey> key, PictureOnScreen first)
      : key_(std::move(key)), folder_(FolderPicturesAround(path)), shown_(std::move(first)) {}

  bool Create();

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  void Show(size_t index);
  void Loaded(std::unique_ptr<LoadedPicture> loaded);
  void Refresh();
  void Paint(HDC target);
  void Layout();
  void OnKey(WPARAM key);
  void OnChar(wchar_t character);
  // The notice's text at the window's DPI.
  void SetNoticeFont(int dpi);

  std::shared_ptr<ViewKey> key_;
  FolderPictureList folder_;
  PictureOnScreen shown_;
  std::unique_ptr<PictureLoader> loader_;
  // The load the window waits for; 0 for none.
  uint64_t awaited_ = 0;
  uint64_t lastTicket_ = 0;
  ViewGeometry geometry_;
  HWND window_ = nullptr;
  HWND notice_ = nullptr;
  HFONT font_ = nullptr;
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
  RegisterClassExW(&windowClass);
  background_ = CreateSolidBrush(RGB((kViewBackground >> 16) & 0xFF, (kViewBackground >> 8) & 0xFF,
                                     kViewBackground & 0xFF));
  // Most of the work area, smaller for a small picture.
  RECT work{0, 0, 1024, 768};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int width = std::max(640, static_cast<int>((work.right - work.left) * 4 / 5));
  const int height = std::max(480, static_cast<int>((work.bottom - work.top) * 4 / 5));
  window_ = CreateWindowExW(0, kWindowClass, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                            CW_USEDEFAULT, width, height, nullptr, nullptr, instance, this);
  if (window_ == nullptr) return false;
  loader_ = std::make_unique<PictureLoader>(window_, kPictureLoaded, key_);
  NameWindow(window_, kFormName);
  notice_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_CENTER | SS_NOPREFIX, 0, 0, 0, 0, window_, nullptr,
                            instance, nullptr);
  NameWindow(notice_, kNoticeName);
  const HDC screen = GetDC(window_);
  SetNoticeFont(GetDeviceCaps(screen, LOGPIXELSY));
  ReleaseDC(window_, screen);
  Refresh();
  ShowWindow(window_, SW_SHOWNORMAL);
  SetForegroundWindow(window_);
  return true;
}

LRESULT CALLBACK Viewer::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* viewer = static_cast<Viewer*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    viewer->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(viewer));
  }
  auto* viewer = reinterpret_cast<Viewer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (viewer == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  // No exception crosses into the system.
  try {
    return viewer->Handle(message, wParam, lParam);
  } catch (...) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
}

LRESULT Viewer::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      Layout();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC dc = BeginPaint(window_, &paint);
      Paint(dc);
      EndPaint(window_, &paint);
      return 0;
    }
    case WM_CTLCOLORSTATIC:
      SetTextColor(reinterpret_cast<HDC>(wParam), RGB(240, 240, 240));
      SetBkColor(reinterpret_cast<HDC>(wParam), RGB((kViewBackground >> 16) & 0xFF,
                                                    (kViewBackground >> 8) & 0xFF, kViewBackground & 0xFF));
      return reinterpret_cast<LRESULT>(background_);
    case WM_KEYDOWN:
      OnKey(wParam);
      return 0;
    case WM_CHAR:
      OnChar(static_cast<wchar_t>(wParam));
      return 0;
    case WM_MOUSEWHEEL:
      if (GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL) {
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(window_, &at);
        const double notches = GET_WHEEL_DELTA_WPARAM(wParam) / static_cast<double>(WHEEL_DELTA);
        geometry_.ZoomBy(std::pow(kWheelZoomStep, notches), at.x, at.y);
        InvalidateRect(window_, nullptr, FALSE);
      }
      return 0;
    case WM_LBUTTONDOWN:
      dragging_ = true;
      dragFrom_ = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      SetCapture(window_);
      return 0;
    case WM_MOUSEMOVE:
      if (dragging_) {
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        geometry_.PanBy(at.x - dragFrom_.x, at.y - dragFrom_.y);
        dragFrom_ = at;
        InvalidateRect(window_, nullptr, FALSE);
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      dragging_ = false;
      if (message == WM_LBUTTONUP) ReleaseCapture();
      return 0;
    case WM_DPICHANGED: {
      SetNoticeFont(HIWORD(wParam));
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case kPictureLoaded:
      Loaded(std::unique_ptr<LoadedPicture>(reinterpret_cast<LoadedPicture*>(lParam)));
      return 0;
    case WM_DESTROY: {
      // The picture goes with the window, and so does any posted but not
      // yet taken.
      loader_->Stop(kLoaderStopWaitMs);
      MSG left;
      while (PeekMessageW(&left, window_, kPictureLoaded, kPictureLoaded, PM_REMOVE)) {
        delete reinterpret_cast<LoadedPicture*>(left.lParam);
      }
      shown_ = PictureOnScreen();
      UnnameWindow(notice_);
      UnnameWindow(window_);
      DeleteObject(font_);
      DeleteObject(background_);
      PostQuitMessage(0);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void Viewer::SetNoticeFont(int dpi) {
  const HFONT font = CreateFontW(-MulDiv(kNoticeTextSize, dpi, 96), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                 DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                                 DEFAULT_PITCH, L"Microsoft YaHei UI");
  SendMessageW(notice_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  if (font_ != nullptr) DeleteObject(font_);
  font_ = font;
}

void Viewer::OnKey(WPARAM key) {
  const size_t last = folder_.paths.size() - 1;
  switch (key) {
    case VK_ESCAPE:
      DestroyWindow(window_);
      break;
    case VK_LEFT:
    case VK_PRIOR:
      if (folder_.current > 0) Show(folder_.current - 1);
      break;
    case VK_RIGHT:
    case VK_NEXT:
      if (folder_.current < last) Show(folder_.current + 1);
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
    default:
      return;
  }
  InvalidateRect(window_, nullptr, FALSE);
}

void Viewer::Show(size_t index) {
  if (index == folder_.current) return;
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
  shown_ = std::move(loaded->picture);
  Refresh();
}

void Viewer::Refresh() {
  std::u16string title = FileNameOf(folder_.paths[folder_.current]);
  if (shown_.content == ViewedContent::Plain) title += kPlainMark;
  SetWindowTextW(window_, WideText(title + u" - " + kProgramName));
  const bool showing = !shown_.decoded.pixels.Empty();
  geometry_.SetPicture(shown_.decoded.width, shown_.decoded.height);
  SetWindowTextW(notice_, WideText(showing ? std::u16string() : shown_.problem));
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
  const int margin = 24;
  MoveWindow(notice_, margin, client.bottom / 2 - 40, std::max(0, static_cast<int>(client.right) - 2 * margin), 80,
             TRUE);
  InvalidateRect(window_, nullptr, FALSE);
}

// Drawn off screen and copied, so nothing flickers; the copy's pixels are
// locked and wiped like the picture's.
void Viewer::Paint(HDC target) {
  RECT client;
  GetClientRect(window_, &client);
  const int width = std::max<LONG>(client.right, 1), height = std::max<LONG>(client.bottom, 1);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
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
  const DecodedPicture& picture = shown_.decoded;
  if (!picture.pixels.Empty()) {
    const PicturePlacement place = geometry_.Place();
    const double scale = geometry_.Scale();
    // Only the part of the picture that is in the window is scaled.
    const double visibleLeft = std::max(0.0, -place.left / scale);
    const double visibleTop = std::max(0.0, -place.top / scale);
    const double visibleRight = std::min<double>(picture.width, (width - place.left) / scale);
    const double visibleBottom = std::min<double>(picture.height, (height - place.top) / scale);
    const int sourceLeft = static_cast<int>(std::floor(visibleLeft));
    const int sourceTop = static_cast<int>(std::floor(visibleTop));
    const int sourceRight = static_cast<int>(std::ceil(visibleRight));
    const int sourceBottom = static_cast<int>(std::ceil(visibleBottom));
    if (sourceRight > sourceLeft && sourceBottom > sourceTop) {
      const int destLeft = static_cast<int>(std::lround(place.left + sourceLeft * scale));
      const int destTop = static_cast<int>(std::lround(place.top + sourceTop * scale));
      const int destRight = static_cast<int>(std::lround(place.left + sourceRight * scale));
      const int destBottom = static_cast<int>(std::lround(place.top + sourceBottom * scale));
      // The rows shown are passed as a bitmap of their own, starting at its
      // first row: the source rectangle then needs no row offset, whose
      // direction in a top-down bitmap the documentation leaves unsaid.
      const int rows = sourceBottom - sourceTop;
      BITMAPINFO source{};
      source.bmiHeader.biSize = sizeof source.bmiHeader;
      source.bmiHeader.biWidth = static_cast<LONG>(picture.width);
      source.bmiHeader.biHeight = -rows;
      source.bmiHeader.biPlanes = 1;
      source.bmiHeader.biBitCount = picture.bitsPerPixel;
      source.bmiHeader.biCompression = BI_RGB;
      // Halftone averages the pixels a reduction merges; an enlargement
      // shows them as squares.
      SetStretchBltMode(dc, scale < 1 ? HALFTONE : COLORONCOLOR);
      SetBrushOrgEx(dc, 0, 0, nullptr);
      StretchDIBits(dc, destLeft, destTop, destRight - destLeft, destBottom - destTop, sourceLeft, 0,
                    sourceRight - sourceLeft, rows, picture.pixels.Data() + size_t(sourceTop) * picture.stride,
                    &source, DIB_RGB_COLORS, SRCCOPY);
    }
  }
  BitBlt(target, 0, 0, width, height, dc, 0, 0, SRCCOPY);
  GdiFlush();
  SecureZero(bits, canvasBytes);
  if (locked) VirtualUnlock(bits, canvasBytes);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(canvas);
}
}  // namespace

int RunViewer(const std::u16string& path, std::unique_ptr<ViewKey> key, PictureOnScreen first) {
  std::shared_ptr<ViewKey> shared(std::move(key));
  // The key is wiped on the way out even while a load held by a stalled disk
  // still refers to it.
  ScopeExit forget([&shared]() noexcept { shared->Forget(); });
  auto viewer = std::make_unique<Viewer>(path, shared, std::move(first));
  if (!viewer->Create()) return 1;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
