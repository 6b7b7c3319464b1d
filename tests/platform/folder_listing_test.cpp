// A folder's files as a batch over a folder takes them: the filter, our
// scratch files left out, Explorer's order, sub-folders only when asked,
// never through a link or onto another file system, unreadable folders
// reported while the rest goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/FileErrors.h"
#include "platform/runtime/FolderListing.h"
#include "platform/runtime/Utf.h"
#include "tests/support/TestFiles.h"
#include "text/UserTexts.h"
#include "transform/FolderPictures.h"

#ifndef _WIN32
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

using testfiles::TempDir;
using testfiles::U16;
using testfiles::WriteBytes;

namespace {
namespace fs = std::filesystem;

void Touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  WriteBytes(path, {1, 2, 3});
}

// The listed paths relative to the folder, '/'-separated.
std::vector<std::string> Relative(const FolderListing& listing, const TempDir& dir) {
  std::vector<std::string> names;
  const size_t prefix = U16(dir.Path()).size() + 1;
  for (const std::u16string& file : listing.files) {
    std::string name = Utf16ToUtf8(file.substr(prefix));
    for (char& c : name) c = c == '\\' ? '/' : c;
    names.push_back(name);
  }
  return names;
}

bool Everything(const std::u16string&) { return true; }

// The folder of the cases below: pictures in mixed case, other files, our
// scratch file, sub-folders in an order only numbers get right.
void MakeFolder(const TempDir& dir) {
  for (const char16_t* name : {u"b10.PNG", u"b2.jpg", u"A.Bmp", u"notes.txt", u"anim.gif", u"c.jpeg",
                               u".vornik-0123456789abcdef.tmp", u"sub10/z.png", u"sub2/y.JPG", u"sub2/deeper/x.bmp",
                               u"sub2/readme.txt"}) {
    Touch(dir / name);
  }
}

TEST(ListFolderFiles, TakesWhatTheFilterTakesInExplorersOrderAndNeverOurScratchFiles) {
  TempDir dir;
  MakeFolder(dir);
  const FolderListing all = ListFolderFiles(U16(dir.Path()), false, Everything);
  EXPECT_EQ(Relative(all, dir), (std::vector<std::string>{"A.Bmp", "anim.gif", "b2.jpg", "b10.PNG", "c.jpeg", "notes.txt"}));
  EXPECT_TRUE(all.unreadable.empty());

  const FolderListing pictures = ListFolderPictures(U16(dir.Path()), false);
  EXPECT_EQ(Relative(pictures, dir), (std::vector<std::string>{"A.Bmp", "b2.jpg", "b10.PNG"}));
}

TEST(ListFolderFiles, DescendsOnlyWhenAskedTheFolderFirstThenItsSubFoldersInOrder) {
  TempDir dir;
  MakeFolder(dir);
  const FolderListing pictures = ListFolderPictures(U16(dir.Path()), true);
  EXPECT_EQ(Relative(pictures, dir), (std::vector<std::string>{"A.Bmp", "b2.jpg", "b10.PNG", "sub2/y.JPG",
                                                               "sub2/deeper/x.bmp", "sub10/z.png"}));
  EXPECT_TRUE(pictures.unreadable.empty());
}

TEST(ListFolderFiles, AFolderThatCannotBeOpenedIsReportedWithItsReason) {
  TempDir dir;
  const std::u16string missing = U16(dir / u"none");
  const FolderListing listing = ListFolderPictures(missing, true);
  EXPECT_TRUE(listing.files.empty());
  ASSERT_EQ(listing.unreadable.size(), 1u);
  EXPECT_EQ(listing.unreadable[0].path, missing);
  EXPECT_FALSE(listing.unreadable[0].reason.empty());
}

#ifndef _WIN32
// Root reads any folder: the test gives up the two capabilities that let it,
// in this thread only (capabilities are per thread), and takes them back.
class WithoutReadingAnyFolder {
 public:
  WithoutReadingAnyFolder() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    syscall(SYS_capget, &header, saved_);
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    syscall(SYS_capset, &header, reduced);
  }
  ~WithoutReadingAnyFolder() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    syscall(SYS_capset, &header, saved_);
  }

 private:
  __user_cap_data_struct saved_[2] = {};
};

TEST(ListFolderFiles, AnUnreadableSubFolderIsReportedAndTheRestListed) {
  TempDir dir;
  MakeFolder(dir);
  Touch(dir / u"sub3/hidden.png");
  fs::permissions(dir / u"sub3", fs::perms::none);
  FolderListing pictures;
  {
    WithoutReadingAnyFolder unprivileged;
    pictures = ListFolderPictures(U16(dir.Path()), true);
  }
  fs::permissions(dir / u"sub3", fs::perms::owner_all);
  EXPECT_EQ(Relative(pictures, dir), (std::vector<std::string>{"A.Bmp", "b2.jpg", "b10.PNG", "sub2/y.JPG",
                                                               "sub2/deeper/x.bmp", "sub10/z.png"}));
  ASSERT_EQ(pictures.unreadable.size(), 1u);
  EXPECT_EQ(pictures.unreadable[0].path, U16(dir / u"sub3"));
  EXPECT_EQ(pictures.unreadable[0].reason, Say<Text::AccessDenied>());
}

// Links to a folder and to a picture outside, and (as root) a file system
// mounted on a sub-folder: none is listed or entered. The folder the user
// names may itself be a link.
TEST(ListFolderFiles, NeverGoesThroughALinkOrOntoAnotherFileSystem) {
  TempDir outside, dir;
  Touch(outside / u"outside.png");
  Touch(outside / u"inner/deep.png");
  Touch(dir / u"own.png");
  fs::create_directory_symlink(outside.Path(), dir / u"linked");
  fs::create_symlink(outside / u"outside.png", dir / u"linked.png");
  fs::create_directories(dir / u"mounted");
  const bool mounted = mount("listing", (dir / u"mounted").c_str(), "tmpfs", 0, "size=64k") == 0;
  if (mounted) Touch(dir / u"mounted/on-tmpfs.png");

  EXPECT_EQ(Relative(ListFolderPictures(U16(dir.Path()), true), dir), std::vector<std::string>{"own.png"});
  const FolderListing throughLink = ListFolderPictures(U16(dir / u"linked"), true);
  EXPECT_EQ(throughLink.files.size(), 2u) << "a named link to a folder is that folder";
  if (mounted) umount((dir / u"mounted").c_str());
  if (!mounted) std::printf("not root: the mount point was not tried\n");
}
#endif
}  // namespace
