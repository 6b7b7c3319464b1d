#include "platform/controls/Image.h"

#include "platform/components/ComponentTree.h"
#include "platform/runtime/Exceptions.h"
#include "platform/controls/Form.h"

const TComponentClass TImage::Class{"TImage", &TControl::Class, CreateComponentOf<TImage>};

TImage::TImage(TComponent* owner) : TControl(owner) {}

void TImage::ReadProperty(ComponentReader& reader, const std::string& name,
                          const ComponentValue& value) {
  if (name == "Picture.Data") {
    const std::string& bytes = value.AsBytes();
    // A BMP file: file header, then an information header of at least 40 bytes.
    if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0) {
      throw EReadError(u"The picture is not a BMP file");
    }
    BITMAPFILEHEADER file;
    BITMAPINFOHEADER info;
    memcpy(&file, bytes.data(), sizeof file);
    memcpy(&info, bytes.data() + sizeof file, sizeof info);
    const int64_t height = info.biHeight < 0 ? -int64_t{info.biHeight} : info.biHeight;
    const int64_t stride = ((int64_t{info.biWidth} * info.biBitCount + 31) / 32) * 4;
    const bool plain = info.biCompression == BI_RGB && (info.biBitCount == 24 || info.biBitCount == 32);
    const auto needed = static_cast<uint64_t>(file.bfOffBits) + static_cast<uint64_t>(stride * height);
    if (!plain || info.biWidth <= 0 || needed > bytes.size()) {
      throw EReadError(u"The picture must be an uncompressed 24- or 32-bit BMP file");
    }
    bitmap_ = bytes;
  } else {
    TControl::ReadProperty(reader, name, value);
  }
}

void TImage::FillCreateParams(CreateParams& params) { params.className = kPanelWindowClass; }

LRESULT TImage::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) return 1;
  if (message != WM_PAINT) return TControl::WndProc(message, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(Handle(), &ps);
  RECT r;
  GetClientRect(Handle(), &r);
  FillRect(dc, &r, SolidBrush(Color()));
  if (!bitmap_.empty()) {
    BITMAPFILEHEADER file;
    memcpy(&file, bitmap_.data(), sizeof file);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(bitmap_.data() + sizeof file);
    if (file.bfOffBits < bitmap_.size()) {
      SetStretchBltMode(dc, HALFTONE);
      StretchDIBits(dc, 0, 0, r.right, r.bottom, 0, 0, info->bmiHeader.biWidth,
                    info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight,
                    bitmap_.data() + file.bfOffBits, info, DIB_RGB_COLORS, SRCCOPY);
    }
  }
  EndPaint(Handle(), &ps);
  return 0;
}
