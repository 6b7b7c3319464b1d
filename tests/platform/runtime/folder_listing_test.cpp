// A folder's files as a batch over a folder takes them: the filter, our
// scratch files left out, Explorer's order, sub-folders only when asked,
// never through a link or onto another file system, unreadable folders
// reported while the rest goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/FileErrors.h"
#include "platform/runtime/FolderListing.h"
#include "platform/runtime/Utf.h"
#include "tests/support/TestFiles.h"
#include "text/UserTexts.h"
#include "transform/FolderPictures.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/runtime/WideText.h"
#else
#include <dirent.h>
#include <linux/capability.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/wait.h>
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

// The sub-folders in Explorer's order, whatever order the folder keeps them
// in: made in an order that neither the directory's order nor its reverse
// turns into Explorer's.
TEST(ListFolderFiles, SubFoldersAreWalkedInExplorersOrderNotTheDirectorysOrder) {
  TempDir dir;
  for (const char16_t* name : {u"f10", u"f2", u"f300", u"F1", u"f30", u"f2b"}) Touch(dir / (name + std::u16string(u"/p.png")));
  const std::vector<std::string> expected = {"F1/p.png", "f2/p.png", "f2b/p.png", "f10/p.png", "f30/p.png", "f300/p.png"};
  std::vector<std::string> directoryOrder;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir.Path())) {
    directoryOrder.push_back(Utf16ToUtf8(entry.path().filename().u16string()) + "/p.png");
  }
  ASSERT_NE(directoryOrder, expected) << "the folder keeps Explorer's order: the case shows nothing here";
  ASSERT_NE(std::vector<std::string>(directoryOrder.rbegin(), directoryOrder.rend()), expected)
      << "the folder keeps Explorer's order backwards: the case shows nothing here";
  EXPECT_EQ(Relative(ListFolderPictures(U16(dir.Path()), true), dir), expected);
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

#ifdef _WIN32
// A name ending in a dot or a space, which Windows drops from a path ("sub."
// would list and open "sub"), is reported, never taken for the other name.
TEST(ListFolderFiles, ANameEndingInADotOrASpaceIsReportedNotTakenForAnother) {
  TempDir dir;
  Touch(dir / u"sub/a.png");
  Touch(dir / u"top.png");
  // Made and removed by their literal names: the folder's own removal would
  // go to "sub" in their place.
  struct OddFolder {
    std::u16string literal;
    explicit OddFolder(const std::u16string& path) : literal(u"\\\\?\\" + path) {
      if (!CreateDirectoryW(WideText(literal), nullptr)) return;
      HANDLE file = CreateFileW(WideText(literal + u"\\b.png"), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
      if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
    ~OddFolder() {
      DeleteFileW(WideText(literal + u"\\b.png"));
      RemoveDirectoryW(WideText(literal));
    }
  } dotted(U16(dir / u"sub.")), spaced(U16(dir / u"sub "));
  const FolderListing listing = ListFolderPictures(U16(dir.Path()), true);
  EXPECT_EQ(Relative(listing, dir), (std::vector<std::string>{"top.png", "sub/a.png"}));
  std::set<std::u16string> reported;
  for (const UnreadableFolder& entry : listing.unreadable) {
    reported.insert(entry.path);
    EXPECT_EQ(entry.reason, Say<Text::NameEndsInDot>());
  }
  EXPECT_EQ(reported, (std::set<std::u16string>{U16(dir / u"sub."), U16(dir / u"sub ")}));
  // Not asked to go down, the folders are not looked at.
  EXPECT_TRUE(ListFolderPictures(U16(dir.Path()), false).unreadable.empty());
}
#else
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
// mounted on a sub-folder and a folder outside bound onto another (a bind
// mount of the same file system, with the same device): none is listed or
// entered. The folder the user names may itself be a link.
TEST(ListFolderFiles, NeverGoesThroughALinkOrOntoAnotherFileSystem) {
  TempDir outside, dir;
  Touch(outside / u"outside.png");
  Touch(outside / u"inner/deep.png");
  Touch(dir / u"own.png");
  fs::create_directory_symlink(outside.Path(), dir / u"linked");
  fs::create_symlink(outside / u"outside.png", dir / u"linked.png");
  fs::create_directories(dir / u"mounted");
  fs::create_directories(dir / u"sub/bound");
  const bool mounted = mount("listing", (dir / u"mounted").c_str(), "tmpfs", 0, "size=64k") == 0;
  if (mounted) Touch(dir / u"mounted/on-tmpfs.png");
  const bool bound = mount(outside.Path().c_str(), (dir / u"sub/bound").c_str(), nullptr, MS_BIND, nullptr) == 0;

  EXPECT_EQ(Relative(ListFolderPictures(U16(dir.Path()), true), dir), std::vector<std::string>{"own.png"});
  const FolderListing throughLink = ListFolderPictures(U16(dir / u"linked"), true);
  EXPECT_EQ(throughLink.files.size(), 2u) << "a named link to a folder is that folder";
  if (mounted) umount((dir / u"mounted").c_str());
  if (bound) umount((dir / u"sub/bound").c_str());
  if (!mounted || !bound) std::printf("not root: the mount points were not tried\n");
}

// Names that are not UTF-8 cannot be named again from their text: those the
// listing would take are reported with each odd byte as \xHH, the rest are
// no concern of it.
TEST(ListFolderFiles, NamesThatAreNotUtf8AreReportedReadablyNeverSkippedUnsaid) {
  TempDir dir;
  Touch(dir / u"own.png");
  const fs::path base = dir.Path();
  WriteBytes(base / "pic\xFF.png", {1});
  WriteBytes(base / "caf\xC3\xA9\xE9.jpg", {1});
  WriteBytes(base / "notes\xFF.txt", {1});
  fs::create_directories(base / "dir\xFE");
  WriteBytes(base / "dir\xFE" / "a.png", {1});

  const FolderListing flat = ListFolderPictures(U16(dir.Path()), false);
  EXPECT_EQ(Relative(flat, dir), std::vector<std::string>{"own.png"});
  ASSERT_EQ(flat.unreadable.size(), 2u);
  EXPECT_EQ(Utf16ToUtf8(flat.unreadable[0].path), (base / "caf\xC3\xA9\\xE9.jpg").string());
  EXPECT_EQ(Utf16ToUtf8(flat.unreadable[1].path), (base / "pic\\xFF.png").string());
  EXPECT_EQ(flat.unreadable[1].reason, Say<Text::NameNotUtf8>());

  const FolderListing deep = ListFolderPictures(U16(dir.Path()), true);
  ASSERT_EQ(deep.unreadable.size(), 3u);
  EXPECT_EQ(Utf16ToUtf8(deep.unreadable[1].path), (base / "dir\\xFE").string());
}

// A FUSE file system that gives no entry's type (tests/support/fault_fs.cpp),
// mounted for one test (root only); every wait on it is bounded.
class UntypedMount {
 public:
  explicit UntypedMount(const fs::path& backing) {
    int ready[2];
    if (pipe(ready) != 0) return;
    const std::string readyFd = std::to_string(ready[1]);
    daemon_ = fork();
    if (daemon_ == 0) {
      close(ready[0]);
      execl(VORNIK_FAULT_FS, "fault_fs", "notypes", backing.c_str(), point_.Path().c_str(), readyFd.c_str(), nullptr);
      _exit(127);
    }
    close(ready[1]);
    pollfd wait{ready[0], POLLIN, 0};
    char byte = 0;
    mounted_ = daemon_ > 0 && poll(&wait, 1, 10000) == 1 && read(ready[0], &byte, 1) == 1;
    if (daemon_ > 0 && !mounted_) std::printf("fault_fs did not mount within 10 s\n");
    close(ready[0]);
  }
  ~UntypedMount() {
    if (mounted_) umount2(point_.Path().c_str(), MNT_DETACH);
    if (daemon_ <= 0) return;
    kill(daemon_, SIGTERM);
    for (int waited = 0; waitpid(daemon_, nullptr, WNOHANG) == 0; ++waited) {
      if (waited == 500) kill(daemon_, SIGKILL);  // after 5 s
      usleep(10000);
    }
  }
  bool Mounted() const { return mounted_; }
  const fs::path& Path() const { return point_.Path(); }

 private:
  TempDir point_;
  pid_t daemon_ = -1;
  bool mounted_ = false;
};

// Where entries come without their type, the listing looks at each entry
// itself, never through a link: a linked picture or folder stays out.
TEST(ListFolderFiles, EntriesOfUnknownTypeAreLookedAtWithoutFollowingLinks) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting needs root";
  TempDir outside, backing;
  Touch(outside / u"outside.png");
  Touch(outside / u"inner/deep.png");
  Touch(backing / u"own.png");
  Touch(backing / u"sub/deeper.png");
  fs::create_symlink(outside / u"outside.png", backing / u"linked.png");
  fs::create_directory_symlink(outside.Path(), backing / u"linked");
  UntypedMount untyped(backing.Path());
  ASSERT_TRUE(untyped.Mounted());
  DIR* raw = opendir(untyped.Path().c_str());
  ASSERT_NE(raw, nullptr);
  while (const dirent* entry = readdir(raw)) {
    EXPECT_EQ(entry->d_type, DT_UNKNOWN) << entry->d_name << ": the file system tells the type";
  }
  closedir(raw);

  const FolderListing listing = ListFolderPictures(U16(untyped.Path()), true);
  std::vector<std::u16string> expected = {U16(untyped.Path() / u"own.png"), U16(untyped.Path() / u"sub/deeper.png")};
  EXPECT_EQ(listing.files, expected);
  EXPECT_TRUE(listing.unreadable.empty());
}
#endif
}  // namespace
