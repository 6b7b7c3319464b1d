#pragma once
// How a JPEG's header is read, once for the viewer's size check, the EXIF
// orientation and the EXIF thumbnail: the marker segments before the first
// scan, and the TIFF structure an EXIF segment (APP1 "Exif") holds. Never
// reads past the bytes given.
#include <cstddef>
#include <cstdint>
#include <optional>

struct JpegSegment {
  uint8_t marker;
  const uint8_t* body;  // after the two length bytes
  size_t size;          // of the body
};

// The first segment with a length, after SOI and before the first scan, for
// which found(segment) is true. Nothing when the scan or the end comes
// first, or a segment or marker runs past the bytes.
template <typename Found>
std::optional<JpegSegment> FindJpegSegment(const uint8_t* bytes, size_t size, Found found) {
  if (bytes == nullptr || size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return std::nullopt;
  size_t at = 2;
  for (;;) {
    if (at >= size || bytes[at] != 0xFF) return std::nullopt;
    // Any number of fill bytes may come before a marker.
    while (at < size && bytes[at] == 0xFF) ++at;
    if (at >= size) return std::nullopt;
    const uint8_t marker = bytes[at++];
    // Markers without a segment.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;
    // The scan or the end.
    if (marker == 0xDA || marker == 0xD9 || marker == 0x00) return std::nullopt;
    if (size - at < 2) return std::nullopt;
    const size_t length = size_t{bytes[at]} << 8 | bytes[at + 1];
    if (length < 2 || size - at < length) return std::nullopt;
    const JpegSegment segment{marker, bytes + at + 2, length - 2};
    if (found(segment)) return segment;
    at += length;
  }
}

// A TIFF structure, its byte order read from its header.
class TiffBytes {
 public:
  // Nothing unless the bytes start with "II*\0" or "MM\0*".
  static std::optional<TiffBytes> Of(const uint8_t* bytes, size_t size);

  const uint8_t* Data() const { return bytes_; }
  size_t Size() const { return size_; }
  // The caller keeps at + 2 (at + 4) within Size(); offsets read from the
  // structure are 32 bits wide, and sums of them wider.
  uint32_t Read16(uint64_t at) const;
  uint32_t Read32(uint64_t at) const;
  // Where the first IFD starts.
  uint32_t FirstIfd() const { return Read32(4); }

 private:
  TiffBytes(const uint8_t* bytes, size_t size, bool bigEndian) : bytes_(bytes), size_(size), bigEndian_(bigEndian) {}
  const uint8_t* bytes_;
  size_t size_;
  bool bigEndian_;
};

// The TIFF structure of the first EXIF segment before the scan.
std::optional<TiffBytes> JpegExifTiff(const uint8_t* bytes, size_t size);
