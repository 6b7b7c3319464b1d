#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/AlignedAppender.h"
#include "platform/runtime/FileErrors.h"
#include "platform/runtime/FileReplacement.h"
#include "platform/runtime/ScratchNames.h"
#include "platform/runtime/Utf.h"

namespace {
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { Close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  int Close() {
    int result = 0;
    if (fd_ >= 0) result = close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// The file itself, links followed, so that the rename replaces the file and
// not a link to it. realpath with a null buffer has no length limit.
std::string ResolvedName(const std::string& name) {
  char* resolved = realpath(name.c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string result(resolved);
  std::free(resolved);
  return result;
}

std::string FolderOf(const std::string& name) {
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string(".") : name.substr(0, slash == 0 ? 1 : slash);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The same file, unchanged. The change time is moved by every write and set
// by no program: one that writes in place and puts the modification time
// back (exiftool -P, rsync --inplace -t) still moves it.
bool SameVersion(const struct stat& a, const struct stat& b) {
  return SameFile(a, b) && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
         a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// What an exclusive, non-blocking flock(2) found. Some file systems have no
// locks to give: NFS answers EBADF for a file opened read-only (it emulates
// flock with byte-range locks, which need write access) and ENOLCK without a
// lock manager; others do not support them. Such a file stays unlocked and
// the check before the swap guards it.
enum class Lock { Taken, HeldElsewhere, Unavailable, Failed };

Lock LockExclusive(int fd, int& error) {
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return Lock::Taken;
  error = errno;
  if (error == EWOULDBLOCK) return Lock::HeldElsewhere;
  if (error == ENOLCK || error == EBADF || error == ENOTSUP || error == EOPNOTSUPP) return Lock::Unavailable;
  return Lock::Failed;
}

// The marker is set on a scratch file right after it is made, so that a later
// run removes only files that a run of ours made, never a user's own file of
// the same form of name. Where the file system has no user attributes (ramfs,
// tmpfs before Linux 6.6, some network and FUSE file systems) the scratch
// file goes unmarked: a killed run's file is then left for the user to
// remove, which is better than removing one of theirs.
bool MarkedAsScratch(int fd) { return fgetxattr(fd, kScratchMarkerAttribute, nullptr, 0) >= 0; }

// Scratch files are locked by the run that writes them; a marked one of our
// user's that can be locked belongs to a run that was killed and is removed.
// Anything else in the folder, any name not of our form, another user's file
// (even for root) and every file where no lock is to be had (a live run's
// file cannot be told from a killed one's there) is left alone.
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
    Descriptor fd(openat(dirfd(dir), entry->d_name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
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

// The flush and the swap go through the test hook, each in one call, so that
// neither can be dropped without the hook noticing.
int FlushToDisk(int fd) {
  if (const int error = RunFileStepHook(FileStep::Flush); error != 0) return error;
  return fsync(fd) == 0 ? 0 : errno;
}

int RenameOver(const std::string& from, const std::string& to) {
  if (const int error = RunFileStepHook(FileStep::Swap); error != 0) return error;
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// So that the rename reaches the disk. The swap is done by then and the name
// holds the new content: a failure here is not reported, since a run told
// that the picture failed would be run again and cipher it twice.
void FlushFolder(const std::string& folder) {
  if (RunFileStepHook(FileStep::FolderFlush) != 0) return;
  Descriptor dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) fsync(dir.get());
}

// Extended attributes carry ACLs (system.posix_acl_access) as well.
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

struct SourceFile::Handle {
  Descriptor fd;
  std::string name;  // the file itself, links followed
  struct stat read {};
};

SourceFile::SourceFile(const std::u16string& path) : path_(path), handle_(std::make_unique<Handle>()) {
  Handle& h = *handle_;
  h.name = ResolvedName(Utf16ToUtf8(path));
  if (h.name.empty()) RaiseOpenError(path, errno);
  // Non-blocking, so that opening a FIFO with no writer does not wait.
  h.fd.Reset(open(h.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (h.fd.get() < 0) RaiseOpenError(path, errno);
  if (fstat(h.fd.get(), &h.read) != 0) RaiseReadError(path, errno);
  if (S_ISDIR(h.read.st_mode)) RaiseOpenError(path, EISDIR);
  if (!S_ISREG(h.read.st_mode)) RaiseOpenRefused(path, Text::NotRegularFile);
  if (h.read.st_nlink > 1) RaiseHardLinked(path, static_cast<int64_t>(h.read.st_nlink));
  // Advisory: it keeps our own runs apart; other programs, and our runs where
  // no lock is to be had, are caught by the check before the swap.
  int error = 0;
  switch (LockExclusive(h.fd.get(), error)) {
    case Lock::Taken:
    case Lock::Unavailable:
      break;
    case Lock::HeldElsewhere:
      RaiseOpenRefused(path, Text::OtherRunChanging);
    case Lock::Failed:
      RaiseOpenError(path, error);
  }
  size_ = h.read.st_size;
  posix_fadvise(h.fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
}

SourceFile::~SourceFile() = default;

void SourceFile::ReadAt(int64_t offset, uint8_t* data, size_t length) {
  while (length > 0) {
    const ssize_t got = pread(handle_->fd.get(), data, length, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) RaiseReadError(path_, errno);
    if (got == 0) RaiseReadError(path_, EIO);
    data += got;
    offset += got;
    length -= static_cast<size_t>(got);
  }
}

// Written straight to the disk (O_DIRECT) where the file system takes it:
// no copy into the page cache and no write-back left for the flush. Where it
// does not, write-back of the scratch file is started every this many bytes,
// so the disk works while the rest is still being made.
constexpr int64_t kWriteBackStep = int64_t{8} << 20;

struct ReplacementFile::Handle {
  Descriptor fd;
  std::string name;
  bool committed = false;
  bool marked = false;
  bool direct = false;
  int64_t written = 0;
  int64_t writeBackStart = 0;
  std::unique_ptr<AlignedAppender> appender;

  void TryDirect() {
    const int flags = fcntl(fd.get(), F_GETFL);
    direct = flags >= 0 && fcntl(fd.get(), F_SETFL, flags | O_DIRECT) == 0;
  }
  void StopDirect() {
    const int flags = fcntl(fd.get(), F_GETFL);
    if (flags >= 0) fcntl(fd.get(), F_SETFL, flags & ~O_DIRECT);
    direct = false;
  }
  // Writes all of it; the error code on failure.
  int WriteAll(const uint8_t* data, size_t length) {
    if (const int error = RunFileStepHook(FileStep::Write); error != 0) return error;
    while (length > 0) {
      const ssize_t put = write(fd.get(), data, length);
      if (put < 0 && errno == EINTR) continue;
      // A file system may want a larger alignment than ours: buffered, then.
      if (put < 0 && errno == EINVAL && direct) {
        StopDirect();
        continue;
      }
      if (put <= 0) return put < 0 ? errno : EIO;
      data += put;
      length -= static_cast<size_t>(put);
      written += put;
    }
    if (!direct) StartWriteBack();
    return 0;
  }
  void StartWriteBack() {
#ifdef SYNC_FILE_RANGE_WRITE
    if (written - writeBackStart < kWriteBackStep) return;
    sync_file_range(fd.get(), writeBackStart, written - writeBackStart, SYNC_FILE_RANGE_WRITE);
    writeBackStart = written;
#endif
  }
  void Remove() {
    if (!name.empty()) unlink(name.c_str());
    name.clear();
    fd.Close();
  }
};

ReplacementFile::ReplacementFile(SourceFile& source, SweptFolders* swept)
    : source_(source), handle_(std::make_unique<Handle>()) {
  const SourceFile::Handle& original = source.Native();
  const std::u16string& path = source.Path();
  // A file without write permission stays as it is, even for root, who could
  // otherwise replace it.
  if ((original.read.st_mode & S_IWUSR) == 0) RaiseReadOnly(path, Text::ReadOnlyPictureNative);
  if (access(original.name.c_str(), W_OK) != 0) {
    const int error = errno;
    if (error == EACCES || error == EPERM) RaiseReadOnly(path, Text::ReadOnlyPictureNative);
    RaiseCreateError(path, error);
  }
  const std::string folder = FolderOf(original.name);
  if (swept == nullptr || swept->FirstTime(folder)) RemoveStaleScratchFiles(folder);
  for (int attempt = 0;; ++attempt) {
    const std::string name = folder + "/" + Utf16ToUtf8(NewScratchFileName());
    const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST && attempt < 100) continue;
      const int error = errno;
      struct statvfs space {};
      if (error == ENOSPC && statvfs(folder.c_str(), &space) == 0 && space.f_files > 0 &&
          space.f_favail == 0) {
        RaiseCreateRefused(path, Text::NoFreeInodes);
      }
      RaiseCreateError(path, error);
    }
    handle_->fd.Reset(fd);
    handle_->name = name;
    handle_->marked = fsetxattr(fd, kScratchMarkerAttribute, "1", 1, XATTR_CREATE) == 0;
    // Another run's clean-up may take the name between our marking and lock:
    // then it is not ours any more, and another name is tried.
    int error = 0;
    const Lock lock = LockExclusive(fd, error);
    if (lock == Lock::Failed) {
      handle_->Remove();
      RaiseCreateError(path, error);
    }
    struct stat held {}, named {};
    if (lock != Lock::HeldElsewhere && fstat(fd, &held) == 0 && stat(name.c_str(), &named) == 0 &&
        SameFile(held, named)) {
      break;
    }
    handle_->name.clear();
    handle_->fd.Close();
    if (attempt >= 100) RaiseCreateError(path, EEXIST);
  }
  // A small picture costs less through the cache and one flush.
  if (source.Size() >= kUnbufferedFromSize) handle_->TryDirect();
  handle_->appender = std::make_unique<AlignedAppender>([this](const uint8_t* data, size_t length) {
    if (const int error = handle_->WriteAll(data, length); error != 0) {
      handle_->Remove();
      RaiseWriteError(source_.Path(), error);
    }
  });
}

ReplacementFile::~ReplacementFile() {
  if (!handle_->committed) handle_->Remove();
}

void ReplacementFile::Discard() { handle_->Remove(); }

void ReplacementFile::Write(const uint8_t* data, size_t length) { handle_->appender->Append(data, length); }

void ReplacementFile::Commit(PendingFolderFlushes* deferTo) {
  Handle& h = *handle_;
  const SourceFile::Handle& original = source_.Native();
  const std::u16string& path = source_.Path();
  auto fail = [&](int error, bool writing) {
    h.Remove();
    if (writing) RaiseWriteError(path, error);
    RaiseCreateError(path, error);
  };
  const int fd = h.fd.get();
  // The last bytes, less than a unit, through the page cache: exactly the
  // file's length, with no padding to cut off.
  h.appender->Finish();
  if (h.appender->TailLength() > 0) {
    if (h.direct) h.StopDirect();
    if (const int error = h.WriteAll(h.appender->Tail(), h.appender->TailLength()); error != 0) {
      fail(error, true);
    }
  }
  // Owner and group first: changing them clears the set-id bits that the
  // mode then restores. The scratch file was made 0600, so its permissions
  // never were wider than the original's.
  if ((original.read.st_uid != geteuid() || original.read.st_gid != getegid()) &&
      fchown(fd, original.read.st_uid, original.read.st_gid) != 0) {
    fail(errno, false);
  }
  if (fchmod(fd, original.read.st_mode & 07777) != 0) fail(errno, false);
  if (const int error = CopyExtendedAttributes(original.fd.get(), fd); error != 0) fail(error, false);

  if (const int error = FlushToDisk(fd); error != 0) fail(error, true);

  // The original must be the file that was read, unchanged: no mandatory
  // locks keep other programs from writing it meanwhile.
  struct stat held {}, named {};
  if (fstat(original.fd.get(), &held) != 0 || stat(original.name.c_str(), &named) != 0 ||
      !SameVersion(held, original.read) || !SameVersion(named, original.read)) {
    h.Remove();
    RaiseChangedMeanwhile(path);
  }

  // Unmarked only now: a run killed before the rename leaves a file that the
  // next run knows as ours.
  if (h.marked && fremovexattr(fd, kScratchMarkerAttribute) != 0 && errno != ENODATA) fail(errno, false);
  if (const int error = RenameOver(h.name, original.name); error != 0) fail(error, false);
  h.committed = true;
  h.fd.Close();  // after the rename: the lock keeps clean-ups of other runs off it until then
  if (deferTo != nullptr) {
    deferTo->Add(FolderOf(original.name));
  } else {
    FlushFolder(FolderOf(original.name));
  }
}

void PendingFolderFlushes::FlushAll() {
  for (const std::string& folder : folders_) FlushFolder(folder);
  folders_.clear();
}

std::string FileIdentityKey(const std::u16string& path) {
  struct stat info {};
  if (stat(Utf16ToUtf8(path).c_str(), &info) != 0) return {};
  return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}
