#include "platform/runtime/FileSecurityPosix.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {
int CopyExtendedAttributes(int from, int to) {
  ssize_t listSize = flistxattr(from, nullptr, 0);
  if (listSize < 0) return errno == ENOTSUP ? 0 : errno;
  std::vector<char> names(static_cast<size_t>(listSize) + 1);
  listSize = flistxattr(from, names.data(), names.size());
  if (listSize < 0) return errno;
  std::vector<char> value;
  for (ssize_t at = 0; at < listSize;) {
    const char* name = names.data() + at;
    at += static_cast<ssize_t>(std::char_traits<char>::length(name)) + 1;
    ssize_t size = fgetxattr(from, name, nullptr, 0);
    if (size < 0) continue;  // a namespace we may not read, nor then write
    value.resize(static_cast<size_t>(size) + 1);
    size = fgetxattr(from, name, value.data(), value.size());
    if (size < 0) continue;
    if (fsetxattr(to, name, value.data(), static_cast<size_t>(size), 0) != 0) return errno;
  }
  return 0;
}
}  // namespace

int CarryOwnerAndPermissions(const struct stat& original, int originalFd, int replacementFd) {
  if ((original.st_uid != geteuid() || original.st_gid != getegid()) &&
      fchown(replacementFd, original.st_uid, original.st_gid) != 0) {
    return errno;
  }
  if (fchmod(replacementFd, original.st_mode & 07777) != 0) return errno;
  return CopyExtendedAttributes(originalFd, replacementFd);
}
