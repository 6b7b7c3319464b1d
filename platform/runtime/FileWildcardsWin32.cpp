#include <windows.h>

#include <algorithm>

#include "platform/runtime/ExplorerOrder.h"
#include "platform/runtime/FileWildcards.h"
#include "platform/runtime/WideText.h"

std::vector<std::u16string> FilesMatching(const std::u16string& pattern) {
  const size_t slash = pattern.find_last_of(u"\\/:");
  const std::u16string folder = slash == std::u16string::npos ? u"" : pattern.substr(0, slash + 1);
  std::vector<std::u16string> found;
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW(WideText(pattern), &data);
  if (search == INVALID_HANDLE_VALUE) return found;
  do {
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    found.push_back(folder + FromWide(data.cFileName));
  } while (FindNextFileW(search, &data));
  FindClose(search);
  std::sort(found.begin(), found.end(), ExplorerOrderLess);
  return found;
}
