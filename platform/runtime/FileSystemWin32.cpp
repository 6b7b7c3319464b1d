#include <windows.h>

#include "platform/runtime/FileErrors.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/WideText.h"

bool FileExists(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(WideText(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::u16string SystemErrorText(int code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::u16string text;
  if (length > 0 && buffer != nullptr) text = FromWide(buffer, length);
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r' || text.back() == u' ' ||
                           text.back() == u'.' || text.back() == u'\u3002')) {
    text.pop_back();
  }
  if (text.empty()) text = u"系统错误 " + [code] {
    const std::string digits = std::to_string(code);
    return std::u16string(digits.begin(), digits.end());
  }();
  return text;
}

std::u16string FileErrorReason(int code) {
  switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return kDiskFullReason;
    case ERROR_WRITE_PROTECT: return kReadOnlyFileSystemReason;
    case ERROR_FILE_TOO_LARGE: return kFileSizeLimitReason;
    default: return SystemErrorText(code);
  }
}
