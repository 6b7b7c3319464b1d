#include "platform/runtime/FileIdentityWin32.h"

#include <cstring>

#include "platform/runtime/FileIdentity.h"
#include "platform/runtime/FullPath.h"
#include "platform/runtime/OwnedHandlesWin32.h"
#include "platform/runtime/Utf.h"
#include "platform/runtime/WideText.h"
#include "platform/runtime/WineCheckWin32.h"

namespace {
// Windows 8's file ID: 128 bits, as ReFS needs.
constexpr int kFileIdInfo = 18;
struct FileIdInfo128 {
  ULONGLONG VolumeSerialNumber;
  BYTE FileId[16];
};

// Wine's stat inode: NtQueryInformationFile's FileInternalInformation, looked
// up in ntdll as the programs link no import library of it.
bool InodeUnderWine(HANDLE file, ULONGLONG& index) {
  struct StatusBlock {
    void* status;
    ULONG_PTR information;
  };
  using Query = LONG(WINAPI*)(HANDLE, StatusBlock*, void*, ULONG, int);
  static const auto query = reinterpret_cast<Query>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationFile")));
  constexpr int kFileInternalInformation = 6;
  StatusBlock status{};
  return query != nullptr && query(file, &status, &index, sizeof index, kFileInternalInformation) >= 0;
}
}  // namespace

std::u16string FinalPath(HANDLE file) {
  // Most paths fit at once: no call first to ask for the size.
  DWORD size = MAX_PATH;
  std::u16string path;
  while (size > 0) {
    path.assign(size, u'\0');
    const DWORD got = GetFinalPathNameByHandleW(file, WideBuffer(path), size,
                                                FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (got == 0) return {};
    if (got < size) {
      path.resize(got);
      return path;
    }
    size = got;
  }
  return {};
}

bool FactsOf(HANDLE file, FileFacts& out) {
  FILE_BASIC_INFO basic{};
  FILE_STANDARD_INFO standard{};
  if (!GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) ||
      !GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard)) {
    return false;
  }
  out.attributes = basic.FileAttributes;
  out.created = basic.CreationTime.QuadPart;
  out.lastWrite = basic.LastWriteTime.QuadPart;
  out.changed = basic.ChangeTime.QuadPart;
  out.size = standard.EndOfFile.QuadPart;
  out.links = standard.NumberOfLinks;
  return true;
}

bool IdentityOf(HANDLE file, FileIdentity& out) {
  if (!FactsOf(file, out.facts)) return false;
  if (UnderWine()) {
    ULONGLONG inode = 0;
    if (!InodeUnderWine(file, inode)) return false;
    std::memcpy(out.id, &inode, sizeof inode);
    return true;
  }
  FileIdInfo128 wide{};
  if (GetFileInformationByHandleEx(file, static_cast<FILE_INFO_BY_HANDLE_CLASS>(kFileIdInfo), &wide,
                                   sizeof wide)) {
    out.volume = wide.VolumeSerialNumber;
    std::memcpy(out.id, wide.FileId, sizeof out.id);
    return true;
  }
  // Before Windows 8: the 64-bit index, unique on NTFS.
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info)) return false;
  out.volume = info.dwVolumeSerialNumber;
  const ULONGLONG index = (ULONGLONG{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  std::memcpy(out.id, &index, sizeof index);
  return true;
}

std::string FileIdentityKey(const std::u16string& path) {
  OwnedHandle file(CreateFileW(WideText(ExtendedPath(path)), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  FileIdentity identity;
  if (!file.valid() || !IdentityOf(file.get(), identity)) return {};
  std::string key = std::to_string(identity.volume);
  for (const BYTE part : identity.id) key += ":" + std::to_string(part);
  for (const LONGLONG part : {identity.facts.created, identity.facts.lastWrite, identity.facts.size}) {
    key += ":" + std::to_string(part);
  }
  // Windows' volume serial and file ID name the file. Wine's inode, times
  // and size do not: two mounts' first files share the inode, and cp -p or
  // rsync -a give them the same times. Wine's final path is the file's own
  // (links followed, one form through any drive letter, measured), so files
  // whose final paths differ are different files. It costs about as much as
  // opening the file (0.3-0.7 ms under Wine on a busy machine, measured):
  // asked here, once per name, not at every check of a picture.
  if (UnderWine()) {
    const std::u16string finalPath = FinalPath(file.get());
    if (finalPath.empty()) return {};
    key += ":" + Utf16ToUtf8(finalPath);
  }
  return key;
}
