#include <sys/stat.h>

#include <cstring>

#include "platform/runtime/FileSystem.h"
#include "platform/runtime/Utf.h"

bool FileExists(const std::u16string& path) {
  struct stat info {};
  return stat(Utf16ToUtf8(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::u16string SystemErrorText(int code) {
  return Utf8ToUtf16(std::strerror(code));
}
