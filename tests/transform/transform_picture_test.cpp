#include <gtest/gtest.h>

#include <filesystem>

#include "platform/runtime/Exceptions.h"
#include "transform/PictureErrors.h"
#include "tests/support/TestFiles.h"
#include "transform/PictureTransform.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

using testfiles::Bytes;
using testfiles::Fixture;
using testfiles::ReadBytes;
using testfiles::TempDir;
using testfiles::U16;
using testfiles::WriteBytes;

namespace {
constexpr char16_t kPassword[] = u"vornik";

TEST(CheckPictureFile, ChecksExistenceFirstThenTheType) {
  TempDir dir;
  for (const char16_t* name : {u"photo.jpeg", u"PHOTO.JPG", u"Photo.Png", u"x.BMP", u"noext"}) {
    WriteBytes(dir / name, {1, 2, 3});
  }
  std::filesystem::create_directory(dir / u"folder.bmp");
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"photo.jpeg", kUnsupportedTypeMessage}, {u"PHOTO.JPG", u""},
      {u"Photo.Png", u""},                      {u"x.BMP", u""},
      {u"noext", kUnsupportedTypeMessage},      {u"missing.bmp", kFileMissingMessage},
      {u"missing.gif", kFileMissingMessage},    {u"folder.bmp", kFileMissingMessage},
  };
  for (const auto& [name, message] : cases) {
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    EXPECT_EQ(CheckPictureFile(U16(dir / name)), message);
  }
}

struct KnownPicture {
  std::u16string plain;
  std::u16string encrypted;  // made with openssl by tests/fixtures/make_encrypted_fixtures.py
};

class TransformKnownPicture : public ::testing::TestWithParam<KnownPicture> {};

TEST_P(TransformKnownPicture, EncryptsToTheKnownBytesAndDecryptsBack) {
  const KnownPicture& p = GetParam();
  TempDir dir;
  const auto path = dir / (u"照片 " + p.plain);
  std::filesystem::copy_file(Fixture(p.plain), path);
  TransformPicture(U16(path), u"0", kPassword);
  EXPECT_EQ(ReadBytes(path), ReadBytes(Fixture(p.encrypted)));
  TransformPicture(U16(path), u"1", kPassword);
  EXPECT_EQ(ReadBytes(path), ReadBytes(Fixture(p.plain)));
  EXPECT_EQ(dir.Entries().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TransformKnownPicture,
                         ::testing::Values(KnownPicture{u"photo.bmp", u"photo-vornik.bmp"},
                                           KnownPicture{u"photo.jpg", u"photo-vornik.jpg"},
                                           KnownPicture{u"photo.png", u"photo-vornik.png"}),
                         [](const auto& param) {
                           const std::u16string& name = param.param.plain;
                           return std::string(name.begin() + 6, name.end());  // after "photo."
                         });

// Counts the bytes that differ inside [from, to) and checks none differ outside.
size_t ChangedOnlyWithin(const Bytes& before, const Bytes& after, size_t from, size_t to) {
  EXPECT_EQ(before.size(), after.size());
  size_t changed = 0;
  for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
    if (before[i] == after[i]) continue;
    if (i < from || i >= to) ADD_FAILURE() << "byte " << i << " outside the region changed";
    ++changed;
  }
  return changed;
}

TEST(TransformPicture, TheExtensionDecidesTheRegion) {
  TempDir dir;
  struct Case {
    std::u16string fixture, name;
    size_t from, tailKept;
  } cases[] = {
      {u"photo.png", u"png-as.bmp", 54, 0},  // a PNG under a .bmp name
      {u"photo.jpg", u"jpg-as.png", 0, 12},  // no IDAT: from byte 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
    const auto path = dir / c.name;
    std::filesystem::copy_file(Fixture(c.fixture), path);
    const Bytes before = ReadBytes(path);
    TransformPicture(U16(path), u"0", kPassword);
    const size_t to = before.size() - c.tailKept;
    EXPECT_GT(ChangedOnlyWithin(before, ReadBytes(path), c.from, to), (to - c.from) * 9 / 10);
    TransformPicture(U16(path), u"1", kPassword);
    EXPECT_EQ(ReadBytes(path), before);
  }
}

TEST(TransformPicture, JpegWithItsScanHeaderOutsideTheWindowIsTransformedFromByteZero) {
  TempDir dir;
  Bytes jpeg = ReadBytes(Fixture(u"photo.jpg"));
  // A comment segment in front pushes the scan header past the window.
  const Bytes comment = {0xFF, 0xFE, 0x00, 0x66};
  jpeg.insert(jpeg.begin() + 2, comment.begin(), comment.end());
  jpeg.insert(jpeg.begin() + 6, 0x64, 'x');
  const auto path = dir / u"late.jpg";
  WriteBytes(path, jpeg);
  TransformPicture(U16(path), u"0", kPassword);
  EXPECT_GT(ChangedOnlyWithin(jpeg, ReadBytes(path), 0, jpeg.size() - 2), jpeg.size() * 9 / 10);
  TransformPicture(U16(path), u"1", kPassword);
  EXPECT_EQ(ReadBytes(path), jpeg);
}

TEST(TransformPicture, EmptyRegionRewritesTheFileUnchanged) {
  TempDir dir;
  const Bytes header(54, 0x42);
  WriteBytes(dir / u"header-only.bmp", header);
  TransformPicture(U16(dir / u"header-only.bmp"), u"0", kPassword);
  EXPECT_EQ(ReadBytes(dir / u"header-only.bmp"), header);
}

TEST(TransformPicture, FilesTooShortForTheirTypeAreRefusedAndKept) {
  Bytes nearEnd(40, 0x11);
  std::copy_n("IDAT", 4, nearEnd.begin() + 30);  // data would start at 34, tail needs 12
  const std::pair<std::u16string, Bytes> cases[] = {
      {u"short.bmp", Bytes(53, 0x42)},
      {u"short.jpg", Bytes(1, 0xFF)},
      {u"short.png", Bytes(11, 0x89)},
      {u"near-end.png", nearEnd},
  };
  TempDir dir;
  for (const auto& [name, content] : cases) {
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    WriteBytes(dir / name, content);
    EXPECT_THROW(TransformPicture(U16(dir / name), u"0", kPassword), EInvalidPicture);
    EXPECT_EQ(ReadBytes(dir / name), content);
  }
  EXPECT_EQ(dir.Entries().size(), std::size(cases));
}

TEST(TransformPicture, UnwritableOrVanishedFilesFailWithoutChange) {
  TempDir dir;
  const auto readOnly = dir / u"read-only.bmp";
  std::filesystem::copy_file(Fixture(u"photo.bmp"), readOnly);
#ifdef _WIN32
  SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY);
#else
  chmod(readOnly.c_str(), 0444);
#endif
  EXPECT_THROW(TransformPicture(U16(readOnly), u"0", kPassword), EFCreateError);
  EXPECT_EQ(ReadBytes(readOnly), ReadBytes(Fixture(u"photo.bmp")));
  EXPECT_THROW(TransformPicture(U16(dir / u"vanished.bmp"), u"0", kPassword), EFOpenError);
  EXPECT_EQ(dir.Entries().size(), 1u);
}

TEST(TransformPicture, FilesBeyondThe32BitCountsAreRefusedBeforeReading) {
  TempDir dir;
  const auto path = dir / u"huge.bmp";
  WriteBytes(path, Bytes(64, 0x42));
  // Sparse: no disk space is used.
  std::filesystem::resize_file(path, static_cast<uintmax_t>(kMaxPictureSize) + 1);
  EXPECT_THROW(TransformPicture(U16(path), u"0", kPassword), EFOpenError);
  EXPECT_EQ(std::filesystem::file_size(path), static_cast<uintmax_t>(kMaxPictureSize) + 1);
}
}  // namespace
