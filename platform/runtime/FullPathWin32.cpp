#include <windows.h>

#include "platform/runtime/FullPath.h"
#include "platform/runtime/WideText.h"

std::u16string FullPath(const std::u16string& path) {
  // Sized by asking first: no length is too long.
  DWORD size = GetFullPathNameW(WideText(path), 0, nullptr, nullptr);
  std::u16string full;
  while (size > 0) {
    full.assign(size, u'\0');
    const DWORD got = GetFullPathNameW(WideText(path), size, WideBuffer(full), nullptr);
    if (got == 0) break;
    if (got < size) {
      full.resize(got);
      return full;
    }
    size = got;  // grew meanwhile (another thread changed the current folder)
  }
  return path;
}

std::u16string ExtendedPath(const std::u16string& path) {
  if (path.rfind(u"\\\\?\\", 0) == 0) return path;
  const std::u16string full = FullPath(path);
  if (full.empty()) return path;
  if (full.rfind(u"\\\\?\\", 0) == 0 || full.rfind(u"\\\\.\\", 0) == 0) return full;
  if (full.rfind(u"\\\\", 0) == 0) return u"\\\\?\\UNC\\" + full.substr(2);
  return u"\\\\?\\" + full;
}

std::vector<std::u16string> CommandLineFiles(const std::vector<std::u16string>& files) {
  std::vector<std::u16string> full;
  full.reserve(files.size());
  for (const std::u16string& file : files) full.push_back(FullPath(file));
  return full;
}
