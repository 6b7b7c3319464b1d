#include <gtest/gtest.h>

#include "platform/runtime/PathShortening.h"
#include "platform/runtime/Utf.h"

namespace {
bool PairsWhole(const std::u16string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const bool high = text[i] >= 0xD800 && text[i] <= 0xDBFF;
    const bool low = text[i] >= 0xDC00 && text[i] <= 0xDFFF;
    if (low) return false;
    if (high && (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)) return false;
    if (high) ++i;
  }
  return true;
}

// Fits when the mode word and the text take at most `width` characters, as
// the password window measures "加密：" and the path in pixels.
TextFits FitsAfterModeWord(size_t width) {
  return [width](const std::u16string& text) { return std::u16string(u"加密：").size() + text.size() <= width; };
}

TEST(ShortenPathInMiddle, KeepsTheStartAndTheFileNameWithItsExtension) {
  const struct {
    std::u16string path;
    size_t width;
    std::u16string shown;
  } cases[] = {
      // Fits: unchanged.
      {u"C:\\照片\\a.jpg", 20, u"C:\\照片\\a.jpg"},
      {u"C:\\照片\\a.jpg", 14, u"C:\\照片\\a.jpg"},
      {u"C:\\照片\\a.jpg", 13, u"C:\\…\\a.jpg"},
      // The folders lose their end, the name stays whole.
      {u"C:\\照片\\2024年夏天\\海边\\IMG_0001.JPG", 30, u"C:\\照片\\2024年夏天…\\IMG_0001.JPG"},
      {u"C:\\照片\\2024年夏天\\海边\\IMG_0001.JPG", 22, u"C:\\照片…\\IMG_0001.JPG"},
      {u"C:\\照片\\2024年夏天\\海边\\IMG_0001.JPG", 20, u"C:\\…\\IMG_0001.JPG"},
      // Only the root left: the stem loses its middle, the extension stays.
      {u"C:\\照片\\2024年夏天\\海边\\IMG_0001.JPG", 17, u"C:\\…\\IM…01.JPG"},
      {u"C:\\照片\\2024年夏天\\海边\\IMG_0001.JPG", 12, u"C:\\…\\….JPG"},
      {u"C:\\照片\\2024年夏天\\海边\\IMG_0001.JPG", 11, u"C:\\…\\….JPG"},
      // A UNC root and a Unix one stay whole.
      {u"\\\\server\\share\\相册\\很长的文件夹名字\\p.png", 30, u"\\\\server\\share\\相册\\很长…\\p.png"},
      {u"\\\\server\\share\\相册\\很长的文件夹名字\\p.png", 25, u"\\\\server\\share\\…\\p.png"},
      {u"/home/用户/图片/很长的文件夹/p.bmp", 20, u"/home/用户/图…/p.bmp"},
      // The extension follows the last dot of the name, not the first.
      {u"C:\\照片\\2024.07.15 海边日落.jpg", 20, u"C:\\…\\2024…边日落.jpg"},
      // A name without folders, and one without an extension.
      {u"很长很长很长的文件名.bmp", 14, u"很长很…文件名.bmp"},
      {u"C:\\很长很长很长的文件名", 12, u"C:\\很长很…件名"},
      // A name starting with its dot has no stem to cut before it.
      {u"C:\\folder\\.hidden-name", 12, u"C:\\…\\.h…e"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.path) + " in " + std::to_string(c.width));
    EXPECT_EQ(ShortenPathInMiddle(c.path, FitsAfterModeWord(c.width)), c.shown);
  }
}

TEST(ShortenPathInMiddle, NeverSplitsASurrogatePair) {
  // U+1F4F7 (camera) is a pair; each cut lands beside it, never inside.
  const std::u16string camera = u"\U0001F4F7";
  const std::u16string path = u"C:\\" + camera + camera + camera + u"\\" + camera + camera + camera + camera + u".png";
  for (size_t width = 3; width <= path.size() + 3; ++width) {
    const std::u16string shown = ShortenPathInMiddle(path, FitsAfterModeWord(width));
    SCOPED_TRACE(width);
    EXPECT_TRUE(PairsWhole(shown));
    EXPECT_NE(shown.find(u".png"), std::u16string::npos);
  }
}

TEST(ShortenPathInMiddle, AskedFewTimesForAVeryLongPath) {
  std::u16string path = u"C:\\";
  for (int i = 0; i < 1000; ++i) path += u"文件夹\\";
  path += u"p.jpg";
  int asked = 0;
  const std::u16string shown = ShortenPathInMiddle(path, [&](const std::u16string& text) {
    ++asked;
    return text.size() <= 40;
  });
  EXPECT_EQ(shown.size(), 40u);
  EXPECT_EQ(shown.substr(shown.size() - 7), u"…\\p.jpg");
  EXPECT_LT(asked, 40);
}
}  // namespace
