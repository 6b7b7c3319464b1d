// On Windows a folder carrying a reparse point (a symbolic link, a junction,
// a mount point) is not entered. Wine marks a Unix symbolic link to a folder
// in the same way, so a link made on either side is passed over there too;
// a file is left out only for a symbolic link, since cloud placeholders are
// files with reparse points of other kinds.
#include <windows.h>

#include <algorithm>

#include "platform/runtime/ExplorerOrder.h"
#include "platform/runtime/FileReplacement.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/FolderListing.h"
#include "platform/runtime/WideText.h"

namespace {
std::u16string Joined(const std::u16string& folder, const std::u16string& name) {
  if (!folder.empty() && (folder.back() == u'\\' || folder.back() == u'/')) return folder + name;
  return folder + u'\\' + name;
}

bool IsLinkedFile(const WIN32_FIND_DATAW& data) {
  return (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && data.dwReserved0 == IO_REPARSE_TAG_SYMLINK;
}

struct Walk {
  bool recursive;
  const FileNameFilter& wanted;
  FolderListing listing;

  void List(const std::u16string& path) {
    WIN32_FIND_DATAW data;
    // Without the short names and in large reads: a folder of thousands of
    // pictures is listed in a few calls.
    HANDLE search = FindFirstFileExW(WideText(Joined(path, u"*")), FindExInfoBasic, &data, FindExSearchNameMatch,
                                     nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      // An empty drive root answers "no files"; that is no failure.
      if (error != ERROR_FILE_NOT_FOUND) listing.unreadable.push_back({path, SystemErrorText(static_cast<int>(error))});
      return;
    }
    std::vector<std::u16string> files, folders;
    do {
      const std::u16string name = FromWide(data.cFileName);
      if (name == u"." || name == u"..") continue;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (recursive && (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) folders.push_back(name);
      } else if (!IsLinkedFile(data) && !IsScratchFileName(name) && wanted(name)) {
        files.push_back(name);
      }
    } while (FindNextFileW(search, &data));
    const DWORD error = GetLastError();
    FindClose(search);
    if (error != ERROR_NO_MORE_FILES) listing.unreadable.push_back({path, SystemErrorText(static_cast<int>(error))});
    std::sort(files.begin(), files.end(), ExplorerOrderLess);
    for (const std::u16string& name : files) listing.files.push_back(Joined(path, name));
    std::sort(folders.begin(), folders.end(), ExplorerOrderLess);
    for (const std::u16string& name : folders) List(Joined(path, name));
  }
};
}  // namespace

FolderListing ListFolderFiles(const std::u16string& folder, bool recursive, const FileNameFilter& wanted) {
  Walk walk{recursive, wanted, {}};
  walk.List(folder);
  return std::move(walk.listing);
}

bool IsFolder(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(WideText(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
