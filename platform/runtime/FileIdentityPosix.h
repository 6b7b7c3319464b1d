#pragma once
// Telling files and their versions apart by what stat(2) gives.
#include <sys/stat.h>

inline bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The same file, unchanged. The change time is moved by every write and set
// by no program: one that writes in place and puts the modification time
// back (exiftool -P, rsync --inplace -t) still moves it.
inline bool SameVersion(const struct stat& a, const struct stat& b) {
  return SameFile(a, b) && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
         a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}
