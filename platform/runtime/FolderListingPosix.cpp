// Natively: each folder is opened with O_NOFOLLOW and read through its
// descriptor, so a folder swapped for a link between the listing and the
// descent is not entered either.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/runtime/ExplorerOrder.h"
#include "platform/runtime/FileReplacement.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/FolderListing.h"
#include "platform/runtime/Utf.h"

namespace {
std::u16string Joined(const std::u16string& folder, const std::u16string& name) {
  if (!folder.empty() && folder.back() == u'/') return folder + name;
  return folder + u'/' + name;
}

struct Walk {
  bool recursive;
  const FileNameFilter& wanted;
  FolderListing listing;

  // fd: the folder, opened; taken over and closed.
  void List(int fd, const std::u16string& path) {
    struct stat folderInfo {};
    DIR* dir = fstat(fd, &folderInfo) == 0 ? fdopendir(fd) : nullptr;
    if (dir == nullptr) {
      listing.unreadable.push_back({path, SystemErrorText(errno)});
      close(fd);
      return;
    }
    std::vector<std::u16string> files, folders;
    errno = 0;
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      // A name that is not UTF-8 could not be named again from its text.
      if (name == "." || name == ".." || !IsValidUtf8(name)) continue;
      unsigned char type = entry->d_type;
      if (type == DT_UNKNOWN) {
        struct stat info {};
        if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        type = S_ISREG(info.st_mode) ? DT_REG : S_ISDIR(info.st_mode) ? DT_DIR : DT_LNK;
      }
      const std::u16string wide = Utf8ToUtf16(name);
      if (type == DT_REG && !IsScratchFileName(wide) && wanted(wide)) files.push_back(wide);
      if (type == DT_DIR && recursive) folders.push_back(wide);
      errno = 0;
    }
    const int readError = errno;
    if (readError != 0) listing.unreadable.push_back({path, SystemErrorText(readError)});
    std::sort(files.begin(), files.end(), ExplorerOrderLess);
    for (const std::u16string& name : files) listing.files.push_back(Joined(path, name));

    // One descriptor per level is open at a time: the parent stays open so
    // that each sub-folder is opened relative to it.
    std::sort(folders.begin(), folders.end(), ExplorerOrderLess);
    for (const std::u16string& name : folders) {
      const std::u16string sub = Joined(path, name);
      const int subFd = openat(dirfd(dir), Utf16ToUtf8(name).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (subFd < 0) {
        // A link or a file in its place by now is not entered.
        if (errno != ELOOP && errno != ENOTDIR) listing.unreadable.push_back({sub, SystemErrorText(errno)});
        continue;
      }
      struct stat info {};
      // A mount point: another file system's folder is not entered.
      if (fstat(subFd, &info) != 0 || info.st_dev != folderInfo.st_dev) {
        close(subFd);
        continue;
      }
      List(subFd, sub);
    }
    closedir(dir);
  }
};
}  // namespace

FolderListing ListFolderFiles(const std::u16string& folder, bool recursive, const FileNameFilter& wanted) {
  Walk walk{recursive, wanted, {}};
  // The folder the user named is entered even when it is a link to one.
  const int fd = open(Utf16ToUtf8(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    walk.listing.unreadable.push_back({folder, SystemErrorText(errno)});
  } else {
    walk.List(fd, folder);
  }
  return std::move(walk.listing);
}

bool IsFolder(const std::u16string& path) {
  struct stat info {};
  return stat(Utf16ToUtf8(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
