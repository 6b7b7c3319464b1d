#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/runtime/FileErrors.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/Utf.h"

namespace {
// Our words for the errors a picture's trip meets often; Text::Count for the rest.
Text OwnWording(int code) {
  switch (code) {
    case EACCES:
    case EPERM: return Text::AccessDenied;
    case ENOENT: return Text::FileNotFound;
    case EBUSY:
    case ETXTBSY: return Text::DeviceBusy;
    case EWOULDBLOCK: return Text::PartLocked;
    case ENAMETOOLONG: return Text::NameTooLong;
    case EILSEQ: return Text::BadName;
    case ENOMEM: return Text::OutOfMemory;
    case EMFILE:
    case ENFILE: return Text::TooManyOpenFiles;
    case EEXIST: return Text::AlreadyExists;
    case EIO:
    case EUCLEAN: return Text::DeviceError;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return Text::NotReady;
    case ESTALE:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ETIMEDOUT:
    case ECONNRESET: return Text::NetworkUnreachable;
    case EISDIR: return Text::IsFolder;
    case ENOTDIR: return Text::NotFolder;
    case ELOOP:
    case EMLINK: return Text::TooManyLinks;
    case ENOTSUP:
    case ENOSYS:
    case ENOTTY: return Text::NotSupported;
    case EXDEV: return Text::OtherDisk;
    case EINVAL:
    case EBADF:
    case EOVERFLOW: return Text::InvalidRequest;
    default: return Text::Count;
  }
}
}  // namespace

bool FileExists(const std::u16string& path) {
  struct stat info {};
  return stat(Utf16ToUtf8(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

PathLook LookAtPath(const std::u16string& path) {
  struct stat info {};
  if (stat(Utf16ToUtf8(path).c_str(), &info) != 0) {
    // A file on the way in place of a folder: the file asked for is not there.
    if (errno == ENOENT || errno == ENOTDIR) return {PathKind::Missing, 0};
    return {PathKind::Unknown, errno};
  }
  if (S_ISREG(info.st_mode)) return {PathKind::File, 0};
  if (S_ISDIR(info.st_mode)) return {PathKind::Folder, 0};
  if (S_ISFIFO(info.st_mode)) return {PathKind::Pipe, 0};
  if (S_ISSOCK(info.st_mode)) return {PathKind::Socket, 0};
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return {PathKind::Device, 0};
  return {PathKind::Special, 0};
}

bool FileIsReadOnly(const std::u16string& path) {
  const std::string name = Utf16ToUtf8(path);
  struct stat info {};
  if (stat(name.c_str(), &info) != 0) return false;
  // Root may write anything; the owner's bit still says the file is to stay.
  if ((info.st_mode & S_IWUSR) == 0) return true;
  return access(name.c_str(), W_OK) != 0 && (errno == EACCES || errno == EPERM);
}

std::u16string ReadOnlyPictureReason() { return Say<Text::ReadOnlyPictureNative>(); }

std::u16string ReadOnlyMessage(const std::u16string& path) { return ReadOnlyMessageWith(path, Text::ReadOnlyPictureNative); }

std::u16string SystemErrorText(int code) {
  if (const Text own = OwnWording(code); own != Text::Count) return std::u16string(Words(own));
  // The program sets no locale: the C library speaks English.
  const std::u16string text = Utf8ToUtf16(std::strerror(code));
  return SpeaksUserLanguage(text) ? text : UnnamedSystemErrorReason(code);
}

std::u16string FileErrorReason(int code) {
  switch (code) {
    case ENOSPC: return Say<Text::DiskFull>();
    case EDQUOT: return Say<Text::QuotaExceeded>();
    case EROFS: return Say<Text::ReadOnlyDisk>();
    case EFBIG: return Say<Text::FileSizeLimit>();
    default: return SystemErrorText(code);
  }
}
