#include <sys/stat.h>

#include "platform/runtime/FileIdentity.h"
#include "platform/runtime/Utf.h"

std::string FileIdentityKey(const std::u16string& path) {
  struct stat info {};
  if (stat(Utf16ToUtf8(path).c_str(), &info) != 0) return {};
  return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}
