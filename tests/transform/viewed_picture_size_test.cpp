#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "tests/support/TestFiles.h"
#include "transform/ViewedPictureSize.h"

using testfiles::Bytes;
using testfiles::Fixture;
using testfiles::ReadBytes;

namespace {
Bytes Hex(const std::string& text) {
  Bytes out;
  for (size_t i = 0; i + 1 < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return out;
}

// A baseline JPEG's start: SOI, a JFIF segment, then a frame of that size.
Bytes JpegClaiming(uint16_t width, uint16_t height, uint8_t frameMarker = 0xC0) {
  Bytes bytes = Hex("FFD8 FFE0 0010 4A46494600 0101 00 0001 0001 0000");
  const Bytes frame = {0xFF, frameMarker, 0x00, 0x11, 0x08, static_cast<uint8_t>(height >> 8),
                       static_cast<uint8_t>(height), static_cast<uint8_t>(width >> 8),
                       static_cast<uint8_t>(width), 0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01};
  bytes.insert(bytes.end(), frame.begin(), frame.end());
  return bytes;
}

Bytes PngClaiming(uint32_t width, uint32_t height) {
  Bytes bytes = Hex("89504E470D0A1A0A 0000000D 49484452");
  for (uint32_t side : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(side >> shift));
  }
  const Bytes rest = Hex("08 02 00 00 00 00000000");
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  return bytes;
}

Bytes BmpClaiming(int32_t width, int32_t height, uint32_t headerSize = 40) {
  Bytes bytes(14 + std::max<uint32_t>(headerSize, 12), 0);
  bytes[0] = 'B';
  bytes[1] = 'M';
  std::memcpy(bytes.data() + 14, &headerSize, 4);
  if (headerSize == 12) {
    const uint16_t w = static_cast<uint16_t>(width), h = static_cast<uint16_t>(height);
    std::memcpy(bytes.data() + 18, &w, 2);
    std::memcpy(bytes.data() + 20, &h, 2);
  } else {
    std::memcpy(bytes.data() + 18, &width, 4);
    std::memcpy(bytes.data() + 22, &height, 4);
  }
  return bytes;
}

Bytes Cut(Bytes bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

struct SizeCase {
  const char* label;
  Bytes bytes;
  uint32_t width, height;  // 0, 0: nothing to read
};

TEST(ViewedPictureSize, ReadsTheFrameSizeFromTheHeaderAlone) {
  Bytes padded = JpegClaiming(640, 480);
  // Fill bytes before a marker, and a restart marker without a segment.
  padded.insert(padded.begin() + 20, {0xFF, 0xFF, 0xFF, 0xD0});
  const SizeCase cases[] = {
      {"jpeg fixture", ReadBytes(Fixture(u"view-quads.jpg")), 160, 120},
      {"progressive jpeg", ReadBytes(Fixture(u"check-progressive.jpg")), 210, 209},
      {"jpeg with exif", ReadBytes(Fixture(u"check-exif.jpg")), 200, 200},
      {"jpeg 60000 square", JpegClaiming(60000, 60000), 60000, 60000},
      {"jpeg largest", JpegClaiming(65535, 65535), 65535, 65535},
      {"jpeg lossless frame", JpegClaiming(33, 44, 0xC3), 33, 44},
      {"jpeg fill bytes", padded, 640, 480},
      {"png fixture", ReadBytes(Fixture(u"view-alpha.png")), 160, 120},
      {"png 100000 square", PngClaiming(100000, 100000), 100000, 100000},
      {"bmp fixture", ReadBytes(Fixture(u"view-rgb24.bmp")), 160, 120},
      {"bmp v5 fixture", ReadBytes(Fixture(u"check-pal8v5.bmp")), 127, 64},
      {"bmp top down", BmpClaiming(300, -200), 300, 200},
      {"bmp core header", BmpClaiming(65535, 40000, 12), 65535, 40000},
      {"bmp huge", BmpClaiming(0x7FFFFFFF, 0x7FFFFFFF), 0x7FFFFFFF, 0x7FFFFFFF},
      // What cannot be read, or claims no size, is nothing.
      {"empty", {}, 0, 0},
      {"jpeg soi alone", Hex("FFD8"), 0, 0},
      {"jpeg cut in the frame", Cut(JpegClaiming(640, 480), 26), 0, 0},
      {"jpeg cut in a segment", Cut(JpegClaiming(640, 480), 12), 0, 0},
      {"jpeg scan before a frame", Hex("FFD8 FFDA 0008 0000 0000 0000"), 0, 0},
      {"jpeg end before a frame", Hex("FFD8 FFD9"), 0, 0},
      {"jpeg no marker", Hex("FFD8 1234 5678 9ABC DEF0"), 0, 0},
      {"jpeg segment length below 2", Hex("FFD8 FFE0 0001 FFC0 0011 08 0010 0010"), 0, 0},
      {"jpeg frame too short", Hex("FFD8 FFC0 0006 08 0010 0010"), 0, 0},
      {"jpeg height left to DNL", JpegClaiming(640, 0), 0, 0},
      {"jpeg width zero", JpegClaiming(0, 480), 0, 0},
      {"jpeg huffman table is no frame", Hex("FFD8 FFC4 0008 0010 0010 0000 FFD9"), 0, 0},
      {"png cut in ihdr", Cut(PngClaiming(10, 10), 20), 0, 0},
      {"png first chunk not ihdr", Hex("89504E470D0A1A0A 0000000D 49444154 00000010 00000010 0802000000"), 0, 0},
      {"png width beyond the format", PngClaiming(0x80000000u, 10), 0, 0},
      {"png height zero", PngClaiming(10, 0), 0, 0},
      {"bmp cut in the header", Cut(BmpClaiming(10, 10), 24), 0, 0},
      {"bmp negative width", BmpClaiming(-10, 10), 0, 0},
      {"bmp height of int min", BmpClaiming(10, INT32_MIN), 0, 0},
      {"bmp unknown header size", BmpClaiming(10, 10, 8), 0, 0},
      {"gif", Hex("474946383961 0A00 0A00"), 0, 0},
      {"garbage", Hex("00112233445566778899AABBCCDDEEFF00112233"), 0, 0},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Read from a buffer of exactly its size, so a read past the end is
    // caught by the sanitizer.
    Bytes exact = c.bytes;
    exact.shrink_to_fit();
    const auto read = ReadPictureDimensions(exact.empty() ? nullptr : exact.data(), exact.size());
    if (c.width == 0) {
      EXPECT_FALSE(read.has_value());
      continue;
    }
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->width, c.width);
    EXPECT_EQ(read->height, c.height);
  }
}

TEST(ViewedPictureSize, DecodesOnlyWhatFreeMemoryAndTheCapAllow) {
  constexpr uint64_t kGiB = uint64_t{1} << 30;
  struct FitCase {
    const char* label;
    PictureDimensions size;
    uint64_t available;
    bool fits;
  } cases[] = {
      {"a photo with room to spare", {4000, 3000}, 8 * kGiB, true},
      {"16000 square with plenty free", {16000, 16000}, 8 * kGiB, true},
      {"16000 square, 2 GiB free", {16000, 16000}, 2 * kGiB, false},
      {"exactly half of what is free", {1024, 1024}, 16 * uint64_t{1} << 20, true},
      {"a byte more than half", {1024, 1024}, 16 * (uint64_t{1} << 20) - 1, false},
      {"60000 square, beyond the cap", {60000, 60000}, uint64_t{1} << 50, false},
      {"just over the cap", {(1u << 14) + 1, 1u << 14}, uint64_t{1} << 50, false},
      {"at the cap", {1u << 14, 1u << 14}, uint64_t{1} << 50, true},
      {"sides whose bytes overflow", {0xFFFFFFFFu, 0xFFFFFFFFu}, UINT64_MAX, false},
      {"no memory free", {1, 1}, 0, false},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(DecodingFits(c.size, c.available), c.fits);
  }
  EXPECT_EQ(DecodingBytes({0xFFFFFFFFu, 0xFFFFFFFFu}), UINT64_MAX);
}
}  // namespace
