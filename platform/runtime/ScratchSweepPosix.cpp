#include "platform/runtime/ScratchSweepPosix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/runtime/FileIdentityPosix.h"
#include "platform/runtime/OwnedHandlesPosix.h"
#include "platform/runtime/RunLockPosix.h"
#include "platform/runtime/ScratchFileNames.h"
#include "platform/runtime/Utf.h"

namespace {
// The marker is set on a scratch file right after it is made, so that a later
// run removes only files that a run of ours made, never a user's own file of
// the same form of name. Where the file system has no user attributes (ramfs,
// tmpfs before Linux 6.6, some network and FUSE file systems) the scratch
// file goes unmarked: a killed run's file is then left for the user to
// remove, which is better than removing one of theirs.
bool MarkedAsScratch(int fd) { return fgetxattr(fd, kScratchMarkerAttribute, nullptr, 0) >= 0; }
}  // namespace

void RemoveStaleScratchFiles(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  const uid_t us = geteuid();
  while (const dirent* entry = readdir(dir)) {
    if (!IsScratchFileName(Utf8ToUtf16(entry->d_name))) continue;
    struct stat named {}, held {};
    if (fstatat(dirfd(dir), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(named.st_mode) || named.st_uid != us) {
      continue;
    }
    // For writing: NFS locks only files opened so.
    OwnedDescriptor fd(openat(dirfd(dir), entry->d_name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0 || fstat(fd.get(), &held) != 0 || !SameFile(held, named) || held.st_uid != us ||
        !MarkedAsScratch(fd.get())) {
      continue;
    }
    int error = 0;
    if (LockExclusive(fd.get(), error) != Lock::Taken) continue;
    // Still the file that was locked, not a new one under the same name.
    if (fstatat(dirfd(dir), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(named, held)) {
      unlinkat(dirfd(dir), entry->d_name, 0);
    }
  }
  closedir(dir);
}
