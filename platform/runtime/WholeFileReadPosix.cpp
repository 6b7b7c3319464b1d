#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime/FileErrors.h"
#include "platform/runtime/OwnedHandlesPosix.h"
#include "platform/runtime/Utf.h"
#include "platform/runtime/WholeFileRead.h"

namespace {
LockedBuffer ReadFilePart(const std::u16string& path, int64_t sizeLimit, size_t most, int64_t& fileSize) {
  // O_NONBLOCK: a FIFO is refused below instead of waiting for a writer.
  OwnedDescriptor file(open(Utf16ToUtf8(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) RaiseOpenError(path, errno);
  struct stat info {};
  if (fstat(file.get(), &info) != 0) RaiseOpenError(path, errno);
  if (!S_ISREG(info.st_mode)) RaiseOpenRefused(path, Text::NotRegularFile);
  if (info.st_size > sizeLimit) throw EFileTooLarge(Say<Text::TooLargeForMemory>(path));
  fileSize = info.st_size;
  LockedBuffer bytes(static_cast<size_t>(info.st_size) < most ? static_cast<size_t>(info.st_size) : most);
  size_t done = 0;
  while (done < bytes.Size()) {
    const ssize_t got = read(file.get(), bytes.Data() + done, bytes.Size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) RaiseOpenError(path, errno);
    if (got == 0) break;  // cut short meanwhile: what is there is read
    done += static_cast<size_t>(got);
  }
  bytes.Shrink(done);
  return bytes;
}
}  // namespace

LockedBuffer ReadWholeFile(const std::u16string& path, int64_t sizeLimit) {
  int64_t size = 0;
  return ReadFilePart(path, sizeLimit, SIZE_MAX, size);
}

LockedBuffer ReadFileStart(const std::u16string& path, size_t most, int64_t& fileSize) {
  return ReadFilePart(path, INT64_MAX, most, fileSize);
}
