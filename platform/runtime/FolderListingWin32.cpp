// On Windows a folder carrying a reparse point (a symbolic link, a junction,
// a mount point) is not entered, and a file is left out for a symbolic link,
// since cloud placeholders are files with reparse points of other kinds.
// Wine marks a Unix symbolic link to a folder in the same way, but not one
// to a file, and marks no mount point at all; so each entry is also opened
// and its final path compared with the listed one (Wine resolves links
// there; Windows opens the reparse point itself and names it as listed), and
// under Wine a folder that is a Unix mount point, a bind mount of the same
// file system included, is not entered.
#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "platform/runtime/ExplorerOrder.h"
#include "platform/runtime/FileIdentityWin32.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/FolderListing.h"
#include "platform/runtime/FullPath.h"
#include "platform/runtime/ScratchFileNames.h"
#include "platform/runtime/WideText.h"
#include "text/UserTexts.h"

namespace {
std::u16string Joined(const std::u16string& folder, const std::u16string& name) {
  if (!folder.empty() && (folder.back() == u'\\' || folder.back() == u'/')) return folder + name;
  return folder + u'\\' + name;
}

bool IsLinkedFile(const WIN32_FIND_DATAW& data) {
  constexpr DWORD kLinuxSubsystemLink = 0xA000001D;  // IO_REPARSE_TAG_LX_SYMLINK
  return (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         (data.dwReserved0 == IO_REPARSE_TAG_SYMLINK || data.dwReserved0 == kLinuxSubsystemLink);
}

// Windows drops a trailing dot or space of each name in a path.
bool EndsInDotOrSpace(const std::u16string& name) { return name.back() == u'.' || name.back() == u' '; }

bool UnderWine() {
  static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  return wine;
}

bool SamePath(const std::u16string& a, const std::u16string& b) {
  return a.size() == b.size() &&
         CompareStringOrdinal(WideText(a), static_cast<int>(a.size()), WideText(b), static_cast<int>(b.size()), TRUE) ==
             CSTR_EQUAL;
}

// The entry itself (a reparse point is not followed on Windows; Wine follows
// Unix links whatever the flags).
HANDLE OpenEntry(const std::u16string& path) {
  return CreateFileW(WideText(ExtendedPath(path)), FILE_READ_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// Under Wine: the Unix mount points, from the process's own mount table,
// and the Unix path of a folder. Only Wine's ntdll has the export.
class WineMounts {
 public:
  WineMounts() {
    toUnix_ = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_nt_to_unix_file_name")));
    HANDLE table = CreateFileW(L"\\\\?\\unix\\proc\\self\\mountinfo", GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    if (table == INVALID_HANDLE_VALUE) return;
    std::string text;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(table, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
    CloseHandle(table);
    // "ID PARENT MAJOR:MINOR ROOT MOUNT-POINT ...": the fifth field, with
    // spaces and the like written as \ooo.
    for (size_t line = 0; line < text.size();) {
      const size_t end = std::min(text.find('\n', line), text.size());
      size_t field = line;
      for (int skip = 0; skip < 4 && field < end; ++skip) field = text.find(' ', field) + 1;
      const size_t fieldEnd = std::min(text.find(' ', field), end);
      if (field > line && field < end) points_.insert(Unescaped(text.substr(field, fieldEnd - field)));
      line = end + 1;
    }
  }

  // finalPath: \\?\ form, as FinalPath gives it.
  bool IsMountPoint(const std::u16string& finalPath) const {
    if (toUnix_ == nullptr || points_.empty() || finalPath.rfind(u"\\\\?\\", 0) != 0) return false;
    std::u16string ntName = u"\\??\\" + finalPath.substr(4);
    UNICODE_STRING name{static_cast<USHORT>(ntName.size() * 2), static_cast<USHORT>(ntName.size() * 2),
                        const_cast<wchar_t*>(WideText(ntName))};
    OBJECT_ATTRIBUTES attributes{};
    attributes.Length = sizeof attributes;
    attributes.ObjectName = &name;
    attributes.Attributes = OBJ_CASE_INSENSITIVE;
    std::string unixPath(4096, '\0');
    ULONG size = static_cast<ULONG>(unixPath.size());
    if (toUnix_(&attributes, unixPath.data(), &size, FILE_OPEN) != 0) return false;
    unixPath.resize(unixPath.find('\0') == std::string::npos ? size : unixPath.find('\0'));
    return points_.count(unixPath) != 0;
  }

 private:
  using ToUnix = LONG(WINAPI*)(const OBJECT_ATTRIBUTES*, char*, ULONG*, UINT);

  static std::string Unescaped(const std::string& field) {
    std::string text;
    for (size_t at = 0; at < field.size(); ++at) {
      if (field[at] == '\\' && at + 3 < field.size()) {
        text += static_cast<char>((field[at + 1] - '0') * 64 + (field[at + 2] - '0') * 8 + (field[at + 3] - '0'));
        at += 3;
      } else {
        text += field[at];
      }
    }
    return text;
  }

  ToUnix toUnix_ = nullptr;
  std::set<std::string> points_;
};

struct Walk {
  bool recursive;
  const FileNameFilter& wanted;
  FolderListing listing;
  const WineMounts* mounts;

  // path: as shown; final: the same folder's final path (\\?\ form), empty
  // when the system cannot tell.
  void List(const std::u16string& path, const std::u16string& final) {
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
    std::vector<std::u16string> files, folders, unnamable;
    do {
      const std::u16string name = FromWide(data.cFileName);
      if (name == u"." || name == u"..") continue;
      const bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      const bool taken = folder ? recursive && (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0
                                : !IsLinkedFile(data) && !IsScratchFileName(name) && wanted(name);
      if (!taken) continue;
      if (EndsInDotOrSpace(name)) unnamable.push_back(name);
      else if (folder) folders.push_back(name);
      else files.push_back(name);
    } while (FindNextFileW(search, &data));
    const DWORD error = GetLastError();
    FindClose(search);
    if (error != ERROR_NO_MORE_FILES) listing.unreadable.push_back({path, SystemErrorText(static_cast<int>(error))});
    std::sort(files.begin(), files.end(), ExplorerOrderLess);
    for (const std::u16string& name : files) {
      if (StaysInside(Joined(path, name), final, name, false)) listing.files.push_back(Joined(path, name));
    }
    std::sort(unnamable.begin(), unnamable.end(), ExplorerOrderLess);
    for (const std::u16string& name : unnamable) listing.unreadable.push_back({Joined(path, name), Say<Text::NameEndsInDot>()});
    std::sort(folders.begin(), folders.end(), ExplorerOrderLess);
    for (const std::u16string& name : folders) {
      std::u16string subFinal;
      if (StaysInside(Joined(path, name), final, name, true, &subFinal)) List(Joined(path, name), subFinal);
    }
  }

  // True when the entry is what its listed name says, inside the folder: not
  // a link elsewhere, not a FIFO or device, not a mount point.
  bool StaysInside(const std::u16string& path, const std::u16string& folderFinal, const std::u16string& name,
                   bool folder, std::u16string* entryFinal = nullptr) {
    // Wine lists a FIFO, socket or device as a file and refuses its
    // attributes with ERROR_INVALID_PARAMETER: no file, as natively. (Asked
    // by name: GetFileType and GetFileInformationByHandle go through Wine's
    // mount manager, 3-4 ms a file on a busy machine, and wait on a file
    // system whose reads are held.)
    if (!folder && GetFileAttributesW(WideText(ExtendedPath(path))) == INVALID_FILE_ATTRIBUTES) {
      const DWORD error = GetLastError();
      if (error == ERROR_INVALID_PARAMETER || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        return false;
      }
    }
    HANDLE entry = OpenEntry(path);
    if (entry == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      // Gone since the listing, or (Wine) a link to nothing.
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return false;
      // Its own opening tells the user why it cannot be used.
      if (!folder) return true;
      listing.unreadable.push_back({path, SystemErrorText(static_cast<int>(error))});
      return false;
    }
    const std::u16string final = FinalPath(entry);
    CloseHandle(entry);
    if (entryFinal != nullptr) *entryFinal = final;
    if (final.empty() || folderFinal.empty()) return true;
    if (!SamePath(final, Joined(folderFinal, name))) return false;
    return !(folder && mounts != nullptr && mounts->IsMountPoint(final));
  }
};
}  // namespace

FolderListing ListFolderFiles(const std::u16string& folder, bool recursive, const FileNameFilter& wanted) {
  std::unique_ptr<WineMounts> mounts;
  if (UnderWine() && recursive) mounts = std::make_unique<WineMounts>();
  Walk walk{recursive, wanted, {}, mounts.get()};
  // The folder the user named is taken even when it is a link to one: its
  // final path is where its tree is.
  std::u16string final;
  HANDLE handle = CreateFileW(WideText(ExtendedPath(folder)), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    final = FinalPath(handle);
    CloseHandle(handle);
  }
  walk.List(folder, final);
  return std::move(walk.listing);
}

bool IsFolder(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(WideText(ExtendedPath(path)));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
