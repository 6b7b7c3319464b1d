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

#ifdef _WIN32
const Wording kWordings[] = {
    {ERROR_ACCESS_DENIED, kAccessDeniedReason},     {ERROR_FILE_NOT_FOUND, kFileNotFoundReason},
    {ERROR_PATH_NOT_FOUND, kPathNotFoundReason},    {ERROR_SHARING_VIOLATION, kInUseReason},
    {ERROR_LOCK_VIOLATION, kLockedReason},          {ERROR_FILENAME_EXCED_RANGE, kNameTooLongReason},
    {ERROR_DISK_FULL, kDiskFullReason},             {ERROR_WRITE_PROTECT, kReadOnlyFileSystemReason},
    {ERROR_NOT_SAME_DEVICE, kOtherDiskReason},      {ERROR_NOT_ENOUGH_MEMORY, kOutOfMemoryReason},
};
// Windows' codes for files, devices and the network lie below this.
constexpr int kLastCode = 1400;
#else
const Wording kWordings[] = {
    {EACCES, kAccessDeniedReason},  {ENOENT, kFileNotFoundReason}, {ENAMETOOLONG, kNameTooLongReason},
    {ENOSPC, kDiskFullReason},      {EROFS, kReadOnlyFileSystemReason}, {EFBIG, kFileSizeLimitReason},
    {EXDEV, kOtherDiskReason},      {EIO, kDeviceErrorReason},     {EISDIR, kIsFolderReason},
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
