#include <windows.h>

#include "platform/runtime/FileErrors.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/FullPath.h"
#include "platform/runtime/WideText.h"

namespace {
// Our words for the errors a picture's trip meets often; Text::Count for the rest.
Text OwnWording(int code) {
  switch (code) {
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD: return Text::AccessDenied;
    case ERROR_FILE_NOT_FOUND: return Text::FileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE: return Text::FolderNotFound;
    case ERROR_SHARING_VIOLATION: return Text::InUse;
    case ERROR_LOCK_VIOLATION: return Text::PartLocked;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW: return Text::NameTooLong;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME: return Text::BadName;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NO_SYSTEM_RESOURCES: return Text::OutOfMemory;
    case ERROR_TOO_MANY_OPEN_FILES: return Text::TooManyOpenFiles;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return Text::AlreadyExists;
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE: return Text::DeviceError;
    case ERROR_NOT_READY: return Text::NotReady;
    case ERROR_BAD_NETPATH:
    case ERROR_NETNAME_DELETED:
    case ERROR_BAD_NET_NAME:
    case ERROR_UNEXP_NET_ERR: return Text::NetworkUnreachable;
    case ERROR_DIRECTORY: return Text::NotFolder;
    case ERROR_CANT_RESOLVE_FILENAME: return Text::TooManyLinks;
    case ERROR_BUSY: return Text::DeviceBusy;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION: return Text::NotSupported;
    case ERROR_NOT_SAME_DEVICE: return Text::OtherDisk;
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_HANDLE: return Text::InvalidRequest;
    default: return Text::Count;
  }
}
}  // namespace

bool FileExists(const std::u16string& path) {
  switch (LookAtPath(path).kind) {
    case PathKind::Missing:
    case PathKind::Folder:
    case PathKind::Unknown: return false;
    default: return true;
  }
}

PathLook LookAtPath(const std::u16string& path) {
  const std::u16string extended = ExtendedPath(path);
  const DWORD attributes = GetFileAttributesW(WideText(extended));
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    return {(attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Folder : PathKind::File, 0};
  }
  const DWORD lookError = GetLastError();
  const auto missing = [](DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_DRIVE;
  };
  if (missing(lookError)) return {PathKind::Missing, 0};
  // Wine answers the attributes of a FIFO, socket or device with
  // ERROR_INVALID_PARAMETER: the kind is asked of an open handle. (Not for a
  // file: Wine's GetFileType waits on a file system whose reads are held.)
  HANDLE file = CreateFileW(WideText(extended), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD openError = GetLastError();
    if (missing(openError)) return {PathKind::Missing, 0};
    // Wine cannot open a Unix socket: the entry is there, of no kind it has.
    if (lookError == ERROR_INVALID_PARAMETER) return {PathKind::Special, 0};
    return {PathKind::Unknown, static_cast<int>(lookError)};
  }
  const DWORD type = GetFileType(file);
  CloseHandle(file);
  switch (type) {
    case FILE_TYPE_DISK: return {PathKind::File, 0};
    case FILE_TYPE_PIPE: return {PathKind::Pipe, 0};
    case FILE_TYPE_CHAR: return {PathKind::Device, 0};
    default: return {PathKind::Special, 0};
  }
}

bool FileIsReadOnly(const std::u16string& path) {
  // Wine sets the attribute for a Unix file its user may not write, and
  // clears the write bits when a program sets it.
  const DWORD attributes = GetFileAttributesW(WideText(ExtendedPath(path)));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

std::u16string ReadOnlyPictureReason() { return Say<Text::ReadOnlyPictureWindows>(); }

std::u16string ReadOnlyMessage(const std::u16string& path) { return ReadOnlyMessageWith(path, Text::ReadOnlyPictureWindows); }

std::u16string SystemErrorText(int code) {
  if (const Text own = OwnWording(code); own != Text::Count) return std::u16string(Words(own));
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::u16string text;
  if (length > 0 && buffer != nullptr) text = FromWide(buffer, length);
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r' || text.back() == u' ' ||
                           text.back() == u'.' || text.back() == u'\u3002')) {
    text.pop_back();
  }
  // Windows speaks the user's display language; Wine has many texts only
  // in English, even under a Chinese locale.
  if (!SpeaksUserLanguage(text)) text = UnnamedSystemErrorReason(code);
  return text;
}

std::u16string FileErrorReason(int code) {
  switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return Say<Text::DiskFull>();
    case ERROR_WRITE_PROTECT: return Say<Text::ReadOnlyDisk>();
    case ERROR_FILE_TOO_LARGE: return Say<Text::FileSizeLimit>();
    default: return SystemErrorText(code);
  }
}
