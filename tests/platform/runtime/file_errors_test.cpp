// The reasons given for failed file operations are in the user's language
// whatever the system's own: our words for the common errors, a number for
// the rest when the system's text is in another language.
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
#ifdef _WIN32
constexpr int kDiskFullCode = ERROR_DISK_FULL;
#else
constexpr int kDiskFullCode = ENOSPC;
#endif

std::u16string RaiseAndCatchOpenError(const std::u16string& path, int code) {
  try {
    RaiseOpenError(path, code);
  } catch (const Exception& error) {
    return error.Message();
  }
  return {};
}

struct Wording {
  int code;
  Text reason;
};

// Every error given words of our own, each with its words: a code that
// loses its row falls back to a number ("系统错误 1" for EPERM).
#ifdef _WIN32
const Wording kWordings[] = {
    {ERROR_ACCESS_DENIED, Text::AccessDenied},      {ERROR_PRIVILEGE_NOT_HELD, Text::AccessDenied},
    {ERROR_FILE_NOT_FOUND, Text::FileNotFound},     {ERROR_PATH_NOT_FOUND, Text::FolderNotFound},
    {ERROR_INVALID_DRIVE, Text::FolderNotFound},      {ERROR_SHARING_VIOLATION, Text::InUse},
    {ERROR_LOCK_VIOLATION, Text::PartLocked},           {ERROR_FILENAME_EXCED_RANGE, Text::NameTooLong},
    {ERROR_BUFFER_OVERFLOW, Text::NameTooLong},     {ERROR_INVALID_NAME, Text::BadName},
    {ERROR_BAD_PATHNAME, Text::BadName},            {ERROR_NOT_ENOUGH_MEMORY, Text::OutOfMemory},
    {ERROR_OUTOFMEMORY, Text::OutOfMemory},         {ERROR_NO_SYSTEM_RESOURCES, Text::OutOfMemory},
    {ERROR_TOO_MANY_OPEN_FILES, Text::TooManyOpenFiles}, {ERROR_FILE_EXISTS, Text::AlreadyExists},
    {ERROR_ALREADY_EXISTS, Text::AlreadyExists},    {ERROR_CRC, Text::DeviceError},
    {ERROR_SECTOR_NOT_FOUND, Text::DeviceError},    {ERROR_WRITE_FAULT, Text::DeviceError},
    {ERROR_READ_FAULT, Text::DeviceError},          {ERROR_GEN_FAILURE, Text::DeviceError},
    {ERROR_IO_DEVICE, Text::DeviceError},           {ERROR_NOT_READY, Text::NotReady},
    {ERROR_BAD_NETPATH, Text::NetworkUnreachable},             {ERROR_NETNAME_DELETED, Text::NetworkUnreachable},
    {ERROR_BAD_NET_NAME, Text::NetworkUnreachable},            {ERROR_UNEXP_NET_ERR, Text::NetworkUnreachable},
    {ERROR_DIRECTORY, Text::NotFolder},             {ERROR_CANT_RESOLVE_FILENAME, Text::TooManyLinks},
    {ERROR_BUSY, Text::DeviceBusy},                 {ERROR_NOT_SUPPORTED, Text::NotSupported},
    {ERROR_INVALID_FUNCTION, Text::NotSupported},   {ERROR_NOT_SAME_DEVICE, Text::OtherDisk},
    {ERROR_INVALID_PARAMETER, Text::InvalidRequest}, {ERROR_INVALID_HANDLE, Text::InvalidRequest},
    {ERROR_DISK_FULL, Text::DiskFull},              {ERROR_HANDLE_DISK_FULL, Text::DiskFull},
    {ERROR_WRITE_PROTECT, Text::ReadOnlyDisk}, {ERROR_FILE_TOO_LARGE, Text::FileSizeLimit},
};
// Windows' codes for files, devices and the network lie below this.
constexpr int kLastCode = 1400;
#else
const Wording kWordings[] = {
    {EACCES, Text::AccessDenied},    {EPERM, Text::AccessDenied},       {ENOENT, Text::FileNotFound},
    {EBUSY, Text::DeviceBusy},       {ETXTBSY, Text::DeviceBusy},       {EWOULDBLOCK, Text::PartLocked},
    {ENAMETOOLONG, Text::NameTooLong}, {EILSEQ, Text::BadName},         {ENOMEM, Text::OutOfMemory},
    {EMFILE, Text::TooManyOpenFiles}, {ENFILE, Text::TooManyOpenFiles}, {EEXIST, Text::AlreadyExists},
    {EIO, Text::DeviceError},        {EUCLEAN, Text::DeviceError},      {ENXIO, Text::NotReady},
    {ENODEV, Text::NotReady},        {ENOMEDIUM, Text::NotReady},       {ESTALE, Text::NetworkUnreachable},
    {EHOSTDOWN, Text::NetworkUnreachable},      {EHOSTUNREACH, Text::NetworkUnreachable},     {ENETDOWN, Text::NetworkUnreachable},
    {ENETUNREACH, Text::NetworkUnreachable},    {ETIMEDOUT, Text::NetworkUnreachable},        {ECONNRESET, Text::NetworkUnreachable},
    {EISDIR, Text::IsFolder},        {ENOTDIR, Text::NotFolder},        {ELOOP, Text::TooManyLinks},
    {EMLINK, Text::TooManyLinks},    {ENOTSUP, Text::NotSupported},     {ENOSYS, Text::NotSupported},
    {ENOTTY, Text::NotSupported},    {EXDEV, Text::OtherDisk},          {EINVAL, Text::InvalidRequest},
    {EBADF, Text::InvalidRequest},   {EOVERFLOW, Text::InvalidRequest}, {ENOSPC, Text::DiskFull},
    {EDQUOT, Text::QuotaExceeded},           {EROFS, Text::ReadOnlyDisk}, {EFBIG, Text::FileSizeLimit},
};
constexpr int kLastCode = 133;  // EHWPOISON, Linux's last
#endif

TEST(FileErrors, CommonErrorsInOurOwnWords) {
  for (const Wording& row : kWordings) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(FileErrorReason(row.code), std::u16string(Words(row.reason)));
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

// In English our own words are English too, the system's English texts are
// taken as they are, and a code without any text is a number.
TEST(FileErrors, EnglishReasons) {
  SetUserLanguage(Language::English);
  for (const Wording& row : kWordings) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(FileErrorReason(row.code), std::u16string(Words(row.reason, Language::English)));
  }
  for (int code = 1; code <= kLastCode; ++code) {
    const std::u16string reason = FileErrorReason(code);
    EXPECT_FALSE(reason.empty() || HasChineseCharacter(reason)) << code << ": " << Utf16ToUtf8(reason);
  }
  EXPECT_EQ(RaiseAndCatchOpenError(u"a.bmp", kDiskFullCode),
            u"Cannot open the file \"a.bmp\". There is not enough space on the disk");
  SetUserLanguage(Language::Chinese);
  EXPECT_EQ(RaiseAndCatchOpenError(u"a.bmp", kDiskFullCode), u"无法打开文件“a.bmp”。磁盘空间不足");
}
}  // namespace
