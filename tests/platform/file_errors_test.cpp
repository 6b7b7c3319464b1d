// The reasons given for failed file operations are Chinese whatever the
// system's own language: our words for the common errors, a number for the
// rest when the system's text is in another language.
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/FileErrors.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/Utf.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#endif

namespace {
struct Wording {
  int code;
  const char16_t* reason;
};

// Every error given words of our own, each with its words: a code that
// loses its row falls back to a number ("系统错误 1" for EPERM).
#ifdef _WIN32
const Wording kWordings[] = {
    {ERROR_ACCESS_DENIED, kAccessDeniedReason},      {ERROR_PRIVILEGE_NOT_HELD, kAccessDeniedReason},
    {ERROR_FILE_NOT_FOUND, kFileNotFoundReason},     {ERROR_PATH_NOT_FOUND, kPathNotFoundReason},
    {ERROR_INVALID_DRIVE, kPathNotFoundReason},      {ERROR_SHARING_VIOLATION, kInUseReason},
    {ERROR_LOCK_VIOLATION, kLockedReason},           {ERROR_FILENAME_EXCED_RANGE, kNameTooLongReason},
    {ERROR_BUFFER_OVERFLOW, kNameTooLongReason},     {ERROR_INVALID_NAME, kBadNameReason},
    {ERROR_BAD_PATHNAME, kBadNameReason},            {ERROR_NOT_ENOUGH_MEMORY, kOutOfMemoryReason},
    {ERROR_OUTOFMEMORY, kOutOfMemoryReason},         {ERROR_NO_SYSTEM_RESOURCES, kOutOfMemoryReason},
    {ERROR_TOO_MANY_OPEN_FILES, kTooManyOpenFilesReason}, {ERROR_FILE_EXISTS, kAlreadyExistsReason},
    {ERROR_ALREADY_EXISTS, kAlreadyExistsReason},    {ERROR_CRC, kDeviceErrorReason},
    {ERROR_SECTOR_NOT_FOUND, kDeviceErrorReason},    {ERROR_WRITE_FAULT, kDeviceErrorReason},
    {ERROR_READ_FAULT, kDeviceErrorReason},          {ERROR_GEN_FAILURE, kDeviceErrorReason},
    {ERROR_IO_DEVICE, kDeviceErrorReason},           {ERROR_NOT_READY, kNotReadyReason},
    {ERROR_BAD_NETPATH, kNetworkReason},             {ERROR_NETNAME_DELETED, kNetworkReason},
    {ERROR_BAD_NET_NAME, kNetworkReason},            {ERROR_UNEXP_NET_ERR, kNetworkReason},
    {ERROR_DIRECTORY, kNotFolderReason},             {ERROR_CANT_RESOLVE_FILENAME, kTooManyLinksReason},
    {ERROR_BUSY, kBusyDeviceReason},                 {ERROR_NOT_SUPPORTED, kNotSupportedReason},
    {ERROR_INVALID_FUNCTION, kNotSupportedReason},   {ERROR_NOT_SAME_DEVICE, kOtherDiskReason},
    {ERROR_INVALID_PARAMETER, kInvalidRequestReason}, {ERROR_INVALID_HANDLE, kInvalidRequestReason},
    {ERROR_DISK_FULL, kDiskFullReason},              {ERROR_HANDLE_DISK_FULL, kDiskFullReason},
    {ERROR_WRITE_PROTECT, kReadOnlyFileSystemReason}, {ERROR_FILE_TOO_LARGE, kFileSizeLimitReason},
};
// Windows' codes for files, devices and the network lie below this.
constexpr int kLastCode = 1400;
#else
const Wording kWordings[] = {
    {EACCES, kAccessDeniedReason},    {EPERM, kAccessDeniedReason},       {ENOENT, kFileNotFoundReason},
    {EBUSY, kBusyDeviceReason},       {ETXTBSY, kBusyDeviceReason},       {EWOULDBLOCK, kLockedReason},
    {ENAMETOOLONG, kNameTooLongReason}, {EILSEQ, kBadNameReason},         {ENOMEM, kOutOfMemoryReason},
    {EMFILE, kTooManyOpenFilesReason}, {ENFILE, kTooManyOpenFilesReason}, {EEXIST, kAlreadyExistsReason},
    {EIO, kDeviceErrorReason},        {EUCLEAN, kDeviceErrorReason},      {ENXIO, kNotReadyReason},
    {ENODEV, kNotReadyReason},        {ENOMEDIUM, kNotReadyReason},       {ESTALE, kNetworkReason},
    {EHOSTDOWN, kNetworkReason},      {EHOSTUNREACH, kNetworkReason},     {ENETDOWN, kNetworkReason},
    {ENETUNREACH, kNetworkReason},    {ETIMEDOUT, kNetworkReason},        {ECONNRESET, kNetworkReason},
    {EISDIR, kIsFolderReason},        {ENOTDIR, kNotFolderReason},        {ELOOP, kTooManyLinksReason},
    {EMLINK, kTooManyLinksReason},    {ENOTSUP, kNotSupportedReason},     {ENOSYS, kNotSupportedReason},
    {ENOTTY, kNotSupportedReason},    {EXDEV, kOtherDiskReason},          {EINVAL, kInvalidRequestReason},
    {EBADF, kInvalidRequestReason},   {EOVERFLOW, kInvalidRequestReason}, {ENOSPC, kDiskFullReason},
    {EDQUOT, kQuotaReason},           {EROFS, kReadOnlyFileSystemReason}, {EFBIG, kFileSizeLimitReason},
};
constexpr int kLastCode = 133;  // EHWPOISON, Linux's last
#endif

TEST(FileErrors, CommonErrorsInOurOwnWords) {
  for (const Wording& row : kWordings) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(FileErrorReason(row.code), row.reason);
  }
}

// The C library outside a Chinese locale speaks English, and so do many of
// Wine's texts under one.
TEST(FileErrors, EveryReasonIsChinese) {
  for (int code = 1; code <= kLastCode; ++code) {
    const std::u16string reason = FileErrorReason(code);
    EXPECT_TRUE(HasChineseCharacter(reason)) << code << ": " << Utf16ToUtf8(reason);
  }
  EXPECT_EQ(SystemErrorText(kLastCode + 100000), u"系统错误 " + Utf8ToUtf16(std::to_string(kLastCode + 100000)));
}
}  // namespace
