#include <windows.h>

#include "platform/runtime/FileErrors.h"
#include "platform/runtime/FullPath.h"
#include "platform/runtime/OwnedHandlesWin32.h"
#include "platform/runtime/WholeFileRead.h"
#include "platform/runtime/WideText.h"

namespace {
// ReadFile takes a DWORD; reads of this size keep the calls few.
constexpr DWORD kReadSize = DWORD{1} << 24;

int LastError() { return static_cast<int>(GetLastError()); }
}  // namespace

namespace {
LockedBuffer ReadFilePart(const std::u16string& path, int64_t sizeLimit, size_t most, int64_t& fileSize) {
  // Readers are welcome, writers kept out while the picture is read, so it
  // is read whole as one version of it.
  OwnedHandle file(CreateFileW(WideText(ExtendedPath(path)), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.valid()) RaiseOpenError(path, LastError());
  if (GetFileType(file.get()) != FILE_TYPE_DISK) RaiseOpenRefused(path, Text::NotRegularFile);
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) RaiseOpenError(path, LastError());
  if (size.QuadPart > sizeLimit) throw EFileTooLarge(Say<Text::TooLargeForMemory>(path));
  fileSize = size.QuadPart;
  LockedBuffer bytes(static_cast<size_t>(size.QuadPart) < most ? static_cast<size_t>(size.QuadPart) : most);
  size_t done = 0;
  while (done < bytes.Size()) {
    const size_t left = bytes.Size() - done;
    DWORD got = 0;
    if (!ReadFile(file.get(), bytes.Data() + done, left > kReadSize ? kReadSize : static_cast<DWORD>(left), &got,
                  nullptr)) {
      RaiseOpenError(path, LastError());
    }
    if (got == 0) break;
    done += got;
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
