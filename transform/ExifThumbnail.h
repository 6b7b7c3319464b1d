#pragma once
// The small picture a camera stores beside a JPEG photo: the EXIF segment
// (APP1 "Exif") holds a TIFF structure whose second IFD gives the offset and
// length of a JPEG thumbnail. Found from the file's first bytes alone, so an
// album can show it without reading or decoding the whole photo.
#include <cstddef>
#include <cstdint>
#include <optional>

// An APP1 segment is at most 64 KiB, and cameras put it first, after SOI and
// perhaps APP0: this many bytes from the start hold it whole.
inline constexpr size_t kExifThumbnailSearchBytes = 2 + 4 + 65535 + 4 + 65535;

struct ExifThumbnailPlace {
  // Of the thumbnail's JPEG within the bytes searched.
  size_t offset = 0;
  size_t length = 0;
  // The photo's EXIF orientation (1 to 8), which the thumbnail follows.
  int orientation = 1;
};

// Nothing when the bytes are no JPEG, hold no EXIF segment before the first
// scan, or its thumbnail is absent, not a JPEG, or does not lie whole within
// both the segment and the bytes. Never reads past size.
std::optional<ExifThumbnailPlace> FindExifThumbnail(const uint8_t* bytes, size_t size);
