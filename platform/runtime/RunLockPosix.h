#pragma once
// The advisory lock that keeps runs of ours apart on a picture and on a
// scratch file (shared by the file replacement and the stale-scratch sweep).
#include <sys/file.h>

#include <cerrno>

// What an exclusive, non-blocking flock(2) found. Some file systems have no
// locks to give: NFS answers EBADF for a file opened read-only (it emulates
// flock with byte-range locks, which need write access) and ENOLCK without a
// lock manager; others do not support them. Such a file stays unlocked and
// the check before the swap guards it.
enum class Lock { Taken, HeldElsewhere, Unavailable, Failed };

inline Lock LockExclusive(int fd, int& error) {
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return Lock::Taken;
  error = errno;
  if (error == EWOULDBLOCK) return Lock::HeldElsewhere;
  if (error == ENOLCK || error == EBADF || error == ENOTSUP || error == EOPNOTSUPP) return Lock::Unavailable;
  return Lock::Failed;
}
