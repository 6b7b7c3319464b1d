#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "tests/support/TestFiles.h"
#include "transform/ExifThumbnail.h"
#include "transform/PictureTransform.h"
#include "transform/ViewedPicture.h"

using testfiles::Bytes;
using testfiles::Fixture;
using testfiles::ReadBytes;
using testfiles::TempDir;
using testfiles::U16;
using testfiles::WriteBytes;

namespace {
constexpr size_t kApp1 = 2;          // the EXIF segment's marker, right after SOI
constexpr size_t kTiff = kApp1 + 10;  // marker, length, "Exif\0\0"

size_t Little32At(const Bytes& bytes, size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | size_t{bytes[at + 3]} << 24;
}

TEST(ExifThumbnail, FindsTheCamerasThumbnailAndTheOrientation) {
  const Bytes photo = ReadBytes(Fixture(u"view-exif-thumbnail.jpg"));
  const auto place = FindExifThumbnail(photo.data(), photo.size());
  ASSERT_TRUE(place);
  EXPECT_EQ(place->orientation, 6);
  // IFD1's offset entry (the second of its three), from the TIFF header.
  EXPECT_EQ(place->offset, kTiff + Little32At(photo, kTiff + 26 + 2 + 12 + 8));
  ASSERT_GE(place->length, 4u);
  EXPECT_EQ(photo[place->offset], 0xFF);
  EXPECT_EQ(photo[place->offset + 1], 0xD8);
  EXPECT_EQ(photo[place->offset + place->length - 2], 0xFF);
  EXPECT_EQ(photo[place->offset + place->length - 1], 0xD9);
  // Any start shorter than the thumbnail's end holds none; never read past
  // (AddressSanitizer watches each cut copy).
  for (size_t size = 0; size < place->offset + place->length; ++size) {
    const Bytes cut(photo.begin(), photo.begin() + static_cast<std::ptrdiff_t>(size));
    ASSERT_FALSE(FindExifThumbnail(cut.data(), cut.size())) << size;
  }
}

TEST(ExifThumbnail, NoneWhereThePartsDoNotHoldTogether) {
  const Bytes photo = ReadBytes(Fixture(u"view-exif-thumbnail.jpg"));
  const size_t ifd1 = kTiff + 26;
  struct Case {
    const char* label;
    size_t at;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"no IFD1", kTiff + 22, {0, 0, 0, 0}},
      {"IFD1 past the segment", kTiff + 22, {0xFF, 0xFF, 0, 0}},
      {"thumbnail past the segment", ifd1 + 2 + 24 + 8, {0xFF, 0x0F, 0, 0}},
      {"thumbnail not a JPEG", ifd1 + 2 + 12 + 8, {0x20, 0, 0, 0}},
      {"offset of another type", ifd1 + 2 + 12 + 2, {2, 0}},
      {"not a TIFF", kTiff, {'X', 'X'}},
      {"APP2 in place of APP1", kApp1 + 1, {0xE2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Bytes changed = photo;
    std::memcpy(changed.data() + c.at, c.bytes.data(), c.bytes.size());
    EXPECT_FALSE(FindExifThumbnail(changed.data(), changed.size()));
  }
  // A JPEG with an EXIF orientation but no thumbnail.
  const Bytes turned = ReadBytes(Fixture(u"view-orient6.jpg"));
  EXPECT_FALSE(FindExifThumbnail(turned.data(), turned.size()));
}

// From the file's start alone, plain or encrypted, with the key that opens
// it; the bytes are the plain photo's own thumbnail.
TEST(ViewedThumbnail, ReadsOnlyTheStartWithTheKeyThatOpensIt) {
  TempDir dir;
  const Bytes plain = ReadBytes(Fixture(u"view-exif-thumbnail.jpg"));
  const auto place = FindExifThumbnail(plain.data(), plain.size());
  ASSERT_TRUE(place);
  const Bytes expected(plain.begin() + static_cast<std::ptrdiff_t>(place->offset),
                       plain.begin() + static_cast<std::ptrdiff_t>(place->offset + place->length));
  WriteBytes(dir / u"plain.jpg", plain);
  WriteBytes(dir / u"secret.jpg", plain);
  ASSERT_EQ(static_cast<int>(TransformPicture(U16(dir / u"secret.jpg"), true, u"照片").result),
            static_cast<int>(PictureResult::Written));
  ASSERT_NE(ReadBytes(dir / u"secret.jpg"), plain);
  const ViewKey other(u"另一个"), right(u"照片");

  const auto open = OpenViewedThumbnail(U16(dir / u"plain.jpg"), {&other});
  ASSERT_TRUE(open);
  EXPECT_EQ(static_cast<int>(open->content), static_cast<int>(ViewedContent::Plain));
  EXPECT_EQ(Bytes(open->jpeg.Data(), open->jpeg.Data() + open->jpeg.Size()), expected);

  const auto secret = OpenViewedThumbnail(U16(dir / u"secret.jpg"), {&other, &right});
  ASSERT_TRUE(secret);
  EXPECT_EQ(static_cast<int>(secret->content), static_cast<int>(ViewedContent::Decrypted));
  EXPECT_EQ(secret->key, 1u);
  EXPECT_EQ(secret->orientation, 6);
  EXPECT_EQ(Bytes(secret->jpeg.Data(), secret->jpeg.Data() + secret->jpeg.Size()), expected);

  // Another password's bytes hold none; nor does a JPEG without one, or a
  // file that is not there: the whole picture says why.
  EXPECT_FALSE(OpenViewedThumbnail(U16(dir / u"secret.jpg"), {&other}));
  std::filesystem::copy_file(Fixture(u"view-quads.jpg"), dir / u"quads.jpg");
  EXPECT_FALSE(OpenViewedThumbnail(U16(dir / u"quads.jpg"), {&right}));
  EXPECT_FALSE(OpenViewedThumbnail(U16(dir / u"missing.jpg"), {&right}));
}
}  // namespace
