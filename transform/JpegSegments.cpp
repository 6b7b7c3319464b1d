#include "transform/JpegSegments.h"

#include <cstring>

std::optional<TiffBytes> TiffBytes::Of(const uint8_t* bytes, size_t size) {
  if (size < 8) return std::nullopt;
  if (std::memcmp(bytes, "II*\0", 4) == 0) return TiffBytes(bytes, size, false);
  if (std::memcmp(bytes, "MM\0*", 4) == 0) return TiffBytes(bytes, size, true);
  return std::nullopt;
}

uint32_t TiffBytes::Read16(uint64_t at) const {
  const uint8_t* p = bytes_ + static_cast<size_t>(at);
  return bigEndian_ ? uint32_t{p[0]} << 8 | p[1] : uint32_t{p[1]} << 8 | p[0];
}

uint32_t TiffBytes::Read32(uint64_t at) const {
  const uint8_t* p = bytes_ + static_cast<size_t>(at);
  return bigEndian_ ? (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3])
                    : (uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
}

std::optional<TiffBytes> JpegExifTiff(const uint8_t* bytes, size_t size) {
  static const uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
  const std::optional<JpegSegment> exif = FindJpegSegment(bytes, size, [](const JpegSegment& segment) {
    return segment.marker == 0xE1 && segment.size >= 6 && std::memcmp(segment.body, kExif, 6) == 0;
  });
  if (!exif) return std::nullopt;
  return TiffBytes::Of(exif->body + 6, exif->size - 6);
}
