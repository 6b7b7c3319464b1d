#include "platform/runtime/FileIdentity.h"

#include <windows.h>

#include <string>

#include "platform/runtime/Utf.h"

std::u16string FileIdentity(const std::u16string& path) {
  // The volume and the file index stay the same under every name, short
  // 8.3 names and other letter cases included.
  HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(path.c_str()), 0,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return u"path:" + path;
  BY_HANDLE_FILE_INFORMATION info{};
  const BOOL known = GetFileInformationByHandle(file, &info);
  CloseHandle(file);
  if (!known) return u"path:" + path;
  return Utf8ToUtf16("file:" + std::to_string(info.dwVolumeSerialNumber) + ":" +
                     std::to_string((static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow));
}
