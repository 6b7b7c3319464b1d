#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TestFiles.h"
#include "text/UserTexts.h"
#include "transform/PictureTransform.h"
#include "transform/ViewedPicture.h"

using testfiles::Bytes;
using testfiles::Fixture;
using testfiles::ReadBytes;
using testfiles::TempDir;
using testfiles::U16;
using testfiles::WriteBytes;

namespace {
struct ViewCase {
  const char* label;
  std::u16string fixture;
  std::u16string password;
  ViewedContent content;
};

// What the transformation itself concludes of the same decryption.
Suspicion RealDecryption(const std::filesystem::path& path, const std::u16string& password) {
  Suspicion seen = Suspicion::None;
  TransformOptions options;
  options.answer = [&seen](Suspicion suspicion) {
    seen = suspicion;
    return DoubtAnswer{DoubtAction::Write, false};
  };
  TransformPicture(U16(path), false, password, options);
  return seen;
}

Bytes BytesOf(const LockedBuffer& buffer) { return Bytes(buffer.Data(), buffer.Data() + buffer.Size()); }

class ViewedPictureCase : public ::testing::TestWithParam<ViewCase> {};

TEST_P(ViewedPictureCase, MatchesARealDecryptionAndLeavesTheFileAlone) {
  const ViewCase& c = GetParam();
  TempDir dir;
  const std::u16string extension = c.fixture.substr(c.fixture.rfind(u'.'));
  const auto viewed = dir / (u"照片" + extension);
  std::filesystem::copy_file(Fixture(c.fixture), viewed);
  const Bytes before = ReadBytes(viewed);

  const ViewedPicture picture = OpenViewedPicture(U16(viewed), ViewKey(c.password));
  EXPECT_EQ(static_cast<int>(picture.content), static_cast<int>(c.content));
  EXPECT_EQ(ReadBytes(viewed), before);
  EXPECT_EQ(dir.Entries().size(), 1u);

  const auto copy = dir / (u"copy" + extension);
  std::filesystem::copy_file(Fixture(c.fixture), copy);
  const Suspicion suspicion = RealDecryption(copy, c.password);
  switch (c.content) {
    case ViewedContent::Decrypted:
      EXPECT_EQ(static_cast<int>(suspicion), static_cast<int>(Suspicion::None));
      EXPECT_EQ(BytesOf(picture.bytes), ReadBytes(copy));
      break;
    case ViewedContent::Plain:
      EXPECT_EQ(static_cast<int>(suspicion), static_cast<int>(Suspicion::LooksPlain));
      EXPECT_EQ(BytesOf(picture.bytes), before);
      break;
    case ViewedContent::WrongPassword:
      EXPECT_EQ(static_cast<int>(suspicion), static_cast<int>(Suspicion::ResultScrambled));
      EXPECT_TRUE(picture.bytes.Empty());
      break;
    default:
      ADD_FAILURE() << "no such row";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ViewedPictureCase,
    ::testing::Values(ViewCase{"jpeg", u"photo-vornik.jpg", u"vornik", ViewedContent::Decrypted},
                      ViewCase{"png", u"photo-vornik.png", u"vornik", ViewedContent::Decrypted},
                      ViewCase{"bmp", u"photo-vornik.bmp", u"vornik", ViewedContent::Decrypted},
                      ViewCase{"plain_jpeg", u"check-baseline.jpg", u"vornik", ViewedContent::Plain},
                      ViewCase{"plain_png", u"photo.png", u"vornik", ViewedContent::Plain},
                      ViewCase{"wrong_jpeg", u"photo-vornik.jpg", u"vornik2", ViewedContent::WrongPassword},
                      ViewCase{"wrong_png", u"photo-vornik.png", u"Vornik", ViewedContent::WrongPassword}),
    [](const auto& param) { return std::string(param.param.label); });

// A picture of a few MiB, as photos are, opens under the limit the viewer
// uses, whole and decrypted.
TEST(ViewedPicture, APictureOfSeveralMiBOpensUnderTheDefaultLimit) {
  TempDir dir;
  const Bytes plain = testfiles::PlainBmp(size_t{3} << 20, 4);
  const auto path = dir / u"大.bmp";
  WriteBytes(path, plain);
  TransformPicture(U16(path), true, u"vornik");
  ASSERT_NE(ReadBytes(path), plain);
  const ViewedPicture picture = OpenViewedPicture(U16(path), ViewKey(u"vornik"));
  EXPECT_EQ(static_cast<int>(picture.content), static_cast<int>(ViewedContent::Decrypted));
  EXPECT_EQ(BytesOf(picture.bytes), plain);
  EXPECT_GE(kViewedFileSizeLimit, int64_t{1} << 30);
}

// A locked viewer checks the password typed again against the session's.
TEST(ViewKey, TellsTheSamePasswordAfterTheKeyIsForgotten) {
  ViewKey session(u"照片");
  session.Forget();
  EXPECT_TRUE(session.Text().empty());
  EXPECT_TRUE(ViewKey(u"照片").SamePasswordAs(session));
  EXPECT_FALSE(ViewKey(u"照片 ").SamePasswordAs(session));
  EXPECT_FALSE(ViewKey(u"").SamePasswordAs(session));
  // A forgotten key opens nothing.
  const ViewedPicture picture = OpenViewedPicture(U16(Fixture(u"photo-vornik.jpg")), session);
  EXPECT_EQ(static_cast<int>(picture.content), static_cast<int>(ViewedContent::Unreadable));
  EXPECT_TRUE(picture.bytes.Empty());
}

TEST(ViewedPicture, WhatCannotBeShownSaysWhy) {
  TempDir dir;
  const Bytes encrypted = ReadBytes(Fixture(u"photo-vornik.jpg"));
  WriteBytes(dir / u"cut.jpg", Bytes(encrypted.begin(), encrypted.begin() + 1));
  WriteBytes(dir / u"short.bmp", Bytes(encrypted.begin(), encrypted.begin() + 30));
  std::filesystem::copy_file(Fixture(u"photo-vornik.jpg"), dir / u"large.jpg");
  WriteBytes(dir / u"other.gif", encrypted);
  struct Case {
    std::u16string name;
    int64_t limit;
    ViewedContent content;
    std::u16string said;
  } cases[] = {
      {u"cut.jpg", kViewedFileSizeLimit, ViewedContent::Unreadable, u"太短"},
      {u"short.bmp", kViewedFileSizeLimit, ViewedContent::Unreadable, u"太短"},
      {u"missing.jpg", kViewedFileSizeLimit, ViewedContent::Unreadable, Say<Text::FileMissing>()},
      {u"other.gif", kViewedFileSizeLimit, ViewedContent::Unreadable, Say<Text::UnsupportedFile>()},
      {u"large.jpg", static_cast<int64_t>(encrypted.size()) - 1, ViewedContent::TooLarge, u"太大"},
  };
  const ViewKey key(u"vornik");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
    const ViewedPicture picture = OpenViewedPicture(U16(dir / c.name), key, c.limit);
    EXPECT_EQ(static_cast<int>(picture.content), static_cast<int>(c.content));
    EXPECT_NE(picture.problem.find(c.said), std::u16string::npos);
    EXPECT_TRUE(picture.bytes.Empty());
  }
  // In English too.
  SetUserLanguage(Language::English);
  const ViewedPicture cut = OpenViewedPicture(U16(dir / u"cut.jpg"), key);
  SetUserLanguage(Language::Chinese);
  EXPECT_EQ(cut.problem, u"The file \"" + U16(dir / u"cut.jpg") + u"\" is too short to be a picture of this type.");
  // At the limit it is read.
  EXPECT_EQ(static_cast<int>(OpenViewedPicture(U16(dir / u"large.jpg"), key,
                                               static_cast<int64_t>(encrypted.size())).content),
            static_cast<int>(ViewedContent::Decrypted));
}
}  // namespace
