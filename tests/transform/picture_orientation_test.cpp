#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "transform/PictureOrientation.h"

namespace {
using Bytes = std::vector<uint8_t>;

// A JPEG's start up to its scan: SOI, the segments given, SOS.
Bytes JpegWith(const std::vector<Bytes>& segments) {
  Bytes jpeg = {0xFF, 0xD8};
  for (const Bytes& s : segments) jpeg.insert(jpeg.end(), s.begin(), s.end());
  const Bytes scan = {0xFF, 0xDA, 0x00, 0x02};
  jpeg.insert(jpeg.end(), scan.begin(), scan.end());
  return jpeg;
}

Bytes Segment(uint8_t marker, const Bytes& body) {
  const size_t length = body.size() + 2;
  Bytes segment = {0xFF, marker, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
  segment.insert(segment.end(), body.begin(), body.end());
  return segment;
}

// An "Exif" APP1 body whose first IFD holds one entry.
Bytes ExifBody(bool bigEndian, uint16_t tag, uint16_t type, uint16_t value) {
  auto put16 = [bigEndian](Bytes& b, uint16_t v) {
    if (bigEndian) {
      b.push_back(static_cast<uint8_t>(v >> 8));
      b.push_back(static_cast<uint8_t>(v));
    } else {
      b.push_back(static_cast<uint8_t>(v));
      b.push_back(static_cast<uint8_t>(v >> 8));
    }
  };
  Bytes b = {'E', 'x', 'i', 'f', 0, 0};
  if (bigEndian) {
    b.insert(b.end(), {'M', 'M', 0, 42, 0, 0, 0, 8});
  } else {
    b.insert(b.end(), {'I', 'I', 42, 0, 8, 0, 0, 0});
  }
  put16(b, 2);  // entries: a neighbour first, then the tag
  put16(b, 0x010F);
  put16(b, 2);
  b.insert(b.end(), {0, 0, 0, 4, 'a', 'b', 'c', 0});
  put16(b, tag);
  put16(b, type);
  if (bigEndian) {
    b.insert(b.end(), {0, 0, 0, 1});
  } else {
    b.insert(b.end(), {1, 0, 0, 0});
  }
  put16(b, value);
  put16(b, 0);
  b.insert(b.end(), {0, 0, 0, 0});  // no next IFD
  return b;
}

TEST(JpegExifOrientation, ReadsTag274FromTheExifSegment) {
  const Bytes jfif = Segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
  struct Case {
    const char* label;
    Bytes jpeg;
    int orientation;
  } cases[] = {
      {"none", JpegWith({jfif}), 1},
      {"intel 6", JpegWith({Segment(0xE1, ExifBody(false, 274, 3, 6))}), 6},
      {"motorola 8 after JFIF", JpegWith({jfif, Segment(0xE1, ExifBody(true, 274, 3, 8))}), 8},
      {"motorola 3", JpegWith({Segment(0xE1, ExifBody(true, 274, 3, 3))}), 3},
      {"out of range", JpegWith({Segment(0xE1, ExifBody(false, 274, 3, 9))}), 1},
      {"not a SHORT", JpegWith({Segment(0xE1, ExifBody(false, 274, 4, 6))}), 1},
      {"another tag", JpegWith({Segment(0xE1, ExifBody(false, 275, 3, 6))}), 1},
      {"XMP, not EXIF", JpegWith({Segment(0xE1, {'h', 't', 't', 'p', ':', '/', '/'})}), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(JpegExifOrientation(c.jpeg.data(), c.jpeg.size()), c.orientation);
  }
}

TEST(JpegExifOrientation, NeverReadsPastTheEnd) {
  const Bytes whole = JpegWith({Segment(0xE1, ExifBody(false, 274, 3, 6))});
  ASSERT_EQ(JpegExifOrientation(whole.data(), whole.size()), 6);
  // Cut anywhere before the tag's value, the segment is incomplete: as stored.
  for (size_t size = 0; size < whole.size() - 8; ++size) {
    SCOPED_TRACE(size);
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_EQ(JpegExifOrientation(cut.data(), cut.size()), 1);
  }
}

// Stored 3 x 2:   0 1 2
//                 3 4 5
// Each row: what is seen, row by row, by EXIF's definition of the values
// (where the stored 0th row and 0th column appear).
TEST(OrientPixels, AllEightOrientations) {
  const uint32_t stored[] = {0, 1, 2, 3, 4, 5};
  struct Case {
    int orientation;
    std::vector<uint32_t> seen;
  } cases[] = {
      {1, {0, 1, 2, 3, 4, 5}},  // row 0 at the top, column 0 at the left
      {2, {2, 1, 0, 5, 4, 3}},  // top, right
      {3, {5, 4, 3, 2, 1, 0}},  // bottom, right
      {4, {3, 4, 5, 0, 1, 2}},  // bottom, left
      {5, {0, 3, 1, 4, 2, 5}},  // left, top
      {6, {3, 0, 4, 1, 5, 2}},  // right, top
      {7, {5, 2, 4, 1, 3, 0}},  // right, bottom
      {8, {2, 5, 1, 4, 0, 3}},  // left, bottom
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    std::vector<uint32_t> seen(6, 99);
    OrientPixels(reinterpret_cast<const uint8_t*>(stored), 3, 2, 4, 12, c.orientation,
                 reinterpret_cast<uint8_t*>(seen.data()), OrientationSwapsSides(c.orientation) ? 8 : 12);
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(OrientationSwapsSides(c.orientation), c.orientation >= 5);
  }
}

// Three-byte pixels in rows padded to whole words, as 24-bit bitmaps keep
// them: the padding is neither read as a pixel nor written over.
TEST(OrientPixels, PaddedRowsOfThreeBytePixels) {
  // Stored 3 x 2, pixel n being the bytes n, n, n; rows of 12 bytes.
  const uint8_t stored[24] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 0xEE, 0xEE, 0xEE,
                              3, 3, 3, 4, 4, 4, 5, 5, 5, 0xEE, 0xEE, 0xEE};
  // Orientation 6: seen 2 x 3 (3 0 / 4 1 / 5 2), rows of 8 bytes.
  uint8_t seen[24];
  std::fill(std::begin(seen), std::end(seen), uint8_t{0x77});
  OrientPixels(stored, 3, 2, 3, 12, 6, seen, 8);
  const uint8_t expected[24] = {3, 3, 3, 0, 0, 0, 0x77, 0x77, 4, 4, 4, 1, 1, 1, 0x77, 0x77,
                                5, 5, 5, 2, 2, 2, 0x77, 0x77};
  EXPECT_TRUE(std::equal(std::begin(seen), std::end(seen), std::begin(expected)));
}
}  // namespace
