#include "ui/PictureDecoding.h"

#include <windows.h>
#include <wincodec.h>

#include <algorithm>
#include <new>
#include <optional>

#include "platform/runtime/OwnedHandlesWin32.h"
#include "platform/runtime/SystemFunction.h"
#include "transform/PictureOrientation.h"
#include "transform/ViewedPicture.h"
#include "transform/ViewedPictureSize.h"
#include "text/UserTexts.h"

namespace {
DecodedPicture Problem(Text text) {
  DecodedPicture picture;
  picture.problem = Words(text);
  return picture;
}

// The EXIF orientation through WIC's metadata, or read from the bytes where
// WIC will not tell (Wine 8 answers "property not found" for a tag that is
// there). The two agree on Windows.
int OrientationOf(IWICBitmapFrameDecode* frame, const LockedBuffer& bytes, const GUID& container) {
  if (container != GUID_ContainerFormatJpeg) return 1;
  ComRef<IWICMetadataQueryReader> reader;
  if (SUCCEEDED(frame->GetMetadataQueryReader(reader.out()))) {
    PROPVARIANT value;
    PropVariantInit(&value);
    const HRESULT got = reader->GetMetadataByName(L"/app1/ifd/{ushort=274}", &value);
    const int orientation = SUCCEEDED(got) && value.vt == VT_UI2 ? value.uiVal : 0;
    SystemFunction<decltype(PropVariantClear)>(L"ole32.dll", "PropVariantClear")(&value);
    if (orientation >= 1 && orientation <= 8) return orientation;
  }
  return JpegExifOrientation(bytes.Data(), bytes.Size());
}

size_t StrideOf(uint32_t width, uint16_t bits) { return (size_t{width} * bits / 8 + 3) / 4 * 4; }

// Premultiplied pixels over the background, which leaves them opaque.
void OverBackground(uint8_t* pixels, size_t count) {
  const uint32_t back[3] = {kViewBackground & 0xFF, (kViewBackground >> 8) & 0xFF, (kViewBackground >> 16) & 0xFF};
  for (size_t i = 0; i < count; ++i) {
    uint8_t* p = pixels + i * 4;
    const uint32_t alpha = p[3];
    if (alpha == 255) continue;
    for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(p[c] + (back[c] * (255 - alpha) + 127) / 255);
    p[3] = 255;
  }
}

// The frame's pixels as the window paints them. A JPEG has no transparency:
// its decoder's own 24 bits a pixel are kept, a quarter less memory than 32
// and no conversion. The other kinds may be transparent and are laid over
// the background.
DecodedPicture CopiedPixels(IWICBitmapFrameDecode* frame, UINT width, UINT height, bool opaque) {
  const uint16_t bits = opaque ? 24 : 32;
  ComRef<IWICBitmapSource> converted;
  static const auto convert =
      SystemFunction<decltype(WICConvertBitmapSource)>(L"windowscodecs.dll", "WICConvertBitmapSource");
  if (FAILED(convert(opaque ? GUID_WICPixelFormat24bppBGR : GUID_WICPixelFormat32bppPBGRA, frame,
                     converted.out()))) {
    return Problem(Text::ViewUndecodable);
  }
  const size_t stride = StrideOf(width, bits);
  const size_t pixelBytes = stride * height;
  if (pixelBytes > MAXUINT) return Problem(Text::ViewTooLarge);
  DecodedPicture picture;
  picture.pixels = LockedBuffer(pixelBytes);
  if (FAILED(converted->CopyPixels(nullptr, static_cast<UINT>(stride), static_cast<UINT>(pixelBytes),
                                   picture.pixels.Data()))) {
    return Problem(Text::ViewUndecodable);
  }
  if (!opaque) OverBackground(picture.pixels.Data(), size_t{width} * height);
  picture.width = width;
  picture.height = height;
  picture.bitsPerPixel = bits;
  picture.stride = stride;
  return picture;
}

// Turned here rather than by WIC's flip-rotator, which Wine 8 does not
// implement for quarter turns (E_NOTIMPL); Windows would give the same.
void TurnUpright(DecodedPicture& picture, int orientation) {
  if (orientation == 1) return;
  const bool swaps = OrientationSwapsSides(orientation);
  const uint16_t bits = picture.bitsPerPixel;
  const size_t turnedStride = StrideOf(swaps ? picture.height : picture.width, bits);
  LockedBuffer turned(turnedStride * (swaps ? picture.width : picture.height));
  OrientPixels(picture.pixels.Data(), picture.width, picture.height, bits / 8, picture.stride, orientation,
               turned.Data(), turnedStride);
  picture.pixels = std::move(turned);
  picture.stride = turnedStride;
  if (swaps) std::swap(picture.width, picture.height);
}

DecodedPicture Decode(const LockedBuffer& bytes) {
  // Wine's JPEG decoder decodes the whole frame inside
  // CreateDecoderFromStream and overflows on a header claiming 60000 x
  // 60000; Windows' decodes later. Either way the size is judged first.
  const std::optional<PictureDimensions> claimed = ReadPictureDimensions(bytes.Data(), bytes.Size());
  if (!claimed) return Problem(Text::ViewUndecodable);
  if (!DecodingFits(*claimed, AvailableMemory())) return Problem(Text::ViewTooLarge);
  ComRef<IWICImagingFactory> factory;
  static const auto createInstance = SystemFunction<decltype(CoCreateInstance)>(L"ole32.dll", "CoCreateInstance");
  if (FAILED(createInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                            reinterpret_cast<void**>(factory.out())))) {
    return Problem(Text::ViewUndecodable);
  }
  ComRef<IWICStream> stream;
  if (FAILED(factory->CreateStream(stream.out())) ||
      FAILED(stream->InitializeFromMemory(bytes.Data(), static_cast<DWORD>(bytes.Size())))) {
    return Problem(Text::ViewUndecodable);
  }
  ComRef<IWICBitmapDecoder> decoder;
  ComRef<IWICBitmapFrameDecode> frame;
  GUID container{};
  if (FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              decoder.out())) ||
      FAILED(decoder->GetContainerFormat(&container)) || FAILED(decoder->GetFrame(0, frame.out()))) {
    return Problem(Text::ViewUndecodable);
  }
  UINT width = 0, height = 0;
  if (FAILED(frame->GetSize(&width, &height)) || width == 0 || height == 0) return Problem(Text::ViewUndecodable);
  // The decoder's own frame may already take its share of memory here, so
  // only the cap is checked again, for a size other than the header's.
  if (!DecodingFits({width, height}, UINT64_MAX)) return Problem(Text::ViewTooLarge);
  const bool opaque = container == GUID_ContainerFormatJpeg;
  DecodedPicture picture = CopiedPixels(frame.get(), width, height, opaque);
  if (picture.problem.empty()) TurnUpright(picture, OrientationOf(frame.get(), bytes, container));
  return picture;
}
}  // namespace

uint64_t AvailableMemory() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return 0;
  return std::min<uint64_t>(status.ullAvailPhys, status.ullAvailVirtual);
}

DecodedPicture DecodePicture(const LockedBuffer& bytes) {
  if (bytes.Size() > MAXDWORD) return Problem(Text::ViewTooLarge);
  try {
    return Decode(bytes);
  } catch (const std::bad_alloc&) {
    return Problem(Text::ViewTooLarge);
  }
}
