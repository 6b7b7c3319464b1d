#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/runtime/AlignedAppender.h"
#include "platform/runtime/FileErrors.h"
#include "platform/runtime/FileIdentityPosix.h"
#include "platform/runtime/FileReplacement.h"
#include "platform/runtime/FileSecurityPosix.h"
#include "platform/runtime/FileSteps.h"
#include "platform/runtime/OwnedHandlesPosix.h"
#include "platform/runtime/RunLockPosix.h"
#include "platform/runtime/ScratchSweepPosix.h"
#include "platform/runtime/Utf.h"

namespace {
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
  OwnedDescriptor dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) fsync(dir.get());
}
}  // namespace

struct SourceFile::Handle {
  OwnedDescriptor fd;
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
  OwnedDescriptor fd;
  std::string name;
  bool marked = false;
  bool direct = false;
  int64_t written = 0;
  int64_t writeBackStart = 0;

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

void ReplacementFile::HandleDeleter::operator()(Handle* handle) const { delete handle; }

int ReplacementFile::WriteScratch(const uint8_t* data, size_t length) { return handle_->WriteAll(data, length); }

// Through the page cache: exactly the file's length, with no padding to cut
// off.
int ReplacementFile::WriteScratchTail(const uint8_t* tail, size_t length, int64_t) {
  if (handle_->direct) handle_->StopDirect();
  return handle_->WriteAll(tail, length);
}

void ReplacementFile::RemoveScratch() { handle_->Remove(); }

namespace {
// A scratch file of ours in the folder, made only for our user (0600),
// marked and locked as a live run's: its descriptor, or the error code with
// -1. Another run's clean-up may take the name between our marking and lock:
// then it is not ours any more, and another name is tried.
int CreateScratchFile(const std::string& folder, std::string& name, bool& marked, int& error) {
  for (int attempt = 0;; ++attempt) {
    name = folder + "/" + Utf16ToUtf8(NewScratchFileName());
    OwnedDescriptor fd(open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid()) {
      if (errno == EEXIST && attempt < 100) continue;
      error = errno;
      return -1;
    }
    marked = fsetxattr(fd.get(), kScratchMarkerAttribute, "1", 1, XATTR_CREATE) == 0;
    const Lock lock = LockExclusive(fd.get(), error);
    if (lock == Lock::Failed) {
      unlink(name.c_str());
      return -1;
    }
    struct stat held {}, named {};
    if (lock != Lock::HeldElsewhere && fstat(fd.get(), &held) == 0 && stat(name.c_str(), &named) == 0 &&
        SameFile(held, named)) {
      return fd.Release();
    }
    if (attempt >= 100) {
      error = EEXIST;
      return -1;
    }
  }
}
}  // namespace

// Natively no blocker refuses a write the permissions allow (a security
// module's refusal is the system's own to tell).
void RaiseReplacementFailure(ReplacementStep step, int code, SourceFile& source) {
  if (step == ReplacementStep::Write) RaiseWriteError(source.Path(), code);
  RaiseCreateError(source.Path(), code);
}

ReplacementFile::ReplacementFile(SourceFile& source, SweptFolders* swept) : source_(source), handle_(new Handle) {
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
  std::string name;
  bool marked = false;
  int error = 0;
  const int fd = CreateScratchFile(folder, name, marked, error);
  if (fd < 0) {
    struct statvfs space {};
    if (error == ENOSPC && statvfs(folder.c_str(), &space) == 0 && space.f_files > 0 && space.f_favail == 0) {
      RaiseCreateRefused(path, Text::NoFreeInodes);
    }
    RaiseCreateError(path, error);
  }
  handle_->fd.Reset(fd);
  handle_->name = name;
  handle_->marked = marked;
  // A small picture costs less through the cache and one flush.
  if (source.Size() >= kUnbufferedFromSize) handle_->TryDirect();
  StartAppending();
}

void ReplacementFile::Commit(PendingFolderFlushes* deferTo) {
  Handle& h = *handle_;
  const SourceFile::Handle& original = source_.Native();
  const int fd = h.fd.get();
  WriteLastBytes();
  // The scratch file was made 0600, so its permissions never were wider than
  // the original's.
  if (const int error = CarryOwnerAndPermissions(original.read, original.fd.get(), fd); error != 0) {
    AbandonCreating(error);
  }
  if (const int error = FlushToDisk(fd); error != 0) AbandonWriting(error);

  // The original must be the file that was read, unchanged: no mandatory
  // locks keep other programs from writing it meanwhile.
  struct stat held {}, named {};
  if (fstat(original.fd.get(), &held) != 0 || stat(original.name.c_str(), &named) != 0 ||
      !SameVersion(held, original.read) || !SameVersion(named, original.read)) {
    AbandonChanged();
  }

  // Unmarked only now: a run killed before the rename leaves a file that the
  // next run knows as ours.
  if (h.marked && fremovexattr(fd, kScratchMarkerAttribute) != 0 && errno != ENODATA) AbandonCreating(errno);
  if (const int error = RenameOver(h.name, original.name); error != 0) AbandonCreating(error);
  committed_ = true;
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
