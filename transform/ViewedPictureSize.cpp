#include "transform/ViewedPictureSize.h"

#include <cstring>

#include "transform/JpegSegments.h"

namespace {
uint32_t Big16(const uint8_t* p) { return uint32_t{p[0]} << 8 | p[1]; }
uint32_t Big32(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }
uint32_t Little16(const uint8_t* p) { return uint32_t{p[1]} << 8 | p[0]; }
uint32_t Little32(const uint8_t* p) {
  return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

std::optional<PictureDimensions> Sized(uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) return std::nullopt;
  return PictureDimensions{width, height};
}

// The start-of-frame markers: C0-CF but for C4 (Huffman tables), C8
// (reserved) and CC (arithmetic conditioning).
bool IsStartOfFrame(uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<PictureDimensions> JpegDimensions(const uint8_t* bytes, size_t size) {
  const std::optional<JpegSegment> frame =
      FindJpegSegment(bytes, size, [](const JpegSegment& segment) { return IsStartOfFrame(segment.marker); });
  // Precision, height, width.
  if (!frame || frame->size < 6) return std::nullopt;
  return Sized(Big16(frame->body + 3), Big16(frame->body + 1));
}

std::optional<PictureDimensions> PngDimensions(const uint8_t* bytes, size_t size) {
  // Signature, then the first chunk, which must be IHDR: length, type,
  // width, height.
  if (size < 8 + 16 || std::memcmp(bytes + 12, "IHDR", 4) != 0 || Big32(bytes + 8) < 8) return std::nullopt;
  const uint32_t width = Big32(bytes + 16), height = Big32(bytes + 20);
  // The format allows no more than 2^31 - 1 either way.
  if (width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return std::nullopt;
  return Sized(width, height);
}

std::optional<PictureDimensions> BmpDimensions(const uint8_t* bytes, size_t size) {
  if (size < 18) return std::nullopt;
  const uint32_t headerSize = Little32(bytes + 14);
  if (headerSize == 12) {
    // The old core header: unsigned 16-bit sides.
    if (size < 14 + 12) return std::nullopt;
    return Sized(Little16(bytes + 18), Little16(bytes + 20));
  }
  if (headerSize < 16 || size < 14 + 12) return std::nullopt;
  const int32_t width = static_cast<int32_t>(Little32(bytes + 18));
  const int32_t height = static_cast<int32_t>(Little32(bytes + 22));
  // A negative height is a picture stored top down; a negative width is
  // none at all.
  if (width <= 0 || height == INT32_MIN) return std::nullopt;
  return Sized(static_cast<uint32_t>(width), static_cast<uint32_t>(height < 0 ? -height : height));
}
}  // namespace

std::optional<PictureDimensions> ReadPictureDimensions(const uint8_t* bytes, size_t size) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes == nullptr) return std::nullopt;
  if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) return JpegDimensions(bytes, size);
  if (size >= 8 && std::memcmp(bytes, kPng, 8) == 0) return PngDimensions(bytes, size);
  if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return BmpDimensions(bytes, size);
  return std::nullopt;
}

uint64_t DecodingBytes(PictureDimensions dimensions) {
  // Both sides are below 2^32, so the pixel count fits; eight bytes each
  // may not.
  const uint64_t pixels = uint64_t{dimensions.width} * dimensions.height;
  if (pixels > UINT64_MAX / 8) return UINT64_MAX;
  return pixels * 4 * 2;
}

bool DecodingFits(PictureDimensions dimensions, uint64_t availableBytes) {
  const uint64_t pixels = uint64_t{dimensions.width} * dimensions.height;
  if (pixels == 0 || pixels > kMaxDecodedPixels) return false;
  return DecodingBytes(dimensions) <= availableBytes / 2;
}
