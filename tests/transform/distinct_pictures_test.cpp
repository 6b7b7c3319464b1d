#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/Utf.h"
#include "tests/support/TestFiles.h"
#include "transform/DistinctPictures.h"

using testfiles::TempDir;
using testfiles::U16;
using testfiles::WriteBytes;

namespace {
struct SelectionCase {
  const char* what;
  std::vector<const char16_t*> given;  // relative to the test's folder
  bool recursive;
  // What the batch works on, in order, relative; "*" before a picture
  // asked about as named, not taken as a folder's.
  std::vector<std::string> expected;
};

const SelectionCase kCases[] = {
    {"a folder and a picture inside it", {u"album", u"album/a.bmp"}, false, {"*album/a.bmp", "album/b.png"}},
    {"the picture before its folder", {u"album/a.bmp", u"album"}, false, {"*album/a.bmp", "album/b.png"}},
    {"a picture by two names", {u"album/a.bmp", u"album/sub/../a.bmp"}, false, {"*album/a.bmp"}},
    {"a folder given twice", {u"album", u"album"}, false, {"album/a.bmp", "album/b.png"}},
    {"a sub-folder within a recursive folder", {u"album", u"album/sub"}, true,
     {"album/a.bmp", "album/b.png", "album/sub/c.jpg"}},
    {"the same name in two folders is two pictures", {u"album/a.bmp", u"other/a.bmp"}, false,
     {"*album/a.bmp", "*other/a.bmp"}},
    {"a missing file named twice", {u"missing.bmp", u"missing.bmp"}, false, {"*missing.bmp"}},
#ifndef _WIN32
    {"a link named before the folder of its target", {u"link.bmp", u"album"}, false, {"*link.bmp", "album/b.png"}},
#endif
};

TEST(ExpandSelection, EachPictureOnceByWhateverNameItCame) {
  TempDir dir;
  std::filesystem::create_directories(dir / u"album/sub");
  std::filesystem::create_directories(dir / u"other");
  for (const char16_t* name : {u"album/a.bmp", u"album/b.png", u"album/sub/c.jpg"}) WriteBytes(dir / name, {1});
  WriteBytes(dir / u"other/a.bmp", {1});
#ifndef _WIN32
  std::filesystem::create_symlink("album/a.bmp", dir / u"link.bmp");
#endif
  const std::u16string root = U16(dir.Path());
  for (const SelectionCase& c : kCases) {
    SCOPED_TRACE(c.what);
    std::vector<std::u16string> given;
    for (const char16_t* name : c.given) given.push_back(U16(dir / name));
    const ExpandedSelection expanded = ExpandSelection(given, c.recursive);
    std::vector<std::string> got;
    for (const std::u16string& file : expanded.files) {
      ASSERT_EQ(file.rfind(root, 0), 0u) << Utf16ToUtf8(file);
      std::string relative = Utf16ToUtf8(file.substr(root.size() + 1));
      for (char& ch : relative) ch = ch == '\\' ? '/' : ch;
      got.push_back((expanded.fromFolders.count(file) == 0 ? "*" : "") + relative);
    }
    EXPECT_EQ(got, c.expected);
  }
}
}  // namespace
