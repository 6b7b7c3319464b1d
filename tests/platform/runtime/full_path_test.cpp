#include <gtest/gtest.h>

#include <windows.h>

#include <iterator>
#include <string>
#include <vector>

#include "platform/runtime/FullPath.h"
#include "platform/runtime/WideText.h"

namespace {
std::u16string CurrentFolder() {
  std::u16string folder(GetCurrentDirectoryW(0, nullptr), u'\0');
  folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), WideBuffer(folder)));
  if (folder.back() != u'\\') folder += u'\\';
  return folder;
}
}  // namespace

// Relative names are resolved against the current folder, whatever their
// length; full ones stay as they are.
TEST(FullPath, ResolvesAgainstTheCurrentFolder) {
  const std::u16string here = CurrentFolder();
  // Far beyond MAX_PATH: a fixed buffer would cut it or fail.
  const std::u16string deep = std::u16string(300, u'd') + u"\\" + std::u16string(300, u'e') + u"\\" +
                              std::u16string(300, u'f') + u"\\p.jpg";
  const struct {
    std::u16string given;
    std::u16string full;
  } cases[] = {
      {u"p.jpg", here + u"p.jpg"},
      {u"sub\\..\\照片 1.png", here + u"照片 1.png"},
      {u".\\sub/p.bmp", here + u"sub\\p.bmp"},
      {deep, here + deep},
      {here + u"p.jpg", here + u"p.jpg"},
      {u"", u""},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    EXPECT_EQ(FullPath(cases[i].given), cases[i].full);
  }
  EXPECT_EQ(CommandLineFiles({u"a.jpg", deep}), (std::vector<std::u16string>{here + u"a.jpg", here + deep}));
}
