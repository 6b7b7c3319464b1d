#include "transform/ExifThumbnail.h"

#include <cstring>

#include "transform/PictureOrientation.h"

namespace {
constexpr uint16_t kThumbnailOffsetTag = 0x0201;  // JPEGInterchangeFormat
constexpr uint16_t kThumbnailLengthTag = 0x0202;  // JPEGInterchangeFormatLength
constexpr uint16_t kShortType = 3, kLongType = 4;

uint32_t Read16(const uint8_t* p, bool bigEndian) {
  return bigEndian ? uint32_t{p[0]} << 8 | p[1] : uint32_t{p[1]} << 8 | p[0];
}

uint32_t Read32(const uint8_t* p, bool bigEndian) {
  return bigEndian ? (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3])
                   : (uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
}

// The thumbnail's offset and length, relative to the TIFF header, from IFD1.
std::optional<ExifThumbnailPlace> TiffThumbnail(const uint8_t* tiff, size_t size) {
  if (size < 8) return std::nullopt;
  bool bigEndian;
  if (std::memcmp(tiff, "II*\0", 4) == 0) {
    bigEndian = false;
  } else if (std::memcmp(tiff, "MM\0*", 4) == 0) {
    bigEndian = true;
  } else {
    return std::nullopt;
  }
  // IFD0, whose link after its entries leads to IFD1.
  const uint64_t ifd0 = Read32(tiff + 4, bigEndian);
  if (ifd0 + 2 > size) return std::nullopt;
  const uint64_t link = ifd0 + 2 + uint64_t{Read16(tiff + ifd0, bigEndian)} * 12;
  if (link + 4 > size) return std::nullopt;
  const uint64_t ifd1 = Read32(tiff + link, bigEndian);
  if (ifd1 == 0 || ifd1 + 2 > size) return std::nullopt;
  const uint32_t count = Read16(tiff + ifd1, bigEndian);
  uint64_t offset = 0, length = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t entry = ifd1 + 2 + uint64_t{i} * 12;
    if (entry + 12 > size) return std::nullopt;
    const uint32_t tag = Read16(tiff + entry, bigEndian), type = Read16(tiff + entry + 2, bigEndian);
    if (tag != kThumbnailOffsetTag && tag != kThumbnailLengthTag) continue;
    // Written as a LONG; a SHORT is read too, in the first two bytes.
    uint64_t value;
    if (type == kLongType) {
      value = Read32(tiff + entry + 8, bigEndian);
    } else if (type == kShortType) {
      value = Read16(tiff + entry + 8, bigEndian);
    } else {
      return std::nullopt;
    }
    (tag == kThumbnailOffsetTag ? offset : length) = value;
  }
  // A JPEG of its own at least: SOI, something, EOI.
  if (offset == 0 || length < 4 || offset + length > size) return std::nullopt;
  if (tiff[offset] != 0xFF || tiff[offset + 1] != 0xD8) return std::nullopt;
  return ExifThumbnailPlace{static_cast<size_t>(offset), static_cast<size_t>(length), 1};
}
}  // namespace

std::optional<ExifThumbnailPlace> FindExifThumbnail(const uint8_t* bytes, size_t size) {
  if (bytes == nullptr || size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return std::nullopt;
  size_t at = 2;
  for (;;) {
    if (at >= size || bytes[at] != 0xFF) return std::nullopt;
    while (at < size && bytes[at] == 0xFF) ++at;
    if (at >= size) return std::nullopt;
    const uint8_t marker = bytes[at++];
    // Markers without a segment.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;
    // The scan or the end: no EXIF segment before them.
    if (marker == 0xDA || marker == 0xD9 || marker == 0x00) return std::nullopt;
    if (size - at < 2) return std::nullopt;
    const size_t length = Read16(bytes + at, true);
    if (length < 2 || size - at < length) return std::nullopt;
    static const uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (marker == 0xE1 && length >= 2 + 6 && std::memcmp(bytes + at + 2, kExif, 6) == 0) {
      const size_t tiff = at + 2 + 6;
      std::optional<ExifThumbnailPlace> place = TiffThumbnail(bytes + tiff, length - 2 - 6);
      if (!place) return std::nullopt;
      place->offset += tiff;
      place->orientation = JpegExifOrientation(bytes, size);
      return place;
    }
    at += length;
  }
}
