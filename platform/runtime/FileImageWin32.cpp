#include <windows.h>

#include <new>

#include "platform/runtime/FileErrors.h"
#include "platform/runtime/FileImage.h"
#include "platform/runtime/PathText.h"

namespace {
const wchar_t* Wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

int LastError() { return static_cast<int>(GetLastError()); }

// WriteFile and ReadFile take 32-bit counts; stay well below that.
constexpr DWORD kChunk = 1u << 30;

// A file of our own beside the original that must not outlive the save.
class ScratchFile {
 public:
  // Creates an empty file with a unique name in the folder.
  explicit ScratchFile(const std::u16string& folder) {
    wchar_t name[MAX_PATH + 1] = {};
    const std::u16string dir = folder.empty() ? u"." : folder;
    if (GetTempFileNameW(Wide(dir), L"vor", 0, name) != 0) path_ = reinterpret_cast<char16_t*>(name);
  }
  ~ScratchFile() {
    if (!path_.empty()) DeleteFileW(Wide(path_));
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  bool Created() const { return !path_.empty(); }
  const std::u16string& Path() const { return path_; }
  // The file has become something else (swapped in); do not delete it.
  void Release() { path_.clear(); }

 private:
  std::u16string path_;
};

void WriteAll(HANDLE file, const uint8_t* data, int64_t size, const std::u16string& path) {
  while (size > 0) {
    const DWORD part = size > static_cast<int64_t>(kChunk) ? kChunk : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(file, data, part, &written, nullptr) || written != part) {
      const int error = LastError();
      RaiseWriteError(path, error != 0 ? error : ERROR_WRITE_FAULT);
    }
    data += part;
    size -= part;
  }
}
}  // namespace

struct FileImage::Handle {
  HANDLE file = INVALID_HANDLE_VALUE;
  void Close() {
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
  }
  ~Handle() { Close(); }
};

FileImage::FileImage(const std::u16string& path, int64_t maxSize)
    : path_(path), handle_(std::make_unique<Handle>()) {
  // Readers are welcome; writers are kept out until the new content is in
  // place. Sharing delete lets the swap rename over this handle.
  handle_->file = CreateFileW(Wide(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle_->file == INVALID_HANDLE_VALUE) RaiseOpenError(path, LastError());
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle_->file, &size)) RaiseReadError(path, LastError());
  if (size.QuadPart > maxSize) RaiseTooLarge(path, maxSize);
  size_ = size.QuadPart;
  memory_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(size_) + 1]);
  if (!memory_) RaiseReadError(path, ERROR_NOT_ENOUGH_MEMORY);
  uint8_t* at = memory_.get();
  int64_t left = size_;
  while (left > 0) {
    const DWORD part = left > static_cast<int64_t>(kChunk) ? kChunk : static_cast<DWORD>(left);
    DWORD read = 0;
    if (!ReadFile(handle_->file, at, part, &read, nullptr)) RaiseReadError(path, LastError());
    if (read == 0) RaiseReadError(path, ERROR_HANDLE_EOF);
    at += read;
    left -= read;
  }
}

FileImage::~FileImage() = default;

void FileImage::SaveInPlace() {
  const DWORD attributes = GetFileAttributesW(Wide(path_));
  if (attributes == INVALID_FILE_ATTRIBUTES) RaiseCreateError(path_, LastError());
  // Replacing would succeed on a read-only file; its owner asked for it to
  // stay as it is.
  if (attributes & FILE_ATTRIBUTE_READONLY) RaiseCreateError(path_, ERROR_ACCESS_DENIED);

  const std::u16string folder = ExtractFilePath(path_);
  ScratchFile replacement(folder);
  if (!replacement.Created()) RaiseCreateError(path_, LastError());
  {
    HANDLE out = CreateFileW(Wide(replacement.Path()), GENERIC_WRITE, 0, nullptr,
                             TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) RaiseCreateError(path_, LastError());
    struct Closer {
      HANDLE h;
      ~Closer() { CloseHandle(h); }
    } closer{out};
    WriteAll(out, memory_.get(), size_, path_);
    if (!FlushFileBuffers(out)) RaiseWriteError(path_, LastError());
  }
  // ReplaceFileW should carry the attributes over itself, but not every
  // implementation of it does.
  constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  SetFileAttributesW(Wide(replacement.Path()), attributes & kKeptAttributes);

  // With a backup name, a failed swap leaves both files under their own
  // names instead of removing the original.
  ScratchFile backup(folder);
  if (!backup.Created()) RaiseCreateError(path_, LastError());
  auto swap = [&] {
    return ReplaceFileW(Wide(path_), Wide(replacement.Path()), Wide(backup.Path()),
                        REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0;
  };
  bool swapped = swap();
  if (!swapped && GetLastError() == ERROR_UNABLE_TO_REMOVE_REPLACED) {
    // Some systems refuse while any handle is open; give ours up and retry.
    handle_->Close();
    swapped = swap();
  }
  if (!swapped) {
    const int error = LastError();
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
      // The original was moved to the backup name: put it back, and never
      // delete it if that fails too.
      if (!MoveFileExW(Wide(backup.Path()), Wide(path_), MOVEFILE_REPLACE_EXISTING)) {
        backup.Release();
      }
    }
    RaiseCreateError(path_, error);
  }
  replacement.Release();
  handle_->Close();
}
