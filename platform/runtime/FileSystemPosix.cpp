#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/runtime/FileErrors.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/Utf.h"

namespace {
// Our words for the errors a picture's trip meets often; null for the rest.
const char16_t* OwnWording(int code) {
  switch (code) {
    case EACCES:
    case EPERM: return kAccessDeniedReason;
    case ENOENT: return kFileNotFoundReason;
    case EBUSY:
    case ETXTBSY: return kBusyDeviceReason;
    case EWOULDBLOCK: return kLockedReason;
    case ENAMETOOLONG: return kNameTooLongReason;
    case EILSEQ: return kBadNameReason;
    case ENOMEM: return kOutOfMemoryReason;
    case EMFILE:
    case ENFILE: return kTooManyOpenFilesReason;
    case EEXIST: return kAlreadyExistsReason;
    case EIO:
    case EUCLEAN: return kDeviceErrorReason;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return kNotReadyReason;
    case ESTALE:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ETIMEDOUT:
    case ECONNRESET: return kNetworkReason;
    case EISDIR: return kIsFolderReason;
    case ENOTDIR: return kNotFolderReason;
    case ELOOP:
    case EMLINK: return kTooManyLinksReason;
    case ENOTSUP:
    case ENOSYS:
    case ENOTTY: return kNotSupportedReason;
    case EXDEV: return kOtherDiskReason;
    case EINVAL:
    case EBADF:
    case EOVERFLOW: return kInvalidRequestReason;
    default: return nullptr;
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

const char16_t* ReadOnlyPictureReason() { return kReadOnlyPictureReasonNative; }

std::u16string ReadOnlyMessage(const std::u16string& path) { return ReadOnlyMessageWith(path, kReadOnlyPictureReasonNative); }

std::u16string SystemErrorText(int code) {
  if (const char16_t* own = OwnWording(code)) return own;
  // The program sets no locale: the C library speaks English.
  const std::u16string text = Utf8ToUtf16(std::strerror(code));
  return HasChineseCharacter(text) ? text : UnnamedSystemErrorReason(code);
}

std::u16string FileErrorReason(int code) {
  switch (code) {
    case ENOSPC: return kDiskFullReason;
    case EDQUOT: return kQuotaReason;
    case EROFS: return kReadOnlyFileSystemReason;
    case EFBIG: return kFileSizeLimitReason;
    default: return SystemErrorText(code);
  }
}
