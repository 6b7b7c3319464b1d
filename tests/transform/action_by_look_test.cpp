#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestFiles.h"
#include "transform/ActionByLook.h"

using testfiles::Fixture;
using testfiles::TempDir;
using testfiles::U16;
using testfiles::WriteBytes;

namespace {
TEST(ActionByLook, EncryptsUnlessSomeLookEncryptedDecryptsWhenNoneLooksPlain) {
  struct Case {
    LookCounts counts;
    LookedAction expected;
  };
  const Case cases[] = {
      {{0, 0}, LookedAction::Encrypt}, {{0, 3}, LookedAction::Encrypt}, {{1, 0}, LookedAction::Decrypt},
      {{5, 0}, LookedAction::Decrypt}, {{1, 1}, LookedAction::Ask},     {{4, 1}, LookedAction::Ask},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ActionByLook(c.counts), c.expected) << c.counts.encrypted << " encrypted, " << c.counts.plain << " plain";
  }
}

// Real pictures, plain and encrypted (the fixtures with "vornik" in their
// names), named one by one or through their folder.
TEST(ActionByLook, CountsThePicturesAndAFoldersOwnPictures) {
  TempDir dir;
  const std::filesystem::path album = dir / u"album";
  std::filesystem::create_directories(album / u"sub");
  auto place = [](const std::u16string& fixture, const std::filesystem::path& to) {
    std::filesystem::copy_file(Fixture(fixture), to);
    return U16(to);
  };
  const std::u16string plainBmp = place(u"photo.bmp", dir / u"a.bmp");
  const std::u16string plainPng = place(u"photo.png", dir / u"b.PNG");
  const std::u16string sealedBmp = place(u"photo-vornik.bmp", dir / u"c.bmp");
  const std::u16string sealedPng = place(u"photo-vornik.png", dir / u"d.png");
  // Too small to judge, not a picture, gone: none counts.
  WriteBytes(dir / u"tiny.bmp", {'B', 'M', 0, 0});
  WriteBytes(dir / u"notes.txt", {'h', 'i'});
  const std::u16string tiny = U16(dir / u"tiny.bmp");
  const std::u16string notes = U16(dir / u"notes.txt");
  const std::u16string gone = U16(dir / u"gone.png");
  // The folder holds one of each; its sub-folder's picture is not looked at.
  place(u"photo-vornik.png", album / u"x.png");
  place(u"photo.bmp", album / u"y.bmp");
  place(u"photo-vornik.bmp", album / u"sub" / u"z.bmp");
  const std::u16string folder = U16(album);

  struct Case {
    std::vector<std::u16string> paths;
    size_t encrypted;
    size_t plain;
    LookedAction action;
  };
  const Case cases[] = {
      {{plainBmp, plainPng}, 0, 2, LookedAction::Encrypt},
      {{sealedBmp, sealedPng}, 2, 0, LookedAction::Decrypt},
      {{sealedPng, tiny, notes, gone}, 1, 0, LookedAction::Decrypt},
      {{plainBmp, sealedPng}, 1, 1, LookedAction::Ask},
      {{tiny, notes, gone}, 0, 0, LookedAction::Encrypt},
      {{folder}, 1, 1, LookedAction::Ask},
      {{folder, sealedBmp}, 2, 1, LookedAction::Ask},
      {{U16(album / u"sub")}, 1, 0, LookedAction::Decrypt},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const LookCounts counts = CountLooks(c.paths);
    EXPECT_EQ(counts.encrypted, c.encrypted) << "case " << i;
    EXPECT_EQ(counts.plain, c.plain) << "case " << i;
    EXPECT_EQ(ActionByLook(counts), c.action) << "case " << i;
  }
}
}  // namespace
