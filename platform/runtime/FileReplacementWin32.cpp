#include <windows.h>
#include <aclapi.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/runtime/AlignedAppender.h"
#include "platform/runtime/BlockedWrite.h"
#include "platform/runtime/FileErrors.h"
#include "platform/runtime/FileReplacement.h"
#include "platform/runtime/FlushBehind.h"
#include "platform/runtime/FullPath.h"
#include "platform/runtime/ScratchNames.h"
#include "platform/runtime/Utf.h"
#include "platform/runtime/WideText.h"

namespace {
int LastError() { return static_cast<int>(GetLastError()); }

// ReadFile and WriteFile take 32-bit counts; stay well below that, in whole
// units of unbuffered I/O.
constexpr DWORD kChunk = 1u << 30;
static_assert(kChunk % AlignedAppender::kUnit == 0);

// How much more is written before the flush-behind thread flushes again.
constexpr int64_t kFlushBehindStep = int64_t{4} << 20;

// Not every header this is built with declares them (they need a newer
// _WIN32_WINNT than ours).
constexpr int kFileRenameInfoEx = 22;
constexpr DWORD kRenameReplaceIfExists = 0x1;
constexpr DWORD kRenamePosixSemantics = 0x2;
// Windows 8's sector sizes of a file's disk.
constexpr int kFileStorageInfo = 16;
struct StorageInfo {
  ULONG LogicalBytesPerSector;
  ULONG PhysicalBytesPerSectorForAtomicity;
  ULONG PhysicalBytesPerSectorForPerformance;
  ULONG FileSystemEffectivePhysicalBytesPerSectorForAtomicity;
  ULONG Flags;
  ULONG ByteOffsetForSectorAlignment;
  ULONG ByteOffsetForPartitionAlignment;
};

// Windows 8's file ID: 128 bits, as ReFS needs.
constexpr int kFileIdInfo = 18;
struct FileIdInfo128 {
  ULONGLONG VolumeSerialNumber;
  BYTE FileId[16];
};

// Far beyond the end of any file: one byte there, locked, marks a file that a
// run of ours is changing. No reader ever reaches it.
constexpr DWORD kRunLockOffsetHigh = 0x7FFFFFFF;

// Every scratch file is made with this attribute, and the swap sets the
// original's attributes in its place: a scratch file that still has it was
// left by a run that was killed. (Not FILE_ATTRIBUTE_TEMPORARY: Wine does not
// keep that one. Wine keeps the system attribute in the user.DOSATTRIB
// extended attribute, where the file system takes them.)
constexpr DWORD kScratchMark = FILE_ATTRIBUTE_SYSTEM;

class OwnedHandle {
 public:
  explicit OwnedHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~OwnedHandle() { Close(); }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  void Reset(HANDLE handle) {
    Close();
    handle_ = handle;
  }
  void Close() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

// The file the handle reaches, links and reparse points followed, in the
// \\?\ form; empty when the system cannot tell.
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

// Wine keeps files on a Unix file system, and a file's security descriptor
// there is only a view of its Unix mode (see CarryModeUnderWine). Only Wine's
// ntdll has this export.
bool UnderWine() {
  static const bool wine =
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  return wine;
}

using SidBytes = std::vector<uint8_t>;

SidBytes WellKnownSid(WELL_KNOWN_SID_TYPE type) {
  SidBytes sid(SECURITY_MAX_SID_SIZE);
  DWORD size = static_cast<DWORD>(sid.size());
  if (!CreateWellKnownSid(type, nullptr, sid.data(), &size)) return {};
  sid.resize(size);
  return sid;
}

// The user this process runs as (TokenUser), or the owner its new files get
// (TokenOwner: the Administrators group for an elevated administrator).
SidBytes ProcessSid(TOKEN_INFORMATION_CLASS which) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  OwnedHandle held(token);
  DWORD size = 0;
  GetTokenInformation(token, which, nullptr, 0, &size);
  std::vector<uint8_t> buffer(size);
  if (size == 0 || !GetTokenInformation(token, which, buffer.data(), size, &size)) return {};
  const PSID sid = which == TokenUser ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid
                                      : reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner;
  return SidBytes(static_cast<uint8_t*>(sid), static_cast<uint8_t*>(sid) + GetLengthSid(sid));
}

// A security descriptor of our own making: an owner where one is given and a
// protected DACL that allows each given SID the given rights.
class OwnDescriptor {
 public:
  OwnDescriptor(const SidBytes& owner, const std::vector<std::pair<SidBytes, DWORD>>& allowed) {
    DWORD size = sizeof(ACL);
    for (const auto& [sid, rights] : allowed) size += static_cast<DWORD>(sizeof(ACCESS_ALLOWED_ACE) + sid.size());
    acl_.resize(size);
    owner_ = owner;
    auto* acl = reinterpret_cast<PACL>(acl_.data());
    valid_ = InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
             InitializeAcl(acl, size, ACL_REVISION);
    for (const auto& [sid, rights] : allowed) {
      valid_ = valid_ && !sid.empty() &&
               AddAccessAllowedAce(acl, ACL_REVISION, rights, const_cast<uint8_t*>(sid.data()));
    }
    valid_ = valid_ && SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) &&
             SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED) &&
             (owner_.empty() || SetSecurityDescriptorOwner(&descriptor_, owner_.data(), FALSE));
  }
  OwnDescriptor(const OwnDescriptor&) = delete;
  OwnDescriptor& operator=(const OwnDescriptor&) = delete;
  bool Valid() const { return valid_; }
  PSECURITY_DESCRIPTOR Get() { return &descriptor_; }

 private:
  SECURITY_DESCRIPTOR descriptor_{};
  SidBytes owner_;
  std::vector<uint8_t> acl_;
  bool valid_ = false;
};

// Read and write, no more: a picture is no program.
constexpr DWORD kReadWrite = FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE;

// Wine shows a file's Unix mode as its DACL: the owner's bits as an entry for
// the user, the others' as one for Everyone, the group's not at all. A DACL
// that is set it maps back to a mode: an entry for the user goes to the
// owner's and the group's bits alike, one for Everyone to all, and advapi32's
// SetSecurityInfo adds the folder's inheritable entries first (even to a
// protected DACL); copying the DACL so turned 0600 into 0775. Wine gives the
// owner's bits alone to an entry naming the descriptor's owner when that is
// not the user (Wine changes no Unix owner for it): this stand-in owner, with
// read and write, and an entry for Everyone with the others' read and write,
// make the owner's and others' bits as they were. The group gets what the
// others have, Wine telling nothing of it.
SidBytes WineModeOwner() { return WellKnownSid(WinLocalSystemSid); }

// The scratch file holds the picture's content: until the swap only its
// maker may read it (on Windows the creating user; under Wine mode 0600).
bool MakePrivateDescriptor(std::unique_ptr<OwnDescriptor>& out) {
  if (UnderWine()) {
    const SidBytes owner = WineModeOwner();
    out = std::make_unique<OwnDescriptor>(owner, std::vector<std::pair<SidBytes, DWORD>>{{owner, kReadWrite}});
  } else {
    out = std::make_unique<OwnDescriptor>(SidBytes{},
                                          std::vector<std::pair<SidBytes, DWORD>>{{ProcessSid(TokenUser), FILE_ALL_ACCESS}});
  }
  return out->Valid();
}

// Under Wine: the original's mode, as far as Wine tells it, set on the
// scratch file (see WineModeOwner). 0 or the error code.
int CarryModeUnderWine(HANDLE from, HANDLE to) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  DWORD error = GetSecurityInfo(from, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                nullptr, &descriptor);
  if (error != ERROR_SUCCESS) return static_cast<int>(error);
  const SidBytes everyone = WellKnownSid(WinWorldSid);
  DWORD others = 0;
  for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount; ++i) {
    void* entry = nullptr;
    if (!GetAce(dacl, i, &entry)) continue;
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    if (allowed->Header.AceType == ACCESS_ALLOWED_ACE_TYPE && !everyone.empty() &&
        EqualSid(&allowed->SidStart, const_cast<uint8_t*>(everyone.data()))) {
      if (allowed->Mask & FILE_READ_DATA) others |= FILE_GENERIC_READ;
      if (allowed->Mask & FILE_WRITE_DATA) others |= FILE_GENERIC_WRITE;
    }
  }
  LocalFree(descriptor);
  const SidBytes owner = WineModeOwner();
  std::vector<std::pair<SidBytes, DWORD>> allowed{{owner, kReadWrite}};
  if (others != 0) allowed.emplace_back(everyone, others);
  OwnDescriptor mode(owner, allowed);
  if (!mode.Valid()) return LastError();
  // Not SetSecurityInfo: it would add the folder's entries (see above).
  return SetKernelObjectSecurity(to, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, mode.Get())
             ? 0
             : LastError();
}

// What the checks ask of a file by its handle. Windows answers every class
// alike; Wine answers these two from the file's own stat, but anything that
// holds the volume serial (GetFileInformationByHandle, FileIdInfo) through
// its mount manager in another process: half a millisecond a call, measured,
// which is more than copying a small picture takes.
struct FileFacts {
  DWORD attributes = 0;
  LONGLONG created = 0;
  LONGLONG lastWrite = 0;
  // Moved by every write and every change of the file's metadata, and set
  // by no program that puts the last write time back after writing
  // (exiftool -P, rsync --inplace -t). Wine reports st_ctime here
  // (measured).
  LONGLONG changed = 0;
  LONGLONG size = 0;
  DWORD links = 0;
};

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

// The file itself, whatever its name, as it is now: its ID, and its times
// and size. The ID is the volume serial and file ID on Windows. Under Wine
// the volume serial names a drive letter, not a device: every mount reached
// without a letter of its own has 0, so the first files of two tmpfs mounts
// had the same serial and file ID (measured), and one file has another
// serial through C: than through Z:. There the ID is the inode alone; it
// tells a file from the one it was a moment ago at the same name, not from
// a file of another mount (FileIdentityKey adds the final path for that).
struct FileIdentity {
  ULONGLONG volume = 0;
  BYTE id[16] = {};
  FileFacts facts;
  // The same file, unchanged.
  bool operator==(const FileIdentity& other) const {
    return volume == other.volume && std::memcmp(id, other.id, sizeof id) == 0 &&
           facts.created == other.facts.created && facts.lastWrite == other.facts.lastWrite &&
           facts.changed == other.facts.changed && facts.size == other.facts.size;
  }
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

std::u16string FolderOf(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string::npos ? u"." : path.substr(0, slash);
}

// Owned by the user this process runs as, or by the owner its new files get.
bool OwnedByUs(HANDLE file) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                      &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  bool ours = false;
  for (const TOKEN_INFORMATION_CLASS which : {TokenUser, TokenOwner}) {
    SidBytes sid = ProcessSid(which);
    ours = ours || (owner != nullptr && !sid.empty() && EqualSid(owner, sid.data()));
  }
  LocalFree(descriptor);
  return ours;
}

// A run holds its scratch file open without sharing it; one that can be
// opened for deletion belongs to a run that was killed, if it still bears the
// mark it was made with and was made by this user. Anything else in the
// folder, a file of the user's own with a name of our form included, is left
// alone.
void RemoveStaleScratchFiles(const std::u16string& folder) {
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(WideText(folder + u"\\.vornik-*.tmp"), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::u16string name = FromWide(found.cFileName);
    if (!IsScratchFileName(name) || !(found.dwFileAttributes & kScratchMark)) continue;
    OwnedHandle stale(CreateFileW(WideText(folder + u"\\" + name), DELETE | FILE_READ_ATTRIBUTES | READ_CONTROL,
                                  0, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    FileFacts facts;
    // Checked on the opened file itself, which is then the one removed.
    if (!stale.valid() || !FactsOf(stale.get(), facts)) continue;
    constexpr DWORD kNotAScratchFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    if (!(facts.attributes & kScratchMark) || (facts.attributes & kNotAScratchFile) || facts.links != 1 ||
        !OwnedByUs(stale.get())) {
      continue;
    }
    FILE_DISPOSITION_INFO remove{};
    remove.DeleteFile = TRUE;
    SetFileInformationByHandle(stale.get(), FileDispositionInfo, &remove, sizeof remove);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// Owner and DACL of the original, set on the replacement explicitly: it would
// otherwise get the folder's inherited defaults and its creator as owner.
int CopySecurity(HANDLE from, HANDLE to) {
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  DWORD error = GetSecurityInfo(from, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                &owner, nullptr, &dacl, nullptr, &descriptor);
  if (error != ERROR_SUCCESS) return static_cast<int>(error);
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  GetSecurityDescriptorControl(descriptor, &control, &revision);
  SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION |
                              ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                                             : UNPROTECTED_DACL_SECURITY_INFORMATION);
  PSID ours = nullptr;
  PSECURITY_DESCRIPTOR ourDescriptor = nullptr;
  if (owner != nullptr &&
      GetSecurityInfo(to, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &ours, nullptr, nullptr,
                      nullptr, &ourDescriptor) == ERROR_SUCCESS &&
      !EqualSid(owner, ours)) {
    what |= OWNER_SECURITY_INFORMATION;
  }
  if (ourDescriptor != nullptr) LocalFree(ourDescriptor);
  error = SetSecurityInfo(to, SE_FILE_OBJECT, what, (what & OWNER_SECURITY_INFORMATION) ? owner : nullptr,
                          nullptr, dacl, nullptr);
  LocalFree(descriptor);
  return static_cast<int>(error);
}

// The flush goes through the test hook in one call, so that neither can be
// dropped without the hook noticing.
int FlushToDisk(HANDLE file) {
  if (const int error = RunFileStepHook(FileStep::Flush); error != 0) return error;
  return FlushFileBuffers(file) ? 0 : LastError();
}

// Renames the still open, still locked scratch file over the target in one
// step, even while the target is open with delete sharing (POSIX semantics,
// Windows 10 1709 and later). False where the system lacks it (older
// Windows; Wine).
bool RenameByHandle(HANDLE scratch, const std::u16string& target) {
  const size_t nameBytes = target.size() * sizeof(char16_t);
  std::vector<uint8_t> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  const DWORD flags = kRenameReplaceIfExists | kRenamePosixSemantics;
  std::memcpy(buffer.data(), &flags, sizeof flags);
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(nameBytes);
  std::memcpy(info->FileName, target.data(), nameBytes);
  return SetFileInformationByHandle(scratch, static_cast<FILE_INFO_BY_HANDLE_CLASS>(kFileRenameInfoEx),
                                    info, static_cast<DWORD>(buffer.size())) != 0;
}
}  // namespace

struct SourceFile::Handle {
  OwnedHandle file;
  std::u16string target;  // the file itself, \\?\ form
  FileIdentity identity;  // as it was read
};

SourceFile::SourceFile(const std::u16string& path) : path_(path), handle_(std::make_unique<Handle>()) {
  Handle& h = *handle_;
  const std::u16string extended = ExtendedPath(path);
  // Readers are welcome. Writers are kept out until the new content is in
  // place, and so is any program that would rename or delete the file (no
  // delete sharing): the swap would otherwise put the new content under the
  // old name of a picture that moved away, or over a file that took its name
  // (Windows and Wine alike; Wine's delete of a shared file would even wait
  // for our close and then be undone by the swap). Unix programs under Wine
  // pass all share modes by: the swap checks the name once more.
  h.file.Reset(CreateFileW(WideText(extended), GENERIC_READ | READ_CONTROL, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!h.file.valid()) RaiseOpenError(path, LastError());
  if (GetFileType(h.file.get()) != FILE_TYPE_DISK) RaiseOpenRefused(path, Text::NotRegularFile);
  if (!IdentityOf(h.file.get(), h.identity)) RaiseReadError(path, LastError());
  const FileFacts& facts = h.identity.facts;
  if (facts.attributes & FILE_ATTRIBUTE_DIRECTORY) RaiseOpenError(path, ERROR_ACCESS_DENIED);
  if (facts.links > 1) RaiseHardLinked(path, facts.links);
  // Another run of ours holds the file for reading too (share modes keep
  // readers apart from writers only): the lock keeps runs apart, on Windows
  // and under Wine alike, without keeping any reader out.
  OVERLAPPED lockAt{};
  lockAt.OffsetHigh = kRunLockOffsetHigh;
  if (!LockFileEx(h.file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &lockAt)) {
    const int error = LastError();
    if (error == ERROR_LOCK_VIOLATION) RaiseOpenRefused(path, Text::OtherRunChanging);
    RaiseOpenError(path, error);
  }
  // A symbolic link's target is replaced in its own folder, so the link
  // stays a link. Windows names the target here; Wine names the path
  // as given, whose rename would replace the link itself.
  h.target = FinalPath(h.file.get());
  if (h.target.empty()) h.target = extended;
  size_ = facts.size;
}

SourceFile::~SourceFile() = default;

void SourceFile::ReadAt(int64_t offset, uint8_t* data, size_t length) {
  while (length > 0) {
    const DWORD part = length > kChunk ? kChunk : static_cast<DWORD>(length);
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
    DWORD read = 0;
    if (!ReadFile(handle_->file.get(), data, part, &read, &at)) {
      const int error = LastError();
      RaiseReadError(path_, error == ERROR_HANDLE_EOF ? ERROR_READ_FAULT : error);
    }
    if (read == 0) RaiseReadError(path_, ERROR_HANDLE_EOF);
    data += read;
    offset += read;
    length -= read;
  }
}

struct ReplacementFile::Handle {
  OwnedHandle file;
  std::u16string name;
  bool committed = false;
  bool direct = false;
  std::unique_ptr<AlignedAppender> appender;
  std::unique_ptr<FlushBehind> flushBehind;
  // The error code on failure.
  int WriteAll(const uint8_t* data, size_t length) {
    if (const int error = RunFileStepHook(FileStep::Write); error != 0) return error;
    while (length > 0) {
      const DWORD part = length > kChunk ? kChunk : static_cast<DWORD>(length);
      DWORD written = 0;
      if (!WriteFile(file.get(), data, part, &written, nullptr) || written != part) {
        const int error = LastError();
        return error != 0 ? error : ERROR_WRITE_FAULT;
      }
      data += part;
      length -= part;
      if (flushBehind) flushBehind->Written(part);
    }
    return 0;
  }
  void Remove() {
    if (flushBehind) flushBehind->Stop();
    file.Close();
    if (!name.empty()) DeleteFileW(WideText(name));
    name.clear();
  }
};

namespace {
// The file held is as it was read (its size and last write time with it)
// and the name still names it.
bool StillTheFileRead(const SourceFile::Handle& original) {
  FileIdentity held;
  if (!IdentityOf(original.file.get(), held) || !(held == original.identity)) return false;
  OwnedHandle named(CreateFileW(WideText(original.target), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                nullptr));
  FileIdentity identity;
  return named.valid() && IdentityOf(named.get(), identity) && identity == original.identity;
}

enum class Sectors { Unknown, FitUnit, TooLarge };

// Unbuffered writes are aligned to our unit; a disk whose sectors are larger
// is written through the cache instead.
Sectors SectorsOf(HANDLE file) {
  StorageInfo storage{};
  if (!GetFileInformationByHandleEx(file, static_cast<FILE_INFO_BY_HANDLE_CLASS>(kFileStorageInfo), &storage,
                                    sizeof storage) ||
      storage.LogicalBytesPerSector == 0) {
    return Sectors::Unknown;
  }
  return storage.LogicalBytesPerSector <= AlignedAppender::kUnit &&
                 AlignedAppender::kUnit % storage.LogicalBytesPerSector == 0
             ? Sectors::FitUnit
             : Sectors::TooLarge;
}
}  // namespace

namespace {
// Every failure to create, write or rename the scratch file ends here: a
// write Windows blocked despite the permissions is told as such.
[[noreturn]] void RaiseReplacementError(ReplacementStep step, int error, SourceFile& source) {
  const std::u16string& target = source.Native().target;
  RaiseIfWriteBlocked(step, error, source.Path(), FolderOf(target), target);
  if (step == ReplacementStep::Write) RaiseWriteError(source.Path(), error);
  RaiseCreateError(source.Path(), error);
}
}  // namespace

ReplacementFile::ReplacementFile(SourceFile& source, SweptFolders* swept)
    : source_(source), handle_(std::make_unique<Handle>()) {
  const SourceFile::Handle& original = source.Native();
  const std::u16string& path = source.Path();
  // Replacing would succeed on a read-only file; its owner asked for it to
  // stay as it is.
  if (original.identity.facts.attributes & FILE_ATTRIBUTE_READONLY) RaiseReadOnly(path, Text::ReadOnlyPictureWindows);
  const std::u16string folder = FolderOf(original.target);
  if (swept == nullptr || swept->FirstTime(Utf16ToUtf8(folder))) RemoveStaleScratchFiles(folder);
  // Unbuffered: the data goes from our buffers to the disk, with no copy in
  // the cache for the flush to write later. Windows 8 and later tell the
  // sector size and honour the flag. Wine tells nothing and caches all the
  // same: where the sectors are unknown, or too large for our unit, a thread
  // flushes behind the writer instead, to keep the disk busy meanwhile (on an
  // unbuffered file it would only send the disk cache flushes).
  // A small picture costs less through the cache and one flush. Wine opens
  // the file without O_DIRECT whatever the flag (measured: an unaligned
  // write succeeds), so there the padded last unit would buy nothing.
  bool direct = source.Size() >= kUnbufferedFromSize && !UnderWine();
  Sectors sectors = Sectors::Unknown;
  std::unique_ptr<OwnDescriptor> privateDescriptor;
  if (!MakePrivateDescriptor(privateDescriptor)) {
    const int error = LastError();
    RaiseCreateError(path, error != 0 ? error : ERROR_INVALID_SECURITY_DESCR);
  }
  SECURITY_ATTRIBUTES privateOnly{sizeof privateOnly, privateDescriptor->Get(), FALSE};
  for (int attempt = 0;; ++attempt) {
    const std::u16string name = folder + u"\\" + NewScratchFileName();
    // Not shared: the open handle marks the file as a live run's.
    const DWORD flags = kScratchMark | FILE_FLAG_SEQUENTIAL_SCAN | (direct ? FILE_FLAG_NO_BUFFERING : 0);
    HANDLE file = CreateFileW(WideText(name), GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC | WRITE_OWNER,
                              0, &privateOnly, CREATE_NEW, flags, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      handle_->file.Reset(file);
      handle_->name = name;
      if (direct) sectors = SectorsOf(file);
      if (direct && sectors == Sectors::TooLarge) {
        handle_->Remove();
        direct = false;
        continue;
      }
      break;
    }
    const int error = LastError();
    if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt >= 100) {
      RaiseReplacementError(ReplacementStep::Create, error, source);
    }
  }
  Handle& h = *handle_;
  h.direct = direct;
  // Behind the writer only where more is still to come after a step's
  // flush: for a smaller picture it would start a thread to flush what the
  // flush at the end flushes anyway.
  if (sectors != Sectors::FitUnit && source.Size() > 2 * kFlushBehindStep) {
    h.flushBehind = std::make_unique<FlushBehind>(
        [&h] { return FlushFileBuffers(h.file.get()) ? 0 : LastError(); }, kFlushBehindStep);
  }
  h.appender = std::make_unique<AlignedAppender>([this](const uint8_t* data, size_t length) {
    if (const int error = handle_->WriteAll(data, length); error != 0) {
      handle_->Remove();
      RaiseReplacementError(ReplacementStep::Write, error, source_);
    }
  });
}

ReplacementFile::~ReplacementFile() {
  if (!handle_->committed) handle_->Remove();
}

void ReplacementFile::Discard() { handle_->Remove(); }

void ReplacementFile::Write(const uint8_t* data, size_t length) { handle_->appender->Append(data, length); }

// The rename is done as for a single picture, with MOVEFILE_WRITE_THROUGH
// where it is not done by handle: there is no folder flush to defer, on
// Windows nor under Wine.
void ReplacementFile::Commit(PendingFolderFlushes*) {
  Handle& h = *handle_;
  SourceFile::Handle& original = source_.Native();
  const std::u16string& path = source_.Path();
  auto fail = [&](int error, bool writing) {
    h.Remove();
    RaiseReplacementError(writing ? ReplacementStep::Write : ReplacementStep::Rename, error, source_);
  };
  // The last bytes, less than a unit: unbuffered, a whole unit padded with
  // zeros and the file then cut to its length.
  h.appender->Finish();
  if (const size_t tail = h.appender->TailLength(); tail > 0) {
    int error = 0;
    if (h.direct) {
      AlignedBytes unit = MakeAlignedBytes(AlignedAppender::kUnit, AlignedAppender::kUnit);
      std::memset(unit.get(), 0, AlignedAppender::kUnit);
      std::memcpy(unit.get(), h.appender->Tail(), tail);
      error = h.WriteAll(unit.get(), AlignedAppender::kUnit);
      FILE_END_OF_FILE_INFO end{};
      end.EndOfFile.QuadPart = h.appender->Length();
      if (error == 0 && !SetFileInformationByHandle(h.file.get(), FileEndOfFileInfo, &end, sizeof end)) {
        error = LastError();
      }
    } else {
      error = h.WriteAll(h.appender->Tail(), tail);
    }
    if (error != 0) fail(error, true);
  }
  if (h.flushBehind) {
    if (const int error = h.flushBehind->Stop(); error != 0) fail(error, true);
  }
  if (const int error = FlushToDisk(h.file.get()); error != 0) fail(error, true);

  // After the flush, so that a run killed while it flushes leaves a scratch
  // file that still bears our mark: attributes (which clears it) and the
  // creation time; the last write time is the change's own.
  FILE_BASIC_INFO basic{};
  if (!GetFileInformationByHandleEx(original.file.get(), FileBasicInfo, &basic, sizeof basic)) {
    fail(LastError(), false);
  }
  constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                    FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  FILE_BASIC_INFO carried{};
  carried.CreationTime = basic.CreationTime;
  carried.FileAttributes = basic.FileAttributes & kKeptAttributes;
  if (carried.FileAttributes == 0) carried.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  if (!SetFileInformationByHandle(h.file.get(), FileBasicInfo, &carried, sizeof carried)) {
    fail(LastError(), false);
  }
  // Then the security, as setting attributes under Wine may add write bits
  // to the mode.
  const int securityError = UnderWine() ? CarryModeUnderWine(original.file.get(), h.file.get())
                                        : CopySecurity(original.file.get(), h.file.get());
  if (securityError != 0) fail(securityError, false);

  if (const int error = RunFileStepHook(FileStep::Swap); error != 0) fail(error, false);
  // The file held is unchanged and the name still names it. Windows programs
  // could do neither while it was held; Unix programs under Wine could (a
  // rename, a delete, a new file at the name, a write in place).
  if (!StillTheFileRead(original)) {
    h.Remove();
    RaiseChangedMeanwhile(path);
  }
  // A file that is open without delete sharing cannot be replaced, not even
  // by its holder: let go of it now, the moment before the rename.
  original.file.Close();
  if (!RenameByHandle(h.file.get(), original.target)) {
    // One rename that replaces the target: Windows renames in place; Wine
    // does it with a single rename(2), so the name never goes missing. (Not
    // ReplaceFileW: Wine's is two renames, leaving the name empty between.)
    h.file.Close();
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (!MoveFileExW(WideText(h.name), WideText(original.target), flags)) fail(LastError(), false);
  }
  h.committed = true;
  h.file.Close();
}

void PendingFolderFlushes::FlushAll() { folders_.clear(); }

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
