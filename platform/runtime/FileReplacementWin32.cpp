#include <windows.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/runtime/AlignedAppender.h"
#include "platform/runtime/BlockedWrite.h"
#include "platform/runtime/FileErrors.h"
#include "platform/runtime/FileIdentityWin32.h"
#include "platform/runtime/FileReplacement.h"
#include "platform/runtime/FileSecurityWin32.h"
#include "platform/runtime/FileSteps.h"
#include "platform/runtime/FlushBehind.h"
#include "platform/runtime/FullPath.h"
#include "platform/runtime/OwnedHandlesWin32.h"
#include "platform/runtime/ScratchSweepWin32.h"
#include "platform/runtime/Utf.h"
#include "platform/runtime/WideText.h"
#include "platform/runtime/WineCheckWin32.h"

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

// Far beyond the end of any file: one byte there, locked, marks a file that a
// run of ours is changing. No reader ever reaches it.
constexpr DWORD kRunLockOffsetHigh = 0x7FFFFFFF;

std::u16string FolderOf(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string::npos ? u"." : path.substr(0, slash);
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
  bool direct = false;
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

void ReplacementFile::HandleDeleter::operator()(Handle* handle) const { delete handle; }

int ReplacementFile::WriteScratch(const uint8_t* data, size_t length) { return handle_->WriteAll(data, length); }

// Unbuffered, a whole unit padded with zeros and the file then cut to its
// length.
int ReplacementFile::WriteScratchTail(const uint8_t* tail, size_t length, int64_t fileLength) {
  Handle& h = *handle_;
  if (!h.direct) return h.WriteAll(tail, length);
  AlignedBytes unit = MakeAlignedBytes(AlignedAppender::kUnit, AlignedAppender::kUnit);
  std::memset(unit.get(), 0, AlignedAppender::kUnit);
  std::memcpy(unit.get(), tail, length);
  if (const int error = h.WriteAll(unit.get(), AlignedAppender::kUnit); error != 0) return error;
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = fileLength;
  return SetFileInformationByHandle(h.file.get(), FileEndOfFileInfo, &end, sizeof end) ? 0 : LastError();
}

void ReplacementFile::RemoveScratch() { handle_->Remove(); }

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

// A scratch file of ours in the folder, readable by its maker only, held
// unshared (the open handle marks it as a live run's): its handle, its name
// and whether it is unbuffered, which it is when asked for unless its disk's
// sectors are too large; else the error code.
struct CreatedScratch {
  HANDLE file = INVALID_HANDLE_VALUE;
  std::u16string name;
  bool direct = false;
  Sectors sectors = Sectors::Unknown;
  int error = 0;
};

CreatedScratch CreateScratchFile(const std::u16string& folder, bool direct) {
  CreatedScratch made;
  std::unique_ptr<OwnDescriptor> privateDescriptor;
  if (!MakePrivateDescriptor(privateDescriptor)) {
    const int error = LastError();
    made.error = error != 0 ? error : ERROR_INVALID_SECURITY_DESCR;
    return made;
  }
  SECURITY_ATTRIBUTES privateOnly{sizeof privateOnly, privateDescriptor->Get(), FALSE};
  for (int attempt = 0;; ++attempt) {
    const std::u16string name = folder + u"\\" + NewScratchFileName();
    const DWORD flags = kScratchMark | FILE_FLAG_SEQUENTIAL_SCAN | (direct ? FILE_FLAG_NO_BUFFERING : 0);
    OwnedHandle file(CreateFileW(WideText(name), GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC | WRITE_OWNER,
                                 0, &privateOnly, CREATE_NEW, flags, nullptr));
    if (file.valid()) {
      if (direct) made.sectors = SectorsOf(file.get());
      if (direct && made.sectors == Sectors::TooLarge) {
        file.Close();
        DeleteFileW(WideText(name));
        direct = false;
        continue;
      }
      made.file = file.Release();
      made.name = name;
      made.direct = direct;
      return made;
    }
    const int error = LastError();
    if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt >= 100) {
      made.error = error;
      return made;
    }
  }
}

// After the flush, so that a run killed while it flushes leaves a scratch
// file that still bears our mark: attributes (which clears it) and the
// creation time; the last write time is the change's own. 0 or the error
// code.
int CarryAttributes(HANDLE from, HANDLE to) {
  FILE_BASIC_INFO basic{};
  if (!GetFileInformationByHandleEx(from, FileBasicInfo, &basic, sizeof basic)) return LastError();
  constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                    FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  FILE_BASIC_INFO carried{};
  carried.CreationTime = basic.CreationTime;
  carried.FileAttributes = basic.FileAttributes & kKeptAttributes;
  if (carried.FileAttributes == 0) carried.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  return SetFileInformationByHandle(to, FileBasicInfo, &carried, sizeof carried) ? 0 : LastError();
}
}  // namespace

// Every failure to create, write or rename the scratch file ends here: a
// write Windows blocked despite the permissions is told as such.
void RaiseReplacementFailure(ReplacementStep step, int code, SourceFile& source) {
  const std::u16string& target = source.Native().target;
  RaiseIfWriteBlocked(step, code, source.Path(), FolderOf(target), target);
  if (step == ReplacementStep::Write) RaiseWriteError(source.Path(), code);
  RaiseCreateError(source.Path(), code);
}

ReplacementFile::ReplacementFile(SourceFile& source, SweptFolders* swept) : source_(source), handle_(new Handle) {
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
  const CreatedScratch made = CreateScratchFile(folder, source.Size() >= kUnbufferedFromSize && !UnderWine());
  if (made.error != 0) RaiseReplacementFailure(ReplacementStep::Create, made.error, source);
  Handle& h = *handle_;
  h.file.Reset(made.file);
  h.name = made.name;
  h.direct = made.direct;
  // Behind the writer only where more is still to come after a step's
  // flush: for a smaller picture it would start a thread to flush what the
  // flush at the end flushes anyway.
  if (made.sectors != Sectors::FitUnit && source.Size() > 2 * kFlushBehindStep) {
    h.flushBehind = std::make_unique<FlushBehind>(
        [&h] { return FlushFileBuffers(h.file.get()) ? 0 : LastError(); }, kFlushBehindStep);
  }
  StartAppending();
}

// The rename is done as for a single picture, with MOVEFILE_WRITE_THROUGH
// where it is not done by handle: there is no folder flush to defer, on
// Windows nor under Wine.
void ReplacementFile::Commit(PendingFolderFlushes*) {
  Handle& h = *handle_;
  SourceFile::Handle& original = source_.Native();
  WriteLastBytes();
  if (h.flushBehind) {
    if (const int error = h.flushBehind->Stop(); error != 0) AbandonWriting(error);
  }
  if (const int error = FlushToDisk(h.file.get()); error != 0) AbandonWriting(error);
  if (const int error = CarryAttributes(original.file.get(), h.file.get()); error != 0) AbandonCreating(error);
  // Then the security, as setting attributes under Wine may add write bits
  // to the mode.
  if (const int error = CarrySecurity(original.file.get(), h.file.get()); error != 0) AbandonCreating(error);

  if (const int error = RunFileStepHook(FileStep::Swap); error != 0) AbandonCreating(error);
  // The file held is unchanged and the name still names it. Windows programs
  // could do neither while it was held; Unix programs under Wine could (a
  // rename, a delete, a new file at the name, a write in place).
  if (!StillTheFileRead(original)) AbandonChanged();
  // A file that is open without delete sharing cannot be replaced, not even
  // by its holder: let go of it now, the moment before the rename.
  original.file.Close();
  if (!RenameByHandle(h.file.get(), original.target)) {
    // One rename that replaces the target: Windows renames in place; Wine
    // does it with a single rename(2), so the name never goes missing. (Not
    // ReplaceFileW: Wine's is two renames, leaving the name empty between.)
    h.file.Close();
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (!MoveFileExW(WideText(h.name), WideText(original.target), flags)) AbandonCreating(LastError());
  }
  committed_ = true;
  h.file.Close();
}

void PendingFolderFlushes::FlushAll() { folders_.clear(); }
