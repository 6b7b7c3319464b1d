#include <gtest/gtest.h>

#include "platform/runtime/PathText.h"

namespace {
struct ExtCase {
  std::u16string path;
  std::u16string extension;
};

TEST(ExtractFileExt, TakesTheTextFromTheLastDotUnlessASeparatorFollows) {
  const ExtCase cases[] = {
      {u"C:\\Pics\\Photo.JPG", u".JPG"}, {u"a.tar.bmp", u".bmp"},
      {u"noext", u""},                   {u"name.", u"."},
      {u"C:\\dir.x\\file", u""},         {u"D:.png", u".png"},
      {u"x.png:stream", u""},            {u"dir.d/file", u""},
      {u"", u""},                        {u"\\\\server\\share\\图片.Png", u".Png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
    EXPECT_EQ(ExtractFileExt(c.path), c.extension);
  }
}

TEST(AsciiLowerCase, ChangesOnlyAToZ) {
  EXPECT_EQ(AsciiLowerCase(u"AZaz09.JPG"), u"azaz09.jpg");
  EXPECT_EQ(AsciiLowerCase(u"ÄÖ.BMP\u0130"), u"ÄÖ.bmp\u0130");
}

TEST(ExtractFilePath, KeepsTheTrailingSeparator) {
  EXPECT_EQ(ExtractFilePath(u"photo.jpg"), u"");
  EXPECT_EQ(ExtractFileName(u"photo.jpg"), u"photo.jpg");
#ifdef _WIN32
  EXPECT_EQ(ExtractFilePath(u"C:\\Pics\\photo.jpg"), u"C:\\Pics\\");
  EXPECT_EQ(ExtractFilePath(u"C:photo.jpg"), u"C:");
  EXPECT_EQ(ExtractFileName(u"C:\\Pics\\photo.jpg"), u"photo.jpg");
#else
  EXPECT_EQ(ExtractFilePath(u"/pics/a:b.jpg"), u"/pics/");
  EXPECT_EQ(ExtractFileName(u"/pics/a:b.jpg"), u"a:b.jpg");
#endif
}
}  // namespace
