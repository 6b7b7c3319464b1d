#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TestFiles.h"
#include "transform/FolderPictures.h"

using testfiles::TempDir;
using testfiles::U16;
using testfiles::WriteBytes;

namespace {
TEST(FolderPicturesAround, ThePicturesOfTheFolderInExplorersOrder) {
  TempDir dir;
  for (const char16_t* name : {u"b10.jpg", u"b2.png", u"A.BMP", u"c.gif", u"notes.txt", u"b1.jpeg"}) {
    WriteBytes(dir / name, {1});
  }
  std::filesystem::create_directory(dir / u"d.jpg");
  const FolderPictureList list = FolderPicturesAround(U16(dir / u"b2.png"));
  const std::vector<std::u16string> expected = {U16(dir / u"A.BMP"), U16(dir / u"b2.png"), U16(dir / u"b10.jpg")};
  EXPECT_EQ(list.paths, expected);
  EXPECT_EQ(list.current, 1u);
  // A picture the folder no longer holds keeps its place in the walk.
  const FolderPictureList gone = FolderPicturesAround(U16(dir / u"b3.jpg"));
  ASSERT_EQ(gone.paths.size(), 4u);
  EXPECT_EQ(gone.paths[gone.current], U16(dir / u"b3.jpg"));
  EXPECT_EQ(gone.current, 2u);
}
}  // namespace
