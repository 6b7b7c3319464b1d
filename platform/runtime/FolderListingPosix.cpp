// Natively: each folder is opened with O_NOFOLLOW and read through its
// descriptor, so a folder swapped for a link between the listing and the
// descent is not entered either. A mount point is told by its device or, for
// a bind mount of the same file system, by statx's mount-root attribute
// (Linux 5.8 and later; before that only the device tells).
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
#include "text/UserTexts.h"
#include "platform/runtime/Utf.h"

namespace {
// The name as text, each byte that is not part of a well-formed UTF-8
// sequence written as \xHH.
std::u16string EscapedName(const std::string& bytes) {
  std::string shown;
  for (size_t at = 0; at < bytes.size();) {
    const unsigned char lead = static_cast<unsigned char>(bytes[at]);
    const size_t length = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xE ? 3 : lead >> 3 == 0x1E ? 4 : 0;
    if (length > 0 && at + length <= bytes.size() && IsValidUtf8(bytes.substr(at, length))) {
      shown.append(bytes, at, length);
      at += length;
      continue;
    }
    static const char kDigits[] = "0123456789ABCDEF";
    shown += {'\\', 'x', kDigits[lead >> 4], kDigits[lead & 0xF]};
    ++at;
  }
  return Utf8ToUtf16(shown);
}

// True when the folder is the root of a mount: of another file system than
// its parent's, or (a bind mount) of the same.
bool IsMountPoint(int fd, dev_t parentDevice) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || info.st_dev != parentDevice) return true;
  struct statx extended {};
  return statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &extended) == 0 &&
         (extended.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
         (extended.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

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
    std::vector<std::u16string> files, folders, unnamable;
    errno = 0;
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      unsigned char type = entry->d_type;
      // Some file systems (FUSE, network ones) leave the type unsaid: the
      // entry itself is looked at, a link as a link.
      if (type == DT_UNKNOWN) {
        struct stat info {};
        if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        type = S_ISREG(info.st_mode) ? DT_REG : S_ISDIR(info.st_mode) ? DT_DIR : DT_LNK;
      }
      const bool utf8 = IsValidUtf8(name);
      const std::u16string wide = utf8 ? Utf8ToUtf16(name) : EscapedName(name);
      const bool taken = (type == DT_REG && !IsScratchFileName(wide) && wanted(wide)) || (type == DT_DIR && recursive);
      // A name that is not UTF-8 could not be named again from its text.
      if (taken && !utf8) unnamable.push_back(wide);
      else if (taken && type == DT_REG) files.push_back(wide);
      else if (taken) folders.push_back(wide);
      errno = 0;
    }
    const int readError = errno;
    if (readError != 0) listing.unreadable.push_back({path, SystemErrorText(readError)});
    std::sort(files.begin(), files.end(), ExplorerOrderLess);
    for (const std::u16string& name : files) listing.files.push_back(Joined(path, name));
    std::sort(unnamable.begin(), unnamable.end(), ExplorerOrderLess);
    for (const std::u16string& name : unnamable) listing.unreadable.push_back({Joined(path, name), Say<Text::NameNotUtf8>()});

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
      // A mount point leads out of the tree: not entered.
      if (IsMountPoint(subFd, folderInfo.st_dev)) {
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
