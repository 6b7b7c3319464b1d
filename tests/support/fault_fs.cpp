// A FUSE file system that shows a folder as it is but misbehaves in one way
// on purpose, for tests of what the program does there:
//   fault_fs MODE BACKING-FOLDER MOUNT-POINT READY-FD
// MODE is one of
//   nfs          an exclusive lock on a file opened read-only fails with
//                EBADF (NFS emulates flock with byte-range locks, which need
//                write access); other locks are real
//   nolockd      every lock fails with ENOLCK (NFS without a lock manager)
//   unsupported  every lock fails with EOPNOTSUPP
//   holdreads    every read waits while BACKING-FOLDER/.hold exists, as a
//                slow or stalled disk would, but 5 minutes at most (a test
//                that died with the marker in place must not leave a program
//                waiting for ever); locks are real
//   notypes      a folder's entries come without their type (DT_UNKNOWN), as
//                on some FUSE and network file systems
// One byte is written to READY-FD (when not -1) once the kernel talks to the
// file system. It runs in the foreground until the mount point is unmounted.
#define FUSE_USE_VERSION 31
#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace {
std::string backing;
std::string mode;
int readyFd = -1;

std::string Real(const char* path) { return backing + path; }
int Result(int status) { return status < 0 ? -errno : 0; }
int Fd(const fuse_file_info* fi) { return static_cast<int>(fi->fh); }

void* Init(fuse_conn_info*, fuse_config* config) {
  config->use_ino = 1;
  // No caching of names or attributes: the change check before a swap must
  // see what the folder holds.
  config->entry_timeout = 0;
  config->attr_timeout = 0;
  config->negative_timeout = 0;
  if (readyFd >= 0) {
    const char ready = 1;
    if (write(readyFd, &ready, 1) != 1) std::perror("ready");
    close(readyFd);
    readyFd = -1;
  }
  return nullptr;
}

int GetAttr(const char* path, struct stat* st, fuse_file_info* fi) {
  return Result(fi != nullptr ? fstat(Fd(fi), st) : lstat(Real(path).c_str(), st));
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
  DIR* dir = opendir(Real(path).c_str());
  if (dir == nullptr) return -errno;
  while (const dirent* entry = readdir(dir)) {
    struct stat st {};
    st.st_ino = entry->d_ino;
    st.st_mode = mode == "notypes" ? 0 : static_cast<mode_t>(DTTOIF(entry->d_type));
    if (fill(buffer, entry->d_name, &st, 0, static_cast<fuse_fill_dir_flags>(0)) != 0) break;
  }
  closedir(dir);
  return 0;
}

int ReadLink(const char* path, char* target, size_t size) {
  const ssize_t got = readlink(Real(path).c_str(), target, size - 1);
  if (got < 0) return -errno;
  target[got] = '\0';
  return 0;
}

int MkDir(const char* path, mode_t m) { return Result(mkdir(Real(path).c_str(), m)); }
int RmDir(const char* path) { return Result(rmdir(Real(path).c_str())); }
int Unlink(const char* path) { return Result(unlink(Real(path).c_str())); }
int Rename(const char* from, const char* to, unsigned int flags) {
  if (flags != 0) return -EINVAL;
  return Result(rename(Real(from).c_str(), Real(to).c_str()));
}
int ChMod(const char* path, mode_t m, fuse_file_info* fi) {
  return Result(fi != nullptr ? fchmod(Fd(fi), m) : chmod(Real(path).c_str(), m));
}
int ChOwn(const char* path, uid_t uid, gid_t gid, fuse_file_info* fi) {
  return Result(fi != nullptr ? fchown(Fd(fi), uid, gid) : lchown(Real(path).c_str(), uid, gid));
}
int Truncate(const char* path, off_t size, fuse_file_info* fi) {
  return Result(fi != nullptr ? ftruncate(Fd(fi), size) : truncate(Real(path).c_str(), size));
}

// The kernel's O_DIRECT stays on its side; the folder below is written
// through its cache.
int OpenFlags(const fuse_file_info* fi) { return fi->flags & ~(O_DIRECT | O_NOFOLLOW); }

int Open(const char* path, fuse_file_info* fi) {
  const int fd = open(Real(path).c_str(), OpenFlags(fi));
  if (fd < 0) return -errno;
  fi->fh = static_cast<uint64_t>(fd);
  return 0;
}
int Create(const char* path, mode_t m, fuse_file_info* fi) {
  const int fd = open(Real(path).c_str(), OpenFlags(fi) | O_CREAT, m);
  if (fd < 0) return -errno;
  fi->fh = static_cast<uint64_t>(fd);
  return 0;
}
int Read(const char*, char* data, size_t size, off_t offset, fuse_file_info* fi) {
  if (mode == "holdreads") {
    const std::string hold = backing + "/.hold";
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (access(hold.c_str(), F_OK) == 0) {
      if (std::chrono::steady_clock::now() >= limit) {
        std::fprintf(stderr, "fault_fs: a read was held for 5 minutes; letting it go\n");
        break;
      }
      usleep(5000);
    }
  }
  const ssize_t got = pread(Fd(fi), data, size, offset);
  return got < 0 ? -errno : static_cast<int>(got);
}
int Write(const char*, const char* data, size_t size, off_t offset, fuse_file_info* fi) {
  const ssize_t put = pwrite(Fd(fi), data, size, offset);
  return put < 0 ? -errno : static_cast<int>(put);
}
int StatFs(const char* path, struct statvfs* st) { return Result(statvfs(Real(path).c_str(), st)); }
int FSync(const char*, int, fuse_file_info* fi) { return Result(fsync(Fd(fi))); }
int Release(const char*, fuse_file_info* fi) { return Result(close(Fd(fi))); }

int SetXattr(const char* path, const char* name, const char* value, size_t size, int flags) {
  return Result(lsetxattr(Real(path).c_str(), name, value, size, flags));
}
int GetXattr(const char* path, const char* name, char* value, size_t size) {
  const ssize_t got = lgetxattr(Real(path).c_str(), name, value, size);
  return got < 0 ? -errno : static_cast<int>(got);
}
int ListXattr(const char* path, char* list, size_t size) {
  const ssize_t got = llistxattr(Real(path).c_str(), list, size);
  return got < 0 ? -errno : static_cast<int>(got);
}
int RemoveXattr(const char* path, const char* name) {
  return Result(lremovexattr(Real(path).c_str(), name));
}

int Flock(const char*, fuse_file_info* fi, int op) {
  if ((op & LOCK_UN) != 0) return Result(flock(Fd(fi), op));
  if (mode == "nolockd") return -ENOLCK;
  if (mode == "unsupported") return -EOPNOTSUPP;
  // The request does not carry the open flags; the file below was opened
  // with the same access.
  if ((op & LOCK_EX) != 0 && (fcntl(Fd(fi), F_GETFL) & O_ACCMODE) == O_RDONLY) return -EBADF;
  return Result(flock(Fd(fi), op));
}
}  // namespace

int main(int argc, char** argv) {
  static const char* const kModes[] = {"nfs", "nolockd", "unsupported", "holdreads", "notypes"};
  if (argc != 5 || std::none_of(std::begin(kModes), std::end(kModes),
                                [&](const char* m) { return std::strcmp(argv[1], m) == 0; })) {
    std::fprintf(stderr, "usage: %s nfs|nolockd|unsupported|holdreads|notypes BACKING MOUNT-POINT READY-FD\n", argv[0]);
    return 2;
  }
  mode = argv[1];
  backing = argv[2];
  readyFd = std::atoi(argv[4]);
  fuse_operations ops{};
  ops.init = Init;
  ops.getattr = GetAttr;
  ops.readdir = ReadDir;
  ops.readlink = ReadLink;
  ops.mkdir = MkDir;
  ops.rmdir = RmDir;
  ops.unlink = Unlink;
  ops.rename = Rename;
  ops.chmod = ChMod;
  ops.chown = ChOwn;
  ops.truncate = Truncate;
  ops.open = Open;
  ops.create = Create;
  ops.read = Read;
  ops.write = Write;
  ops.statfs = StatFs;
  ops.fsync = FSync;
  ops.release = Release;
  ops.setxattr = SetXattr;
  ops.getxattr = GetXattr;
  ops.listxattr = ListXattr;
  ops.removexattr = RemoveXattr;
  ops.flock = Flock;
  // A held read must not stop the rest of the file system: with reads held,
  // requests are served on threads of their own.
  const bool threads = mode == "holdreads";
  char* args[] = {argv[0], argv[3], const_cast<char*>("-f"), const_cast<char*>("-o"),
                  const_cast<char*>("fsname=vornik-test"), const_cast<char*>("-s")};
  return fuse_main(static_cast<int>(std::size(args)) - (threads ? 1 : 0), args, &ops, nullptr);
}
