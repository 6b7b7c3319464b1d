#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "platform/runtime/FileErrors.h"
#include "platform/runtime/FileImage.h"
#include "platform/runtime/PathText.h"
#include "platform/runtime/Utf.h"

namespace {
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { Close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int Close() {
    int result = 0;
    if (fd_ >= 0) result = close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// Unlinks the scratch file unless it was renamed into place.
class ScratchName {
 public:
  explicit ScratchName(std::string path) : path_(std::move(path)) {}
  ~ScratchName() {
    if (!path_.empty()) unlink(path_.c_str());
  }
  ScratchName(const ScratchName&) = delete;
  ScratchName& operator=(const ScratchName&) = delete;
  void Release() { path_.clear(); }

 private:
  std::string path_;
};

// A fresh block costs a page fault with a zero-filled page on first touch of
// each 4 KiB, and where the paging is virtualised those faults, not the copy,
// dominate reading a large file. Its 2 MiB-aligned inside is asked for huge
// pages and faulted in with one call before the read. Advice only: a kernel
// that ignores it gives the same bytes, more slowly.
void FaultInWithHugePages(uint8_t* block, size_t size) {
  constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
  const uintptr_t start = reinterpret_cast<uintptr_t>(block);
  const uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = (start + size) & ~(kHugePage - 1);
  if (end <= first) return;
  void* const inside = reinterpret_cast<void*>(first);
#ifdef MADV_HUGEPAGE
  madvise(inside, end - first, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
  madvise(inside, end - first, MADV_POPULATE_WRITE);
#endif
}

void SyncFolder(const std::string& folder) {
  Descriptor dir(open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) fsync(dir.get());
}
}  // namespace

struct FileImage::Handle {
  mode_t mode = 0;
};

FileImage::FileImage(const std::u16string& path, int64_t maxSize)
    : path_(path), handle_(std::make_unique<Handle>()) {
  const std::string name = Utf16ToUtf8(path);
  Descriptor fd(open(name.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) RaiseOpenError(path, errno);
  struct stat info {};
  if (fstat(fd.get(), &info) != 0) RaiseReadError(path, errno);
  if (S_ISDIR(info.st_mode)) RaiseOpenError(path, EISDIR);
  if (info.st_size > maxSize) RaiseTooLarge(path, maxSize);
  size_ = info.st_size;
  handle_->mode = info.st_mode;
  memory_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(size_) + 1]);
  if (!memory_) RaiseReadError(path, ENOMEM);
  FaultInWithHugePages(memory_.get(), static_cast<size_t>(size_));
  uint8_t* at = memory_.get();
  int64_t left = size_;
  while (left > 0) {
    const ssize_t got = read(fd.get(), at, static_cast<size_t>(left));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) RaiseReadError(path, errno);
    if (got == 0) RaiseReadError(path, EIO);
    at += got;
    left -= got;
  }
}

FileImage::~FileImage() = default;

void FileImage::SaveInPlace() {
  const std::string name = Utf16ToUtf8(path_);
  // A file without write permission stays as it is, even for root, who could
  // otherwise replace it.
  if ((handle_->mode & S_IWUSR) == 0 || access(name.c_str(), W_OK) != 0) {
    RaiseCreateError(path_, EACCES);
  }
  const std::string folder = Utf16ToUtf8(ExtractFilePath(path_));
  std::string scratch = folder + "." + Utf16ToUtf8(ExtractFileName(path_)) + ".XXXXXX";
  std::vector<char> pattern(scratch.begin(), scratch.end());
  pattern.push_back('\0');
  Descriptor out(mkstemp(pattern.data()));
  if (out.get() < 0) RaiseCreateError(path_, errno);
  scratch.assign(pattern.data());
  ScratchName guard(scratch);

  if (fchmod(out.get(), handle_->mode & 07777) != 0) RaiseCreateError(path_, errno);
  const uint8_t* at = memory_.get();
  int64_t left = size_;
  while (left > 0) {
    const ssize_t put = write(out.get(), at, static_cast<size_t>(left));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) RaiseWriteError(path_, put < 0 ? errno : EIO);
    at += put;
    left -= put;
  }
  if (fsync(out.get()) != 0) RaiseWriteError(path_, errno);
  if (out.Close() != 0) RaiseWriteError(path_, errno);
  if (rename(scratch.c_str(), name.c_str()) != 0) RaiseCreateError(path_, errno);
  guard.Release();
  SyncFolder(folder);
}
