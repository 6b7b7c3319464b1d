#include "transform/PictureKinds.h"

#include <algorithm>
#include <cstring>

#include "platform/runtime/PathText.h"

namespace {
// Start of the byte after the first tag in [first, last]; positions whose tag
// would run past the end of the image do not match.
template <size_t N>
int32_t FindAfterTag(const uint8_t* image, int64_t size, int64_t first, int64_t last,
                     const uint8_t (&tag)[N]) {
  const int64_t end = std::min(last, size - static_cast<int64_t>(N));
  for (int64_t p = first; p <= end; ++p) {
    if (std::memcmp(image + p, tag, N) == 0) return static_cast<int32_t>(p + N);
  }
  return 0;
}

PayloadRegion BmpRegion(const uint8_t*, int64_t) {
  constexpr int32_t kHeaderSize = 54;  // file header and information header
  return {kHeaderSize, 0};
}

PayloadRegion JpgRegion(const uint8_t* image, int64_t size) {
  // A baseline start-of-scan header ends with spectral selection 0..63 and
  // successive approximation 0; encoders put it within this window.
  constexpr uint8_t kScanTag[] = {0x00, 0x3F, 0x00};
  constexpr int64_t kFirstPosition = 609;
  constexpr int64_t kLastPosition = 709;
  constexpr int32_t kEndOfImageMarker = 2;
  return {FindAfterTag(image, size, kFirstPosition, kLastPosition, kScanTag), kEndOfImageMarker};
}

PayloadRegion PngRegion(const uint8_t* image, int64_t size) {
  // The first data chunk's bytes follow its type; the signature is 8 bytes.
  constexpr uint8_t kDataTag[] = {'I', 'D', 'A', 'T'};
  constexpr int64_t kFirstPosition = 8;
  constexpr int64_t kLastPosition = 1031;
  constexpr int32_t kEndChunk = 12;
  return {FindAfterTag(image, size, kFirstPosition, kLastPosition, kDataTag), kEndChunk};
}

template <typename Field>
const PictureKind* FindKind(std::u16string_view value, Field field) {
  for (const PictureKind& kind : PictureKinds) {
    if (kind.*field == value) return &kind;
  }
  return nullptr;
}
}  // namespace

const std::array<PictureKind, 3> PictureKinds = {{
    {u"Bmp", u"bmp", BmpRegion, u"Paint.Picture"},
    {u"Jpg", u"jpg", JpgRegion, u"jpegfile"},
    {u"Png", u"png", PngRegion, u""},
}};

const PictureKind* FindPictureKindByTypeKey(std::u16string_view typeKey) {
  return FindKind(typeKey, &PictureKind::typeKey);
}

const PictureKind* FindPictureKindByCaption(std::u16string_view caption) {
  return FindKind(caption, &PictureKind::caption);
}

std::u16string TypeKeyOf(const std::u16string& path) {
  const std::u16string extension = AsciiLowerCase(ExtractFileExt(path));
  return extension.empty() ? extension : extension.substr(1);
}

bool IsUnsupportedType(const std::u16string& typeKey) {
  return FindPictureKindByTypeKey(typeKey) == nullptr;
}

PayloadRegion FindPayloadRegion(const uint8_t* image, int64_t size, const std::u16string& typeKey) {
  const PictureKind* kind = FindPictureKindByTypeKey(typeKey);
  return kind != nullptr ? kind->findRegion(image, size) : PayloadRegion{};
}
