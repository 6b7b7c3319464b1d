#include "platform/runtime/FileIdentity.h"

#include <sys/stat.h>

#include "platform/runtime/Utf.h"

std::u16string FileIdentity(const std::u16string& path) {
  struct stat info {};
  if (stat(Utf16ToUtf8(path).c_str(), &info) != 0) return u"path:" + path;
  return Utf8ToUtf16("file:" + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino));
}
