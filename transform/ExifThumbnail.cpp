#include "transform/ExifThumbnail.h"

#include "transform/JpegSegments.h"
#include "transform/PictureOrientation.h"

namespace {
constexpr uint16_t kThumbnailOffsetTag = 0x0201;  // JPEGInterchangeFormat
constexpr uint16_t kThumbnailLengthTag = 0x0202;  // JPEGInterchangeFormatLength
constexpr uint16_t kShortType = 3, kLongType = 4;

// The thumbnail's offset and length, relative to the TIFF header, from IFD1.
std::optional<ExifThumbnailPlace> TiffThumbnail(const TiffBytes& tiff) {
  const size_t size = tiff.Size();
  // IFD0, whose link after its entries leads to IFD1.
  const uint64_t ifd0 = tiff.FirstIfd();
  if (ifd0 + 2 > size) return std::nullopt;
  const uint64_t link = ifd0 + 2 + uint64_t{tiff.Read16(ifd0)} * 12;
  if (link + 4 > size) return std::nullopt;
  const uint64_t ifd1 = tiff.Read32(link);
  if (ifd1 == 0 || ifd1 + 2 > size) return std::nullopt;
  const uint32_t count = tiff.Read16(ifd1);
  uint64_t offset = 0, length = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t entry = ifd1 + 2 + uint64_t{i} * 12;
    if (entry + 12 > size) return std::nullopt;
    const uint32_t tag = tiff.Read16(entry), type = tiff.Read16(entry + 2);
    if (tag != kThumbnailOffsetTag && tag != kThumbnailLengthTag) continue;
    // Written as a LONG; a SHORT is read too, in the first two bytes.
    uint64_t value;
    if (type == kLongType) {
      value = tiff.Read32(entry + 8);
    } else if (type == kShortType) {
      value = tiff.Read16(entry + 8);
    } else {
      return std::nullopt;
    }
    (tag == kThumbnailOffsetTag ? offset : length) = value;
  }
  // A JPEG of its own at least: SOI, something, EOI.
  if (offset == 0 || length < 4 || offset + length > size) return std::nullopt;
  const uint8_t* thumbnail = tiff.Data() + static_cast<size_t>(offset);
  if (thumbnail[0] != 0xFF || thumbnail[1] != 0xD8) return std::nullopt;
  return ExifThumbnailPlace{static_cast<size_t>(offset), static_cast<size_t>(length), 1};
}
}  // namespace

std::optional<ExifThumbnailPlace> FindExifThumbnail(const uint8_t* bytes, size_t size) {
  const std::optional<TiffBytes> tiff = JpegExifTiff(bytes, size);
  if (!tiff) return std::nullopt;
  std::optional<ExifThumbnailPlace> place = TiffThumbnail(*tiff);
  if (!place) return std::nullopt;
  place->offset += static_cast<size_t>(tiff->Data() - bytes);
  place->orientation = JpegExifOrientation(bytes, size);
  return place;
}
