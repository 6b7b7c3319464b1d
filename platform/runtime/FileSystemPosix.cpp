#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/runtime/FileErrors.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/Utf.h"

bool FileExists(const std::u16string& path) {
  struct stat info {};
  return stat(Utf16ToUtf8(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::u16string SystemErrorText(int code) {
  return Utf8ToUtf16(std::strerror(code));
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
